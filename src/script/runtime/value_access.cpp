/*
 * Converts runtime values between their stored layouts and the plain numbers and strings that host
 * routines work with. Each reader first resolves a tcPointer through readable. It then switches on
 * the target's TypeCode and reinterprets the bytes at the data pointer as the matching C++ type.
 * Writers resolve through writable and store the same way. Readers report a type they cannot read
 * by raising, writers by returning false. Reals stored into narrower floating types or into
 * currency go through helpers that raise MathException when the value does not fit.
 */
#include "script/runtime/value_access.h"

#include <cmath>
#include <limits>

#include "script/runtime/host_exception.h"
#include "script/runtime/text_conversion.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_layout.h"
#include "script/runtime/variant.h"

namespace tarn::script::runtime {

namespace {

// Reinterprets the bytes at data as a T; the caller's type code is the only thing tying the layout
// to T.
template <typename T>
T read(const void* data) {
    return *static_cast<const T*>(data);
}

template <typename T>
void write(void* data, T value) {
    *static_cast<T*>(data) = value;
}

// Location and type after any pointer has been followed, so readers can unpack both with a
// structured binding.
struct Target {
    const void* data;
    const TypeRec* type;
};

// Copies data and type into a Target before following, because followPointer rewrites its
// arguments in place and the callers' own parameters must stay as given.
Target readable(const void* data, const TypeRec& type) {
    Target target{data, &type};
    followPointer(target.data, target.type);
    return target;
}

// Follows at most one level of tcPointer, rewriting the caller's data and type. Unlike
// followPointer, it answers false for a pointer without data or type, so the setters fail with
// false instead of raising.
bool writable(void*& data, const TypeRec*& type) {
    if (type->code != tcPointer) return true;
    const auto& pointer = read<PointerValue>(data);
    data = pointer.data;
    type = pointer.type;
    return data && type;
}

// Stores a real in a floating-point value; a finite value too large for the target is an
// overflow, as the arithmetic unit reports it.
template <typename Real>
void writeReal(void* data, long double value) {
    // Infinities and NaN pass through unchanged; only a finite value beyond the target's largest
    // magnitude raises, e.g. 1e300 stored as a float.
    if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<Real>::max())
        throw MathException("Floating point overflow");
    write<Real>(data, static_cast<Real>(value));
}

}  // namespace

std::int64_t roundToInt64(long double value) {
    // nearbyint rounds in the current floating-point mode; under the default nearest-even mode 2.5
    // becomes 2 and 3.5 becomes 4.
    const long double rounded = std::nearbyint(value);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr long double limit = 9223372036854775808.0L;
    // Written as a negated range test so that NaN, which fails every comparison, also raises;
    // -2^63 itself is accepted and 2^63 is not.
    if (!(rounded >= -limit && rounded < limit)) throw MathException();
    return static_cast<std::int64_t>(rounded);
}

std::int64_t toCurrencyCount(long double value) {
    // Scales to ten-thousandths before rounding, e.g. 1.23456 becomes 12345.6 and then the count
    // 12346; values beyond about 9.2e14 raise through roundToInt64.
    return roundToInt64(value * 10000.0L);
}

void followPointer(const void*& data, const TypeRec*& type) {
    // Non-pointer values are left alone, so calling this again on an already resolved value
    // changes nothing.
    if (type->code != tcPointer) return;
    const auto& pointer = read<PointerValue>(data);
    // Only one level is followed; a pointer whose target is itself a tcPointer comes back as that
    // inner pointer.
    if (!pointer.data || !pointer.type) throwTypeMismatch();
    data = pointer.data;
    type = pointer.type;
}

double toDouble(long double value) {
    double stored = 0;
    // Routes the long double through writeReal so this conversion gets the same overflow check as
    // a stored Double.
    writeReal<double>(&stored, value);
    return stored;
}

