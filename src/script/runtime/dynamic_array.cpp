/*
 * Manages the heap blocks behind script dynamic arrays. Each block is malloc'd with a header
 * holding a reference count and a length, followed by zeroed elements. Blocks are shared by
 * counting references and are copied when a shared array changes length. blockBytes checks every
 * requested length before any allocation, finalizeElements tears down managed elements, and
 * releaseArray frees a block when its last reference goes. The two dyn entry points check the type
 * code and pass the call on to the length routines.
 */
#include "script/runtime/dynamic_array.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include "script/runtime/host_exception.h"
#include "script/runtime/script_error.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_lifecycle.h"

namespace tarn::script::runtime {

namespace {

// malloc's alignment is enough for every element type, so blocks can be grown with realloc.
static_assert(alignof(std::max_align_t) >= alignof(ArrayBlock));

// The range checks run before any size is used: a negative length is ErOutOfRange, and a length or
// byte count past the limits is erOutOfMemory. For 1000 four-byte elements this answers 16 + 4000
// = 4016 bytes, since alignas(16) makes the header 16 bytes.
std::size_t blockBytes(const TypeRec& arrayType, std::int64_t length) {
    if (length < 0) throw ScriptError(ErOutOfRange);
    const std::uint64_t bytes = std::uint64_t(length) * arrayType.elementType->size;
    if (length > kMaxArrayLength || bytes > kMaxArrayBytes) throw ScriptError(erOutOfMemory);
    return sizeof(ArrayBlock) + static_cast<std::size_t>(bytes);
}

ArrayBlock* allocateBlock(const TypeRec& arrayType, std::size_t length) {
    auto* block =
        static_cast<ArrayBlock*>(std::malloc(blockBytes(arrayType, std::int64_t(length))));
    if (!block) throw ScriptError(erOutOfMemory);
    block->references = 1;
    block->length = static_cast<std::uint32_t>(length);
    // Zeroing makes every new element start at zero, which is what setArrayLength and copyArray
    // hand out beyond the kept elements.
    std::memset(block->elements(), 0, length * arrayType.elementType->size);
    return block;
}

void finalizeElements(ArrayBlock& block, const TypeRec& elementType, std::size_t from,
                      std::size_t to) {
    // Unmanaged element types need no finalisation, so the loop is skipped.
    if (!elementType.managed) return;
    for (std::size_t i = from; i < to; ++i)
        finalizeValue(block.elements() + i * elementType.size, elementType);
}

}  // namespace

void releaseArray(ArrayValue& array, const TypeRec& arrayType) {
    ArrayBlock* block = array;
    array = nullptr;
    // Null arrays and constant blocks (negative count) are left untouched; only this value is
    // cleared.
    if (!block || block->references < 0) return;
    if (--block->references > 0) return;
    finalizeElements(*block, *arrayType.elementType, 0, block->length);
    std::free(block);
}

void shareArray(ArrayValue& destination, ArrayValue source, const TypeRec& arrayType) {
    // Counting the source before releasing the destination keeps a block alive when both already
    // name it.
    if (source && source->references >= 0) ++source->references;
    releaseArray(destination, arrayType);
    destination = source;
}

ArrayValue copyArray(const std::byte* sourceElements, std::size_t sourceLength, std::size_t length,
                     const TypeRec& arrayType) {
    // A zero length is the null array.
    if (length == 0) return nullptr;
    ArrayBlock* block = allocateBlock(arrayType, length);
    const std::size_t kept = std::min(sourceLength, length);
    // Elements past the source's length stay zero from allocateBlock.
    if (kept) copyValues(block->elements(), sourceElements, kept, *arrayType.elementType);
    return block;
}

void setArrayLength(ArrayValue& array, const TypeRec& arrayType, std::int64_t length) {
    // This runs first so that a bad length throws before the array changes.
    const std::size_t bytes = blockBytes(arrayType, length);
    const std::size_t oldLength = arrayLength(array);
    if (oldLength == 0 && length == 0) return;
    const TypeRec& elementType = *arrayType.elementType;
    const auto newLength = static_cast<std::size_t>(length);
    // Only a block that this value alone holds is resized in place. Shared, constant or null
    // arrays go through a fresh copy below.
    if (array && array->references == 1) {
        finalizeElements(*array, elementType, newLength, oldLength);
        if (newLength == 0) {
            std::free(array);
            array = nullptr;
            return;
        }
        // Element values hold no pointers into themselves, so the block may move.
        auto* resized = static_cast<ArrayBlock*>(std::realloc(array, bytes));
        // realloc left the old block in place, but its elements past the new length were already
        // finalised. Its length is cut to cover only the live elements before throwing.
        if (!resized) {
            array->length = static_cast<std::uint32_t>(std::min(oldLength, newLength));
            throw ScriptError(erOutOfMemory);
        }
        array = resized;
        if (newLength > oldLength)
            std::memset(array->elements() + oldLength * elementType.size, 0,
                        (newLength - oldLength) * elementType.size);
        array->length = static_cast<std::uint32_t>(newLength);
        return;
    }
    // Nothing is finalised here, because other holders still use the elements.
    if (newLength == 0) {
        // A shared block loses this reference; a constant one stays as it is.
        if (array && array->references > 0) --array->references;
        array = nullptr;
        return;
    }
    // The copy is made before the release, so a failed allocation leaves the array as it was.
    ArrayBlock* copy =
        copyArray(array ? array->elements() : nullptr, oldLength, newLength, arrayType);
    releaseArray(array, arrayType);
    array = copy;
}

std::uint32_t dynArrayLength(const void* data, const TypeRec& type) {
    if (type.code != tcArray) throw HostException("Invalid array");
    return arrayLength(*static_cast<const ArrayValue*>(data));
}

void dynArraySetLength(void* data, const TypeRec& type, std::int64_t length) {
    if (type.code != tcArray) throw HostException("Invalid array");
    setArrayLength(*static_cast<ArrayValue*>(data), type, length);
}

}  // namespace tarn::script::runtime
