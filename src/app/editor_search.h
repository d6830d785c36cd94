#pragma once

#include <QString>
#include <functional>

#include "app/search_pattern.h"

namespace tarn::app {

class SourceEditor;

// The options of one search-and-replace run of the editor.
struct SearchRequest {
    QString searchText;
    QString replaceText;
    PatternOptions pattern;
    bool backwards = false;
    // The whole scope; otherwise the search starts after the selection (before it, backwards).
    bool entireScope = false;
    // The scope is the selection; without one, the whole document.
    bool selectedOnly = false;
    // Replace every occurrence in the scope, asking before each; otherwise select the next one.
    bool replace = false;
};

enum class ReplaceAction { Cancel, Skip, Replace, ReplaceAll };

// What the editor asks before each replacement, with the occurrence selected and in view.
struct ReplaceQuestion {
    QString foundText;
    QString replacement;
    long position = 0;  // where the occurrence starts in the document, in bytes
};

using ReplaceTextHandler = std::function<ReplaceAction(const ReplaceQuestion&)>;

struct SearchOutcome {
    int found = 0;  // occurrences found, whether replaced or not
    QString error;  // why the search could not run, or empty
};

// The editor's search and replace. A search selects the next occurrence in the scope. A
// replacement walks through every occurrence, asking the handler before each; answering "replace
// all" replaces the rest in one pass. Everything one run changes is a single undo step. A
// read-only document is searched but not changed.
SearchOutcome searchReplace(SourceEditor& editor, const SearchRequest& request,
                            const ReplaceTextHandler& onReplaceText);

}  // namespace tarn::app
