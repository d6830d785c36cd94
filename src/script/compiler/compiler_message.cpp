/*
 * Turns stored messages into text and collects them. The three kind tables are expanded from the
 * header's lists and checked at build time to be dense and ordered, so a kind's number indexes its
 * text directly. shortText puts the parameter into the kind's text, and fullText adds the type,
 * module and position in front. MessageList appends messages and reports whether any of them is an
 * error.
 */
#include "script/compiler/compiler_message.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace tarn::script::compiler {
namespace {

// Each list entry becomes a {number, text} initialiser, and its name is dropped.
#define TARN_COMPILER_KIND_TEXT(name, number, text) {number, text},
struct KindText {
    std::uint8_t number;
    std::string_view text;
};
constexpr KindText kErrorTexts[] = {TARN_COMPILER_ERROR_KINDS(TARN_COMPILER_KIND_TEXT)};
constexpr KindText kHintTexts[] = {TARN_COMPILER_HINT_KINDS(TARN_COMPILER_KIND_TEXT)};
constexpr KindText kWarningTexts[] = {TARN_COMPILER_WARNING_KINDS(TARN_COMPILER_KIND_TEXT)};
#undef TARN_COMPILER_KIND_TEXT

// Each table lists every number once and in order, so a kind's number indexes it.
template <std::size_t N>
constexpr bool numberedInOrder(const KindText (&table)[N]) {
    // A gap or an entry out of order fails the static_asserts below at build time.
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].number != i) return false;
    return true;
}
static_assert(numberedInOrder(kErrorTexts));
static_assert(numberedInOrder(kHintTexts));
static_assert(numberedInOrder(kWarningTexts));

template <std::size_t N>
std::string_view textOf(const KindText (&table)[N], std::uint8_t kind, std::string_view unknown) {
    // A kind past the table's end, such as a stored 200, gives the unknown text instead of reading
    // out of bounds.
    return kind < N ? table[kind].text : unknown;
}

// Only the first "%s" is replaced, and a text without one is returned as it is, with the parameter
// dropped. "Unknown identifier '%s'" with "Foo" gives "Unknown identifier 'Foo'".
std::string withParameter(std::string_view text, const std::string& parameter) {
    const std::size_t at = text.find("%s");
    if (at == std::string_view::npos) return std::string(text);
    std::string result(text.substr(0, at));
    result += parameter;
    result += text.substr(at + 2);
    return result;
}

}  // namespace

const char* CompilerMessage::typeName() const {
    switch (type) {
        case MessageType::Error:
            return "Error";
        case MessageType::Hint:
            return "Hint";
        case MessageType::Warning:
            return "Warning";
    }
    // Reached only for a type value outside the three enumerators.
    return "";
}

std::string CompilerMessage::shortText() const {
    switch (type) {
        case MessageType::Error:
            return withParameter(textOf(kErrorTexts, kind, "Unknown error"), parameter);
        case MessageType::Hint:
            return withParameter(textOf(kHintTexts, kind, "Unknown hint"), parameter);
        case MessageType::Warning:
            return withParameter(textOf(kWarningTexts, kind, "Unknown warning"), parameter);
    }
    return {};
}

// An error at row 3, column 5 of module Main with kind UnknownIdentifier and parameter X gives
// "[Error] Main(3:5): Unknown identifier 'X'".
std::string CompilerMessage::fullText() const {
    // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) about "text" + std::string&&.
    std::string text = "[";
    text += typeName();
    text += "] ";
    text += module;
    text += '(';
    text += std::to_string(row);
    text += ':';
    text += std::to_string(column);
    text += "): ";
    text += shortText();
    return text;
}

CompilerMessage& MessageList::add(MessageType type, std::uint8_t kind, std::string module,
                                  std::string parameter, SourcePosition at) {
    // The reference returned stays valid only until the next add or clear, because the vector may
    // reallocate.
    CompilerMessage& message = messages_.emplace_back();
    message.type = type;
    message.kind = kind;
    message.module = std::move(module);
    message.parameter = std::move(parameter);
    message.row = at.row;
    message.column = at.column;
    // The source offset goes into position, which keeps -1 only in a message built by default.
    message.position = at.offset;
    return message;
}

CompilerMessage& MessageList::addError(std::string module, ErrorKind kind, std::string parameter,
                                       SourcePosition at) {
    return add(MessageType::Error, static_cast<std::uint8_t>(kind), std::move(module),
               std::move(parameter), at);
}

CompilerMessage& MessageList::addHint(HintKind kind, std::string parameter, SourcePosition at) {
    // Hints and warnings pass an empty module.
    return add(MessageType::Hint, static_cast<std::uint8_t>(kind), {}, std::move(parameter), at);
}

CompilerMessage& MessageList::addWarning(WarningKind kind, std::string parameter,
                                         SourcePosition at) {
    return add(MessageType::Warning, static_cast<std::uint8_t>(kind), {}, std::move(parameter), at);
}

bool MessageList::hasErrors() const {
    // Every message is scanned, because errors may sit anywhere among hints and warnings.
    return std::any_of(messages_.begin(), messages_.end(), [](const CompilerMessage& message) {
        return message.type == MessageType::Error;
    });
}

}  // namespace tarn::script::compiler
