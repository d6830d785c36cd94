#pragma once

#include <cstdint>
#include <string>

#include "script/opcodes.h"

namespace tarn::script::compiler {

class ConstantValue;
class TypeTable;

// An instruction operand as written: a variable, a field or element of one, or a constant.
struct Operand {
    static Operand variable(std::uint32_t index) { return {okVariable, index, 0, nullptr}; }
    static Operand of(const ConstantValue& constant) { return {okConstant, 0, 0, &constant}; }

    OperandKind kind = okVariable;
    std::uint32_t index = 0;   // the variable (for okConstant unused)
    std::uint32_t second = 0;  // okIndexed: the element number; okVarIndexed: the index variable
    const ConstantValue* constant = nullptr;
};

// A forward jump waiting for its target: where its displacement stands and where its
// instruction ends, which is what the displacement counts from.
struct JumpFixup {
    std::uint32_t field;
    std::uint32_t end;
};

// Appends instructions to a procedure's code: opcodes, their fixed operands and value operands,
// little-endian, and jumps whose displacements are patched once their targets are known.
class CodeEmitter {
public:
    CodeEmitter(std::string& code, TypeTable& types) : code_(code), types_(types) {}

    std::uint32_t position() const { return static_cast<std::uint32_t>(code_.size()); }

    void emit(Opcode opcode) { code_ += static_cast<char>(opcode); }
    void emit(Opcode opcode, const Operand& operand);
    void emit(Opcode opcode, const Operand& first, const Operand& second);
    void calculate(std::uint8_t calculation, const Operand& destination, const Operand& source);
    void compare(std::uint8_t comparison, const Operand& result, const Operand& left,
                 const Operand& right);
    void pushType(std::uint32_t typeNumber);
    void call(std::uint32_t procedureNumber);
    void setFlag(const Operand& condition, bool invert);
    void popHandler(BlockEnd kind);

    // opJump, opJumpIfFlag, opPopJump or opPopPopJump to a target still unknown.
    JumpFixup jump(Opcode opcode);
    // opJumpIfTrue or opJumpIfFalse to a target still unknown.
    JumpFixup conditionalJump(Opcode opcode, const Operand& condition);
    void patch(const JumpFixup& fixup, std::uint32_t target);
    void patchHere(const JumpFixup& fixup) { patch(fixup, position()); }
    // Jumps to a position already written.
    void jumpTo(Opcode opcode, std::uint32_t target) { patch(jump(opcode), target); }
    void conditionalJumpTo(Opcode opcode, const Operand& condition, std::uint32_t target) {
        patch(conditionalJump(opcode, condition), target);
    }

    // opPushHandler with its four positions not yet known; answers where the first stands.
    std::uint32_t pushHandler();
    // Points one of the four positions (0 finally, 1 except, 2 second finally, 3 end) here.
    void patchHandlerHere(std::uint32_t fields, int which);

private:
    void u8(std::uint8_t value) { code_ += static_cast<char>(value); }
    void u32(std::uint32_t value);
    void patchU32(std::uint32_t at, std::uint32_t value);
    void operand(const Operand& operand);

    std::string& code_;
    TypeTable& types_;
};

}  // namespace tarn::script::compiler
