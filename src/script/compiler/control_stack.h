#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "script/compiler/code_emitter.h"

namespace tarn::script::compiler {

class Temporaries;
class TypeTable;

enum class LoopExit : std::uint8_t {
    Break = 1,
    Continue = 2,
};

// The loops and try blocks that a break or continue may leave, innermost last, and the jumps
// that leave them.
//
// A jump out of a loop body pops every temporary made since the loop's targets (case and with
// temporaries, try selectors): opJump, opPopJump, opPopPopJump, with further opPops before the
// last. A jump out of a try block cannot jump: the block's frame must go and its finally blocks
// must run. So a try block inside a loop has a selector temporary, 0 while nothing leaves; a
// break or continue stores 1 or 2 in it, pops the temporaries of the block's part and ends the
// part with the opPopHandler that ends it normally, which runs what the block still has to run
// and goes on at the block's end. There the selector is tested and the break or continue
// carries on outwards, through the next try block or to the loop's target.
class ControlStack {
public:
    ControlStack(CodeEmitter& code, Temporaries& temporaries, TypeTable& types)
        : code_(code), temporaries_(temporaries), types_(types) {}

    // A loop whose break and continue targets have the current depth of temporaries.
    void beginLoop();
    void endLoop(std::uint32_t breakTarget, std::uint32_t continueTarget);
    bool inLoop() const;

    // A try block whose frame holds the current depth; `selector` when it lies inside a loop.
    void beginTry(std::optional<std::uint32_t> selector);
    // The part of the innermost try block being compiled, named by the opPopHandler ending it.
    // An except block clears the selector: the error it handles ended any break or continue.
    void enterTryPart(BlockEnd part);
    // At the end of the innermost try block, where its frame has gone: carries on the breaks and
    // continues that left it. Its selector is still alive.
    void endTry();

    // A break or continue from here; the caller has checked that a loop encloses it.
    void leave(LoopExit exit);
    // Before an exit's opReturn, which runs the pending finally blocks: inside an except block
    // the interpreter keeps the temporaries above the try block's frame, so they go first.
    void prepareReturn();

private:
    struct Entry {
        bool isLoop = false;
        std::size_t depth = 0;
        // Loops: the jumps to patch.
        std::vector<JumpFixup> breaks;
        std::vector<JumpFixup> continues;
        // Try blocks.
        std::optional<std::uint32_t> selector;
        BlockEnd part = beTry;
        bool leftByBreak = false;
        bool leftByContinue = false;
    };

    Entry& push(bool isLoop);
    void storeSelector(std::uint32_t selector, std::uint8_t value);
    void emitPops(std::size_t count);

    CodeEmitter& code_;
    Temporaries& temporaries_;
    TypeTable& types_;
    // Entries are reused, so loops keep the memory of their fix-up lists.
    std::vector<Entry> entries_;
    std::size_t size_ = 0;
};

}  // namespace tarn::script::compiler
