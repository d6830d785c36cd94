#pragma once

#include <Qsci/qscilexercustom.h>

#include <QMetaObject>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/custom_highlighter.h"
#include "highlight/highlighter_link.h"
#include "highlight/qsci/attribute_styles.h"
#include "highlight/qsci/editor_line_ranges.h"
#include "highlight/qsci/word_characters.h"

namespace tarn::highlight::qsci {

// The token of a line that covers a column, as the editor reports it.
struct PositionToken {
    int start;  // 0-based byte offset in the line
    std::string text;
    const HighlighterAttributes* attribute;  // none: drawn in the editor's own colours
    int kind;
};

// Lets a QScintilla editor paint with one of our highlighters. The editor asks for the styles
// of the text it is about to show; the lexer scans from the range stored at the end of the line
// before the first line that needs it and stops at the first line that ends with the range it
// had, so an edit rescans only the lines whose range changes. The rest of a long document is
// styled while the editor is idle. Each attribute of the highlighter draws in an editor style of
// its own; an attribute without a colour uses the editor's, which the lexer takes over when it is
// attached. The lexer follows the editor's changes through the notices it gets before each
// insertion and deletion, which it adds to the editor's modification event mask. It must not
// go before the editor it is attached to, which keeps a pointer to its word characters.
class HighlighterLexer : public QsciLexerCustom {
    Q_OBJECT

public:
    explicit HighlighterLexer(CustomHighlighter* highlighter, QObject* parent = nullptr);

    CustomHighlighter* highlighter() const { return highlighter_.get(); }
    // Subscribes to the highlighter's changes and restyles the whole document with it; none
    // paints the document in the editor's own look.
    void setHighlighter(CustomHighlighter* highlighter);

    // The token that covers the byte column of the line, scanned from the range stored for the
    // line before; none outside the tokens, or while no enabled highlighter paints.
    std::optional<PositionToken> tokenAt(int line, int column);

    const char* language() const override;
    QString description(int style) const override;
    const char* wordCharacters() const override { return wordCharacters_.list(); }
    void setEditor(QsciScintilla* editor) override;
    void styleText(int start, int end) override;

private:
    struct Run {
        int endLine;     // the line after the last one styled
        bool unchanged;  // the last line ended with the range it had
    };

    void highlighterChanged(const ChangeSender& sender);
    // The attributes, their looks and the word characters of the highlighter, anew.
    void takeHighlighterLook();
    void applyLook(AttributeStyles::Style style, const HighlighterAttributes* attribute);
    // Every line must be scanned again; the editor asks for it as it paints.
    void rescanAll();

    void noteModification(int position, int type, int length);
    // Catches up with the editor's changes, or starts anew on another document.
    void followDocument();
    bool paintsWithHighlighter() const;

    Run styleRun(CustomHighlighter& highlighter, int first, int last);
    void stylePlain(int first, int last);
    void setEndStyled(long position);

    long send(unsigned int message, unsigned long wParam = 0, long lParam = 0) const;
    // The document's text from the position on, read in place. The editor keeps its text in two
    // parts around the place of the last change; a view of the whole text would join them by
    // moving the second part (half of a 20 MB document after a keystroke in its middle), and
    // the next keystroke would move it back. From a line start before the change, the editor
    // joins only the bytes between that line start and the change.
    std::string_view documentText(long from) const;
    int lineCount() const;
    int lineOf(long position) const;
    // Where the line starts; the document's length for the line after the last.
    long lineStart(int line) const;

    HighlighterLink highlighter_;
    AttributeStyles attributeStyles_;
    WordCharacters wordCharacters_;
    std::string languageName_;
    EditorLineRanges lines_;
    long document_ = 0;  // the editor's document that the ranges belong to
    std::vector<char> styles_;
    QMetaObject::Connection modifications_;
};

}  // namespace tarn::highlight::qsci
