/*
 * Checks the multi-language highlighter, which hands a line to a default HTML highlighter until a
 * scheme's start expression matches. It emits that match as a marker token, passes the text up to
 * the end expression to the scheme's own highlighter, then goes back to the default one. Each case
 * fixes the range a line starts from, the tokens scanLine collects and the range left at the
 * line's end, packed as packed() builds it. Many tests give every scheme a placeholder
 * highlighter, so a scheme's text comes back as one piece and any split comes from the
 * multi-language highlighter alone. Further tests cover the attribute list, change notices,
 * refused cycles and expressions, marker checks, nested and custom ranges, and long lines.
 */
#include "highlight/multi_highlighter.h"

#include <gtest/gtest.h>

#include <memory>

#include "highlight/document_highlighters.h"
#include "highlight/html_highlighter.h"
#include "highlight/placeholder_highlighter.h"
#include "token_scan.h"

namespace tarn::highlight {
namespace {

// Marker tokens are expected with kind 0 and the attribute name "Marker", whether they open or
// close a scheme.
constexpr int kMarker = 0;
// The kind that a placeholder-highlighted region comes back as.
constexpr int kPiece = static_cast<int>(PlaceholderTokenKind::Piece);
// The HTML range most cases start and end in, as the plain Range that packed() takes.
constexpr Range kInText = static_cast<Range>(HtmlRange::InText);

// Turns an HTML token kind into the int that ScannedToken stores.
int html(HtmlTokenKind kind) {
    return static_cast<int>(kind);
}

// The range of the main window's highlighter: the open scheme (-1 for none) in bits 0-2, the
// inner highlighter's range in the next 4 bits while a scheme is open, the HTML range above.
Range packed(int openScheme, Range htmlRange, Range innerRange = 0) {
    // With no scheme open only the HTML range is shifted: packed(-1, r) is r << 3 with 0 in the
    // low three bits.
    std::uint32_t value = static_cast<std::uint32_t>(htmlRange);
    // With a scheme open the inner range sits just below the HTML range: packed(1, h, c) is ((h <<
    // 4) | c) << 3 | 2.
    if (openScheme >= 0) value = value << 4 | static_cast<std::uint32_t>(innerRange);
    // Storing openScheme + 1 keeps 0 for none, so scheme indices 0 to 6 fit the three bits.
    return static_cast<Range>(value << 3 | static_cast<std::uint32_t>(openScheme + 1));
}

// One line of a document: the range it starts from, its text, the tokens expected in order, and
// the range it must leave for the next line.
struct MultiCase {
    Range in;
    std::string line;
    std::vector<ScannedToken> tokens;
    Range out;
};

ScannedToken marker(std::string text) {
    return {std::move(text), kMarker, "Marker"};
}
// The placeholder's pieces carry an empty attribute name.
ScannedToken piece(std::string text) {
    return {std::move(text), kPiece, ""};
}
// Text and Symbol tokens of the HTML highlighter, the two kinds most cases need.
ScannedToken text(std::string text) {
    return {std::move(text), html(HtmlTokenKind::Text), "Text"};
}
ScannedToken symbol(std::string text) {
    return {std::move(text), html(HtmlTokenKind::Symbol), "Symbol"};
}

// The editor's schemes, with one stand-in highlighter for CSS, JavaScript and PHP, so that the
// tokens show the multi-language highlighter's own work.
struct StandInDocument {
    // The default highlighter is set first, then the editor's schemes are copied, and then every
    // copied scheme's highlighter is swapped for the one placeholder, so each scheme region is
    // scanned by standIn_.
    StandInDocument() {
        multi_.setDefaultHighlighter(&editor_.html());
        // Copies the editor's six schemes with their names, expressions and highlighters; the loop
        // below replaces only the highlighters.
        multi_.assignSchemes(editor_.multi());
        for (int i = 0; i < multi_.schemeCount(); ++i)
            multi_.scheme(i).setHighlighter(&standIn_);
    }

