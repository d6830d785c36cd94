#pragma once

#include <cstdint>

#include "script/runtime/builtin_routines_arguments.h"

namespace tarn::script::runtime {

class ExternalProcRec;

namespace builtin {

bool unassigned(Exec& exec, ValueStack& stack);
bool null(Exec& exec, ValueStack& stack);
bool varIsEmpty(Exec& exec, ValueStack& stack);
bool varIsNull(Exec& exec, ValueStack& stack);
bool varType(Exec& exec, ValueStack& stack);

// Reads and writes of notification variables, handed to the interpreter's notification
// handlers: the procedure's tag1 is kSetNotificationVariant (the name at -1, the variant at -2)
// or kGetNotificationVariant (the result variant at -1, the name at -2). The call fails without
// a handler or with a value that is not a variant.
inline constexpr std::uintptr_t kSetNotificationVariant = 0;
inline constexpr std::uintptr_t kGetNotificationVariant = 1;
bool notificationVariant(Exec& exec, ExternalProcRec& proc, ValueStack& globals, ValueStack& stack);

}  // namespace builtin
}  // namespace tarn::script::runtime
