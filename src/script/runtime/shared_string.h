#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarn::script::runtime {

// A script string: one pointer, null for the empty string, so that zero-filled memory is an empty
// string. The characters are shared between copies by reference counting and copied only when a
// shared string is changed. They are always followed by a zero character, so an 8-bit string can
// serve as a PChar.
template <typename Char>
class SharedString {
public:
    using View = std::basic_string_view<Char>;
    static constexpr std::size_t kMaxLength = 0x7FFFFFFF;

    SharedString() = default;
    SharedString(View text);  // NOLINT: implicit, as for any string type
    SharedString(const SharedString& other) noexcept : rep_(other.rep_) {
        if (rep_) ++rep_->references;
    }
    SharedString(SharedString&& other) noexcept : rep_(other.rep_) { other.rep_ = nullptr; }
    SharedString& operator=(const SharedString& other) noexcept;
    SharedString& operator=(SharedString&& other) noexcept;
    ~SharedString() { release(); }

    std::size_t size() const { return rep_ ? rep_->length : 0; }
    bool empty() const { return rep_ == nullptr; }
    const Char* data() const;
    View view() const { return {data(), size()}; }
    operator View() const { return view(); }  // NOLINT

    // A writable buffer of the characters, unshared first when another copy holds them.
    Char* mutableData();
    // New characters are zero. A length beyond kMaxLength throws std::bad_alloc.
    void resize(std::size_t length);
    void append(View text);
    void append(Char c) { append(View(&c, 1)); }

    // How many copies share the characters (0 for the empty string).
    std::uint32_t shareCount() const { return rep_ ? rep_->references : 0; }

    friend bool operator==(const SharedString& a, const SharedString& b) {
        return a.view() == b.view();
    }

private:
    struct Rep {
        std::uint32_t references;
        std::uint32_t length;
        std::uint32_t capacity;
        std::uint32_t unused;
        Char* chars() { return reinterpret_cast<Char*>(this + 1); }
    };

    static Rep* allocate(std::size_t capacity);
    void release() noexcept;
    void reserveUnshared(std::size_t length);

    Rep* rep_ = nullptr;
};

using ScriptString = SharedString<char>;
using WideString = SharedString<char16_t>;

static_assert(sizeof(ScriptString) == sizeof(void*));

extern template class SharedString<char>;
extern template class SharedString<char16_t>;

}  // namespace tarn::script::runtime
