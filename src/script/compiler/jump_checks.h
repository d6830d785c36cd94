#pragma once

#include <cstdint>
#include <vector>

#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

class InternalProcedure;

// The code ranges that a goto must neither enter nor leave: the bodies of loops and case, with
// and try statements and each part of a try block, whose temporaries and exception frames exist
// only inside them.
class JumpChecks {
public:
    explicit JumpChecks(const InternalProcedure& procedure) : procedure_(procedure) {}

    // After such a statement: the gotos so far that cross [start, end) fail with "Invalid jump"
    // at `at`; the range is kept for the gotos that follow.
    void checkRange(std::uint32_t start, std::uint32_t end, SourcePosition at);
    // At the end of the body, when every label is placed: every goto against every range.
    void checkBody(SourcePosition at) const;

private:
    struct Range {
        std::uint32_t start;
        std::uint32_t end;
    };

    bool crosses(const Range& range, std::size_t fixup) const;

    const InternalProcedure& procedure_;
    std::vector<Range> ranges_;
};

}  // namespace tarn::script::compiler
