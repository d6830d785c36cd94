#include "highlight/qsci/word_characters.h"

namespace tarn::highlight::qsci {

namespace {

// None of these is a word-break character, so the default word-break set takes nothing away.
constexpr CharSet kDefaultWordCharacters = CharSet{"_"}
                                               .insertRange('0', '9')
                                               .insertRange('A', 'Z')
                                               .insertRange('a', 'z')
                                               .insertRange(192, 214)
                                               .insertRange(216, 246)
                                               .insertRange(248, 255);

}  // namespace

void WordCharacters::assign(CustomHighlighter* highlighter) {
    if (!highlighter) {
        fill(kDefaultWordCharacters);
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
