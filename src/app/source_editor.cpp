#include "app/source_editor.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QCursor>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace tarn::app {

namespace {

constexpr int kTabWidth = 8;

QStringList localFiles(const QMimeData* mime) {
    QStringList paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    return paths;
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The editor control sizes its fonts in points only. A character height in pixels is meant at
// the standard 96 dots per inch, so it scales with the screen like every other size.
QFont editorFont(int characterHeightInPixels) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(characterHeightInPixels * 72.0 / 96.0);
    return font;
}

}  // namespace

SourceEditor::SourceEditor(QWidget* parent) : QsciScintilla(parent) {
    applyEditorOptions();
}

void SourceEditor::applyEditorOptions() {
    setFont(editorFont(16));
    setMarginsFont(editorFont(11));
    setMarginType(0, NumberMargin);
    setMarginLineNumbers(0, true);
    setMarginWidth(0, 20);
    setMarginWidth(1, 0);
    setMarginsBackgroundColor(QColor(0xE8, 0xE8, 0xEC));
    setMarginsForegroundColor(QColor(0x55, 0x55, 0x60));
    connect(this, &QsciScintilla::linesChanged, this, &SourceEditor::updateGutterWidth);
    updateGutterWidth();

    // Alt starts a column selection; the caret may stand past the end of a line.
    SendScintilla(SCI_SETRECTANGULARSELECTIONMODIFIER, static_cast<unsigned long>(SCMOD_ALT));
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS,
                  static_cast<unsigned long>(SCVS_RECTANGULARSELECTION | SCVS_USERACCESSIBLE));
    setAutoIndent(true);
    setIndentationsUseTabs(false);
    setTabWidth(kTabWidth);
    setTabIndents(true);
    setBackspaceUnindents(true);
    setWrapMode(WrapWord);
    setUtf8(true);

    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, &SourceEditor::showScrollHint);

    // For the notice after an insertion or a deletion the control counts the characters from
    // the document's start to the change, for accessibility clients: tens of milliseconds per
    // key in the middle of a 20 MB document. The notices before them cost nothing.
    SendScintilla(SCI_SETMODEVENTMASK,
                  static_cast<unsigned long>(SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE));
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &SourceEditor::noteTextChange);
}

void SourceEditor::noteTextChange(int, int type) {
    if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) || textChangePending_) return;
    textChangePending_ = true;
    QMetaObject::invokeMethod(this, &SourceEditor::reportTextChange, Qt::QueuedConnection);
}

void SourceEditor::reportTextChange() {
    textChangePending_ = false;
    emit textChanged();
    if (lines() == reportedLineCount_) return;
    reportedLineCount_ = lines();
    emit linesChanged();
}

void SourceEditor::setDocumentBytes(const QByteArray& bytes, const DocumentFormat& format) {
    const bool readOnly = isReadOnly();
    setReadOnly(false);
    // With wrapping on, the control wraps every line of the new text at once (seconds for a
    // large file); switched on afterwards, it wraps the visible lines first and the rest when idle.
    const WrapMode wrap = wrapMode();
    setWrapMode(WrapNone);
    SendScintilla(SCI_SETUNDOCOLLECTION, 0UL);
    SendScintilla(SCI_CLEARALL);
    setUtf8(format.encoding == TextEncoding::Utf8);
    switch (format.lineBreaks) {
        case LineBreakStyle::CrLf:
            setEolMode(EolWindows);
            break;
        case LineBreakStyle::Lf:
            setEolMode(EolUnix);
            break;
        case LineBreakStyle::Cr:
            setEolMode(EolMac);
            break;
    }
    SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(bytes.size()), bytes.constData());
    SendScintilla(SCI_SETUNDOCOLLECTION, 1UL);
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    SendScintilla(SCI_SETSAVEPOINT);
    SendScintilla(SCI_GOTOPOS, 0UL);
    setWrapMode(wrap);
    setReadOnly(readOnly);
}

std::string_view SourceEditor::documentText() const {
    const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETLENGTH));
    const auto* text = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
    return {text, length};
}