std::uint32_t getUIntValue(const void* data, const TypeRec& type) {
    const auto [value, target] = readable(data, type);
    switch (target->code) {
        case tcU8:
        case tcChar:
            return read<std::uint8_t>(value);
        case tcS8:
            // Sign-extends through int32 before reinterpreting, so an S8 of -1 reads as 0xFFFFFFFF
            // rather than 0xFF.
            return static_cast<std::uint32_t>(std::int32_t(read<std::int8_t>(value)));
        case tcU16:
        case tcWideChar:
            return read<std::uint16_t>(value);
        case tcS16:
            return static_cast<std::uint32_t>(std::int32_t(read<std::int16_t>(value)));
        case tcU32:
        case tcS32:
            // Both 32-bit codes share one read, so an S32 of -1 comes back as 0xFFFFFFFF.
            return read<std::uint32_t>(value);
        case tcS64:
            // Keeps only the low 32 bits, e.g. 0x100000005 reads as 5.
            return static_cast<std::uint32_t>(read<std::int64_t>(value));
        case tcVariant: {
            // A one-character string is that character's code.
            const auto& variant = read<Variant>(value);
            if (variant.type() == varString) {
                const ScriptString text = variant.toScriptString();
                // Strings of any other length, including empty ones, are rejected rather than
                // parsed as numbers.
                if (text.size() != 1) throwTypeMismatch();
                // The cast through unsigned char makes a byte above 127 give 128 to 255 instead of
                // a sign-extended value.
                return static_cast<unsigned char>(text.data()[0]);
            }
            if (variant.type() == varOleStr) {
                const WideString text = variant.toWideString();
                if (text.size() != 1) throwTypeMismatch();
                return text.data()[0];
            }
            // Variants of every other kind go through toInt64 and are cut to their low 32 bits.
            return static_cast<std::uint32_t>(variant.toInt64());
        }
        default:
            throwTypeMismatch();
    }
}

std::int32_t getIntValue(const void* data, const TypeRec& type) {
    const auto [value, target] = readable(data, type);
    switch (target->code) {
        case tcU8:
        case tcChar:
            return read<std::uint8_t>(value);
        case tcS8:
            return read<std::int8_t>(value);
        case tcU16:
        case tcWideChar:
            return read<std::uint16_t>(value);
        case tcS16:
            return read<std::int16_t>(value);
        case tcU32:
        case tcS32:
            return read<std::int32_t>(value);
        case tcS64:
            // The low 32 bits of the Int64 are reinterpreted as signed, so a low half of
            // 0xFFFFFFFF reads as -1.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(read<std::int64_t>(value)));
        case tcVariant:
            return read<Variant>(value).toInteger();
        default:
            throwTypeMismatch();
    }
}

std::int64_t getInt64Value(const void* data, const TypeRec& type) {
    const auto [value, target] = readable(data, type);
    switch (target->code) {
        case tcU8:
        case tcChar:
            return read<std::uint8_t>(value);
        case tcS8:
            return read<std::int8_t>(value);
        case tcU16:
        case tcWideChar:
            return read<std::uint16_t>(value);
        case tcS16:
            return read<std::int16_t>(value);
        // U32 is zero-extended and S32 sign-extended here, unlike getIntValue, which reads both as
        // signed.
        case tcU32:
            return read<std::uint32_t>(value);
        case tcS32:
            return read<std::int32_t>(value);
        case tcS64:
            return read<std::int64_t>(value);
        case tcVariant:
            return read<Variant>(value).toInt64();
        default:
            throwTypeMismatch();
    }
}

