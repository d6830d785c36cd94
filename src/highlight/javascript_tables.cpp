/*
 * Builds, at compile time, one table of every JavaScript keyword with its token kind, laid out by
 * hash, so that classifying a scanned word costs one slot lookup and a few byte comparisons. The
 * three word lists are split into kKeywords in order, and each word is tagged Key, Event or
 * NonReservedKey. KeywordSlots then groups the words by wordHash, the sum of kJScriptCharHash over
 * a word's bytes. jScriptWordKind is the way in: the scanner hands it a word and that word's hash,
 * and it answers the kind of the matching keyword or Identifier.
 */
#include "highlight/javascript_tables.h"

#include "highlight/keyword_slots.h"
#include "highlight/text_compare.h"
#include "highlight/word_list.h"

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

// A listed word with the kind it gives; text views the constant lists above, so the table copies
// no characters.
struct Keyword {
    std::string_view text;
    JScriptTokenKind kind;
};

// These counts size kKeywords, so a list that gains or loses a word stops the compilation here
// until the numbers are changed with it.
static_assert(wordCount(kReservedWords) == 63 && wordCount(kEventNames) == 20 &&
              wordCount(kNonReservedKeywords) == 316);

constexpr std::size_t kKeywordCount =
    wordCount(kReservedWords) + wordCount(kEventNames) + wordCount(kNonReservedKeywords);

// Case does not change a hash and digits add nothing. "Anchor" and "anchor" both sum to
// 1+14+3+8+15+18 = 59, and "LN10" and "LN2" both sum to 12+14 = 26. Such words share a slot, and
// only the byte comparison tells them apart.
constexpr std::size_t wordHash(std::string_view word) {
    return sumOfValues(kJScriptCharHash, word);
}

// Fills the array in list order: reserved words first, then event names, then the rest, so count
// ends at kKeywordCount.
constexpr std::array<Keyword, kKeywordCount> kKeywords = [] {
    std::array<Keyword, kKeywordCount> keywords{};
    std::size_t count = 0;
    const auto addAll = [&](std::string_view list, JScriptTokenKind kind) {
        forEachWord(list, [&](std::string_view word) { keywords[count++] = {word, kind}; });
    };
    addAll(kReservedWords, JScriptTokenKind::Key);
    addAll(kEventNames, JScriptTokenKind::Event);
    addAll(kNonReservedKeywords, JScriptTokenKind::NonReservedKey);
    return keywords;
}();

// Every keyword at the slot of its hash.
constexpr KeywordSlots<Keyword, kKeywordCount, kJScriptKeywordHashLimit> kKeywordSlots(
    kKeywords, [](const Keyword& keyword) { return wordHash(keyword.text); });

// No keyword is listed twice, so a slot never has two answers for one word and the order of its
// comparisons does not matter.
static_assert(kKeywordSlots.noTwoInASlot([](const Keyword& a, const Keyword& b) {
    return a.text == b.text;
}));
// Worked hashes: "if" is 9+6 = 15 and "for" is 6+15+18 = 39. "POSITIVE_INFINITY", whose two
// underscores add 31 each, reaches 252, just below kJScriptKeywordHashLimit. Any keyword at or
// above that limit would have no slot and stop the compilation.
static_assert(wordHash("E") == 5 && wordHash("if") == 15 && wordHash("for") == 39 &&
              wordHash("onLoad") == 61 && wordHash("POSITIVE_INFINITY") == 252);

}  // namespace

// The limit check comes first because slot() reads first_[hash + 1], which exists only below the
// limit. Since every keyword hashes lower, a larger hash already shows the word is no keyword.
// Example: "for" with hash 39 is compared only with slot 39 and gives Key; "For" has the same hash
// but matches no word there byte for byte, so it is an Identifier.
JScriptTokenKind jScriptWordKind(std::string_view word, std::size_t hash) {
    if (hash >= kJScriptKeywordHashLimit) return JScriptTokenKind::Identifier;
    const Keyword* keyword = kKeywordSlots.find(
        hash, [word](const Keyword& listed) { return sameBytes(listed.text, word); });
    return keyword ? keyword->kind : JScriptTokenKind::Identifier;
}

}  // namespace tarn::highlight
