#pragma once

#include "script/runtime/builtin_routines_arguments.h"

// The built-in routines through which scripts raise errors and read the pending one.
namespace tarn::script::runtime::builtin {

// Signals the error given; "no error" signals nothing.
bool raiseException(Exec& exec, ValueStack& stack);
// Raises the pending error again, with its code, text and host exception; nothing without one.
bool raiseLastException(Exec& exec, ValueStack& stack);

bool exceptionType(Exec& exec, ValueStack& stack);
bool exceptionParam(Exec& exec, ValueStack& stack);
bool exceptionProc(Exec& exec, ValueStack& stack);
bool exceptionPos(Exec& exec, ValueStack& stack);
bool exceptionToString(Exec& exec, ValueStack& stack);

}  // namespace tarn::script::runtime::builtin
