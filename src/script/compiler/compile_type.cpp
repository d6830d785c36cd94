/*
 * Computes the data that type records derive: nesting depth, set sizes, alias targets and the code
 * a type is held in. Nesting is set in each structured type's constructor, and in addField for
 * records, from the nesting of the types it contains. This is how walks over types can be kept
 * under kMaxTypeNesting.
 */
#include "script/compiler/compile_type.h"

#include <algorithm>

namespace tarn::script::compiler {
namespace {

// A null inner type still counts as one level, as for a procedural type with no result.
std::uint32_t nestingAround(const Type* inner) {
    return inner ? inner->nesting + 1 : 1;
}

}  // namespace

Type* Type::realType() {
    // A single step is enough because TypeLink resolves its target when it is built.
    if (TypeLink* link = as<TypeLink>()) return link->target;
    return this;
}

void RecordType::addField(std::string_view fieldName, Type* type) {
    fields.push_back({EntityName(fieldName), type});
    // A record starts at 1. A field of type Integer (0) keeps it at 1, and a field of a record of
    // nesting 1 raises it to 2.
    nesting = std::max(nesting, nestingAround(type));
}

// The first field with the name wins, and addField does not reject duplicate names.
const RecordField* RecordType::findField(const NameKey& key) const {
    const auto found = std::find_if(fields.begin(), fields.end(), [&](const RecordField& field) {
        return field.name.matches(key);
    });
    return found == fields.end() ? nullptr : &*found;
}

ArrayType::ArrayType(std::string_view name, Type* element) : Type(kCode, name), element(element) {
    nesting = nestingAround(element);
}

StaticArrayType::StaticArrayType(std::string_view name, Type* element, std::int64_t low,
                                 std::uint32_t count)
    : Type(kCode, name), element(element), low(low), count(count) {
    nesting = nestingAround(element);
}

SetType::SetType(std::string_view name, Type* element) : Type(kCode, name), element(element) {
    nesting = nestingAround(element);
}

std::uint32_t SetType::bitCount() const {
    // An enumeration whose highest ordinal is 2 needs 3 bits, which byteSize rounds up to 1 byte.
    // Bytes and characters need 256 bits, or 32 bytes.
    if (const EnumType* enumeration = element->as<EnumType>()) return enumeration->highest + 1;
    return 256;
}

ProceduralType::ProceduralType(std::string_view name, ParametersDecl declaration)
    : Type(kCode, name), parameters(std::move(declaration)) {
    // The deepest of the result and all the parameter types sets the nesting.
    nesting = nestingAround(parameters.result);
    for (const ParameterDecl& parameter : parameters.parameters)
        nesting = std::max(nesting, nestingAround(parameter.type));
}

bool isPlainCode(std::uint8_t code) {
    switch (code) {
        case tcU8:
        case tcS8:
        case tcU16:
        case tcS16:
        case tcU32:
        case tcS32:
        case tcSingle:
        case tcDouble:
        case tcExtended:
        case tcString:
        case tcPointer:
        case tcPChar:
        case tcVariant:
        case tcS64:
        case tcChar:
        case tcWideString:
        case tcWideChar:
        case tcCurrency:
        case tcNotificationVariant:
        case tcTypeRef:
            return true;
        default:
            return false;
    }
}

std::uint8_t containerCode(const Type& type) {
    switch (type.code()) {
        case tcEnum: {
            // The sum is widened to 64 bits, so a highest of 0xFFFFFFFF gives 2^32 values instead
            // of wrapping to 0.
            const std::uint64_t values = std::uint64_t(type.as<EnumType>()->highest) + 1;
            // A highest of 255 gives 256 values and tcU8; a highest of 256 gives tcU16.
            return values <= 0x100 ? tcU8 : values <= 0x10000 ? tcU16 : tcU32;
        }
        case tcTypeRef:
        case tcNotificationVariant:
            return tcU32;
        default:
            return type.code();
    }
}

}  // namespace tarn::script::compiler
