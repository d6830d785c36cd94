/*
 * Turns designators whose meaning depends on their use into calls, once the compiler knows whether
 * the value is read or assigned. Both read and assign switch on the value kind. Properties go to
 * accessor procedure numbers from MemberAccessors, string elements go to StrGet or StrSet, and
 * global notification Variants go to hidden routines that receive the variable's written name.
 * Every call built here is a Call node made in body_.values at the designator's position, so
 * messages point at the designator. When read, any other value is returned unchanged. When
 * assigned, it is type-checked and handed to body_.writer.
 */
#include "script/compiler/designator_access.h"

#include <string>

#include "script/compiler/body_context.h"
#include "script/compiler/compile_type.h"
#include "script/compiler/member_accessors.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {

// Only a plain global counts. A local or parameter of the same type, or a value that is not a
// plain variable, is read and written like any other value.
bool DesignatorAccess::isNotificationVariable(const Value& value) const {
    return value.isPlainVariable() && value.storage == VariableStorage::Global &&
           value.type->code() == tcNotificationVariant;
}

// Variables, unresolved properties and string elements can be targets, while calls, constants and
// computed values cannot. Notification variables pass because they are variables.
bool DesignatorAccess::isAssignable(const Value& designated) {
    return designated.isVariable() || designated.kind == ValueKind::Property ||
           designated.kind == ValueKind::StringElement;
}

// The routine is looked up by name through body_.routine, which supplies the procedure number. A
// null result makes the call a procedure call.
Value& DesignatorAccess::call(std::string_view routine, Type* result, const Value& at) {
    Value& made = body_.values.make(ValueKind::Call, result, at.position);
    made.procedure = static_cast<std::int32_t>(body_.routine(routine));
    return made;
}

Value& DesignatorAccess::read(Value& designated) {
    switch (designated.kind) {
        case ValueKind::Property:
            return readProperty(designated);
        case ValueKind::StringElement:
            return readStringElement(designated);
        default:
            break;
    }
    // Plain variables, calls and constants need no call, so reading returns them as they are.
    if (!isNotificationVariable(designated)) return designated;
    const std::string& name = body_.tables.globals[designated.operandIndex]->name.written;
    // The getter returns a Variant and takes the variable's name as written, as a string constant.
    // For example, reading the global Foo becomes !NOTIFICATIONVARIANTGET('Foo').
    Value& getter = call("!NOTIFICATIONVARIANTGET", &body_.baseType(tcVariant), designated);
    Type& string = body_.baseType(tcString);
    getter.arguments.push_back(
        {&body_.constant(ConstantValue::ofBytes(string, name), designated.position), &string,
         ParameterMode::Value});
    return getter;
}

Value& DesignatorAccess::readProperty(Value& property) {
    // Without a read accessor there is no procedure number, and the property is reported as
    // write-only.
    const auto accessor = MemberAccessors(body_.tables).read(property.member);
    if (!accessor) body_.cursor.fail(ErrorKind::WriteOnlyProperty);
    Value& reader = body_.values.make(ValueKind::Call, property.type, property.position);
    reader.procedure = *accessor;
    // The object comes first, then any index arguments the property read in brackets, so
    // p.Items[i] becomes a call of the getter with p and i.
    reader.arguments.push_back({property.left, property.left->type, ParameterMode::Value});
    reader.arguments.insert(reader.arguments.end(), property.arguments.begin(),
                            property.arguments.end());
    return reader;
}

// StrGet takes the string by reference when it is a variable, else by value.
Value& DesignatorAccess::readStringElement(Value& element) {
    // The call's result is Char. Its arguments are the string, then the index as an S32.
    Value& reader = call("STRGET", &body_.baseType(tcChar), element);
    Type& string = body_.baseType(tcString);
    const bool isVariable = element.left->isVariable();
    reader.arguments.push_back(
        {element.left, &string, isVariable ? ParameterMode::Var : ParameterMode::Value});
    reader.arguments.push_back({element.right, &body_.baseType(tcS32), ParameterMode::Value});
    return reader;
}

void DesignatorAccess::assign(Value& target, Value& source) {
    switch (target.kind) {
        case ValueKind::Property:
            return writeProperty(target, source);
        case ValueKind::StringElement:
            return writeStringElement(target, source);
        default:
            break;
    }
    // This check comes after the property and string-element cases, because neither of those is a
    // variable, yet both can be assigned.
    if (!target.isVariable()) TokenCursor::failAt(target.position, ErrorKind::VariableExpected);
    if (isNotificationVariable(target)) {
        Type& variant = body_.baseType(tcVariant);
        // The source is checked against Variant rather than the global's declared type, because
        // the setter takes the value as a Variant.
        if (!body_.writer.isAssignable(&variant, source))
            body_.cursor.fail(ErrorKind::TypeMismatch);
        const std::string& name = body_.tables.globals[target.operandIndex]->name.written;
        Value& setter = call("!NOTIFICATIONVARIANTSET", nullptr, target);
        Type& string = body_.baseType(tcString);
        setter.arguments.push_back(
            {&body_.constant(ConstantValue::ofBytes(string, name), target.position), &string,
             ParameterMode::Value});
        setter.arguments.push_back({&source, &variant, ParameterMode::Value});
        // The setter has no result, and its call is written as a statement through body_.calls.
        return body_.calls.write(setter, nullptr);
    }
    // For ordinary variables the type check comes first, so a mismatch is reported before
    // body_.writer writes anything.
    if (!body_.writer.isAssignable(target.type, source)) body_.cursor.fail(ErrorKind::TypeMismatch);
    body_.writer.write(source, target);
}

void DesignatorAccess::writeProperty(Value& property, Value& source) {
    const auto accessor = MemberAccessors(body_.tables).write(property.member);
    // This failure is placed at the property, while a type mismatch below is reported at the
    // cursor.
    if (!accessor) TokenCursor::failAt(property.position, ErrorKind::ReadOnlyProperty);
    if (!body_.writer.isAssignable(property.type, source))
        body_.cursor.fail(ErrorKind::TypeMismatch);
    // The setter call has no result type.
    Value& writer = body_.values.make(ValueKind::Call, nullptr, property.position);
    writer.procedure = *accessor;
    writer.arguments.push_back({property.left, property.left->type, ParameterMode::Value});
    writer.arguments.insert(writer.arguments.end(), property.arguments.begin(),
                            property.arguments.end());
    // The value goes last, after the object and the indexes, passed as the property's type. So
    // p.Items[i] := x becomes a call of the setter with p, i and x.
    writer.arguments.push_back({&source, property.type, ParameterMode::Value});
    body_.calls.write(writer, nullptr);
}

// s[i] := c is StrSet(c, i, s), with s by reference.
void DesignatorAccess::writeStringElement(Value& element, Value& source) {
    // StrSet takes the string by reference, so only a variable string can change in place.
    // Indexing a call result and assigning to it fails here.
    if (!element.left->isVariable())
        TokenCursor::failAt(element.left->position, ErrorKind::VariableExpected);
    // Only a Char source is accepted. A source with no type, such as nil or an array constructor,
    // is a mismatch.
    if (!source.type || source.type->code() != tcChar) body_.cursor.fail(ErrorKind::TypeMismatch);
    Value& writer = call("STRSET", nullptr, element);
    writer.arguments.push_back({&source, &body_.baseType(tcChar), ParameterMode::Value});
    writer.arguments.push_back({element.right, &body_.baseType(tcS32), ParameterMode::Value});
    writer.arguments.push_back({element.left, &body_.baseType(tcString), ParameterMode::Var});
    body_.calls.write(writer, nullptr);
}

}  // namespace tarn::script::compiler
