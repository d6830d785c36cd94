// How the multi-language highlighter packs its state into one range per line.
#include <cstdint>

#include "highlight/multi_highlighter.h"

namespace tarn::highlight {

namespace {

// The compact range: bits 0-2 the open scheme + 1, then (with a scheme open) 4 bits of its
// highlighter's range, then the default highlighter's range. Shifts are on unsigned values.
constexpr unsigned kCompactSchemeBits = 3;
constexpr unsigned kCompactInnerBits = 4;
// The nested range: bits 0-3 the open scheme + 2, then the active highlighter's range.
constexpr unsigned kNestedSchemeBits = 4;

constexpr std::uint32_t lowBits(unsigned count) {
    return (std::uint32_t{1} << count) - 1;
}

}  // namespace

Range MultiHighlighter::currentRange() const {
    switch (rangeProcedure_) {
        case RangeProcedure::compact:
            return readCompactRange();
        case RangeProcedure::nested:
            return readNestedRange();
        case RangeProcedure::custom:
            break;
    }
    Range range = 0;
    onCustomRange_(*this, RangeOperation::ropRead, range);
    return range;
}

void MultiHighlighter::restoreRange(Range range) {
    switch (rangeProcedure_) {
        case RangeProcedure::compact:
            writeCompactRange(range);
            return;
        case RangeProcedure::nested:
            writeNestedRange(range);
            return;
        case RangeProcedure::custom:
            break;
    }
    onCustomRange_(*this, RangeOperation::ropWrite, range);
    savedDefaultRange_ = defaultHighlighter() ? defaultHighlighter()->currentRange() : 0;
}

void MultiHighlighter::clearRange() {
    setOpenScheme(-1);
    savedDefaultRange_ = 0;
    if (CustomHighlighter* highlighter = defaultHighlighter()) {
        highlighter->clearRange();
        savedDefaultRange_ = highlighter->currentRange();
    }
}

// A range that does not fit its bits is cut to them: no highlighter of the program produces one.
Range MultiHighlighter::readCompactRange() const {
    std::uint32_t value =
        defaultHighlighter() ? static_cast<std::uint32_t>(defaultHighlighter()->currentRange()) : 0;
    if (openScheme_ >= 0) {
        const CustomHighlighter* inner = schemeHighlighter(openScheme_);
        const auto innerRange = inner ? static_cast<std::uint32_t>(inner->currentRange()) : 0;
        value = (value << kCompactInnerBits) | (innerRange & lowBits(kCompactInnerBits));
    }
    const auto scheme = static_cast<std::uint32_t>(openScheme_ + 1);
    value = (value << kCompactSchemeBits) | (scheme & lowBits(kCompactSchemeBits));
    return static_cast<Range>(value);
}

// A range that names no scheme of this highlighter opens none; one that names a scheme without a
// highlighter opens it and restores nothing for it.
void MultiHighlighter::writeCompactRange(Range range) {
    auto value = static_cast<std::uint32_t>(range);
    const int scheme = static_cast<int>(value & lowBits(kCompactSchemeBits)) - 1;
    value >>= kCompactSchemeBits;
    setOpenScheme(scheme);
    if (scheme >= 0) {
        if (CustomHighlighter* inner = schemeHighlighter(openScheme_))
            inner->restoreRange(static_cast<Range>(value & lowBits(kCompactInnerBits)));
        value >>= kCompactInnerBits;
    }
    savedDefaultRange_ = static_cast<Range>(value);
    if (CustomHighlighter* highlighter = defaultHighlighter())
        highlighter->restoreRange(savedDefaultRange_);
}

Range MultiHighlighter::readNestedRange() const {
    const auto activeRange = static_cast<std::uint32_t>(activeHighlighter().currentRange());
    const auto scheme = static_cast<std::uint32_t>(openScheme_ + 2);
    return static_cast<Range>((activeRange << kNestedSchemeBits) |
                              (scheme & lowBits(kNestedSchemeBits)));
}

// The default highlighter's range at the start of an open scheme is not part of this layout:
// when the scheme closes, the default highlighter resumes from the range last saved here.
void MultiHighlighter::writeNestedRange(Range range) {
    const auto value = static_cast<std::uint32_t>(range);
    if (value == 0) return;
    const int scheme = static_cast<int>(value & lowBits(kNestedSchemeBits)) - 2;
    setOpenScheme(scheme);
    activeHighlighter().restoreRange(static_cast<Range>(value >> kNestedSchemeBits));
}

}  // namespace tarn::highlight
