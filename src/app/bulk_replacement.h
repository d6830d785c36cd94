#pragma once

#include <QString>
#include <optional>

#include "app/editor_text_edit.h"
#include "app/occurrence_finder.h"
#include "app/search_pattern.h"

namespace tarn::app {

class SourceEditor;

// What replaces every occurrence of a range at once.
struct BulkReplacement {
    QString replacement;
    PatternSyntax syntax = PatternSyntax::PlainText;
    EmptyOccurrences empty = EmptyOccurrences::Counted;
    CaretEnd caret = CaretEnd::End;  // after the last replacement, or before the first
};

// Replaces every occurrence in [from, to] of the searched text with one edit of the editor over
// the span from the first occurrence to the last: one search pass, one change, however many
// occurrences there are. The text between occurrences keeps its bytes. Gives the number
// replaced, or nothing when the user stopped it first, which leaves the document unchanged.
std::optional<int> replaceEveryOccurrence(SourceEditor& editor, SearchSubject& subject,
                                          const OccurrenceFinder& finder, qsizetype from,
                                          qsizetype to, const BulkReplacement& bulk);

}  // namespace tarn::app
