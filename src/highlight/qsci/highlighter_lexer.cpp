/*
 * Connects a custom highlighter to a QScintilla editor as its lexer. A change to an attribute only
 * restyles that attribute's look. A change to the highlighter, or a switch of document, resets the
 * per-line ranges and the styling position, so the editor styles everything again. An edit is
 * recorded in two steps: noteModification announces the touched lines before the change happens,
 * and followDocument, run before the ranges are used again, settles the edit with the new line
 * count. tokenAt first has the editor style every line up to the one it was asked about, then
 * rescans that line alone.
 */
#include "highlight/qsci/highlighter_lexer.h"

#include <Qsci/qsciscintilla.h>

#include <variant>

#include "highlight/qsci/attribute_look.h"
#include "highlight/qsci/line_styling.h"
#include "highlight/scheme.h"

namespace tarn::highlight::qsci {

HighlighterLexer::HighlighterLexer(CustomHighlighter* highlighter, QObject* parent)
    : QsciLexerCustom(parent) {
    setHighlighter(highlighter);
}

void HighlighterLexer::setHighlighter(CustomHighlighter* highlighter) {
    highlighter_.link(
        highlighter, [this](const ChangeSender& sender) { highlighterChanged(sender); },
        [this] {
            takeHighlighterLook();
            rescanAll();
        });
    takeHighlighterLook();
    rescanAll();
}

// A highlighter as sender may scan differently now; an attribute or a scheme's marker attribute
// only looks different. A change without a sender comes from switching a highlighter on or off,
// which changes how lines scan, so it rescans too.
void HighlighterLexer::highlighterChanged(const ChangeSender& sender) {
    if (const auto* attribute = std::get_if<const HighlighterAttributes*>(&sender)) {
        applyLook(attributeStyles_.styleOf(*attribute), *attribute);
    } else if (const auto* scheme = std::get_if<const Scheme*>(&sender)) {
        const HighlighterAttributes& marker = (*scheme)->markerAttri();
        applyLook(attributeStyles_.styleOf(&marker), &marker);
    } else {
        // For a highlighter as sender, its attribute list may have changed, so the styles are
        // numbered again before the rescan.
        if (std::holds_alternative<const CustomHighlighter*>(sender)) takeHighlighterLook();
        rescanAll();
    }
}

void HighlighterLexer::takeHighlighterLook() {
    CustomHighlighter* highlighter = highlighter_.get();
    // The styles are numbered first, because the looks applied below use the new numbers.
    attributeStyles_.assign(highlighter);
    languageName_ = highlighter ? highlighter->languageName() : "None";
    wordCharacters_.assign(highlighter);
    if (editor())
        editor()->SendScintilla(QsciScintillaBase::SCI_SETWORDCHARS, 0UL, wordCharacters_.list());
    // Style 0 takes the editor's own colours and font, and then each listed attribute gets its own
    // look.
    applyLook(AttributeStyles::kDefaultStyle, nullptr);
    for (const AttributeStyles::Entry& entry : attributeStyles_.entries())
        applyLook(entry.style, entry.attribute);
}

// The lexer keeps each style's look and hands it to the editor it is attached to.
void HighlighterLexer::applyLook(AttributeStyles::Style style,
                                 const HighlighterAttributes* attribute) {
    if (!attribute) {
        if (style != AttributeStyles::kDefaultStyle) return;  // an attribute without a style
        setColor(defaultColor(), style);
        setPaper(defaultPaper(), style);
        setFont(defaultFont(), style);
        return;
    }
    // An attribute without a colour falls back to the editor's default colour and paper.
    setColor(colorOf(attribute->foreground(), defaultColor()), style);
    setPaper(colorOf(attribute->background(), defaultPaper()), style);
    setFont(fontOf(attribute->style(), defaultFont()), style);
}

void HighlighterLexer::rescanAll() {
    if (!editor()) return;
    // The document is remembered so that followDocument can tell a swapped document from an edit.
    document_ = send(QsciScintillaBase::SCI_GETDOCPOINTER);
    lines_.reset(lineCount());
    // Moving the end of styling to 0 makes the editor style every line again from the first.
    setEndStyled(0);
    editor()->viewport()->update();
}

std::optional<PositionToken> HighlighterLexer::tokenAt(int line, int column) {
    if (!editor() || !paintsWithHighlighter() || line < 0 || line >= lineCount() || column < 0)
        return std::nullopt;
    // Settles any pending edit first, so the stored ranges match the current line count.
    followDocument();
    const long end = lineStart(line + 1);
    const long endStyled = send(QsciScintillaBase::SCI_GETENDSTYLED);
    // Styling up to the end of this line stores the range of every line before it, which
    // restoreStartOf reads.
    if (endStyled < end) send(QsciScintillaBase::SCI_COLOURISE, endStyled, end);

    CustomHighlighter& highlighter = *highlighter_.get();
    const std::string_view rest = documentText(lineStart(line));
    lines_.restoreStartOf(highlighter, line);
    // The highlighter sees only the line's text, with the line break cut off.
    highlighter.startLine(rest.substr(0, firstLineOf(rest).textLength), line);
    for (; !highlighter.atLineEnd(); highlighter.nextToken()) {
        const Token token = highlighter.token();
        if (column >= token.start && column < token.start + token.length)
            return PositionToken{token.start, std::string(highlighter.tokenText()), token.attribute,
                                 token.kind};
    }
    // A column on the line break or beyond the last token finds no token.
    return std::nullopt;
}

const char* HighlighterLexer::language() const {
    return languageName_.c_str();
}

QString HighlighterLexer::description(int style) const {
    if (style == AttributeStyles::kDefaultStyle) return QStringLiteral("Default");
    const HighlighterAttributes* attribute = attributeStyles_.attributeOf(style);
    return attribute ? QString::fromStdString(attribute->name()) : QString();
}

void HighlighterLexer::setEditor(QsciScintilla* editor) {
    // The old editor's signal is dropped, so only the new editor's edits reach the line ranges.
    disconnect(modifications_);
    QsciLexerCustom::setEditor(editor);
    if (!editor) return;
    setDefaultFont(editor->font());
    setDefaultColor(editor->color());
    setDefaultPaper(editor->paper());
    const long mask = send(QsciScintillaBase::SCI_GETMODEVENTMASK);
    // Adds the before-insert and before-delete notifications to the editor's mask, so edits are
    // announced before they happen.
    send(QsciScintillaBase::SCI_SETMODEVENTMASK,
         static_cast<unsigned long>(mask | QsciScintillaBase::SC_MOD_BEFOREINSERT |
                                    QsciScintillaBase::SC_MOD_BEFOREDELETE));
    send(QsciScintillaBase::SCI_SETIDLESTYLING, QsciScintillaBase::SC_IDLESTYLING_ALL);
    modifications_ = connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
                             [this](int position, int type, const char*, int length) {
                                 noteModification(position, type, length);
                             });
    // The editor's font and colours have just become the defaults, so every look is applied again.
    takeHighlighterLook();
    rescanAll();
}

