#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::app {

// The text of an INI file, read and changed by the classic profile rules: section and key names
// match without regard to ASCII case, a key is the text before the first "=", values are trimmed
// (and lose one pair of enclosing quotes) but are never escaped, the first of two equal sections
// or keys wins, and a change rewrites only the line it concerns, so the rest of the file stays as
// its author wrote it. Lines starting with ";" are comments.
class IniDocument {
public:
    IniDocument() = default;
    static IniDocument fromBytes(std::string_view bytes);
    std::string toBytes() const;

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // Decimal, or hexadecimal after "$" or "0x"; anything else, or a value outside the range of
    // int, reads as the default.
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // The key names of a section in file order.
    std::vector<std::string> keys(std::string_view section) const;

    // A value that holds a line break cannot be written as one line: it is refused (false) and
    // the document stays unchanged.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void deleteKey(std::string_view section, std::string_view key);

private:
    struct SectionSpan {
        std::size_t header;  // line index of "[name]"
        std::size_t end;     // one past the section's last line
    };
    std::optional<SectionSpan> findSection(std::string_view section) const;
    std::optional<std::size_t> findKeyLine(const SectionSpan& span, std::string_view key) const;

    std::vector<std::string> lines_;
    std::string lineBreak_ = "\n";
    bool endsWithLineBreak_ = true;
};

}  // namespace tarn::app
