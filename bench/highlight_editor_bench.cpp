// The highlighters at work in an offscreen editor, against QScintilla's own HTML lexer, and the
// cost of a keystroke in a large document. Part of tarnwick-bench-highlight when Qt is built.
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <cstdint>
#include <string>

#include "app/document_format.h"
#include "app/source_editor.h"
#include "highlight/document_highlighters.h"
#include "highlight/qsci/highlighter_lexer.h"
#include "highlight_bench.h"
#include "html_document_generator.h"

namespace {

using namespace tarn;
using Sci = QsciScintillaBase;

void ensureApplication() {
    static int argc = 1;
    static char name[] = "tarnwick-bench-highlight";
    static char* argv[] = {name, nullptr};
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: after main returns, Qt's own static objects are gone already.
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

void load(QsciScintilla& editor, const std::string& text) {
    editor.SendScintilla(Sci::SCI_CLEARALL);
    editor.SendScintilla(Sci::SCI_APPENDTEXT, text.size(), text.data());
}

// As the program opens a document.
void open(app::SourceEditor& editor, const std::string& text) {
    editor.setDocumentBytes(
        QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())),
        app::detectDocumentFormat(text));
}

// A hidden editor styles only when asked to, from where its styles end.
void styleToTheEnd(QsciScintilla& editor) {
    editor.SendScintilla(Sci::SCI_COLOURISE, editor.SendScintilla(Sci::SCI_GETENDSTYLED), -1L);
}

void setBytesProcessed(benchmark::State& state, const std::string& text) {
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// The whole document styled through the editor's highlighters, as after opening it.
void BM_BridgeStyling(benchmark::State& state) {
    ensureApplication();
    highlight::DocumentHighlighters highlighters;
    highlight::qsci::HighlighterLexer lexer(&highlighters.multi());
    QsciScintilla editor;
    editor.setLexer(&lexer);
    const std::string& text = highlight::benchmarkDocument();
    load(editor, text);
    for (auto _ : state) {
        highlighters.multi().attributesChanged(&highlighters.multi());  // rescan every line
        styleToTheEnd(editor);
    }
    setBytesProcessed(state, text);
}
BENCHMARK(BM_BridgeStyling)->Unit(benchmark::kMillisecond);

void BM_QScintillaHtmlLexerStyling(benchmark::State& state) {
    ensureApplication();
    QsciLexerHTML html;
    QsciScintilla editor;
    editor.setLexer(&html);
    const std::string& text = highlight::benchmarkDocument();
    load(editor, text);
    for (auto _ : state)
        editor.SendScintilla(Sci::SCI_COLOURISE, 0UL, -1L);
    setBytesProcessed(state, text);
}
BENCHMARK(BM_QScintillaHtmlLexerStyling)->Unit(benchmark::kMillisecond);

const std::string& twentyMegabytes() {
    static const std::string text = highlight::generateHtmlDocument(20 << 20);
    return text;
}

// The program's editor with a styled 20 MB document and the caret in its middle.
struct LargeDocumentEditor {
    highlight::DocumentHighlighters highlighters;
    highlight::qsci::HighlighterLexer lexer{&highlighters.multi()};
    app::SourceEditor editor;

    LargeDocumentEditor() {
        editor.setLexer(&lexer);
        open(editor, twentyMegabytes());
        styleToTheEnd(editor);
        const long lines = editor.SendScintilla(Sci::SCI_GETLINECOUNT);
        editor.SendScintilla(Sci::SCI_GOTOPOS,
                             editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, lines / 2));
    }
    void press(int key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&editor, &event);
    }
};

// One key typed in the middle of a 20 MB document and the styling it needs: typing "x" and
// deleting it again, one key per iteration. With every modification notice (as QScintilla has
// it) or with the notices the program narrows it to.
void BM_KeystrokeIn20MB(benchmark::State& state, bool everyModificationNotice) {
    ensureApplication();
    LargeDocumentEditor large;
    if (everyModificationNotice)
        large.editor.SendScintilla(Sci::SCI_SETMODEVENTMASK,
                                   static_cast<unsigned long>(Sci::SC_MODEVENTMASKALL));
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            large.press(Qt::Key_Backspace, {});
        else
            large.press(Qt::Key_X, QStringLiteral("x"));
        styleToTheEnd(large.editor);
        typed = !typed;
    }
}
BENCHMARK_CAPTURE(BM_KeystrokeIn20MB, program_notices, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeystrokeIn20MB, every_notice, true)->Unit(benchmark::kMillisecond);

// What opening a 20 MB document costs before its first screen shows coloured: the text goes in
// and its first 60 lines are styled; the rest is styled while the program is idle.
void BM_OpenToColouredFirstScreen(benchmark::State& state) {
    ensureApplication();
    highlight::DocumentHighlighters highlighters;
    highlight::qsci::HighlighterLexer lexer(&highlighters.multi());
    app::SourceEditor editor;
    editor.setLexer(&lexer);
    for (auto _ : state) {
        open(editor, twentyMegabytes());
        editor.SendScintilla(Sci::SCI_COLOURISE, 0UL,
                             editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, 60UL));
    }
}
BENCHMARK(BM_OpenToColouredFirstScreen)->Unit(benchmark::kMillisecond);

}  // namespace
