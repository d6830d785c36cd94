/*
 * Runs one search or replace request over the editor's bytes. searchReplace compiles the pattern,
 * works out the byte range with searchScope, and then either selects a single occurrence with
 * findNext or, for a writable editor, hands the request to ReplaceWalk. The walk reads the editor
 * text again after every step, because each replacement changes it. At every call to the
 * OccurrenceFinder it converts between byte positions and the SearchSubject's text indexes. All
 * changes of one walk fall inside a single UndoStep.
 */
#include "app/editor_search.h"

#include <variant>

#include "app/bulk_replacement.h"
#include "app/editor_text_edit.h"
#include "app/occurrence_finder.h"
#include "app/replacement_text.h"
#include "app/source_editor.h"

namespace tarn::app {

namespace {

// A half-open byte range [start, end) in the editor's document.
struct ByteRange {
    long start;
    long end;
};

ByteRange searchScope(const SourceEditor& editor, const SearchRequest& request) {
    const long selectionStart = editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long selectionEnd = editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    // An empty selection falls through to the whole document even when selectedOnly is set. With a
    // real selection the caret rule below is not applied.
    if (request.selectedOnly && selectionStart != selectionEnd)
        return {selectionStart, selectionEnd};
    ByteRange scope{0, editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH)};
    // Continuing from the caret starts beyond the current selection, which is usually the
    // occurrence found last, so the same one is not found again.
    if (!request.entireScope) {
        // For a selection from 10 to 15 in a 100-byte document, a forward search covers 15 to 100
        // and a backward one covers 0 to 10.
        if (request.backwards)
            scope.end = selectionStart;
        else
            scope.start = selectionEnd;
    }
    return scope;
}

bool findNext(SourceEditor& editor, const QRegularExpression& expression, ByteRange scope,
              bool backwards) {
    SearchSubject subject = searchSubject(editor);
    const OccurrenceFinder finder(expression, subject.text());
    const qsizetype from = subject.textIndex(static_cast<std::size_t>(scope.start));
    const qsizetype to = subject.textIndex(static_cast<std::size_t>(scope.end));
    // Unlike the replacement walk, a plain search passes Skipped for empty occurrences.
    const auto occurrence = backwards ? finder.last(from, to, EmptyOccurrences::Skipped)
                                      : finder.first(from, to, EmptyOccurrences::Skipped);
    if (!occurrence) return false;
    const auto start = static_cast<long>(subject.bytePosition(occurrence->start));
    const auto end = static_cast<long>(subject.bytePosition(occurrence->end));
    // Backwards, the caret lands on the occurrence's start, and the next backward scope ends at
    // the selection start, so the next search moves past this occurrence.
    selectDocumentRange(editor, start, end, backwards ? CaretEnd::Start : CaretEnd::End);
    return true;
}

// A replacement walk: the occurrence next to the position is selected, asked about and dealt
// with, and the position moves past it. Positions are kept in bytes, which the editor's changes
// do not disturb outside what they replace.
class ReplaceWalk {
public:
    // A forward walk starts at the scope's start; a backward walk starts at its end.
    ReplaceWalk(SourceEditor& editor, const QRegularExpression& expression,
                const SearchRequest& request, ByteRange scope)
        : editor_(editor),
          expression_(expression),
          request_(request),
          scope_(scope),
          position_(request.backwards ? scope.end : scope.start) {}

    int run(const ReplaceTextHandler& onReplaceText);

private:
    EmptyOccurrences emptyOccurrences() const;
    std::optional<Occurrence> nextOccurrence(SearchSubject& subject,
                                             const OccurrenceFinder& finder) const;
    // Replaces the rest of the scope from this occurrence on, in one pass.
    std::optional<int> replaceRest(const Occurrence& occurrence, SearchSubject& subject,
                                   const OccurrenceFinder& finder);

