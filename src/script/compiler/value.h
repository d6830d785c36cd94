#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "script/compiler/compile_time_class.h"
#include "script/compiler/constant_value.h"
#include "script/compiler/parameter_decl.h"
#include "script/compiler/source_position.h"

// The value tree of one statement: what an expression or designator means, with its type, before
// code is written for it. Nodes live in a ValuePool that the statement hands back when its code
// has been written, so no tree outlives its statement.
namespace tarn::script::compiler {

class Type;
struct Value;

enum class ValueKind : std::uint8_t {
    // A variable, or a part of a computed value, reached through an access path.
    Variable,
    Constant,
    Nil,
    // @Name of a script procedure.
    ProcedureAddress,
    // A call of a procedure-table entry or of a procedural value; `type` is its result.
    Call,
    Unary,
    Binary,
    // [a, b, ...]: untyped until it is written into a variable of a type.
    ArrayConstructor,
    // obj.P or obj[...]: a read or a write accessor call, whichever the use needs.
    Property,
    // s[i] of a string: a StrGet or a StrSet call, whichever the use needs.
    StringElement,
};

// Where a variable lives, which decides what else may change it while a statement runs.
enum class VariableStorage : std::uint8_t {
    Global,
    Local,  // declared locals and temporaries of the current procedure
    ValueParameter,
    ReferenceParameter,  // also a function's Result, which the caller owns
};

enum class UnaryOperation : std::uint8_t {
    Not = 0,
    Negate = 1,
    Convert = 2,
};

// One step of an access path: a field or element by a constant number, or an element by an
// integer value from which the static array's low bound is still to be subtracted.
struct AccessStep {
    Value* index = nullptr;  // null for a constant step
    std::uint32_t number = 0;
    std::int64_t low = 0;
    Type* type = nullptr;  // the type reached
    // An element of a dynamic array, which moves when the array is resized.
    bool inDynamicArray = false;
};

// An argument of a call and how its parameter takes it; an untyped parameter (`type` null)
// takes the argument's own type.
struct Argument {
    Value* value = nullptr;
    Type* type = nullptr;
    ParameterMode mode = ParameterMode::Value;
};

struct Value {
    ValueKind kind = ValueKind::Constant;
    // The value's type; null for nil, a procedure address and an array constructor, which
    // take the type they are written into, and for a call without result.
    Type* type = nullptr;
    SourcePosition position;

    // Variable: the variable's operand index, or the computed value whose parts the path
    // reaches.
    VariableStorage storage = VariableStorage::Local;
    std::uint32_t operandIndex = 0;
    Value* base = nullptr;
    std::vector<AccessStep> steps;

    std::optional<ConstantValue> constant;

    // Call and ProcedureAddress: a procedure number, or (calls only) a procedural value.
    std::int32_t procedure = -1;
    Value* callee = nullptr;
    // Call arguments, array constructor elements, property index arguments.
    std::vector<Argument> arguments;

    // Unary and Binary: the operation and operands (`left` alone for unary ones);
    // StringElement: the string and the index; Property: the object.
    std::uint8_t operation = 0;
    Value* left = nullptr;
    Value* right = nullptr;
    MemberLookup member;

    bool isVariable() const { return kind == ValueKind::Variable && !base; }
    bool isPlainVariable() const { return isVariable() && steps.empty(); }
    bool isConstant() const { return kind == ValueKind::Constant; }
};

// The nodes of the statements being compiled. Nodes are handed out in order and taken back
// from a mark, so an outer statement keeps its nodes while inner ones come and go; each node
// keeps the memory of its lists for the next statement that reuses it.
class ValuePool {
public:
    Value& make(ValueKind kind, Type* type, SourcePosition at);

    std::size_t mark() const { return used_; }
    void rollback(std::size_t mark) { used_ = mark; }

private:
    std::vector<std::unique_ptr<Value>> values_;
    std::size_t used_ = 0;
};

}  // namespace tarn::script::compiler
