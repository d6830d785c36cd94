#include "script/runtime/value_stack.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "script/runtime/host_exception.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_lifecycle.h"

namespace tarn::script::runtime {

// Chunks come from calloc, whose alignment serves every slot.
static_assert(alignof(std::max_align_t) >= alignof(Slot) &&
              ValueStack::kHeadroom % alignof(Slot) == 0);

ValueStack::~ValueStack() {
    clear();
}

// Zeroed memory for a chunk of `capacity` bytes, after its headroom.
static std::byte* allocateChunk(std::size_t capacity) {
    auto* memory = static_cast<std::byte*>(std::calloc(1, ValueStack::kHeadroom + capacity));
    if (!memory) throw std::bad_alloc();
    return memory + ValueStack::kHeadroom;
}

static void releaseChunk(std::byte* memory) {
    std::free(memory - ValueStack::kHeadroom);
}

void ValueStack::storeCurrent() {
    if (current_ < chunks_.size())
        chunks_[current_].used = static_cast<std::size_t>(free_ - chunks_[current_].memory);
}

void ValueStack::loadCurrent() {
    if (current_ < chunks_.size()) {
        Chunk& chunk = chunks_[current_];
        begin_ = chunk.memory;
        free_ = chunk.memory + chunk.used;
        end_ = chunk.memory + chunk.capacity;
    } else {
        begin_ = free_ = end_ = nullptr;
    }
    settleStop();
}

void ValueStack::settleStop() {
    const std::size_t allowed = bytesAllowed();
    stop_ = allowed < static_cast<std::size_t>(end_ - free_) ? free_ + allowed : end_;
}

Slot& ValueStack::pushSlow(const TypeRec& type) {
    assert(type.laidOut && "a slot of a type whose layout was never computed");
    const std::size_t bytes = slotBytes(type);
    if (bytes > bytesAllowed()) throw std::bad_alloc();
    storeCurrent();
    // Chunks after the current one are empty spares.
    while (current_ < chunks_.size() &&
           chunks_[current_].capacity - chunks_[current_].used < bytes) {
        if (chunks_[current_].used == 0) {
            // An empty spare too small for this slot makes room for a larger one.
            releaseChunk(chunks_[current_].memory);
            chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(current_));
            break;
        }
        ++current_;
    }
    // Fresh memory comes zeroed from the system, so a large value costs no clearing until used.
    bool zeroed = false;
    if (current_ >= chunks_.size() || chunks_[current_].capacity - chunks_[current_].used < bytes) {
        const std::size_t capacity = std::max(kChunkSize, bytes);
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(current_),
                       Chunk{allocateChunk(capacity), capacity, 0});
        zeroed = true;
    }
    Chunk& chunk = chunks_[current_];
    auto* slot = new (chunk.memory + chunk.used) Slot(type, type.code);
    slots_.push_back({slot, static_cast<std::uint32_t>(current_), type.managed});
    if (!zeroed) std::memset(slot->data(), 0, type.size);
    chunk.used += bytes;
    usedBytes_ += bytes;
    loadCurrent();
    return *slot;
}

void ValueStack::Entries::grow() {
    const std::size_t count = size();
    const std::size_t capacity =
        std::max<std::size_t>(16, 2 * static_cast<std::size_t>(limit_ - items_.get()));
    auto items = std::make_unique<Entry[]>(capacity);
    std::copy(items_.get(), end_, items.get());
    items_ = std::move(items);
    end_ = items_.get() + count;
    limit_ = items_.get() + capacity;
}

