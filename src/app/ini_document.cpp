/*
 * Keeps an INI file as its list of lines: fromBytes splits the input once, and toBytes joins it
 * again with the first line break found in the input, adding a final break only if the input had
 * one. Every read and write first finds a section by scanning for header lines (findSection), then
 * a key line inside that span (findKeyLine). Each line's text is parsed afresh on every access, so
 * the line list and the two line-break fields are the only state. Writes replace, insert or erase
 * single lines and leave all other lines byte for byte as they were.
 */
#include "app/ini_document.h"

#include <charconv>
#include <climits>

namespace tarn::app {

namespace {

// Stripped from a line before the header test, so a first line that holds the mark before its
// "[name]" still counts as a header.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Only spaces and tabs count as blanks, and an all-blank or empty view gives an empty view; for
// example " \tkey " gives "key".
std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Folds only A to Z, so bytes outside ASCII, such as UTF-8 letters, must match exactly.
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// The section name of a "[name]" line, or nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
    if (line.starts_with(kUtf8ByteOrderMark)) line.remove_prefix(kUtf8ByteOrderMark.size());
    line = trim(line);
    if (!line.starts_with('[')) return std::nullopt;
    line.remove_prefix(1);
    // Without a closing ']' the name runs to the end of the line, so "[Main" names section "Main";
    // text after ']' is ignored.
    return trim(line.substr(0, line.find(']')));
}

struct KeyLine {
    std::string_view key;
    std::string_view value;
};

// A line whose trimmed text starts with ';' is a comment even if it holds '='. The key is
// everything before the first '=', so "a=b=c" has key "a" and value "b=c". Callers only pass lines
// inside a section span, which never includes a header.
std::optional<KeyLine> keyLine(std::string_view line) {
    const auto trimmed = trim(line);
    if (trimmed.starts_with(';')) return std::nullopt;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return KeyLine{trim(line.substr(0, equals)), trim(line.substr(equals + 1))};
}

// Strips one pair only when both ends hold the same quote character: 'x' gives x, while a lone
// quote or mismatched quotes stay as they are.
std::string_view withoutEnclosingQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// std::from_chars on an unsigned type accepts neither a sign nor a "0x" prefix, so both are
// stripped here first; a second sign, as in "--5", then fails the parse.
std::optional<long long> parseInteger(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with('$')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    unsigned long long magnitude = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The whole remainder must be digits of the chosen base: "12ab" in decimal or a bare "0x" is
    // rejected.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    // The limit is INT_MAX + 1 so that "-2147483648" still parses; "+2147483648" also gets through
    // here and is left to readInteger's range check.
    if (magnitude > static_cast<unsigned long long>(INT_MAX) + 1) return std::nullopt;
    const long long signedValue =
        negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return signedValue;
}

}  // namespace

// Example: "a\r\nb\r" gives lines "a" and "b", line break "\r\n" and endsWithLineBreak_ true.
// Every kind of break is split on, but toBytes writes each one back as the first kind found.
IniDocument IniDocument::fromBytes(std::string_view bytes) {
    IniDocument document;
    const auto firstBreak = bytes.find_first_of("\r\n");
    if (firstBreak != std::string_view::npos)
        document.lineBreak_ =
            bytes.substr(firstBreak, 2) == "\r\n" ? "\r\n" : std::string(1, bytes[firstBreak]);
    // Empty input counts as ending with a break, so lines added later also end with one.
    document.endsWithLineBreak_ = bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
    std::size_t start = 0;
    while (start < bytes.size()) {
        const auto at = bytes.find_first_of("\r\n", start);
        if (at == std::string_view::npos) {
            document.lines_.emplace_back(bytes.substr(start));
            break;
        }
        document.lines_.emplace_back(bytes.substr(start, at - start));
        // A "\r\n" pair is one break, but "\n\r" is two, with an empty line between them.
        start = at + (bytes.substr(at, 2) == "\r\n" ? 2 : 1);
    }
    return document;
}

