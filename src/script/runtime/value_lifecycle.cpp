/*
 * Manages the lifetime of values of any TypeRec. A value starts as zero bytes and is finalized by
 * releasing what its code holds, recursing through record fields and static-array elements. Copies
 * go element by element through each code's copy rule. Types whose managed flag is clear skip
 * finalization and are copied as raw bytes. newTypedValue and disposeTypedValue create and free
 * the heap Slots that serve as owned pointer targets. copyPointer and finalizeValue call back into
 * them, so an owned target can itself hold managed values.
 */
#include "script/runtime/value_lifecycle.h"

#include <cassert>
#include <cstring>
#include <new>

#include "script/runtime/dynamic_array.h"
#include "script/runtime/interface_ref.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_layout.h"
#include "script/runtime/variant.h"

namespace tarn::script::runtime {

namespace {

template <typename T>
T& as(void* data) {
    return *static_cast<T*>(data);
}

template <typename T>
const T& as(const void* data) {
    return *static_cast<const T*>(data);
}

// When neither pointer owns its target, the copy only retargets the destination and releases
// nothing. Otherwise the destination is emptied before any allocation, so a throw from
// newTypedValue leaves it empty rather than pointing at a released target.
void copyPointer(PointerValue& destination, const PointerValue& source) {
    if (!destination.owned && !source.owned) {
        destination.data = source.data;
        destination.type = source.type;
        return;
    }
    // Self-copy must return before the release. Otherwise the owned target would be freed and then
    // copied from.
    if (&destination == &source) return;
    if (destination.owned && destination.data) disposeTypedValue(Slot::fromData(destination.data));
    destination = {nullptr, nullptr, false};
    if (!source.data || !source.type) return;
    if (source.owned) {
        Slot* copy = newTypedValue(*source.type);
        copyValues(copy->data(), source.data, 1, *source.type);
        destination = {copy->data(), source.type, true};
    } else {
        destination = {source.data, source.type, false};
    }
}

// Managed codes are assigned through their C++ types, whose assignment shares and releases.
// Records recurse field by field at fieldOffsets, and static arrays recurse per element. Any other
// code is copied as bytes.
void copyOne(std::byte* destination, const std::byte* source, const TypeRec& type) {
    switch (type.code) {
        case tcString:
            as<ScriptString>(destination) = as<ScriptString>(source);
            return;
        case tcWideString:
            as<WideString>(destination) = as<WideString>(source);
            return;
        case tcArray:
            shareArray(as<ArrayValue>(destination), as<ArrayValue>(source), type);
            return;
        case tcPointer:
            copyPointer(as<PointerValue>(destination), as<PointerValue>(source));
            return;
        case tcPChar:
            as<PCharValue>(destination) = as<PCharValue>(source);
            return;
        case tcVariant:
            as<Variant>(destination) = as<Variant>(source);
            return;
        case tcInterface:
            as<InterfaceRef>(destination) = as<InterfaceRef>(source);
            return;
        case tcRecord:
            for (std::size_t i = 0; i < type.fieldTypes.size(); ++i) {
                const TypeRec& field = *type.fieldTypes[i];
                copyValues(destination + type.fieldOffsets[i], source + type.fieldOffsets[i], 1,
                           field);
            }
            return;
        case tcStaticArray:
            copyValues(destination, source, type.elementCount, *type.elementType);
            return;
        default:
            std::memmove(destination, source, type.size);
            return;
    }
}

}  // namespace

// This releases nothing, so the value must hold nothing to release, such as fresh memory or a
// value just finalized.
void initValue(void* data, const TypeRec& type) {
    std::memset(data, 0, type.size);
}

void finalizeValue(void* data, const TypeRec& type) {
    // A record or static array is walked only when its own managed flag is set.
    if (!type.managed) return;
    auto* bytes = static_cast<std::byte*>(data);
    switch (type.code) {
        case tcString:
            as<ScriptString>(data) = ScriptString();
            return;
        case tcWideString:
            as<WideString>(data) = WideString();
            return;
        case tcArray:
            releaseArray(as<ArrayValue>(data), type);
            return;
        case tcPointer: {
            auto& pointer = as<PointerValue>(data);
            if (pointer.owned && pointer.data) disposeTypedValue(Slot::fromData(pointer.data));
            pointer = {nullptr, nullptr, false};
            return;
        }
        case tcPChar:
            as<PCharValue>(data) = PCharValue{nullptr, {}};
            return;
        case tcVariant:
            as<Variant>(data) = Variant();
            return;
        case tcInterface:
            as<InterfaceRef>(data).reset();
            return;
        case tcRecord:
            for (std::size_t i = 0; i < type.fieldTypes.size(); ++i)
                finalizeValue(bytes + type.fieldOffsets[i], *type.fieldTypes[i]);
            return;
        case tcStaticArray:
            for (std::uint32_t i = 0; i < type.elementCount; ++i)
                finalizeValue(bytes + std::size_t(i) * type.elementType->size, *type.elementType);
            return;
        default:
            return;
    }
}

// An unmanaged range is one memmove of count * size bytes, which allows overlapping ranges. A
// managed range is copied element by element from the front.
void copyValues(void* destination, const void* source, std::size_t count, const TypeRec& type) {
    if (!type.managed) {
        std::memmove(destination, source, count * type.size);
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        copyOne(static_cast<std::byte*>(destination) + i * type.size,
                static_cast<const std::byte*>(source) + i * type.size, type);
}

Slot* newTypedValue(const TypeRec& type) {
    assert(type.laidOut && "a value of a type whose layout was never computed");
    // The memory holds the Slot header followed by type.size data bytes, with Slot alignment.
    // disposeTypedValue frees it with the matching aligned delete.
    void* memory = ::operator new(Slot::kHeaderSize + type.size, std::align_val_t(alignof(Slot)));
    auto* cell = new (memory) Slot(type, type.code);
    initValue(cell->data(), type);
    return cell;
}

void disposeTypedValue(Slot* cell) {
    // A null cell is ignored. The value is finalized before its memory goes, so an owned target's
    // own contents are released too.
    if (!cell) return;
    finalizeValue(cell->data(), cell->type());
    ::operator delete(cell, std::align_val_t(alignof(Slot)));
}

}  // namespace tarn::script::runtime
