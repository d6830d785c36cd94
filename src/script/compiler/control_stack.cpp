/*
 * Emits the jumps for break and continue through nested loops and try blocks. Loops collect
 * unpatched jumps, and endLoop resolves them to the targets. A try block instead records in its
 * selector which exit left it. endTry, emitted once the block's frame is gone, tests the selector
 * and repeats the exit outward by calling leave again. Each begin must be paired with its end in
 * nesting order, because each end pops the innermost entry.
 */
#include "script/compiler/control_stack.h"

#include "script/compiler/compile_type.h"
#include "script/compiler/constant_value.h"
#include "script/compiler/temporaries.h"
#include "script/compiler/type_table.h"

namespace tarn::script::compiler {
namespace {

// The comparison sub-code of opCompare for equality.
constexpr std::uint8_t kCompareEqual = 5;

}  // namespace

ControlStack::Entry& ControlStack::push(bool isLoop) {
    // The vector grows only when every slot is in use; otherwise an earlier slot is reset field by
    // field and keeps its vectors' capacity.
    if (size_ == entries_.size()) entries_.emplace_back();
    Entry& entry = entries_[size_++];
    entry.isLoop = isLoop;
    // Records how many temporaries exist at the entry, so a later exit pops exactly those made
    // since.
    entry.depth = temporaries_.depth();
    entry.breaks.clear();
    entry.continues.clear();
    entry.selector.reset();
    entry.part = beTry;
    entry.leftByBreak = false;
    entry.leftByContinue = false;
    return entry;
}

void ControlStack::beginLoop() {
    push(true);
}

void ControlStack::endLoop(std::uint32_t breakTarget, std::uint32_t continueTarget) {
    const Entry& loop = entries_[--size_];
    for (const JumpFixup& fixup : loop.breaks)
        code_.patch(fixup, breakTarget);
    for (const JumpFixup& fixup : loop.continues)
        code_.patch(fixup, continueTarget);
}

bool ControlStack::inLoop() const {
    for (std::size_t i = 0; i < size_; ++i)
        if (entries_[i].isLoop) return true;
    return false;
}

void ControlStack::beginTry(std::optional<std::uint32_t> selector) {
    push(false).selector = selector;
}

void ControlStack::enterTryPart(BlockEnd part) {
    Entry& block = entries_[size_ - 1];
    block.part = part;
    // Only the except part resets the selector to 0, since a break or continue stored before the
    // error no longer applies.
    if (part == beExcept && block.selector) storeSelector(*block.selector, 0);
}

void ControlStack::prepareReturn() {
    // Walks outward from the innermost entry, skipping loops; only the nearest try block matters,
    // and only while its except part is being compiled.
    for (std::size_t i = size_; i-- > 0;) {
        const Entry& entry = entries_[i];
        if (entry.isLoop) continue;
        if (entry.part == beExcept) emitPops(temporaries_.depth() - entry.depth);
        return;
    }
}

void ControlStack::storeSelector(std::uint32_t selector, std::uint8_t value) {
    const ConstantValue constant = ConstantValue::ofInteger(types_.baseType(tcU8), value);
    code_.emit(opAssign, Operand::variable(selector), Operand::of(constant));
}

void ControlStack::emitPops(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        code_.emit(opPop);
}

void ControlStack::leave(LoopExit exit) {
    const std::size_t depth = temporaries_.depth();
    for (std::size_t i = size_; i-- > 0;) {
        Entry& entry = entries_[i];
        if (!entry.isLoop) {
            // The selector is dereferenced unchecked, so every try block between the exit and its
            // loop needs one from beginTry.
            storeSelector(*entry.selector, static_cast<std::uint8_t>(exit));
            emitPops(depth - entry.depth);
            code_.popHandler(entry.part);
            (exit == LoopExit::Break ? entry.leftByBreak : entry.leftByContinue) = true;
            return;
        }
        // The two temporaries of a case statement go with opPopPopJump, as a jump out of one
        // case statement always has; any more are popped before it.
        const std::size_t pops = depth - entry.depth;
        if (pops > 2) emitPops(pops - 2);
        // Three temporaries since the loop began give one opPop and then opPopPopJump; one gives
        // opPopJump; none gives a plain opJump.
        const Opcode jump = pops == 0 ? opJump : pops == 1 ? opPopJump : opPopPopJump;
        (exit == LoopExit::Break ? entry.breaks : entry.continues).push_back(code_.jump(jump));
        return;
    }
}

void ControlStack::endTry() {
    const Entry& block = entries_[--size_];
    // A block that no break or continue left needs no code after it.
    if (!block.leftByBreak && !block.leftByContinue) return;
    const Operand selector = Operand::variable(*block.selector);
    // A selector of 0 means the block ended normally, so execution jumps past the continuation.
    const JumpFixup normalEnd = code_.conditionalJump(opJumpIfFalse, selector);
    if (block.leftByBreak && block.leftByContinue) {
        const ConstantValue breakValue = ConstantValue::ofInteger(
            types_.baseType(tcU8), static_cast<std::uint8_t>(LoopExit::Break));
        // The selector is compared with the break value, and the following jump takes the continue
        // path when it was not a break.
        code_.compare(kCompareEqual, selector, selector, Operand::of(breakValue));
        const JumpFixup toContinue = code_.conditionalJump(opJumpIfFalse, selector);
        // Each leave call carries the exit one level further out, through the next try block or to
        // the loop.
        leave(LoopExit::Break);
        code_.patchHere(toContinue);
        leave(LoopExit::Continue);
    } else {
        leave(block.leftByBreak ? LoopExit::Break : LoopExit::Continue);
    }
    code_.patchHere(normalEnd);
}

}  // namespace tarn::script::compiler