    MultiHighlighter& multi() { return multi_; }
    HtmlHighlighter& html() { return editor_.html(); }

private:
    DocumentHighlighters editor_;
    PlaceholderHighlighter standIn_;
    // Declared last, so it is built after editor_ and standIn_, whose highlighters it points to,
    // and destroyed before them.
    MultiHighlighter multi_;
};

class DocumentLines : public ::testing::TestWithParam<MultiCase> {};

// Each case builds a fresh document, so no range or setting carries over from another case.
TEST_P(DocumentLines, GiveTheirTokensAndRange) {
    const MultiCase& test = GetParam();
    StandInDocument highlighters;
    // scanLine restores test.in, reads tokens to the line end and reports the range the
    // highlighter ends with.
    const ScannedLine scanned = scanLine(highlighters.multi(), test.in, test.line);
    EXPECT_EQ(scanned.tokens, test.tokens);
    EXPECT_EQ(scanned.range, test.out);
}

// Scheme 1 opens at "<style>", scheme 3 at the script tag with attributes, scheme 4 at "</script>"
// and scheme 5 at "<?"; a region still open at the line end is kept in the range, and an empty
// line leaves it unchanged. In "<?a</script>b" scheme 4 wins over the "<?" at the start because it
// comes earlier in scheme order, and the HTML range InTag reached before the marker is kept in the
// packed range.
INSTANTIATE_TEST_SUITE_P(
    Schemes, DocumentLines,
    ::testing::Values(
        MultiCase{packed(-1, kInText),
                  "<style>a{color:red}</style>",
                  {marker("<style>"), piece("a{color:red}"), marker("</style>")},
                  packed(-1, kInText)},
        MultiCase{packed(-1, kInText), "<style>", {marker("<style>")}, packed(1, kInText)},
        MultiCase{packed(1, kInText),
                  "b{}</style>x",
                  {piece("b{}"), marker("</style>"), text("x")},
                  packed(-1, kInText)},
        MultiCase{packed(1, kInText), "", {}, packed(1, kInText)},
        // The first scheme that matches anywhere wins, even later in the line.
        MultiCase{packed(-1, kInText),
                  "<style type=\"text/css\">b{}<style>",
                  {symbol("<"),
                   {"style", html(HtmlTokenKind::Key), "Reserved Word"},
                   {" ", html(HtmlTokenKind::Space), "Space"},
                   {"type", html(HtmlTokenKind::Identifier), "Identifier"},
                   symbol("="),
                   {"\"text/css\"", html(HtmlTokenKind::Value), "Value"},
                   symbol(">"),
                   text("b{}"),
                   marker("<style>")},
                  packed(1, kInText)},
        MultiCase{packed(-1, kInText),
                  "<?a</script>b",
                  {symbol("<"),
                   {"", html(HtmlTokenKind::UnknownTag), "Unknown Word"},
                   {"?a", html(HtmlTokenKind::Identifier), "Identifier"},
                   marker("</script>"),
                   piece("b")},
                  packed(4, static_cast<Range>(HtmlRange::InTag))},
        MultiCase{packed(-1, kInText),
                  "<?php echo 1; ?>",
                  {marker("<?"), piece("php echo 1; "), marker("?>")},
                  packed(-1, kInText)},
        MultiCase{packed(-1, kInText),
                  "x</script>y</script>z",
                  {text("x"), marker("</script>"), piece("y"), marker("</script>"), text("z")},
                  packed(-1, kInText)},
        MultiCase{packed(-1, kInText),
                  "/php><php<style></style>",
                  {marker("/php>"), marker("<php"), marker("<style>"), marker("</style>")},
                  packed(-1, kInText)},
        MultiCase{
            packed(-1, kInText),
            "<script language=\"JavaScript\" type=\"text/javascript\">f()",
            {marker("<script language=\"JavaScript\" type=\"text/javascript\">"), piece("f()")},
            packed(3, kInText)}));

// The default highlighter's state is carried around a region: it resumes in the quoted value after
// "?>", and a comment that ends before "<?" leaves InText packed with scheme 5. In the raw range
// below, bits 0-2 hold 7, naming scheme 6 of six numbered 0 to 5; bits 3-6 hold 5 and kInText lies
// above. With no such scheme, all bits above bit 2 go to the HTML highlighter, which ends InText
// after "a".
INSTANTIATE_TEST_SUITE_P(
    DefaultLanguage, DocumentLines,
    ::testing::Values(
        // The HTML range goes on after the scheme as it was before it.
        MultiCase{packed(-1, kInText),
                  "<b title='<?x?>'>",
                  {symbol("<"),
                   {"b", html(HtmlTokenKind::Key), "Reserved Word"},
                   {" ", html(HtmlTokenKind::Space), "Space"},
                   {"title", html(HtmlTokenKind::Identifier), "Identifier"},
                   symbol("="),
                   {"'", html(HtmlTokenKind::Value), "Value"},
                   marker("<?"),
                   piece("x"),
                   marker("?>"),
                   {"'", html(HtmlTokenKind::Value), "Value"},
                   symbol(">")},
                  packed(-1, kInText)},
        MultiCase{packed(-1, static_cast<Range>(HtmlRange::InComment)),
                  "a --><?",
                  {{"a -->", html(HtmlTokenKind::Comment), "Comment"}, marker("<?")},
                  packed(5, kInText)},
        // A first token of length 0 does not start the line again.
        MultiCase{packed(-1, kInText),
                  "&amp;x",
                  {text(""), {"&amp;", html(HtmlTokenKind::Entity), "Escape Ampersand"}, text("x")},
                  packed(-1, kInText)},
        // The line ends at its first NUL, for the markers too.
        MultiCase{
            packed(-1, kInText), std::string("a\0<style>", 9), {text("a")}, packed(-1, kInText)},
        // Open scheme 6 does not exist: nothing is open, the HTML range is what stands above.
        MultiCase{
            static_cast<Range>(kInText << 7 | 5 << 3 | 7), "a", {text("a")}, packed(-1, kInText)},
        // So is it in the range of a line not yet scanned; the HTML highlighter keeps the low
        // byte of what stands above.
        MultiCase{kUnscannedRange, "", {}, packed(-1, 0xFF)}));

// Indices 0-5 are the six schemes' marker attributes, the default highlighter's follow from 6,
// then each scheme highlighter's in scheme order; the placeholder has none, so its six uses add
// nothing to the count.
TEST(MultiHighlighter, EnumeratesMarkersThenEachHighlightersAttributes) {
    StandInDocument highlighters;
    MultiHighlighter& multi = highlighters.multi();
    HtmlHighlighter& html = highlighters.html();
    ASSERT_EQ(multi.attributeCount(), 6 + html.attributeCount());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(multi.attributeAt(i), &multi.scheme(i).markerAttri());
    // The HTML highlighter's list starts with Comment and ends with Value.
    EXPECT_EQ(multi.attributeAt(6), &html.commentAttri());
    EXPECT_EQ(multi.attributeAt(6 + html.attributeCount() - 1), &html.valueAttri());
    // Indices outside 0 to attributeCount() - 1 give null.
    EXPECT_EQ(multi.attributeAt(-1), nullptr);
    EXPECT_EQ(multi.attributeAt(multi.attributeCount()), nullptr);

    // A highlighter used by two schemes is listed for each.
    HtmlHighlighter inner;
    multi.scheme(1).setHighlighter(&inner);
    multi.scheme(2).setHighlighter(&inner);
    // Schemes 1 and 2 now each list the same inner highlighter: with c HTML attributes, 6 markers
    // plus c for the default plus c for each scheme.
    EXPECT_EQ(multi.attributeCount(), 6 + 3 * html.attributeCount());
    // Index 6 + 2c starts scheme 2's listing, which points into the shared inner highlighter.
    EXPECT_EQ(multi.attributeAt(6 + 2 * html.attributeCount()), &inner.commentAttri());

    const HighlighterAttributes& marker = multi.scheme(0).markerAttri();
    EXPECT_EQ(marker.name(), "Marker");
    // The marker default is bold over a background colour, with no foreground of its own, and that
    // background is also its default.
    EXPECT_EQ(marker.background(), 0x00FFFFu);
    EXPECT_EQ(marker.foreground(), clNone);
    EXPECT_EQ(marker.style(), (FontStyles{fsBold}));
    EXPECT_EQ(marker.defaultBackground(), 0x00FFFFu);
}

// Range-dependent questions go to whichever highlighter the range makes active: scheme 1's inner
// HTML highlighter while it is open, the default HTML highlighter once the range is cleared.
TEST(MultiHighlighter, AnswersForTheOpenSchemesHighlighter) {
    StandInDocument highlighters;
    MultiHighlighter& multi = highlighters.multi();
    HtmlHighlighter inner;
    multi.scheme(1).setHighlighter(&inner);
    // Scheme 1 open, with its inner highlighter inside a comment.
    multi.restoreRange(packed(1, kInText, static_cast<Range>(HtmlRange::InComment)));
    EXPECT_EQ(multi.defaultAttribute(GenericAttribute::comment), &inner.commentAttri());
    // Starting inside the inner comment, the first token "-->" takes the inner highlighter's
    // Comment attribute, not the default's.
    multi.startLine("-->x", 0);
    EXPECT_EQ(multi.tokenAttribute(), &inner.commentAttri());
    // After clearing, no scheme is open, so the default highlighter answers again.
    multi.clearRange();
    EXPECT_EQ(multi.defaultAttribute(GenericAttribute::comment),
              &highlighters.html().commentAttri());
    EXPECT_EQ(multi.identifierChars(), highlighters.html().identifierChars());
    EXPECT_EQ(multi.languageName(), "General Multi-Highlighter");
}

// With no default highlighter no markers are found: the whole line comes back as one token of the
// placeholder's kind with no attribute name, and the range stays 0.
TEST(MultiHighlighter, WithoutDefaultHighlighterALineIsOneToken) {
    MultiHighlighter multi;
    Scheme& scheme = multi.addScheme();
    PlaceholderHighlighter inner;
    scheme.setStartExpr("<");
    scheme.setEndExpr(">");
    scheme.setHighlighter(&inner);
    multi.clearRange();
    for (const char* line : {"a<b>c", ""}) {
        const ScannedLine scanned = scanLine(multi, 0, line);
        // An empty line gives no tokens at all, not one empty piece.
        if (*line)
            EXPECT_EQ(scanned.tokens, std::vector<ScannedToken>{piece(line)});
        else
            EXPECT_TRUE(scanned.tokens.empty());
        EXPECT_EQ(scanned.range, 0);
    }
    // Without a default highlighter the identifier characters are those of a fresh placeholder
    // highlighter.
    EXPECT_EQ(multi.identifierChars(), PlaceholderHighlighter().identifierChars());
}

// Using a multi-language highlighter inside itself, directly or through another that already uses
// it as default, throws std::invalid_argument, and the refused pointer is not kept.
TEST(MultiHighlighter, RefusesToUseItself) {
    MultiHighlighter multi;
    MultiHighlighter outer;
    // outer now uses multi, so multi taking outer would close a cycle.
    outer.setDefaultHighlighter(&multi);
    try {
        multi.setDefaultHighlighter(&multi);
        FAIL() << "accepted itself";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "A MultiHighlighter cannot be its own DefaultHighlighter.");
    }
    EXPECT_THROW(multi.setDefaultHighlighter(&outer), std::invalid_argument);
    // addScheme still adds scheme 0 even though the setHighlighter on it throws; the check below
    // finds it without a highlighter.
    EXPECT_THROW(multi.addScheme().setHighlighter(&outer), std::invalid_argument);
    EXPECT_EQ(multi.defaultHighlighter(), nullptr);
    EXPECT_EQ(multi.scheme(0).highlighter(), nullptr);
}

// A rejected expression throws std::invalid_argument whose message joins the quoted expression and
// the error text with "\r", and the scheme keeps its previous expression.
TEST(Scheme, RefusesAnInvalidExpressionAndKeepsTheOldOne) {
    MultiHighlighter multi;
    Scheme& scheme = multi.addScheme();
    scheme.setStartExpr("<b>");
    try {
        scheme.setStartExpr("a(b");
        FAIL() << "accepted an invalid expression";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(),
                     "\"a(b\" is not a valid Regular Expression.\rError (pos 3): missing closing "
                     "parenthesis");
    }
    EXPECT_EQ(scheme.startExpr(), "<b>");
    // A repeat whose minimum exceeds its maximum is rejected too; the end expression stays empty
    // as it started.
    EXPECT_THROW(scheme.setEndExpr("x{2,1}"), std::invalid_argument);
    EXPECT_EQ(scheme.endExpr(), "");
}

