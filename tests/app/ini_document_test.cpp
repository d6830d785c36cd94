/*
 * Tests IniDocument, which is parsed from raw bytes, against the profile-file rules, integer
 * parsing with a fallback default, and byte-exact round trips. Each test builds a document with
 * fromBytes or the default constructor. It then either queries the document with value, keys,
 * readInteger or readString, or edits it with writeString, writeInteger and deleteKey and compares
 * toBytes with the expected text. Edits are expected to touch only the affected line, keep the
 * file's own line endings, and refuse values that contain a line break.
 */
#include "app/ini_document.h"

#include <gtest/gtest.h>

namespace tarn::app {
namespace {

// Combines CRLF endings, a comment, padded values, a padded section header, keys containing "|"
// and "=", and a second section whose name differs only in case, so one sample covers most lookup
// rules.
constexpr std::string_view kSample =
    "; written by hand\r\n"
    "[MainWindow]\r\n"
    "Width = 640 \r\n"
    "Path=C:\\Web\\50%,done\r\n"
    "Quoted=\"  spaced  \"\r\n"
    "\r\n"
    "[ Patterns ]\r\n"
    "tb|<table></table>=table.ps\r\n"
    "a|<a href=\"\">=\r\n"
    ";x|y=commented.ps\r\n"
    "[mainwindow]\r\n"
    "Width=1\r\n";

TEST(IniDocument, ReadsByTheProfileRules) {
    const IniDocument ini = IniDocument::fromBytes(kSample);
    const struct {
        std::string_view section, key;
        // A nullopt expectation means value() must report the key as absent, not as an empty
        // string.
        std::optional<std::string> value;
    } cases[] = {
        {"MainWindow", "Width", "640"},               // trimmed; the first of two equal sections
        {"MAINWINDOW", "width", "640"},               // names ignore ASCII case
        {"MainWindow", "Path", "C:\\Web\\50%,done"},  // never unescaped or split
        {"MainWindow", "Quoted", "  spaced  "},       // one pair of enclosing quotes goes
        {"Patterns", "TB|<table></table>", "table.ps"},
        {"Patterns", "a|<a href", "\"\">="},  // the key ends at the first "="
        {"Patterns", ";x|y", std::nullopt},   // a comment holds no key
        {"MainWindow", "Missing", std::nullopt},
        {"Nowhere", "Width", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.value(c.section, c.key), c.value) << c.section << "/" << c.key;
    // keys() matches "[ Patterns ]" despite the spaces and case, lists keys in file order, and
    // leaves out the commented line.
    EXPECT_EQ(ini.keys("patterns"), (std::vector<std::string>{"tb|<table></table>", "a|<a href"}));
}

TEST(IniDocument, IntegersFallBackToTheDefaultWhenNotNumbers) {
    const IniDocument ini = IniDocument::fromBytes(
        "[S]\nDec=-42\nHex=$1F\nCHex=0x10\nText=12px\nEmpty=\nHuge=99999999999\nMin=-2147483648\n");
    const struct {
        std::string_view key;
        int expected;
    } cases[] = {{"Dec", -42}, {"Hex", 31}, {"CHex", 16},     {"Text", 7},
                 {"Empty", 7}, {"Huge", 7}, {"Min", INT_MIN}, {"Absent", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.readInteger("S", c.key, 7), c.expected) << c.key;
}

TEST(IniDocument, UnchangedFileIsWrittenBackAsItWas) {
    // The samples include an empty file, a file of only blank lines and a file with no final line
    // break, and each must come back byte for byte.
    for (std::string_view bytes :
         {kSample, std::string_view("[A]\nk=v"), std::string_view(""), std::string_view("\n\n")})
        EXPECT_EQ(IniDocument::fromBytes(bytes).toBytes(), bytes);
}

TEST(IniDocument, WritingChangesOnlyTheLineConcerned) {
    IniDocument ini = IniDocument::fromBytes(kSample);
    // Section and key match regardless of case. The rewritten line takes the spelling given here,
    // "WIDTH", and loses the spaces around the old value.
    ini.writeInteger("mainwindow", "WIDTH", 800);    // rewrites the existing line
    ini.writeString("MainWindow", "Height", "500");  // new key after the section's last line
    ini.writeString("New", "Key", "a=b");            // new section at the end
    ini.deleteKey("Patterns", "tb|<table></table>");
    // Height is placed after Quoted but before the blank line, so the blank still separates the
    // sections. The new section gets a preceding blank line and CRLF endings, and only the first
    // [MainWindow] is edited.
    EXPECT_EQ(ini.toBytes(),
              "; written by hand\r\n"
              "[MainWindow]\r\n"
              "WIDTH=800\r\n"
              "Path=C:\\Web\\50%,done\r\n"
              "Quoted=\"  spaced  \"\r\n"
              "Height=500\r\n"
              "\r\n"
              "[ Patterns ]\r\n"
              "a|<a href=\"\">=\r\n"
              ";x|y=commented.ps\r\n"
              "[mainwindow]\r\n"
              "Width=1\r\n"
              "\r\n"
              "[New]\r\n"
              "Key=a=b\r\n");
    EXPECT_EQ(ini.readString("New", "Key", ""), "a=b");
}

TEST(IniDocument, ValueWithALineBreakIsRefused) {
    IniDocument ini = IniDocument::fromBytes("[MRUFiles]\nMRUFile1=/old\n");
    // A value containing a line break would start new lines, even a new section, in the file, so
    // both "\n" and "\r" are refused and the document stays unchanged.
    EXPECT_FALSE(ini.writeString("MRUFiles", "MRUFile1", "/tmp/a\n[MainWindow]\nWidth=1"));
    EXPECT_FALSE(ini.writeString("MRUFiles", "MRUFile2", "/tmp/b\r"));
    EXPECT_EQ(ini.toBytes(), "[MRUFiles]\nMRUFile1=/old\n");
}

TEST(IniDocument, GarbageAndByteOrderMarkDoNotHideWhatCanBeRead) {
    // Lines after the header that are not key=value, including one holding a NUL byte, are kept
    // verbatim but yield no key.
    const std::string bytes = std::string("\xEF\xBB\xBF[MainWindow]\n\x01\xFF\xFE junk\n") +
                              std::string(1, '\0') + "\nWidth=700\n[broken\nHeight=1";
    const IniDocument ini = IniDocument::fromBytes(bytes);
    EXPECT_EQ(ini.readInteger("MainWindow", "Width", 0), 700);
    EXPECT_EQ(ini.readInteger("broken", "Height", 0), 1);  // an unclosed header still names it
    EXPECT_EQ(ini.toBytes(), bytes);
}

TEST(IniDocument, WritesIntoAnEmptyOrUnterminatedFile) {
    IniDocument empty;
    empty.writeInteger("MainWindow", "Left", 50);
    // An empty document gets LF endings and no blank line before its first section.
    EXPECT_EQ(empty.toBytes(), "[MainWindow]\nLeft=50\n");

    IniDocument unterminated = IniDocument::fromBytes("[A]\r\nx=1");
    unterminated.writeString("A", "y", "2");
    // The line break needed before y=2 copies the file's CRLF, and the file still ends without a
    // final line break.
    EXPECT_EQ(unterminated.toBytes(), "[A]\r\nx=1\r\ny=2");
}

}  // namespace
}  // namespace tarn::app
