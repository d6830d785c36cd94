/*
 * Looks up, numbers and trims the compile run's types. find goes through the name index and
 * follows aliases to the real type. baseType caches one type per plain code in a 256-slot array.
 * use numbers a type only after its components, so the numbered list always has components first.
 * rollback undoes both additions and numbering back to a mark.
 */
#include "script/compiler/type_table.h"

namespace tarn::script::compiler {

Type* TypeTable::find(const NameKey& name) const {
    const std::size_t index = names_.find(name.upper);
    return index == NameIndex::npos ? nullptr : types_[index]->realType();
}

Type& TypeTable::baseType(std::uint8_t code) {
    Type*& cached = baseTypes_[code];
    // The cache is filled on first request, and rollback empties it, so a later request searches
    // types_ again.
    if (!cached) {
        for (const auto& type : types_) {
            if (type->code() == code) {
                cached = type.get();
                break;
            }
        }
        if (!cached) cached = add(std::make_unique<Type>(code, ""));
    }
    return use(*cached);
}

// Recursion follows the components of a type; it is as deep as the type's nesting, which the
// readers keep within kMaxTypeNesting.
Type& TypeTable::use(Type& type) {
    Type& real = *type.realType();
    // A number of zero or more means the type is already numbered, which also ends the recursion
    // when one type is reached twice, such as two record fields of the same array type.
    if (real.number >= 0) return real;
    if (RecordType* record = real.as<RecordType>()) {
        for (const RecordField& field : record->fields)
            use(*field.type);
    } else if (ArrayType* array = real.as<ArrayType>()) {
        use(*array->element);
    } else if (StaticArrayType* staticArray = real.as<StaticArrayType>()) {
        use(*staticArray->element);
    } else if (SetType* set = real.as<SetType>()) {
        use(*set->element);
    } else if (ProceduralType* procedural = real.as<ProceduralType>()) {
        for (const ParameterDecl& parameter : procedural->parameters.parameters)
            if (parameter.type) use(*parameter.type);
        if (procedural->parameters.result) use(*procedural->parameters.result);
    }
    // With a record of an array of Byte where none is numbered yet, Byte gets n, the array n+1 and
    // the record n+2.
    real.used = true;
    real.number = static_cast<std::int32_t>(numbered_.size());
    numbered_.push_back(&real);
    return real;
}

ArrayType* TypeTable::findShareableArray(const Type& element) const {
    for (const auto& type : types_) {
        ArrayType* array = type->as<ArrayType>();
        // A name that starts with "!" keeps an array type out of sharing.
        if (array && array->element == &element && !array->name.written.starts_with("!"))
            return array;
    }
    return nullptr;
}

void TypeTable::rollback(const Mark& mark) {
    for (std::size_t i = mark.numbered; i < numbered_.size(); ++i) {
        numbered_[i]->number = -1;
        numbered_[i]->used = false;
    }
    numbered_.resize(mark.numbered);
    names_.dropFrom(mark.types);
    types_.resize(mark.types);
    // Cached base types may be among the dropped types, so the whole cache is cleared rather than
    // trimmed.
    baseTypes_.fill(nullptr);
}

}  // namespace tarn::script::compiler
