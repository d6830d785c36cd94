#pragma once

#include <array>

#include "highlight/char_set.h"
#include "highlight/custom_highlighter.h"

namespace tarn::highlight::qsci {

// The bytes that the editor takes as parts of words, as the zero-terminated list the editor
// control is given. The list stays at one address, since the control keeps a pointer to it.
class WordCharacters {
public:
    WordCharacters() { assign(nullptr); }

    // The highlighter's identifier characters without its word-break characters, asked in its
    // state for a document's first line (the default language); without a highlighter, the
    // letters A-Z and a-z, the digits, the underscore and the Latin-1 letters.
    void assign(CustomHighlighter* highlighter);

    const char* list() const { return list_.data(); }

private:
    void fill(const CharSet& characters);

    std::array<char, 257> list_{};
};

}  // namespace tarn::highlight::qsci
