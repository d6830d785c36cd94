/*
 * Measures and compares CSS property names for a keyword hash, and supplies the known names.
 * cssPropertyCandidate takes the leading run of "-" and letters, then any digits right after it,
 * and sums their values into a hash. sameCssCharValues then compares such a candidate with a
 * listed name through the same character values.
 */
#include "highlight/css_tables.h"

#include <algorithm>

namespace tarn::highlight {

namespace {

// Each name consists of letters and "-" only, so cssPropertyCandidate run over a listed name takes
// the whole name.
constexpr std::string_view kPropertyList =
    "azimuth, background, background-attachment, background-color, background-image, "
    "background-position, background-repeat, border, border-collapse, border-color, "
    "border-spacing, border-style, border-top, border-right, border-bottom, border-left, "
    "border-top-color, border-right-color, border-bottom-color, border-left-color, "
    "border-top-style, border-right-style, border-bottom-style, border-left-style, "
    "border-top-width, border-right-width, border-bottom-width, border-left-width, "
    "border-width, bottom, caption-side, clear, clip, color, content, counter-increment, "
    "counter-reset, cue, cue-after, cue-before, cursor, direction, display, elevation, "
    "empty-cells, float, font, font-family, font-size, font-size-adjust, font-stretch, "
    "font-style, font-variant, font-weight, height, left, letter-spacing, line-height, "
    "list-style, list-style-image, list-style-position, list-style-type, margin, margin-top, "
    "margin-right, margin-bottom, margin-left, marker-offset, marks, max-height, max-width, "
    "min-height, min-width, orphans, outline, outline-color, outline-style, outline-width, "
    "overflow, padding, padding-top, padding-right, padding-bottom, padding-left, page, "
    "page-break-after, page-break-before, page-break-inside, pause, pause-after, pause-before, "
    "pitch, pitch-range, play-during, position, quotes, richness, right, size, speak, "
    "speak-header, speak-numeral, speak-punctuation, speech-rate, stress, table-layout, "
    "text-align, text-decoration, text-indent, text-shadow, text-transform, top, unicode-bidi, "
    "vertical-align, visibility, voice-family, volume, white-space, widows, width, "
    "word-spacing, z-index";

// The cast sends bytes above 127 to indexes 128-255 of the table instead of negative ones.
constexpr std::uint8_t charValue(char c) {
    return kCssCharValue[static_cast<unsigned char>(c)];
}

}  // namespace

CssPropertyCandidate cssPropertyCandidate(std::string_view text) {
    CssPropertyCandidate candidate{0, 0};
    // Example: "color:" sums c 3, o 15, l 12, o 15 and r 18 to 63 with length 5. Then ":" stops
    // the run, because it has value 0 and is not "-".
    while (candidate.length < text.size()) {
        const char c = text[candidate.length];
        if (c != '-' && charValue(c) == 0) break;
        candidate.hash += charValue(c);
        ++candidate.length;
    }
    // Digits add their own numeric values: "h1" gives 8 + 1 = 9 with length 2. Letters that come
    // after the digits are not taken.
    while (candidate.length < text.size() && isDigit(text[candidate.length])) {
        candidate.hash += std::size_t(text[candidate.length] - '0');
        ++candidate.length;
    }
    return candidate;
}

bool sameCssCharValues(std::string_view candidate, std::string_view name) {
    // With four iterators, std::equal gives false when the two lengths differ.
    return std::equal(candidate.begin(), candidate.end(), name.begin(), name.end(),
                      [](char a, char b) { return charValue(a) == charValue(b); });
}

std::string_view cssPropertyList() {
    return kPropertyList;
}

}  // namespace tarn::highlight
