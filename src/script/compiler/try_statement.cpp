/*
 * Compiles a try statement in one pass. It pushes the handler record and compiles the try block,
 * patching each handler part's position into the record as that part's code begins. The end
 * position is patched after end. Temporaries made for the statement are then released back to the
 * depth taken before it.
 */
#include "script/compiler/try_statement.h"

#include <optional>

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/statement_compiler.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// The handler positions of opPushHandler, in their order.
constexpr int kFinallyField = 0;
constexpr int kExceptField = 1;
constexpr int kSecondFinallyField = 2;
constexpr int kEndField = 3;

}  // namespace

void TryStatement::compile() {
    TokenCursor& cursor = body_.cursor;
    CodeEmitter& code = body_.code;
    cursor.next();
    const std::uint32_t start = code.position();
    const std::size_t depth = body_.temporaries.depth();
    std::optional<std::uint32_t> selector;
    // Inside a loop, a one-byte selector temporary is pushed before the handler so a break or
    // continue can leave through it. releaseTo at the end pops it.
    if (body_.control.inLoop()) selector = body_.temporaries.allocate(body_.baseType(tcU8));
    const std::uint32_t fields = code.pushHandler();
    body_.control.beginTry(selector);
    const std::uint32_t tryStart = code.position();
    statements_.compileBlock(StatementCompiler::Block::Try);
    code.popHandler(beTry);
    body_.jumps.checkRange(tryStart, code.position(), cursor.tokenPosition());
    if (cursor.accept(kwExcept)) {
        compileHandler(fields, kExceptField, beExcept);
        if (cursor.accept(kwFinally)) compileHandler(fields, kSecondFinallyField, beSecondFinally);
    } else {
        // Steps over the token that ended the try block and compiles the finally part; an except
        // part may follow it.
        cursor.next();
        compileHandler(fields, kFinallyField, beFinally);
        if (cursor.accept(kwExcept)) compileHandler(fields, kExceptField, beExcept);
    }
    cursor.expect(kwEnd, ErrorKind::EndExpected);
    code.patchHandlerHere(fields, kEndField);
    body_.control.endTry();
    body_.temporaries.releaseTo(depth);
    // Checked over the whole statement, from before the selector push to after its release.
    body_.jumps.checkRange(start, code.position(), cursor.tokenPosition());
}

void TryStatement::compileHandler(std::uint32_t fields, int field, BlockEnd part) {
    CodeEmitter& code = body_.code;
    code.patchHandlerHere(fields, field);
    const std::uint32_t start = code.position();
    body_.control.enterTryPart(part);
    statements_.compileBlock(StatementCompiler::Block::Handler);
    code.popHandler(part);
    body_.jumps.checkRange(start, code.position(), body_.cursor.tokenPosition());
}

}  // namespace tarn::script::compiler
