/*
 * Copies a value into a typed destination, converting between representations as script assignment
 * requires, and turns supported values into Variants. assignValue resolves a pointer source, then
 * chooses by the destination's type code. Scalars go through the value_access readers, and
 * aggregates copy or share storage. Strings, variants, interfaces and procedure pointers have
 * their own helpers. toVariant is also used by the arithmetic code and calls itself for array
 * elements and pointer targets.
 */
#include "script/runtime/value_assign.h"

#include <cstring>
#include <vector>

#include "script/runtime/dynamic_array.h"
#include "script/runtime/host_exception.h"
#include "script/runtime/host_object.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_layout.h"
#include "script/runtime/value_lifecycle.h"
#include "script/runtime/variant.h"

namespace tarn::script::runtime {

namespace {

template <typename T>
const T& read(const void* data) {
    return *static_cast<const T*>(data);
}

template <typename T>
T& access(void* data) {
    return *static_cast<T*>(data);
}

bool isOneOf(TypeCode code, std::initializer_list<TypeCode> codes) {
    for (const TypeCode candidate : codes)
        if (code == candidate) return true;
    return false;
}

// A dispatch interface is recognised only by its export name, not by its GUID.
bool isDispatchInterface(const TypeRec& type) {
    return type.exportName == "IDISPATCH";
}

// Each element is converted with toVariant at offset i times the element size; one unconvertible
// element makes the whole array fail, and a count of zero gives an empty array variant.
std::optional<Variant> arrayToVariant(const std::byte* elements, std::size_t count,
                                      const TypeRec& elementType) {
    std::vector<Variant> converted;
    converted.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto element = toVariant(elements + i * elementType.size, &elementType);
        if (!element) return std::nullopt;
        converted.push_back(std::move(*element));
    }
    return Variant::fromArray(std::move(converted));
}

ErrorCode assignDynamicArray(void* destination, const TypeRec& destinationType, const void* source,
                             const TypeRec& sourceType) {
    auto& array = access<ArrayValue>(destination);
    // A static array whose element type is the same object is copied into a new dynamic array; the
    // copy is made before the destination's old array is released.
    if (sourceType.code == tcStaticArray && sourceType.elementType == destinationType.elementType) {
        ArrayValue copy = copyArray(static_cast<const std::byte*>(source), sourceType.elementCount,
                                    sourceType.elementCount, destinationType);
        releaseArray(array, destinationType);
        array = copy;
        return ErNoError;
    }
    // The same dynamic array type, or another one with the same element type object, shares the
    // source's storage instead of copying it.
    if (&sourceType == &destinationType ||
        (sourceType.code == tcArray && sourceType.elementType == destinationType.elementType)) {
        shareArray(array, read<ArrayValue>(source), destinationType);
        return ErNoError;
    }
    return ErTypeMismatch;
}

ErrorCode assignInterface(void* destination, const TypeRec& destinationType, const void* source,
                          const TypeRec& sourceType) {
    auto& reference = access<InterfaceRef>(destination);
    switch (sourceType.code) {
        case tcInterface:
            // An interface source is taken as it is, whichever interface type it was declared as.
            reference = read<InterfaceRef>(source);
            return ErNoError;
        case tcClass: {
            HostObject* object = read<ClassValue>(source);
            // adopt takes over the reference queryInterface returned; a null object or an
            // unsupported GUID leaves found empty.
            InterfaceRef found = InterfaceRef::adopt(
                object ? object->queryInterface(destinationType.guid) : nullptr);
            // The destination keeps its old reference when the object does not support the
            // interface.
            if (!found) return erInterfaceNotSupported;
            reference = std::move(found);
            return ErNoError;
        }
        case tcVariant:
            // Only a dispatch-interface destination can take a variant.
            if (!isDispatchInterface(destinationType)) return ErTypeMismatch;
            reference = read<Variant>(source).toInterface();
            return ErNoError;
        default:
            return ErTypeMismatch;
    }
}

ErrorCode assignProcPtr(void* destination, const void* source, const TypeRec& sourceType) {
    auto& value = access<ProcPtrValue>(destination);
    if (sourceType.code == tcU32) {
        // A number replaces only the procedure number; the value's other members keep what they
        // held.
        value.procNumber = read<std::uint32_t>(source);
        return ErNoError;
    }
    // Unlike the other helpers, this raises for a refused source instead of returning
    // ErTypeMismatch.
    if (sourceType.code != tcProcPtr) throwTypeMismatch();
    value = read<ProcPtrValue>(source);
    return ErNoError;
}

ErrorCode assignVariant(void* destination, const void* source, const TypeRec& sourceType) {
    auto& variant = access<Variant>(destination);
    // A dispatch interface is wrapped as a dispatch variant; other interfaces are left to
    // toVariant, which refuses them.
    if (sourceType.code == tcInterface && isDispatchInterface(sourceType)) {
        variant = Variant::fromDispatch(read<InterfaceRef>(source));
        return ErNoError;
    }
    auto converted = toVariant(source, &sourceType);
    // The destination keeps its old value when the source cannot be converted.
    if (!converted) return ErTypeMismatch;
    variant = std::move(*converted);
    return ErNoError;
}

ErrorCode assignPChar(void* destination, const void* source, const TypeRec& sourceType) {
    auto& value = access<PCharValue>(destination);
    if (sourceType.code == tcPChar) {
        // Copying a PChar value copies its pointer and its keeper together, so both values refer
        // to the same characters.
        value = read<PCharValue>(source);
        return ErNoError;
    }
    // The characters are kept with the value, so they live as long as it does.
    ScriptString text = getStringValue(source, sourceType);
    value.chars = text.data();
    value.keeper = std::move(text);
    return ErNoError;
}

}  // namespace

