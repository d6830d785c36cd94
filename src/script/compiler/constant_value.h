#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "script/extended_real.h"

namespace tarn::script::compiler {

class Type;

// A value known at compile time, in the form its type gives it: integers of every width,
// enumerations, characters, type numbers and procedure numbers as a 64-bit integer kept in the
// range of the type; Currency as its count of 1/10000; Single and Double in their own precision;
// Extended as its 10 stored bytes; strings and sets as byte strings (a set exactly as long as its
// type's byte size); WideString as 16-bit text.
class ConstantValue {
public:
    // The zero of a type: 0, the empty string, the empty set.
    static ConstantValue zeroOf(Type& type);
    // An integer brought into the range of an ordinal type, taking the low bits.
    static ConstantValue ofInteger(Type& type, std::int64_t value);
    // A real in the precision of a Single, Double or Extended type.
    static ConstantValue ofReal(Type& type, long double value);
    static ConstantValue ofExtendedBytes(Type& type, const ExtendedBytes& bytes);
    // A string, PChar or set value.
    static ConstantValue ofBytes(Type& type, std::string bytes);
    static ConstantValue ofWideText(Type& type, std::u16string text);

    Type& type() const { return *type_; }
    std::uint8_t code() const;

    std::int64_t integer() const { return std::get<std::int64_t>(payload_); }
    // Single, Double and Extended values.
    long double real() const;
    const std::string& bytes() const { return std::get<std::string>(payload_); }
    const std::u16string& wideText() const { return std::get<std::u16string>(payload_); }
    // Extended values as stored; other reals converted.
    ExtendedBytes extendedBytes() const;

private:
    using Payload =
        std::variant<std::int64_t, float, double, ExtendedBytes, std::string, std::u16string>;

    ConstantValue(Type& type, Payload payload) : type_(&type), payload_(std::move(payload)) {}

    Type* type_;
    Payload payload_;
};

// The value of an integer brought into the range of an ordinal type code: the low bits,
// sign-extended for signed codes.
std::int64_t fitInteger(std::uint8_t code, std::int64_t value);

}  // namespace tarn::script::compiler
