#include "highlight/javascript_tables.h"

#include <algorithm>

namespace tarn::highlight {

namespace {

// The keyword lists, words separated by spaces.
constexpr std::string_view kReservedWords =
    "abstract boolean break byte callee case catch char class const constructor continue debugger "
    "default delete do double else enum export extends false final finally float for function "
    "goto if implements import in instanceof int interface long NaN native new null package "
    "private protected prototype public return short start static super switch synchronized this "
    "throw throws transient true try typeof var void while with";

constexpr std::string_view kEventNames =
    "onAbort onBlur onChange onClick onDblClick onError onFocus onKeyDown onKeyPress onKeyUp "
    "onLoad onMouseDown onMouseMove onMouseOut onMouseOver onMouseUp onReset onSelect onSubmit "
    "onUnload";

// Names of the browser's objects, their members and the standard library.
constexpr std::string_view kNonReservedKeywords =
    "abs acos action alert align alinkColor All all Anchor anchor anchors appCodeName Applet "
    "applets appName appVersion Area Arguments arguments Array asin atan atan2 back background "
    "bgColor big blink blur body bold Boolean border bottom Button call caller captureEvents ceil "
    "charAt charCodeAt Checkbox checked clear clearInterval clearTimeout click close closed color "
    "complete concat confirm cookie cos current Date defaultChecked defaultSelected defaultStatus "
    "defaultValue description display document domain E elements Embed embeds enabledPlugin "
    "encoding escape eval event exp fgColor filename FileUpload find fixed Float floor focus "
    "fontcolor fontsize Form form forms forward Frame frames fromCharCode Function getDate getDay "
    "getElementById getFullYear getHours getMilliseconds getMinutes getMonth getSeconds getTime "
    "getTimezoneOffset getUTCDate getUTCDay getUTCFullYear getUTCHours getUTCMilliseconds "
    "getUTCMinutes getUTCMonth getUTCSeconds getYear Global go handleEvent hash height Hidden "
    "History history home host hostname href hspace Image images index indexOf Infinity "
    "innerHeight innerWidth input isFinite isNaN italics java javaEnabled join lastIndexOf "
    "lastModified Layer layers left length Link link linkColor links LN10 LN2 Location location "
    "locationbar log LOG10E LOG2E logon lowsrc match Math max MAX_VALUE menubar method MimeType "
    "mimeTypes min MIN_VALUE moveBy moveTo name Navigator navigator NEGATIVE_INFINITY netscape "
    "next Null Number Object open opener Option options outerHeight outerWidth Packages pageX "
    "pageXOffset pageY pageYOffset parent parse parseFloat parseInt Password pathname personalbar "
    "PI platform Plugin plugins port POSITIVE_INFINITY pow previous print prompt protocol Radio "
    "random referrer refresh RegExp releaseEvents reload replace Reset reset resizeBy resizeTo "
    "reverse right round routeEvent screen scroll scrollbars scrollBy scrollTo search Select "
    "select selected selectedIndex self setDate setFullYear setHours setInterval setMilliseconds "
    "setMinutes setMonth setSeconds setTime setTimeout setUTCDate setUTCFullYear setUTCHours "
    "setUTCMilliseconds setUTCMinutes setUTCMonth setUTCSeconds setYear sin slice small sort "
    "split sqrt SQRT1_2 SQRT2 src status statusbar stop strike String style sub Submit submit "
    "substr substring suffixes sup tags taint taintEnabled tan target Text text Textarea title "
    "toGMTString toLocaleString toLowerCase toolbar top toSource toString toUpperCase toUTCString "
    "type Undefined undefined unescape untaint unwatch URL userAgent UTC value valueOf visibility "
    "vlinkColor vspace watch width Window window write writeln zIndex";

struct Keyword {
    std::string_view text;
    JScriptTokenKind kind;
};

// Calls visit(word) for each word of a space-separated list, in order.
template <class Visit>
constexpr void forEachWord(std::string_view list, Visit visit) {
    while (!list.empty()) {
        const std::size_t end = std::min(list.find(' '), list.size());
        if (end > 0) visit(list.substr(0, end));
        list.remove_prefix(std::min(end + 1, list.size()));
    }
}

constexpr std::size_t wordCount(std::string_view list) {
    std::size_t count = 0;
    forEachWord(list, [&](std::string_view) { ++count; });
    return count;
}

static_assert(wordCount(kReservedWords) == 63 && wordCount(kEventNames) == 20 &&
              wordCount(kNonReservedKeywords) == 316);

constexpr std::size_t kKeywordCount =
    wordCount(kReservedWords) + wordCount(kEventNames) + wordCount(kNonReservedKeywords);

constexpr std::size_t wordHash(std::string_view word) {
    std::size_t hash = 0;
    for (const char c : word)
        hash += kJScriptCharHash[static_cast<unsigned char>(c)];
    return hash;
}

// Every keyword at the slot of its hash: the keywords of slot h are keywords[first[h] ..
// first[h+1]).
struct KeywordSlots {
    std::array<Keyword, kKeywordCount> keywords{};
    std::array<std::uint16_t, kJScriptKeywordHashLimit + 1> first{};
};

// A counting sort by hash: few steps for the constant evaluation.
constexpr KeywordSlots buildKeywordSlots() {
    std::array<Keyword, kKeywordCount> all{};
    std::size_t count = 0;
    const auto addAll = [&](std::string_view list, JScriptTokenKind kind) {
        forEachWord(list, [&](std::string_view word) { all[count++] = {word, kind}; });
    };
    addAll(kReservedWords, JScriptTokenKind::Key);
    addAll(kEventNames, JScriptTokenKind::Event);
    addAll(kNonReservedKeywords, JScriptTokenKind::NonReservedKey);

    // The slot of a keyword whose hash is at or beyond the limit lies outside these arrays,
    // which stops the compilation.
    std::array<std::size_t, kJScriptKeywordHashLimit + 1> next{};
    for (const Keyword& keyword : all)
        ++next[wordHash(keyword.text) + 1];
    for (std::size_t hash = 1; hash <= kJScriptKeywordHashLimit; ++hash)
        next[hash] += next[hash - 1];
    KeywordSlots slots;
    for (std::size_t hash = 0; hash <= kJScriptKeywordHashLimit; ++hash)
        slots.first[hash] = std::uint16_t(next[hash]);
    for (const Keyword& keyword : all)
        slots.keywords[next[wordHash(keyword.text)]++] = keyword;
    return slots;
}

constexpr KeywordSlots kKeywordSlots = buildKeywordSlots();

// No keyword is listed twice, so a slot never has two answers for one word and the order of its
// comparisons does not matter.
constexpr bool keywordSlotsAreSound() {
    for (std::size_t hash = 0; hash < kJScriptKeywordHashLimit; ++hash) {
        for (std::size_t i = kKeywordSlots.first[hash]; i < kKeywordSlots.first[hash + 1]; ++i) {
            for (std::size_t j = i + 1; j < kKeywordSlots.first[hash + 1]; ++j) {
                if (kKeywordSlots.keywords[i].text == kKeywordSlots.keywords[j].text) return false;
            }
        }
    }
    return true;
}
static_assert(keywordSlotsAreSound());
static_assert(wordHash("E") == 5 && wordHash("if") == 15 && wordHash("for") == 39 &&
              wordHash("onLoad") == 61 && wordHash("POSITIVE_INFINITY") == 252);

}  // namespace

JScriptTokenKind jScriptWordKind(std::string_view word, std::size_t hash) {
    if (hash >= kJScriptKeywordHashLimit) return JScriptTokenKind::Identifier;
    for (std::size_t i = kKeywordSlots.first[hash]; i < kKeywordSlots.first[hash + 1]; ++i) {
        if (kKeywordSlots.keywords[i].text == word) return kKeywordSlots.keywords[i].kind;
    }
    return JScriptTokenKind::Identifier;
}

}  // namespace tarn::highlight
