#pragma once

#include <cstdint>

#include "script/compiler/code_emitter.h"

namespace tarn::script::compiler {

class BodyContext;
class Type;
struct AccessStep;
struct Value;

// Makes values usable as instruction operands. A variable, a variable with one constant step, a
// variable indexed by a variable of a small integer type, and a constant are operands as they
// are. An index computed or not of a small integer type is first stored in a tcU32 temporary
// (less the static array's low bound); a longer path walks a pointer temporary along its steps
// with opSetPointer, the last step then indexing the pointer; operations, calls, nil and array
// constructors are computed into a temporary of their type. Temporaries stay until the caller
// releases them.
class OperandPreparer {
public:
    explicit OperandPreparer(BodyContext& body) : body_(body) {}

    // Whether the value is an operand without temporaries.
    bool isDirect(const Value& value) const;
    // `expected` is the type that nil, a procedure address or an array constructor takes.
    Operand prepare(Value& value, Type* expected);

private:
    Operand path(const Value& variable, std::uint32_t base);
    // The operand of `step` applied to the variable `base`.
    Operand stepOperand(std::uint32_t base, const AccessStep& step);
    std::uint32_t indexVariable(const AccessStep& step);
    Operand constant(Value& value);
    Operand computed(Value& value, Type* expected);

    BodyContext& body_;
};

}  // namespace tarn::script::compiler
