/*
 * Runs one compile for a test and gathers each message's full text, plus the short text of the
 * first error. It also builds standalone tables in which the main procedure and the SYSTEM names
 * are declared.
 */
#include "compiler_fixture.h"

#include "script/compiler/procedure.h"
#include "script/compiler/system_unit.h"

namespace tarn::script::compiler {

CompileOutcome compile(const std::string& text, const std::function<void(SymbolTables&)>& inspect) {
    PascalCompiler compiler;
    if (inspect)
        compiler.setOnRunFinished([&](PascalCompiler& running) { inspect(*running.tables()); });
    CompileOutcome outcome;
    outcome.succeeded = compiler.compileScript(text);
    for (std::size_t i = 0; i < compiler.messageCount(); ++i) {
        const CompilerMessage& message = compiler.message(i);
        outcome.messages.push_back(message.fullText());
        // Hints and warnings go only into `messages`; `firstError` keeps the first Error and
        // ignores every later one.
        if (message.type == MessageType::Error && outcome.firstError.empty())
            outcome.firstError = message.shortText();
    }
    return outcome;
}

SystemTables::SystemTables() {
    // !MAIN is added before the SYSTEM declarations are made.
    tables.procedures.add(std::make_unique<InternalProcedure>(EntityName("!MAIN")));
    declareSystemUnit(registration, tables);
}

}  // namespace tarn::script::compiler
