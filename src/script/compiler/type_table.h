#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "script/compiler/compile_type.h"
#include "script/compiler/entity_name.h"
#include "script/compiler/name_index.h"

namespace tarn::script::compiler {

// The types of a compile run in declaration order, and the numbering that decides which of them
// reach the container: a type is numbered when first used, after the types it is made of, so
// component types always precede the types that contain them.
class TypeTable {
public:
    // Appends a type and answers it.
    template <typename Kind>
    Kind* add(std::unique_ptr<Kind> type) {
        Kind* added = type.get();
        types_.push_back(std::move(type));
        names_.enter(added->name.upper, types_.size() - 1);
        return added;
    }

    std::size_t size() const { return types_.size(); }
    Type& at(std::size_t index) const { return *types_[index]; }

    // The newest type of that name, an alias followed to its real type; null when none.
    Type* find(const NameKey& name) const;
    // The oldest type of a plain code (isPlainCode), numbered; an unnamed one is made when none
    // exists.
    Type& baseType(std::uint8_t code);
    // Numbers a type (and first what it is made of) unless it has a number; answers the real
    // type.
    Type& use(Type& type);
    // A dynamic array type of that element that an anonymous "array of" may share, or null.
    ArrayType* findShareableArray(const Type& element) const;

    // The numbered types in number order.
    const std::vector<Type*>& numbered() const { return numbered_; }

    // A point to go back to when a declaration text fails half-way.
    struct Mark {
        std::size_t types;
        std::size_t numbered;
    };
    Mark mark() const { return {types_.size(), numbered_.size()}; }
    void rollback(const Mark& mark);

private:
    std::vector<std::unique_ptr<Type>> types_;
    NameIndex names_;
    std::vector<Type*> numbered_;
    std::array<Type*, 256> baseTypes_{};
};

}  // namespace tarn::script::compiler