    SourceEditor& editor_;
    const QRegularExpression& expression_;
    const SearchRequest& request_;
    ByteRange scope_;
    long position_;
    // An empty occurrence at the position was just dealt with (forwards), or any occurrence
    // starts there (backwards): one more empty occurrence there would keep the walk in place.
    bool emptyAtPositionDone_ = false;
};

EmptyOccurrences ReplaceWalk::emptyOccurrences() const {
    // Empty occurrences normally count. After one at the position, the bound touching the position
    // excludes them: the from bound forwards, the to bound backwards.
    if (!emptyAtPositionDone_) return EmptyOccurrences::Counted;
    return request_.backwards ? EmptyOccurrences::SkippedAtTo : EmptyOccurrences::SkippedAtFrom;
}

std::optional<Occurrence> ReplaceWalk::nextOccurrence(SearchSubject& subject,
                                                      const OccurrenceFinder& finder) const {
    const qsizetype from = subject.textIndex(static_cast<std::size_t>(scope_.start));
    const qsizetype position = subject.textIndex(static_cast<std::size_t>(position_));
    const qsizetype to = subject.textIndex(static_cast<std::size_t>(scope_.end));
    return request_.backwards ? finder.last(from, position, emptyOccurrences())
                              : finder.first(position, to, emptyOccurrences());
}

// The same occurrences as the walk would meet: forwards from the position, backwards from the
// scope's start up to this occurrence.
std::optional<int> ReplaceWalk::replaceRest(const Occurrence& occurrence, SearchSubject& subject,
                                            const OccurrenceFinder& finder) {
    BulkReplacement bulk{request_.replaceText, request_.pattern.syntax};
    if (request_.backwards) {
        bulk.caret = CaretEnd::Start;
        // Backwards, the bulk range ends at the current occurrence's end. An empty current
        // occurrence is counted there; after a non-empty one, an empty match at that end is left
        // out.
        bulk.empty =
            occurrence.isEmpty() ? EmptyOccurrences::Counted : EmptyOccurrences::SkippedAtTo;
        return replaceEveryOccurrence(editor_, subject, finder,
                                      subject.textIndex(static_cast<std::size_t>(scope_.start)),
                                      occurrence.end, bulk);
    }
    bulk.empty = emptyOccurrences();
    return replaceEveryOccurrence(editor_, subject, finder,
                                  subject.textIndex(static_cast<std::size_t>(position_)),
                                  subject.textIndex(static_cast<std::size_t>(scope_.end)), bulk);
}

int ReplaceWalk::run(const ReplaceTextHandler& onReplaceText) {
    // The undo group spans the whole loop and is closed on every return path.
    const UndoStep undoStep(editor_);
    const DocumentEncoding encoding = documentEncoding(editor_);
    int found = 0;
    for (;;) {
        // The subject and finder are rebuilt on each pass because a Replace changes the text and
        // therefore its indexes.
        SearchSubject subject = searchSubject(editor_);
        const OccurrenceFinder finder(expression_, subject.text());
        const auto occurrence = nextOccurrence(subject, finder);
        if (!occurrence) return found;
        ++found;
        const auto start = static_cast<long>(subject.bytePosition(occurrence->start));
        const auto end = static_cast<long>(subject.bytePosition(occurrence->end));
        selectDocumentRange(editor_, start, end,
                            request_.backwards ? CaretEnd::Start : CaretEnd::End);
        const QString replacement =
            replacementText(request_.replaceText, request_.pattern.syntax, occurrence->match);
        // On Skip this stays the matched length, so the forward position steps over the untouched
        // occurrence.
        long replacedLength = end - start;
        switch (onReplaceText({occurrence->match.captured(), replacement, start})) {
            case ReplaceAction::Cancel:
                return found;
            case ReplaceAction::ReplaceAll: {
                const auto replaced = replaceRest(*occurrence, subject, finder);
                // The bulk pass counts the current occurrence again, hence the minus one; with 2
                // found so far and 5 replaced in bulk, the result is 6.
                return replaced ? found + *replaced - 1 : found;
            }
            case ReplaceAction::Replace: {
                const QByteArray bytes = encodeForDocument(replacement, encoding);
                replaceDocumentRange(editor_, start, end,
                                     {bytes.constData(), static_cast<std::size_t>(bytes.size())});
                replacedLength = static_cast<long>(bytes.size());
                // The scope's end shifts by the change in length: replacing 3 bytes with 5 in a
                // scope ending at 100 moves its end to 102.
                scope_.end += replacedLength - (end - start);
                break;
            }
            case ReplaceAction::Skip:
                break;
        }
        if (request_.backwards) {
            position_ = start;
            // Backwards, the next search ends at this occurrence's start, where anything starting
            // would be this occurrence again, so the flag is set every time.
            emptyAtPositionDone_ = true;
        } else {
            // Forwards, the walk resumes after the replacement or the skipped text. Only an empty
            // occurrence sets the flag, since a non-empty one has already moved the position.
            position_ = start + replacedLength;
            emptyAtPositionDone_ = occurrence->isEmpty();
        }
    }
}

}  // namespace

SearchOutcome searchReplace(SourceEditor& editor, const SearchRequest& request,
                            const ReplaceTextHandler& onReplaceText) {
    // An empty search text finds nothing and reports no error.
    if (request.searchText.isEmpty()) return {};
    auto compiled = compileSearchPattern(request.searchText, request.pattern);
    if (const QString* error = std::get_if<QString>(&compiled)) return {0, *error};
    const QRegularExpression& expression = std::get<QRegularExpression>(compiled);
    const ByteRange scope = searchScope(editor, request);
    // A read-only editor gets a plain search even when replace was requested, and the handler is
    // never called.
    if (!request.replace || editor.isReadOnly())
        return {findNext(editor, expression, scope, request.backwards) ? 1 : 0, {}};
    ReplaceWalk walk(editor, expression, request, scope);
    return {walk.run(onReplaceText), {}};
}

}  // namespace tarn::app
