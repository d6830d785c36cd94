#pragma once

#include <functional>

#include "highlight/custom_highlighter.h"

namespace tarn::highlight {

// A highlighter used but not owned: its changes are passed on while it is linked, and when it is
// destroyed the link lets go of it and says so.
class HighlighterLink {
public:
    HighlighterLink() = default;
    ~HighlighterLink() { release(); }
    HighlighterLink(const HighlighterLink&) = delete;
    HighlighterLink& operator=(const HighlighterLink&) = delete;

    CustomHighlighter* get() const { return highlighter_; }

    // Lets go of the current highlighter and links the given one, if any: onChange gets its
    // changes, and onRemoval runs once the link has let go of it because it was destroyed.
    void link(CustomHighlighter* highlighter, CustomHighlighter::ChangeHandler onChange,
              std::function<void()> onRemoval);
    // Lets go of the current highlighter without telling anyone.
    void release();

private:
    CustomHighlighter* highlighter_ = nullptr;
    HandlerId changeId_ = 0;
    HandlerId removalId_ = 0;
};

}  // namespace tarn::highlight
