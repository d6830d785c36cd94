/*
 * Makes, on first request, the procedure-table entries through which scripts call host methods,
 * read and write properties, cast or clear class and interface variables, and call interface
 * methods by slot. Each public method caches the procedure number on the member, class or
 * interface, where a negative value means none has been made yet. When none exists, the method
 * builds an import declaration string and passes it with a parameter list to make.
 */
#include "script/compiler/member_accessors.h"

#include <memory>

#include "script/compiler/compile_type.h"
#include "script/compiler/reg_proc.h"
#include "script/compiler/symbol_tables.h"

namespace tarn::script::compiler {
namespace {

// Member calls use the register convention.
constexpr char kRegisterConvention = '\0';

// Appends four bytes, lowest first: 0x00000102 gives 02, 01, 00, 00. Declarations can therefore
// hold zero bytes, which std::string keeps.
void appendU32(std::string& text, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        text += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Owner TFOO, member BAR and marker "@" give "class:TFOO|BAR@|". An empty marker gives
// "class:TFOO|BAR|".
std::string memberPrefix(const MemberLookup& found, std::string_view marker) {
    return "class:" + found.owner->name.upper + "|" + found.member->name.upper +
           std::string(marker) + "|";
}

// Property accessors carry the number of values they pass: the index parameters and one more.
std::uint32_t propertyValueCount(const ClassMember& property) {
    // A property with two index parameters gives 3; one without an index gives 1.
    return static_cast<std::uint32_t>(property.parameters.parameters.size() + 1);
}

}  // namespace

// Registers an unexported routine in the current unit at the host declaration position, and
// returns the procedure number of its new table entry.
std::int32_t MemberAccessors::make(ParametersDecl parameters, std::string importDeclaration) {
    auto routine = std::make_unique<RegProc>();
    routine->exportName = false;
    routine->parameters = std::move(parameters);
    routine->importDeclaration = std::move(importDeclaration);
    routine->unit = tables_.currentUnit;
    routine->position = tables_.hostDeclarationPosition();
    return tables_.procedures.enter(tables_.addRoutine(std::move(routine)));
}

std::int32_t MemberAccessors::call(const MemberLookup& method) {
    ClassMember& member = *method.member;
    if (member.accessor < 0) {
        std::string declaration = memberPrefix(method, "");
        // A method call puts a convention byte after the prefix. appendCallFlags then adds to the
        // same text from the declared parameters.
        declaration += kRegisterConvention;
        appendCallFlags(declaration, member.parameters);
        member.accessor = make(member.parameters, std::move(declaration));
    }
    return member.accessor;
}

std::optional<std::int32_t> MemberAccessors::read(const MemberLookup& property) {
    ClassMember& member = *property.member;
    if (member.access == PropertyAccess::WriteOnly) return std::nullopt;
    if (member.accessor < 0) {
        std::string declaration = memberPrefix(property, "");
        // A read declaration carries the value count after the prefix, in the place where a call
        // carries its convention byte.
        appendU32(declaration, propertyValueCount(member));
        member.accessor = make(member.parameters, std::move(declaration));
    }
    return member.accessor;
}

std::optional<std::int32_t> MemberAccessors::write(const MemberLookup& property) {
    ClassMember& member = *property.member;
    if (member.access == PropertyAccess::ReadOnly) return std::nullopt;
    if (member.writeAccessor < 0) {
        ParametersDecl parameters;
        // The write routine takes the index parameters and then a by-value Value of the property's
        // type, so one index parameter gives two parameters.
        parameters.parameters = member.parameters.parameters;
        parameters.parameters.push_back({"Value", ParameterMode::Value, member.parameters.result,
                                         tables_.currentUnit, tables_.hostDeclarationPosition()});
        // The "@" marker keeps the write declaration apart from the read one, and its number is
        // cached separately in writeAccessor.
        std::string declaration = memberPrefix(property, "@");
        appendU32(declaration, propertyValueCount(member));
        member.writeAccessor = make(std::move(parameters), std::move(declaration));
    }
    return member.writeAccessor;
}

ParametersDecl MemberAccessors::castParameters(Type& target) {
    ParametersDecl parameters;
    // Org is untyped, so a value of any type fits. The result type is the target itself.
    parameters.parameters.push_back({"Org", ParameterMode::Value, nullptr, tables_.currentUnit,
                                     tables_.hostDeclarationPosition()});
    parameters.parameters.push_back({"TypeNo", ParameterMode::Value, &tables_.types.baseType(tcU32),
                                     tables_.currentUnit, tables_.hostDeclarationPosition()});
    parameters.result = &target;
    return parameters;
}

ParametersDecl MemberAccessors::clearParameters() const {
    ParametersDecl parameters;
    parameters.parameters.push_back({"VarNo", ParameterMode::Var, nullptr, tables_.currentUnit,
                                     tables_.hostDeclarationPosition()});
    return parameters;
}

std::int32_t MemberAccessors::cast(CompileTimeClass& target) {
    if (target.castAccessor < 0)
        target.castAccessor = make(castParameters(*target.type), "class:+");
    return target.castAccessor;
}

std::int32_t MemberAccessors::cast(Interface& target) {
    if (target.castAccessor < 0)
        target.castAccessor = make(castParameters(*target.type), "class:+");
    return target.castAccessor;
}

std::int32_t MemberAccessors::clear(CompileTimeClass& target) {
    if (target.nilAccessor < 0) target.nilAccessor = make(clearParameters(), "class:-");
    return target.nilAccessor;
}

std::int32_t MemberAccessors::clear(Interface& target) {
    if (target.nilAccessor < 0) target.nilAccessor = make(clearParameters(), "class:-");
    return target.nilAccessor;
}

std::int32_t MemberAccessors::call(Interface& owner, std::size_t methodIndex) {
    InterfaceMethod& method = owner.methods[methodIndex];
    if (method.accessor < 0) {
        // An interface call gives the slot number as four bytes, then the method's own convention
        // byte and its call flags.
        std::string declaration = "intf:.";
        appendU32(declaration, owner.slotNumber(methodIndex));
        declaration += static_cast<char>(method.callingConvention);
        appendCallFlags(declaration, method.parameters);
        method.accessor = make(method.parameters, std::move(declaration));
    }
    return method.accessor;
}

}  // namespace tarn::script::compiler
