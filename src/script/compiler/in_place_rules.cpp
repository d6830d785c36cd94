/*
 * Decides whether an operation's value tree can be computed directly in its destination variable,
 * and whether evaluating an operand could read that destination after it has already been partly
 * written. computesInPlace compares the operation's real type with the destination's real type
 * using per-code width, sign and precision rules, and handles comparisons and casts separately.
 * mayReadDestination walks an operand's tree without recursion, using the caller's scratch vector
 * as a stack, and asks mayAlias about each root variable it meets.
 */
#include "script/compiler/in_place_rules.h"

#include <algorithm>

#include "script/compiler/binary_operation.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/value.h"

namespace tarn::script::compiler {
namespace {

// Byte width of each integer code; every code not listed, including the 64-bit ones, counts as 8.
int integerWidth(std::uint8_t code) {
    switch (code) {
        case tcU8:
        case tcS8:
            return 1;
        case tcU16:
        case tcS16:
            return 2;
        case tcU32:
        case tcS32:
            return 4;
        default:
            return 8;
    }
}

bool isSignedInteger(std::uint8_t code) {
    return code == tcS8 || code == tcS16 || code == tcS32 || code == tcS64;
}

// A rank, not a size: Single 1, Double 2, every other float code 3, so only a rank at least as
// high keeps the result's precision.
int floatPrecision(std::uint8_t code) {
    return code == tcSingle ? 1 : code == tcDouble ? 2 : 3;
}

// Relies on the order of the codes: tcU8 through tcS32, plus enumerations, can hold a comparison's
// 0 or 1.
bool holdsZeroOrOne(std::uint8_t code) {
    return code == tcEnum || (code >= tcU8 && code <= tcS32);
}

// The low bits of these results depend only on the low bits of the operands.
bool keepsLowBits(BinaryOperation operation) {
    // Quotient, remainder and right shift bring high bits down into the low ones, so a narrower
    // destination would change their result.
    switch (operation) {
        case BinaryOperation::Divide:
        case BinaryOperation::Modulo:
        case BinaryOperation::ShiftRight:
            return false;
        default:
            return true;
    }
}

bool integerFits(BinaryOperation operation, std::uint8_t result, std::uint8_t destination) {
    // Example: an S32 Add into U8 fits, because the sum's low 8 bits come only from the operands'
    // low 8 bits; an S32 Divide fits into S64 by width and sign, but not into U64.
    if (result == destination || keepsLowBits(operation)) return true;
    // A wider destination holds every value of the result's type, with the same sign.
    return integerWidth(destination) > integerWidth(result) &&
           (!isSignedInteger(result) || isSignedInteger(destination));
}

bool arithmeticFits(BinaryOperation operation, Type& result, Type& destination) {
    const std::uint8_t resultCode = result.code();
    const std::uint8_t destinationCode = destination.code();
    if (isIntegerCode(resultCode) && isIntegerCode(destinationCode))
        return integerFits(operation, resultCode, destinationCode);
    if (isFloatCode(resultCode) && isFloatCode(destinationCode))
        return floatPrecision(destinationCode) >= floatPrecision(resultCode);
    // Outside the integer and float families, for example strings, the codes must match exactly.
    if (resultCode != destinationCode) return false;
    // Sets and enumerations combine only within their own type.
    return (resultCode != tcSet && resultCode != tcEnum) || &result == &destination;
}

bool isPrivateStorage(VariableStorage storage) {
    return storage == VariableStorage::Local || storage == VariableStorage::ValueParameter;
}

// The same operand index means the same variable. A global destination can be reached again only
// through a reference parameter. A reference-parameter destination may be any variable except a
// local or a value parameter. A local or value-parameter destination is reached only through its
// own index.
bool mayAlias(const Value& variable, const Value& destination) {
    if (variable.operandIndex == destination.operandIndex) return true;
    switch (destination.storage) {
        case VariableStorage::Global:
            return variable.storage == VariableStorage::ReferenceParameter;
        case VariableStorage::ReferenceParameter:
            return !isPrivateStorage(variable.storage);
        default:
            return false;
    }
}

}  // namespace

bool computesInPlace(const Value& operation, Type& destinationType) {
    Type& destination = *destinationType.realType();
    Type& result = *operation.type->realType();
    if (operation.kind == ValueKind::Unary) {
        // Boolean not (an operand that is not an integer) needs the identical type; negation and
        // integer not are checked like a subtraction, whose low bits survive narrowing.
        if (operation.operation == static_cast<std::uint8_t>(UnaryOperation::Not) &&
            !isIntegerCode(result.code()))
            return &result == &destination;
        return arithmeticFits(BinaryOperation::Subtract, result, destination);
    }
    const auto binary = static_cast<BinaryOperation>(operation.operation);
    // Every operation from GreaterEqual on, in the enumeration's order, is taken as a comparison
    // that yields 0 or 1.
    if (binary >= BinaryOperation::GreaterEqual) return holdsZeroOrOne(destination.code());
    // A cast with as needs a class destination.
    if (binary == BinaryOperation::As) return destination.code() == tcClass;
    return arithmeticFits(binary, result, destination);
}

bool mayReadDestination(const Value& part, const Value& destination,
                        std::vector<const Value*>& scratch) {
    // With private storage and no indexed access step, no call can reach the destination, so calls
    // do not count as reads.
    const bool privateDestination = isPrivateStorage(destination.storage) &&
                                    std::all_of(destination.steps.begin(), destination.steps.end(),
                                                [](const AccessStep& step) { return !step.index; });
    // The scratch vector serves as a stack above its current size, so callers can share it. The
    // walk stops at the first possible read, and the resize drops whatever entries remain above
    // bottom.
    const std::size_t bottom = scratch.size();
    scratch.push_back(&part);
    bool reads = false;
    while (scratch.size() > bottom && !reads) {
        const Value& value = *scratch.back();
        scratch.pop_back();
        // Only a root variable (one with no base) is compared; a field or element is reached
        // through its base, which is pushed below.
        if (value.kind == ValueKind::Variable && !value.base)
            reads = mayAlias(value, destination);
        else if (value.kind == ValueKind::Call)
            reads = !privateDestination;
        for (const Value* child : {value.base, value.callee, value.left, value.right})
            if (child) scratch.push_back(child);
        for (const AccessStep& step : value.steps)
            if (step.index) scratch.push_back(step.index);
        for (const Argument& argument : value.arguments)
            scratch.push_back(argument.value);
    }
    scratch.resize(bottom);
    return reads;
}

}  // namespace tarn::script::compiler
