/*
 * Numeric built-in routines, each reading its argument at -2 and writing its result at -1. The
 * real functions share realFunction, which raises MathException for a NaN made from a number.
 * round and trunc go through a 64-bit whole number and keep its low 32 bits. Text conversion
 * raises "Invalid float" for text that does not parse.
 */
#include "script/runtime/builtin_routines_numbers.h"

#include <cmath>
#include <cstdint>

#include "script/runtime/host_exception.h"
#include "script/runtime/number_text.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_stack.h"

namespace tarn::script::runtime::builtin {

namespace {

// A NaN made from a number is an invalid operation; a NaN given stays a NaN.
long double checked(long double result, long double argument) {
    // For example, a square root of -1 gives NaN from a number and raises, while a NaN argument
    // passes through as NaN.
    if (std::isnan(result) && !std::isnan(argument)) throw MathException();
    return result;
}

template <long double (*function)(long double)>
bool realFunction(ValueStack& stack) {
    const long double argument = stack.readReal(-2);
    stack.writeReal(-1, checked(function(argument), argument));
    return true;
}

long double sine(long double x) {
    return std::sin(x);
}
long double cosine(long double x) {
    return std::cos(x);
}
long double squareRoot(long double x) {
    return std::sqrt(x);
}
long double magnitude(long double x) {
    return std::fabs(x);
}
long double integralPart(long double x) {
    return std::trunc(x);
}

std::int64_t truncToInt64(long double value) {
    const long double truncated = std::trunc(value);
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr long double limit = 9223372036854775808.0L;
    // Written negated so that a NaN, for which both comparisons are false, is rejected too;
    // infinities fail as well, while -2^63 itself fits.
    if (!(truncated >= -limit && truncated < limit)) throw MathException();
    return static_cast<std::int64_t>(truncated);
}

std::int32_t lowWord(std::int64_t value) {
    // Wraps rather than saturating: 2^32 + 5 gives 5, and 2^31 gives -2^31.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

bool sin(Exec&, ValueStack& stack) {
    return realFunction<sine>(stack);
}

bool cos(Exec&, ValueStack& stack) {
    return realFunction<cosine>(stack);
}

bool sqrt(Exec&, ValueStack& stack) {
    return realFunction<squareRoot>(stack);
}

bool abs(Exec&, ValueStack& stack) {
    return realFunction<magnitude>(stack);
}

bool intPart(Exec&, ValueStack& stack) {
    return realFunction<integralPart>(stack);
}

bool pi(Exec&, ValueStack& stack) {
    stack.writeReal(-1, 3.1415926535897932385L);
    return true;
}

bool round(Exec&, ValueStack& stack) {
    // Unlike trunc, the 64-bit rounding is left to roundToInt64; the result wraps to 32 bits the
    // same way.
    stack.writeInteger(-1, lowWord(roundToInt64(stack.readReal(-2))));
    return true;
}

bool trunc(Exec&, ValueStack& stack) {
    stack.writeInteger(-1, lowWord(truncToInt64(stack.readReal(-2))));
    return true;
}

bool strToFloat(Exec&, ValueStack& stack) {
    long double value = 0;
    // On failure nothing is written through the result pointer.
    if (!parseFloat(stack.readString(-2).view(), value)) throw HostException("Invalid float");
    stack.writeReal(-1, value);
    return true;
}

bool floatToStr(Exec&, ValueStack& stack) {
    stack.writeString(-1, ScriptString(formatFloat(stack.readReal(-2))));
    return true;
}

}  // namespace tarn::script::runtime::builtin
