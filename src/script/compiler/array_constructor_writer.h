#pragma once

#include "script/compiler/code_emitter.h"

namespace tarn::script::compiler {

class BodyContext;
class Type;
struct Value;

// Writes open array constructors [a, b, ...]. Into a set type they must be constants of the
// set's element type and become a set constant. Into a dynamic array type the array gets its
// length through SetArrayLength and each element its value (an array of pointers, as for
// "array of const", gets owned copies through opSetPointerToCopy). Into a Variant they become
// an array of Variant first.
class ArrayConstructorWriter {
public:
    explicit ArrayConstructorWriter(BodyContext& body) : body_(body) {}

    void write(Value& constructor, Value& destination);
    // The constructor made a value of the expected type, as an operand.
    Operand prepare(Value& constructor, Type* expected);
    Value& setConstant(Value& constructor, Type& setType);
    // A set type over the element type, for "x in [...]": an existing one or a new one.
    Type& setTypeOf(Type& element);

private:
    // Fills an array variable without path.
    void fill(Value& constructor, Value& array);
    Type& arrayTypeFor(Type& target, const Value& constructor);

    BodyContext& body_;
};

}  // namespace tarn::script::compiler
