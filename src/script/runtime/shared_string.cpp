/*
 * Implements the reference-counted, copy-on-write string for 8-bit and 16-bit characters. A buffer
 * is one malloc block: a Rep header followed by capacity + 1 characters, so the zero terminator
 * always fits. Copies share the block and count it, and release() frees it when the count reaches
 * zero. Every change first calls reserveUnshared(), which leaves this string the sole owner of a
 * large-enough block, so other copies never see the change.
 */
#include "script/runtime/shared_string.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>

namespace tarn::script::runtime {

template <typename Char>
typename SharedString<Char>::Rep* SharedString<Char>::allocate(std::size_t capacity) {
    // Checked before the size arithmetic, so the 32-bit capacity field and the malloc size cannot
    // overflow.
    if (capacity > kMaxLength) throw std::bad_alloc();
    auto* rep = static_cast<Rep*>(std::malloc(sizeof(Rep) + (capacity + 1) * sizeof(Char)));
    if (!rep) throw std::bad_alloc();
    rep->references = 1;
    rep->length = 0;
    rep->capacity = static_cast<std::uint32_t>(capacity);
    rep->chars()[0] = Char();
    return rep;
}

template <typename Char>
SharedString<Char>::SharedString(View text) {
    if (text.empty()) return;
    rep_ = allocate(text.size());
    std::memcpy(rep_->chars(), text.data(), text.size() * sizeof(Char));
    rep_->length = static_cast<std::uint32_t>(text.size());
    rep_->chars()[text.size()] = Char();
}

template <typename Char>
SharedString<Char>& SharedString<Char>::operator=(const SharedString& other) noexcept {
    // Taken before releasing: `other` may be this string.
    Rep* incoming = other.rep_;
    if (incoming) ++incoming->references;
    release();
    rep_ = incoming;
    return *this;
}

template <typename Char>
SharedString<Char>& SharedString<Char>::operator=(SharedString&& other) noexcept {
    // Without this check, release() would null rep_ first and a self-moved string would end up
    // empty.
    if (this != &other) {
        release();
        rep_ = other.rep_;
        other.rep_ = nullptr;
    }
    return *this;
}

template <typename Char>
const Char* SharedString<Char>::data() const {
    // A null string still yields a terminated empty buffer, so callers can always treat data() as
    // a C string.
    static constexpr Char empty[1] = {};
    return rep_ ? rep_->chars() : empty;
}

template <typename Char>
void SharedString<Char>::release() noexcept {
    if (rep_ && --rep_->references == 0) std::free(rep_);
    rep_ = nullptr;
}

// Makes this string the only owner of a buffer with room for at least `length` characters,
// keeping the current characters.
template <typename Char>
void SharedString<Char>::reserveUnshared(std::size_t length) {
    if (length > kMaxLength) throw std::bad_alloc();
    // Fast path: the string is already the sole owner with enough room, even when shrinking.
    if (rep_ && rep_->references == 1 && rep_->capacity >= length) return;
    const std::size_t current = size();
    // Growing by half again keeps a run of appends linear.
    const std::size_t capacity =
        length > current ? std::max(length, std::min(kMaxLength, current + current / 2)) : length;
    // A sole owner grows in place with realloc, which keeps the characters and the header's count
    // and length.
    if (rep_ && rep_->references == 1) {
        auto* grown =
            static_cast<Rep*>(std::realloc(rep_, sizeof(Rep) + (capacity + 1) * sizeof(Char)));
        if (!grown) throw std::bad_alloc();
        grown->capacity = static_cast<std::uint32_t>(capacity);
        rep_ = grown;
        return;
    }
    // A shared string that shrinks keeps only what fits.
    const std::size_t kept = std::min(current, capacity);
    Rep* copy = allocate(capacity);
    if (kept) std::memcpy(copy->chars(), rep_->chars(), kept * sizeof(Char));
    copy->chars()[kept] = Char();
    copy->length = static_cast<std::uint32_t>(kept);
    release();
    rep_ = copy;
}

template <typename Char>
Char* SharedString<Char>::mutableData() {
    if (!rep_) return nullptr;
    // Asking for the current length only unshares and never grows.
    reserveUnshared(rep_->length);
    return rep_->chars();
}

template <typename Char>
void SharedString<Char>::resize(std::size_t length) {
    // Length zero returns to the null empty state rather than keeping an empty buffer.
    if (length == 0) {
        release();
        return;
    }
    const std::size_t current = size();
    reserveUnshared(length);
    if (length > current)
        std::memset(rep_->chars() + current, 0, (length - current) * sizeof(Char));
    rep_->length = static_cast<std::uint32_t>(length);
    rep_->chars()[length] = Char();
}

template <typename Char>
void SharedString<Char>::append(View text) {
    if (text.empty()) return;
    const std::size_t current = size();
    // Written as a subtraction so that current + text.size() cannot overflow.
    if (text.size() > kMaxLength - current) throw std::bad_alloc();
    // The text may lie in this string's own buffer, which growing can move.
    const bool inside = rep_ && !std::less<const Char*>()(text.data(), rep_->chars()) &&
                        std::less<const Char*>()(text.data(), rep_->chars() + current);
    // The offset survives the move of the buffer; memmove then copes with a source that overlaps
    // the destination's buffer.
    const std::size_t offset = inside ? static_cast<std::size_t>(text.data() - rep_->chars()) : 0;
    reserveUnshared(current + text.size());
    const Char* source = inside ? rep_->chars() + offset : text.data();
    std::memmove(rep_->chars() + current, source, text.size() * sizeof(Char));
    rep_->length = static_cast<std::uint32_t>(current + text.size());
    rep_->chars()[rep_->length] = Char();
}

template class SharedString<char>;
template class SharedString<char16_t>;

}  // namespace tarn::script::runtime
