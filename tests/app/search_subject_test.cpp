/*
 * Tests SearchSubject, which holds a document's bytes with their decoded UTF-16 text and maps
 * between byte positions and text indexes in both directions. The cases cover UTF-8 and Latin-1
 * input, invalid and cut-short UTF-8, a large text looked up out of order, and random byte
 * strings. Every check is a round trip: bytePosition(textIndex(start)) must give back the start,
 * asked in rising and in falling order.
 */
#include "app/search_subject.h"

#include <gtest/gtest.h>

#include <random>

#include "support/qt_printers.h"

namespace tarn::app {
namespace {

// Every byte position that starts a character maps to a text position and back.
void expectMapsBothWays(SearchSubject& subject, const std::vector<std::size_t>& characterStarts) {
    // Asked in rising order first; the list ends with the byte length, so the end of the text is
    // mapped too.
    for (std::size_t start : characterStarts) {
        const qsizetype index = subject.textIndex(start);
        EXPECT_EQ(subject.bytePosition(index), start) << "byte " << start;
    }
    // Asked backwards too, as a backward search does.
    for (auto start = characterStarts.rbegin(); start != characterStarts.rend(); ++start)
        EXPECT_EQ(subject.bytePosition(subject.textIndex(*start)), *start) << "byte " << *start;
}

// In the invalid case each bad byte gets its own U+FFFD and its own start. This holds even inside
// a broken sequence: E2 82 cut short by "z" gives two replacement characters, and ED A0 80 gives
// three.
TEST(SearchSubjectTest, ReadsEveryByteAsExactlyOneOrMoreCharacters) {
    const struct {
        const char* name;
        std::string bytes;
        DocumentEncoding encoding;
        QString text;
        std::vector<std::size_t> characterStarts;
    } cases[] = {
        {"ASCII", "ab", DocumentEncoding::Utf8, "ab", {0, 1, 2}},
        {"two and three bytes",
         "\xC3\xA9\xE2\x82\xAC!",
         DocumentEncoding::Utf8,
         QString::fromUtf8("\xC3\xA9\xE2\x82\xAC!"),
         {0, 2, 5, 6}},
        {"outside the basic plane: two text positions",
         "a\xF0\x9F\x98\x80z",
         DocumentEncoding::Utf8,
         QString::fromUtf8("a\xF0\x9F\x98\x80z"),
         {0, 1, 5, 6}},
        {"invalid bytes read as one replacement character each",
         "a\xFF\xC3(\xE2\x82z\xED\xA0\x80",
         DocumentEncoding::Utf8,
         QString::fromUtf8("a\xEF\xBF\xBD\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD"
                           "\xEF\xBF\xBD\xEF\xBF\xBD"),
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"cut short at the end",
         "ab\xE2\x82",
         DocumentEncoding::Utf8,
         QString::fromUtf8("ab\xEF\xBF\xBD\xEF\xBF\xBD"),
         {0, 1, 2, 3, 4}},
        {"NUL inside",
         std::string("a\0b", 3),
         DocumentEncoding::Utf8,
         QString(QChar(u'a')) + QChar(u'\0') + QChar(u'b'),
         {0, 1, 2, 3}},
        {"one byte per character",
         "caf\xE9\xFF",
         DocumentEncoding::Latin1,
         QString::fromLatin1("caf\xE9\xFF"),
         {0, 1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SearchSubject subject(c.bytes, c.encoding);
        EXPECT_EQ(subject.text(), c.text);
        // bytes() must hand back the input unchanged, NUL and invalid bytes included.
        EXPECT_EQ(subject.bytes(), c.bytes);
        expectMapsBothWays(subject, c.characterStarts);
    }
}

TEST(SearchSubjectTest, MapsPositionsInALargeTextInAnyOrder) {
    std::string bytes;
    std::vector<std::size_t> starts;
    // Each round appends x, é, an emoji and a lone 0xFF. That is 1+2+4+1 = 8 bytes and 1+1+2+1 = 5
    // text positions, so 20000 rounds give 160000 bytes and 100000 positions.
    for (int i = 0; i < 20000; ++i) {
        for (const char* piece : {"x", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xFF"}) {
            starts.push_back(bytes.size());
            bytes += piece;
        }
    }
    starts.push_back(bytes.size());
    SearchSubject subject(bytes, DocumentEncoding::Utf8);
    EXPECT_EQ(subject.text().size(), 20000 * 5);
    // The end of the bytes maps to the end of the text.
    EXPECT_EQ(subject.textIndex(bytes.size()), subject.text().size());
    // Far apart and out of order, across the internal checkpoints.
    for (std::size_t i : {std::size_t{40001}, std::size_t{3}, std::size_t{79999},
                          std::size_t{40000}, std::size_t{12345}}) {
        const qsizetype index = subject.textIndex(starts[i]);
        // Start i is piece i % 4 of round i / 4, and the pieces before it in its round take 0, 1,
        // 2 or 4 text positions, since the emoji takes two. For i = 40001 this is round 10000,
        // piece 1, index 50001.
        EXPECT_EQ(index, static_cast<qsizetype>(i / 4 * 5 + std::vector<int>{0, 1, 2, 4}[i % 4]));
        EXPECT_EQ(subject.bytePosition(index), starts[i]);
    }
}

TEST(SearchSubjectTest, AnyBytesGiveValidTextAndAMapThatRoundTrips) {
    // A fixed seed makes the 300 rounds the same on every run.
    std::mt19937 random(13);
    // Bytes around the edges of UTF-8: ASCII, continuations, every kind of lead byte.
    const unsigned char alphabet[] = {'a',  0x00, 0x7F, 0x80, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0,
                                      0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0xA0, 0x9F, 0x90};
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            bytes += static_cast<char>(alphabet[random() % sizeof alphabet]);
        SearchSubject subject(bytes, DocumentEncoding::Utf8);
        const QString& text = subject.text();
        const QByteArray asBytes(bytes.data(), static_cast<qsizetype>(bytes.size()));
        // Valid UTF-8 reads exactly as Qt reads it; anything else still gives valid UTF-16.
        if (QString::fromUtf8(asBytes).toUtf8() == asBytes) {
            EXPECT_EQ(text, QString::fromUtf8(asBytes));
        }
        // For any input the text must come back unchanged through UTF-8.
        EXPECT_EQ(QString::fromUtf8(text.toUtf8()), text);
        EXPECT_EQ(subject.bytePosition(text.size()), bytes.size());
        std::size_t previous = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            // Low surrogates are skipped because they sit inside a character, and no byte position
            // maps to them.
            if (i < text.size() && text[i].isLowSurrogate()) continue;
            const std::size_t position = subject.bytePosition(i);
            EXPECT_EQ(subject.textIndex(position), i);
            if (i > 0) {
                // Byte positions must rise strictly with the text index, since each character
                // takes at least one byte.
                EXPECT_GT(position, previous);
            }
            previous = position;
        }
    }
}

}  // namespace
}  // namespace tarn::app