void ValueStack::popSlow() {
    const Entry entry = slots_.back();
    slots_.pop_back();
    const TypeRec& type = entry.slot->type();
    if (type.managed) finalizeValue(entry.slot->data(), type);
    storeCurrent();
    Chunk& chunk = chunks_[entry.chunk];
    usedBytes_ -= slotBytes(type);
    chunk.used = static_cast<std::size_t>(reinterpret_cast<std::byte*>(entry.slot) - chunk.memory);
    // Free space goes on right after the new top slot, even when that is in an earlier chunk,
    // so that slots pushed at the same height always land at the same address.
    std::size_t resume = entry.chunk;
    if (chunk.used == 0 && !slots_.empty()) resume = slots_.back().chunk;
    if (resume != current_) {
        current_ = resume;
        releaseSpareChunks();
    }
    loadCurrent();
}

void ValueStack::popTo(std::size_t count) {
    while (slots_.size() > count)
        pop();
}

void ValueStack::clear() {
    popTo(0);
    for (const Chunk& chunk : chunks_)
        releaseChunk(chunk.memory);
    chunks_.clear();
    current_ = 0;
    loadCurrent();
}

std::byte* ValueStack::roomFromBottom(std::size_t before, std::size_t bytes) {
    assert(before <= kHeadroom);
    if (!slots_.empty() || bytes > bytesAllowed()) return nullptr;
    // Even a frame of no bytes needs a chunk for its address to lie in.
    if (!begin_ || bytes > static_cast<std::size_t>(end_ - free_)) {
        // The chunks of an empty stack are all spares: one large enough takes their place.
        clear();
        const std::size_t capacity = std::max(kChunkSize, bytes);
        chunks_.push_back(Chunk{allocateChunk(capacity), capacity, 0});
        loadCurrent();
    }
    return free_ - before;
}

// One empty chunk is kept after the current one, so that a stack moving back and forth across a
// chunk boundary does not allocate each time.
void ValueStack::releaseSpareChunks() {
    while (chunks_.size() > current_ + 2) {
        releaseChunk(chunks_.back().memory);
        chunks_.pop_back();
    }
}

Slot* ValueStack::slot(std::ptrdiff_t index) const {
    const auto count = static_cast<std::ptrdiff_t>(slots_.size());
    const std::ptrdiff_t position = index < 0 ? count + index : index;
    return position >= 0 && position < count ? slots_[static_cast<std::size_t>(position)].slot
                                             : nullptr;
}

Slot& ValueStack::existing(std::ptrdiff_t index) const {
    Slot* found = slot(index);
    if (!found) throwTypeMismatch();
    return *found;
}

std::int32_t ValueStack::readInteger(std::ptrdiff_t index) const {
    const Slot& s = existing(index);
    return getIntValue(s.data(), s.type());
}

std::uint32_t ValueStack::readUnsigned(std::ptrdiff_t index) const {
    const Slot& s = existing(index);
    return getUIntValue(s.data(), s.type());
}

std::int64_t ValueStack::readInt64(std::ptrdiff_t index) const {
    const Slot& s = existing(index);
    return getInt64Value(s.data(), s.type());
}

long double ValueStack::readReal(std::ptrdiff_t index) const {
    const Slot& s = existing(index);
    return getRealValue(s.data(), s.type());
}

ScriptString ValueStack::readString(std::ptrdiff_t index) const {
    const Slot& s = existing(index);
    return getStringValue(s.data(), s.type());
}

void ValueStack::writeInteger(std::ptrdiff_t index, std::int32_t value) {
    Slot& s = existing(index);
    if (!setIntValue(s.data(), s.type(), value)) throwTypeMismatch();
}

void ValueStack::writeInt64(std::ptrdiff_t index, std::int64_t value) {
    Slot& s = existing(index);
    if (!setInt64Value(s.data(), s.type(), value)) throwTypeMismatch();
}

void ValueStack::writeReal(std::ptrdiff_t index, long double value) {
    Slot& s = existing(index);
    if (!setRealValue(s.data(), s.type(), value)) throwTypeMismatch();
}

void ValueStack::writeString(std::ptrdiff_t index, const ScriptString& value) {
    Slot& s = existing(index);
    if (!setStringValue(s.data(), s.type(), value)) throwTypeMismatch();
}

}  // namespace tarn::script::runtime
