/*
 * Compiles statements by dispatching on the current token. The block kind decides which token ends
 * a block; that token stays current for the caller, which consumes it itself, as compileCompound,
 * compileBody and compileIf do. Loop, case, with and try statements go to their own compilers,
 * which hold a reference to this compiler so that their nested statements come back through
 * compileBlock. Each assignment, call and if condition marks the value pool and rolls it back, so
 * value nodes are reused statement by statement.
 */
#include "script/compiler/statement_compiler.h"

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/nesting_guard.h"
#include "script/compiler/procedure.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {

// Each sub-compiler gets the shared body context and this compiler, through which it compiles its
// nested blocks.
StatementCompiler::StatementCompiler(BodyContext& body)
    : body_(body), loops_(body, *this), case_(body, *this), with_(body, *this), try_(body, *this) {}

// Runs in this order: begin, the statements, a line record, opReturn, the jump check while the
// closing end is still current, then skipping end to reach "." or ";".
void StatementCompiler::compileBody(Block block) {
    TokenCursor& cursor = body_.cursor;
    cursor.expect(kwBegin, ErrorKind::BeginExpected);
    compileBlock(block);
    body_.offerLineRecord();
    body_.code.emit(opReturn);
    body_.jumps.checkBody(cursor.tokenPosition());
    cursor.next();
    if (block == Block::Main)
        cursor.expect(tkPeriod, ErrorKind::PeriodExpected);
    else
        cursor.expect(tkSemicolon, ErrorKind::SemicolonExpected);
}

void StatementCompiler::compileBlock(Block block) {
    // Counts this block against the nesting limit that every reader of the run shares.
    const NestingGuard level(body_.tables.nesting, body_.cursor);
    const bool single = block == Block::Single || block == Block::SingleBeforeElse;
    for (;;) {
        const Outcome outcome = compileStatement(block);
        // A single block returns after one Statement outcome, but not after a Label outcome. So
        // "then L: x := 1" compiles both the label and the assignment as the then branch.
        if (outcome == Outcome::BlockEnd || (single && outcome == Outcome::Statement)) return;
    }
}

StatementCompiler::Outcome StatementCompiler::compileStatement(Block block) {
    TokenCursor& cursor = body_.cursor;
    switch (cursor.kind()) {
        case tkEndOfFile:
            cursor.fail(ErrorKind::UnexpectedEndOfFile);
        case tkIdentifier:
            return compileIdentifierStatement();
        // A semicolon is an empty statement. In "if c then a := 1; b := 2" the then branch ends
        // after the assignment, and the enclosing block compiles the semicolon.
        case tkSemicolon:
            cursor.next();
            return Outcome::Statement;
        case kwBegin:
            compileCompound();
            return Outcome::Statement;
        case kwIf:
            compileIf();
            return Outcome::Statement;
        case kwWhile:
            loops_.compileWhile();
            return Outcome::Statement;
        case kwRepeat:
            loops_.compileRepeat();
            return Outcome::Statement;
        case kwFor:
            loops_.compileFor();
            return Outcome::Statement;
        case kwCase:
            case_.compile();
            return Outcome::Statement;
        case kwWith:
            with_.compile();
            return Outcome::Statement;
        case kwTry:
            try_.compile();
            return Outcome::Statement;
        case kwGoto:
            compileGoto();
            return Outcome::Statement;
        case kwExit:
            compileExit();
            return Outcome::Statement;
        case kwElse:
            // else ends only a block that may be followed by else; anywhere else it is an error.
            if (block == Block::SingleBeforeElse) return Outcome::BlockEnd;
            cursor.fail(ErrorKind::IdentifierExpected);
        case kwEnd:
            // Repeat and try blocks must end at until, except or finally before any end.
            if (block == Block::Repeat || block == Block::Try)
                cursor.fail(ErrorKind::IdentifierExpected);
            return Outcome::BlockEnd;
        case kwUntil:
            body_.offerLineRecord();
            if (block != Block::Repeat) cursor.fail(ErrorKind::IdentifierExpected);
            return Outcome::BlockEnd;
        // These end a try block or a handler block; a handler may be followed by another except or
        // finally.
        case kwExcept:
        case kwFinally:
            if (block != Block::Try && block != Block::Handler) cursor.fail(ErrorKind::EndExpected);
            return Outcome::BlockEnd;
        default:
            cursor.fail(ErrorKind::IdentifierExpected);
    }
}