// A small document: HTML with one scheme whose expressions the test chooses.
struct OneScheme {
    // Both highlighters are declared before multi, so they are built before it and destroyed after
    // it.
    HtmlHighlighter html;
    PlaceholderHighlighter inner;
    MultiHighlighter multi;
    // Initialised after multi because member initializers run in declaration order; it refers to
    // scheme 0.
    Scheme& scheme = multi.addScheme();

    // The one scheme uses the placeholder, so its region comes back as one piece between markers.
    OneScheme(const char* start, const char* end) {
        multi.setDefaultHighlighter(&html);
        scheme.setStartExpr(start);
        scheme.setEndExpr(end);
        scheme.setHighlighter(&inner);
    }
};

TEST(Scheme, ExpressionsAreRegularAndSearchTheRestOfTheLine) {
    // An anchored expression matches right after the previous marker.
    OneScheme document("<s[a-z]*>", "^x|</s>");
    // "<sab>" opens, "^x" matches right after it and closes, "<s>" opens again, "y" is the region
    // and "</s>" closes it.
    EXPECT_EQ(scanLine(document.multi, packed(-1, kInText), "<sab>x<s>y</s>").tokens,
              (std::vector<ScannedToken>{marker("<sab>"), marker("x"), marker("<s>"), piece("y"),
                                         marker("</s>")}));
    // With case sensitivity off, "<SA>" matches "<s[a-z]*>" and "</S>" matches "</s>".
    document.scheme.setCaseSensitive(false);
    EXPECT_EQ(scanLine(document.multi, packed(-1, kInText), "<SA>a</S>").tokens,
              (std::vector<ScannedToken>{marker("<SA>"), piece("a"), marker("</S>")}));
}

