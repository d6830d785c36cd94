#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::app {

enum class DocumentEncoding { Utf8, Latin1 };

// A document's bytes as the text that the regular-expression engine reads, with the map between
// byte positions (the editor's) and positions in that text. Every byte that is not part of a
// valid UTF-8 sequence reads as one U+FFFD, so positions stay exact whatever the bytes are and the
// text is always valid UTF-16.
class SearchSubject {
public:
    SearchSubject(std::string_view bytes, DocumentEncoding encoding);

    const QString& text() const { return text_; }
    std::string_view bytes() const { return bytes_; }

    // Both maps are cheapest when asked in increasing order, as a search walks the text.
    qsizetype textIndex(std::size_t bytePosition);
    std::size_t bytePosition(qsizetype textIndex);

private:
    struct Anchor {
        qsizetype textIndex;
        std::size_t bytePosition;
    };

    void decodeUtf8();
    // The nearest known pair at or before a position, in either domain.
    Anchor anchorAtOrBefore(std::size_t bytePosition) const;
    Anchor anchorAtOrBefore(qsizetype textIndex) const;

    std::string bytes_;
    DocumentEncoding encoding_;
    QString text_;
    std::vector<Anchor> checkpoints_;  // in increasing order, the first at (0, 0)
    Anchor cursor_{0, 0};              // where the last map ended
};

}  // namespace tarn::app
