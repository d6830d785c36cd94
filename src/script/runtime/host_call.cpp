/*
 * Lets a host routine called from script reach its arguments and hand back results. A HostCall
 * records stack positions of arguments, and at() turns one position into the data and type of the
 * value there, following a pointer slot to the variable it points at. The detail readers then
 * convert such a value to an integer, real, string, wide string, variant or object, and answer
 * empty when its type code is not one they accept. writeResult stores a result through
 * assignValue, and canonicalType gives a shared type record for a plain type code.
 */
#include "script/runtime/host_call.h"

#include <array>

#include "script/runtime/value_access.h"
#include "script/runtime/value_assign.h"
#include "script/runtime/value_layout.h"

namespace tarn::script::runtime {

namespace {

bool isWholeNumber(TypeCode code) {
    return (code >= tcU8 && code <= tcS32) || code == tcS64 || code == tcChar ||
           code == tcWideChar || code == tcVariant;
}

bool isNumber(TypeCode code) {
    return (code >= tcU8 && code <= tcExtended) || code == tcS64 || code == tcCurrency ||
           code == tcVariant;
}

}  // namespace

std::optional<SlotValue> HostCall::at(std::ptrdiff_t position) const {
    // Position 0 is refused without asking the stack; a position the stack has no slot for also
    // gives empty.
    if (position == 0) return std::nullopt;
    Slot* slot = stack_.slot(position);
    if (!slot) return std::nullopt;
    SlotValue value{slot->data(), &slot->type()};
    // A pointer slot stands for the variable it points to, so reads and writes go through it; a
    // pointer missing its data or its type gives empty.
    if (value.type->code == tcPointer) {
        const auto& pointer = *static_cast<const PointerValue*>(value.data);
        if (!pointer.data || !pointer.type) return std::nullopt;
        value = {pointer.data, pointer.type};
    }
    return value;
}

// Positions run downward from `first`: withArguments(5, 3) records 5, 4 and 3.
HostCall& HostCall::withArguments(std::ptrdiff_t first, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        withArgument(first - static_cast<std::ptrdiff_t>(i));
    return *this;
}

HostCall& HostCall::withArgument(std::ptrdiff_t position) {
    // A call with more arguments than any host routine takes reads past its own end, and the
    // routine's parameter count check refuses it.
    if (count_ < positions_.size()) positions_[count_] = position;
    ++count_;
    return *this;
}

// Codes whose types need kind data (records, arrays, sets) have no canonical type.
const TypeRec& canonicalType(TypeCode code) {
    // Built once, on the first call; the table owns every record for the rest of the run, so the
    // references it hands out stay valid. A code above tcInterface makes at() throw
    // std::out_of_range.
    static const std::array<std::unique_ptr<TypeRec>, tcInterface + 1> types = [] {
        std::array<std::unique_ptr<TypeRec>, tcInterface + 1> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            const auto typeCode = static_cast<TypeCode>(i);
            made[i] = std::make_unique<TypeRec>(typeCode);
            if (typeCode != tcRecord && typeCode != tcArray && typeCode != tcStaticArray &&
                typeCode != tcSet)
                made[i]->computeLayout();
        }
        return made;
    }();
    return *types.at(code);
}

bool writeResult(const SlotValue& target, const void* data, const TypeRec& type) {
    // Any conversion between the two types is left to assignValue; only ErNoError counts as
    // success.
    return assignValue(target.data, *target.type, data, type) == ErNoError;
}

namespace detail {

std::optional<std::int64_t> readInteger(const SlotValue& value) {
    if (!isWholeNumber(value.type->code)) return std::nullopt;
    if (value.type->code == tcS64 || value.type->code == tcVariant)
        return getInt64Value(value.data, *value.type);
    // tcU32 goes through the unsigned reader rather than the signed one, so its whole range
    // reaches the 64-bit result.
    if (value.type->code == tcU32) return getUIntValue(value.data, *value.type);
    return getIntValue(value.data, *value.type);
}

std::optional<long double> readReal(const SlotValue& value) {
    if (!isNumber(value.type->code)) return std::nullopt;
    return getRealValue(value.data, *value.type);
}

std::optional<ScriptString> readString(const SlotValue& value) {
    switch (value.type->code) {
        case tcU8:
        case tcChar:
        case tcString:
        case tcPChar:
        case tcVariant:
        case tcWideString:
        case tcWideChar:
            return getStringValue(value.data, *value.type);
        default:
            return std::nullopt;
    }
}

std::optional<WideString> readWideString(const SlotValue& value) {
    switch (value.type->code) {
        case tcU8:
        // Unlike readString, this also accepts tcU16.
        case tcU16:
        case tcChar:
        case tcString:
        case tcPChar:
        case tcVariant:
        case tcWideString:
        case tcWideChar:
            return getWideStringValue(value.data, *value.type);
        default:
            return std::nullopt;
    }
}

std::optional<Variant> readVariant(const SlotValue& value) {
    return toVariant(value.data, value.type);
}

std::optional<HostObject*> readObject(const SlotValue& value) {
    if (value.type->code != tcClass) return std::nullopt;
    return *static_cast<ClassValue*>(value.data);
}

void* exactly(const SlotValue& value, TypeCode code) {
    // No conversion is tried: a value of any other code gives null, even one that could be
    // converted.
    return value.type->code == code ? value.data : nullptr;
}

}  // namespace detail

}  // namespace tarn::script::runtime