// An empty match counts as no match: "q*" matches only the empty string at the start of "abq>", so
// no scheme opens and the whole line is HTML text.
TEST(Scheme, AnExpressionMatchingNothingEndsTheSearch) {
    OneScheme document("q*", ">");
    EXPECT_EQ(scanLine(document.multi, packed(-1, kInText), "abq>").tokens,
              (std::vector<ScannedToken>{text("abq>")}));
    // From scheme 0 open, ">" closes it after the piece "q"; then "q*" finds only an empty match
    // in "x", which stays HTML text.
    EXPECT_EQ(scanLine(document.multi, packed(0, kInText), "q>x").tokens,
              (std::vector<ScannedToken>{piece("q"), marker(">"), text("x")}));
}

// Marker checks may change a marker's position, length and text before it is used; the start check
// here trims "<?" to "?", and the end check drops every end marker by clearing its text.
TEST(Scheme, MarkerChecksCanMoveOrDropMarkers) {
    OneScheme document("<\\?", "\\?>");
    int checks = 0;
    document.scheme.setOnCheckStartMarker([&](MultiHighlighter& sender, int& startPos,
                                              int& markerLen, std::string& markerText, int line) {
        EXPECT_EQ(&sender, &document.multi);
        EXPECT_EQ(markerText, "<?");
        EXPECT_EQ(line, 0);
        ++checks;
        // Moving the start by one with length 1 leaves "<" to the HTML highlighter, which emits it
        // as a symbol.
        startPos += 1;  // only the "?" is the marker
        markerLen = 1;
    });
    document.scheme.setOnCheckEndMarker(
        [](MultiHighlighter&, int& startPos, int&, std::string& markerText, int) {
            markerText.clear();  // no end marker
            // With the text cleared, the moved position does not show in the tokens.
            startPos = 1000;
        });
    const ScannedLine scanned = scanLine(document.multi, packed(-1, kInText), "a<?b?>c");
    // The scheme opened at "?" and stays open: the dropped end marker closes nothing.
    EXPECT_EQ(scanned.tokens,
              (std::vector<ScannedToken>{text("a"), symbol("<"), marker("?"), piece("b?>c")}));
    // Only the one start marker reached the start check.
    EXPECT_EQ(checks, 1);
    // The HTML range after "<" is TagName, and it is stored under open scheme 0 for the next line.
    EXPECT_EQ(scanned.range, packed(0, static_cast<Range>(HtmlRange::TagName)));
}

