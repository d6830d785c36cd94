#pragma once

#include <cstddef>
#include <string_view>

#include "highlight/byte_table.h"
#include "highlight/javascript_highlighter.h"

namespace tarn::highlight {

// The value of a byte in a word's hash: a letter its place in the alphabet (either case), the
// underscore 31, every other byte (digits too) 0.
inline constexpr ByteValues kJScriptCharHash = [] {
    ByteValues values = alphabetPositions();
    values['_'] = 31;
    return values;
}();

// Keywords have hashes below this; a word at or above it is an identifier without a comparison.
inline constexpr std::size_t kJScriptKeywordHashLimit = 253;

// The kind of a word: Key, Event or NonReservedKey when it is exactly (case and all) a keyword,
// otherwise Identifier. The hash is the sum of the word's byte values, cut to
// kJScriptKeywordHashLimit.
JScriptTokenKind jScriptWordKind(std::string_view word, std::size_t hash);

}  // namespace tarn::highlight
