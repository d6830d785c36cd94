#pragma once

#include <string>

namespace tarn::script::compiler {

class ConstantValue;
class Type;

// Whether values of a type can stand in an instruction as constant operands: numbers,
// characters, strings, sets, enumerations, type numbers and procedure numbers.
bool hasConstantEncoding(Type& type);

// Appends the data of a constant the way a constant operand carries it, by the base code its
// type has in the container: little-endian integers of the type's width, IEEE reals, the 10
// bytes of an Extended, strings with their 32-bit length, sets as their bytes.
void appendConstantData(std::string& out, const ConstantValue& value);

}  // namespace tarn::script::compiler
