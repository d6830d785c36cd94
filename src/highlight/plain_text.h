#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "highlight/char_set.h"
#include "highlight/text_compare.h"

namespace tarn::highlight {

enum class CaseSensitivity { sensitive, insensitive };

// A text searched for byte by byte, ASCII letters in either case when the search is insensitive:
// what a regular expression without any operator matches, found without the expression engine.
class PlainText {
public:
    PlainText(std::string text, CaseSensitivity sensitivity);

    std::size_t size() const { return text_.size(); }

    // The offset of the leftmost occurrence in the subject, or npos. The empty text occurs at 0.
    std::size_t findIn(std::string_view subject) const;
    // Whether the text occurs in the subject at the offset, which is at most the subject's size.
    // Inline: a search asks it at many offsets.
    bool occursAt(std::string_view subject, std::size_t offset) const {
        if (subject.size() - offset < text_.size()) return false;
        const char* bytes = subject.data() + offset;
        if (sensitivity_ == CaseSensitivity::insensitive)
            return equalIgnoringCase({bytes, text_.size()}, text_);
        // Most candidates differ in their first bytes: a loop leaves sooner than memcmp.
        for (std::size_t i = 0; i < text_.size(); ++i) {
            if (bytes[i] != text_[i]) return false;
        }
        return true;
    }
    // The bytes an occurrence can have at the index: every byte where the text is shorter.
    CharSet bytesAt(std::size_t index) const;

private:
    std::string text_;
    CaseSensitivity sensitivity_;
};

}  // namespace tarn::highlight
