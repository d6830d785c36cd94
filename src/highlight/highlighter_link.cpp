/*
 * Keeps a change subscription and a removal subscription on one highlighter and drops both
 * together. That happens on demand, on relinking, or when the highlighter's destructor reports its
 * removal.
 */
#include "highlight/highlighter_link.h"

namespace tarn::highlight {

void HighlighterLink::link(CustomHighlighter* highlighter,
                           CustomHighlighter::ChangeHandler onChange,
                           std::function<void()> onRemoval) {
    release();
    if (!highlighter) return;
    highlighter_ = highlighter;
    changeId_ = highlighter->addChangeHandler(std::move(onChange));
    removalId_ = highlighter->addRemovalHandler(
        [this, onRemoval = std::move(onRemoval)](const CustomHighlighter&) {
            // The link is released first, so onRemoval already sees get() return none.
            release();
            onRemoval();
        });
}

void HighlighterLink::release() {
    if (!highlighter_) return;
    highlighter_->removeChangeHandler(changeId_);
    highlighter_->removeRemovalHandler(removalId_);
    highlighter_ = nullptr;
}

}  // namespace tarn::highlight
