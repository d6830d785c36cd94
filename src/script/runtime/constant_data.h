#pragma once

#include "script/runtime/byte_reader.h"

namespace tarn::script::runtime {

struct TypeRec;

enum class ConstantData {
    Read,        // the value now holds the constant
    ShortData,   // the bytes ran out
    NoEncoding,  // values of this type cannot be written as constants
};

// Reads a constant value as containers store it (attribute values, instruction operands) into a
// zero-initialised value of the type: the value's bytes for numbers, characters and sets, a u32
// length and the bytes for 8-bit strings and PChars, a u32 character count and two bytes per
// character for wide strings, a u32 procedure number for procedural values.
ConstantData readConstantData(ByteReader& reader, void* data, const TypeRec& type);

}  // namespace tarn::script::runtime
