#include "highlight/qsci/highlighter_lexer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "app/source_editor.h"
#include "highlight/document_highlighters.h"
#include "highlight/qsci/line_styling.h"

namespace tarn::highlight::qsci {
namespace {

using Sci = QsciScintillaBase;
using namespace std::string_view_literals;

// Counts the lines it scans.
class CountingHtmlHighlighter : public HtmlHighlighter {
public:
    // Every scanned line goes through startLine once, so scannedLines counts the lines a colourise
    // rescans.
    void startLine(std::string_view text, int lineIndex) override {
        ++scannedLines;
        HtmlHighlighter::startLine(text, lineIndex);
    }
    int scannedLines = 0;
};

// Each line holds a tag, an attribute value and an entity, and ends with lineBreak, so the text
// always ends in an empty line.
std::string htmlLines(int count, const char* lineBreak = "\n") {
    std::string text;
    for (int line = 0; line < count; ++line)
        text += "<p class=\"c" + std::to_string(line) + "\">line &amp; text</p>" + lineBreak;
    return text;
}

// The editor of the program with the document's highlighters, hidden: it styles only when asked.
class HighlighterLexerTest : public ::testing::Test {
protected:
    HighlighterLexerTest() { editor.setLexer(&lexer); }

    // SCI_APPENDTEXT takes a byte count, so text with NUL bytes goes in whole.
    void load(const std::string& text) {
        editor.SendScintilla(Sci::SCI_CLEARALL);
        editor.SendScintilla(Sci::SCI_APPENDTEXT, text.size(), text.data());
    }
    void insert(long position, const char* text) {
        editor.SendScintilla(Sci::SCI_INSERTTEXT, static_cast<unsigned long>(position), text);
    }
    // Styles the text up to the position, as the editor does before it paints.
    void colourise(long end = -1) { editor.SendScintilla(Sci::SCI_COLOURISE, endStyled(), end); }

    long endStyled() const { return editor.SendScintilla(Sci::SCI_GETENDSTYLED); }
    long length() const { return editor.SendScintilla(Sci::SCI_GETLENGTH); }
    long lineStart(int line) const {
        return editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    }
    std::string text() const { return std::string(editor.documentText()); }
    int styleAt(long position) const {
        return static_cast<int>(
            editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(position)));
    }
    std::string styles() const {
        std::string result;
        for (long position = 0; position < length(); ++position)
            result += static_cast<char>(styleAt(position));
        return result;
    }
    // A fresh numbering of the multi highlighter, compared with the editor's styles, so the same
    // highlighter must be numbered alike each time.
    int styleOf(const HighlighterAttributes& attribute) {
        AttributeStyles numbering;
        numbering.assign(&highlighters.multi());
        return numbering.styleOf(&attribute);
    }
    // What a scan of the whole text from its first line gives each byte.
    std::string freshStyles() { return freshStyles(highlighters.multi()); }
    std::string freshStyles(CustomHighlighter& highlighter) {
        AttributeStyles numbering;
        numbering.assign(&highlighter);
        const std::string document = text();
        std::string result(document.size(), '\0');
        highlighter.clearRange();
        std::size_t position = 0;
        for (int line = 0;; ++line) {
            const LineExtent extent = firstLineOf(std::string_view(document).substr(position));
            styleLine(highlighter, numbering, document.substr(position, extent.textLength), line,
                      result.data() + position);
            position += extent.textLength + extent.breakLength;
            if (!extent.breakLength) return result;
        }
    }

