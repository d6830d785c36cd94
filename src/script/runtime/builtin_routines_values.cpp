/*
 * Built-ins that act on a value through its type record: locate or slot finds the argument, and
 * its type code decides how its bytes are read. Each returns false when the argument cannot be
 * found or its type is not one it handles. Otherwise it writes an integer result at -1, except
 * setArrayLength, which changes the array in place.
 */
#include "script/runtime/builtin_routines_values.h"

#include <cstdint>
#include <optional>

#include "script/runtime/dynamic_array.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_layout.h"
#include "script/runtime/value_stack.h"

namespace tarn::script::runtime::builtin {

namespace {

// Reinterprets the raw bytes as Value; the caller must pick a Value that matches the type code.
template <typename Value>
const Value& read(const void* data) {
    return *static_cast<const Value*>(data);
}

// Nothing for a type that cannot be tested.
std::optional<bool> isAssigned(const ValueLocation& value) {
    switch (value.type->code) {
        // Signed and unsigned types of one width share a case, since testing for zero reads the
        // same bits.
        case tcU8:
        case tcS8:
            return read<std::uint8_t>(value.data) != 0;
        case tcU16:
        case tcS16:
            return read<std::uint16_t>(value.data) != 0;
        case tcU32:
        case tcS32:
            return read<std::uint32_t>(value.data) != 0;
        case tcString:
            return !read<ScriptString>(value.data).empty();
        case tcWideString:
            return !read<WideString>(value.data).empty();
        case tcPChar:
            return read<PCharValue>(value.data).chars != nullptr;
        case tcArray:
            return read<ArrayValue>(value.data) != nullptr;
        case tcClass:
            return read<ClassValue>(value.data) != nullptr;
        case tcInterface:
            return static_cast<bool>(read<InterfaceRef>(value.data));
        default:
            return std::nullopt;
    }
}

}  // namespace

bool assigned(Exec&, ValueStack& stack) {
    const auto argument = locate(stack, -2);
    // A missing argument and an untestable type both make the call fail.
    const std::optional<bool> present = argument ? isAssigned(*argument) : std::nullopt;
    if (!present) return false;
    stack.writeInteger(-1, *present ? 1 : 0);
    return true;
}

// A pointer slot stands for its target, whose type may be missing.
bool sizeOf(Exec&, ValueStack& stack) {
    const Slot* argument = stack.slot(-2);
    if (!argument) return false;
    const TypeRec* type = &argument->type();
    // For a pointer, the target's type is measured; when there is no target type, the result is 0.
    if (type->code == tcPointer) type = read<PointerValue>(argument->data()).type;
    stack.writeInteger(-1, type ? static_cast<std::int32_t>(type->size) : 0);
    return true;
}

bool getArrayLength(Exec&, ValueStack& stack) {
    const auto array = locate(stack, -2);
    if (!array || array->type->code != tcArray) return false;
    stack.writeInteger(-1, static_cast<std::int32_t>(dynArrayLength(array->data, *array->type)));
    return true;
}

bool setArrayLength(Exec&, ValueStack& stack) {
    const auto array = locate(stack, -1);
    if (!array || array->type->code != tcArray) return false;
    // The new length is read from -2 as a 32-bit integer.
    dynArraySetLength(array->data, *array->type, stack.readInteger(-2));
    return true;
}

}  // namespace tarn::script::runtime::builtin
