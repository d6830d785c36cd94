/*
 * Encodes instructions into a procedure's code string. Each opcode is one byte and fixed fields
 * are little-endian 32-bit words. An operand is a kind byte followed by either a type number and
 * constant data, or one or two indices. Forward jumps write a placeholder displacement and return
 * a JumpFixup, and patch later overwrites it with the target minus the instruction's end. Handler
 * pushes work the same way with four position fields.
 */
#include "script/compiler/code_emitter.h"

#include "script/compiler/constant_encoding.h"
#include "script/compiler/constant_value.h"
#include "script/compiler/type_table.h"

namespace tarn::script::compiler {
namespace {

// What a forward jump's displacement holds until it is patched.
constexpr std::uint32_t kJumpPlaceholder = 0x12345678;

}  // namespace

void CodeEmitter::u32(std::uint32_t value) {
    // One append instead of four: operands are most of the code.
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF),
                           static_cast<char>((value >> 24) & 0xFF)};
    code_.append(bytes, sizeof bytes);
}

void CodeEmitter::patchU32(std::uint32_t at, std::uint32_t value) {
    // Overwrites four bytes already written, lowest byte first, so at + 3 must lie inside the
    // code.
    for (std::uint32_t i = 0; i < 4; ++i)
        code_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void CodeEmitter::operand(const Operand& operand) {
    u8(operand.kind);
    // A constant operand is its kind, its type's number and then its encoded data, with no index.
    if (operand.kind == okConstant) {
        u32(static_cast<std::uint32_t>(types_.use(operand.constant->type()).number));
        appendConstantData(code_, *operand.constant);
        return;
    }
    u32(operand.index);
    // A plain variable has one index; the other non-constant kinds add second, the element number
    // or the index variable.
    if (operand.kind != okVariable) u32(operand.second);
}

void CodeEmitter::emit(Opcode opcode, const Operand& value) {
    emit(opcode);
    operand(value);
}

void CodeEmitter::emit(Opcode opcode, const Operand& first, const Operand& second) {
    emit(opcode);
    operand(first);
    operand(second);
}

void CodeEmitter::calculate(std::uint8_t calculation, const Operand& destination,
                            const Operand& source) {
    emit(opCalc);
    u8(calculation);
    operand(destination);
    operand(source);
}

void CodeEmitter::compare(std::uint8_t comparison, const Operand& result, const Operand& left,
                          const Operand& right) {
    emit(opCompare);
    u8(comparison);
    operand(result);
    operand(left);
    operand(right);
}

void CodeEmitter::pushType(std::uint32_t typeNumber) {
    emit(opPushType);
    u32(typeNumber);
}

void CodeEmitter::call(std::uint32_t procedureNumber) {
    emit(opCall);
    u32(procedureNumber);
}

void CodeEmitter::setFlag(const Operand& condition, bool invert) {
    emit(opSetFlag, condition);
    u8(invert ? 1 : 0);
}

void CodeEmitter::popHandler(BlockEnd kind) {
    emit(opPopHandler);
    u8(kind);
}

JumpFixup CodeEmitter::jump(Opcode opcode) {
    emit(opcode);
    const std::uint32_t field = position();
    u32(kJumpPlaceholder);
    // A plain jump has nothing after its displacement, so its end is right after the placeholder.
    return {field, position()};
}

JumpFixup CodeEmitter::conditionalJump(Opcode opcode, const Operand& condition) {
    emit(opcode);
    const std::uint32_t field = position();
    u32(kJumpPlaceholder);
    operand(condition);
    // The end is taken after the condition operand, so the displacement counts from the end of the
    // whole instruction.
    return {field, position()};
}

void CodeEmitter::patch(const JumpFixup& fixup, std::uint32_t target) {
    // Unsigned subtraction wraps for backward jumps: an instruction ending at 100 that jumps to 40
    // stores 0xFFFFFFC4, which is -60 as a signed word.
    patchU32(fixup.field, target - fixup.end);
}

std::uint32_t CodeEmitter::pushHandler() {
    emit(opPushHandler);
    const std::uint32_t fields = position();
    for (int i = 0; i < 4; ++i)
        u32(kNoPosition);
    return fields;
}

void CodeEmitter::patchHandlerHere(std::uint32_t fields, int which) {
    // Handler positions count from the end of the four fields.
    patchU32(fields + 4 * static_cast<std::uint32_t>(which), position() - (fields + 16));
}

}  // namespace tarn::script::compiler
