#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "script/runtime/shared_string.h"
#include "script/runtime/slot.h"

namespace tarn::script::runtime {

// A stack of typed slots: the interpreter keeps its globals, its calls (arguments, results,
// return addresses, locals) and its decoded constants on three of these.
//
// Slots are placed one after another in chunks of memory that are never moved, so a pointer
// into a slot (a by-reference argument, a pointer value) stays valid as long as the slot.
// Pushing and popping reuse the chunks, so the common case allocates nothing.
class ValueStack {
public:
    ValueStack() = default;
    ValueStack(const ValueStack&) = delete;
    ValueStack& operator=(const ValueStack&) = delete;
    ~ValueStack();

    // A new slot of the type on top, its value zero-initialised. Pushing past the byte limit
    // throws std::bad_alloc.
    Slot& push(const TypeRec& type);
    // Releases the top slot's value and removes it; nothing happens on an empty stack.
    void pop();
    // Pops slots until `count` remain.
    void popTo(std::size_t count);
    void clear();

    std::size_t count() const { return slots_.size(); }
    // The most bytes the slots may take together; unlimited by default.
    void setByteLimit(std::size_t limit) { byteLimit_ = limit; }
    bool empty() const { return slots_.empty(); }
    // The slot at the index, or null when out of range.
    Slot* at(std::size_t index) const {
        return index < slots_.size() ? slots_[index].slot : nullptr;
    }
    // A non-negative index counts from the bottom, a negative one from the top (-1 is the top).
    Slot* slot(std::ptrdiff_t index) const;
    Slot* top() const { return slots_.empty() ? nullptr : slots_.back().slot; }

    // The typed accessors applied to a slot by index (negative from the top). Reading a slot
    // that does not exist or cannot be read as asked raises "Type Mismatch", and so does
    // writing a value that the slot's type does not accept.
    std::int32_t readInteger(std::ptrdiff_t index) const;
    std::uint32_t readUnsigned(std::ptrdiff_t index) const;
    std::int64_t readInt64(std::ptrdiff_t index) const;
    long double readReal(std::ptrdiff_t index) const;
    ScriptString readString(std::ptrdiff_t index) const;
    void writeInteger(std::ptrdiff_t index, std::int32_t value);
    void writeInt64(std::ptrdiff_t index, std::int64_t value);
    void writeReal(std::ptrdiff_t index, long double value);
    void writeString(std::ptrdiff_t index, const ScriptString& value);

private:
    static constexpr std::size_t kChunkSize = 64 * 1024;

    struct Chunk {
        std::byte* memory;
        std::size_t capacity;
        std::size_t used;
    };
    struct Entry {
        Slot* slot;
        std::uint32_t chunk;
    };

    Slot& existing(std::ptrdiff_t index) const;
    void releaseSpareChunks();

    std::vector<Chunk> chunks_;
    std::size_t current_ = 0;
    std::vector<Entry> slots_;
    std::size_t usedBytes_ = 0;
    std::size_t byteLimit_ = std::numeric_limits<std::size_t>::max();
};

}  // namespace tarn::script::runtime
