#pragma once

#include <cstddef>
#include <cstdint>

#include "script/runtime/value_layout.h"

namespace tarn::script::runtime {

struct TypeRec;

// The memory of a dynamic array: a reference count, the length, then the elements. Arrays are
// shared on copy and unshared when their length changes. A block with a negative reference count
// is a constant: it is never released or changed.
struct alignas(16) ArrayBlock {
    std::int32_t references;
    std::uint32_t length;

    std::byte* elements() { return reinterpret_cast<std::byte*>(this) + sizeof(ArrayBlock); }
    const std::byte* elements() const {
        return reinterpret_cast<const std::byte*>(this) + sizeof(ArrayBlock);
    }
};

// The largest array, in elements and in bytes; longer ones are "Out Of Memory".
inline constexpr std::int64_t kMaxArrayLength = 0x7FFFFFFF;
inline constexpr std::uint64_t kMaxArrayBytes = std::uint64_t(1) << 30;

inline std::uint32_t arrayLength(ArrayValue array) {
    return array ? array->length : 0;
}

// Drops this reference to the array (finalising the elements with the last one) and leaves
// the value empty. `arrayType` is the tcArray type.
void releaseArray(ArrayValue& array, const TypeRec& arrayType);

// Makes `destination` another reference to `source`'s block.
void shareArray(ArrayValue& destination, ArrayValue source, const TypeRec& arrayType);

// A new, unshared array of `length` elements, each a copy of the source's elements where the
// source has one and zero otherwise.
ArrayValue copyArray(const std::byte* sourceElements, std::size_t sourceLength, std::size_t length,
                     const TypeRec& arrayType);

// Changes the length: the array becomes unshared, elements beyond the new length are finalised,
// new elements are zero. A negative length is ErOutOfRange, one beyond the limits erOutOfMemory.
void setArrayLength(ArrayValue& array, const TypeRec& arrayType, std::int64_t length);

// The value-level entry points used by the interpreter and by built-in routines: both raise
// "Invalid array" for a type that is not a dynamic array.
std::uint32_t dynArrayLength(const void* data, const TypeRec& type);
void dynArraySetLength(void* data, const TypeRec& type, std::int64_t length);

}  // namespace tarn::script::runtime