// A scheme is passed over when its highlighter is disabled or one of its expressions is empty; the
// line then scans as plain HTML.
TEST(Scheme, SkippedWithoutBothExpressionsOrAnEnabledHighlighter) {
    OneScheme document("<", ">");
    const std::vector<ScannedToken> plain{
        text("a"), symbol("<"), {"b", html(HtmlTokenKind::Key), "Reserved Word"}, symbol(">")};
    document.inner.setEnabled(false);
    EXPECT_EQ(scanLine(document.multi, packed(-1, kInText), "a<b>").tokens, plain);
    document.inner.setEnabled(true);
    // The highlighter is enabled again, but the empty end expression still leaves the scheme
    // unused.
    document.scheme.setEndExpr("");
    EXPECT_EQ(scanLine(document.multi, packed(-1, kInText), "a<b>").tokens, plain);
}

// Each change notifies the handler once with its sender: a marker colour names the scheme, an
// inner attribute names that attribute, an expression or case change names the multi-language
// highlighter, and a highlighter's enabled switch carries no sender.
TEST(MultiHighlighter, ReportsChangesWithTheirSender) {
    OneScheme document("<", ">");
    std::vector<ChangeSender> senders;
    const HandlerId id = document.multi.addChangeHandler(
        [&](const ChangeSender& sender) { senders.push_back(sender); });

    document.scheme.markerAttri().setForeground(0x123456);  // repaint only
    document.html.keyAttri().setStyle({});                  // passed on from the highlighter
    document.scheme.setStartExpr("<[a-z]");                 // rescan
    document.scheme.setCaseSensitive(false);                // rescan
    document.scheme.setStartExpr("<[A-Z]");                 // matches alike: nothing
    document.html.setEnabled(false);                        // passed on, no sender
    // The second start-expression change adds nothing: with case sensitivity off, "<[A-Z]" matches
    // what "<[a-z]" did.
    EXPECT_EQ(senders,
              (std::vector<ChangeSender>{&document.scheme, &document.html.keyAttri(),
                                         static_cast<const CustomHighlighter*>(&document.multi),
                                         static_cast<const CustomHighlighter*>(&document.multi),
                                         std::monostate{}}));
    // After removal the handler hears nothing more, so the count stays at five.
    document.multi.removeChangeHandler(id);
    document.scheme.setCaseSensitive(true);
    EXPECT_EQ(senders.size(), 5u);
}