// A label placement, break, continue, or an assignment or call.
StatementCompiler::Outcome StatementCompiler::compileIdentifierStatement() {
    TokenCursor& cursor = body_.cursor;
    // Labels are looked up before BREAK and CONTINUE, so a label of either name is placed rather
    // than treated as a loop exit.
    if (Label* label = body_.procedure.findLabel(NameKey(cursor.token()))) {
        // Placing a label again moves it.
        label->position = body_.code.position();
        cursor.next();
        cursor.expect(tkColon, ErrorKind::ColonExpected);
        // Returns a Label outcome, which does not end a single-statement block.
        return Outcome::Label;
    }
    const std::string& name = cursor.token();
    if (name == "BREAK" || name == "CONTINUE") {
        if (!body_.control.inLoop()) cursor.fail(ErrorKind::NotInLoop);
        body_.control.leave(name == "BREAK" ? LoopExit::Break : LoopExit::Continue);
        cursor.next();
        return Outcome::Statement;
    }
    compileAssignmentOrCall();
    return Outcome::Statement;
}

void StatementCompiler::compileAssignmentOrCall() {
    TokenCursor& cursor = body_.cursor;
    body_.offerLineRecord();
    // Marks the value pool so that the nodes this statement creates are released at its end.
    const std::size_t mark = body_.values.mark();
    Value& target = body_.designators.read();
    // The designator is read first; only a following ":=" makes the statement an assignment.
    if (cursor.is(tkAssignment)) {
        if (!DesignatorAccess::isAssignable(target))
            TokenCursor::failAt(target.position, ErrorKind::VariableExpected);
        cursor.next();
        body_.access.assign(target, body_.expressions.read());
    } else if (target.kind == ValueKind::Variable || target.kind == ValueKind::Property ||
               target.kind == ValueKind::StringElement) {
        cursor.fail(ErrorKind::AssignmentExpected);
    } else if (target.kind == ValueKind::Call) {
        // A call used as a statement is written with no destination for a result.
        body_.calls.write(target, nullptr);
    } else {
        cursor.fail(ErrorKind::InternalError, "20");
    }
    body_.values.rollback(mark);
}

void StatementCompiler::compileCompound() {
    body_.cursor.next();
    compileBlock(Block::Compound);
    // Consumes the end that stopped the block.
    body_.cursor.next();
}

// The condition goes through a Boolean temporary into the jump flag, set when it is false, so
// the temporary is gone before either branch.
void StatementCompiler::compileIf() {
    TokenCursor& cursor = body_.cursor;
    body_.offerLineRecord();
    cursor.next();
    const std::size_t mark = body_.values.mark();
    Value& condition = body_.expressions.read();
    cursor.expect(kwThen, ErrorKind::ThenExpected);
    Type& boolean = *body_.tables.booleanType;
    // The condition must be assignable to the Boolean type.
    if (!body_.writer.isAssignable(&boolean, condition))
        TokenCursor::failAt(condition.position, ErrorKind::TypeMismatch);
    // The temporaries depth is saved so that the flag temporary is released before either branch
    // is compiled.
    const std::size_t depth = body_.temporaries.depth();
    Value& flag = body_.temporary(boolean, condition.position);
    body_.writer.write(condition, flag);
    body_.code.setFlag(Operand::variable(flag.operandIndex), true);
    body_.temporaries.releaseTo(depth);
    body_.values.rollback(mark);
    // The target is not yet known; the jump is patched at the else branch or at the end.
    const JumpFixup toElse = body_.code.jump(opJumpIfFlag);
    compileBlock(Block::SingleBeforeElse);
    // Without else, a false condition jumps to just after the then branch.
    if (!cursor.accept(kwElse)) return body_.code.patchHere(toElse);
    // With else, the then branch jumps over the else branch, and the false condition lands at the
    // start of the else branch.
    const JumpFixup toEnd = body_.code.jump(opJump);
    body_.code.patchHere(toElse);
    compileBlock(Block::Single);
    body_.code.patchHere(toEnd);
}

// The jump is patched when the procedure ends and every label is placed.
void StatementCompiler::compileGoto() {
    TokenCursor& cursor = body_.cursor;
    body_.offerLineRecord();
    cursor.next();
    if (!cursor.is(tkIdentifier)) cursor.fail(ErrorKind::IdentifierExpected);
    InternalProcedure& procedure = body_.procedure;
    const Label* label = procedure.findLabel(NameKey(cursor.token()));
    if (!label) cursor.fail(ErrorKind::UnknownIdentifier, cursor.rawToken());
    const JumpFixup jump = body_.code.jump(opJump);
    procedure.gotoFixups.push_back(
        {jump.end, static_cast<std::uint32_t>(label - procedure.labels.data())});
    cursor.next();
}

void StatementCompiler::compileExit() {
    body_.offerLineRecord();
    // The control state prepares the return before opReturn leaves the procedure.
    body_.control.prepareReturn();
    body_.code.emit(opReturn);
    body_.cursor.next();
}

}  // namespace tarn::script::compiler
