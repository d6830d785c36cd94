/*
 * Performs a replace-all as a single editor edit. It walks each occurrence once and builds, in a
 * string, the new bytes for the span from the first occurrence's start to the last occurrence's
 * end, then puts that span into the document. Occurrence positions become byte offsets through the
 * subject, and the text between occurrences is copied from the subject's bytes. If the progress
 * dialog cancels the walk, nothing is written. Spans of many lines are replaced while word wrap is
 * off.
 */
#include "app/bulk_replacement.h"

#include <string>

#include "app/replace_progress.h"
#include "app/replacement_text.h"
#include "app/source_editor.h"

namespace tarn::app {

namespace {

// Word wrap re-measures every changed line at once, which for a large part of a large document
// takes seconds; with wrap switched off for the change and on again, the editor wraps the
// visible lines first and the rest when idle.
constexpr long kLinesWrappedAtOnce = 1000;

// Without group references every occurrence gets the same bytes, encoded once.
bool isConstant(const QString& replacement, PatternSyntax syntax) {
    // Any $ or backslash at all makes a pattern replacement variable, even one that refers to no
    // group.
    return syntax == PatternSyntax::PlainText ||
           (!replacement.contains(u'$') && !replacement.contains(u'\\'));
}

}  // namespace

std::optional<int> replaceEveryOccurrence(SourceEditor& editor, SearchSubject& subject,
                                          const OccurrenceFinder& finder, qsizetype from,
                                          qsizetype to, const BulkReplacement& bulk) {
    const DocumentEncoding encoding = documentEncoding(editor);
    const std::string_view original = subject.bytes();
    const bool constant = isConstant(bulk.replacement, bulk.syntax);
    const QByteArray constantBytes = encodeForDocument(bulk.replacement, encoding);

    ReplaceProgress progress(editor.window(), to - from);
    std::string replaced;
    std::size_t spanStart = 0;
    std::size_t copiedUpTo = 0;
    int count = 0;
    bool cancelled = false;
    // The first occurrence fixes the start of the span. Each later step copies the untouched bytes
    // since the previous end, then appends the replacement. For example, occurrences at bytes
    // 10–16 and 30–36 replaced by "pin" give a span of 10–36 built as pin + bytes 16–30 + pin.
    finder.forEach(from, to, bulk.empty, [&](const Occurrence& occurrence) {
        const std::size_t start = subject.bytePosition(occurrence.start);
        const std::size_t end = subject.bytePosition(occurrence.end);
        if (count++ == 0) spanStart = copiedUpTo = start;
        replaced.append(original.substr(copiedUpTo, start - copiedUpTo));
        const QByteArray bytes =
            constant
                ? constantBytes
                : encodeForDocument(
                      replacementText(bulk.replacement, bulk.syntax, occurrence.match), encoding);
        replaced.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        copiedUpTo = end;
        // Progress is measured in positions past `from`; a false return from advance stops
        // forEach, and the document is left unchanged.
        cancelled = !progress.advance(occurrence.end - from);
        return !cancelled;
    });
    if (cancelled) return std::nullopt;
    // When nothing was found, the editor is not touched: no edit is made and the caret does not
    // move.
    if (count == 0) return 0;

    progress.finishing();
    const long start = static_cast<long>(spanStart);
    const long end = static_cast<long>(copiedUpTo);
    const auto lineOf = [&](long position) {
        return editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION,
                                    static_cast<unsigned long>(position));
    };
    const auto wrap = editor.wrapMode();
    // Wrap is switched off only when it is on and the span covers more than kLinesWrappedAtOnce
    // lines; the wrap mode saved beforehand is restored right after the edit.
    const bool unwrapped =
        wrap != QsciScintilla::WrapNone && lineOf(end) - lineOf(start) > kLinesWrappedAtOnce;
    if (unwrapped) editor.setWrapMode(QsciScintilla::WrapNone);
    replaceDocumentRange(editor, start, end, replaced);
    if (unwrapped) editor.setWrapMode(wrap);
    // Positions are bytes: the end caret lands at the span start plus the length of the built
    // text, which is just after the last replacement.
    const long caret =
        bulk.caret == CaretEnd::End ? start + static_cast<long>(replaced.size()) : start;
    editor.SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION,
                         static_cast<unsigned long>(caret));
    editor.SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    return count;
}

}  // namespace tarn::app
