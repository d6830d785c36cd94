/*
 * Builds compile-time lookup tables that tell the HTML highlighter whether a word after "<" is a
 * known tag name and whether text starting with "&" is a known named character reference. Tag
 * names hash by kHtmlCharValue, so letters match in either case and digits add their own value,
 * while reference names hash by raw byte sums and match exactly. Each name list is placed into
 * KeywordSlots by its hash, and static_asserts check at compile time that no slot holds two
 * entries one candidate could match. htmlTagCandidate measures a word and computes its hash, which
 * isHtmlTagName then needs as its slot key.
 */
#include "highlight/html_tables.h"

#include <algorithm>

#include "highlight/keyword_slots.h"
#include "highlight/text_compare.h"

namespace tarn::highlight {

namespace {

// Names are stored in upper case, but matching goes through charValue, so "div" and "DIV" both hit
// "DIV".
constexpr std::array<std::string_view, 111> kOpeningTagNames = {
    "!DOCTYPE",  "A",        "ABBR",     "ACRONYM",  "ADDRESS",  "APPLET", "AREA",       "B",
    "BASE",      "BASEFONT", "BDO",      "BGSOUND",  "BIG",      "BLINK",  "BLOCKQUOTE", "BODY",
    "BR",        "BUTTON",   "CAPTION",  "CENTER",   "CITE",     "CODE",   "COL",        "COLGROUP",
    "COMMENT",   "DD",       "DEL",      "DFN",      "DIR",      "DIV",    "DL",         "DT",
    "EM",        "EMBED",    "FIELDSET", "FONT",     "FORM",     "FRAME",  "FRAMESET",   "H1",
    "H2",        "H3",       "H4",       "H5",       "H6",       "HEAD",   "HR",         "HTML",
    "I",         "IFRAME",   "ILAYER",   "IMG",      "INPUT",    "INS",    "ISINDEX",    "KBD",
    "KEYGEN",    "LABEL",    "LAYER",    "LEGEND",   "LI",       "LINK",   "LISTING",    "MAP",
    "MARQUEE",   "MENU",     "META",     "MULTICOL", "NEXTID",   "NOBR",   "NOEMBED",    "NOFRAMES",
    "NOLAYER",   "NOSCRIPT", "OBJECT",   "OL",       "OPTGROUP", "OPTION", "P",          "PARAM",
    "PLAINTEXT", "PRE",      "Q",        "S",        "SAMP",     "SCRIPT", "SELECT",     "SERVER",
    "SMALL",     "SPACER",   "SPAN",     "STRIKE",   "STRONG",   "STYLE",  "SUB",        "SUP",
    "TABLE",     "TBODY",    "TD",       "TEXTAREA", "TFOOT",    "TH",     "THEAD",      "TITLE",
    "TR",        "TT",       "U",        "UL",       "VAR",      "WBR",    "XMP"};

// The opening names that have no closing form "/NAME" in the table.
constexpr std::array<std::string_view, 20> kTagNamesWithoutClosingForm = {
    "!DOCTYPE", "AREA",   "BASE",  "BASEFONT",  "BGSOUND", "BR",     "COL",
    "FRAME",    "HR",     "IMG",   "INPUT",     "ISINDEX", "KEYGEN", "LINK",
    "META",     "NEXTID", "PARAM", "PLAINTEXT", "SPACER",  "WBR"};

// Entries differing only in case, such as "Alpha" and "alpha", are distinct because reference
// names are compared byte for byte.
constexpr std::array<std::string_view, 249> kReferenceNames = {
    "Alpha",  "Beta",    "Gamma",   "Delta",  "Epsilon",  "Zeta",    "Eta",    "Theta",  "Iota",
    "Kappa",  "Lambda",  "Mu",      "Nu",     "Xi",       "Omicron", "Pi",     "Rho",    "Sigma",
    "Tau",    "Upsilon", "Phi",     "Chi",    "Psi",      "Omega",   "alpha",  "beta",   "gamma",
    "delta",  "epsilon", "zeta",    "eta",    "theta",    "iota",    "kappa",  "lambda", "mu",
    "nu",     "xi",      "omicron", "pi",     "rho",      "sigmaf",  "sigma",  "tau",    "upsilon",
    "phi",    "chi",     "psi",     "omega",  "thetasym", "upsih",   "piv",    "bull",   "hellip",
    "prime",  "Prime",   "oline",   "frasl",  "weierp",   "image",   "real",   "trade",  "alefsym",
    "larr",   "uarr",    "rarr",    "darr",   "harr",     "crarr",   "lArr",   "uArr",   "rArr",
    "dArr",   "hArr",    "forall",  "part",   "exist",    "empty",   "nabla",  "isin",   "notin",
    "ni",     "prod",    "sum",     "minus",  "lowast",   "radic",   "prop",   "infin",  "ang",
    "and",    "or",      "cap",     "cup",    "int",      "there4",  "sim",    "cong",   "asymp",
    "ne",     "equiv",   "le",      "ge",     "sub",      "sup",     "nsub",   "sube",   "supe",
    "oplus",  "otimes",  "perp",    "sdot",   "lceil",    "rceil",   "lfloor", "rfloor", "lang",
    "rang",   "loz",     "spades",  "clubs",  "hearts",   "diams",   "lsquo",  "rsquo",  "sbquo",
    "ldquo",  "rdquo",   "bdquo",   "dagger", "Dagger",   "permil",  "lsaquo", "rsaquo", "quot",
    "amp",    "lt",      "gt",      "ndash",  "mdash",    "nbsp",    "thinsp", "ensp",   "emsp",
    "iexcl",  "cent",    "pound",   "curren", "yen",      "brvbar",  "brkbar", "sect",   "uml",
    "die",    "copy",    "ordf",    "laquo",  "not",      "shy",     "reg",    "macr",   "hibar",
    "deg",    "plusmn",  "sup2",    "sup3",   "acute",    "micro",   "para",   "middot", "cedil",
    "sup1",   "ordm",    "raquo",   "frac14", "frac12",   "frac34",  "iquest", "Agrave", "Aacute",
    "Acirc",  "Atilde",  "Auml",    "Aring",  "AElig",    "Ccedil",  "Egrave", "Eacute", "Ecirc",
    "Euml",   "Igrave",  "Iacute",  "Icirc",  "Iuml",     "ETH",     "Ntilde", "Ograve", "Oacute",
    "Ocirc",  "Otilde",  "Ouml",    "times",  "Oslash",   "Ugrave",  "Uacute", "Ucirc",  "Uuml",
    "Yacute", "THORN",   "szlig",   "agrave", "aacute",   "acirc",   "atilde", "auml",   "aring",
    "aelig",  "ccedil",  "egrave",  "eacute", "ecirc",    "euml",    "igrave", "iacute", "icirc",
    "iuml",   "eth",     "ntilde",  "ograve", "oacute",   "ocirc",   "otilde", "ouml",   "divide",
    "oslash", "ugrave",  "uacute",  "ucirc",  "uuml",     "yacute",  "thorn",  "yuml",   "euro",
    "OElig",  "oelig",   "scaron",  "Scaron", "fnof",     "circ"};

// Casting to unsigned char makes bytes of 128 and above index 128 to 255 rather than a negative
// slot.
constexpr std::uint8_t charValue(char c) {
    return kHtmlCharValue[static_cast<unsigned char>(c)];
}

// A tag name of the table: an opening name, or its closing form when preceded by "/".
struct TagName {
    std::string_view openingName;
    bool closing;

