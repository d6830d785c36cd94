#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "script/compiler/compile_time_class.h"
#include "script/compiler/compile_time_interface.h"
#include "script/compiler/parameter_decl.h"

namespace tarn::script::compiler {

class SymbolTables;

// The routines through which scripts reach the members of host classes and interfaces. Each is
// made the first time a script needs it, as an external entry of the procedure table with an
// unnamed registered routine whose import declaration tells the run time what to bind; its
// procedure number is kept in the member, class or interface, so later uses share it.
class MemberAccessors {
public:
    explicit MemberAccessors(SymbolTables& tables) : tables_(tables) {}

    // A method or constructor call; the object (for a constructor the class's type number) is
    // passed before the declared parameters.
    std::int32_t call(const MemberLookup& method);
    // A property read; none for a write-only property.
    std::optional<std::int32_t> read(const MemberLookup& property);
    // A property write, taking the index parameters and then the value; none for a read-only
    // property.
    std::optional<std::int32_t> write(const MemberLookup& property);
    // The checked cast of a value (Org) to the class or interface type with number TypeNo.
    std::int32_t cast(CompileTimeClass& target);
    std::int32_t cast(Interface& target);
    // Setting a variable of the class or interface type to nil.
    std::int32_t clear(CompileTimeClass& target);
    std::int32_t clear(Interface& target);
    // A call of an interface method through its slot.
    std::int32_t call(Interface& owner, std::size_t methodIndex);

private:
    std::int32_t make(ParametersDecl parameters, std::string importDeclaration);
    ParametersDecl castParameters(Type& target);
    ParametersDecl clearParameters() const;

    SymbolTables& tables_;
};

}  // namespace tarn::script::compiler