    // Members are destroyed in reverse order: the editor first, then the lexer, then the
    // highlighters the lexer points to.
    DocumentHighlighters highlighters;
    HighlighterLexer lexer{&highlighters.multi()};
    app::SourceEditor editor;
};

TEST_F(HighlighterLexerTest, EachByteGetsTheStyleOfItsTokensAttribute) {
    // The sv literal keeps the NUL inside the text; a plain char pointer would end the string
    // there.
    load(std::string("<!-- note -->\r\n<style>a{}</style><b>x</b>\r\n&amp;z\r\na\0<b>\n"sv));
    colourise();
    HtmlHighlighter& html = highlighters.html();
    const long second = lineStart(1);
    const long last = lineStart(3);
    const struct {
        long position;
        int style;
    } cases[] = {
        {0, styleOf(html.commentAttri())},
        {13, 0},  // the line break
        {second, styleOf(highlighters.multi().scheme(1).markerAttri())},
        {second + 10, styleOf(highlighters.multi().scheme(1).markerAttri())},
        {second + 18, styleOf(html.symbolAttri())},
        {second + 19, styleOf(html.keyAttri())},
        {lineStart(2), styleOf(html.andAttri())},
        {last, styleOf(html.textAttri())},
        {last + 1, 0},  // from the NUL byte on
        {last + 3, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(styleAt(c.position), c.style) << c.position;
    EXPECT_EQ(styles(), freshStyles());
    EXPECT_EQ(endStyled(), length());
}

TEST_F(HighlighterLexerTest, EachRegionIsColouredByItsLanguage) {
    load(
        "<p>Hi</p>\n"
        "<style>\n"
        "p { color: red }\n"
        "</style>\n"
        "<script language=\"JavaScript\" type=\"text/javascript\">\n"
        "var x = 1; /* open\n"
        "still */ x++;\n"
        "</script>\n"
        "<?php $name = 'a'; ?>\n");
    colourise();
    const std::string document = text();
    // Position of the needle's first occurrence at or after the start of the given line.
    const auto at = [&](int line, std::string_view needle) {
        return lineStart(line) + static_cast<long>(document.substr(lineStart(line)).find(needle));
    };
    const struct {
        long position;
        const HighlighterAttributes& attribute;
    } cases[] = {
        {at(0, "Hi"), highlighters.html().textAttri()},
        {at(2, "color"), highlighters.css().propertyAttri()},
        {at(2, "red"), highlighters.css().valueAttri()},
        {at(5, "var"), highlighters.javaScript().keyAttri()},
        {at(5, "open"), highlighters.javaScript().commentAttri()},
        {at(6, "still"), highlighters.javaScript().commentAttri()},
        {at(6, "x++"), highlighters.javaScript().identifierAttri()},
        {at(8, "$name"), highlighters.php().variableAttri()},
        {at(8, "'a'"), highlighters.php().stringAttri()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(styleAt(c.position), styleOf(c.attribute)) << c.position;
    EXPECT_EQ(styles(), freshStyles());
}

TEST_F(HighlighterLexerTest, TypingACommentOpenerRestylesTheFollowingLinesAndClosingRestores) {
    load(htmlLines(40));
    colourise();
    const std::string before = styles();
    const long oldNext = lineStart(21);
    insert(lineStart(20), "<!--");
    colourise(lineStart(21));
    EXPECT_EQ(endStyled(), lineStart(21));  // what the screen needs; the next line waits
    insert(lineStart(5), "y");              // an edit above that keeps its line's range
    colourise();
    EXPECT_EQ(styles(), freshStyles());
    EXPECT_EQ(styleAt(lineStart(30) + 3), styleOf(highlighters.html().commentAttri()));

    insert(lineStart(20) + 4, "-->");
    colourise();
    EXPECT_EQ(styles(), freshStyles());
    EXPECT_EQ(styles().substr(static_cast<std::size_t>(lineStart(21))),
              before.substr(static_cast<std::size_t>(oldNext)));
}

TEST_F(HighlighterLexerTest, AnEditRescansTheLinesItChangesUpToAnUnchangedRange) {
    CountingHtmlHighlighter html;
    lexer.setHighlighter(&html);
    const struct {
        const char* what;
        std::string document;
        int line, column;
        long removed;
        const char* inserted;
        int scannedLines;
    } cases[] = {
        {"a character in a value", htmlLines(40), 20, 12, 0, "x", 1},
        {"a line break in text", htmlLines(40), 20, 20, 0, "\n", 3},  // and the line after
        // The carriage return that ended line 18 ends it together with the line feed now.
        {"a line joined to a carriage return", htmlLines(19, "\r") + "XY\n" + htmlLines(20, "\r"),
         19, 0, 2, "", 1},
    };
    for (const auto& c : cases) {
        load(c.document);
        colourise();
        const long position = lineStart(c.line) + c.column;
        // Target and REPLACETARGET make one edit that removes `removed` bytes and inserts the text
        // in their place.
        editor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(position),
                             position + c.removed);
        editor.SendScintilla(Sci::SCI_REPLACETARGET, std::strlen(c.inserted), c.inserted);
        // Zeroed after the load's colourise so only the edit's rescan is counted.
        html.scannedLines = 0;
        colourise();
        EXPECT_EQ(html.scannedLines, c.scannedLines) << c.what;
        EXPECT_EQ(styles(), freshStyles(html)) << c.what;
    }
}

TEST_F(HighlighterLexerTest, EveryEditBeforeStylingIsRescanned) {
    load(htmlLines(60));
    colourise();
    insert(lineStart(50), "<a href='x\n");  // changes the range of every following line
    insert(lineStart(10), "y");             // keeps its line's range
    colourise(lineStart(12));
    EXPECT_EQ(endStyled(), lineStart(50));  // up to the line that still needs a scan
    colourise();
    EXPECT_EQ(styles(), freshStyles());
}

TEST_F(HighlighterLexerTest, InsertedAndRemovedLinesAreFollowedWhateverTheLineBreaks) {
    for (const std::string lineBreak : {"\n", "\r\n", "\r"}) {
        // Names the line break in failure messages.
        SCOPED_TRACE(lineBreak == "\n" ? "LF" : lineBreak == "\r" ? "CR" : "CR LF");
        load(htmlLines(30, lineBreak.c_str()));
        colourise();
        const std::string inserted = "<b>" + lineBreak + "<!-- a" + lineBreak + "b --> <i";
        insert(lineStart(12) + 3, inserted.c_str());
        colourise();
        EXPECT_EQ(styles(), freshStyles());
        editor.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(lineStart(5) + 2),
                             lineStart(9) - lineStart(5));
        colourise();
        EXPECT_EQ(styles(), freshStyles());
        editor.SendScintilla(Sci::SCI_UNDO);
        editor.SendScintilla(Sci::SCI_UNDO);
        colourise();
        EXPECT_EQ(styles(), freshStyles());
        // From the last byte of a line break into the next line (a CR LF keeps its CR), then an
        // edit above it before the editor styles again.
        editor.SendScintilla(Sci::SCI_DELETERANGE, static_cast<unsigned long>(lineStart(7) - 1),
                             4L);
        insert(lineStart(2), "x");
        colourise();
        EXPECT_EQ(styles(), freshStyles());
        // A line feed after a carriage return joins the two into one line break.
        insert(lineStart(3) - 1, "\r\n");
        insert(lineStart(3), "\n");
        colourise();
        EXPECT_EQ(styles(), freshStyles());
    }
}

// Edits anywhere, styled in parts as screens would ask for them, end in the styles of a full scan.
TEST_F(HighlighterLexerTest, RandomEditsAndPartialStylingMatchAFullScan) {
    // Openers and closers of comments, attribute values, style and PHP blocks, an entity, each
    // break kind, a tag split by a break and a NUL byte; the sv suffix keeps "\0" at one byte.
    const std::string_view pieces[] = {
        "<!--"sv, "-->"sv,   "<a href='"sv, "'>"sv, "\""sv,   "<style>"sv, "</style>"sv, "<?"sv,
        "?>"sv,   "&amp;"sv, "x"sv,         "\n"sv, "\r\n"sv, "\r"sv,      "<b\n>"sv,    "\0"sv};
    std::mt19937 random(5);
    // A number from 0 to bound - 1, and 0 for a bound of 0 or 1: below(3) gives 0, 1 or 2.
    auto below = [&random](long bound) {
        return std::uniform_int_distribution<long>(0, std::max(bound - 1, 0L))(random);
    };
    load(htmlLines(30));
    colourise();
    for (int round = 0; round < 300; ++round) {
        // One to three edits per round, since below(3) is 0 to 2 and the loop runs edit + 1 times.
        for (long edit = below(3); edit >= 0; --edit) {
            const long position = below(length() + 1);
            // One edit in three removes below(12) bytes, cut at the document's end; when that
            // count is above 0 nothing is inserted.
            const long removed = below(3) == 0 ? std::min(below(12), length() - position) : 0;
            const std::string_view piece = removed ? ""sv : pieces[below(std::size(pieces))];
            editor.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(position),
                                 position + removed);
            editor.SendScintilla(Sci::SCI_REPLACETARGET, piece.size(), piece.data());
        }
        // Styles to a random point as a screen would, leaving the rest pending into the next
        // round.
        colourise(below(length() + 1));
        if (round % 10 == 0) {
            colourise();
            // ASSERT ends the test at the first mismatch, naming its round.
            ASSERT_EQ(styles(), freshStyles()) << "round " << round;
        }
    }
}

TEST_F(HighlighterLexerTest, AnAttributeChangeRepaintsWithoutRescanning) {
    load(htmlLines(10));
    colourise();
    HtmlHighlighter& html = highlighters.html();
    const unsigned long key = styleOf(html.keyAttri());
    html.keyAttri().setForeground(0x112233);
    html.keyAttri().setStyle({fsItalic});
    // Both Color and the editor's colours keep red in the low byte, so the same number reads back.
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_STYLEGETFORE, key), 0x112233);
    EXPECT_TRUE(editor.SendScintilla(Sci::SCI_STYLEGETITALIC, key));
    EXPECT_FALSE(editor.SendScintilla(Sci::SCI_STYLEGETBOLD, key));
    HighlighterAttributes& marker = highlighters.multi().scheme(1).markerAttri();
    marker.setBackground(0x0000FF);
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_STYLEGETBACK, styleOf(marker)), 0x0000FF);
    // Attribute changes leave the styled end where it was: no rescan.
    EXPECT_EQ(endStyled(), length());

    // attributesChanged on the multi highlighter, by contrast, drops all styling, and the next
    // colourise starts from byte 0.
    highlighters.multi().attributesChanged(&highlighters.multi());
    EXPECT_EQ(endStyled(), 0);
    colourise();
    EXPECT_EQ(styles(), freshStyles());
}

