/*
 * Checks how a message becomes text. The short text is chosen by message type and kind, and the
 * parameter fills the place the wording has for it. The full text adds the type in brackets, the
 * module and the row and column. Every message here is built at row 3, column 5.
 */
#include "script/compiler/compiler_message.h"

#include <gtest/gtest.h>

namespace tarn::script::compiler {
namespace {

CompilerMessage messageOf(MessageType type, std::uint8_t kind, std::string parameter) {
    CompilerMessage message;
    message.type = type;
    message.kind = kind;
    message.parameter = std::move(parameter);
    message.row = 3;
    message.column = 5;
    return message;
}

// Some kinds ignore the parameter (error 7), and some use it as the whole text (error 36, hint 2).
// Kinds beyond the known ones fall back to "Unknown error", "Unknown hint" or "Unknown warning".
TEST(CompilerMessage, TextsTakeTheParameter) {
    const struct {
        MessageType type;
        std::uint8_t kind;
        const char* parameter;
        const char* text;
    } cases[] = {
        {MessageType::Error, 0, "Foo", "Unknown identifier 'Foo'"},
        {MessageType::Error, 7, "ignored", "Semicolon (';') expected"},
        {MessageType::Error, 20, "", "open round ('(')expected"},
        {MessageType::Error, 36, "Free text", "Free text"},
        {MessageType::Error, 42, "begin", "begin is not allowed at this position"},
        {MessageType::Error, 43, "Classes", "Unit 'Classes' not found or contains errors"},
        {MessageType::Error, 44, "", "Unknown error"},
        {MessageType::Hint, 0, "X", "Variable 'X' never used"},
        {MessageType::Hint, 2, "As is", "As is"},
        {MessageType::Hint, 3, "", "Unknown hint"},
        {MessageType::Warning, 0, "False", "Calculation always evaluates to False"},
        {MessageType::Warning, 1, "\"True and\"", "\"True and\" is not needed"},
        {MessageType::Warning, 2, "", "Abstract Class Construction"},
        {MessageType::Warning, 4, "", "Unknown warning"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf(c.type, c.kind, c.parameter).shortText(), c.text) << c.text;
}

// A module is written directly before the parenthesis with no space; with no module set, the place
// starts the text right after the type.
TEST(CompilerMessage, FullTextNamesTypeModuleAndPlace) {
    CompilerMessage error = messageOf(MessageType::Error, 7, "");
    EXPECT_EQ(error.fullText(), "[Error] (3:5): Semicolon (';') expected");
    error.module = "Unit1";
    EXPECT_EQ(error.fullText(), "[Error] Unit1(3:5): Semicolon (';') expected");
    EXPECT_EQ(messageOf(MessageType::Hint, 0, "X").fullText(),
              "[Hint] (3:5): Variable 'X' never used");
    EXPECT_EQ(messageOf(MessageType::Warning, 2, "").fullText(),
              "[Warning] (3:5): Abstract Class Construction");
}

}  // namespace
}  // namespace tarn::script::compiler
