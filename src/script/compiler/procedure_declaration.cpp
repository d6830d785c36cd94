/*
 * Reads one procedure or function declaration and enters it into the symbol tables. read takes the
 * keyword and the name, and finds out whether the name completes a script procedure still marked
 * forward. It reads the heading through readHeadingParameters, then branches to readExternal, to
 * addProcedure as a forward entry, or to readBody. A forward procedure is entered as soon as its
 * heading is read. A later declaration of the same name reuses that InternalProcedure instead of
 * adding a new one, so the procedure keeps the number it got at the forward.
 */
#include "script/compiler/procedure_declaration.h"

#include <algorithm>

#include "script/compiler/body_reader.h"
#include "script/compiler/parameter_list.h"
#include "script/compiler/section_reader.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"
#include "script/compiler/type_expression.h"

namespace tarn::script::compiler {
namespace {

// The characters of a quoted string token: two quotes in a row stand for one.
std::string unquoted(std::string_view token) {
    std::string text;
    // Drops the opening and closing quote, so the token must begin and end with one; for 'it''s'
    // the loop appends the first quote of the pair and skips the second, giving it's.
    const std::string_view inner = token.substr(1, token.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        text += inner[i];
        if (inner[i] == '\'') ++i;
    }
    return text;
}

}  // namespace

void ProcedureDeclarationReader::read(Part part) {
    // The keyword decides whether a colon and a result type follow the parameter list.
    const bool isFunction = cursor_.is(kwFunction);
    cursor_.next();
    // Taken before the name is consumed; a new procedure keeps this position, and an unsatisfied
    // forward is reported there by checkProgramEnd.
    const SourcePosition at = cursor_.declarationPosition();
    if (!cursor_.is(tkIdentifier)) cursor_.fail(ErrorKind::IdentifierExpected);
    const NameKey key(cursor_.token());
    InternalProcedure* completing = tables_.procedures.findScriptProcedure(key);
    // Only a procedure still marked forward can be completed; a complete one of the same name is
    // treated as a new name and goes through the duplicate check.
    if (completing && !completing->forward) completing = nullptr;
    // A completion skips the duplicate check, since its own forward entry would match the name.
    if (!completing &&
        tables_.isDuplicate(
            key, {.types = true, .procedures = true, .globals = true, .constants = true}))
        cursor_.fail(ErrorKind::DuplicateIdentifier, cursor_.rawToken());
    const EntityName name = cursor_.readIdentifier();

    // Passing the forward entry lets the parameter check also reject names that clash with its
    // locals or labels.
    ParametersDecl parameters = readHeadingParameters(name, isFunction, completing);
    cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);

    // External is taken only for a new name, and it is checked before forward, so an external
    // heading in the interface part still declares an external routine.
    if (!completing && cursor_.is(kwExternal)) return readExternal(name, std::move(parameters));
    // In the interface part every heading is forward; completing a forward there, or with a second
    // forward, is reported as a missing begin.
    if (part == Part::Heading || cursor_.is(kwForward)) {
        if (completing) cursor_.fail(ErrorKind::BeginExpected);
        // The keyword is accepted rather than expected, because a heading in the interface part
        // may omit it.
        if (cursor_.accept(kwForward)) cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);
        addProcedure(name, std::move(parameters), at, true);
        return;
    }
    if (completing) {
        if (!parameters.sameAs(completing->parameters))
            cursor_.fail(ErrorKind::ForwardParameterMismatch);
        // The body sees the parameter names of the heading it follows.
        completing->parameters = std::move(parameters);
        // Cleared before the body is read, so checkProgramEnd no longer reports this procedure as
        // unsatisfied.
        completing->forward = false;
        return readBody(*completing);
    }
    // The procedure is added before its body is read, so it already has its number and its name
    // entry while the body is compiled.
    readBody(addProcedure(name, std::move(parameters), at, false));
}

