// Feeds arbitrary bytes to the compiled container loader, and runs what loads for a while: the
// loader must refuse what is malformed with an error, and neither may crash, read out of
// bounds, leak or allocate without bound, whatever the instructions do.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "script/runtime/exec.h"
#include "script/runtime/instruction.h"
#include "script/runtime/proc_rec.h"

namespace {

using namespace tarn::script::runtime;

bool callNothing(Exec&, ExternalProcRec&, ValueStack&, ValueStack&) {
    return true;
}

// Binds every external procedure whose name or declaration starts with "A", so that loads get
// past the procedure table as often as they fail there.
class FuzzExec : public Exec {
protected:
    bool resolveExternal(std::string_view name, ExternalProcRec& proc) override {
        const std::string_view key = name.empty() ? std::string_view(proc.declaration) : name;
        if (!key.starts_with('A')) return false;
        proc.handler = &callNothing;
        return true;
    }
};

// Runs the way a script runs without a debugger, on the fast handlers and runs of several
// instructions, stopping after a number of visits to jump targets, calls and returns: every
// loop passes a jump target, so every run ends.
class FastLoopExec : public FuzzExec {
public:
    void watchJumpTargets() {
        std::unordered_map<const InternalProcRec*, std::unordered_set<std::uint32_t>> targets;
        watchInstructions([&targets](const InternalProcRec& proc, std::uint32_t position) {
            const auto [entry, added] = targets.try_emplace(&proc);
            if (added)
                for (const Instruction& instruction : proc.decoded.instructions)
                    if (instruction.jumpTarget)
                        entry->second.insert(instruction.jumpTarget->position);
            return entry->second.contains(position);
        });
    }

protected:
    bool watchesMarkedInstructions() const override { return true; }
    void beforeInstruction() override {
        if (++visits_ > 10000) stopExecution();
    }

private:
    int visits_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzExec exec;
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    if (exec.loadProgram(image)) {
        // What loaded must be consistent.
        for (std::size_t i = 0; i < exec.globals().count(); ++i)
            if (!exec.globals().at(i)) __builtin_trap();
        if (exec.mainProcIndex() != Exec::kNone && !exec.proc(exec.mainProcIndex()))
            __builtin_trap();
        int instructions = 0;
        exec.setInstructionListener([&](Exec& e) {
            if (++instructions > 10000) e.stopExecution();
        });
        exec.runMain();
        if (exec.procCount() > 0) exec.callProcedure({}, 0);
    } else if (exec.exceptionCode() == tarn::script::ErNoError || exec.typeCount() != 0) {
        __builtin_trap();
    }
    // Loading twice replaces the first program.
    exec.loadProgram(image);

    FastLoopExec fast;
    if (fast.loadProgram(image)) {
        fast.watchJumpTargets();
        fast.runMain();
    }
    return 0;
}
