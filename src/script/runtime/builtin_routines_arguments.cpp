/*
 * Helpers through which built-in routines reach their arguments. locate follows a pointer slot to
 * its target, and referencedValue and writeVariant build on it. Missing values give null or
 * nothing, or raise "Type Mismatch" where a variant is needed.
 */
#include "script/runtime/builtin_routines_arguments.h"

#include "script/runtime/exec.h"
#include "script/runtime/host_exception.h"
#include "script/runtime/script_error.h"
#include "script/runtime/value_assign.h"
#include "script/runtime/value_layout.h"
#include "script/runtime/variant.h"

namespace tarn::script::runtime::builtin {

std::optional<ValueLocation> locate(ValueStack& stack, std::ptrdiff_t index) {
    Slot* slot = stack.slot(index);
    if (!slot) return std::nullopt;
    // A slot that is not a pointer is itself the value; only pointer slots are followed, one level
    // deep.
    if (slot->type().code != tcPointer) return ValueLocation{slot->data(), &slot->type()};
    const auto& pointer = *static_cast<const PointerValue*>(slot->data());
    if (!pointer.data || !pointer.type) return std::nullopt;
    return ValueLocation{pointer.data, pointer.type};
}

void* referencedValue(ValueStack& stack, std::ptrdiff_t index, TypeCode code) {
    const auto location = locate(stack, index);
    // No conversion: a matching value of another type code gives null.
    return location && location->type->code == code ? location->data : nullptr;
}

char readChar(const ValueStack& stack, std::ptrdiff_t index) {
    return static_cast<char>(stack.readUnsigned(index));
}

void writeChar(ValueStack& stack, std::ptrdiff_t index, char c) {
    // Through unsigned char so that a byte above 127 is written as 128 to 255, not as a negative
    // number.
    stack.writeInteger(index, static_cast<unsigned char>(c));
}

Variant readVariant(ValueStack& stack, std::ptrdiff_t index) {
    const Slot* slot = stack.slot(index);
    if (!slot) throwTypeMismatch();
    // Unlike writeVariant, this reads the slot itself and does not follow a pointer slot.
    auto value = toVariant(slot->data(), &slot->type());
    if (!value) throwTypeMismatch();
    return std::move(*value);
}

void writeVariant(Exec& exec, ValueStack& stack, std::ptrdiff_t index, const Variant& value) {
    const auto target = locate(stack, index);
    if (!target) throwTypeMismatch();
    const ErrorCode error = assignValue(target->data, *target->type, &value, exec.variantType());
    // Any failed conversion from assignValue leaves as a ScriptError carrying its code.
    if (error != ErNoError) throw ScriptError(error);
}

}  // namespace tarn::script::runtime::builtin
