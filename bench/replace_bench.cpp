// Replacing every occurrence at once, as "Yes to all" at the first question of a Replace does:
// `tarnwick-bench-replace [--benchmark_filter=...]`. The main case is 100,000 occurrences in a
// 20 MB HTML document; the editor is shown, with word wrap on, as in the program. Its peer is the
// same replacement made one occurrence at a time, as answering "Yes" to every question does, on
// a smaller document (it takes seconds already there): compare the two at the smaller size.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/document_format.h"
#include "app/editor_search.h"
#include "app/source_editor.h"

namespace {

using namespace tarn;

// HTML, with two lines in every few that hold the word "needle", until the document has the size
// and the number of occurrences asked for.
QByteArray generateDocument(qsizetype bytes, int occurrencesWanted) {
    const QByteArray plain[] = {
        "<div class=\"entry\" id=\"item-%1\">\n",
        "  <h2>Caf\xC3\xA9 notes, part %1</h2>\n",
        "  <p>Lorem ipsum dolor sit amet, <a href=\"/page/%1.html\">consectetur</a> elit.</p>\n",
        "  <ul><li>First</li><li>Second &amp; third</li></ul>\n",
        "</div>\n",
    };
    QByteArray document;
    document.reserve(bytes + 1024);
    int occurrences = 0;
    for (int item = 0; document.size() < bytes; ++item) {
        for (const QByteArray& line : plain)
            document += QByteArray(line).replace("%1", QByteArray::number(item));
        for (const char* kind : {"a", "b"}) {
            if (occurrences == occurrencesWanted) break;
            document += "  <p class=\"note\">" + QByteArray(kind) + " needle-" +
                        QByteArray::number(item) + "</p>\n";
            ++occurrences;
        }
    }
    return document;
}

void replaceEverything(benchmark::State& state, app::PatternSyntax syntax, const char* search,
                       const char* replacement, app::ReplaceAction answer) {
    const qsizetype bytes = state.range(0) * 1024;
    const int occurrences = static_cast<int>(state.range(1));
    const QByteArray document = generateDocument(bytes, occurrences);
    app::SourceEditor editor;
    editor.resize(800, 600);
    editor.show();
    app::SearchRequest request;
    request.searchText = QLatin1String(search);
    request.replaceText = QLatin1String(replacement);
    request.pattern.syntax = syntax;
    request.pattern.matchCase = true;
    request.entireScope = true;
    request.replace = true;
    const auto answerEach = [answer](const app::ReplaceQuestion&) { return answer; };
    for (auto _ : state) {
        state.PauseTiming();
        editor.setDocumentBytes(
            document, app::detectDocumentFormat({document.constData(), size_t(document.size())}));
        state.ResumeTiming();
        const app::SearchOutcome outcome = app::searchReplace(editor, request, answerEach);
        if (outcome.found != occurrences) state.SkipWithError("wrong number of occurrences");
        // The changes reach the screen, as they would in the program.
        QApplication::processEvents();
    }
    state.counters["occurrences"] = occurrences;
    state.SetBytesProcessed(state.iterations() * document.size());
}

void BM_ReplaceAllPlainText(benchmark::State& state) {
    replaceEverything(state, app::PatternSyntax::PlainText, "needle", "pin",
                      app::ReplaceAction::ReplaceAll);
}
BENCHMARK(BM_ReplaceAllPlainText)
    ->Args({20 * 1024, 100'000})
    ->Args({512, 2'500})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReplaceAllRegularExpressionWithGroups(benchmark::State& state) {
    replaceEverything(state, app::PatternSyntax::RegularExpression, "needle-(\\d+)", "pin[$1]",
                      app::ReplaceAction::ReplaceAll);
}
BENCHMARK(BM_ReplaceAllRegularExpressionWithGroups)
    ->Args({20 * 1024, 100'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer: every occurrence replaced by an edit of its own.
void BM_ReplaceAnsweringYesToEach(benchmark::State& state) {
    replaceEverything(state, app::PatternSyntax::PlainText, "needle", "pin",
                      app::ReplaceAction::Replace);
}
BENCHMARK(BM_ReplaceAnsweringYesToEach)
    ->Args({512, 2'500})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwick"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
