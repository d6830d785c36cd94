/*
 * Implements the script's string built-ins. Most read their arguments from -2 downward and write
 * their result at -1. Those that change a string in place take it by reference and write no
 * result, and any routine that reaches a string through referenced fails when that slot holds no
 * string. Strings are built in one allocation by joined and filled, integers are parsed to 32 or
 * 64 bits, and case is mapped either per byte or per UTF-8 character.
 */
#include "script/runtime/builtin_routines_strings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "script/runtime/builtin_routines_unicode_case.h"
#include "script/runtime/exec.h"
#include "script/runtime/host_exception.h"
#include "script/runtime/number_text.h"
#include "script/runtime/script_error.h"
#include "script/runtime/text_conversion.h"

namespace tarn::script::runtime::builtin {

namespace {

// Positions and counts are script integers, widened so that no sum of them can overflow.
using Count = std::int64_t;

constexpr std::string_view kOutOfStringRange = "Out of string range";

// The parts one after another, in one allocation; longer than a string may be: "Out Of Memory".
ScriptString joined(std::initializer_list<std::string_view> parts) {
    // The sizes are summed in 64 bits and checked against kMaxLength before anything is allocated,
    // so no partial result is ever built.
    std::uint64_t total = 0;
    for (const std::string_view part : parts)
        total += part.size();
    if (total > ScriptString::kMaxLength) throw std::bad_alloc();
    ScriptString result;
    result.resize(static_cast<std::size_t>(total));
    char* out = result.mutableData();
    for (const std::string_view part : parts) {
        // An empty part is skipped rather than copied, because memcpy must not be given a null
        // pointer even for zero bytes.
        if (part.empty()) continue;
        std::memcpy(out, part.data(), part.size());
        out += part.size();
    }
    return result;
}

ScriptString filled(char c, Count count) {
    if (count <= 0) return {};
    if (count > Count(ScriptString::kMaxLength)) throw std::bad_alloc();
    ScriptString result;
    result.resize(static_cast<std::size_t>(count));
    std::memset(result.mutableData(), static_cast<unsigned char>(c), result.size());
    return result;
}

Count sizeOf(const ScriptString& text) {
    return static_cast<Count>(text.size());
}

[[noreturn]] void throwNotAnInteger(const ScriptString& text) {
    throw HostException("'" + std::string(text.view()) + "' is not a valid integer value");
}

std::int64_t parsedInt64(const ScriptString& text) {
    std::int64_t value = 0;
    if (!parseInteger(text.view(), value)) throwNotAnInteger(text);
    return value;
}

// Parsing happens in 64 bits and the 32-bit range is checked afterwards, so '3000000000' parses
// but is still rejected here. On failure, value keeps what it held.
bool parseInt32(const ScriptString& text, std::int32_t& value) {
    std::int64_t wide = 0;
    if (!parseInteger(text.view(), wide) || wide < INT32_MIN || wide > INT32_MAX) return false;
    value = static_cast<std::int32_t>(wide);
    return true;
}

// The character at a 1-based index (read at -3) into the result; out of range the call fails
// with the error the script can catch.
bool writeCharacterAt(Exec& exec, ValueStack& stack, const ScriptString& text) {
    const Count index = stack.readInteger(-3);
    // Positions are 1-based: for 'abc', positions 1 to 3 are valid, while 0 and 4 signal the error
    // and make the call fail.
    if (index < 1 || index > sizeOf(text)) {
        exec.signalError(erCustomError, kOutOfStringRange);
        return false;
    }
    writeChar(stack, -1, text.data()[index - 1]);
    return true;
}

template <typename Map>
ScriptString eachByteMapped(ScriptString text, Map map) {
    if (text.empty()) return text;
    char* bytes = text.mutableData();
    for (std::size_t i = 0; i < text.size(); ++i)
        bytes[i] = map(bytes[i]);
    return text;
}

char asciiUpper(char c) {
    // Only bytes 'a' to 'z' change. Bytes above 0x7F fail the range test whether char is signed or
    // not, so they pass through unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

void appendUtf16(std::u16string& out, char32_t c) {
    // A code point below 0x10000 takes one unit; a larger one becomes a surrogate pair. For
    // example, U+1F600 gives 0xD800 + 0x3D and 0xDC00 + 0x200, that is D83D DE00.
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
        return;
    }
    out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
}

// Maps every character in the string's own encoding. Widening gives one unit per byte exactly
// when the string is read one byte per character; a character whose counterpart lies beyond
// that encoding is left as it is.
ScriptString caseMapped(const ScriptString& text, char32_t (*map)(char32_t)) {
    const WideString wide = widen(text.view());
    if (wide.size() == text.size()) {
        return eachByteMapped(text, [map](char c) {
            // The cast through unsigned char makes bytes 0x80 to 0xFF map as code points 128 to
            // 255 rather than as negative values.
            const char32_t mapped = map(static_cast<unsigned char>(c));
            // A counterpart that needs more than one byte leaves the byte unchanged; for example,
            // the uppercase of 0xFF is U+0178.
            return mapped < 0x100 ? static_cast<char>(mapped) : c;
        });
    }
    // Valid UTF-8 became whole surrogate pairs for characters beyond the first plane.
    const std::u16string_view units = wide.view();
    std::u16string result;
    result.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate is joined with the unit after it: D83D followed by DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600. A lone high surrogate at the very end is mapped on its
        // own.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        appendUtf16(result, map(c));
    }
    return narrow(result);
}

enum class PadSide { Left, Right };

ScriptString padded(const ScriptString& text, Count width, char fill, PadSide side) {
    // A width at most the current length returns the string unchanged. Otherwise width - length
    // fill characters go on one side; padding '42' to 5 with '0' on the left gives '00042'.
    if (width <= sizeOf(text)) return text;
    const ScriptString padding = filled(fill, width - sizeOf(text));
    return side == PadSide::Left ? joined({padding.view(), text.view()})
                                 : joined({text.view(), padding.view()});
}

}  // namespace

