/*
 * Tests what every highlighter shares through CustomHighlighter. This covers attributes that
 * report only real changes, the attribute list in case-insensitive name order, and the
 * change-handler chain and removal handlers. It also covers assign between highlighters, the base
 * answers, and the placeholder's scan of a whole line as one token. NamedAttributes gives each
 * test the attribute names it needs.
 */
#include "highlight/custom_highlighter.h"

#include <gtest/gtest.h>

#include "highlight/placeholder_highlighter.h"

namespace tarn::highlight {
namespace {

// A highlighter with attributes of the test's choosing.
class NamedAttributes : public PlaceholderHighlighter {
public:
    // Each attribute gets foreground 0x10 as it is registered, which the tests read back as its
    // default foreground. bindAttributeChanges runs once all are registered; the chain test below
    // needs attribute changes to reach the highlighter's handlers.
    explicit NamedAttributes(std::initializer_list<const char*> names) {
        for (const char* name : names)
            registerAttribute(std::make_unique<HighlighterAttributes>(name)).setForeground(0x10);
        bindAttributeChanges();
    }
    // Looks an attribute up by its exact name; an unknown name throws, so a mistyped name fails
    // the test at once.
    HighlighterAttributes& named(std::string_view name) const {
        for (int i = 0; i < attributeCount(); ++i) {
            if (attributeAt(i)->name() == name) return *attributeAt(i);
        }
        throw std::out_of_range(std::string(name));
    }
};

// Setting a value an attribute already has reports nothing, so two equal foregrounds, a background
// and a style make three changes. Italic and strike-out are bits 1 and 3, giving 0b1010. assign
// takes the other's name silently and reports a change only when a value differs.
TEST(HighlighterAttributes, ReportOnlyRealChanges) {
    HighlighterAttributes attribute("Key");
    int changes = 0;
    attribute.setChangeHandler([&](const HighlighterAttributes& sender) {
        EXPECT_EQ(&sender, &attribute);
        ++changes;
    });
    EXPECT_EQ(attribute.background(), clNone);
    EXPECT_EQ(attribute.foreground(), clNone);
    EXPECT_EQ(attribute.style().bits(), 0);
    attribute.setForeground(0x0000FF);
    attribute.setForeground(0x0000FF);
    attribute.setBackground(0x80000005);  // a system colour stays as it is
    attribute.setStyle({fsItalic, fsStrikeOut});
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(attribute.style().bits(), 0b1010);
    EXPECT_EQ(attribute.background(), 0x80000005u);

    HighlighterAttributes copy("Other");
    copy.setForeground(0x0000FF);
    copy.setBackground(0x80000005);
    copy.setStyle(FontStyles::fromBits(0b1010));
    attribute.assign(copy);  // the same values: only the name changes
    EXPECT_EQ(attribute.name(), "Other");
    EXPECT_EQ(changes, 3);
    copy.setStyle({fsBold, fsUnderline});
    attribute.assign(copy);
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(attribute.style().contains(fsUnderline));
}

// Attributes are ordered by name ignoring case, and indexes outside the list give nullptr. Two
// names that differ only in case are refused with invalid_argument.
TEST(CustomHighlighter, AttributesAreListedByNameWithoutRegardToCase) {
    NamedAttributes highlighter{"space", "Comment", "Reserved Word", "identifier"};
    std::vector<std::string> names;
    for (int i = 0; i < highlighter.attributeCount(); ++i)
        names.push_back(highlighter.attributeAt(i)->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Comment", "identifier", "Reserved Word", "space"}));
    EXPECT_EQ(highlighter.attributeAt(-1), nullptr);
    EXPECT_EQ(highlighter.attributeAt(highlighter.attributeCount()), nullptr);
    EXPECT_THROW(NamedAttributes({"Text", "TEXT"}), std::invalid_argument);
}

// The first handler hears the Value style change and the switch to disabled, which is sent as
// std::monostate since no attribute changed. Setting enabled to its current value sends nothing.
// After the first handler is removed, only the second hears the Text background change, so it ends
// with three senders.
TEST(CustomHighlighter, BoundAttributesReportThroughTheChangeChain) {
    NamedAttributes highlighter{"Text", "Value"};
    EXPECT_EQ(highlighter.named("Text").defaultForeground(), 0x10u);
    std::vector<ChangeSender> first, second;
    const HandlerId firstId =
        highlighter.addChangeHandler([&](const ChangeSender& sender) { first.push_back(sender); });
    highlighter.addChangeHandler([&](const ChangeSender& sender) { second.push_back(sender); });
    highlighter.named("Value").setStyle({fsBold});
    highlighter.setEnabled(true);  // unchanged: nothing
    highlighter.setEnabled(false);
    highlighter.removeChangeHandler(firstId);
    highlighter.named("Text").setBackground(0);
    const std::vector<ChangeSender> both{&highlighter.named("Value"), std::monostate{}};
    EXPECT_EQ(first, both);
    EXPECT_EQ(second.size(), 3u);
    EXPECT_EQ(second.back(), ChangeSender{&highlighter.named("Text")});
}

// The first handler removes the second while the chain runs, and the second is then not called in
// that pass.
TEST(CustomHighlighter, HandlersMayLeaveWhileTheChainCalls) {
    NamedAttributes highlighter{};
    int calls = 0;
    HandlerId second = 0;
    highlighter.addChangeHandler([&](const ChangeSender&) {
        ++calls;
        highlighter.removeChangeHandler(second);
    });
    second = highlighter.addChangeHandler([&](const ChangeSender&) { ++calls; });
    highlighter.attributesChanged(std::monostate{});
    EXPECT_EQ(calls, 1);
}

// Destroying the highlighter calls its removal handlers with its own address.
TEST(CustomHighlighter, RemovalHandlersHearOfTheEnd) {
    auto highlighter = std::make_unique<PlaceholderHighlighter>();
    const CustomHighlighter* removed = nullptr;
    highlighter->addRemovalHandler([&](const CustomHighlighter& sender) { removed = &sender; });
    const CustomHighlighter* address = highlighter.get();
    highlighter.reset();
    EXPECT_EQ(removed, address);
}

// assign copies attributes only onto targets with exactly the same name, so "text" keeps 0x10 and
// "Extra" is dropped. It also copies the word-break characters, the filter and the enabled state.
TEST(CustomHighlighter, AssignTakesSameNamedAttributesAndSettings) {
    NamedAttributes source{"Text", "Value", "Extra"};
    NamedAttributes target{"text", "Value"};
    source.named("Text").setForeground(0x111111);
    source.named("Value").setForeground(0x222222);
    source.setWordBreakChars(CharSet{"-"});
    source.setDefaultFilter("Text (*.txt)|*.txt");
    source.setEnabled(false);
    target.assign(source);
    EXPECT_EQ(target.named("text").foreground(), 0x10u);  // names compare exactly
    EXPECT_EQ(target.named("Value").foreground(), 0x222222u);
    EXPECT_EQ(target.wordBreakChars(), CharSet{"-"});
    EXPECT_EQ(target.defaultFilter(), "Text (*.txt)|*.txt");
    EXPECT_FALSE(target.enabled());
}

// The base class names no language, ignores sample text, counts its filter as stored and ignores
// restored ranges. Its identifier characters include "!" and high bytes but not the space.
TEST(CustomHighlighter, BaseAnswers) {
    PlaceholderHighlighter highlighter;
    EXPECT_EQ(highlighter.languageName(), "<Unknown>");
    EXPECT_EQ(highlighter.sampleText(), "");
    highlighter.setSampleText("ignored");
    EXPECT_EQ(highlighter.sampleText(), "");
    EXPECT_TRUE(highlighter.isDefaultFilterStored());
    EXPECT_TRUE(highlighter.identifierChars().contains('!'));
    EXPECT_TRUE(highlighter.identifierChars().contains(255));
    EXPECT_FALSE(highlighter.identifierChars().contains(' '));
    // Word characters are the identifier characters without the word-break set.
    const CharSet words = highlighter.wordChars();
    for (const char c : std::string_view("!\"'()*+,-./:;=?[\\]^{|}"))
        EXPECT_FALSE(words.contains(static_cast<unsigned char>(c))) << c;
    EXPECT_TRUE(words.contains('#'));
    EXPECT_TRUE(words.contains('a'));
    highlighter.restoreRange(99);
    EXPECT_EQ(highlighter.currentRange(), 0);
}

// The placeholder gives one token per line, ending at the first NUL, with no attribute. Past it
// the token is empty, and an empty line is at its end at once.
TEST(PlaceholderHighlighter, OneTokenPerLineUpToItsFirstNul) {
    PlaceholderHighlighter highlighter;
    highlighter.startLine(std::string_view("ab\0c", 4), 0);
    EXPECT_EQ(highlighter.token().length, 2);
    EXPECT_EQ(highlighter.tokenAttribute(), nullptr);
    highlighter.scanToLineEnd();
    EXPECT_EQ(highlighter.tokenStart(), 2);
    EXPECT_EQ(highlighter.tokenText(), "");
    highlighter.startLine({}, 1);
    EXPECT_TRUE(highlighter.atLineEnd());
}

}  // namespace
}  // namespace tarn::highlight
