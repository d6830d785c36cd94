/*
 * Checks gotos against code ranges that may be entered and left only through their own start and
 * end, using the goto fix-ups and label positions recorded on the procedure. checkRange runs after
 * each such statement, and checkBody runs once, when all labels are placed.
 */
#include "script/compiler/jump_checks.h"

#include "script/compiler/procedure.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// A goto is an opJump: its fix-up position follows the opcode and the displacement.
constexpr std::uint32_t kGotoLength = 5;

}  // namespace

bool JumpChecks::crosses(const Range& range, std::size_t fixup) const {
    const GotoFixup& jump = procedure_.gotoFixups[fixup];
    const auto inside = [&](std::int64_t position) {
        return position >= range.start && position < range.end;
    };
    const std::int64_t label = procedure_.labels[jump.label].position;
    // The goto's own opcode starts kGotoLength bytes before its fix-up. A label not yet placed
    // (negative position) counts as outside. A goto crosses when exactly one of its two ends is
    // inside: with range [100,200), a goto at 150 to a label at 250 crosses.
    return inside(std::int64_t{jump.position} - kGotoLength) != (label >= 0 && inside(label));
}

void JumpChecks::checkRange(std::uint32_t start, std::uint32_t end, SourcePosition at) {
    // Without labels there are no gotos.
    if (procedure_.labels.empty()) return;
    const Range range{start, end};
    for (std::size_t fixup = 0; fixup < procedure_.gotoFixups.size(); ++fixup)
        if (crosses(range, fixup)) TokenCursor::failAt(at, ErrorKind::InvalidJump);
    ranges_.push_back(range);
}

// Repeats every test, because labels placed after a range was first checked may now fall inside
// it.
void JumpChecks::checkBody(SourcePosition at) const {
    for (const Range& range : ranges_)
        for (std::size_t fixup = 0; fixup < procedure_.gotoFixups.size(); ++fixup)
            if (crosses(range, fixup)) TokenCursor::failAt(at, ErrorKind::InvalidJump);
}

}  // namespace tarn::script::compiler