bool intToStr(Exec&, ValueStack& stack) {
    stack.writeString(-1, ScriptString(std::to_string(stack.readInteger(-2))));
    return true;
}

bool strToInt(Exec&, ValueStack& stack) {
    const ScriptString text = stack.readString(-2);
    std::int32_t value = 0;
    if (!parseInt32(text, value)) throwNotAnInteger(text);
    stack.writeInteger(-1, value);
    return true;
}

bool strToIntDef(Exec&, ValueStack& stack) {
    std::int32_t value = 0;
    // On any parse failure, an out-of-range value included, the default at -3 is written instead
    // and nothing is thrown.
    if (!parseInt32(stack.readString(-2), value)) value = stack.readInteger(-3);
    stack.writeInteger(-1, value);
    return true;
}

bool int64ToStr(Exec&, ValueStack& stack) {
    stack.writeString(-1, ScriptString(std::to_string(stack.readInt64(-2))));
    return true;
}

bool strToInt64(Exec&, ValueStack& stack) {
    stack.writeInt64(-1, parsedInt64(stack.readString(-2)));
    return true;
}

bool pos(Exec&, ValueStack& stack) {
    const ScriptString part = stack.readString(-2);
    const ScriptString text = stack.readString(-3);
    // An empty substring finds nothing, whereas find would report position 0. A match at byte 3,
    // as in Pos('lo', 'hello'), is written as 4.
    const std::size_t found = part.empty() ? std::string_view::npos : text.view().find(part.view());
    stack.writeInteger(-1,
                       found == std::string_view::npos ? 0 : static_cast<std::int32_t>(found + 1));
    return true;
}

bool copy(Exec&, ValueStack& stack) {
    const ScriptString text = stack.readString(-2);
    // A start below 1 is moved to 1 without shortening the count, so Copy('hello', 0, 2) is 'he'.
    const Count from = std::max<Count>(stack.readInteger(-3), 1);
    const Count count = stack.readInteger(-4);
    if (from > sizeOf(text) || count <= 0) {
        stack.writeString(-1, {});
        return true;
    }
    // The count is cut to what remains after the start: Copy('hello', 4, 10) takes min(10, 5 - 4 +
    // 1) = 2 bytes, giving 'lo'.
    const Count taken = std::min(count, sizeOf(text) - from + 1);
    stack.writeString(-1, ScriptString(text.view().substr(from - 1, taken)));
    return true;
}

bool deleteChars(Exec&, ValueStack& stack) {
    auto* text = referenced<ScriptString>(stack, -1, tcString);
    if (!text) return false;
    const Count from = stack.readInteger(-2);
    const Count count = stack.readInteger(-3);
    // A start outside the string, or a count of zero or less, leaves the string unchanged and the
    // call still succeeds.
    if (from < 1 || from > sizeOf(*text) || count <= 0) return true;
    const Count removed = std::min(count, sizeOf(*text) - from + 1);
    const std::string_view chars = text->view();
    *text = joined({chars.substr(0, from - 1), chars.substr(from - 1 + removed)});
    return true;
}

