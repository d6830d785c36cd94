/*
 * Compiles one body at a time. It builds a fresh BodyContext over the target procedure and hands
 * it to StatementCompiler. A procedure body is framed by a debug start record and one type push
 * per local before compilation, and by unused-local hints and label resolution afterwards.
 */
#include "script/compiler/body_reader.h"

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/procedure.h"
#include "script/compiler/scope_end_checks.h"
#include "script/compiler/statement_compiler.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {

void BodyReader::readMainBody() {
    // The main program's code goes into procedure 0.
    InternalProcedure& main = *tables_.procedures.at(0).asInternal();
    BodyContext body(cursor_, tables_, messages_, main);
    StatementCompiler(body).compileBody(StatementCompiler::Block::Main);
}

void BodyReader::readProcedureBody(InternalProcedure& procedure) {
    tables_.debug.procedureBodyStarted(static_cast<std::uint32_t>(procedure.number), procedure);
    BodyContext body(cursor_, tables_, messages_, procedure);
    // The locals take the slots above the return address, in their order.
    for (const auto& local : procedure.locals)
        body.code.pushType(static_cast<std::uint32_t>(tables_.types.use(*local->type).number));
    StatementCompiler(body).compileBody(StatementCompiler::Block::Procedure);
    hintUnusedLocals(procedure, messages_);
    // Runs once the whole body is compiled, with the position of the token after it.
    resolveLabels(procedure, cursor_.tokenPosition());
}

}  // namespace tarn::script::compiler
