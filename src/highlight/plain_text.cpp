#include "highlight/plain_text.h"

#include <cstring>

namespace tarn::highlight {

namespace {

// The other case of an ASCII letter; any other byte itself.
char otherCase(char c) {
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    return foldCase(c);
}

}  // namespace

PlainText::PlainText(std::string text, CaseSensitivity sensitivity)
    : text_(std::move(text)), sensitivity_(sensitivity) {}

// Jumps from one byte that can begin the text to the next, with memchr where that is one byte
// value: most subjects hold few of them.
std::size_t PlainText::findIn(std::string_view subject) const {
    if (text_.empty()) return 0;
    if (subject.size() < text_.size()) return std::string_view::npos;
    const std::size_t candidates = subject.size() - text_.size() + 1;
    const char first = text_[0];
    const char other = sensitivity_ == CaseSensitivity::insensitive ? otherCase(first) : first;
    for (std::size_t at = 0; at < candidates; ++at) {
        if (first == other) {
            const void* found = std::memchr(subject.data() + at, first, candidates - at);
            if (!found) break;
            at = static_cast<std::size_t>(static_cast<const char*>(found) - subject.data());
        } else if (subject[at] != first && subject[at] != other) {
            continue;
        }
        if (occursAt(subject, at)) return at;
    }
    return std::string_view::npos;
}

CharSet PlainText::bytesAt(std::size_t index) const {
    if (index >= text_.size()) return CharSet{}.insertRange(0, 255);
    const char c = text_[index];
    CharSet bytes = CharSet{}.insert(static_cast<unsigned char>(c));
    if (sensitivity_ == CaseSensitivity::insensitive)
        bytes.insert(static_cast<unsigned char>(otherCase(c)));
    return bytes;
}

}  // namespace tarn::highlight
