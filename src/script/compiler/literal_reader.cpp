/*
 * Turns the literal token at the cursor into a typed constant. Integers are parsed with
 * std::from_chars and take the first of LongInt, LongWord and Int64 whose range holds them; reals
 * are parsed as long double. Adjacent quoted strings and character codes are gathered into one
 * UTF-16 buffer, which is then typed by its length and by whether any code needs more than 8 bits.
 */
#include "script/compiler/literal_reader.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "script/compiler/compile_type.h"
#include "script/compiler/token_cursor.h"
#include "script/compiler/type_table.h"

namespace tarn::script::compiler {
namespace {

template <typename Number>
std::optional<Number> parseWhole(std::string_view text, int base) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be consumed; trailing characters or an out-of-range value give no
    // number.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A hexadecimal literal may give all 64 bits, so $FFFFFFFFFFFFFFFF is -1.
std::optional<std::int64_t> integerOfLiteral(const std::string& token, ScriptTokenKind kind) {
    if (kind == tkHexInteger) {
        // Drops the leading '$', parses the digits as unsigned and reinterprets the bits as
        // signed.
        const auto bits = parseWhole<std::uint64_t>(std::string_view(token).substr(1), 16);
        if (!bits) return std::nullopt;
        return static_cast<std::int64_t>(*bits);
    }
    return parseWhole<std::int64_t>(token, 10);
}

ConstantValue integerLiteral(const TokenCursor& cursor, TypeTable& types) {
    const auto value = integerOfLiteral(cursor.token(), cursor.kind());
    if (!value) return ConstantValue::ofInteger(types.baseType(tcS64), 0);
    // Example: $FFFFFFFF is 4294967295 and becomes LongWord, as do $80000000 and 3000000000;
    // 5000000000 and $FFFFFFFFFFFFFFFF (-1) become Int64.
    if (*value >= 0 && *value <= 2147483647)
        return ConstantValue::ofInteger(types.baseType(tcS32), *value);
    if (*value >= 0 && *value <= 4294967295)
        return ConstantValue::ofInteger(types.baseType(tcU32), *value);
    return ConstantValue::ofInteger(types.baseType(tcS64), *value);
}

ConstantValue realLiteral(const TokenCursor& cursor, TypeTable& types) {
    const std::string& text = cursor.token();
    long double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) cursor.fail(ErrorKind::MathError);
    return ConstantValue::ofReal(types.baseType(tcExtended), value);
}

// The characters of a quoted string: two quotes in a row stand for one.
void appendQuoted(std::u16string& text, std::string_view quoted) {
    // Strips the outer quotes; after a quote character the next one, its doubled twin, is skipped,
    // so 'it''s' yields it's.
    const std::string_view inner = quoted.substr(1, quoted.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        text += static_cast<char16_t>(static_cast<unsigned char>(inner[i]));
        if (inner[i] == '\'') ++i;
    }
}

// "#65" or "#$41"; a code without digits or beyond 16 bits is a "Char error".
char16_t characterCode(const TokenCursor& cursor) {
    const std::string_view token = cursor.token();
    // Skips '#', and also '$' for a hexadecimal code.
    const bool hexadecimal = token.size() > 1 && token[1] == '$';
    const auto code =
        parseWhole<std::uint32_t>(token.substr(hexadecimal ? 2 : 1), hexadecimal ? 16 : 10);
    if (!code || *code > 0xFFFF) cursor.fail(ErrorKind::CharError);
    return static_cast<char16_t>(*code);
}

ConstantValue textLiteral(TokenCursor& cursor, TypeTable& types) {
    std::u16string text;
    bool wide = false;
    for (;;) {
        const bool quoted = cursor.is(tkString);
        if (quoted) {
            appendQuoted(text, cursor.token());
        } else {
            const char16_t code = characterCode(cursor);
            // Only a character code can make the text wide; each quoted character is a single
            // byte.
            wide = wide || code > 0xFF;
            text += code;
        }
        const std::size_t end = cursor.tokenEnd();
        cursor.next();
        if (!cursor.is(tkString) && !cursor.is(tkChar)) break;
        // Pieces join only when the next token starts exactly where this one ended.
        if (cursor.tokenOffset() != end) {
            // A gap before a following piece ends the literal, except that a quoted string after a
            // quoted string is an error.
            if (quoted && cursor.is(tkString)) cursor.fail(ErrorKind::SyntaxError);
            break;
        }
    }
    // A single character becomes an ordinal Char or WideChar constant holding its code.
    if (text.size() == 1)
        return ConstantValue::ofInteger(types.baseType(wide ? tcWideChar : tcChar), text[0]);
    if (wide) return ConstantValue::ofWideText(types.baseType(tcWideString), std::move(text));
    return ConstantValue::ofBytes(types.baseType(tcString), std::string(text.begin(), text.end()));
}

}  // namespace

bool startsLiteral(ScriptTokenKind kind) {
    return kind == tkInteger || kind == tkHexInteger || kind == tkReal || kind == tkString ||
           kind == tkChar;
}

ConstantValue readLiteral(TokenCursor& cursor, TypeTable& types) {
    switch (cursor.kind()) {
        case tkInteger:
        case tkHexInteger: {
            ConstantValue value = integerLiteral(cursor, types);
            cursor.next();
            return value;
        }
        case tkReal: {
            ConstantValue value = realLiteral(cursor, types);
            cursor.next();
            return value;
        }
        default:
            return textLiteral(cursor, types);
    }
}

}  // namespace tarn::script::compiler
