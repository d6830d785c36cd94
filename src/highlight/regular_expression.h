#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "highlight/plain_text.h"

namespace tarn::highlight {

// The expression text cannot be compiled: where the engine found the fault and what it is.
class RegularExpressionError : public std::invalid_argument {
public:
    RegularExpressionError(std::size_t position, const std::string& description)
        : std::invalid_argument(description), position_(position) {}
    std::size_t position() const { return position_; }

private:
    std::size_t position_;
};

// A byte-oriented regular expression, compiled once. The search is leftmost-first over a subject
// of its own; an expression that is plain text is searched without the expression engine.
class RegularExpression {
public:
    struct Match {
        std::size_t position;  // 0-based, in the subject
        std::size_t length;
    };

    // Throws RegularExpressionError for a text that does not compile.
    RegularExpression(std::string_view pattern, CaseSensitivity sensitivity);
    ~RegularExpression();
    RegularExpression(const RegularExpression&) = delete;
    RegularExpression& operator=(const RegularExpression&) = delete;

    // The leftmost match in the subject, or nothing. A search that exhausts the engine's
    // backtracking limit counts as no match.
    std::optional<Match> find(std::string_view subject) const;

    // Whether the expression is plain text: a match found in a subject then stays the leftmost one
    // in every later suffix of it that still contains it, and no suffix of a subject without a
    // match has one.
    bool isPlainText() const { return plainText_.has_value(); }
    // The text it matches when it is plain text, else none.
    const PlainText* plainText() const { return plainText_ ? &*plainText_ : nullptr; }

private:
    std::optional<PlainText> plainText_;
    struct Compiled;
    std::unique_ptr<Compiled> compiled_;  // only for expressions that are not plain text
};

}  // namespace tarn::highlight
