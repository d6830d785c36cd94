/*
 * Checks the reference-counted string types and the UTF-8/UTF-16 conversions. Copies share one
 * buffer and report it through shareCount until a write through mutableData, append or resize
 * gives the writer its own buffer. A zero follows the counted characters even when they contain
 * embedded zeros.
 */
#include "script/runtime/shared_string.h"

#include <gtest/gtest.h>

#include "script/runtime/text_conversion.h"

namespace tarn::script::runtime {
namespace {

TEST(SharedString, CopiesShareUntilOneChanges) {
    ScriptString original("text");
    ScriptString copy = original;
    EXPECT_EQ(original.shareCount(), 2u);
    EXPECT_EQ(copy.data(), original.data());
    // Writing through mutableData detaches the copy first, so the original's characters stay as
    // they were and its count drops back to one.
    copy.mutableData()[0] = 'n';
    EXPECT_EQ(original.view(), "text");
    EXPECT_EQ(copy.view(), "next");
    EXPECT_EQ(original.shareCount(), 1u);
    copy = original;
    copy.append("s");
    EXPECT_EQ(original.view(), "text");
    EXPECT_EQ(copy.view(), "texts");
}

TEST(SharedString, AssigningAStringToItselfKeepsIt) {
    ScriptString text("self");
    const ScriptString other = text;
    ScriptString& alias = text;
    // other holds a second reference, so a count still at two shows self-assignment neither
    // released nor added one.
    text = alias;
    EXPECT_EQ(text.view(), "self");
    EXPECT_EQ(text.shareCount(), 2u);
}

TEST(SharedString, EmptyIsNullAndCharactersEndWithZero) {
    ScriptString empty;
    // An empty string holds no buffer, so its count is zero, yet data() still yields a terminated
    // empty text.
    EXPECT_EQ(empty.shareCount(), 0u);
    EXPECT_STREQ(empty.data(), "");
    ScriptString text(std::string_view("a\0b", 3));
    EXPECT_EQ(text.size(), 3u);
    EXPECT_EQ(text.data()[3], '\0');
    text.resize(0);
    EXPECT_TRUE(text.empty());
}

TEST(SharedString, ResizeZeroFillsAndLimitsLength) {
    ScriptString text("ab");
    text.resize(5);
    EXPECT_EQ(text.view(), std::string_view("ab\0\0\0", 5));
    text.resize(1);
    EXPECT_EQ(text.view(), "a");
    EXPECT_THROW(text.resize(ScriptString::kMaxLength + 1), std::bad_alloc);
    EXPECT_EQ(text.view(), "a");
}

TEST(SharedString, ShrinkingASharedStringCopiesOnlyWhatStays) {
    ScriptString original("characters");
    ScriptString copy = original;
    copy.resize(4);
    EXPECT_EQ(copy.view(), "char");
    EXPECT_EQ(copy.data()[4], '\0');
    EXPECT_EQ(original.view(), "characters");
}

TEST(SharedString, AppendingItsOwnCharactersWorksWhileGrowing) {
    ScriptString text("abc");
    // Each append passes a view into the string's own buffer while that buffer must grow; ten
    // doublings give 3 << 10 = 3072 characters.
    for (int i = 0; i < 10; ++i)
        text.append(text.view());
    EXPECT_EQ(text.size(), 3u << 10);
    EXPECT_EQ(text.view().substr(text.size() - 3), "abc");
    WideString wide(u"xy");
    wide.append(wide.view().substr(1));
    EXPECT_EQ(wide.view(), u"xyy");
}

TEST(TextConversion, WideningReadsUtf8OrSingleBytes) {
    EXPECT_EQ(widen("caf\xC3\xA9").view(), u"caf\u00E9");
    // A lone E9 byte is not valid UTF-8, so each byte is widened as its Latin-1 code point
    // instead.
    EXPECT_EQ(widen("caf\xE9").view(), u"caf\u00E9");  // not UTF-8: Latin-1
    EXPECT_EQ(widen("\xF0\x9F\x98\x80").view(), std::u16string(u"\U0001F600"));
    EXPECT_EQ(narrow(u"caf\u00E9").view(), "caf\xC3\xA9");
    EXPECT_EQ(narrow(std::u16string(u"\U0001F600")).view(), "\xF0\x9F\x98\x80");
    // A lone high surrogate cannot be encoded, so narrow writes the UTF-8 replacement character.
    EXPECT_EQ(narrow(std::u16string(1, char16_t(0xD800))).view(), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tarn::script::runtime
