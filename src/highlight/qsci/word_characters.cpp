#include "highlight/qsci/word_characters.h"

namespace tarn::highlight::qsci {

// None of the Latin-1 identifier characters is a word-break character, so the default word-break
// set takes nothing away.
void WordCharacters::assign(CustomHighlighter* highlighter) {
    if (!highlighter) {
        fill(kLatin1IdentifierChars);
        return;
    }
    highlighter->clearRange();
    fill(highlighter->wordChars());
}

void WordCharacters::fill(const CharSet& characters) {
    std::size_t length = 0;
    for (unsigned byte = 1; byte <= 255; ++byte) {
        if (characters.contains(static_cast<unsigned char>(byte)))
            list_[length++] = static_cast<char>(byte);
    }
    list_[length] = '\0';
}

}  // namespace tarn::highlight::qsci
