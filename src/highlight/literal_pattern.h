#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarn::highlight {

// The text that a regular expression matches when it is plain text once its escapes are read
// ("<\?" is "<?"), or nothing when it uses any operator, class, anchor or escape with a meaning
// of its own. A plain expression can then be searched byte by byte, finding the same leftmost
// match as the expression engine.
std::optional<std::string> literalPatternText(std::string_view pattern);

}  // namespace tarn::highlight
