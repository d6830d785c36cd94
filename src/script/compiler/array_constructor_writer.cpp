/*
 * Turns a bracketed constructor value into a set constant or a filled array, depending on the
 * destination's type. write and prepare both choose between setConstant and fill. write fills the
 * destination itself when it can; otherwise it builds the array in a temporary, assigns it and
 * releases the temporary. fill emits the length call first and then writes each element through a
 * slot value carrying one access step. setTypeOf stands apart: it finds or adds a set type for an
 * element type.
 */
#include "script/compiler/array_constructor_writer.h"

#include <memory>
#include <string>
#include <vector>

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/in_place_rules.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"
#include "script/compiler/type_compatibility.h"

namespace tarn::script::compiler {
// A Variant takes the constructor as an array of Variant.
Type& ArrayConstructorWriter::arrayTypeFor(Type& target, const Value& constructor) {
    // A dynamic array target is used as it is; any other non-Variant target fails with a type
    // mismatch.
    if (target.code() == tcArray) return target;
    Type* variantArray = nullptr;
    if (isVariantCode(target.code()))
        variantArray = body_.tables.types.find(NameKey("TVARIANTARRAY"));
    if (!variantArray) TokenCursor::failAt(constructor.position, ErrorKind::TypeMismatch);
    return *variantArray;
}

void ArrayConstructorWriter::write(Value& constructor, Value& destination) {
    Type& target = *destination.type;
    if (target.code() == tcSet)
        return body_.writer.write(setConstant(constructor, target), destination);
    Type& arrayType = arrayTypeFor(target, constructor);
    std::vector<const Value*> scratch;
    // The destination is filled in place only when it already has the array type, is a plain
    // variable and the arguments may not read it. In every other case the array is built in a
    // temporary and then assigned.
    if (&arrayType == &target && destination.isPlainVariable() &&
        !mayReadDestination(constructor, destination, scratch))
        return fill(constructor, destination);
    // The depth is taken before the temporary is made, so releaseTo frees the temporary and
    // anything the assignment allocated.
    const std::size_t depth = body_.temporaries.depth();
    Value& array = body_.temporary(arrayType, constructor.position);
    fill(constructor, array);
    body_.writer.write(array, destination);
    body_.temporaries.releaseTo(depth);
}

Operand ArrayConstructorWriter::prepare(Value& constructor, Type* expected) {
    if (!expected) TokenCursor::failAt(constructor.position, ErrorKind::TypeMismatch);
    Type& target = *expected->realType();
    // A set needs no code: its constant is the operand itself.
    if (target.code() == tcSet) return Operand::of(*setConstant(constructor, target).constant);
    // The temporary is not released here because the returned operand refers to it.
    Value& array = body_.temporary(arrayTypeFor(target, constructor), constructor.position);
    fill(constructor, array);
    return Operand::variable(array.operandIndex);
}

void ArrayConstructorWriter::fill(Value& constructor, Value& array) {
    CodeEmitter& code = body_.code;
    Temporaries& temporaries = body_.temporaries;
    const std::size_t depth = temporaries.depth();
    // SetArrayLength takes the array by reference on top and the length below it.
    Type& count = body_.baseType(tcS32);
    // The length is the argument count as a 32-bit integer; three arguments push the constant 3.
    const ConstantValue length =
        ConstantValue::ofInteger(count, static_cast<std::int64_t>(constructor.arguments.size()));
    code.emit(opPush, Operand::of(length));
    temporaries.pushed(count);
    code.emit(opPushVar, Operand::variable(array.operandIndex));
    temporaries.pushed(body_.baseType(tcPointer));
    code.call(body_.routine("SETARRAYLENGTH"));
    // Frees the two slots pushed for the length call before the elements are written.
    temporaries.releaseTo(depth);
    Type& element = *array.type->as<ArrayType>()->element->realType();
    for (std::size_t i = 0; i < constructor.arguments.size(); ++i) {
        Value& value = *constructor.arguments[i].value;
        // Each slot value addresses element i of the array through one access step appended below.
        Value& slot = body_.variable(array.operandIndex, array.storage, element, value.position);
        slot.steps.push_back({nullptr, static_cast<std::uint32_t>(i), 0, &element, true});
        // Pointer elements get an owned copy of the prepared value through opSetPointerToCopy
        // instead of an assignment, so no assignability check applies. Releasing to depth frees
        // what prepare allocated for that element.
        if (element.code() == tcPointer) {
            const Operand source = body_.operands.prepare(value, value.type);
            code.emit(opSetPointerToCopy,
                      {okIndexed, array.operandIndex, std::uint32_t(i), nullptr}, source);
            temporaries.releaseTo(depth);
            continue;
        }
        if (!body_.writer.isAssignable(&element, value))
            TokenCursor::failAt(value.position, ErrorKind::TypeMismatch);
        body_.writer.write(value, slot);
    }
}

Value& ArrayConstructorWriter::setConstant(Value& constructor, Type& setType) {
    const SetType& set = *setType.as<SetType>();
    std::string bits(set.byteSize(), '\0');
    for (const Argument& argument : constructor.arguments) {
        const Value& element = *argument.value;
        // Every element must be a constant compatible with the set's element type, with ordinal
        // mixing off.
        if (!element.isConstant() || !isCompatible(set.element, element.type, OrdinalMixing::Off))
            TokenCursor::failAt(element.position, ErrorKind::TypeMismatch);
        // Bit n lands in byte n / 8 at bit n % 8; element 10 sets bit 2 of byte 1.
        const std::int64_t bit = element.constant->integer();
        if (bit < 0 || bit >= std::int64_t{set.bitCount()})
            TokenCursor::failAt(element.position, ErrorKind::TypeMismatch);
        bits[std::size_t(bit / 8)] =
            static_cast<char>(bits[std::size_t(bit / 8)] | (1 << (bit % 8)));
    }
    return body_.constant(ConstantValue::ofBytes(setType, std::move(bits)), constructor.position);
}

Type& ArrayConstructorWriter::setTypeOf(Type& elementType) {
    Type& element = *elementType.realType();
    const std::uint8_t code = element.code();
    // Only U8, Char and enumeration element types can make a set here.
    if (code != tcU8 && code != tcChar && code != tcEnum)
        body_.cursor.fail(ErrorKind::TypeMismatch);
    TypeTable& types = body_.tables.types;
    // Linear search of the type table for the first set whose element resolves to the same type
    // object.
    for (std::size_t i = 0; i < types.size(); ++i) {
        SetType* set = types.at(i).as<SetType>();
        if (set && set->element->realType() == &element) return types.use(*set);
    }
    // No such set exists, so an unnamed set type over the element is added.
    return types.use(*types.add(std::make_unique<SetType>("", &element)));
}

}  // namespace tarn::script::compiler
