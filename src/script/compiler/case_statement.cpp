/*
 * Compiles a case statement as a chain of tests. compile copies the selector once and allocates a
 * Boolean flag. compileBranch turns each label list into an or-ed chain of equality tests written
 * to the flag, and a false flag skips the branch. Every branch that runs jumps to the end, which
 * compile patches. endJumps_ serves as a stack: a nested case inside a branch appends its own
 * jumps and removes them again, because each statement starts at its own firstEnd.
 */
#include "script/compiler/case_statement.h"

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/statement_compiler.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {

void CaseStatement::compile() {
    TokenCursor& cursor = body_.cursor;
    CodeEmitter& code = body_.code;
    body_.offerLineRecord();
    cursor.next();
    const std::size_t mark = body_.values.mark();
    Value& selector = body_.expressions.read();
    cursor.expect(kwOf, ErrorKind::OfExpected);
    if (!selector.type) TokenCursor::failAt(selector.position, ErrorKind::TypeMismatch);
    Type& selectorType = *selector.type;
    const std::size_t depth = body_.temporaries.depth();
    Value& copy = body_.temporary(selectorType, selector.position);
    const std::uint32_t copyIndex = copy.operandIndex;
    body_.writer.write(selector, copy);
    const std::uint32_t flag = body_.temporaries.allocate(*body_.tables.booleanType);
    // The selector's values are discarded once it is copied; later code refers to the copy only by
    // its slot index.
    body_.values.rollback(mark);
    const std::uint32_t start = code.position();
    const std::size_t firstEnd = endJumps_.size();
    while (!cursor.is(kwElse) && !cursor.is(kwEnd))
        compileBranch(copyIndex, selectorType, flag);
    if (cursor.accept(kwElse)) {
        statements_.compileBlock(StatementCompiler::Block::Single);
        cursor.accept(tkSemicolon);
    }
    cursor.expect(kwEnd, ErrorKind::EndExpected);
    // Patches only this statement's end jumps, from firstEnd on, and drops them, leaving those of
    // any enclosing case.
    for (std::size_t i = firstEnd; i < endJumps_.size(); ++i)
        code.patchHere(endJumps_[i]);
    endJumps_.resize(firstEnd);
    body_.temporaries.releaseTo(depth);
    body_.jumps.checkRange(start, code.position(), cursor.tokenPosition());
}

void CaseStatement::compileBranch(std::uint32_t selector, Type& selectorType, std::uint32_t flag) {
    TokenCursor& cursor = body_.cursor;
    CodeEmitter& code = body_.code;
    const std::size_t mark = body_.values.mark();
    Value* test = nullptr;
    do {
        Value& value = body_.expressions.read();
        Value& current =
            body_.variable(selector, VariableStorage::Local, selectorType, value.position);
        Value& equal = body_.expressions.binary(BinaryOperation::Equal, value, current);
        // Labels 1, 2, 3 become ((1 = s) or (2 = s)) or (3 = s), all against the selector copy.
        test = test ? &body_.expressions.binary(BinaryOperation::Or, *test, equal) : &equal;
    } while (cursor.accept(tkComma));
    cursor.expect(tkColon, ErrorKind::ColonExpected);
    Type& boolean = *body_.tables.booleanType;
    body_.writer.write(*test,
                       body_.variable(flag, VariableStorage::Local, boolean, test->position));
    // The label expressions are discarded after being written to the flag, so each branch starts
    // from the same value mark.
    body_.values.rollback(mark);
    // A false flag jumps past both the branch and its end jump, straight to the next label list or
    // the else part.
    const JumpFixup next = code.conditionalJump(opJumpIfFalse, Operand::variable(flag));
    statements_.compileBlock(StatementCompiler::Block::SingleBeforeElse);
    endJumps_.push_back(code.jump(opJump));
    code.patchHere(next);
    // The semicolon after a branch is optional.
    cursor.accept(tkSemicolon);
}

}  // namespace tarn::script::compiler