ParametersDecl ProcedureDeclarationReader::readHeadingParameters(const EntityName& name,
                                                                 bool isFunction,
                                                                 InternalProcedure* completing) {
    // RESULT names a function's implicit variable, so no parameter may take it; the procedure's
    // own name and the earlier parameters are excluded as well.
    static const NameKey result("RESULT");
    const auto checkName = [&](const EntityName& parameter, std::span<const EntityName> earlier,
                               SourcePosition at) {
        const NameKey key(parameter.upper);
        const bool taken =
            result.upper == key.upper || name.matches(key) ||
            std::any_of(earlier.begin(), earlier.end(),
                        [&](const EntityName& other) { return other.matches(key); }) ||
            (completing && (completing->findLocal(key) || completing->findLabel(key)));
        if (taken) TokenCursor::failAt(at, ErrorKind::DuplicateIdentifier, parameter.written);
    };
    ParametersDecl parameters;
    readParameterList(cursor_, tables_, ParameterTypeSyntax::TypeExpression, parameters, checkName);
    // Each parameter type, and the result type below, is replaced by the reference that types.use
    // answers for it.
    for (ParameterDecl& parameter : parameters.parameters)
        parameter.type = &tables_.types.use(*parameter.type);
    if (isFunction) {
        cursor_.expect(tkColon, ErrorKind::ColonExpected);
        parameters.result = &tables_.types.use(TypeExpressionReader(cursor_, tables_).read());
    }
    return parameters;
}

void ProcedureDeclarationReader::readExternal(const EntityName& name, ParametersDecl parameters) {
    // The position of the external keyword, where a missing hook is reported.
    const SourcePosition at = cursor_.tokenPosition();
    cursor_.next();
    if (!cursor_.is(tkString)) cursor_.fail(ErrorKind::StringExpected);
    const std::string text = unquoted(cursor_.token());
    cursor_.next();
    // The whole declaration is consumed before the hook is checked.
    cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);
    if (!external_)
        TokenCursor::failAt(at, ErrorKind::CustomError, "External procedures are not supported");
    // The hook gets the heading's parameters, the upper-case name and the string with doubled
    // quotes reduced to one.
    std::unique_ptr<RegProc> routine = external_(parameters, name.upper, text);
    if (!routine) cursor_.fail(ErrorKind::CustomError);
    // The routine is entered at once, so it gets a procedure number now rather than at first use;
    // enter leaves a routine that already has a number as it is.
    tables_.procedures.enter(tables_.addRoutine(std::move(routine)));
}

InternalProcedure& ProcedureDeclarationReader::addProcedure(const EntityName& name,
                                                            ParametersDecl parameters,
                                                            SourcePosition at, bool forward) {
    auto procedure = std::make_unique<InternalProcedure>(name);
    procedure->parameters = std::move(parameters);
    procedure->forward = forward;
    procedure->unit = tables_.currentUnit;
    procedure->position = at;
    // The reference stays valid after the move, because the table holds the unique_ptr and the
    // object itself does not move.
    InternalProcedure& added = *procedure;
    tables_.procedures.add(std::move(procedure));
    return added;
}

void ProcedureDeclarationReader::readBody(InternalProcedure& procedure) {
    // An optional export keyword and its semicolon are skipped before the sections.
    if (cursor_.accept(kwExport)) cursor_.expect(tkSemicolon, ErrorKind::SemicolonExpected);
    SectionReader sections(cursor_, tables_);
    // Var and label sections may come any number of times and in any order before begin, and each
    // one belongs to this procedure.
    for (;;) {
        if (cursor_.is(kwVar))
            sections.readVarSection(&procedure);
        else if (cursor_.is(kwLabel))
            sections.readLabelSection(procedure);
        else
            break;
    }
    if (!cursor_.is(kwBegin)) cursor_.fail(ErrorKind::BeginExpected);
    BodyReader(cursor_, tables_, messages_).readProcedureBody(procedure);
}

}  // namespace tarn::script::compiler