    constexpr std::size_t length() const { return openingName.size() + (closing ? 1 : 0); }
    // Example: "BR" sums 2 + 18 = 20 and "/BR" 122 + 20 = 142; in "H1" the digit adds 1, giving 8
    // + 1 = 9, the same hash that htmlTagCandidate computes for the text.
    constexpr std::size_t hash() const {
        std::size_t sum = closing ? charValue('/') : 0;
        for (const char c : openingName)
            sum += isDigit(c) ? std::size_t(c - '0') : charValue(c);
        return sum;
    }
};

constexpr bool hasClosingForm(std::string_view name) {
    return std::find(kTagNamesWithoutClosingForm.begin(), kTagNamesWithoutClosingForm.end(),
                     name) == kTagNamesWithoutClosingForm.end();
}

// 111 opening names plus the 91 that have a closing form give the 202 checked below.
constexpr std::size_t kTagNameCount =
    kOpeningTagNames.size() +
    std::count_if(kOpeningTagNames.begin(), kOpeningTagNames.end(), hasClosingForm);
static_assert(kTagNameCount == 202);

// Each opening name is followed directly by its closing form when it has one; the same predicate
// as in the count fills the array exactly.
constexpr std::array<TagName, kTagNameCount> kTagNames = [] {
    std::array<TagName, kTagNameCount> names{};
    std::size_t count = 0;
    for (const std::string_view name : kOpeningTagNames) {
        names[count++] = {name, false};
        if (hasClosingForm(name)) names[count++] = {name, true};
    }
    return names;
}();

// Every tag name at the slot of its hash.
constexpr KeywordSlots<TagName, kTagNameCount, kHtmlTagHashLimit> kTagSlots(
    kTagNames, [](const TagName& name) { return name.hash(); });

// Every byte is compared by charValue, so letters match in either case, "!" and "/" match only
// themselves, and every digit (value 0) matches every other digit, as the header promises.
constexpr bool matchesTagName(std::string_view candidate, const TagName& name) {
    if (candidate.size() != name.length()) return false;
    if (name.closing) {
        if (charValue(candidate[0]) != charValue('/')) return false;
        candidate.remove_prefix(1);
    }
    for (std::size_t i = 0; i < candidate.size(); ++i) {
        if (charValue(candidate[i]) != charValue(name.openingName[i])) return false;
    }
    return true;
}

// No two names of a slot match the same candidate, so the order of the comparisons within a
// slot never matters.
static_assert(kTagSlots.noTwoInASlot([](const TagName& a, const TagName& b) {
    // Two entries clash only when they share the closing flag and one's opening name matches the
    // other's under charValue, since then one candidate would match both.
    return a.closing == b.closing && matchesTagName(a.openingName, {b.openingName, false});
}));

// The reference names at the slots of their hashes, the sums of their bytes. Each name ends at its
// ";", so at most one name can match at a position, and a lookup finds the same entry as a walk in
// table order.
constexpr std::size_t kReferenceHashLimit = 1024;

// Bytes are summed as unsigned values, without case folding, unlike the tag hash.
constexpr std::size_t referenceHash(std::string_view name) {
    std::size_t sum = 0;
    for (const char c : name)
        sum += static_cast<unsigned char>(c);
    return sum;
}

constexpr KeywordSlots<std::string_view, kReferenceNames.size(), kReferenceHashLimit>
    kReferenceSlots(kReferenceNames, referenceHash);
static_assert(kReferenceSlots.noTwoInASlot(sameBytes));

// Bounds the ";" search: no known reference is longer than "&", this many name bytes and ";".
constexpr std::size_t kLongestReferenceName =
    std::max_element(kReferenceNames.begin(), kReferenceNames.end(),
                     [](std::string_view a, std::string_view b) { return a.size() < b.size(); })
        ->size();

}  // namespace

// Example: "h1 class" takes "h" (8), stops at the digit, then adds 1, giving length 2 and hash 9;
// letters after the digits are not taken, so "H1X" yields length 2.
HtmlTagCandidate htmlTagCandidate(std::string_view text) {
    HtmlTagCandidate candidate{0, 0};
    const auto addToHash = [&](std::size_t value) {
        // Saturating at kHtmlTagHashLimit keeps long runs from overflowing and gives every
        // oversized word the same out-of-table hash.
        candidate.hash = std::min(candidate.hash + value, kHtmlTagHashLimit);
    };
    while (candidate.length < text.size()) {
        const std::uint8_t value = charValue(text[candidate.length]);
        // Value 0 marks a byte that is neither a letter, "!" nor "/", including digits, which the
        // second loop takes.
        if (value == 0) break;
        addToHash(value);
        ++candidate.length;
    }
    while (candidate.length < text.size() && isDigit(text[candidate.length])) {
        addToHash(std::size_t(text[candidate.length] - '0'));
        ++candidate.length;
    }
    return candidate;
}

// The caller must pass a hash below kHtmlTagHashLimit; only entries in that one slot are compared.
bool isHtmlTagName(std::string_view candidate, std::size_t hash) {
    return kTagSlots.find(hash, [candidate](const TagName& name) {
        return matchesTagName(candidate, name);
    }) != nullptr;
}

std::size_t htmlNamedReferenceLength(std::string_view text) {
    const std::size_t semicolon = text.substr(0, kLongestReferenceName + 2).find(';');
    // Only the first ";" counts, so "&am;p;" looks up "am" and fails. The search returns npos on
    // empty text, so text[0] is read only when the text is at least three bytes long; an index
    // below 2 rejects an empty name such as "&;".
    if (semicolon == std::string_view::npos || semicolon < 2 || text[0] != '&') return 0;
    const std::string_view name = text.substr(1, semicolon - 1);
    const std::size_t hash = referenceHash(name);
    // Names with high bytes can sum past the slot range, and such a hash cannot belong to a listed
    // name.
    if (hash >= kReferenceHashLimit) return 0;
    const bool known = kReferenceSlots.find(hash, [name](std::string_view listed) {
        return sameBytes(listed, name);
    }) != nullptr;
    // Example: "&amp;x" finds ";" at 4, looks up "amp" and returns 5, the length including "&" and
    // ";".
    return known ? semicolon + 1 : 0;
}

}  // namespace tarn::highlight
