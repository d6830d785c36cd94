/*
 * Checks made after a procedure or the main program has been read. resolveLabels patches the code
 * of one procedure in place. hintUnusedLocals only adds hints to the message list. checkProgramEnd
 * resolves the main procedure's labels, then fails at the first forward procedure in number order,
 * then adds hints for unused globals.
 */
#include "script/compiler/scope_end_checks.h"

#include <cstdint>

#include "script/compiler/compiler_message.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {

void resolveLabels(InternalProcedure& procedure, SourcePosition at) {
    for (const Label& label : procedure.labels)
        if (label.position < 0) TokenCursor::failAt(at, ErrorKind::LabelNotSet, label.name.written);
    for (const GotoFixup& fixup : procedure.gotoFixups) {
        // Each fixup points just past a 4-byte displacement already in the code; a label index or
        // position outside the code is an internal error.
        if (fixup.label >= procedure.labels.size() || fixup.position < 4 ||
            fixup.position > procedure.code.size())
            TokenCursor::failAt(at, ErrorKind::InternalError, "goto");
        // For a label at 10 and a fixup at 30 the distance is -20, which is stored as 0xFFFFFFEC,
        // low byte first, into code[26] to code[29].
        const auto distance = static_cast<std::uint32_t>(procedure.labels[fixup.label].position -
                                                         std::int64_t{fixup.position});
        for (std::uint32_t i = 0; i < 4; ++i)
            procedure.code[fixup.position - 4 + i] =
                static_cast<char>((distance >> (8 * i)) & 0xFF);
    }
}

void hintUnusedLocals(const InternalProcedure& procedure, MessageList& messages) {
    for (const auto& local : procedure.locals)
        if (!local->used)
            messages.addHint(HintKind::VariableNeverUsed, local->name.upper, local->position);
    if (procedure.parameters.result && !procedure.resultUsed)
        messages.addHint(HintKind::VariableNeverUsed, "Result", procedure.position);
}

void checkProgramEnd(SymbolTables& tables, MessageList& messages, SourcePosition at) {
    // Only the main procedure's labels are resolved here.
    resolveLabels(*tables.procedures.at(0).asInternal(), at);
    for (std::size_t i = 0; i < tables.procedures.size(); ++i) {
        const InternalProcedure* procedure = tables.procedures.at(i).asInternal();
        if (procedure && procedure->forward)
            TokenCursor::failAt(procedure->position, ErrorKind::UnsatisfiedForward,
                                procedure->name.upper);
    }
    for (const auto& global : tables.globals)
        if (!global->used)
            messages.addHint(HintKind::VariableNeverUsed, global->name.upper, global->position);
}

}  // namespace tarn::script::compiler
