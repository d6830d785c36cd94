/*
 * Turns a document's bytes into the QString that searches run on and maps positions in both
 * directions. With Latin-1, each byte is one character, so both maps return the position itself.
 * With UTF-8, decodeUtf8 copies ASCII runs whole, decodes other bytes with decodeAt, and records a
 * checkpoint pair every 4096 or so text positions. textIndex and bytePosition decode forward from
 * the nearest checkpoint, or from cursor_ where the previous map stopped. That way, queries in
 * increasing order walk only the gap since the last one.
 */
#include "app/search_subject.h"

#include <algorithm>

namespace tarn::app {

namespace {

// A checkpoint every so many text positions bounds the walk of a map asked out of order.
constexpr qsizetype kCheckpointSpacing = 4096;

constexpr char32_t kReplacementCharacter = 0xFFFD;

struct Sequence {
    std::size_t length;  // bytes
    char32_t codePoint;
};

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// One character at a position: a valid UTF-8 sequence, or a single byte that reads as U+FFFD.
Sequence decodeAt(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {1, lead};
    const std::size_t remaining = bytes.size() - at;
    std::size_t length = 0;
    char32_t codePoint = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // Leads 0xC0, 0xC1 and 0xF5 and above, and stray continuation bytes, leave length 0 and read
    // as one U+FFFD.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    }
    // The low and high bounds check only the second byte. Example: E0 80 80 fails because 0x80 is
    // below 0xA0, so the E0 and each 0x80 each read as one U+FFFD. A sequence cut short by the end
    // of the bytes fails here too.
    if (length == 0 || remaining < length || byte(1) < low || byte(1) > high)
        return {1, kReplacementCharacter};
    for (std::size_t i = 1; i < length; ++i) {
        // Only the lead byte is consumed, so the bytes after it are decoded afresh.
        if (!isContinuation(byte(i))) return {1, kReplacementCharacter};
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    return {length, codePoint};
}

qsizetype textLength(char32_t codePoint) {
    // Code points from U+10000 up take a surrogate pair in UTF-16.
    return codePoint >= 0x10000 ? 2 : 1;
}

}  // namespace

SearchSubject::SearchSubject(std::string_view bytes, DocumentEncoding encoding)
    : bytes_(bytes), encoding_(encoding) {
    if (encoding_ == DocumentEncoding::Latin1)
        text_ = QString::fromLatin1(bytes_.data(), static_cast<qsizetype>(bytes_.size()));
    else
        decodeUtf8();
}

void SearchSubject::decodeUtf8() {
    text_.reserve(static_cast<qsizetype>(bytes_.size()));
    // The checkpoint at (0, 0) is always first, so the std::prev in anchorAtOrBefore never steps
    // before the start.
    checkpoints_.push_back({0, 0});
    qsizetype nextCheckpoint = kCheckpointSpacing;
    std::size_t at = 0;
    while (at < bytes_.size()) {
        // The test is ">=" because a surrogate pair can step past the mark; the next mark counts
        // from the actual size. Example: a size of 4097 records (4097, at), and the next mark is
        // 8193.
        if (text_.size() >= nextCheckpoint) {
            checkpoints_.push_back({text_.size(), at});
            nextCheckpoint = text_.size() + kCheckpointSpacing;
        }
        // Plain ASCII runs are the bulk of an HTML document.
        const std::size_t runStart = at;
        // An ASCII run also stops at the next mark, so runs never overshoot it.
        while (at < bytes_.size() && static_cast<unsigned char>(bytes_[at]) < 0x80 &&
               text_.size() + static_cast<qsizetype>(at - runStart) < nextCheckpoint)
            ++at;
        if (at > runStart) {
            text_.append(
                QLatin1StringView(bytes_.data() + runStart, static_cast<qsizetype>(at - runStart)));
            continue;
        }
        const Sequence sequence = decodeAt(bytes_, at);
        if (textLength(sequence.codePoint) == 2) {
            const char32_t codePoint[] = {sequence.codePoint};
            text_.append(QString::fromUcs4(codePoint, 1));
        } else {
            // Below U+10000 here, U+FFFD included, so the code point fits one UTF-16 unit.
            text_.append(QChar(static_cast<char16_t>(sequence.codePoint)));
        }
        at += sequence.length;
    }
}

SearchSubject::Anchor SearchSubject::anchorAtOrBefore(std::size_t bytePosition) const {
    auto after = std::upper_bound(
        checkpoints_.begin(), checkpoints_.end(), bytePosition,
        [](std::size_t position, const Anchor& anchor) { return position < anchor.bytePosition; });
    const Anchor checkpoint = *std::prev(after);
    // cursor_ is used only when it lies after the checkpoint and not past the target, because the
    // walk only goes forward. Example: checkpoint at byte 5000 and cursor at 6000. A query for
    // 6200 starts at 6000, and one for 5500 starts at 5000.
    return cursor_.bytePosition <= bytePosition && cursor_.bytePosition > checkpoint.bytePosition
               ? cursor_
               : checkpoint;
}

SearchSubject::Anchor SearchSubject::anchorAtOrBefore(qsizetype textIndex) const {
    auto after = std::upper_bound(
        checkpoints_.begin(), checkpoints_.end(), textIndex,
        [](qsizetype index, const Anchor& anchor) { return index < anchor.textIndex; });
    const Anchor checkpoint = *std::prev(after);
    return cursor_.textIndex <= textIndex && cursor_.textIndex > checkpoint.textIndex ? cursor_
                                                                                      : checkpoint;
}

qsizetype SearchSubject::textIndex(std::size_t bytePosition) {
    // Positions past the end are clamped, so the walk stops at the last character.
    bytePosition = std::min(bytePosition, bytes_.size());
    if (encoding_ == DocumentEncoding::Latin1) return static_cast<qsizetype>(bytePosition);
    Anchor walk = anchorAtOrBefore(bytePosition);
    // A byte position inside a multi-byte sequence walks to that sequence's end, giving the index
    // after its character.
    while (walk.bytePosition < bytePosition) {
        const Sequence sequence = decodeAt(bytes_, walk.bytePosition);
        walk.bytePosition += sequence.length;
        walk.textIndex += textLength(sequence.codePoint);
    }
    // Both maps share cursor_, since every anchor holds a matching pair of positions.
    cursor_ = walk;
    return walk.textIndex;
}

std::size_t SearchSubject::bytePosition(qsizetype textIndex) {
    textIndex = std::clamp<qsizetype>(textIndex, 0, text_.size());
    if (encoding_ == DocumentEncoding::Latin1) return static_cast<std::size_t>(textIndex);
    Anchor walk = anchorAtOrBefore(textIndex);
    // An index between the halves of a surrogate pair walks past the whole 4-byte sequence, giving
    // the byte after it.
    while (walk.textIndex < textIndex) {
        const Sequence sequence = decodeAt(bytes_, walk.bytePosition);
        walk.bytePosition += sequence.length;
        walk.textIndex += textLength(sequence.codePoint);
    }
    cursor_ = walk;
    return walk.bytePosition;
}

}  // namespace tarn::app
