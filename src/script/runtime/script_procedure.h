#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "script/runtime/host_call.h"
#include "script/runtime/value_stack.h"

namespace tarn::script::runtime {

class Exec;

// A script procedure that host code calls: what a host event holds when a script set it. It
// belongs to the interpreter that made it; once that interpreter unloads, calling it does
// nothing, so no event can reach a freed interpreter.
class ScriptProcedure {
public:
    ScriptProcedure(Exec& exec, std::uint32_t number) : exec_(&exec), number_(number) {}

    std::uint32_t number() const { return number_; }
    // The interpreter, or null once it unloaded.
    Exec* exec() const { return exec_; }

    // Runs the procedure with argument slots listed from the last parameter to the first,
    // followed by the result's slot for a function. An error in the script stops here instead
    // of unwinding into a script that was running when the host called; it is raised in the
    // host: the host exception that caused it, or ScriptException with the error's text.
    void call(const std::vector<Slot*>& arguments);

    // Runs the procedure with values of the host as its by-value arguments, in declaration
    // order: whole numbers, booleans, reals, strings and host objects.
    template <typename... Args>
    void invoke(const Args&... arguments) {
        ValueStack values;
        std::vector<Slot*> slots;
        (slots.push_back(&makeArgument(values, arguments)), ...);
        call(std::vector<Slot*>(slots.rbegin(), slots.rend()));
    }

private:
    friend class Exec;

    template <typename T>
    static Slot& makeArgument(ValueStack& values, const T& value) {
        TypeCode code;
        if constexpr (std::is_same_v<T, bool>)
            code = tcU8;
        else if constexpr (std::is_integral_v<T>)
            code = sizeof(T) > 4 ? tcS64 : tcS32;
        else if constexpr (std::is_floating_point_v<T>)
            code = tcExtended;
        else if constexpr (std::is_pointer_v<T>)
            code = tcClass;
        else
            code = tcString;
        Slot& slot = values.push(canonicalType(code));
        writeResultOf<T>(SlotValue{slot.data(), &slot.type()}, value);
        return slot;
    }

    Exec* exec_;
    std::uint32_t number_;
};

}  // namespace tarn::script::runtime