// The lines that a change touches: those of the bytes it removes, or the one it inserts into,
// and the line before when the change follows a carriage return, which a line feed at its start
// or end can join to a break of two bytes.
void HighlighterLexer::noteModification(int position, int type, int length) {
    const bool deletion = type & QsciScintillaBase::SC_MOD_BEFOREDELETE;
    if (!deletion && !(type & QsciScintillaBase::SC_MOD_BEFOREINSERT)) return;
    followDocument();
    const bool afterCarriageReturn =
        position > 0 &&
        send(QsciScintillaBase::SCI_GETCHARAT, static_cast<unsigned long>(position - 1)) == '\r';
    const int first = lineOf(afterCarriageReturn ? position - 1 : position);
    // A deletion reaches the line holding the end of the removed bytes, while an insertion touches
    // only its own line: deleting 10 bytes at 40 covers the lines of positions 40 to 50.
    const int last = lineOf(deletion ? position + length : position);
    lines_.beginEdit(first, last, lineCount());
}

void HighlighterLexer::followDocument() {
    const long document = send(QsciScintillaBase::SCI_GETDOCPOINTER);
    // A new document pointer means none of the stored ranges apply, so everything is reset instead
    // of settling an edit.
    if (document != document_) {
        document_ = document;
        lines_.reset(lineCount());
        setEndStyled(0);
        return;
    }
    lines_.finishEdit(lineCount());
}

bool HighlighterLexer::paintsWithHighlighter() const {
    const CustomHighlighter* highlighter = highlighter_.get();
    return highlighter && highlighter->enabled();
}

void HighlighterLexer::setEndStyled(long position) {
    // Setting the styling position also moves the editor's end of styling, so everything after it
    // is styled again.
    send(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(position));
}

long HighlighterLexer::send(unsigned int message, unsigned long wParam, long lParam) const {
    return editor()->SendScintilla(message, wParam, lParam);
}

std::string_view HighlighterLexer::documentText(long from) const {
    const long length = send(QsciScintillaBase::SCI_GETLENGTH) - from;
    const auto* text = reinterpret_cast<const char*>(
        send(QsciScintillaBase::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), length));
    return {text, static_cast<std::size_t>(length)};
}

int HighlighterLexer::lineCount() const {
    return static_cast<int>(send(QsciScintillaBase::SCI_GETLINECOUNT));
}

int HighlighterLexer::lineOf(long position) const {
    return static_cast<int>(
        send(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position)));
}

long HighlighterLexer::lineStart(int line) const {
    // Past the last line, the document length stands in as the start of the next line, so
    // lineStart(line + 1) still works on the last line.
    if (line >= lineCount()) return send(QsciScintillaBase::SCI_GETLENGTH);
    return send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
}

}  // namespace tarn::highlight::qsci
