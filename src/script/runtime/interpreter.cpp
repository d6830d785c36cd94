// The execution loop: runs decoded instructions on the interpreter's stacks, with calls,
// returns and exception blocks.
#include "script/runtime/interpreter.h"

#include <algorithm>
#include <new>

#include "script/opcodes.h"
#include "script/runtime/dynamic_array.h"
#include "script/runtime/exec.h"
#include "script/runtime/host_exception.h"
#include "script/runtime/host_object.h"
#include "script/runtime/script_error.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_arithmetic.h"
#include "script/runtime/value_assign.h"
#include "script/runtime/value_compare.h"
#include "script/runtime/value_lifecycle.h"
#include "script/runtime/variant.h"

namespace tarn::script::runtime {

namespace {

template <typename T>
T& as(void* data) {
    return *static_cast<T*>(data);
}

// Whether an integer value of the codes tcU8 to tcS32 is zero.
bool isZero(const ValueRef& value) {
    switch (value.type->code) {
        case tcU8:
        case tcS8:
            return as<std::uint8_t>(value.data) == 0;
        case tcU16:
        case tcS16:
            return as<std::uint16_t>(value.data) == 0;
        default:
            return as<std::uint32_t>(value.data) == 0;
    }
}

}  // namespace

void Exec::beforeInstruction() {
    if (onInstruction_) onInstruction_(*this);
}

// Starts the main procedure from a loaded state or resumes a paused run. It returns false when
// neither state applies or when there is no script main procedure. Otherwise it returns whether
// the run ended with no error recorded.
bool Exec::runMain() {
    // Try frames from an earlier run are dropped only on a fresh start; a resumed run keeps them
    // because they belong to the paused code.
    if (status_ == esLoaded) handlers_.clear();
    // Recording ErNoError clears the previous error state: enterException returns right after
    // recordError for that code.
    enterException(kNone, 0, nullptr, {}, ErNoError);
    // statusOnEntry_ is the status that the outermost return restores. On a fresh start it is
    // esLoaded, so returning from main ends the loop and leads to the cleanup below.
    statusOnEntry_ = status_;
    if (status_ == esLoaded) {
        // A missing main index only answers false. A main procedure that is not script code
        // signals erNoMainProc.
        if (mainProc_ == kNone) return false;
        auto* main = dynamic_cast<const InternalProcRec*>(procs_[mainProc_].get());
        if (!main) {
            signalError(erNoMainProc);
            status_ = esLoaded;
            return false;
        }
        currentProc_ = main;
        status_ = esRunning;
        // A stackBase_ of kNone marks the main program. currentFrame then answers mainFrame_, and
        // returnFromProc ends the run instead of popping a return address.
        stackBase_ = kNone;
        instructionIndex_ = 0;
        callDepth_ = 0;
        // The main program has no return address slot and no parameters: its slots start the
        // empty stack, where its frame layout is in place if there is room for all of it.
        const DecodedCode& code = main->decoded;
        // mainFrame_ stays null when the code has no frame layout, takes parameters, or
        // roomFromBottom finds no room. currentFrame then answers null for main.
        mainFrame_ = code.frameBytes != DecodedCode::kNoFrameLayout && code.parameterSlots.empty()
                         ? callStack_.roomFromBottom(ValueStack::slotBytes(returnAddressType_),
                                                     code.frameBytes)
                         : nullptr;
    } else if (status_ == esPaused) {
        status_ = esRunning;
    } else {
        return false;
    }
    // Clearing exitTarget_ stops an opReturn target left over from an earlier run from redirecting
    // finishFrame.
    exitTarget_ = kNone;
    // A temporary Interpreter runs on this Exec's state and returns once status_ leaves esRunning.
    Interpreter(*this).run();
    // Only a run that returned from main or was stopped is back at esLoaded. A paused run keeps
    // its stack and main frame for the next runMain.
    if (status_ == esLoaded) {
        callStack_.clear();
        mainFrame_ = nullptr;
        if (cleanupAfterRun_) resetGlobals();
    }
    // The answer reflects the error still recorded, so an error that an except block handled and
    // cleared counts as success.
    return exceptionCode_ == ErNoError;
}

// Runs procedure procIndex for the host, even in the middle of a script run. Afterwards it puts
// back the caller's procedure, instruction, position, statuses and exit target, so the interrupted
// run can go on.
bool Exec::callProcedure(const std::vector<Slot*>& arguments, std::uint32_t procIndex) {
    if (status_ == esNotLoaded) return false;
    if (procIndex >= procs_.size()) {
        signalError(erOutOfProcRange);
        return false;
    }
    // hostCallDepth_ bounds the nesting of host-to-script calls, each of which runs a nested
    // interpreter loop on the native stack.
    if (hostCallDepth_ >= kMaxHostCallDepth) {
        signalError(erOutOfStackRange);
        return false;
    }
    // Each argument is pushed as a pointer slot that does not own its target. A pointer argument
    // is passed through to what it points at, so a pointer to global X arrives as {X's data, X's
    // type}, not as a pointer to the pointer.
    for (Slot* argument : arguments) {
        PointerValue reference{argument->data(), &argument->type(), false};
        if (reference.type->code == tcPointer) reference = as<PointerValue>(argument->data());
        // owned is cleared so that popping these slots never releases the argument's own value.
        reference.owned = false;
        as<PointerValue>(callStack_.push(*pointerType_).data()) = reference;
    }
    // stackSize includes the argument slots; the cleanup below pops back to just under them.
    const std::size_t stackSize = callStack_.count();
    const InternalProcRec* savedProc = currentProc_;
    const std::uint32_t savedIndex = instructionIndex_;
    const std::uint32_t savedPosition = position_;
    const ExecStatus savedStatus = status_;
    const ExecStatus savedStatusOnEntry = statusOnEntry_;
    const std::uint32_t savedExitTarget = exitTarget_;
    ++hostCallDepth_;

    bool result = false;
    if (auto* external = dynamic_cast<ExternalProcRec*>(procs_[procIndex].get())) {
        // The count of signalled errors lets the check below tell a handler that reported its own
        // error from one that only returned false.
        const std::uint64_t signalled = signalledErrors_;
        Interpreter interpreter(*this);
        try {
            // A handler that is not set counts as a failed call.
            result = external->handler && external->handler(*this, *external, globals_, callStack_);
        } catch (...) {
            // Called inside the catch block, which the bare rethrow in signalCurrentException
            // needs.
            interpreter.signalCurrentException();
        }
        // A failure that signalled nothing becomes erCouldNotCallProc, so a false result always
        // comes with a recorded error.
        if (!result && signalledErrors_ == signalled) signalError(erCouldNotCallProc);
        result = result && exceptionCode_ == ErNoError;
    } else if (callDepth_ >= kMaxCallDepth) {
        signalError(erOutOfStackRange);
    } else {
        // The return address has a null proc. returnFromProc then restores statusOnEntry_ instead
        // of jumping into a caller, which ends the nested loop.
        Slot& returnSlot = callStack_.push(returnAddressType_);
        as<ReturnAddress>(returnSlot.data()) = {.proc = nullptr,
                                                .callerFrame = nullptr,
                                                .position = position_,
                                                .stackBase = stackBase_,
                                                .instruction = instructionIndex_,
                                                .direct = false};
        // stackBase_ names the return address slot, so the callee's locals are found at stackBase_
        // plus their index.
        stackBase_ = static_cast<std::uint32_t>(callStack_.count() - 1);
        currentProc_ = static_cast<const InternalProcRec*>(procs_[procIndex].get());
        instructionIndex_ = 0;
        ++callDepth_;
        // With esPaused as the entry status, the callee's final return pauses the nested loop; the
        // caller's saved status is put back below.
        statusOnEntry_ = esPaused;
        status_ = esRunning;
        exitTarget_ = kNone;
        Interpreter(*this).run();
        // A run that ended by an error leaves its return address behind.
        if (callStack_.count() > stackSize) {
            // The slot just above the arguments is where this call's return address was pushed. If
            // it is still a return address, it and everything above it are popped, and the saved
            // base and depth are restored.
            Slot* slot = callStack_.at(stackSize);
            if (slot->type().code == tcReturnAddress) {
                const auto address = as<ReturnAddress>(slot->data());
                callStack_.popTo(stackSize);
                stackBase_ = address.stackBase;
                --callDepth_;
            }
        }
        result = exceptionCode_ == ErNoError;
    }
    --hostCallDepth_;
    // Pops back to the depth the stack had before the arguments were pushed.
    callStack_.popTo(stackSize >= arguments.size() ? stackSize - arguments.size() : 0);
    currentProc_ = savedProc;
    instructionIndex_ = savedIndex;
    position_ = savedPosition;
    status_ = savedStatus;
    statusOnEntry_ = savedStatusOnEntry;
    exitTarget_ = savedExitTarget;
    return result;
}

// A running loop sees esLoaded at its next check, and runMain clears the stack afterwards. A
// paused run has no loop to come back to, so its stack and main frame are cleared here.
void Exec::stopExecution() {
    if (status_ == esRunning) {
        status_ = esLoaded;
    } else if (status_ == esPaused) {
        status_ = esLoaded;
        callStack_.clear();
        mainFrame_ = nullptr;
    }
}

// Takes effect at the loop's next status check; the stack is kept so that runMain can resume.
void Exec::pauseExecution() {
    if (status_ == esRunning) status_ = esPaused;
}

// Works only while loaded, so no running code sees globals being rebuilt. Each global is finalized
// and then initialized again for its type.
void Exec::resetGlobals() {
    if (status_ != esLoaded) return;
    callStack_.clear();
    for (std::size_t i = 0; i < globals_.count(); ++i) {
        Slot* global = globals_.at(i);
        finalizeValue(global->data(), global->type());
        initValue(global->data(), global->type());
    }
}

// Delegates to a temporary Interpreter, so errors raised outside a loop unwind through the same
// try frames.
void Exec::enterException(std::uint32_t procIndex, std::uint32_t position,
                          std::exception_ptr hostException, std::string_view text, ErrorCode code) {
    Interpreter(*this).enterException(procIndex, position, std::move(hostException), text, code);
}

// Records the error, then walks the try frames from the innermost one. It restores the procedure,
// base and depth each frame saved, until one of them has a block left to run.
void Interpreter::enterException(std::uint32_t procIndex, std::uint32_t position,
                                 std::exception_ptr hostException, std::string_view text,
                                 ErrorCode code) {
    // recordError runs even for ErNoError; that is how runMain and finished except blocks clear a
    // recorded error.
    exec_.recordError(procIndex, position, text, code, std::move(hostException));
    if (code == ErNoError) return;
    // Control moves to a handler, or the run ends: a host routine that did this must not be
    // followed by the next instruction.
    ++exec_.signalledErrors_;
    // In each frame the blocks are tried in a fixed order: finally, then except, then second
    // finally. A frame with nothing left is popped.
    while (!exec_.handlers_.empty()) {
        Exec::ExceptionFrame& frame = exec_.handlers_.back();
        // The stack is cut back to the size saved by opPushHandler, dropping the slots of calls
        // made inside the try.
        exec_.callStack_.popTo(frame.stackSize);
        if (!frame.proc) {
            // A host call set this barrier: the error goes back to the host.
            exec_.handlers_.pop_back();
            // Pausing ends the nested loop, so callProcedure returns to the host with the error
            // recorded.
            exec_.status_ = esPaused;
            return;
        }
        exec_.currentProc_ = frame.proc;
        exec_.stackBase_ = frame.stackBase;
        exec_.callDepth_ = frame.callDepth;
        std::uint32_t* target = nullptr;
        // A pending finally runs first. The except position is left in place so that beFinally in
        // popHandler can enter it while the error is still recorded.
        if (frame.finallyPosition != kNoPosition) {
            target = &frame.finallyPosition;
        } else if (frame.exceptPosition != kNoPosition && frame.exceptPosition != kExceptRunning) {
            const std::uint32_t except = frame.exceptPosition;
            frame.exceptPosition = kExceptRunning;
            jumpToPosition(except);
            return;
        } else if (frame.secondFinallyPosition != kNoPosition) {
            target = &frame.secondFinallyPosition;
        }
        if (target) {
            // The position is cleared before the jump, so each block runs at most once per frame.
            const std::uint32_t position = *target;
            *target = kNoPosition;
            jumpToPosition(position);
            return;
        }
        exec_.handlers_.pop_back();
    }
    // If no frame catches the error, it pauses the run, unless nothing is loaded.
    if (exec_.status_ != esNotLoaded) exec_.status_ = esPaused;
}

// Must be called while an exception is being handled, since the bare throw rethrows it. The catch
// order matters: the specific types come before std::exception and the catch-all.
void Interpreter::signalCurrentException() {
    try {
        throw;
    } catch (const ScriptException& error) {
        // A ScriptException goes to the onError_ hook first and then unwinds with the procedure
        // and position it carries, not the current ones.
        if (exec_.onError_)
            exec_.onError_(exec_, erCustomError, error.what(), error.position(), error.procIndex(),
                           nullptr);
        exec_.enterException(error.procIndex(), error.position(), nullptr, error.what(),
                             erCustomError);
    } catch (const ScriptError& error) {
        exec_.signalError(error.code(), error.param());
    } catch (const DivideByZeroException&) {
        exec_.signalError(ErDivideByZero, {}, std::current_exception());
    } catch (const MathException&) {
        exec_.signalError(ErMathError, {}, std::current_exception());
    } catch (const std::bad_alloc&) {
        exec_.signalError(erOutOfMemory, {}, std::current_exception());
    } catch (const std::exception& error) {
        exec_.signalError(erException, error.what(), std::current_exception());
    } catch (...) {
        exec_.signalError(erException, {}, std::current_exception());
    }
}

// Returns false so that handlers can write return fail(code). By then signalError may already have
// moved control to a handler block.
bool Interpreter::fail(ErrorCode code, std::string_view param) {
    exec_.signalError(code, param);
    return false;
}

// Maps a byte position in the running procedure's code to an instruction index through
// indexOfPosition. For example, if indexOfPosition[12] is 3, instructions[3] runs next.
bool Interpreter::jumpToPosition(std::uint32_t position) {
    const DecodedCode& code = exec_.currentProc_->decoded;
    if (position >= code.indexOfPosition.size() ||
        code.indexOfPosition[position] == DecodedCode::kNoInstruction) {
        // Every position the code names was decoded; anything else lies outside the code.
        exec_.position_ = position;
        return fail(ErOutOfRange);
    }
    exec_.instructionIndex_ = code.indexOfPosition[position];
    return true;
}

void Interpreter::enterProc(const InternalProcRec* proc) {
    exec_.currentProc_ = proc;
    exec_.instructionIndex_ = 0;
}

// The main program's frame starts where its return address slot would be, in the headroom of
// the chunk that holds its first slot.
static_assert(ValueStack::slotBytesFor(sizeof(ReturnAddress)) <= ValueStack::kHeadroom);

// Answers the running call's frame, which starts at its return address slot. That holds only when
// the slot was pushed with direct set. call and callProcedure push direct as false, so their
// frames answer null.
std::byte* Interpreter::currentFrame() const {
    if (exec_.stackBase_ == Exec::kNone) return exec_.mainFrame_;
    Slot* returnSlot = exec_.callStack_.at(exec_.stackBase_);
    if (!returnSlot || returnSlot->code() != tcReturnAddress ||
        !as<ReturnAddress>(returnSlot->data()).direct)
        return nullptr;
    return reinterpret_cast<std::byte*>(returnSlot);
}

// Without a hook, handlers chain in the inner loop. With marked instructions watched, those
// instructions end each chained run so the hook can be called.
void Interpreter::loop() {
    if (exec_.hasInstructionHook()) return hookedLoop();
    watching_ = exec_.watchesMarkedInstructions();
    // Handlers answer the next instruction of the running procedure, or null when control left
    // it (a call, a return, an error) or the run stopped; the interpreter's fields then say
    // where to go on. Those that leave the running call also set frame_ for the next one.
    frame_ = currentFrame();
    while (exec_.status_ == esRunning) {
        // code_ is read again on each pass, because a null answer may mean control moved to a
        // procedure with another instruction array.
        code_ = exec_.currentProc_->decoded.instructions.data();
        const Instruction* instruction = code_ + exec_.instructionIndex_;
        if (watching_) {
            // position_ is kept current so that the hook sees where execution is.
            exec_.position_ = instruction->position;
            // A quiet watcher would only look again on entering a procedure where it watches
            // nothing, which may change what it reports.
            const bool look =
                !exec_.watchingQuietly_ ||
                (exec_.currentProc_ != exec_.watchedProc_ && !exec_.currentProc_->decoded.watched);
            // watchedProc_ records the procedure last seen, so the next instruction in the same
            // procedure does not count as entering it.
            exec_.watchedProc_ = exec_.currentProc_;
            if (look) {
                exec_.beforeInstruction();
                // The hook may stop or pause the run; no instruction runs then.
                if (exec_.status_ != esRunning) return;
            } else if (instruction->run == watched) {
                noteWatch(*instruction);
            }
            // What a watch runs after the hook: the run that starts here when it passes no
            // other watched instruction.
            runWatching(instruction->afterHook(*this, *instruction));
            continue;
        }
        // Several call sites, so that the processor predicts each from fewer handlers before it.
        while (instruction) {
            // A null answer ends the chained run; the outer loop then checks status_ and reloads
            // the procedure and index.
            instruction = instruction->run(*this, *instruction);
            if (!instruction) break;
            instruction = instruction->run(*this, *instruction);
            if (!instruction) break;
            instruction = instruction->run(*this, *instruction);
            if (!instruction) break;
            instruction = instruction->run(*this, *instruction);
        }
    }
}

// Each instruction after the hook, which sees where execution is. Script code the hook runs has
// an interpreter of its own and leaves the procedure and position as it found them.
void Interpreter::hookedLoop() {
    // The hook sees every instruction: no handler may go on past the one it was called for.
    watching_ = true;
    // Each instruction goes through its chosen handler only after beforeInstruction. Because
    // watching_ is set, general hands control back after every instruction it runs.
    while (exec_.status_ == esRunning) {
        code_ = exec_.currentProc_->decoded.instructions.data();
        // frame_ is recomputed on each outer pass, since a null answer may follow a call or
        // return.
        frame_ = currentFrame();
        const Instruction* instruction = code_ + exec_.instructionIndex_;
        do {
            // The index and position are published before the hook, so it sees the instruction
            // about to run.
            exec_.instructionIndex_ = indexOf(*instruction);
            exec_.position_ = instruction->position;
            exec_.watchedProc_ = exec_.currentProc_;
            exec_.beforeInstruction();
            if (exec_.status_ != esRunning) return;
            // A non-null answer keeps the do loop going, with the hook called again before that
            // instruction.
            instruction = instruction->chosen(*this, *instruction);
        } while (instruction);
    }
}

// The fallback handler, which runs any opcode through step. It publishes the index and position
// first, because step and error reporting read them from exec_.
const Instruction* Interpreter::general(Interpreter& interpreter, const Instruction& instruction) {
    Exec& exec = interpreter.exec_;
    exec.instructionIndex_ = interpreter.indexOf(instruction);
    exec.position_ = instruction.position;
    const InternalProcRec* proc = exec.currentProc_;
    interpreter.step(instruction);
    // A call or return may have changed the running call, even into the same procedure.
    interpreter.frame_ = interpreter.currentFrame();
    // Answers null when the run stopped, when the procedure changed (the loop must reload code_),
    // or when watching. Otherwise it goes on at the index that step left.
    if (exec.status_ != esRunning || exec.currentProc_ != proc || interpreter.watching_)
        return nullptr;
    return interpreter.code_ + exec.instructionIndex_;
}

// Runs handlers until one answers null. Under a quiet watcher, a watched instruction is noted and
// run without the hook; every other instruction runs its normal handler.
void Interpreter::runWatching(const Instruction* instruction) {
    while (instruction) {
        if (instruction->run == watched && exec_.watchingQuietly_) {
            noteWatch(*instruction);
            instruction = instruction->afterHook(*this, *instruction);
        } else {
            instruction = instruction->run(*this, *instruction);
        }
    }
}

// The handler of a watched instruction. It publishes where execution is and calls the hook; if the
// run is still going, it runs the instruction through afterHook.
const Instruction* Interpreter::watched(Interpreter& interpreter, const Instruction& instruction) {
    Exec& exec = interpreter.exec_;
    exec.watchedProc_ = exec.currentProc_;
    exec.instructionIndex_ = interpreter.indexOf(instruction);
    exec.position_ = instruction.position;
    exec.beforeInstruction();
    if (exec.status_ != esRunning) return nullptr;
    return instruction.afterHook(interpreter, instruction);
}

// The handler for a step fused with a watched jump. A watcher that is not quiet runs only the
// step: afterHook is the single-instruction handler here, so the jump later runs through its own
// watched handler.
template <bool firstWatched>
const Instruction* Interpreter::watchedStep(Interpreter& interpreter,
                                            const Instruction& instruction) {
    if (!interpreter.exec_.watchingQuietly_)
        return firstWatched ? watched(interpreter, instruction)
                            : instruction.afterHook(interpreter, instruction);
    // A quiet watcher notes the step if it is watched and then runs the fused pair at once.
    if (firstWatched) interpreter.noteWatch(instruction);
    const Instruction& jump = *instruction.adjacent();
    const Instruction* reached = instruction.fused(interpreter, instruction);
    // A step the run leaves to its own handler goes on with the jump itself, which the loop
    // then notes; whole-number steps and loop tests raise no errors.
    if (reached && reached != &jump) interpreter.noteWatch(jump);
    return reached;
}

// For each script procedure, asks isWatched about every instruction's position, then picks
// handlers so that no fused run passes a watched instruction without the hook. Host procedures are
// skipped.
void Exec::watchInstructions(
    const std::function<bool(const InternalProcRec& proc, std::uint32_t position)>& isWatched) {
    std::vector<bool> watched;
    for (const auto& proc : procs_) {
        auto* script = dynamic_cast<InternalProcRec*>(proc.get());
        if (!script) continue;
        std::vector<Instruction>& instructions = script->decoded.instructions;
        watched.assign(instructions.size(), false);
        for (std::size_t i = 0; i < instructions.size(); ++i)
            watched[i] = isWatched(*script, instructions[i].position);
        // decoded.watched is what a quiet watcher tests in loop when control enters a procedure.
        script->decoded.watched = std::find(watched.begin(), watched.end(), true) != watched.end();
        // A run of instructions must not pass a watched one without the hook.
        const auto runIsUnwatched = [&](const Instruction& first) {
            // Follows the next links through the run's later parts, fusedCount minus one of them.
            // With fusedCount 3 at instruction i, it checks the instruction i.next links to and
            // then the one after that. A single instruction always passes.
            std::uint32_t index = first.next;
            for (std::uint8_t part = 1; part < first.fusedCount; ++part) {
                if (index >= instructions.size() || watched[index]) return false;
                index = instructions[index].next;
            }
            return true;
        };
        // Whether the run is a step and a watched jump after it, as a loop's steps are joined.
        const auto stepsToWatchedJump = [&](const Instruction& step) {
            return step.fusedCount == 2 && step.next < instructions.size() && watched[step.next] &&
                   instructions[step.next].opcode == opJump;
        };
        for (std::size_t i = 0; i < instructions.size(); ++i) {
            Instruction& instruction = instructions[i];
            const bool unwatched = runIsUnwatched(instruction);
            // The fused run is kept when none of its later parts is watched; otherwise only the
            // single-instruction handler runs.
            instruction.afterHook = unwatched ? instruction.fused : instruction.chosen;
            // The step-plus-watched-jump pair gets watchedStep; otherwise a watched instruction
            // gets watched, and the rest run afterHook directly.
            if (!unwatched && stepsToWatchedJump(instruction))
                instruction.run =
                    watched[i] ? Interpreter::watchedStep<true> : Interpreter::watchedStep<false>;
            else
                instruction.run = watched[i] ? Interpreter::watched : instruction.afterHook;
        }
    }
}

// A global uses the slot the operand already holds, when it has one, and otherwise its index in
// globals_. A local is found at stackBase_ plus its index. A missing slot gives
// erOutOfGlobalVarsRange for globals and localError for locals.
ErrorCode Interpreter::variable(const VariableRef& ref, Slot* global, ErrorCode localError,
                                Slot*& slot) {
    if (ref.scope == VariableRef::Global) {
        slot = global ? global : exec_.globals_.at(static_cast<std::size_t>(ref.index));
        return slot ? ErNoError : erOutOfGlobalVarsRange;
    }
    const std::uint32_t index = exec_.stackBase_ + static_cast<std::uint32_t>(ref.index);
    slot = exec_.callStack_.at(index);
    return slot ? ErNoError : localError;
}

// The element number of an indexed operand; a variable index must be a whole number (reached
// through a pointer, also a procedural value's number) and is taken unsigned, so that -1 lies
// out of every range.
ErrorCode Interpreter::elementNumber(const Operand& operand, std::uint32_t& number) {
    // A fixed element number is stored in the operand itself.
    if (operand.kind == Operand::IndexedByNumber) {
        number = operand.elementNumber;
        return ErNoError;
    }
    Slot* slot = nullptr;
    if (const ErrorCode error =
            variable(operand.indexVariable, nullptr, erOutOfGlobalVarsRange, slot);
        error != ErNoError)
        return error;
    const void* data = slot->data();
    const TypeRec* type = &slot->type();
    // A pointer index variable is followed once. A null pointer here is a type mismatch, whereas
    // resolve reports a null base as erNullPointerException.
    if (type->code == tcPointer) {
        const auto& pointer = *static_cast<const PointerValue*>(data);
        if (!pointer.data || !pointer.type) return ErTypeMismatch;
        data = pointer.data;
        type = pointer.type;
        if (type->code == tcProcPtr) {
            number = static_cast<const ProcPtrValue*>(data)->procNumber;
            return ErNoError;
        }
    }
    if (!isSmallIntegerCode(type->code)) return ErTypeMismatch;
    number = getUIntValue(data, *type);
    return ErNoError;
}

// Turns an operand into data and type. A constant refers to its own slot and is marked constant,
// and a variable refers to its slot. Indexed kinds select an element of a record, dynamic array or
// static array reached from the base variable, following a pointer base first.
ErrorCode Interpreter::resolve(const Operand& operand, bool dereference, ValueRef& value) {
    switch (operand.kind) {
        case Operand::Constant:
            value = {operand.slot->data(), &operand.slot->type(), true};
            return ErNoError;
        case Operand::Variable: {
            Slot* slot = nullptr;
            if (const ErrorCode error =
                    variable(operand.variable, operand.slot, erOutOfGlobalVarsRange, slot);
                error != ErNoError)
                return error;
            value = {slot->data(), &slot->type(), false};
            break;
        }
        default: {
            Slot* base = nullptr;
            // A base variable that does not exist as a local gives erOutOfStackRange here.
            if (const ErrorCode error =
                    variable(operand.variable, operand.slot, erOutOfStackRange, base);
                error != ErNoError)
                return error;
            auto* data = static_cast<std::byte*>(base->data());
            const TypeRec* type = &base->type();
            if (type->code == tcPointer) {
                const auto& pointer = as<PointerValue>(data);
                if (!pointer.data || !pointer.type) return erNullPointerException;
                data = static_cast<std::byte*>(pointer.data);
                type = pointer.type;
            }
            std::uint32_t number = 0;
            if (const ErrorCode error = elementNumber(operand, number); error != ErNoError)
                return error;
            switch (type->code) {
                case tcRecord:
                    // For a record, the number selects a field. If field 2 lies at offset 8, the
                    // value is the base data plus 8, with fieldTypes[2] as its type.
                    if (number >= type->fieldTypes.size()) return ErOutOfRange;
                    data += type->fieldOffsets[number];
                    type = type->fieldTypes[number];
                    break;
                case tcArray: {
                    // A dynamic array value holds its block. Element 3 of 4-byte elements lies at
                    // elements() plus 12, after the check against arrayLength.
                    ArrayBlock* array = as<ArrayValue>(data);
                    if (number >= arrayLength(array)) return ErOutOfRange;
                    type = type->elementType;
                    data = array->elements() + std::size_t(number) * type->size;
                    break;
                }
                case tcStaticArray:
                    if (number >= type->elementCount) return ErOutOfRange;
                    // A static array keeps its elements inline, so the offset is added to the base
                    // data itself.
                    data += std::size_t(number) * type->elementType->size;
                    type = type->elementType;
                    break;
                default:
                    return erInvalidType;
            }
            value = {data, type, false};
            break;
        }
    }
    // With dereference, a pointer result is followed one more step. opPushVar and setPointer pass
    // false, so that they get the pointer slot itself.
    if (dereference && value.type->code == tcPointer) {
        const auto& pointer = as<PointerValue>(value.data);
        if (!pointer.data || !pointer.type) return erNullPointerException;
        value = {pointer.data, pointer.type, false};
    }
    return ErNoError;
}

// Resolves the decoded operands in order; an instruction whose bytes could not be read fails
// after the operands that came before the unreadable part, as reading them would have.
ErrorCode Interpreter::resolveOperands(const Instruction& instruction, bool dereference,
                                       ValueRef* values) {
    // Stops at the first operand that fails, leaving the later values unset.
    for (std::uint8_t i = 0; i < instruction.operandCount; ++i)
        if (const ErrorCode error = resolve(instruction.operands[i], dereference, values[i]);
            error != ErNoError)
            return error;
    return instruction.decodeError;
}

// Refuses to pop a return address, so an opPop cannot remove the running call's frame base.
bool Interpreter::popCallStack() {
    Slot* top = exec_.callStack_.top();
    if (!top || top->type().code == tcReturnAddress) return fail(erOutOfStackRange);
    exec_.callStack_.pop();
    return true;
}

// Executes one instruction and moves to the next; false when it failed (the error is signalled
// and control is where the error took it).
bool Interpreter::step(const Instruction& instruction) {
    // Cases that return from the switch have already placed control themselves (jump, call, return
    // or error). Cases that break go on to the next instruction at the end.
    switch (instruction.opcode) {
        case opAssign:
            return assign(instruction);
        case opCalc:
            return calculate(instruction);
        // Pushes a slot of the source's type and copies the source into it with assignValue; if
        // the copy fails, the slot stays on the stack.
        case opPush: {
            ValueRef source;
            if (const ErrorCode error = resolveOperands(instruction, true, &source);
                error != ErNoError)
                return fail(error);
            Slot& slot = exec_.callStack_.push(*source.type);
            if (const ErrorCode error =
                    assignValue(slot.data(), slot.type(), source.data, *source.type);
                error != ErNoError)
                return fail(error);
            break;
        }
        // Pushes a reference to a variable. A pointer variable passes what it points at, as
        // callProcedure does for arguments.
        case opPushVar: {
            ValueRef target;
            if (const ErrorCode error = resolveOperands(instruction, false, &target);
                error != ErNoError)
                return fail(error);
            // A constant slot is shared by the decoded code and cannot be passed by reference.
            if (target.constant) return fail(erInvalidOpcodeParameter);
            PointerValue pointer{target.data, target.type, false};
            if (target.type->code == tcPointer) {
                const auto& inner = as<PointerValue>(target.data);
                pointer = {inner.data, inner.type, false};
            }
            as<PointerValue>(exec_.callStack_.push(*exec_.pointerType_).data()) = pointer;
            break;
        }
        case opPop:
            if (!popCallStack()) return false;
            break;
        case opCall:
            if (instruction.decodeError != ErNoError) return fail(instruction.decodeError);
            return call(instruction.target, instruction);
        case opJump:
        case opJumpIfFlag:
            if (instruction.decodeError != ErNoError) return fail(instruction.decodeError);
            // opJumpIfFlag reads jumpFlag_, which opSetFlag sets.
            if (instruction.opcode == opJump || exec_.jumpFlag_) {
                jumpTo(instruction.target);
                return true;
            }
            break;
        case opJumpIfTrue:
        case opJumpIfFalse: {
            bool value = false;
            if (!condition(instruction, value)) return false;
            // A jump happens when a nonzero value meets opJumpIfTrue, or a zero value meets
            // opJumpIfFalse.
            if (value == (instruction.opcode == opJumpIfTrue)) {
                jumpTo(instruction.target);
                return true;
            }
            break;
        }
        case opReturn:
            return returnFromProc(instruction);
        case opPushType: {
            if (instruction.decodeError != ErNoError) return fail(instruction.decodeError);
            // The type number is looked up through exec_.type; a number with no type fails with
            // erInvalidType.
            const TypeRec* type = exec_.type(instruction.target);
            if (!type) return fail(erInvalidType);
            exec_.callStack_.push(*type);
            break;
        }
        case opCompare:
            return compare(instruction);
        case opCallVar:
            return callVariable(instruction);
        case opSetPointer:
        case opSetPointerToCopy:
            return setPointer(instruction, instruction.opcode == opSetPointerToCopy);
        case opBoolNot:
        case opNegate:
        case opBitNot:
        case opInc:
        case opDec:
            return unary(instruction);
        case opSetFlag: {
            bool value = false;
            if (!condition(instruction, value)) return false;
            // A nonzero subCode stores the negated test.
            exec_.jumpFlag_ = instruction.subCode != 0 ? !value : value;
            break;
        }
        case opPushHandler:
            return pushHandler(instruction);
        case opPopHandler:
            return popHandler(instruction);
        case opPopJump:
        case opPopPopJump:
            if (instruction.decodeError != ErNoError) return fail(instruction.decodeError);
            if (!popCallStack()) return false;
            if (instruction.opcode == opPopPopJump && !popCallStack()) return false;
            jumpTo(instruction.target);
            return true;
        case opNop:
            // Also the stand-in for running past the end of the code.
            if (instruction.decodeError != ErNoError) return fail(instruction.decodeError);
            break;
        default:
            return fail(erInvalidOpcode);
    }
    // Every case that breaks from the switch goes on to its next instruction.
    jumpTo(instruction.next);
    return true;
}

// The operand must have an integer code of at most 32 bits, and any nonzero value counts as true:
// a U8 holding 2 gives true.
bool Interpreter::condition(const Instruction& instruction, bool& value) {
    ValueRef operand;
    if (const ErrorCode error = resolveOperands(instruction, true, &operand); error != ErNoError)
        return fail(error);
    if (!isSmallIntegerCode(operand.type->code)) return fail(erInvalidType);
    value = !isZero(operand);
    return true;
}

// Copies an S32 into an S32 directly; every other pair of types goes through assignValue's
// conversion.
bool Interpreter::assign(const Instruction& instruction) {
    ValueRef values[2];
    if (const ErrorCode error = resolveOperands(instruction, true, values); error != ErNoError)
        return fail(error);
    const ValueRef& destination = values[0];
    const ValueRef& source = values[1];
    // Writing to a constant would change the decoded constant slot.
    if (destination.constant) return fail(erInvalidOpcodeParameter);
    // The common case of whole numbers of the same type, without the general conversion.
    if (destination.type->code == source.type->code && destination.type->code == tcS32) {
        as<std::int32_t>(destination.data) = as<std::int32_t>(source.data);
    } else if (const ErrorCode error =
                   assignValue(destination.data, *destination.type, source.data, *source.type);
               error != ErNoError) {
        return fail(error);
    }
    jumpTo(instruction.next);
    return true;
}

// Applies the operation in subCode to the destination, using the source. S32 addition, subtraction
// and multiplication take a direct path; everything else goes through runtime::calculate.
bool Interpreter::calculate(const Instruction& instruction) {
    ValueRef values[2];
    if (const ErrorCode error = resolveOperands(instruction, true, values); error != ErNoError)
        return fail(error);
    const ValueRef& destination = values[0];
    const ValueRef& source = values[1];
    if (destination.constant) return fail(erInvalidOpcodeParameter);
    const std::uint8_t operation = instruction.subCode;
    // On success this check writes nothing: the instruction either fails or goes on.
    if (operation == 10) {
        // Class check: the object must be an instance of the class named by a type number.
        if (destination.type->code != tcClass || source.type->code != tcU32)
            return fail(ErTypeMismatch);
        const TypeRec* classType = exec_.type(as<std::uint32_t>(source.data));
        if (!classType || classType->code != tcClass ||
            !exec_.isInstanceOfClass(as<ClassValue>(destination.data), *classType))
            return fail(ErTypeMismatch);
    } else if (destination.type->code == tcS32 && source.type->code == tcS32 &&
               operation <= calcMultiply) {
        // Whole-number addition, subtraction and multiplication wrap through unsigned.
        auto& left = as<std::uint32_t>(destination.data);
        const auto right = as<std::uint32_t>(source.data);
        // For example, 0x7FFFFFFF + 1 gives 0x80000000, the smallest int32, with no overflow
        // error.
        left = operation == calcAdd        ? left + right
               : operation == calcSubtract ? left - right
                                           : left * right;
    } else if (const ErrorCode error = runtime::calculate(
                   operation, destination.data, *destination.type, source.data, *source.type);
               error != ErNoError) {
        return fail(error);
    }
    jumpTo(instruction.next);
    return true;
}

// Compares two values and writes 1 or 0 into the result, which must be a writable integer of at
// most 32 bits.
bool Interpreter::compare(const Instruction& instruction) {
    ValueRef values[3];
    if (const ErrorCode error = resolveOperands(instruction, true, values); error != ErNoError)
        return fail(error);
    const ValueRef& result = values[0];
    const ValueRef& left = values[1];
    const ValueRef& right = values[2];
    if (result.constant) return fail(erInvalidOpcodeParameter);
    if (!isSmallIntegerCode(result.type->code)) return fail(ErTypeMismatch);
    bool outcome = false;
    // An unknown type number here gives false rather than an error; calculate's class check fails
    // on one.
    if (instruction.subCode == 7) {
        // Class membership: the object is an instance of the class named by a type number.
        if (left.type->code != tcClass || right.type->code != tcU32) return fail(ErTypeMismatch);
        const TypeRec* classType = exec_.type(as<std::uint32_t>(right.data));
        outcome = classType && classType->code == tcClass &&
                  exec_.isInstanceOfClass(as<ClassValue>(left.data), *classType);
    } else if (left.type->code == tcS32 && right.type->code == tcS32 &&
               instruction.subCode <= compareEqual) {
        const std::int32_t a = as<std::int32_t>(left.data);
        const std::int32_t b = as<std::int32_t>(right.data);
        // Indexed directly by subCode. For example, when subCode 3 takes this path with a = 2 and
        // b = 5, the fourth test, x < y, holds and the result is 1.
        static constexpr bool (*tests[])(std::int32_t, std::int32_t) = {
            [](std::int32_t x, std::int32_t y) { return x >= y; },
            [](std::int32_t x, std::int32_t y) { return x <= y; },
            [](std::int32_t x, std::int32_t y) { return x > y; },
            [](std::int32_t x, std::int32_t y) { return x < y; },
            [](std::int32_t x, std::int32_t y) { return x != y; },
            [](std::int32_t x, std::int32_t y) { return x == y; },
        };
        outcome = tests[instruction.subCode](a, b);
    } else if (const ErrorCode error = compareValues(instruction.subCode, left.data, *left.type,
                                                     right.data, *right.type, outcome);
               error != ErNoError) {
        return fail(error);
    }
    setIntValue(result.data, *result.type, outcome ? 1 : 0);
    jumpTo(instruction.next);
    return true;
}

bool Interpreter::unary(const Instruction& instruction) {
    ValueRef operand;
    if (const ErrorCode error = resolveOperands(instruction, true, &operand); error != ErNoError)
        return fail(error);
    const std::uint8_t opcode = instruction.opcode;
    const TypeCode code = operand.type->code;
    // Increment and decrement write their result back, so a constant operand is rejected.
    if ((opcode == opInc || opcode == opDec) && operand.constant)
        return fail(erInvalidOpcodeParameter);
    // A constant operand of the other instructions is a value the instruction throws away.
    ValueRef value = operand;
    Slot* scratch = nullptr;
    // The other operations work on a scratch copy of a constant, so the shared constant slot is
    // never changed.
    if (operand.constant) {
        scratch = newTypedValue(*operand.type);
        copyValues(scratch->data(), operand.data, 1, *operand.type);
        value.data = scratch->data();
    }
    // The scratch copy is disposed on every exit, including exceptions from Variant operations,
    // which are rethrown to the caller.
    const auto discardScratch = [&] { disposeTypedValue(scratch); };
    ErrorCode error = ErNoError;
    try {
        switch (opcode) {
            case opInc:
            case opDec: {
                const std::int64_t step = opcode == opInc ? 1 : -1;
                // A 64-bit value wraps through unsigned arithmetic, so the largest int64 plus 1
                // gives the smallest.
                if (code == tcS64)
                    as<std::int64_t>(value.data) = static_cast<std::int64_t>(
                        static_cast<std::uint64_t>(as<std::int64_t>(value.data)) +
                        static_cast<std::uint64_t>(step));
                else if (isSmallIntegerCode(code))
                    setInt64Value(
                        value.data, *value.type,
                        static_cast<std::int64_t>(getUIntValue(value.data, *value.type)) + step);
                else
                    error = ErTypeMismatch;
                break;
            }
            case opBoolNot:
                // Gives 1 for zero and 0 otherwise; a Variant is compared with the integer 0.
                if (isSmallIntegerCode(code))
                    setIntValue(value.data, *value.type, isZero(value) ? 1 : 0);
                else if (code == tcS64)
                    as<std::int64_t>(value.data) = as<std::int64_t>(value.data) == 0 ? 1 : 0;
                else if (code == tcVariant)
                    as<Variant>(value.data) = Variant::fromBoolean(
                        Variant::equals(as<Variant>(value.data), Variant::fromInteger(0)));
                else
                    error = ErTypeMismatch;
                break;
            case opBitNot:
                if (isSmallIntegerCode(code))
                    setIntValue(value.data, *value.type,
                                static_cast<std::int32_t>(~getUIntValue(value.data, *value.type)));
                else if (code == tcS64)
                    as<std::int64_t>(value.data) = ~as<std::int64_t>(value.data);
                else if (code == tcVariant)
                    as<Variant>(value.data) = as<Variant>(value.data).bitwiseNot();
                else
                    error = ErTypeMismatch;
                break;
            default:  // opNegate
                if (isSmallIntegerCode(code))
                    setIntValue(
                        value.data, *value.type,
                        static_cast<std::int32_t>(0u - getUIntValue(value.data, *value.type)));
                else if (code == tcS64)
                    as<std::int64_t>(value.data) = static_cast<std::int64_t>(
                        0ull - static_cast<std::uint64_t>(as<std::int64_t>(value.data)));
                else if (code == tcSingle || code == tcDouble || code == tcExtended)
                    setRealValue(value.data, *value.type, -getRealValue(value.data, *value.type));
                else if (code == tcCurrency)
                    as<std::int64_t>(value.data) = static_cast<std::int64_t>(
                        0ull - static_cast<std::uint64_t>(as<std::int64_t>(value.data)));
                else if (code == tcVariant)
                    as<Variant>(value.data) = as<Variant>(value.data).negate();
                else
                    error = ErTypeMismatch;
                break;
        }
    } catch (...) {
        discardScratch();
        throw;
    }
    discardScratch();
    // The error is reported only after the scratch copy is gone.
    if (error != ErNoError) return fail(error);
    jumpTo(instruction.next);
    return true;
}

// Points a writable pointer variable at the source. With copy, it instead points at a new cell
// holding a copy of the source, and the pointer owns that cell.
bool Interpreter::setPointer(const Instruction& instruction, bool copy) {
    ValueRef values[2];
    if (const ErrorCode error = resolveOperands(instruction, false, values); error != ErNoError)
        return fail(error);
    const ValueRef& destination = values[0];
    const ValueRef& source = values[1];
    if (destination.constant || destination.type->code != tcPointer || (!copy && source.constant))
        return fail(erInvalidOpcodeParameter);
    auto& pointer = as<PointerValue>(destination.data);
    // A copy the pointer owned is released, so that it never owns what it now points at.
    if (pointer.owned && pointer.data) disposeTypedValue(Slot::fromData(pointer.data));
    pointer = {nullptr, nullptr, false};
    void* targetData = source.data;
    const TypeRec* targetType = source.type;
    // A pointer source is replaced by what it points at, so pointers never point at pointers.
    if (source.type->code == tcPointer) {
        const auto& inner = as<PointerValue>(source.data);
        targetData = inner.data;
        targetType = inner.type;
    }
    if (!copy) {
        pointer = {targetData, targetType, false};
    } else if (targetData && targetType) {
        Slot* cell = newTypedValue(*targetType);
        pointer = {cell->data(), targetType, true};
        copyValues(cell->data(), targetData, 1, *targetType);
    }
    jumpTo(instruction.next);
    return true;
}

// Calls through a procedure pointer. A number or a value without a method calls a procedure by
// number, which must not be main. A value with procNumber 0 and a method calls a host method.
bool Interpreter::callVariable(const Instruction& instruction) {
    ValueRef operand;
    if (const ErrorCode error = resolveOperands(instruction, true, &operand); error != ErNoError)
        return fail(error);
    if (operand.type->code != tcProcPtr) return fail(ErTypeMismatch);
    const ProcPtrValue value = as<ProcPtrValue>(operand.data);
    if (value.procNumber != 0 || !value.method) {
        if (value.procNumber >= exec_.procs_.size() || value.procNumber == exec_.mainProc_)
            return fail(erOutOfProcRange);
        return call(value.procNumber, instruction);
    }
    const std::uint64_t signalled = exec_.signalledErrors_;
    // The index is saved so the code can see whether the host method moved execution elsewhere.
    const std::uint32_t index = exec_.instructionIndex_;
    bool called = false;
    try {
        called = exec_.callHostMethod(value, *operand.type);
    } catch (...) {
        signalCurrentException();
    }
    // A signalled error has already moved control to a handler, or ended the run.
    if (exec_.signalledErrors_ != signalled) return false;
    if (!called) return fail(erCouldNotCallProc);
    // The run goes on to the next instruction only when the method left the instruction index
    // unchanged.
    if (exec_.instructionIndex_ == index) jumpTo(instruction.next);
    return true;
}

// A host procedure runs in place and control goes on to the next instruction. A script procedure
// gets a return address with the caller, its frame, the next instruction's position and index, and
// the old base; control then starts at the callee's first instruction.
bool Interpreter::call(std::uint32_t procNumber, const Instruction& instruction) {
    if (procNumber >= exec_.procs_.size()) return fail(erOutOfProcRange);
    ProcRec& proc = *exec_.procs_[procNumber];
    if (proc.isExternal()) {
        if (!callExternal(static_cast<ExternalProcRec&>(proc))) return false;
        jumpTo(instruction.next);
        return true;
    }
    if (exec_.callDepth_ >= Exec::kMaxCallDepth) return fail(erOutOfStackRange);
    // The caller's next instruction is read for its position, which the return address keeps.
    const Instruction& next = exec_.currentProc_->decoded.instructions[instruction.next];
    Slot& returnSlot = exec_.callStack_.push(exec_.returnAddressType_);
    as<ReturnAddress>(returnSlot.data()) = {.proc = exec_.currentProc_,
                                            .callerFrame = frame_,
                                            .position = next.position,
                                            .stackBase = exec_.stackBase_,
                                            .instruction = instruction.next,
                                            .direct = false};
    // The new base is the return address slot; arguments pushed before the call lie below it.
    exec_.stackBase_ = static_cast<std::uint32_t>(exec_.callStack_.count() - 1);
    ++exec_.callDepth_;
    enterProc(static_cast<const InternalProcRec*>(&proc));
    return true;
}

// A host routine's exceptions become script errors; one that returns false without signalling
// anything could not be called.
bool Interpreter::callExternal(ExternalProcRec& proc) {
    const std::uint64_t signalled = exec_.signalledErrors_;
    bool called = false;
    try {
        called = proc.handler && proc.handler(exec_, proc, exec_.globals_, exec_.callStack_);
    } catch (...) {
        signalCurrentException();
    }
    // A signalled error has already moved control, so it is not reported a second time.
    if (exec_.signalledErrors_ != signalled) return false;
    return called || fail(erCouldNotCallProc);
}

// Before leaving, runs the pending finally blocks of try frames that belong to this call or to
// deeper ones. Each finally comes back to this same opReturn through exitTarget_, and the loop
// then checks the next frame.
bool Interpreter::returnFromProc(const Instruction& instruction) {
    // Pending finally blocks of this procedure run first; each comes back to this opReturn.
    while (!exec_.handlers_.empty()) {
        Exec::ExceptionFrame& frame = exec_.handlers_.back();
        // A frame belongs to this call when it was pushed at this base or at a deeper one other
        // than kNone.
        const bool ownFrame =
            frame.stackBase == exec_.stackBase_ ||
            (frame.stackBase > exec_.stackBase_ && frame.stackBase != Exec::kNone);
        if (!ownFrame) break;
        // Returning from inside an except block clears the handled error, so the finally that
        // follows does not raise it again in finishFrame. Otherwise the stack is cut back to the
        // size the frame saved.
        if (frame.exceptPosition == kExceptRunning)
            exec_.recordError(Exec::kNone, 0, {}, ErNoError);
        else
            exec_.callStack_.popTo(frame.stackSize);
        exec_.stackBase_ = frame.stackBase;
        std::uint32_t* finallyBlock = frame.finallyPosition != kNoPosition ? &frame.finallyPosition
                                      : frame.secondFinallyPosition != kNoPosition
                                          ? &frame.secondFinallyPosition
                                          : nullptr;
        if (finallyBlock) {
            const std::uint32_t position = *finallyBlock;
            *finallyBlock = kNoPosition;
            exec_.exitTarget_ = instruction.position;
            return jumpToPosition(position);
        }
        // A frame with no finally left is dropped.
        exec_.handlers_.pop_back();
    }
    exec_.exitTarget_ = Exec::kNone;
    // Returning from main restores statusOnEntry_; on a fresh run that is esLoaded, which ends the
    // loop.
    if (exec_.stackBase_ == Exec::kNone) {
        exec_.status_ = exec_.statusOnEntry_;
        return true;
    }
    Slot* returnSlot = exec_.callStack_.at(exec_.stackBase_);
    if (!returnSlot || returnSlot->type().code != tcReturnAddress) return fail(erOutOfStackRange);
    const ReturnAddress address = as<ReturnAddress>(returnSlot->data());
    // Pops the return address and every slot above it.
    exec_.callStack_.popTo(exec_.stackBase_);
    exec_.stackBase_ = address.stackBase;
    --exec_.callDepth_;
    if (!address.proc) {
        // The host called this procedure.
        exec_.status_ = exec_.statusOnEntry_;
        return true;
    }
    // The caller resumes at the instruction index saved at the call; frame_ is recomputed by
    // whoever runs next.
    exec_.currentProc_ = static_cast<const InternalProcRec*>(address.proc);
    exec_.instructionIndex_ = address.instruction;
    return true;
}

// Checks the four block positions against the code length, where kNoPosition marks a block that is
// absent. It then records a frame with the procedure, base, stack size and call depth that
// enterException restores.
bool Interpreter::pushHandler(const Instruction& instruction) {
    if (instruction.decodeError != ErNoError) return fail(instruction.decodeError);
    const std::size_t codeLength = exec_.currentProc_->code.size();
    for (const std::uint32_t position : instruction.handler)
        if (position != kNoPosition && position >= codeLength) return fail(ErOutOfRange);
    exec_.handlers_.push_back({exec_.currentProc_, exec_.stackBase_,
                               static_cast<std::uint32_t>(exec_.callStack_.count()),
                               exec_.callDepth_, instruction.handler[0], instruction.handler[1],
                               instruction.handler[2], instruction.handler[3]});
    jumpTo(instruction.next);
    return true;
}

// Discards the innermost frame and goes on after it: into the pending error, to the exit
// target of an opReturn that ran the finally block, or to the end of the construct.
bool Interpreter::finishFrame() {
    // The end position is read before the frame is popped.
    const std::uint32_t end = exec_.handlers_.back().endPosition;
    exec_.handlers_.pop_back();
    // A pending error goes on to the outer frames now that this one is gone. Its text is copied
    // first, because enterException records the error again from these same fields.
    if (exec_.exceptionCode_ != ErNoError) {
        std::exception_ptr hostException = std::move(exec_.exceptionObject_);
        const std::string text = exec_.exceptionParam_;
        exec_.enterException(exec_.exceptionProcIndex_, exec_.exceptionPosition_,
                             std::move(hostException), text, exec_.exceptionCode_);
        return false;
    }
    // Without an error, control goes to the opReturn that ran the finally, which goes on
    // unwinding, or else to the end of the construct.
    return jumpToPosition(exec_.exitTarget_ != Exec::kNone ? exec_.exitTarget_ : end);
}

// Runs when a block of the innermost try frame ends; subCode tells which block it was.
bool Interpreter::popHandler(const Instruction& instruction) {
    if (instruction.decodeError != ErNoError) return fail(instruction.decodeError);
    if (exec_.handlers_.empty()) return fail(ErOutOfRange);
    Exec::ExceptionFrame& frame = exec_.handlers_.back();
    // The block is cleared before the jump, so it is never entered twice.
    auto enter = [&](std::uint32_t& block) {
        const std::uint32_t position = block;
        block = kNoPosition;
        return jumpToPosition(position);
    };
    switch (instruction.subCode) {
        // The try body ended normally. A pending finally runs next; otherwise the except block is
        // dropped, since there is no error to handle, and the second finally runs.
        case beTry:
            if (frame.finallyPosition != kNoPosition) return enter(frame.finallyPosition);
            if (frame.secondFinallyPosition != kNoPosition) {
                frame.exceptPosition = kNoPosition;
                return enter(frame.secondFinallyPosition);
            }
            return finishFrame();
        case beFinally:
            // A finally ended. If an error is pending and the except block has not been entered,
            // control enters it now.
            if (exec_.exceptionCode_ != ErNoError && frame.exceptPosition != kNoPosition &&
                frame.exceptPosition != kExceptRunning) {
                const std::uint32_t except = frame.exceptPosition;
                frame.exceptPosition = kExceptRunning;
                return jumpToPosition(except);
            }
            if (frame.secondFinallyPosition != kNoPosition)
                return enter(frame.secondFinallyPosition);
            return finishFrame();
        case beExcept:
            // The except block has handled the error: the error is cleared and the except block is
            // marked done.
            exec_.recordError(Exec::kNone, 0, {}, ErNoError);
            frame.exceptPosition = kNoPosition;
            if (frame.secondFinallyPosition != kNoPosition)
                return enter(frame.secondFinallyPosition);
            return finishFrame();
        case beSecondFinally:
            return finishFrame();
        // Other subcodes only go on to the next instruction.
        default:
            jumpTo(instruction.next);
            return true;
    }
}

}  // namespace tarn::script::runtime
