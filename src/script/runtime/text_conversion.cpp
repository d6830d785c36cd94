/*
 * Converts between UTF-8 or Latin-1 bytes and UTF-16 wide strings. widen() first validates the
 * whole input with decodeUtf8; one invalid sequence makes it map every byte to the same-valued
 * char16_t, otherwise it decodes each sequence and splits code points above U+FFFF into surrogate
 * pairs. narrow() rejoins surrogate pairs and encodes each code point with appendUtf8.
 */
#include "script/runtime/text_conversion.h"

#include <string>

namespace tarn::script::runtime {

namespace {

// The code point of the UTF-8 sequence at `at` and its length, or length 0 when the bytes there
// are not a valid, shortest-form sequence.
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};

Decoded decodeUtf8(std::string_view bytes, std::size_t at) {
    // byte(i) does no bounds check; for i > 0 it is reached only after continuation(i) has checked
    // the index.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const auto continuation = [&](std::size_t i) {
        return at + i < bytes.size() && (byte(i) & 0xC0) == 0x80;
    };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {lead, 1};
    // Leads C0 and C1 could only encode values below 0x80, so they are excluded as overlong.
    if (lead >= 0xC2 && lead < 0xE0 && continuation(1))
        return {char32_t((lead & 0x1F) << 6 | (byte(1) & 0x3F)), 2};
    if (lead >= 0xE0 && lead < 0xF0 && continuation(1) && continuation(2)) {
        const char32_t value = (lead & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
        // Rejects overlong three-byte forms and encoded UTF-16 surrogate values D800 to DFFF.
        if (value >= 0x800 && (value < 0xD800 || value > 0xDFFF)) return {value, 3};
    }
    if (lead >= 0xF0 && lead < 0xF5 && continuation(1) && continuation(2) && continuation(3)) {
        const char32_t value =
            (lead & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
        // Rejects overlong four-byte forms and values past U+10FFFF, e.g. F4 90 80 80 decodes to
        // 0x110000 and is refused.
        if (value >= 0x10000 && value <= 0x10FFFF) return {value, 4};
    }
    return {0, 0};
}

bool isValidUtf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded decoded = decodeUtf8(bytes, at);
        if (decoded.length == 0) return false;
        at += decoded.length;
    }
    return true;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

WideString widen(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size());
    // Latin-1 fallback: e.g. bytes E9 41 are not valid UTF-8 and become U+00E9, U+0041.
    if (!isValidUtf8(bytes)) {
        for (const char c : bytes)
            text += char16_t(static_cast<unsigned char>(c));
        return WideString(text);
    }
    for (std::size_t at = 0; at < bytes.size();) {
        const Decoded decoded = decodeUtf8(bytes, at);
        // The length is never zero here because the whole input was validated above.
        at += decoded.length;
        if (decoded.codePoint < 0x10000) {
            text += char16_t(decoded.codePoint);
        } else {
            const char32_t offset = decoded.codePoint - 0x10000;
            // Example: U+1F600 gives offset 0xF600, high unit D83D and low unit DE00.
            text += char16_t(0xD800 + (offset >> 10));
            text += char16_t(0xDC00 + (offset & 0x3FF));
        }
    }
    return WideString(text);
}

// A surrogate without its partner cannot be written as UTF-8 and becomes U+FFFD.
ScriptString narrow(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate forms a pair only when a low one follows it; the pair consumes both
        // units.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            appendUtf8(bytes, 0x10000 + (char32_t(c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            appendUtf8(bytes, 0xFFFD);
        } else {
            appendUtf8(bytes, c);
        }
    }
    return ScriptString(bytes);
}

}  // namespace tarn::script::runtime
