#include "script/compiler/call_writer.h"

#include <algorithm>

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"

namespace tarn::script::compiler {
bool CallWriter::receivesResult(const Value& destination, Type& result) const {
    // The callee writes through a pointer to the slot while it runs, so the slot must not be
    // an element of a dynamic array, which moves when the array is resized.
    return destination.isVariable() && destination.type == result.realType() &&
           body_.operands.isDirect(destination) &&
           std::none_of(destination.steps.begin(), destination.steps.end(),
                        [](const AccessStep& step) { return step.inDynamicArray; });
}

void CallWriter::write(Value& call, Value* destination) {
    Temporaries& temporaries = body_.temporaries;
    CodeEmitter& code = body_.code;
    const std::size_t depth = temporaries.depth();
    // A procedural value is made an operand before the arguments, which must be the top slots.
    Operand callee;
    if (call.callee) callee = body_.operands.prepare(*call.callee, nullptr);
    Type* result = call.type;
    Operand resultSlot;
    Value* resultTemporary = nullptr;
    if (result) {
        if (destination && receivesResult(*destination, *result)) {
            resultSlot = body_.operands.prepare(*destination, nullptr);
        } else {
            resultTemporary = &body_.temporary(*result, call.position);
            resultSlot = Operand::variable(resultTemporary->operandIndex);
        }
    }
    const std::size_t argumentsDepth = temporaries.depth();
    for (auto argument = call.arguments.rbegin(); argument != call.arguments.rend(); ++argument)
        push(*argument);
    if (result) code.emit(opPushVar, resultSlot);
    if (call.callee)
        code.emit(opCallVar, callee);
    else
        code.call(static_cast<std::uint32_t>(call.procedure));
    if (result) code.emit(opPop);
    temporaries.releaseTo(argumentsDepth);
    if (resultTemporary && destination) body_.writer.write(*resultTemporary, *destination);
    temporaries.releaseTo(depth);
}

void CallWriter::push(Argument& argument) {
    Temporaries& temporaries = body_.temporaries;
    CodeEmitter& code = body_.code;
    OperandPreparer& operands = body_.operands;
    Value& value = *argument.value;
    Type& pointer = body_.baseType(tcPointer);
    if (argument.mode != ParameterMode::Value) {
        if (operands.isDirect(value)) {
            code.emit(opPushVar, operands.prepare(value, nullptr));
            temporaries.pushed(pointer);
            return;
        }
        const std::uint32_t slot = temporaries.allocate(pointer);
        const std::size_t depth = temporaries.depth();
        const Operand target = operands.prepare(value, nullptr);
        code.emit(opSetPointer, Operand::variable(slot), target);
        temporaries.releaseTo(depth);
        return;
    }
    // A PChar parameter takes a string; an untyped one the argument's own type.
    Type* declared = argument.type ? argument.type->realType() : value.type;
    Type& slotType = declared->code() == tcPChar ? body_.baseType(tcString) : *declared;
    if ((value.isVariable() || value.isConstant()) && operands.isDirect(value) &&
        value.type == &slotType) {
        code.emit(opPush, operands.prepare(value, nullptr));
        temporaries.pushed(slotType);
        return;
    }
    body_.writer.write(value, body_.temporary(slotType, value.position));
}

}  // namespace tarn::script::compiler
