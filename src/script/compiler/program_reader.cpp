/*
 * Drives the top level of a script text as a loop over the current token. state_ records which
 * part has been reached, and isUnit_ records whether the header was unit. Each keyword is checked
 * against state_ and origin_, then read by a helper or by a SectionReader, BodyReader or
 * ProcedureDeclarationReader, and then state_ moves on. The loop ends at a main block's begin or
 * at a unit's end and period. A rejected token ends the read through the cursor's fail, which does
 * not return, as failNotAllowed's noreturn shows.
 */
#include "script/compiler/program_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "script/compiler/body_reader.h"
#include "script/compiler/procedure_declaration.h"
#include "script/compiler/section_reader.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {

void ProgramReader::read() {
    for (;;) {
        switch (cursor_.kind()) {
            case kwProgram:
                // A program header must come first, and a text read for a uses clause may not have
                // one.
                if (state_ != State::Start || origin_ == Origin::UsesClause)
                    failNotAllowed("program");
                readHeader();
                state_ = State::AfterProgram;
                break;
            case kwUnit:
                // A unit header must come first, and the host must allow units.
                if (state_ != State::Start || !hooks_.unitsAllowed) failNotAllowed("unit");
                readHeader();
                isUnit_ = true;
                state_ = State::AfterUnit;
                break;
            case kwInterface:
                if (state_ != State::AfterUnit) failNotAllowed("interface");
                cursor_.next();
                state_ = State::InInterface;
                break;
            case kwImplementation:
                if (state_ != State::InInterface) failNotAllowed("implementation");
                cursor_.next();
                state_ = State::InImplementation;
                break;
            case kwUses:
                // Uses may open the text, follow the header or open the interface part, but may
                // not come after a declaration or inside the implementation part.
                if (state_ != State::Start && state_ != State::AfterProgram &&
                    state_ != State::AfterUnit && state_ != State::InInterface)
                    failNotAllowed("uses");
                readUses();
                // Inside the interface the state is kept so implementation can still follow;
                // elsewhere a later uses clause is refused.
                if (state_ != State::InInterface) state_ = State::AfterDeclaration;
                break;
            case kwConst:
            case kwType:
            case kwVar:
            case kwLabel:
            case kwProcedure:
            case kwFunction:
            case tkOpenBlock:
                readDeclaration();
                // Inside a unit's parts the state is kept; anywhere else it moves to
                // AfterDeclaration, so program, unit and uses are refused from then on.
                if (state_ != State::InInterface && state_ != State::InImplementation)
                    state_ = State::AfterDeclaration;
                break;
            case kwBegin:
                // Only a program's main text has a main block, and reading it ends the loop.
                if (isUnit_ || origin_ == Origin::UsesClause) failNotAllowed("begin");
                BodyReader(cursor_, tables_, messages_).readMainBody();
                return;
            case kwEnd:
                // A unit ends with end and a period; in a program, an end here means the begin was
                // missing.
                if (!isUnit_) cursor_.fail(ErrorKind::BeginExpected);
                cursor_.next();
                cursor_.expect(tkPeriod, ErrorKind::PeriodExpected);
                return;
            case tkEndOfFile:
                // Falls into default, and both cases end the read.
                cursor_.fail(ErrorKind::UnexpectedEndOfFile);
            default:
                cursor_.fail(ErrorKind::BeginExpected);
        }
    }
}

void ProgramReader::failNotAllowed(const char* keyword) const {
    cursor_.fail(ErrorKind::NotAllowedAtThisPosition, keyword);
}

// The name of a program or unit is not used.
void ProgramReader::readHeader() {
    cursor_.next();
    cursor_.readIdentifier();
    cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);
}

void ProgramReader::readUses() {
    cursor_.next();
    do {
        if (!cursor_.is(tkIdentifier)) cursor_.fail(ErrorKind::IdentifierExpected);
        const EntityName unit(cursor_.rawToken());
        // Names are compared in upper case; a unit already in the list is skipped, so the hook is
        // asked about each unit at most once per set of tables.
        std::vector<std::string>& used = tables_.usedUnits;
        if (std::find(used.begin(), used.end(), unit.upper) == used.end()) {
            // Pushed before the hook runs, so a unit reached again through the text that the hook
            // reads is not announced a second time.
            used.push_back(unit.upper);
            // When there is no hook, every unit counts as not found.
            if (!hooks_.usesUnit || !hooks_.usesUnit(unit))
                cursor_.fail(ErrorKind::UnitNotFound, unit.written);
        }
        cursor_.next();
    } while (cursor_.accept(tkComma));
    cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);
}

void ProgramReader::readDeclaration() {
    SectionReader sections(cursor_, tables_);
    switch (cursor_.kind()) {
        case kwConst:
            sections.readConstSection();
            return;
        case kwType:
            sections.readTypeSection();
            return;
        case kwVar:
            sections.readVarSection(nullptr);
            return;
        case kwLabel:
            // Top-level labels belong to the main procedure, number 0 in the table.
            sections.readLabelSection(*tables_.procedures.at(0).asInternal());
            return;
        case tkOpenBlock:
            // Falls through: if rejectAttributeList returns, a procedure declaration is read next.
            rejectAttributeList(cursor_);
        default:
            // In a unit's interface part only a heading is read.
            ProcedureDeclarationReader(cursor_, tables_, messages_, hooks_.externalDeclaration)
                .read(state_ == State::InInterface ? ProcedureDeclarationReader::Part::Heading
                                                   : ProcedureDeclarationReader::Part::Declaration);
    }
}

}  // namespace tarn::script::compiler