bool insert(Exec&, ValueStack& stack) {
    const ScriptString inserted = stack.readString(-1);
    auto* text = referenced<ScriptString>(stack, -2, tcString);
    if (!text) return false;
    // A position below 1 inserts at the front and one past the end appends, so inserting 'X' into
    // 'abc' at 10 gives 'abcX'.
    const Count at = std::clamp<Count>(stack.readInteger(-3), 1, sizeOf(*text) + 1);
    if (inserted.empty()) return true;
    const std::string_view chars = text->view();
    *text = joined({chars.substr(0, at - 1), inserted.view(), chars.substr(at - 1)});
    return true;
}

bool length(Exec&, ValueStack& stack) {
    stack.writeInteger(-1, static_cast<std::int32_t>(stack.readString(-2).size()));
    return true;
}

bool setLength(Exec&, ValueStack& stack) {
    auto* text = referenced<ScriptString>(stack, -1, tcString);
    if (!text) return false;
    const std::int32_t length = stack.readInteger(-2);
    if (length < 0) throw ScriptError(ErOutOfRange);
    text->resize(static_cast<std::size_t>(length));
    return true;
}

bool trim(Exec&, ValueStack& stack) {
    const ScriptString text = stack.readString(-2);
    const std::string_view chars = text.view();
    // Only the space character is stripped, not tabs or line breaks.
    const std::size_t first = chars.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        stack.writeString(-1, {});
    } else {
        const std::size_t last = chars.find_last_not_of(' ');
        // When there is nothing to strip, the original string is written back instead of a copied
        // substring.
        const bool unchanged = first == 0 && last + 1 == chars.size();
        stack.writeString(-1,
                          unchanged ? text : ScriptString(chars.substr(first, last + 1 - first)));
    }
    return true;
}

bool strGet(Exec& exec, ValueStack& stack) {
    const auto* text = referenced<ScriptString>(stack, -2, tcString);
    // The call fails both when -2 holds no string and when the index is out of range.
    return text && writeCharacterAt(exec, stack, *text);
}

bool strGet2(Exec& exec, ValueStack& stack) {
    return writeCharacterAt(exec, stack, stack.readString(-2));
}

bool strSet(Exec& exec, ValueStack& stack) {
    const char c = readChar(stack, -1);
    const Count index = stack.readInteger(-2);
    auto* text = referenced<ScriptString>(stack, -3, tcString);
    if (!text) return false;
    if (index < 1 || index > sizeOf(*text))
        exec.signalError(erCustomError, kOutOfStringRange);
    else
        text->mutableData()[index - 1] = c;
    return true;
}

bool upperCase(Exec&, ValueStack& stack) {
    stack.writeString(-1, eachByteMapped(stack.readString(-2), asciiUpper));
    return true;
}

bool lowerCase(Exec&, ValueStack& stack) {
    stack.writeString(-1, eachByteMapped(stack.readString(-2), asciiLower));
    return true;
}

bool ansiUpperCase(Exec&, ValueStack& stack) {
    stack.writeString(-1, caseMapped(stack.readString(-2), toUpperCase));
    return true;
}

bool ansiLowerCase(Exec&, ValueStack& stack) {
    stack.writeString(-1, caseMapped(stack.readString(-2), toLowerCase));
    return true;
}

bool padL(Exec&, ValueStack& stack) {
    stack.writeString(-1, padded(stack.readString(-2), stack.readInteger(-3), ' ', PadSide::Left));
    return true;
}

bool padR(Exec&, ValueStack& stack) {
    stack.writeString(-1, padded(stack.readString(-2), stack.readInteger(-3), ' ', PadSide::Right));
    return true;
}

bool padZ(Exec&, ValueStack& stack) {
    stack.writeString(-1, padded(stack.readString(-2), stack.readInteger(-3), '0', PadSide::Left));
    return true;
}

bool replicate(Exec&, ValueStack& stack) {
    stack.writeString(-1, filled(readChar(stack, -2), stack.readInteger(-3)));
    return true;
}

}  // namespace tarn::script::runtime::builtin