// The last line gets a break only when the input ended with one, so an unchanged document comes
// back as it was, apart from mixed line breaks; an empty line list gives an empty string.
std::string IniDocument::toBytes() const {
    std::string bytes;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        bytes += lines_[i];
        if (i + 1 < lines_.size() || endsWithLineBreak_) bytes += lineBreak_;
    }
    return bytes;
}

std::optional<IniDocument::SectionSpan> IniDocument::findSection(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const auto name = sectionName(lines_[i]);
        if (!name || !equalsIgnoringAsciiCase(*name, trim(section))) continue;
        std::size_t end = i + 1;
        while (end < lines_.size() && !sectionName(lines_[end]))
            ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> IniDocument::findKeyLine(const SectionSpan& span,
                                                    std::string_view key) const {
    // Starts after the header and returns the first matching key, so a later duplicate in the same
    // section is never read or rewritten.
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        const auto entry = keyLine(lines_[i]);
        if (entry && equalsIgnoringAsciiCase(entry->key, trim(key))) return i;
    }
    return std::nullopt;
}

std::optional<std::string> IniDocument::value(std::string_view section,
                                              std::string_view key) const {
    const auto span = findSection(section);
    if (!span) return std::nullopt;
    const auto line = findKeyLine(*span, key);
    if (!line) return std::nullopt;
    // keyLine cannot fail here, since findKeyLine only returns lines that keyLine accepted.
    return std::string(withoutEnclosingQuotes(keyLine(lines_[*line])->value));
}

std::string IniDocument::readString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
    auto found = value(section, key);
    return found ? std::move(*found) : std::string(defaultValue);
}

int IniDocument::readInteger(std::string_view section, std::string_view key,
                             int defaultValue) const {
    const auto text = value(section, key);
    if (!text) return defaultValue;
    const auto number = parseInteger(*text);
    // This range check is needed because parseInteger lets through up to INT_MAX + 1 in either
    // sign.
    if (!number || *number < INT_MIN || *number > INT_MAX) return defaultValue;
    return static_cast<int>(*number);
}

std::vector<std::string> IniDocument::keys(std::string_view section) const {
    std::vector<std::string> names;
    const auto span = findSection(section);
    if (!span) return names;
    for (std::size_t i = span->header + 1; i < span->end; ++i)
        if (const auto entry = keyLine(lines_[i])) names.emplace_back(entry->key);
    return names;
}

bool IniDocument::writeString(std::string_view section, std::string_view key,
                              std::string_view value) {
    // The refusal comes before any change, so a refused write leaves the lines untouched.
    if (value.find_first_of("\r\n") != std::string_view::npos) return false;
    // The key is trimmed, but the value is written exactly as given, without adding quotes.
    std::string line = std::string(trim(key)) + "=" + std::string(value);
    auto span = findSection(section);
    if (!span) {
        // A missing section is appended at the end, after one blank separator line unless the
        // document is empty or already ends with a blank line.
        if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
        lines_.push_back("[" + std::string(trim(section)) + "]");
        lines_.push_back(std::move(line));
        return true;
    }
    if (const auto existing = findKeyLine(*span, key)) {
        // The whole line is replaced, so any spacing or quotes the author put around the old value
        // are lost.
        lines_[*existing] = std::move(line);
        return true;
    }
    // A new key goes after the section's last non-blank line, before the blank lines that
    // separate it from the next section.
    std::size_t insertAt = span->end;
    while (insertAt > span->header + 1 && trim(lines_[insertAt - 1]).empty())
        --insertAt;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
    return true;
}

void IniDocument::writeInteger(std::string_view section, std::string_view key, int value) {
    // The result is ignored because a decimal number never holds a line break, so this write
    // cannot be refused.
    writeString(section, key, std::to_string(value));
}

void IniDocument::deleteKey(std::string_view section, std::string_view key) {
    const auto span = findSection(section);
    if (!span) return;
    // Only the first matching line is erased; a later duplicate in the same section then becomes
    // the one that value reads.
    if (const auto line = findKeyLine(*span, key))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*line));
}

}  // namespace tarn::app
