#pragma once

#include <variant>

namespace tarn::highlight {

class CustomHighlighter;
class HighlighterAttributes;
class Scheme;

// What reported a change to a highlighter's subscribers. A host rescans every line when a
// highlighter reports (its tokens or ranges may differ now) and only repaints for anything else:
// an attribute, a scheme's marker attribute, or no sender at all.
using ChangeSender = std::variant<std::monostate, const CustomHighlighter*,
                                  const HighlighterAttributes*, const Scheme*>;

}  // namespace tarn::highlight
