#include "script/compiler/preprocessor_parser.h"

namespace tarn::script::compiler {
namespace {

// The first of the characters at or after `from` that the predicate accepts, or npos. A plain
// loop: find_first_of searches its set of characters anew for every character of the text.
template <typename Predicate>
std::size_t findFirst(std::string_view text, std::size_t from, Predicate accepts) {
    for (std::size_t at = from; at < text.size(); ++at)
        if (accepts(text[at])) return at;
    return std::string_view::npos;
}

bool startsStringOrComment(char c) {
    return c == '\'' || c == '(' || c == '/' || c == '{';
}

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

void PascalPreProcessorParser::setText(std::string_view text) {
    text_ = text.substr(0, text.find('\0'));
    kind_ = ChunkKind::EndOfText;
    start_ = 0;
    length_ = 0;
    row_ = nextRow_ = 1;
    chunkLineStart_ = lineStart_ = 0;
    if (onNewLine_) onNewLine_(1, 0);
}

void PascalPreProcessorParser::next() {
    start_ += length_;
    row_ = nextRow_;
    chunkLineStart_ = lineStart_;
    if (start_ >= text_.size()) {
        kind_ = ChunkKind::EndOfText;
        length_ = 0;
        return;
    }
    const std::size_t end = chunkEnd(start_);
    kind_ = text_[start_] == '{' && start_ + 1 < text_.size() && text_[start_ + 1] == '$'
                ? ChunkKind::Directive
                : ChunkKind::Plain;
    length_ = end - start_;
    passLineBreaks(start_, end);
}

// Where the chunk that starts at `start` ends (exclusive); a chunk that is not closed runs to
// the end of the text.
std::size_t PascalPreProcessorParser::chunkEnd(std::size_t start) const {
    const auto endOr = [this](std::size_t found, std::size_t past) {
        return found == std::string_view::npos ? text_.size() : found + past;
    };
    const char next = start + 1 < text_.size() ? text_[start + 1] : '\0';
    switch (text_[start]) {
        case '\'': {
            // Two quotes in a row stand for one quote inside the string.
            std::size_t at = start + 1;
            for (;;) {
                at = text_.find('\'', at);
                if (at == std::string_view::npos) return text_.size();
                if (at + 1 < text_.size() && text_[at + 1] == '\'') {
                    at += 2;
                    continue;
                }
                return at + 1;
            }
        }
        case '(':
            // Searched from the "*" of the opening pair, so "(*)" is a whole comment.
            return next == '*' ? endOr(text_.find("*)", start + 1), 2) : start + 1;
        case '/':
            return next == '/' ? endOr(findFirst(text_, start + 2, isLineBreak), 0) : start + 1;
        case '{':
            return endOr(text_.find('}', start + 1), 1);
        default:
            return endOr(findFirst(text_, start + 1, startsStringOrComment), 0);
    }
}

// LF, CR and a CR LF pair each end one line.
void PascalPreProcessorParser::passLineBreaks(std::size_t from, std::size_t to) {
    for (std::size_t at = from; at < to; ++at) {
        const char c = text_[at];
        if (c != '\n' && c != '\r') continue;
        if (c == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n') continue;
        lineStart_ = at + 1;
        ++nextRow_;
        if (onNewLine_) onNewLine_(nextRow_, lineStart_);
    }
}

}  // namespace tarn::script::compiler
