/*
 * Inspects a file's raw bytes to decide how the editor holds them and how they are written back.
 * detectDocumentFormat pairs the line-break style found in the bytes with UTF-8 when every
 * sequence is a valid shortest-form scalar value, and with the single-byte encoding otherwise.
 * normalizeLineBreaks later rewrites every CR LF, LF or CR in one chosen style, taking that
 * style's bytes from lineBreakText.
 */
#include "app/document_format.h"

#include <cstdint>
#include <cstring>

namespace tarn::app {

namespace {

bool isContinuation(unsigned char byte) {
    // Continuation bytes have the form 10xxxxxx, 0x80 through 0xBF; for example 0xA9 & 0xC0 is
    // 0x80.
    return (byte & 0xC0) == 0x80;
}

// Length of the UTF-8 sequence at `at`, or 0 when it is not a valid, shortest-form scalar value.
std::size_t utf8SequenceLength(const unsigned char* at, std::size_t remaining) {
    const unsigned char lead = at[0];
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;  // a continuation byte, or an overlong two-byte form
    if (lead < 0xE0) return remaining >= 2 && isContinuation(at[1]) ? 2 : 0;
    if (lead < 0xF0) {
        if (remaining < 3 || !isContinuation(at[1]) || !isContinuation(at[2])) return 0;
        if (lead == 0xE0 && at[1] < 0xA0) return 0;   // overlong
        if (lead == 0xED && at[1] >= 0xA0) return 0;  // UTF-16 surrogate
        return 3;
    }
    if (lead < 0xF5) {
        if (remaining < 4 || !isContinuation(at[1]) || !isContinuation(at[2]) ||
            !isContinuation(at[3]))
            return 0;
        if (lead == 0xF0 && at[1] < 0x90) return 0;   // overlong
        if (lead == 0xF4 && at[1] >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t at = 0;
    while (at < size) {
        // Skip plain ASCII eight bytes at a time: most documents are mostly ASCII.
        while (at + 8 <= size) {
            std::uint64_t word;
            // memcpy avoids an unaligned load, and byte order does not matter because the mask
            // tests all eight bytes alike.
            std::memcpy(&word, data + at, sizeof word);
            // Any byte with its top bit set ends the fast path, and the byte-wise check starts at
            // the beginning of this word because `at` has not moved.
            if (word & 0x8080808080808080ULL) break;
            at += 8;
        }
        if (at >= size) break;
        const std::size_t length = utf8SequenceLength(data + at, size - at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

LineBreakStyle detectLineBreakStyle(std::string_view bytes) {
    const bool hasCr = bytes.find('\r') != std::string_view::npos;
    const bool hasLf = bytes.find('\n') != std::string_view::npos;
    if (hasCr && hasLf) return LineBreakStyle::CrLf;
    if (hasLf) return LineBreakStyle::Lf;
    if (hasCr) return LineBreakStyle::Cr;
    return DocumentFormat::nativeLineBreakStyle();
}

DocumentFormat detectDocumentFormat(std::string_view bytes) {
    return {detectLineBreakStyle(bytes),
            isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::SingleByte};
}

std::string_view lineBreakText(LineBreakStyle style) {
    switch (style) {
        case LineBreakStyle::CrLf:
            return "\r\n";
        case LineBreakStyle::Lf:
            return "\n";
        case LineBreakStyle::Cr:
            return "\r";
    }
    return "\n";
}

std::string normalizeLineBreaks(std::string_view bytes, LineBreakStyle style) {
    const std::string_view lineBreak = lineBreakText(style);
    std::string result;
    // The reserve leaves a 1/32 margin for breaks that grow, such as LF becoming CR LF; 3200 input
    // bytes reserve 3300.
    result.reserve(bytes.size() + bytes.size() / 32);
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t at = bytes.find_first_of("\r\n", start);
        if (at == std::string_view::npos) break;
        result.append(bytes.substr(start, at - start));
        result.append(lineBreak);
        // A CR directly followed by LF is one break and consumes two bytes, while a lone CR, even
        // at the very end, is a break of its own; "a\r\r\nb" therefore yields two breaks.
        const bool crLf = bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
        start = at + (crLf ? 2 : 1);
    }
    if (start < bytes.size()) result.append(bytes.substr(start));
    return result;
}

}  // namespace tarn::app
