/*
 * Builds compile-time constants in the representation their type's code selects, and reads them
 * back. Integer constructors pass through fitInteger, which cuts the value to the type's width.
 * Reals are narrowed to float or double or packed into Extended bytes, while strings, sets and
 * wide text are stored as given. real and extendedBytes convert between whichever real form a
 * value holds.
 */
#include "script/compiler/constant_value.h"

#include "script/compiler/compile_type.h"

namespace tarn::script::compiler {

// Truncation goes through the unsigned bit pattern and then the narrow cast. So for tcS8 the value
// 200 keeps its low byte 0xC8 and comes back as -56, while tcU8 turns -1 into 255. Codes not
// listed keep the value unchanged.
std::int64_t fitInteger(std::uint8_t code, std::int64_t value) {
    const auto bits = static_cast<std::uint64_t>(value);
    switch (code) {
        case tcU8:
        case tcChar:
            return static_cast<std::uint8_t>(bits);
        case tcS8:
            return static_cast<std::int8_t>(bits);
        case tcU16:
        case tcWideChar:
            return static_cast<std::uint16_t>(bits);
        case tcS16:
            return static_cast<std::int16_t>(bits);
        case tcU32:
        case tcEnum:
        case tcTypeRef:
        case tcProcPtr:
            return static_cast<std::uint32_t>(bits);
        case tcS32:
            return static_cast<std::int32_t>(bits);
        default:
            return value;
    }
}

ConstantValue ConstantValue::zeroOf(Type& type) {
    switch (type.code()) {
        case tcSingle:
        case tcDouble:
        case tcExtended:
            return ofReal(type, 0);
        case tcString:
        case tcPChar:
            return ofBytes(type, {});
        case tcSet:
            // A set's zero is a run of zero bytes exactly as long as the set's byte size, the
            // length the class requires of every set value.
            return ofBytes(type, std::string(type.as<SetType>()->byteSize(), '\0'));
        case tcWideString:
            return ofWideText(type, {});
        default:
            return ofInteger(type, 0);
    }
}

ConstantValue ConstantValue::ofInteger(Type& type, std::int64_t value) {
    return {type, fitInteger(type.code(), value)};
}

ConstantValue ConstantValue::ofReal(Type& type, long double value) {
    switch (type.code()) {
        case tcSingle:
            return {type, static_cast<float>(value)};
        case tcDouble:
            return {type, static_cast<double>(value)};
        // Every code other than Single and Double falls here and is stored as Extended bytes.
        default:
            return {type, extendedToBytes(value)};
    }
}

ConstantValue ConstantValue::ofExtendedBytes(Type& type, const ExtendedBytes& bytes) {
    return {type, bytes};
}

ConstantValue ConstantValue::ofBytes(Type& type, std::string bytes) {
    return {type, std::move(bytes)};
}

ConstantValue ConstantValue::ofWideText(Type& type, std::u16string text) {
    return {type, std::move(text)};
}

std::uint8_t ConstantValue::code() const {
    return type_->code();
}

long double ConstantValue::real() const {
    if (const auto* single = std::get_if<float>(&payload_)) return *single;
    if (const auto* value = std::get_if<double>(&payload_)) return *value;
    // A payload that is neither float nor double must be ExtendedBytes; any other payload makes
    // std::get throw std::bad_variant_access.
    return extendedFromBytes(std::get<ExtendedBytes>(payload_));
}

ExtendedBytes ConstantValue::extendedBytes() const {
    if (const auto* bytes = std::get_if<ExtendedBytes>(&payload_)) return *bytes;
    return extendedToBytes(real());
}

}  // namespace tarn::script::compiler
