#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "script/error_code.h"
#include "script/runtime/value_stack.h"

// Instructions as the interpreter runs them: decoded once from a procedure's bytes when the
// container loads, with operands resolved as far as the loaded program allows.
namespace tarn::script::runtime {

class InternalProcRec;
class Interpreter;
struct TypeRec;
struct Instruction;

// A variable operand: a global slot, resolved at load, or a slot of the call stack relative to
// the stack base, found when the instruction runs.
struct VariableRef {
    enum Scope : std::uint8_t { Global, Local };
    Scope scope;
    // A local or parameter whose slot the procedure's frame layout knows (see frame_layout.h):
    // the type code of that slot, tcReturnAddress (zero, as decoded) when not known, and where
    // its value lies from the start of the frame's return address slot.
    TypeCode frameCode;
    std::int16_t frameOffset;
    // Global: the global's index; Local: the slot's offset from the stack base.
    std::int32_t index;
};

static_assert(sizeof(VariableRef) == 8, "the frame fields fill what was padding");

struct Operand {
    enum Kind : std::uint8_t { Variable, Constant, IndexedByNumber, IndexedByVariable };
    Kind kind;
    // IndexedByNumber of the pointer temporary that a setPointer with a declared array sets, in
    // the instruction after it: the field's byte offset in the record (see frame_layout.h).
    std::uint16_t fieldOffset;
    VariableRef variable;         // the variable, or the base of an indexed operand
    VariableRef indexVariable;    // IndexedByVariable: the variable holding the element number
    std::uint32_t elementNumber;  // IndexedByNumber
    Slot* slot;  // Constant: its slot; Variable or base in Global scope: the global
};

// A list of case labels joined into one test (see label_lists.h): the whole-number constants
// that a selector is compared with, and the instruction after the list.
struct LabelList {
    const Instruction* end;
    // Constants from `lowest` to `lowest` + 63, as bits of `bits`; `constants` when they span
    // more than that.
    std::int64_t lowest;
    std::uint64_t bits;
    std::vector<std::int32_t> constants;
};

struct Instruction {
    // Runs the instruction and answers the next one of the same procedure, or null when control
    // left the procedure's loop (see Interpreter).
    using Handler = const Instruction* (*)(Interpreter& interpreter,
                                           const Instruction& instruction);

    // The instruction after this one in memory. Instructions lie in the order of their
    // positions, so this is `following` for every instruction a fast handler runs (the others
    // run the general handler): the fast handlers find the next instruction without a load.
    const Instruction* adjacent() const { return this + 1; }

    // What the loop calls: `fused`, or a watch that calls the interpreter's hook first.
    Handler run;
    // The handler selected for the instruction alone when it was decoded.
    Handler chosen;
    // The handler of the run of `fusedCount` instructions that starts here (`chosen` and 1 when
    // none does), and what a watch calls after the hook.
    Handler fused;
    Handler afterHook;
    // The instruction at `next`, and for jumps the one at `target`, once the code is complete.
    const Instruction* following;
    const Instruction* jumpTarget;
    std::uint8_t fusedCount;
    std::uint8_t opcode;   // the byte as read, whatever it is
    std::uint8_t subCode;  // calculation, comparison, block end kind, flag inversion
    // How many operands decoded; when decoding stopped early, `decodeError` is signalled after
    // those operands were evaluated, exactly as reading the bytes would have failed.
    std::uint8_t operandCount;
    ErrorCode decodeError;
    // opCall: its arguments are the caller's own slots, as its frame layout places them, and of
    // the types the called procedure's declaration promises (see frame_layout.h).
    bool argumentsInFrame = false;
    std::uint32_t position;  // of the opcode byte in the procedure's code
    std::uint32_t next;      // index of the instruction that follows
    // Jumps: index of the target instruction; opCall: procedure number; opPushType: type
    // number; opPushHandler: see `handler`.
    std::uint32_t target;
    union {
        // opPushType: the type, when the number names one.
        const TypeRec* type;
        // opCall: the script procedure it calls, when the number names one.
        const InternalProcRec* callee;
        // opCompare that starts a list of case labels joined into one test.
        const LabelList* labelList;
        // opSetPointer to an element of an array a parameter by reference holds: the array
        // type its declaration gives, when the frame layout allows (see frame_layout.h).
        const TypeRec* declaredArray;
    };
    union {
        // opPop, which has none: operands[0].variable is the slot it removes, when the frame
        // layout knows it and it releases nothing, or is a pointer.
        std::array<Operand, 3> operands;
        // opPushHandler: finally, except, second finally, end, as absolute positions.
        std::array<std::uint32_t, 4> handler;
    };
};

// A procedure's decoded code. Instruction 0 is the one at position 0; every position that
// execution can reach (jump and handler targets, the instruction after each one) has one.
struct DecodedCode {
    std::vector<Instruction> instructions;
    // The instruction index of each byte position that starts one, kNoInstruction elsewhere.
    std::vector<std::uint32_t> indexOfPosition;
    // Constant operands, decoded once.
    ValueStack constants;
    // The most bytes the procedure's own slots take above its return address, when its frame
    // layout is known (see frame_layout.h); kNoFrameLayout when not.
    std::uint32_t frameBytes = kNoFrameLayout;
    // The argument slots below the return address that the layout counts on, nearest first:
    // the type code each must have and where it must start, from the return address slot.
    struct ParameterSlot {
        TypeCode code;
        std::int32_t offset;
    };
    std::vector<ParameterSlot> parameterSlots;
    // The lists of case labels joined into one test each.
    std::vector<LabelList> labelLists;
    // Whether any instruction is watched (see Exec::watchInstructions()).
    bool watched = false;

    static constexpr std::uint32_t kNoFrameLayout = 0xFFFFFFFF;

    static constexpr std::uint32_t kNoInstruction = 0xFFFFFFFF;
};

}  // namespace tarn::script::runtime