// Destroying a highlighter clears the scheme's or the default's pointer to it, and each release
// notifies the handler once.
TEST(MultiHighlighter, LetsGoOfDestroyedHighlighters) {
    MultiHighlighter multi;
    std::vector<ChangeSender> senders;
    multi.addChangeHandler([&](const ChangeSender& sender) { senders.push_back(sender); });
    auto html = std::make_unique<HtmlHighlighter>();
    auto inner = std::make_unique<PlaceholderHighlighter>();
    multi.setDefaultHighlighter(html.get());
    Scheme& scheme = multi.addScheme();
    scheme.setHighlighter(inner.get());
    // Drops the notices from setting up, so only the two releases are counted.
    senders.clear();
    inner.reset();
    EXPECT_EQ(scheme.highlighter(), nullptr);
    html.reset();
    EXPECT_EQ(multi.defaultHighlighter(), nullptr);
    EXPECT_EQ(senders.size(), 2u);
    // With both highlighters gone, the line is one piece, as with no default highlighter at all.
    const ScannedLine scanned = scanLine(multi, 0, "a");
    EXPECT_EQ(scanned.tokens, std::vector<ScannedToken>{piece("a")});
}

// Assigned schemes bring over each scheme's name, expressions and highlighter pointer, so the copy
// scans PHP with the editor's own PHP highlighter.
TEST(MultiHighlighter, AssignedSchemesAreCopies) {
    DocumentHighlighters highlighters;
    MultiHighlighter copy;
    copy.setDefaultHighlighter(&highlighters.html());
    copy.assignSchemes(highlighters.multi());
    ASSERT_EQ(copy.schemeCount(), 6);
    EXPECT_EQ(copy.scheme(5).schemeName(), "PHP");
    EXPECT_EQ(copy.scheme(5).startExpr(), "<\\?");
    // The copy points at the editor's highlighter object itself.
    EXPECT_EQ(copy.scheme(5).highlighter(), &highlighters.php());
    EXPECT_EQ(scanLine(copy, packed(-1, kInText), "<?x").tokens,
              (std::vector<ScannedToken>{
                  marker("<?"), {"x", static_cast<int>(PhpTokenKind::Identifier), "Identifier"}}));
    // A newly added scheme shows "Scheme" as its display name.
    EXPECT_EQ(copy.addScheme().displayName(), "Scheme");
}

