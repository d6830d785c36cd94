/*
 * Runs a script procedure for host code under a barrier handler, then turns any error left on the
 * interpreter into a host exception: the stored host exception when there is one, otherwise a
 * ScriptException built from the error's text, procedure index and position.
 */
#include "script/runtime/script_procedure.h"

#include "script/opcodes.h"
#include "script/runtime/exec.h"
#include "script/runtime/host_exception.h"

namespace tarn::script::runtime {

void ScriptProcedure::call(const std::vector<Slot*>& arguments) {
    Exec* exec = exec_;
    if (!exec) return;
    // A barrier keeps an error inside the procedure from unwinding into a script that runs
    // below this call.
    exec->handlers_.push_back(
        {nullptr, exec->stackBase_, static_cast<std::uint32_t>(exec->callStack_.count()),
         exec->callDepth_, kNoPosition, kNoPosition, kNoPosition, kNoPosition});
    const std::size_t barrier = exec->handlers_.size() - 1;
    exec->callProcedure(arguments, number_);
    // Pops the barrier only if it is still on top and still has no procedure, as it was pushed
    // above; otherwise the handler stack is left as the call left it.
    if (exec->handlers_.size() == barrier + 1 && !exec->handlers_.back().proc)
        exec->handlers_.pop_back();
    if (exec->exceptionCode() == ErNoError) return;
    if (exec->exceptionObject()) {
        std::exception_ptr cause = std::move(exec->exceptionObject_);
        std::rethrow_exception(cause);
    }
    throw ScriptException(errorText(exec->exceptionCode(), exec->exceptionParam()),
                          exec->exceptionProcIndex(), exec->exceptionPosition());
}

}  // namespace tarn::script::runtime
