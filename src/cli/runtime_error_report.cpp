/*
 * Formats the one-line report of the error a script run stopped with: by file, row and column when
 * debug information places it, else by procedure and code position.
 */
#include "cli/runtime_error_report.h"

#include "script/error_code.h"
#include "script/runtime/debug_exec.h"
#include "script/runtime/proc_rec.h"

namespace tarn::cli {

namespace {

std::string procedureName(const script::runtime::Exec& exec, std::uint32_t index) {
    const script::runtime::ProcRec* proc = exec.proc(index);
    // An index with no procedure is named "?"; external procedures report their name, internal
    // ones their export name.
    if (!proc) return "?";
    if (proc->isExternal()) return static_cast<const script::runtime::ExternalProcRec*>(proc)->name;
    return static_cast<const script::runtime::InternalProcRec*>(proc)->exportName;
}

}  // namespace

std::string runtimeErrorText(const script::runtime::CustomDebugExec& exec) {
    const std::string text = script::errorText(exec.exceptionCode(), exec.exceptionParam());
    if (const script::runtime::PositionRecord* location = exec.exceptionLocation())
        return "[Runtime Error] " + location->fileName + "(" + std::to_string(location->row) + ":" +
               std::to_string(location->column) + "): " + text;
    return "[Runtime Error] in " + procedureName(exec, exec.exceptionProcIndex()) +
           " at code position " + std::to_string(exec.exceptionPosition()) + ": " + text;
}

}  // namespace tarn::cli
