#pragma once

#include <vector>

#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

class BodyContext;
class Type;
struct Value;

// Writes values into variables. A call gets the variable as its destination; an operation is
// computed in the variable when its type allows (its left operand stored first, then each right
// operand combined with opCalc, or opCompare writing 0 or 1) and nothing on its right side may
// read the variable meanwhile; anything else is made an operand and assigned (opAssign), which
// converts it to the variable's type.
class ValueWriter {
public:
    explicit ValueWriter(BodyContext& body) : body_(body) {}

    // Stores `source` into `destination`, a variable; the caller has checked that it may.
    void write(Value& source, Value& destination);
    // Whether a value may be assigned to a variable of the type; an untyped parameter (null)
    // takes any value that has a type.
    bool isAssignable(Type* target, const Value& source) const;

private:
    void assign(Value& source, Value& destination);
    void writeNil(Value& nil, Value& destination);
    bool writeInPlace(Value& operation, Value& destination);
    bool continuesInPlace(const Value& operation, const Value& destination);
    void writeComparison(Value& comparison, Value& destination);
    void applyToDestination(Value& operation, Value& destination);

    BodyContext& body_;
    // The operations computed in place, bottom last, for every write in progress.
    std::vector<Value*> chain_;
    std::vector<const Value*> scratch_;
};

}  // namespace tarn::script::compiler