std::optional<Variant> toVariant(const void* data, const TypeRec* type) {
    // A missing type stands for no value and gives a null variant.
    if (!type) return Variant::null();
    switch (type->code) {
        case tcU8:
            // A byte exported as BOOLEAN becomes a boolean variant rather than a number.
            if (type->exportName == "BOOLEAN")
                return Variant::fromBoolean(read<std::uint8_t>(data));
            return Variant::fromInteger(read<std::uint8_t>(data));
        case tcS8:
            return Variant::fromInteger(read<std::int8_t>(data));
        case tcU16:
            return Variant::fromInteger(read<std::uint16_t>(data));
        case tcS16:
            return Variant::fromInteger(read<std::int16_t>(data));
        case tcU32:
        case tcS32:
            // U32 is read as int32, so 0xFFFFFFFF becomes the integer -1.
            return Variant::fromInteger(read<std::int32_t>(data));
        case tcS64:
            return Variant::fromInt64(read<std::int64_t>(data));
        case tcCurrency:
            return Variant::fromCurrency(read<std::int64_t>(data));
        case tcSingle:
            return Variant::fromDouble(read<float>(data));
        case tcDouble:
            // A Double exported as TDATETIME becomes a date variant.
            if (type->exportName == "TDATETIME") return Variant::fromDate(read<double>(data));
            return Variant::fromDouble(read<double>(data));
        case tcExtended:
            return Variant::fromDouble(toDouble(read<long double>(data)));
        case tcString:
            return Variant::fromString(read<ScriptString>(data));
        case tcPChar:
        case tcChar:
            // PChar and Char go through getStringValue, so a null PChar gives an empty string.
            return Variant::fromString(getStringValue(data, *type));
        case tcWideString:
        case tcWideChar:
            return Variant::fromOleStr(getWideStringValue(data, *type));
        case tcVariant:
            return read<Variant>(data);
        case tcArray: {
            const ArrayValue array = read<ArrayValue>(data);
            // A null dynamic array passes no elements, together with arrayLength's answer for it.
            return arrayToVariant(array ? array->elements() : nullptr, arrayLength(array),
                                  *type->elementType);
        }
        case tcStaticArray:
            return arrayToVariant(static_cast<const std::byte*>(data), type->elementCount,
                                  *type->elementType);
        case tcPointer: {
            const void* target = data;
            // A pointer without a target raises Type Mismatch; a valid one is converted by its
            // target's type.
            followPointer(target, type);
            return toVariant(target, type);
        }
        default:
            // Other codes, such as records, sets, classes and interfaces, cannot be converted and
            // give no value.
            return std::nullopt;
    }
}