// tcChar and tcWideChar are not listed, so characters cannot be read as reals.
long double getRealValue(const void* data, const TypeRec& type) {
    const auto [value, target] = readable(data, type);
    switch (target->code) {
        case tcU8:
            return read<std::uint8_t>(value);
        case tcS8:
            return read<std::int8_t>(value);
        case tcU16:
            return read<std::uint16_t>(value);
        case tcS16:
            return read<std::int16_t>(value);
        case tcU32:
            return read<std::uint32_t>(value);
        case tcS32:
            return read<std::int32_t>(value);
        case tcSingle:
            return read<float>(value);
        case tcDouble:
            return read<double>(value);
        case tcExtended:
            return read<long double>(value);
        case tcS64:
            return static_cast<long double>(read<std::int64_t>(value));
        case tcCurrency:
            // A currency stores ten-thousandths, so the count 12345 reads as 1.2345.
            return static_cast<long double>(read<std::int64_t>(value)) / 10000.0L;
        case tcVariant:
            return read<Variant>(value).toExtended();
        default:
            throwTypeMismatch();
    }
}

std::int64_t getCurrencyValue(const void* data, const TypeRec& type) {
    const auto [value, target] = readable(data, type);
    // Currency and variant values are returned as they are; every numeric type is scaled by 10000
    // and rounded through toCurrencyCount.
    switch (target->code) {
        case tcCurrency:
            return read<std::int64_t>(value);
        case tcVariant:
            return read<Variant>(value).toCurrency();
        case tcS64:
            return toCurrencyCount(static_cast<long double>(read<std::int64_t>(value)));
        case tcU8:
        case tcS8:
        case tcU16:
        case tcS16:
        case tcU32:
        case tcS32:
        case tcSingle:
        case tcDouble:
        case tcExtended:
            // The already resolved value and type are passed on, so getRealValue's own pointer
            // step does nothing here.
            return toCurrencyCount(getRealValue(value, *target));
        default:
            throwTypeMismatch();
    }
}

ScriptString getStringValue(const void* data, const TypeRec& type) {
    const auto [value, target] = readable(data, type);
    switch (target->code) {
        case tcU8:
        case tcChar:
            // A byte value is taken as a single character with no conversion.
            return ScriptString(std::string_view(static_cast<const char*>(value), 1));
        case tcString:
            return read<ScriptString>(value);
        case tcPChar: {
            const char* chars = read<PCharValue>(value).chars;
            // A null character pointer reads as an empty string rather than raising.
            return chars ? ScriptString(std::string_view(chars)) : ScriptString();
        }
        case tcVariant:
            return read<Variant>(value).toScriptString();
        case tcWideString:
            return narrow(read<WideString>(value).view());
        case tcWideChar:
            return narrow(std::u16string_view(static_cast<const char16_t*>(value), 1));
        default:
            throwTypeMismatch();
    }
}

WideString getWideStringValue(const void* data, const TypeRec& type) {
    const auto [value, target] = readable(data, type);
    switch (target->code) {
        case tcU8:
            // A byte becomes the UTF-16 code unit with the same number, while tcChar below is
            // converted with widen.
            return WideString(std::u16string(1, char16_t(read<std::uint8_t>(value))));
        case tcU16:
        case tcWideChar:
            // A U16 is taken directly as one UTF-16 code unit.
            return WideString(std::u16string_view(static_cast<const char16_t*>(value), 1));
        case tcChar:
            return widen(std::string_view(static_cast<const char*>(value), 1));
        case tcString:
            return widen(read<ScriptString>(value).view());
        case tcPChar: {
            const char* chars = read<PCharValue>(value).chars;
            return chars ? widen(std::string_view(chars)) : WideString();
        }
        case tcVariant:
            return read<Variant>(value).toWideString();
        case tcWideString:
            return read<WideString>(value);
        default:
            throwTypeMismatch();
    }
}

