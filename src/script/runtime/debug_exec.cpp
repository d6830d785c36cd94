#include "script/runtime/debug_exec.h"

#include "script/runtime/host_exception.h"
#include "script/runtime/value_layout.h"

namespace tarn::script::runtime {

void CustomDebugExec::unload() {
    Exec::unload();
    clearDebugInfo();
}

void CustomDebugExec::clearDebugInfo() {
    debugInfo_.clear();
    forgetNotedWatch();
    location_ = nullptr;
}

const PositionRecord* CustomDebugExec::location() const {
    const NotedWatch& noted = notedWatch();
    if (!noted.proc) return location_;
    const ProcDebugInfo* info = debugInfo_.procInfo(noted.proc);
    if (!info || noted.position >= info->recordAtPosition.size()) return location_;
    const std::uint32_t record = info->recordAtPosition[noted.position];
    return record != ProcDebugInfo::kNoRecord ? &info->positions[record] : location_;
}

void CustomDebugExec::settleLocation() {
    location_ = location();
    forgetNotedWatch();
}

void CustomDebugExec::loadDebugInfo(std::string_view data) {
    clearDebugInfo();
    debugInfo_.read(data, *this);
}

const std::string& CustomDebugExec::currentFile() const {
    static const std::string none;
    const PositionRecord* reached = location();
    return reached ? reached->fileName : none;
}

bool DebugExec::loadProgram(std::string_view image) {
    const bool loaded = CustomDebugExec::loadProgram(image);
    setMode(dmRun);
    return loaded;
}

void DebugExec::stopExecution() {
    setMode(dmRun);
    CustomDebugExec::stopExecution();
}

void DebugExec::pauseExecution() {
    setMode(dmPaused);
}

void DebugExec::loadDebugInfo(std::string_view data) {
    CustomDebugExec::loadDebugInfo(data);
    watchInstructions([this](const InternalProcRec& proc, std::uint32_t position) {
        const ProcDebugInfo* info = debugInfo().procInfo(&proc);
        return info && position < info->recordAtPosition.size() &&
               info->recordAtPosition[position] != ProcDebugInfo::kNoRecord;
    });
}

void DebugExec::clearDebugInfo() {
    CustomDebugExec::clearDebugInfo();
    watchInstructions([](const InternalProcRec&, std::uint32_t) { return false; });
    setMode(dmRun);
    cachedProc_ = nullptr;
    cachedInfo_ = nullptr;
    recordAt_ = {};
}

void DebugExec::setMode(DebugMode mode) {
    mode_ = mode;
    updateQuietness();
}

void DebugExec::setDebugEnabled(bool enabled) {
    debugEnabled_ = enabled;
    updateQuietness();
}

void DebugExec::setOnSourceLine(SourceLineHandler handler) {
    onSourceLine_ = std::move(handler);
    updateQuietness();
}

void DebugExec::updateQuietness() {
    const bool quietly = debugEnabled_ && mode_ == dmRun && !onSourceLine_;
    // What was noted stands as reached before the hook takes over again.
    if (!quietly) settleLocation();
    setWatchingQuietly(quietly);
}

void DebugExec::stepOver() {
    stepOverProc_ = currentProc_;
    stepOverBase_ = stackBase_;
    setMode(dmStepOver);
}

// Runs before every instruction, so it finds the location by a table made when the debug
// information was read, and leaves everything else to calls made only when there is more to do.
void DebugExec::beforeInstruction() {
    if (Exec::hasInstructionHook()) Exec::beforeInstruction();
    if (!debugEnabled_) return;
    settleLocation();
    if (currentProc_ != cachedProc_) enterProcedure();
    if (position_ < recordAt_.size()) {
        const std::uint32_t record = recordAt_[position_];
        if (record != ProcDebugInfo::kNoRecord) {
            location_ = &cachedInfo_->positions[record];
            if (mode_ != dmRun || onSourceLine_) reportSourceChange();
        }
    }
    if (mode_ == dmPaused) waitWhilePaused();
}

void DebugExec::waitWhilePaused() {
    while (mode_ == dmPaused && onIdleCall_)
        onIdleCall_(*this);
}

void DebugExec::enterProcedure() {
    cachedProc_ = currentProc_;
    cachedInfo_ = debugInfo().procInfo(currentProc_);
    if (cachedInfo_) {
        recordAt_ = cachedInfo_->recordAtPosition;
    } else {
        recordAt_ = {};
        location_ = nullptr;
    }
}

void DebugExec::reportSourceChange() {
    if (mode_ == dmStepInto || (mode_ == dmStepOver && isInStepOverFrame())) setMode(dmPaused);
    if (onSourceLine_)
        onSourceLine_(*this, location_->fileName, location_->sourcePosition, location_->row,
                      location_->column);
}

// Whether execution is in the step-over call or in one that encloses it: the return addresses
// lead from the current call down through its callers; meeting the step-over call there means
// execution is deeper, reaching its stack base or one below means it has returned from it. The
// main procedure's stack base, 0xFFFFFFFF, is the lowest of all.
bool DebugExec::isInStepOverFrame() {
    if (currentProc_ == stepOverProc_ && stackBase_ == stepOverBase_) return true;
    const auto depth = [](std::uint32_t base) { return static_cast<std::int32_t>(base); };
    for (std::uint32_t base = stackBase_;;) {
        if (depth(base) <= depth(stepOverBase_)) return true;
        const Slot* slot = callStack().at(base);
        if (!slot || slot->type().code != tcReturnAddress)
            throw HostException("Expected return address at stack base");
        const auto& address = *static_cast<const ReturnAddress*>(slot->data());
        if (address.proc == stepOverProc_ && address.stackBase == stepOverBase_) return false;
        // Each caller's stack base lies below its callee's; anything else is a broken chain.
        if (depth(address.stackBase) >= depth(base))
            throw HostException("Expected return address at stack base");
        base = address.stackBase;
    }
}

}  // namespace tarn::script::runtime