ErrorCode assignValue(void* destination, const TypeRec& destinationType, const void* source,
                      const TypeRec& sourceTypeIn) {
    const TypeRec* sourceTypePointer = &sourceTypeIn;
    // Only the source is followed; the destination is written with its own type.
    followPointer(source, sourceTypePointer);
    const TypeRec& sourceType = *sourceTypePointer;
    const TypeCode from = sourceType.code;
    switch (destinationType.code) {
        case tcU8:
        case tcChar:
            // Truncated to the low byte, e.g. a source of 300 stores 44.
            access<std::uint8_t>(destination) =
                static_cast<std::uint8_t>(getUIntValue(source, sourceType));
            return ErNoError;
        case tcU16:
        case tcWideChar:
            access<std::uint16_t>(destination) =
                static_cast<std::uint16_t>(getUIntValue(source, sourceType));
            return ErNoError;
        case tcS8:
            // Signed 8-bit and 16-bit destinations also keep the low bits, so 200 into an S8 gives
            // -56.
            access<std::int8_t>(destination) =
                static_cast<std::int8_t>(getIntValue(source, sourceType));
            return ErNoError;
        case tcS16:
            access<std::int16_t>(destination) =
                static_cast<std::int16_t>(getIntValue(source, sourceType));
            return ErNoError;
        case tcU32:
        case tcS32:
            // Reals and currency are refused rather than rounded into an integer.
            if (!isOneOf(from, {tcU8, tcChar, tcS8, tcU16, tcWideChar, tcS16, tcU32, tcS32, tcS64,
                                tcVariant}))
                return ErTypeMismatch;
            // A variant must hold a value in the destination's range; other sources give
            // their low 32 bits.
            if (from == tcVariant && destinationType.code == tcS32)
                access<std::int32_t>(destination) = read<Variant>(source).toInteger();
            else
                access<std::uint32_t>(destination) = getUIntValue(source, sourceType);
            return ErNoError;
        case tcSingle:
        case tcDouble:
        case tcExtended:
            // Characters, strings and other codes are refused; accepted sources are narrowed by
            // setRealValue with its overflow check.
            if (!isOneOf(from, {tcU8, tcS8, tcU16, tcS16, tcU32, tcS32, tcSingle, tcDouble,
                                tcExtended, tcVariant, tcS64, tcCurrency}))
                return ErTypeMismatch;
            setRealValue(destination, destinationType, getRealValue(source, sourceType));
            return ErNoError;
        case tcString:
            // Every source getStringValue reads is accepted, e.g. a wide string is narrowed.
            access<ScriptString>(destination) = getStringValue(source, sourceType);
            return ErNoError;
        case tcWideString:
            access<WideString>(destination) = getWideStringValue(source, sourceType);
            return ErNoError;
        case tcS64:
            // getInt64Value refuses reals by raising rather than rounding them.
            access<std::int64_t>(destination) = getInt64Value(source, sourceType);
            return ErNoError;
        case tcCurrency:
            // Numbers are scaled to ten-thousandths, so an integer 3 stores the count 30000.
            access<std::int64_t>(destination) = getCurrencyValue(source, sourceType);
            return ErNoError;
        case tcRecord:
        case tcStaticArray:
        case tcSet:
            // Records, static arrays and sets copy only from the very same TypeRec object.
            if (&sourceType != &destinationType) return ErTypeMismatch;
            copyValues(destination, source, 1, destinationType);
            return ErNoError;
        case tcArray:
            return assignDynamicArray(destination, destinationType, source, sourceType);
        case tcPChar:
            return assignPChar(destination, source, sourceType);
        case tcVariant:
            return assignVariant(destination, source, sourceType);
        case tcProcPtr:
            return assignProcPtr(destination, source, sourceType);
        case tcClass:
            if (from != tcClass) return ErTypeMismatch;
            access<ClassValue>(destination) = read<ClassValue>(source);
            return ErNoError;
        case tcInterface:
            return assignInterface(destination, destinationType, source, sourceType);
        default:
            return ErTypeMismatch;
    }
}

}  // namespace tarn::script::runtime
