// Highlighting speed on one HTML document: `tarnwick-bench-highlight [FILE] [benchmark options]`.
// Without FILE it works on a generated document of about 16 MB. Reports the raw token scan
// through the editor's highlighters (bytes and lines per second, and the allocations per token,
// which must stay 0); with Qt also the styling of the document in an editor through our bridge
// and through QScintilla's own HTML lexer, and the cost of a keystroke in a 20 MB document. Ends
// with a summary in MB/s whose last line is the ratio of the two ways of styling.
#include "highlight_bench.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "highlight/document_highlighters.h"
#include "highlight/line_range_store.h"
#include "html_document_generator.h"

namespace {

std::atomic<std::size_t> allocationCount{0};

}  // namespace

// Counts every allocation of the process, so that a scan can show it allocates nothing. Out of
// line, so that the compiler does not pair a free() it sees with the new it came from.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using namespace tarn::highlight;

// The document to scan, cut into lines without their line breaks.
struct Document {
    std::string bytes;
    std::vector<std::string_view> lines;

    void load(std::string text) {
        bytes = std::move(text);
        lines.clear();
        std::string_view rest = bytes;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            std::string_view line = rest.substr(0, end);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines.push_back(line);
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
};

Document& document() {
    static Document instance;
    return instance;
}

// Scans every line as the editor does and reads each token's place, kind and attribute;
// answers the number of tokens.
std::size_t scanDocument(CustomHighlighter& highlighter) {
    const Document& text = document();
    std::size_t tokens = 0;
    std::uintptr_t checksum = 0;
    highlighter.clearRange();
    for (std::size_t line = 0; line < text.lines.size(); ++line) {
        highlighter.startLine(text.lines[line], static_cast<int>(line));
        while (!highlighter.atLineEnd()) {
            const Token token = highlighter.token();
            checksum += static_cast<std::uintptr_t>(token.start + token.length + token.kind) +
                        reinterpret_cast<std::uintptr_t>(token.attribute);
            ++tokens;
            highlighter.nextToken();
        }
        checksum += static_cast<std::uintptr_t>(highlighter.currentRange());
    }
    benchmark::DoNotOptimize(checksum);
    return tokens;
}

void scanTokens(benchmark::State& state, CustomHighlighter& highlighter) {
    const Document& text = document();
    scanDocument(highlighter);  // lets the per-line buffers reach their size
    std::size_t tokens = 0;
    const std::size_t allocationsBefore = allocationCount.load();
    for (auto _ : state)
        tokens += scanDocument(highlighter);
    const std::size_t allocations = allocationCount.load() - allocationsBefore;
    const auto iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.bytes.size()));
    state.counters["lines"] = benchmark::Counter(
        iterations * static_cast<double>(text.lines.size()), benchmark::Counter::kIsRate);
    state.counters["tokens"] = benchmark::Counter(static_cast<double>(tokens) / iterations);
    state.counters["allocs/token"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(tokens));
}

void BM_MultiHighlighterScan(benchmark::State& state) {
    DocumentHighlighters highlighters;
    scanTokens(state, highlighters.multi());
}
BENCHMARK(BM_MultiHighlighterScan)->Unit(benchmark::kMillisecond);

// The HTML highlighter alone over the same lines: the cost of the schemes is the difference.
void BM_HtmlHighlighterScan(benchmark::State& state) {
    HtmlHighlighter html;
    scanTokens(state, html);
}
BENCHMARK(BM_HtmlHighlighterScan)->Unit(benchmark::kMillisecond);

// What the editor does after opening a document: every line's range, stored.
void BM_LineRangeStoreScanAll(benchmark::State& state) {
    DocumentHighlighters highlighters;
    const Document& text = document();
    LineRangeStore ranges(static_cast<int>(text.lines.size()));
    for (auto _ : state)
        ranges.scanAll(highlighters.multi(),
                       [&](int line) { return text.lines[static_cast<std::size_t>(line)]; });
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.bytes.size()));
}
BENCHMARK(BM_LineRangeStoreScanAll)->Unit(benchmark::kMillisecond);

// The console report, keeping each benchmark's bytes per second for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto rate = run.counters.find("bytes_per_second");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred &&
                rate != run.counters.end())
                megabytesPerSecond_[run.benchmark_name()] = rate->second.value / 1e6;
        }
    }

    void printSummary(std::ostream& out) const {
        const struct {
            const char* benchmark;
            const char* what;
        } lines[] = {
            {"BM_MultiHighlighterScan", "raw token scan"},
            {"BM_BridgeStyling", "styling in the editor through our highlighters"},
            {"BM_QScintillaHtmlLexerStyling", "styling in the editor by QScintilla's HTML lexer"},
        };
        out << std::fixed << std::setprecision(1);
        for (const auto& line : lines) {
            if (const double* rate = find(line.benchmark))
                out << std::setw(50) << std::left << line.what << *rate << " MB/s\n";
        }
        const double* bridge = find("BM_BridgeStyling");
        const double* builtIn = find("BM_QScintillaHtmlLexerStyling");
        if (bridge && builtIn)
            out << std::setprecision(2)
                << "styling through our highlighters / QScintilla's: " << *bridge / *builtIn
                << "\n";
    }

private:
    const double* find(const std::string& benchmark) const {
        const auto found = megabytesPerSecond_.find(benchmark);
        return found == megabytesPerSecond_.end() ? nullptr : &found->second;
    }

    std::map<std::string, double> megabytesPerSecond_;
};

}  // namespace

namespace tarn::highlight {

const std::string& benchmarkDocument() {
    return document().bytes;
}

}  // namespace tarn::highlight

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc > 2) {
        std::cerr << "usage: " << argv[0] << " [FILE] [benchmark options]\n";
        return 2;
    }
    if (argc == 2) {
        std::ifstream file(argv[1], std::ios::binary);
        if (!file) {
            std::cerr << argv[0] << ": cannot read " << argv[1] << "\n";
            return 1;
        }
        document().load({std::istreambuf_iterator<char>(file), {}});
    } else {
        document().load(generateHtmlDocument(16 << 20));
    }
    std::cerr << "Scanning " << document().bytes.size() << " bytes in " << document().lines.size()
              << " lines\n";
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary(std::cout);
    benchmark::Shutdown();
    return 0;
}