// A multi-language highlighter as a scheme's highlighter packs ranges the nested way: bits 0-3
// the open scheme + 2, the active highlighter's range above.
TEST(MultiHighlighter, NestedRanges) {
    // The whole document's multi-language highlighter, used below as the outer scheme's
    // highlighter.
    StandInDocument inner;
    HtmlHighlighter html;
    MultiHighlighter outer;
    outer.setDefaultHighlighter(&html);
    Scheme& scheme = outer.addScheme();
    scheme.setStartExpr("<x>");
    scheme.setEndExpr("</x>");
    std::vector<ChangeSender> senders;
    outer.addChangeHandler([&](const ChangeSender& sender) { senders.push_back(sender); });
    scheme.setHighlighter(&inner.multi());
    // Setting the scheme's highlighter notifies once.
    EXPECT_EQ(senders.size(), 1u);

    outer.clearRange();
    // With no scheme open the low 4 bits hold 1 (-1 + 2), with the HTML range above.
    EXPECT_EQ(outer.currentRange(), kInText << 4 | 1);
    // "<b>" is HTML, "<x>" opens outer scheme 0, and inside it the inner highlighter opens its
    // scheme 1 at "<style>".
    const ScannedLine scanned = scanLine(outer, kInText << 4 | 1, "<b><x><style>");
    EXPECT_EQ(scanned.tokens.back(), marker("<style>"));
    // Outer scheme 0 gives 2 in the low bits; the inner highlighter's own packed range, scheme 1
    // over InText, sits above.
    EXPECT_EQ(scanned.range, packed(1, kInText) << 4 | 2);
    // "}" lies in the inner style region, "</style>" closes it, "</x>" closes the outer scheme,
    // and "z" is HTML text again.
    EXPECT_EQ(scanLine(outer, scanned.range, "}</style></x>z").tokens.back(), text("z"));
}

