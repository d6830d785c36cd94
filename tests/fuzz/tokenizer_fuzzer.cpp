// Feeds arbitrary bytes to the script tokenizer, once skipping comments and whitespace and once
// delivering them, and checks that every token lies inside the text, that the stream moves only
// forward and that it ends.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "script/compiler/pascal_parser.h"

namespace {

using tarn::script::compiler::ParserError;
using tarn::script::compiler::PascalParser;

void check(bool condition, const char* what) {
    if (condition)
        return;
    std::fprintf(stderr, "tokenizer invariant broken: %s\n", what);
    std::abort();
}

void tokenize(const std::string& source, bool deliverEverything) {
    PascalParser parser;
    int errors = 0;
    parser.setErrorHandler([&](const PascalParser& reporter, ParserError) {
        ++errors;
        check(reporter.kind() == tarn::script::compiler::tkEndOfFile, "error leaves the end");
    });
    parser.setDeliverComments(deliverEverything);
    parser.setDeliverWhitespace(deliverEverything);
    parser.setText(source);

    // Every token but the end is at least one byte long, so the text bounds the count.
    std::size_t previousEnd = 0;
    std::size_t previousRow = 1;
    for (std::size_t count = 0;; ++count) {
        check(count <= source.size(), "the stream does not end");
        check(parser.position() >= previousEnd, "tokens overlap or go back");
        check(!deliverEverything || parser.position() == previousEnd, "bytes were skipped");
        check(parser.position() + parser.length() <= source.size(), "token past the text");
        check(parser.row() >= previousRow, "rows go back");
        check(parser.column() >= 1 && parser.column() <= parser.position() + 1, "bad column");
        check(parser.rawToken().empty() ||
                  source.compare(parser.position(), parser.length(), parser.rawToken()) == 0,
              "raw token differs from the text");
        if (parser.kind() == tarn::script::compiler::tkEndOfFile)
            break;
        check(parser.length() > 0, "empty token before the end");
        previousEnd = parser.position() + parser.length();
        previousRow = parser.row();
        parser.next();
    }
    check(errors <= 1, "more than one error");

    const std::size_t endPosition = parser.position();
    parser.next();
    check(parser.kind() == tarn::script::compiler::tkEndOfFile && parser.position() == endPosition,
          "the end is not final");
    check(errors <= 1, "an error reported again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    tokenize(source, false);
    tokenize(source, true);
    return 0;
}