// Each integer case narrows by truncation to the target width: 300 stored into a U8 becomes 44,
// and -1 stored into a U16 becomes 0xFFFF.
bool setIntValue(void* data, const TypeRec& type, std::int32_t value) {
    const TypeRec* target = &type;
    if (!writable(data, target)) return false;
    switch (target->code) {
        case tcU8:
        case tcS8:
        case tcChar:
            write<std::uint8_t>(data, static_cast<std::uint8_t>(value));
            return true;
        case tcU16:
        case tcS16:
        case tcWideChar:
            write<std::uint16_t>(data, static_cast<std::uint16_t>(value));
            return true;
        case tcU32:
        case tcS32:
            write<std::int32_t>(data, value);
            return true;
        case tcSingle:
            write<float>(data, static_cast<float>(value));
            return true;
        case tcDouble:
            write<double>(data, value);
            return true;
        case tcExtended:
            write<long double>(data, value);
            return true;
        case tcS64:
            write<std::int64_t>(data, value);
            return true;
        case tcCurrency:
            // Widened before multiplying; the largest int32 times 10000 is about 2.1e13, well
            // inside Int64.
            write<std::int64_t>(data, std::int64_t(value) * 10000);
            return true;
        case tcProcPtr:
            // An integer stored as a procedure pointer sets its number and clears the other two
            // members to null.
            write<ProcPtrValue>(data, {static_cast<std::uint32_t>(value), nullptr, nullptr});
            return true;
        case tcVariant:
            *static_cast<Variant*>(data) = Variant::fromInteger(value);
            return true;
        default:
            return false;
    }
}

bool setInt64Value(void* data, const TypeRec& type, std::int64_t value) {
    const TypeRec* target = &type;
    if (!writable(data, target)) return false;
    switch (target->code) {
        case tcU8:
        case tcS8:
        case tcU16:
        case tcS16:
        case tcU32:
        case tcS32:
        case tcChar:
        case tcWideChar:
            // Keeps the low 32 bits and lets setIntValue narrow further; the target is already
            // resolved, so its own writable call passes straight through.
            return setIntValue(data, *target,
                               static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
        case tcSingle:
            write<float>(data, static_cast<float>(value));
            return true;
        case tcDouble:
            write<double>(data, static_cast<double>(value));
            return true;
        case tcExtended:
            write<long double>(data, static_cast<long double>(value));
            return true;
        case tcS64:
            write<std::int64_t>(data, value);
            return true;
        case tcCurrency:
            // Goes through toCurrencyCount, so an Int64 beyond about 9.2e14 raises MathException.
            write<std::int64_t>(data, toCurrencyCount(static_cast<long double>(value)));
            return true;
        case tcVariant:
            *static_cast<Variant*>(data) = Variant::fromInt64(value);
            return true;
        default:
            // Procedure pointers, accepted by setIntValue, give false here.
            return false;
    }
}

// Only floating, currency and variant targets are accepted; an integer target gives false rather
// than a rounded integer.
bool setRealValue(void* data, const TypeRec& type, long double value) {
    const TypeRec* target = &type;
    if (!writable(data, target)) return false;
    switch (target->code) {
        case tcSingle:
            writeReal<float>(data, value);
            return true;
        case tcDouble:
            writeReal<double>(data, value);
            return true;
        case tcExtended:
            // Extended holds any long double, so no overflow check is needed.
            write<long double>(data, value);
            return true;
        case tcCurrency:
            // Rounded to a count of ten-thousandths, e.g. 2.5 becomes 25000.
            write<std::int64_t>(data, toCurrencyCount(value));
            return true;
        case tcVariant:
            // A variant holds reals as doubles.
            *static_cast<Variant*>(data) = Variant::fromDouble(toDouble(value));
            return true;
        default:
            return false;
    }
}

// Only string, wide string and variant targets accept text; character and PChar targets give
// false.
bool setStringValue(void* data, const TypeRec& type, const ScriptString& value) {
    const TypeRec* target = &type;
    if (!writable(data, target)) return false;
    switch (target->code) {
        case tcString:
            write<ScriptString>(data, value);
            return true;
        case tcWideString:
            // The narrow text is widened before it is stored.
            write<WideString>(data, widen(value.view()));
            return true;
        case tcVariant:
            *static_cast<Variant*>(data) = Variant::fromString(value);
            return true;
        default:
            return false;
    }
}

}  // namespace tarn::script::runtime
