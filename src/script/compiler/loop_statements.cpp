/*
 * Compiles while, repeat and for loops into code that jumps on a flag. Each loop evaluates its
 * test into a Boolean temporary and jumps on that flag. Between beginLoop and endLoop it registers
 * break and continue targets with the control tracker. It then releases its temporaries back to
 * the depth it started at and has the jump checks record the body's range, so that gotos cannot
 * enter or leave it.
 */
#include "script/compiler/loop_statements.h"

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/statement_compiler.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// The comparison sub-codes of opCompare for the loop test of for.
constexpr std::uint8_t kGreaterEqual = 0;
constexpr std::uint8_t kLessEqual = 1;

}  // namespace

// Fails with a type mismatch unless the expression can be assigned to Boolean.
Value& LoopStatements::readCondition() {
    Value& condition = body_.expressions.read();
    if (!body_.writer.isAssignable(body_.tables.booleanType, condition))
        TokenCursor::failAt(condition.position, ErrorKind::TypeMismatch);
    return condition;
}

void LoopStatements::compileWhile() {
    TokenCursor& cursor = body_.cursor;
    CodeEmitter& code = body_.code;
    body_.offerLineRecord();
    cursor.next();
    const std::size_t mark = body_.values.mark();
    // The condition's value nodes are discarded right after its code is written, before the body
    // is read.
    Value& condition = readCondition();
    cursor.expect(kwDo, ErrorKind::DoExpected);
    const std::size_t depth = body_.temporaries.depth();
    Value& flag = body_.temporary(*body_.tables.booleanType, condition.position);
    const std::uint32_t flagIndex = flag.operandIndex;
    // top lies before the condition's code, so the jump back evaluates the condition again on each
    // pass; top is also the continue target.
    const std::uint32_t top = code.position();
    body_.writer.write(condition, flag);
    body_.values.rollback(mark);
    // This forward jump is patched after the backward jump, so a false condition leaves the loop.
    const JumpFixup exit = code.conditionalJump(opJumpIfFalse, Operand::variable(flagIndex));
    body_.control.beginLoop();
    const std::uint32_t bodyStart = code.position();
    statements_.compileBlock(StatementCompiler::Block::Single);
    body_.offerLineRecord();
    code.jumpTo(opJump, top);
    code.patchHere(exit);
    body_.control.endLoop(code.position(), top);
    body_.temporaries.releaseTo(depth);
    // The checked range starts at the body and covers the backward jump, but not the condition.
    body_.jumps.checkRange(bodyStart, code.position(), cursor.tokenPosition());
}

void LoopStatements::compileRepeat() {
    TokenCursor& cursor = body_.cursor;
    CodeEmitter& code = body_.code;
    body_.offerLineRecord();
    const SourcePosition at = cursor.tokenPosition();
    cursor.next();
    const std::size_t depth = body_.temporaries.depth();
    // The flag is allocated before the body and released only after the loop.
    const std::uint32_t flag = body_.temporaries.allocate(*body_.tables.booleanType);
    const std::uint32_t bodyStart = code.position();
    body_.control.beginLoop();
    statements_.compileBlock(StatementCompiler::Block::Repeat);
    const std::uint32_t condition = code.position();
    // Steps past the token that ended the repeat block.
    cursor.next();
    const std::size_t mark = body_.values.mark();
    body_.writer.write(readCondition(),
                       body_.variable(flag, VariableStorage::Local, *body_.tables.booleanType, at));
    body_.values.rollback(mark);
    // A false until condition jumps back to the body's start; continue goes to the condition's
    // code.
    code.conditionalJumpTo(opJumpIfFalse, Operand::variable(flag), bodyStart);
    body_.control.endLoop(code.position(), condition);
    body_.temporaries.releaseTo(depth);
    body_.jumps.checkRange(bodyStart, code.position(), cursor.tokenPosition());
}

void LoopStatements::compileFor() {
    TokenCursor& cursor = body_.cursor;
    CodeEmitter& code = body_.code;
    Temporaries& temporaries = body_.temporaries;
    body_.offerLineRecord();
    cursor.next();
    const std::size_t mark = body_.values.mark();
    if (!cursor.is(tkIdentifier)) cursor.fail(ErrorKind::IdentifierExpected);
    Value& variable = body_.designators.read();
    if (!variable.isVariable()) TokenCursor::failAt(variable.position, ErrorKind::VariableExpected);
    // The control variable must be a variable of a small integer type, start must be assignable to
    // it, and end must be an integer.
    if (!variable.type || !isSmallIntegerCode(variable.type->code()))
        TokenCursor::failAt(variable.position, ErrorKind::TypeMismatch);
    cursor.expect(tkAssignment, ErrorKind::AssignmentExpected);
    Value& start = body_.expressions.read();
    if (!body_.writer.isAssignable(variable.type, start))
        TokenCursor::failAt(start.position, ErrorKind::TypeMismatch);
    const bool down = cursor.is(kwDownto);
    if (!down && !cursor.is(kwTo)) cursor.fail(ErrorKind::ToExpected);
    cursor.next();
    Value& end = body_.expressions.read();
    if (!end.type || !isIntegerCode(end.type->code()))
        TokenCursor::failAt(end.position, ErrorKind::TypeMismatch);
    cursor.expect(kwDo, ErrorKind::DoExpected);

    // The start value is stored once, before top, so each pass only tests and steps.
    body_.writer.write(start, variable);
    const std::size_t depth = temporaries.depth();
    const std::uint32_t flag = temporaries.allocate(*body_.tables.booleanType);
    const std::uint32_t top = code.position();
    const std::size_t testDepth = temporaries.depth();
    // Prepared after top, so the end expression is evaluated again on every pass; testDepth lets
    // the test's temporaries be released right after the comparison and again after the step.
    const Operand limit = body_.operands.prepare(end, variable.type);
    // With to the flag is set from variable against limit with LessEqual; with downto it uses
    // GreaterEqual.
    code.compare(down ? kGreaterEqual : kLessEqual, Operand::variable(flag),
                 body_.operands.prepare(variable, nullptr), limit);
    temporaries.releaseTo(testDepth);
    const JumpFixup exit = code.conditionalJump(opJumpIfFalse, Operand::variable(flag));
    body_.control.beginLoop();
    const std::uint32_t bodyStart = code.position();
    statements_.compileBlock(StatementCompiler::Block::Single);
    // next, the step, is the continue target, so continue still increments or decrements the
    // variable.
    const std::uint32_t next = code.position();
    code.emit(down ? opDec : opInc, body_.operands.prepare(variable, nullptr));
    temporaries.releaseTo(testDepth);
    code.jumpTo(opJump, top);
    code.patchHere(exit);
    body_.control.endLoop(code.position(), next);
    temporaries.releaseTo(depth);
    // The value nodes are kept until the body is compiled, because variable is prepared again for
    // the step.
    body_.values.rollback(mark);
    body_.jumps.checkRange(bodyStart, code.position(), cursor.tokenPosition());
}

}  // namespace tarn::script::compiler
