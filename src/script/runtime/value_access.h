#pragma once

#include <cstdint>

#include "script/runtime/shared_string.h"

// Reading and writing values as numbers and strings, whatever their type: what host routines
// use on their arguments. Each follows a tcPointer value to its target first. The readers raise
// "Type Mismatch" for a pointer without target and for a type they cannot read; the writers
// answer false instead.
namespace tarn::script::runtime {

struct TypeRec;

// Unsigned types zero-extended, signed ones sign-extended, the low half of an Int64; a
// one-character string variant gives its character's code.
std::uint32_t getUIntValue(const void* data, const TypeRec& type);
std::int32_t getIntValue(const void* data, const TypeRec& type);
std::int64_t getInt64Value(const void* data, const TypeRec& type);
long double getRealValue(const void* data, const TypeRec& type);
// A count of 1/10000; numbers are multiplied by 10000 and rounded.
std::int64_t getCurrencyValue(const void* data, const TypeRec& type);
ScriptString getStringValue(const void* data, const TypeRec& type);
WideString getWideStringValue(const void* data, const TypeRec& type);

bool setIntValue(void* data, const TypeRec& type, std::int32_t value);
bool setInt64Value(void* data, const TypeRec& type, std::int64_t value);
bool setRealValue(void* data, const TypeRec& type, long double value);
bool setStringValue(void* data, const TypeRec& type, const ScriptString& value);

// A tcPointer value stands for its target: replaces data and type by the target's, and raises
// "Type Mismatch" for a pointer without a target. Other values are left as they are.
void followPointer(const void*& data, const TypeRec*& type);

// A real as an integer count (rounded to nearest, ties to even): raises MathException when it
// is not a number or does not fit in 64 bits.
std::int64_t roundToInt64(long double value);
// The value as a currency count: raises MathException when it does not fit.
std::int64_t toCurrencyCount(long double value);
// A finite real too large for a double raises MathException, as the arithmetic unit's overflow.
double toDouble(long double value);

}  // namespace tarn::script::runtime