TEST_F(HighlighterLexerTest, NoColourIsTheEditorsOwnLook) {
    const unsigned long text = styleOf(highlighters.html().textAttri());
    const unsigned long key = styleOf(highlighters.html().keyAttri());
    // The text attribute has no colour of its own, so its style takes style 0's foreground; the
    // key attribute keeps its own foreground but style 0's background.
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_STYLEGETFORE, text),
              editor.SendScintilla(Sci::SCI_STYLEGETFORE, 0UL));
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_STYLEGETFORE, key), 0xFF0080);
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_STYLEGETBACK, key),
              editor.SendScintilla(Sci::SCI_STYLEGETBACK, 0UL));
    char font[64] = {};
    editor.SendScintilla(Sci::SCI_STYLEGETFONT, key, font);
    EXPECT_EQ(QString(font), editor.font().family());
    EXPECT_EQ(lexer.defaultColor(), editor.color());
    EXPECT_EQ(lexer.defaultPaper(), editor.paper());
}

TEST_F(HighlighterLexerTest, ASwitchedOffHighlighterPaintsPlain) {
    load(htmlLines(5));
    colourise();
    // Switched off, the next colourise restyles everything as 0 and tokenAt finds nothing.
    highlighters.multi().setEnabled(false);
    colourise();
    EXPECT_EQ(styles(), std::string(static_cast<std::size_t>(length()), '\0'));
    EXPECT_FALSE(lexer.tokenAt(0, 0));
    highlighters.multi().setEnabled(true);
    colourise();
    EXPECT_EQ(styles(), freshStyles());
}

