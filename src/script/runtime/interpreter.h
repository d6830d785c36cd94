#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

#include "script/error_code.h"
#include "script/runtime/exec.h"
#include "script/runtime/instruction.h"
#include "script/runtime/proc_rec.h"

// The execution loop of an interpreter, for the interpreter's own files.
namespace tarn::script::runtime {

// Where an operand's value is, once resolved.
struct ValueRef {
    void* data;
    const TypeRec* type;
    bool constant;
};

// Runs the loop of one interpreter. Instructions are read from the current procedure's decoded
// code; the interpreter's own fields hold the position whenever control leaves the loop, so
// that hooks, host routines and nested host calls see it.
//
// Each decoded instruction carries the handler that runs it. The general handler runs any
// instruction with every check; the fast handlers cover the common shapes (whole numbers in
// plain variables, the compiler's idioms of several instructions) and hand anything unusual to
// the general one, so that what a program observes never depends on which handler ran.
class Interpreter {
public:
    explicit Interpreter(Exec& exec) : exec_(exec) {}

    // Runs while the status is esRunning. No C++ exception leaves it: a host exception becomes
    // the script error it stands for.
    void run() {
        while (exec_.status_ == esRunning) {
            try {
                loop();
            } catch (...) {
                signalCurrentException();
            }
        }
    }

    void signalCurrentException();
    void enterException(std::uint32_t procIndex, std::uint32_t position,
                        std::exception_ptr hostException, std::string_view text, ErrorCode code);

    // Gives every instruction of a decoded procedure its handler; `declaration` is the
    // procedure's (see declaredParameterTypes()).
    static void selectHandlers(DecodedCode& code, std::string_view declaration, const Exec& exec);

    // The handler of any instruction: runs it with every check through step().
    static const Instruction* general(Interpreter& interpreter, const Instruction& instruction);
    // The handler of a watched instruction: the interpreter's hook, then the instruction. The
    // loop notes a quiet watch without it (see runWatching()).
    static const Instruction* watched(Interpreter& interpreter, const Instruction& instruction);
    // The handler of a loop's step, watched when `firstWatched`, whose run goes on with a
    // watched jump: a quiet watch runs the whole run and notes the jump when the step reached
    // it; otherwise as watched() or alone.
    template <bool firstWatched>
    static const Instruction* watchedStep(Interpreter& interpreter, const Instruction& instruction);

private:
    friend struct FastInstructions;

    void loop();
    void hookedLoop();
    // The loop's inner part while the hook watches marked instructions: it notes a quiet watch
    // itself, which saves the call of the watch's handler.
    void runWatching(const Instruction* instruction);
    // What a quiet watch does before its instruction: notes that execution reached it.
    void noteWatch(const Instruction& instruction) {
        exec_.watchedProc_ = exec_.currentProc_;
        exec_.notedWatch_ = {exec_.currentProc_, instruction.position};
    }
    bool step(const Instruction& instruction);

    ErrorCode variable(const VariableRef& ref, Slot* global, ErrorCode localError, Slot*& slot);
    ErrorCode resolve(const Operand& operand, bool dereference, ValueRef& value);
    ErrorCode elementNumber(const Operand& operand, std::uint32_t& number);
    ErrorCode resolveOperands(const Instruction& instruction, bool dereference, ValueRef* values);

    bool fail(ErrorCode code, std::string_view param = {});
    void jumpTo(std::uint32_t index) { exec_.instructionIndex_ = index; }
    bool jumpToPosition(std::uint32_t position);
    void enterProc(const InternalProcRec* proc);

    bool call(std::uint32_t procNumber, const Instruction& instruction);
    bool callExternal(ExternalProcRec& proc);
    bool returnFromProc(const Instruction& instruction);
    bool pushHandler(const Instruction& instruction);
    bool popHandler(const Instruction& instruction);
    bool finishFrame();
    bool popCallStack();

    bool assign(const Instruction& instruction);
    bool calculate(const Instruction& instruction);
    bool compare(const Instruction& instruction);
    bool unary(const Instruction& instruction);
    bool setPointer(const Instruction& instruction, bool copy);
    bool callVariable(const Instruction& instruction);
    bool condition(const Instruction& instruction, bool& value);

    // What frame_ is for the running call.
    std::byte* currentFrame() const;

    // The index of an instruction of the running procedure.
    std::uint32_t indexOf(const Instruction& instruction) const {
        return static_cast<std::uint32_t>(&instruction - code_);
    }

    Exec& exec_;
    // The running procedure's instructions, while the loop runs them.
    const Instruction* code_ = nullptr;
    // Whether the hook watches marked instructions: the general handler then returns to the
    // loop, which calls the hook before the next instruction.
    bool watching_ = false;
    // The running call's return address slot when the procedure's frame layout is in place
    // after it (see frame_layout.h), else null: the handlers then find such locals at their
    // offsets from here.
    std::byte* frame_ = nullptr;
};

}  // namespace tarn::script::runtime