SourceEditor::CaretPosition SourceEditor::caretPosition() const {
    const long position = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, position);
    const long column = SendScintilla(SCI_GETCOLUMN, position);
    const long virtualSpace =
        SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, SendScintilla(SCI_GETMAINSELECTION));
    return {static_cast<int>(line + 1), static_cast<int>(column + virtualSpace + 1)};
}

void SourceEditor::releaseKey(const QKeySequence& key) {
    if (key.isEmpty()) return;
    const int combined = key[0].toCombined();
    for (QsciCommand* command : standardCommands()->commands()) {
        if (command->key() == combined) command->setKey(0);
        if (command->alternateKey() == combined) command->setAlternateKey(0);
    }
}

void SourceEditor::keyPressEvent(QKeyEvent* event) {
    emit keyDown(event);
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool handled =
        (event->key() == Qt::Key_End &&
         (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) &&
         moveToEnhancedLineEnd(modifiers == Qt::ShiftModifier)) ||
        (event->key() == Qt::Key_Tab && modifiers == Qt::NoModifier && insertSmartTab());
    if (handled)
        event->accept();
    else
        QsciScintilla::keyPressEvent(event);
}

void SourceEditor::keyReleaseEvent(QKeyEvent* event) {
    QsciScintilla::keyReleaseEvent(event);
    emit keyUp(event);
}

// End first goes to the end of the line's text, and from there past its trailing blanks.
bool SourceEditor::moveToEnhancedLineEnd(bool extendSelection) {
    if (SendScintilla(SCI_GETSELECTIONS) > 1) return false;
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long line = SendScintilla(SCI_LINEFROMPOSITION, caret);
    const long lineStart = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long lineEnd = SendScintilla(SCI_GETLINEENDPOSITION, line);
    long textEnd = lineEnd;
    while (textEnd > lineStart) {
        const auto c = static_cast<char>(SendScintilla(SCI_GETCHARAT, textEnd - 1));
        if (c != ' ' && c != '\t') break;
        --textEnd;
    }
    if (textEnd == lineEnd) return false;  // no trailing blanks: the plain End does it
    const long target = caret == textEnd ? lineEnd : textEnd;
    if (extendSelection)
        SendScintilla(SCI_SETCURRENTPOS, target);
    else
        SendScintilla(SCI_GOTOPOS, target);
    SendScintilla(SCI_CHOOSECARETX);
    SendScintilla(SCI_SCROLLCARET);
    return true;
}

// Tab moves the caret under the start of the next word of the nearest non-blank line above.
bool SourceEditor::insertSmartTab() {
    if (isReadOnly() || hasSelectedText() || SendScintilla(SCI_GETSELECTIONS) > 1) return false;
    const CaretPosition caret = caretPosition();
    const int caretColumn = caret.column - 1;
    int line = caret.line - 2;
    while (line >= 0 && text(line).trimmed().isEmpty())
        --line;
    if (line < 0) return false;

    const QString above = text(line);
    int column = 0;
    bool previousBlank = true;
    for (const QChar c : above) {
        if (c == u'\r' || c == u'\n') break;
        const bool blank = isBlank(c);
        if (!blank && previousBlank && column > caretColumn) {
            const QByteArray spaces(column - caretColumn, ' ');
            SendScintilla(SCI_REPLACESEL, spaces.constData());
            return true;
        }
        previousBlank = blank;
        column += c == u'\t' ? kTabWidth - column % kTabWidth : 1;
    }
    return false;
}

void SourceEditor::dragEnterEvent(QDragEnterEvent* event) {
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QsciScintilla::dragEnterEvent(event);
}

void SourceEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        QsciScintilla::dragMoveEvent(event);
}

void SourceEditor::dropEvent(QDropEvent* event) {
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty()) {
        QsciScintilla::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(files);
}

void SourceEditor::updateGutterWidth() {
    const int digits = std::max<int>(2, QString::number(lines()).size());
    setMarginWidth(0, QString(digits + 1, QLatin1Char('9')));
}

void SourceEditor::showScrollHint(int firstVisibleLine) {
    const long line = SendScintilla(SCI_DOCLINEFROMVISIBLE, static_cast<long>(firstVisibleLine));
    QToolTip::showText(QCursor::pos(), tr("Top Line: %1").arg(line + 1), this);
}

}  // namespace tarn::app