// A custom range handler takes over the range: restoreRange calls it with ropWrite and the given
// value, and currentRange calls it with ropRead and returns whatever the handler leaves in the
// range.
TEST(MultiHighlighter, CustomRanges) {
    DocumentHighlighters highlighters;
    MultiHighlighter& multi = highlighters.multi();
    std::vector<std::pair<RangeOperation, Range>> calls;
    multi.setOnCustomRange(
        [&](const MultiHighlighter& sender, RangeOperation operation, Range& range) {
            EXPECT_EQ(&sender, &multi);
            calls.emplace_back(operation, range);
            // The read starts from 0, as the recorded call shows, and 42 is what comes back.
            if (operation == RangeOperation::ropRead) range = 42;
        });
    multi.restoreRange(7);
    EXPECT_EQ(multi.currentRange(), 42);
    EXPECT_EQ(calls, (std::vector<std::pair<RangeOperation, Range>>{{RangeOperation::ropWrite, 7},
                                                                    {RangeOperation::ropRead, 0}}));
}

// Many markers on one line of several megabytes: each expression is searched anew only where the
// line has moved past its last match.
TEST(MultiHighlighter, LongLinesOfMarkers) {
    StandInDocument highlighters;
    std::string line;
    // The first "</script>" opens scheme 4, the next closes it, and so on; the count is even, so
    // none is left open.
    for (int i = 0; i < 200'000; ++i)
        line += "</script>";
    line += "<?";
    // After the "<?" marker, 4 << 20 bytes of '/' go to the placeholder as one piece.
    line += std::string(4 << 20, '/');
    const ScannedLine scanned = scanLine(highlighters.multi(), packed(-1, kInText), line);
    // 200 000 markers, the "<?" marker and the one piece.
    EXPECT_EQ(scanned.tokens.size(), 200'002u);
    EXPECT_EQ(scanned.range, packed(5, kInText));
}

// The editor colours each region with its language's highlighter.
TEST(DocumentHighlighters, ColourEachRegionInItsLanguage) {
    // The editor's own highlighters: CSS inside style tags, JavaScript inside the script tag, and
    // PHP between "<?" and "?>".
    DocumentHighlighters highlighters;
    const struct {
        const char* line;
        std::vector<ScannedToken> tokens;
    } lines[] = {
        {"<style>a{color:red}</style>",
         {marker("<style>"),
          {"a", static_cast<int>(CssTokenKind::Key), "Reserved Word"},
          {"{", static_cast<int>(CssTokenKind::Symbol), "Symbol"},
          {"color", static_cast<int>(CssTokenKind::Property), "Property"},
          {":", static_cast<int>(CssTokenKind::Symbol), "Symbol"},
          {"red", static_cast<int>(CssTokenKind::Value), "Value"},
          {"}", static_cast<int>(CssTokenKind::Symbol), "Symbol"},
          marker("</style>")}},
        {"<script language=\"JavaScript\" type=\"text/javascript\">var x</script>",
         {marker("<script language=\"JavaScript\" type=\"text/javascript\">"),
          {"var", static_cast<int>(JScriptTokenKind::Key), "Reserved Word"},
          {" ", static_cast<int>(JScriptTokenKind::Space), "Space"},
          {"x", static_cast<int>(JScriptTokenKind::Identifier), "Identifier"},
          marker("</script>")}},
        {"<?php echo 1; ?>",
         {marker("<?"),
          {"php", static_cast<int>(PhpTokenKind::Identifier), "Identifier"},
          {" ", static_cast<int>(PhpTokenKind::Space), "Space"},
          {"echo", static_cast<int>(PhpTokenKind::Key), "Reserved Word"},
          {" ", static_cast<int>(PhpTokenKind::Space), "Space"},
          {"1", static_cast<int>(PhpTokenKind::Number), "Number"},
          {";", static_cast<int>(PhpTokenKind::Symbol), "Symbol"},
          {" ", static_cast<int>(PhpTokenKind::Space), "Space"},
          marker("?>")}},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.line);
        // Every line starts from plain HTML with nothing open.
        EXPECT_EQ(scanLine(highlighters.multi(), packed(-1, kInText), line.line).tokens,
                  line.tokens);
    }
}

}  // namespace
}  // namespace tarn::highlight
