#include "script/runtime/builtin_routines_errors.h"

#include <cstdint>
#include <string>

#include "script/runtime/exec.h"

namespace tarn::script::runtime::builtin {

namespace {

// Error codes are bytes; scripts pass them as their enumeration TQXException.
ErrorCode readErrorCode(const ValueStack& stack, std::ptrdiff_t index) {
    return static_cast<ErrorCode>(static_cast<std::uint8_t>(stack.readUnsigned(index)));
}

}  // namespace

// Signalling "no error" would clear the error state and leave the call to run again, forever.
bool raiseException(Exec& exec, ValueStack& stack) {
    const ErrorCode code = readErrorCode(stack, -1);
    const ScriptString param = stack.readString(-2);
    if (code != ErNoError) exec.signalError(code, param.view());
    return true;
}

// The error is signalled anew at this call, so that the error listener hears of it and control
// goes to the handler around the call.
// Re-enters the pending error where it first happened.
bool raiseLastException(Exec& exec, ValueStack&) {
    if (exec.exceptionCode() == ErNoError) return true;
    const std::string param = exec.exceptionParam();
    exec.enterException(exec.exceptionProcIndex(), exec.exceptionPosition(), exec.exceptionObject(),
                        param, exec.exceptionCode());
    return true;
}

bool exceptionType(Exec& exec, ValueStack& stack) {
    stack.writeInteger(-1, exec.exceptionCode());
    return true;
}

bool exceptionParam(Exec& exec, ValueStack& stack) {
    stack.writeString(-1, ScriptString(exec.exceptionParam()));
    return true;
}

bool exceptionProc(Exec& exec, ValueStack& stack) {
    stack.writeInt64(-1, exec.exceptionProcIndex());
    return true;
}

bool exceptionPos(Exec& exec, ValueStack& stack) {
    stack.writeInt64(-1, exec.exceptionPosition());
    return true;
}

bool exceptionToString(Exec&, ValueStack& stack) {
    const ErrorCode code = readErrorCode(stack, -2);
    stack.writeString(-1, ScriptString(errorText(code, stack.readString(-3).view())));
    return true;
}

}  // namespace tarn::script::runtime::builtin
