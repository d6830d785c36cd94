#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "script/runtime/debug_exec_info.h"
#include "script/runtime/exec.h"

namespace tarn::script::runtime {

// An interpreter that also holds the debug information of the program it runs: the names of its
// procedures and variables, and where each statement's code came from in the source.
class CustomDebugExec : public Exec {
public:
    void unload() override;
    // Discards the debug information and the current source location.
    virtual void clearDebugInfo();
    // Reads the debug information of the loaded program; call it after loadProgram. Without a
    // loaded program nothing is kept. Malformed information never fails: reading stops early.
    virtual void loadDebugInfo(std::string_view data);
    const DebugInfo& debugInfo() const { return debugInfo_; }

    // The source location execution last reached; an empty file and zeros when there is none.
    const std::string& currentFile() const;
    std::uint32_t currentSourcePosition() const {
        const PositionRecord* reached = location();
        return reached ? reached->sourcePosition : 0;
    }
    std::uint32_t currentRow() const {
        const PositionRecord* reached = location();
        return reached ? reached->row : 0;
    }
    std::uint32_t currentCol() const {
        const PositionRecord* reached = location();
        return reached ? reached->column : 0;
    }

    // The statement in which the pending error was signalled, or null when the debug
    // information does not cover that place.
    const PositionRecord* exceptionLocation() const {
        return debugInfo_.statementAt(exceptionProcIndex(), exceptionPosition());
    }

protected:
    // The source location execution last reached: that of the watched instruction noted last
    // (see Exec::notedWatch()), else location_.
    const PositionRecord* location() const;
    // Makes location_ the location reached, forgetting the noted instruction.
    void settleLocation();

    const PositionRecord* location_ = nullptr;

private:
    DebugInfo debugInfo_;
};

enum DebugMode : std::uint8_t { dmRun = 0, dmStepOver = 1, dmStepInto = 2, dmPaused = 3 };

// The interpreter the script editor runs scripts with: before each instruction it finds the
// source location the instruction starts, tells the host when a recorded one is reached, and
// pauses there when asked to.
class DebugExec : public CustomDebugExec {
public:
    // Called again and again while paused; the host leaves the pause by changing the mode (for
    // example through resume or stopExecution).
    using IdleHandler = std::function<void(DebugExec&)>;
    // Called when execution reaches a recorded source location.
    using SourceLineHandler =
        std::function<void(DebugExec&, const std::string& fileName, std::uint32_t sourcePosition,
                           std::uint32_t row, std::uint32_t column)>;

    DebugExec() { updateQuietness(); }

    bool loadProgram(std::string_view image) override;
    void stopExecution() override;
    // Pauses before the next instruction, inside the run: the status stays esRunning. Without
    // an idle handler the run goes on.
    void pauseExecution() override;
    void clearDebugInfo() override;
    // Also marks the instructions where recorded source locations start, the only ones besides
    // calls, returns and host routines before which the interpreter needs to look.
    void loadDebugInfo(std::string_view data) override;

    // Leave a pause: run on; pause at the next source location reached; or pause at the next
    // one reached in the current procedure call or in a call that encloses it.
    void resume() { setMode(dmRun); }
    void stepInto() { setMode(dmStepInto); }
    void stepOver();

    DebugMode debugMode() const { return mode_; }
    bool debugEnabled() const { return debugEnabled_; }
    void setDebugEnabled(bool enabled);
    void setOnIdleCall(IdleHandler handler) { onIdleCall_ = std::move(handler); }
    void setOnSourceLine(SourceLineHandler handler);

protected:
    void beforeInstruction() override;
    bool hasInstructionHook() const override { return Exec::hasInstructionHook(); }
    bool watchesMarkedInstructions() const override { return true; }

private:
    void setMode(DebugMode mode);
    // Running on with nothing to report, the watched instructions only need noting.
    void updateQuietness();
    void enterProcedure();
    void reportSourceChange();
    void waitWhilePaused();
    bool isInStepOverFrame();

    DebugMode mode_ = dmRun;
    bool debugEnabled_ = true;
    IdleHandler onIdleCall_;
    SourceLineHandler onSourceLine_;

    // The procedure call a step over stays in: its procedure and stack base.
    const InternalProcRec* stepOverProc_ = nullptr;
    std::uint32_t stepOverBase_ = kNone;

    // The procedure that ran before the current instruction, and its records.
    const InternalProcRec* cachedProc_ = nullptr;
    const ProcDebugInfo* cachedInfo_ = nullptr;
    std::span<const std::uint32_t> recordAt_;
};

}  // namespace tarn::script::runtime
