#pragma once

#include <cstdint>

// The instruction set of compiled scripts: one opcode byte, then the instruction's operands in
// the order given. "value" is an operand (kind byte, u32 index, then more by kind), "u8" a
// sub-code, "i32" a jump displacement counted from the end of the instruction, "u32" a number.
// The third column spells the operand layout, one letter per operand: v value, b u8, u u32,
// j i32 jump displacement, h u32 handler position (counted from the end of the instruction).
namespace tarn::script {

#define TARN_SCRIPT_OPCODES(X)                                                                 \
    X(opAssign, 0, "vv")            /* value destination, value source */                      \
    X(opCalc, 1, "bvv")             /* u8 calculation, value destination, value source */      \
    X(opPush, 2, "v")               /* value source: a new call-stack slot of its type */      \
    X(opPushVar, 3, "v")            /* value: a pointer slot referring to it */                \
    X(opPop, 4, "")                 /* - */                                                    \
    X(opCall, 5, "u")               /* u32 procedure number */                                 \
    X(opJump, 6, "j")               /* i32 displacement */                                     \
    X(opJumpIfTrue, 7, "jv")        /* i32 displacement, value condition */                    \
    X(opJumpIfFalse, 8, "jv")       /* i32 displacement, value condition */                    \
    X(opReturn, 9, "")              /* - */                                                    \
    X(opPushType, 11, "u")          /* u32 type number: a new zero slot of that type */        \
    X(opCompare, 12, "bvvv")        /* u8 comparison, value result, value left, value right */ \
    X(opCallVar, 13, "v")           /* value procedural */                                     \
    X(opSetPointer, 14, "vv")       /* value pointer, value target (both not dereferenced) */  \
    X(opBoolNot, 15, "v")           /* value */                                                \
    X(opNegate, 16, "v")            /* value */                                                \
    X(opSetFlag, 17, "vb")          /* value condition, u8 invert */                           \
    X(opJumpIfFlag, 18, "j")        /* i32 displacement */                                     \
    X(opPushHandler, 19, "hhhh")    /* u32 finally, u32 except, u32 second finally, u32 end */ \
    X(opPopHandler, 20, "b")        /* u8 block end kind */                                    \
    X(opBitNot, 21, "v")            /* value */                                                \
    X(opSetPointerToCopy, 22, "vv") /* value pointer, value source (both not dereferenced) */  \
    X(opInc, 23, "v")               /* value */                                                \
    X(opDec, 24, "v")               /* value */                                                \
    X(opPopJump, 25, "j")           /* i32 displacement */                                     \
    X(opPopPopJump, 26, "j")        /* i32 displacement */                                     \
    X(opNop, 255, "")               /* - */

enum Opcode : std::uint8_t {
#define TARN_SCRIPT_OPCODE_ENUM(name, value, operands) name = value,
    TARN_SCRIPT_OPCODES(TARN_SCRIPT_OPCODE_ENUM)
#undef TARN_SCRIPT_OPCODE_ENUM
};

// The operand kinds of value operands.
enum OperandKind : std::uint8_t {
    okVariable = 0,    // u32: a global below 0x40000000, else a local relative to the stack base
    okConstant = 1,    // u32 type number, then the value's data
    okIndexed = 2,     // u32 variable, u32 element number
    okVarIndexed = 3,  // u32 variable, u32 variable holding the element number
};

// Local variable indexes are biased: 0x60000000 is the return-address slot of the frame.
inline constexpr std::uint32_t kFirstLocalIndex = 0x40000000;
inline constexpr std::uint32_t kLocalIndexBias = 0x60000000;

// How an opPopHandler ends a part of a try block.
enum BlockEnd : std::uint8_t {
    beTry = 0,
    beFinally = 1,
    beExcept = 2,
    beSecondFinally = 3,
};

// An opPushHandler position that is not there.
inline constexpr std::uint32_t kNoPosition = 0xFFFFFFFF;
// An except position while its block runs for an error.
inline constexpr std::uint32_t kExceptRunning = 0xFFFFFFFE;

// "opAssign" for an opcode, "" for a byte that is none.
const char* opcodeName(std::uint8_t opcode);

// The operand layout of an opcode in the letters of the table ("vv" for opAssign), or nullptr
// for a byte that is none.
const char* opcodeOperands(std::uint8_t opcode);

// Whether the opcode's operands hold a jump displacement.
bool isJumpOpcode(std::uint8_t opcode);

}  // namespace tarn::script