TEST_F(HighlighterLexerTest, ADestroyedHighlighterLeavesThePlainLook) {
    auto html = std::make_unique<HtmlHighlighter>();
    lexer.setHighlighter(html.get());
    load(htmlLines(3));
    colourise();
    EXPECT_NE(styleAt(0), 0);
    // Destroying the highlighter clears the lexer's pointer to it, so the next colourise styles
    // plainly.
    html.reset();
    EXPECT_EQ(lexer.highlighter(), nullptr);
    colourise();
    EXPECT_EQ(styles(), std::string(static_cast<std::size_t>(length()), '\0'));
}

TEST_F(HighlighterLexerTest, TheTokenAtAPosition) {
    load("<p>\n<a href=\"x\">&amp;b</a>\n");
    const HtmlHighlighter& html = highlighters.html();
    const struct {
        int line, column;
        std::optional<PositionToken> token;
    } cases[] = {
        {1, 0, PositionToken{0, "<", &html.symbolAttri(), int(HtmlTokenKind::Symbol)}},
        {1, 5, PositionToken{3, "href", &html.identifierAttri(), int(HtmlTokenKind::Identifier)}},
        {1, 12, PositionToken{12, "&amp;", &html.andAttri(), int(HtmlTokenKind::Entity)}},
        {1, 30, std::nullopt},
        {1, -1, std::nullopt},
        {3, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<PositionToken> token = lexer.tokenAt(c.line, c.column);
        ASSERT_EQ(token.has_value(), c.token.has_value()) << c.line << ":" << c.column;
        if (!token) continue;
        EXPECT_EQ(token->start, c.token->start);
        EXPECT_EQ(token->text, c.token->text);
        EXPECT_EQ(token->attribute, c.token->attribute);
        EXPECT_EQ(token->kind, c.token->kind);
    }
}

TEST_F(HighlighterLexerTest, WordsAreMadeOfIdentifierCharactersThatBreakNoWord) {
    load("ab<cd-x");
    auto wordEnd = [this] { return editor.SendScintilla(Sci::SCI_WORDENDPOSITION, 0UL, 1L); };
    EXPECT_EQ(wordEnd(), 2);  // HTML identifiers are letters, digits and the underscore
    PlaceholderHighlighter anyPrintable;
    lexer.setHighlighter(&anyPrintable);
    EXPECT_EQ(wordEnd(), 5);  // "<" is an identifier character, "-" breaks words
    // With no highlighter the word ends at 2 as with HTML.
    lexer.setHighlighter(nullptr);
    EXPECT_EQ(wordEnd(), 2);
}

// The editor as the program shows it: styling follows what the window paints, and the rest of
// the document is styled while the program is idle.
class ShownEditorTest : public HighlighterLexerTest {
protected:
    void SetUp() override {
        editor.resize(600, 300);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }
    bool waitUntilStyled() {
        // qWaitFor keeps processing events, so idle styling goes on, until the whole text is
        // styled or the wait times out.
        return QTest::qWaitFor([this] { return endStyled() == length(); });
    }
};

TEST_F(ShownEditorTest, TypingInTheMiddleRestylesTheFollowingLines) {
    load(htmlLines(400));
    ASSERT_TRUE(waitUntilStyled());
    QSignalSpy textChanged(&editor, &QsciScintilla::textChanged);
    QSignalSpy linesChanged(&editor, &QsciScintilla::linesChanged);
    editor.setCursorPosition(200, 0);
    QTest::keyClicks(&editor, "<!--");
    ASSERT_TRUE(waitUntilStyled());
    EXPECT_EQ(styleAt(lineStart(399) + 3), styleOf(highlighters.html().commentAttri()));
    EXPECT_EQ(styles(), freshStyles());
    EXPECT_GE(textChanged.count(), 1);
    // Typing <!-- adds no line, so linesChanged never fires.
    EXPECT_EQ(linesChanged.count(), 0);

    QTest::keyClicks(&editor, "-->");
    QTest::keyClick(&editor, Qt::Key_Return);
    ASSERT_TRUE(waitUntilStyled());
    EXPECT_EQ(styleAt(lineStart(399) + 3), styleOf(highlighters.html().identifierAttri()));
    EXPECT_EQ(styles(), freshStyles());
    EXPECT_TRUE(QTest::qWaitFor([&] { return linesChanged.count() == 1; }));
}

}  // namespace
}  // namespace tarn::highlight::qsci
