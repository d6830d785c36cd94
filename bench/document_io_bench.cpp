// Opening and saving a large document through the main window's document commands:
// `tarnwick-bench-documents [--benchmark_filter=...]`.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/document_session.h"
#include "app/interaction.h"
#include "app/main_window.h"
#include "app/source_editor.h"

namespace {

using namespace tarn;

// Every question is answered "no" or "cancel": the benchmark never saves through a dialog.
class SilentInteraction final : public app::Interaction {
public:
    // Answers No to every yes/no/cancel question, so no command waits for a user.
    Answer askYesNoCancel(QWidget*, const QString&) override { return Answer::No; }
    std::optional<OpenChoice> chooseFileToOpen(QWidget*, const FileDialogRequest&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFileToSave(QWidget*, const FileDialogRequest&) override {
        return std::nullopt;
    }
    // A failing open or save ends the whole run through qFatal, so an error never passes as a fast
    // timing.
    void showError(QWidget*, const QString& text) override { qFatal("%s", qPrintable(text)); }
    void showInformation(QWidget*, const QString&) override {}
    bool runSearchDialog(app::TextSearchDialog&) override { return false; }
    ReplaceAnswer confirmReplace(app::ConfirmReplaceDialog&) override {
        return ReplaceAnswer::Cancel;
    }
};

// About `megabytes` of hand-written-looking HTML, with a few non-ASCII characters.
QByteArray generateDocument(int megabytes, const char* lineBreak) {
    const QByteArray lines[] = {
        "<div class=\"entry\" id=\"item-%1\">",
        "  <h2>Caf\xC3\xA9 notes, part %1</h2>",
        "  <p>Lorem ipsum dolor sit amet, <a href=\"/page/%1.html\">consectetur</a> elit.</p>",
        "  <ul><li>First</li><li>Second &amp; third</li></ul>",
        "</div>",
    };
    QByteArray document;
    // With megabytes 20 this reserves 20,971,520 + 1024 bytes. The size is checked only after a
    // whole item of five lines, so the last item goes a little past the target.
    document.reserve(megabytes * 1024 * 1024 + 1024);
    for (int item = 0; document.size() < megabytes * 1024 * 1024; ++item)
        for (const QByteArray& line : lines)
            document += QByteArray(line).replace("%1", QByteArray::number(item)) + lineBreak;
    return document;
}

struct Fixture {
    // Declared before window, which takes its paths from it. Members are destroyed in reverse
    // order, so the window is gone before the folder is removed.
    QTemporaryDir folder;
    SilentInteraction interaction;
    app::MainWindow window{{folder.path(), folder.filePath(QStringLiteral("tarnwick.ini"))},
                           interaction};

    // Writes large.html into the temporary folder, replacing any earlier content, and returns its
    // full path.
    QString write(const QByteArray& bytes) {
        QFile file(folder.filePath(QStringLiteral("large.html")));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
};

void BM_OpenDocument(benchmark::State& state) {
    Fixture fixture;
    // Arg(20) gives a document of about 20 MB with CRLF line breaks.
    const QByteArray bytes = generateDocument(static_cast<int>(state.range(0)), "\r\n");
    const QString path = fixture.write(bytes);
    // The same file is opened on each iteration, and the bytes processed count its size once per
    // iteration.
    for (auto _ : state)
        fixture.window.document().openDocumentFile(path);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_OpenDocument)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_SaveDocument(benchmark::State& state) {
    Fixture fixture;
    const QByteArray bytes = generateDocument(static_cast<int>(state.range(0)), "\r\n");
    // The file is opened once, outside the timed loop; each iteration saves the same document to
    // the same file.
    fixture.window.document().openDocumentFile(fixture.write(bytes));
    for (auto _ : state)
        fixture.window.document().save();
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_SaveDocument)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the benchmark run without a display unless the caller already
    // chose a platform.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // QApplication is created first because it removes Qt's own options from argc and argv and
    // must exist before the fixtures build widgets. benchmark::Initialize then reads what remains.
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
