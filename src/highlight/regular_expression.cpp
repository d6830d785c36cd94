#include "highlight/regular_expression.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>

#include "highlight/literal_pattern.h"

namespace tarn::highlight {

namespace {

// Bounds the backtracking of one search, so that an expression with nested repetitions cannot
// stall the editor on a long line.
constexpr std::uint32_t kMatchLimit = 1'000'000;

}  // namespace

struct RegularExpression::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    pcre2_match_context* matchContext = nullptr;

    ~Compiled() {
        pcre2_match_context_free(matchContext);
        pcre2_match_data_free(matchData);
        pcre2_code_free(code);
    }
};

RegularExpression::RegularExpression(std::string_view pattern, CaseSensitivity sensitivity) {
    const std::uint32_t options = sensitivity == CaseSensitivity::insensitive ? PCRE2_CASELESS : 0;
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    auto compiled = std::make_unique<Compiled>();
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                   options, &errorCode, &errorOffset, nullptr);
    if (!compiled->code) {
        PCRE2_UCHAR description[256];
        pcre2_get_error_message(errorCode, description, sizeof description);
        throw RegularExpressionError(errorOffset, reinterpret_cast<const char*>(description));
    }
    if (std::optional<std::string> text = literalPatternText(pattern)) {
        plainText_.emplace(std::move(*text), sensitivity);
        return;
    }
    compiled->matchData = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
    compiled->matchContext = pcre2_match_context_create(nullptr);
    if (!compiled->matchData || !compiled->matchContext) throw std::bad_alloc();
    pcre2_set_match_limit(compiled->matchContext, kMatchLimit);
    compiled_ = std::move(compiled);
}

RegularExpression::~RegularExpression() = default;

std::optional<RegularExpression::Match> RegularExpression::find(std::string_view subject) const {
    if (plainText_) {
        const std::size_t position = plainText_->findIn(subject);
        if (position == std::string_view::npos) return std::nullopt;
        return Match{position, plainText_->size()};
    }
    // An empty view may have no data pointer; the engine wants one.
    const char* bytes = subject.empty() ? "" : subject.data();
    const int result =
        pcre2_match(compiled_->code, reinterpret_cast<PCRE2_SPTR>(bytes), subject.size(), 0, 0,
                    compiled_->matchData, compiled_->matchContext);
    if (result < 0) return std::nullopt;
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(compiled_->matchData);
    // A \K in a lookahead can put the reported start after the end: read that as empty.
    return Match{offsets[0], offsets[1] > offsets[0] ? offsets[1] - offsets[0] : 0};
}

}  // namespace tarn::highlight
