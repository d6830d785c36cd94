#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "script/runtime/shared_string.h"
#include "script/runtime/slot.h"
#include "script/runtime/type_rec.h"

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
    [[gnu::always_inline]] Slot& push(const TypeRec& type) {
        if (Slot* slot = tryPush(type)) return *slot;
        return pushSlow(type);
    }
    // The common case of push, inline: a small value with room in the current chunk. Null,
    // with nothing done, for any other case.
    [[gnu::always_inline]] Slot* tryPush(const TypeRec& type) {
        assert(type.laidOut && "a slot of a type whose layout was never computed");
        if (type.size > kInlineValueBytes) return nullptr;
        // The slot's whole value area is cleared, in stores of a fixed size.
        switch (slotBytes(type)) {
            case 16:
                return tryPushOf<16>(type);
            case 32:
                return tryPushOf<32>(type);
            case 48:
                return tryPushOf<48>(type);
            case 64:
                return tryPushOf<64>(type);
            default:
                return tryPushOf<Slot::kHeaderSize + kInlineValueBytes>(type);
        }
    }
    // tryPush() of a type whose slot takes `bytes`, known where it is called.
    template <std::size_t bytes>
    [[gnu::always_inline]] Slot* tryPushOf(const TypeRec& type) {
        assert(type.laidOut && slotBytes(type) == bytes);
        Slot* slot = tryPlace(type, bytes);
        if (slot) std::memset(slot->data(), 0, bytes - Slot::kHeaderSize);
        return slot;
    }
    // tryPushOf<bytes>() of one slot of each type, one after the other, done together: null,
    // with nothing done, unless all of them fit inline. Answers the first slot.
    template <std::size_t bytes, std::size_t count>
    [[gnu::always_inline]] Slot* tryPushSeveralOf(const std::array<const TypeRec*, count>& types) {
        std::byte* const start = free_;
        if (count * bytes > static_cast<std::size_t>(stop_ - start) || !slots_.hasRoomFor(count))
            return nullptr;
        // The stack's own fields are read and written once: the slots' bytes may alias them.
        Entry* const entries = slots_.appendWithinCapacity(count);
        const auto chunk = static_cast<std::uint32_t>(current_);
        for (std::size_t k = 0; k < count; ++k) {
            const TypeRec& type = *types[k];
            assert(type.laidOut && slotBytes(type) == bytes);
            auto* slot = new (start + k * bytes) Slot(type, type.code);
            std::memset(slot->data(), 0, bytes - Slot::kHeaderSize);
            entries[k] = {slot, chunk, type.managed};
        }
        free_ = start + count * bytes;
        usedBytes_ += count * bytes;
        return reinterpret_cast<Slot*>(start);
    }
    // tryPush() of a plain type whose size is known where it is called, for a value that the
    // caller then writes whole: nothing is cleared.
    template <std::size_t valueSize>
    [[gnu::always_inline]] Slot* tryPushToFill(const TypeRec& type) {
        static_assert(valueSize <= kInlineValueBytes);
        assert(type.laidOut && type.size == valueSize && !type.managed);
        return tryPlace(type, slotBytesFor(valueSize));
    }
    // The bytes a slot of the type takes, header included.
    static std::size_t slotBytes(const TypeRec& type) { return slotBytesFor(type.size); }
    static constexpr std::size_t slotBytesFor(std::size_t valueSize) {
        return (Slot::kHeaderSize + valueSize + alignof(Slot) - 1) / alignof(Slot) * alignof(Slot);
    }
    // Whether the inline pushes have room for `bytes` more, within the byte limit.
    bool fitsInline(std::size_t bytes) const {
        return bytes <= static_cast<std::size_t>(stop_ - free_);
    }
    // Where the next slot goes when it fits in the current chunk.
    const std::byte* nextSlot() const { return free_; }
    // The bytes that the next pushes may take right after the top slot, in the same chunk.
    std::size_t roomAfterTop() const { return static_cast<std::size_t>(end_ - free_); }
    // Whether a slot of the type may be pushed without passing the byte limit.
    bool hasRoomFor(const TypeRec& type) const { return slotBytes(type) <= bytesAllowed(); }
    // Releases the top slot's value and removes it; nothing happens on an empty stack.
    [[gnu::always_inline]] void pop() {
        if (slots_.empty()) return;
        if (slots_.back().managed) return popSlow();
        dropTop();
    }
    // Removes the top slot of a non-empty stack, whose value holds nothing to release.
    [[gnu::always_inline]] void dropTop() {
        if (!tryDropTop()) popSlow();
    }
    // dropTop() when it is done inline: false, with nothing done, when not.
    [[gnu::always_inline]] bool tryDropTop() {
        const Entry entry = slots_.back();
        auto* start = reinterpret_cast<std::byte*>(entry.slot);
        // The first slot of a chunk may leave the free space to an earlier one.
        if (entry.chunk != current_ || start == begin_) return false;
        dropTopInChunk(entry.slot);
        return true;
    }
    // dropTop() of a top slot the caller has found in the current chunk after another slot, as
    // a frame's slots lie after its return address.
    [[gnu::always_inline]] void dropTopInChunk(Slot* slot) { dropTopSlotsInChunk(slot, 1); }
    // dropTopInChunk() of the top `count` slots, the lowest of which is `lowest`.
    [[gnu::always_inline]] void dropTopSlotsInChunk(Slot* lowest, std::size_t count) {
        auto* start = reinterpret_cast<std::byte*>(lowest);
        // The bottom slot may start a chunk: no earlier one holds free space.
        assert(slots_.size() >= count && slots_[slots_.size() - count].slot == lowest &&
               slots_.back().chunk == current_ && slots_[slots_.size() - count].chunk == current_ &&
               (start != begin_ || slots_.size() == count));
        slots_.dropBack(count);
        // The top slot of the current chunk ends where its free space begins.
        usedBytes_ -= static_cast<std::size_t>(free_ - start);
        free_ = start;
    }
    // Pops slots until `count` remain.
    void popTo(std::size_t count);
    // Bytes in front of each chunk's memory that no slot takes: a frame laid out from a return
    // address slot that is not there (the main program's) may start at a chunk's first slot.
    static constexpr std::size_t kHeadroom = 64;
    // For an empty stack: makes room for the next pushes, `bytes` of them, one after another
    // from where the first will go, and answers the address `before` bytes (at most kHeadroom)
    // in front of it. Null when the stack is not empty or its byte limit leaves less room.
    std::byte* roomFromBottom(std::size_t before, std::size_t bytes);
    void clear();

    std::size_t count() const { return slots_.size(); }
    // The most bytes the slots may take together; unlimited by default. Not below what the
    // slots take already.
    void setByteLimit(std::size_t limit) {
        assert(usedBytes_ <= limit);
        byteLimit_ = limit;
        settleStop();
    }
    bool empty() const { return slots_.empty(); }
    // The slot at the index, or null when out of range.
    Slot* at(std::size_t index) const {
        return index < slots_.size() ? slots_[index].slot : nullptr;
    }
    // A non-negative index counts from the bottom, a negative one from the top (-1 is the top).
    Slot* slot(std::ptrdiff_t index) const;
    Slot* top() const { return slots_.empty() ? nullptr : slots_.back().slot; }
    // The slot `depth` places below the top one, on a stack of more than `depth` slots.
    Slot* belowTop(std::size_t depth) const {
        assert(depth < slots_.size());
        return slots_[slots_.size() - 1 - depth].slot;
    }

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
    static constexpr std::size_t kInlineValueBytes = 64;

    struct Chunk {
        std::byte* memory;
        std::size_t capacity;
        std::size_t used;
    };
    struct Entry {
        Slot* slot;
        std::uint32_t chunk;
        bool managed;  // the slot's type's
    };
    // The slots' entries, bottom first: a growable array whose append within its capacity is a
    // plain store and an increment, wherever the inline pushes are inlined.
    class Entries {
    public:
        std::size_t size() const { return static_cast<std::size_t>(end_ - items_.get()); }
        bool full() const { return end_ == limit_; }
        bool empty() const { return end_ == items_.get(); }
        const Entry& back() const { return end_[-1]; }
        const Entry& operator[](std::size_t index) const { return items_[index]; }
        bool hasRoomFor(std::size_t count) const {
            return count <= static_cast<std::size_t>(limit_ - end_);
        }
        void pop_back() { --end_; }
        void dropBack(std::size_t count) {
            assert(count <= size());
            end_ -= count;
        }
        void appendWithinCapacity(const Entry& entry) {
            assert(!full());
            *end_++ = entry;
        }
        // Makes room for `count` entries, which the caller then writes, and answers the first.
        Entry* appendWithinCapacity(std::size_t count) {
            assert(hasRoomFor(count));
            Entry* const first = end_;
            end_ += count;
            return first;
        }
        void push_back(const Entry& entry) {
            if (full()) grow();
            appendWithinCapacity(entry);
        }

    private:
        void grow();
        std::unique_ptr<Entry[]> items_;
        Entry* end_ = nullptr;
        Entry* limit_ = nullptr;
    };

    // A slot of `bytes` in all at the free space of the current chunk, its value not cleared;
    // null when there is no room, the byte limit would be passed or the entries must grow.
    // Growing them is left to pushSlow(), so that the inline path needs no registers saved.
    [[gnu::always_inline]] Slot* tryPlace(const TypeRec& type, std::size_t bytes) {
        if (bytes > static_cast<std::size_t>(stop_ - free_) || slots_.full()) return nullptr;
        auto* slot = new (free_) Slot(type, type.code);
        slots_.appendWithinCapacity({slot, static_cast<std::uint32_t>(current_), type.managed});
        free_ += bytes;
        usedBytes_ += bytes;
        return slot;
    }
    Slot& pushSlow(const TypeRec& type);
    void popSlow();
    // The current chunk's free space is kept in free_ and end_ and its `used` brought up to
    // date only around the slow paths.
    void storeCurrent();
    void loadCurrent();
    void settleStop();
    // What the byte limit lets the slots take beyond what they take now.
    std::size_t bytesAllowed() const { return byteLimit_ - std::min(usedBytes_, byteLimit_); }
    Slot& existing(std::ptrdiff_t index) const;
    void releaseSpareChunks();

    std::vector<Chunk> chunks_;
    std::size_t current_ = 0;
    // The current chunk and its free space; all null when there is none.
    std::byte* begin_ = nullptr;
    std::byte* free_ = nullptr;
    std::byte* end_ = nullptr;
    // Where the inline pushes must stop: the chunk's end, or sooner where the byte limit would
    // be passed. They move free_ and usedBytes_ together, which leaves it where it is.
    std::byte* stop_ = nullptr;
    Entries slots_;
    std::size_t usedBytes_ = 0;
    std::size_t byteLimit_ = std::numeric_limits<std::size_t>::max();
};

}  // namespace tarn::script::runtime
