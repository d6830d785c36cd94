#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/compiler/compile_type_code.h"
#include "script/compiler/entity_name.h"
#include "script/compiler/parameter_decl.h"
#include "script/compiler/source_position.h"

// The compiler's type records. The code decides the record's class: structured codes carry the
// data of their kind in a subclass, every other code is a plain Type.
namespace tarn::script::compiler {

class CompileTimeClass;
class Interface;

// Types nest (records, arrays, sets and procedural types inside one another) at most this deep,
// the interpreter's own limit, so that every walk over a type stays shallow.
inline constexpr std::uint32_t kMaxTypeNesting = 64;

class Type {
public:
    Type(std::uint8_t code, std::string_view name) : name(name), code_(code) {}
    virtual ~Type() = default;
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    std::uint8_t code() const { return code_; }

    // The type an alias stands for; any other type stands for itself.
    Type* realType();

    // The record as the class of its code, or null when it has another code.
    template <typename Kind>
    Kind* as() {
        return code_ == Kind::kCode ? static_cast<Kind*>(this) : nullptr;
    }
    template <typename Kind>
    const Kind* as() const {
        return code_ == Kind::kCode ? static_cast<const Kind*>(this) : nullptr;
    }

    EntityName name;  // empty for anonymous types
    std::string unit;
    SourcePosition position;
    bool used = false;
    // Exported types are written with their upper-case name, so the run time finds them.
    bool exported = false;
    std::int32_t number = -1;  // -1 until the type is first used
    // Levels of structured types inside one another, this one included; 0 for plain types.
    std::uint32_t nesting = 0;

private:
    std::uint8_t code_;
};

struct RecordField {
    EntityName name;
    Type* type;
};

class RecordType : public Type {
public:
    static constexpr std::uint8_t kCode = tcRecord;
    explicit RecordType(std::string_view name) : Type(kCode, name) { nesting = 1; }

    void addField(std::string_view name, Type* type);
    const RecordField* findField(const NameKey& key) const;

    std::vector<RecordField> fields;
};

class ArrayType : public Type {
public:
    static constexpr std::uint8_t kCode = tcArray;
    ArrayType(std::string_view name, Type* element);

    Type* element;
};

class StaticArrayType : public Type {
public:
    static constexpr std::uint8_t kCode = tcStaticArray;
    StaticArrayType(std::string_view name, Type* element, std::int64_t low, std::uint32_t count);

    Type* element;
    std::int64_t low;
    std::uint32_t count;
};

class SetType : public Type {
public:
    static constexpr std::uint8_t kCode = tcSet;
    // The element type is an enumeration, a tcU8 type or a tcChar type.
    SetType(std::string_view name, Type* element);

    // 256 for bytes and characters, one per value for an enumeration.
    std::uint32_t bitCount() const;
    std::uint32_t byteSize() const { return (bitCount() + 7) / 8; }

    Type* element;
};

class EnumType : public Type {
public:
    static constexpr std::uint8_t kCode = tcEnum;
    explicit EnumType(std::string_view name, std::uint32_t highest = 0)
        : Type(kCode, name), highest(highest) {}

    std::uint32_t highest;  // the highest ordinal value
};

class ProceduralType : public Type {
public:
    static constexpr std::uint8_t kCode = tcProcPtr;
    ProceduralType(std::string_view name, ParametersDecl parameters);

    ParametersDecl parameters;
};

class ClassType : public Type {
public:
    static constexpr std::uint8_t kCode = tcClass;
    ClassType(std::string_view name, CompileTimeClass& owner) : Type(kCode, name), owner(&owner) {}

    CompileTimeClass* owner;
};

class InterfaceType : public Type {
public:
    static constexpr std::uint8_t kCode = tcInterface;
    InterfaceType(std::string_view name, Interface& owner) : Type(kCode, name), owner(&owner) {}

    Interface* owner;
};

// An alias. Its target is always a real type, so following one link is enough.
class TypeLink : public Type {
public:
    static constexpr std::uint8_t kCode = tcTypeLink;
    TypeLink(std::string_view name, Type& target) : Type(kCode, name), target(target.realType()) {
        nesting = this->target->nesting;
    }

    Type* target;
};

// Whether a code's record has no data of its kind: the codes a type can be made of alone.
bool isPlainCode(std::uint8_t code);

// The base code a type has in a container and at run time: an enumeration is held in tcU8,
// tcU16 or tcU32 by its number of values, a type reference and a notification variant in tcU32.
std::uint8_t containerCode(const Type& type);

}  // namespace tarn::script::compiler
