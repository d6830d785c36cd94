// Feeds random lines and random ranges through the editor's highlighters and checks the contract:
// the tokens of a line cover it without gaps up to its end or first NUL, where a token of length
// 0 ends the line, and every attribute a token has is one that the highlighter lists.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "highlight/document_highlighters.h"
#include "highlight/html_highlighter.h"
#include "highlight/multi_highlighter.h"
#include "highlight/placeholder_highlighter.h"

namespace {

using namespace tarn::highlight;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "contract broken: %s\n", what);
    std::abort();
}

std::set<const HighlighterAttributes*> listedAttributes(const CustomHighlighter& highlighter) {
    std::set<const HighlighterAttributes*> attributes;
    for (int i = 0; i < highlighter.attributeCount(); ++i)
        attributes.insert(highlighter.attributeAt(i));
    return attributes;
}

void scanLine(CustomHighlighter& highlighter, const std::set<const HighlighterAttributes*>& listed,
              const std::string& line, int lineIndex) {
    const std::size_t end = std::min(line.find('\0'), line.size());
    highlighter.startLine(line, lineIndex);
    std::size_t position = 0;
    // Only a few tokens of length 0 take no byte, and never two in a row.
    const std::size_t tokenLimit = 2 * end + 2;
    for (std::size_t count = 0; !highlighter.atLineEnd(); ++count) {
        if (count > tokenLimit) fail("the tokens do not move on");
        const Token token = highlighter.token();
        if (token.start < 0 || static_cast<std::size_t>(token.start) != position)
            fail("a gap or an overlap between tokens");
        if (token.length < 0 || position + static_cast<std::size_t>(token.length) > end)
            fail("a token past the end of the line");
        if (highlighter.tokenText() != std::string_view(line).substr(position, token.length))
            fail("the token text is not the line's");
        if (token.attribute && !listed.count(token.attribute))
            fail("an attribute the highlighter does not list");
        position += static_cast<std::size_t>(token.length);
        highlighter.nextToken();
    }
    if (static_cast<std::size_t>(highlighter.tokenStart()) != end ||
        !highlighter.tokenText().empty())
        fail("the end token is not at the end of the line");
}

// The editor's highlighters as a scheme of another multi-language highlighter, whose ranges are
// then packed the nested way, beside a scheme whose expressions need the expression engine and
// can match the empty string.
struct NestedDocument {
    DocumentHighlighters inner;
    HtmlHighlighter html;
    PlaceholderHighlighter plain;
    MultiHighlighter outer;

    NestedDocument() {
        outer.setDefaultHighlighter(&html);
        Scheme& region = outer.addScheme();
        region.setStartExpr("<x[0-9]*>");
        region.setEndExpr("</x>|^\\$");
        region.setHighlighter(&inner.multi());
        Scheme& braces = outer.addScheme();
        braces.setCaseSensitive(false);
        braces.setStartExpr("\\{\\{|q");
        braces.setEndExpr("(?<=a)b*");
        braces.setHighlighter(&plain);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static DocumentHighlighters highlighters;
    static NestedDocument nested;
    CustomHighlighter* const choices[] = {
        &highlighters.multi(), &highlighters.html(),       &nested.outer,
        &highlighters.css(),   &highlighters.javaScript(), &highlighters.php()};
    constexpr std::size_t kChoices = std::size(choices);
    static const auto listed = [&] {
        std::vector<std::set<const HighlighterAttributes*>> attributes;
        for (CustomHighlighter* highlighter : choices)
            attributes.push_back(listedAttributes(*highlighter));
        return attributes;
    }();

    FuzzedDataProvider input(data, size);
    const auto choice = input.ConsumeIntegralInRange<std::size_t>(0, kChoices - 1);
    CustomHighlighter& highlighter = *choices[choice];
    highlighter.clearRange();
    for (int line = 0; input.remaining_bytes() > 0; ++line) {
        // Mostly the range the previous line left, as a host carries it; sometimes any value.
        if (input.ConsumeIntegralInRange(0, 3) == 0)
            highlighter.restoreRange(input.ConsumeIntegral<std::int32_t>());
        scanLine(highlighter, listed[choice], input.ConsumeRandomLengthString(), line);
        highlighter.restoreRange(highlighter.currentRange());
    }
    return 0;
}
