#pragma once

#include <cstddef>

#include "script/type_code.h"

namespace tarn::script::runtime {

struct TypeRec;

// A typed value cell: a type record reference followed by the value, aligned for any value.
// Slots live on a ValueStack (or alone on the heap, as owned pointer targets) and never move.
class alignas(16) Slot {
public:
    static constexpr std::size_t kHeaderSize = 16;

    const TypeRec& type() const { return *type_; }
    // The type's code, kept beside the type so that the interpreter tests it in one load.
    TypeCode code() const { return code_; }
    void* data() { return reinterpret_cast<std::byte*>(this) + kHeaderSize; }
    const void* data() const { return reinterpret_cast<const std::byte*>(this) + kHeaderSize; }

    static Slot* fromData(void* data) {
        return reinterpret_cast<Slot*>(static_cast<std::byte*>(data) - kHeaderSize);
    }

private:
    friend class ValueStack;
    friend Slot* newTypedValue(const TypeRec& type);
    Slot(const TypeRec& type, TypeCode code) : type_(&type), code_(code) {}

    const TypeRec* type_;
    TypeCode code_;
};

static_assert(sizeof(Slot) == Slot::kHeaderSize);

}  // namespace tarn::script::runtime
