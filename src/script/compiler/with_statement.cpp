/*
 * Compiles a with statement. Each comma-separated item is read as a designator, must be a record
 * or class, and is copied into a new temporary that is pushed onto the with-item list. The body is
 * then compiled, and afterwards the list and the temporaries are cut back to where they stood
 * before the statement. The value nodes of each item are rolled back right after its copy is made,
 * since only the temporary's operand index and type are kept.
 */
#include "script/compiler/with_statement.h"

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/statement_compiler.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {

void WithStatement::compile() {
    TokenCursor& cursor = body_.cursor;
    body_.offerLineRecord();
    cursor.next();
    const std::size_t depth = body_.temporaries.depth();
    const std::size_t items = body_.withItems.size();
    do {
        const std::size_t mark = body_.values.mark();
        if (!cursor.is(tkIdentifier)) cursor.fail(ErrorKind::IdentifierExpected);
        Value& item = body_.designators.read();
        Value& value = body_.access.read(item);
        Type* type = value.type;
        if (!type || (type->code() != tcRecord && type->code() != tcClass))
            TokenCursor::failAt(item.position, ErrorKind::ClassTypeExpected);
        Value& copy = body_.temporary(*type, item.position);
        body_.writer.write(value, copy);
        body_.withItems.push_back({copy.operandIndex, type});
        body_.values.rollback(mark);
    } while (cursor.accept(tkComma));
    cursor.expect(kwDo, ErrorKind::DoExpected);
    const std::uint32_t start = body_.code.position();
    statements_.compileBlock(StatementCompiler::Block::Single);
    body_.withItems.resize(items);
    body_.temporaries.releaseTo(depth);
    // The jump range check covers all of the code the body produced, from start to the current
    // position.
    body_.jumps.checkRange(start, body_.code.position(), cursor.tokenPosition());
}

}  // namespace tarn::script::compiler
