#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "script/compiler/entity_name.h"
#include "script/compiler/parameter_decl.h"

namespace tarn::script::compiler {

class ClassType;
class SymbolTables;

enum class MemberKind : std::uint8_t {
    Method,
    Constructor,
    Property,
};

enum class PropertyAccess : std::uint8_t {
    ReadWrite = 0,
    ReadOnly = 1,
    WriteOnly = 2,
};

// A member of a host class. A property's parameters are its index parameters ("param1",
// "param2", ...) with the property type as result.
struct ClassMember {
    MemberKind kind = MemberKind::Method;
    EntityName name;
    ParametersDecl parameters;
    PropertyAccess access = PropertyAccess::ReadWrite;
    // Procedure numbers of the accessor routines, -1 until a script first needs them: the call
    // of a method or constructor, or the read of a property; and the write of a property.
    std::int32_t accessor = -1;
    std::int32_t writeAccessor = -1;
};

class CompileTimeClass;

// A member found by a lookup, and the class that declares it (a script's class or an ancestor).
struct MemberLookup {
    ClassMember* member = nullptr;
    CompileTimeClass* owner = nullptr;
    explicit operator bool() const { return member != nullptr; }
};

// The compiler's description of a host class that scripts may use.
class CompileTimeClass {
public:
    CompileTimeClass(SymbolTables& tables, std::string_view name) : name(name), tables_(tables) {}

    // Adds a method or constructor from a full-grammar declaration text ("function Add(S:
    // string): Integer;", "constructor Create(AOwner: TComponent); virtual;"); text after the
    // heading is ignored. False, and nothing added, when the text does not parse.
    bool declareMethod(std::string_view declaration);
    // Adds a property from a space-separated type list: the property type, then one type per
    // index parameter. Nothing is added when a type name is unknown.
    void declareProperty(std::string_view name, std::string_view typeList, PropertyAccess access);
    // Makes an array property of this very class the default for obj[...]; raises
    // CompilerException "Unknown Property", "Not a property" or "Not an array property".
    void setDefaultProperty(std::string_view name);

    // Lookups through this class and then its ancestors, nearest first; the newest member of a
    // class wins. Methods include constructors.
    MemberLookup findMethod(const NameKey& key);
    MemberLookup findConstructor(const NameKey& key);
    MemberLookup findProperty(const NameKey& key);
    // The default array property of this class, or of the nearest ancestor that has one.
    MemberLookup defaultProperty();

    // True when this class is `ancestor` or descends from it.
    bool descendsFrom(const CompileTimeClass& ancestor) const;

    EntityName name;
    CompileTimeClass* parent = nullptr;
    std::vector<std::unique_ptr<ClassMember>> members;
    std::int32_t defaultPropertyIndex = -1;
    std::int32_t castAccessor = -1;
    std::int32_t nilAccessor = -1;
    ClassType* type = nullptr;

private:
    template <typename Accepts>
    MemberLookup find(const NameKey& key, Accepts accepts);

    SymbolTables& tables_;
};

}  // namespace tarn::script::compiler
