#include "script/runtime/frame_layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "script/opcodes.h"
#include "script/runtime/exec.h"
#include "script/runtime/proc_rec.h"
#include "script/runtime/slot.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_stack.h"

namespace tarn::script::runtime {

namespace {

// The slots above the return address at some instruction, as a chain from the top slot down;
// kEmpty for none. A slot whose type only the run decides has a null type, and neither it nor
// any slot above it has a place.
struct StackSlot {
    const TypeRec* type;
    std::int32_t below;
    std::uint32_t height;  // the slot's local index: 1 for the first above the return address
    std::uint32_t end;     // bytes from the end of the return address slot to the end of this one
};

constexpr std::int32_t kEmpty = -1;
constexpr std::int32_t kUnvisited = -2;
constexpr std::uint32_t kUnplaced = std::numeric_limits<std::uint32_t>::max();

class FrameWalk {
public:
    FrameWalk(const DecodedCode& code, const TypeRec& pointerType)
        : code_(code),
          pointerType_(pointerType),
          shapeAt_(code.instructions.size(), kUnvisited),
          stepsLeft_(kStepsPerInstruction * code.instructions.size() + kStepsForAny) {}

    // False when some path pops below the return address, reaches an instruction with another
    // stack than another path, or does what the walk does not follow (exception frames,
    // instructions that did not decode, an unknown type pushed by number).
    bool walk() {
        if (code_.instructions.empty()) return false;
        if (!reach(0, kEmpty)) return false;
        while (!pending_.empty()) {
            const std::uint32_t index = pending_.back();
            pending_.pop_back();
            if (!step(index)) return false;
        }
        return !exhausted();
    }

    // Whether following slot chains took more steps than code of this length warrants: only
    // code made to be pathological gets here, and it then gets no layout.
    bool exhausted() const { return stepsLeft_ == 0; }

    std::int32_t shapeAt(std::size_t index) const { return shapeAt_[index]; }
    const StackSlot& slot(std::int32_t shape) const { return slots_[std::size_t(shape)]; }

    std::uint32_t mostBytes() const {
        std::uint32_t most = 0;
        for (const StackSlot& slot : slots_)
            if (slot.end != kUnplaced) most = std::max(most, slot.end);
        return most;
    }

    // Whether the top slots of a shape are placed and of the codes and sizes of the types, the
    // top one first.
    bool holds(std::int32_t shape, const std::vector<const TypeRec*>& types) const {
        for (const TypeRec* type : types) {
            if (shape == kEmpty) return false;
            const StackSlot& top = slot(shape);
            if (top.end == kUnplaced || top.type->code != type->code ||
                ValueStack::slotBytes(*top.type) != ValueStack::slotBytes(*type))
                return false;
            shape = top.below;
        }
        return true;
    }

    // The slot of the local `index` in a shape, or kEmpty when the shape has none there.
    std::int32_t find(std::int32_t shape, std::int32_t index) {
        while (shape != kEmpty && std::int64_t(slot(shape).height) > index) {
            if (!takeStep()) return kEmpty;
            shape = slot(shape).below;
        }
        return shape != kEmpty && std::int64_t(slot(shape).height) == index ? shape : kEmpty;
    }

    std::uint32_t height(std::int32_t shape) const {
        return shape == kEmpty ? 0 : slot(shape).height;
    }

private:
    bool step(std::uint32_t index) {
        const Instruction& instruction = code_.instructions[index];
        std::int32_t shape = shapeAt_[index];
        if (instruction.decodeError != ErNoError) return false;
        switch (instruction.opcode) {
            case opPushType:
                return instruction.type && reach(instruction.next, push(shape, instruction.type));
            case opPush:
                return reach(instruction.next,
                             push(shape, pushedType(instruction.operands[0], shape)));
            case opPushVar:
                return reach(instruction.next, push(shape, &pointerType_));
            case opPop:
                return pop(shape) && reach(instruction.next, shape);
            case opPopPopJump:
                if (!pop(shape)) return false;
                [[fallthrough]];
            case opPopJump:
                return pop(shape) && reach(instruction.target, shape);
            case opJump:
                return reach(instruction.target, shape);
            case opJumpIfTrue:
            case opJumpIfFalse:
            case opJumpIfFlag:
                return reach(instruction.target, shape) && reach(instruction.next, shape);
            case opReturn:
                return true;
            case opPushHandler:
            case opPopHandler:
                return false;
            default:
                // Calls leave the stack as they found it; the rest do not touch it.
                return opcodeOperands(instruction.opcode) != nullptr &&
                       reach(instruction.next, shape);
        }
    }

    bool reach(std::uint32_t index, std::int32_t shape) {
        if (index >= shapeAt_.size()) return false;
        std::int32_t& known = shapeAt_[index];
        if (known == kUnvisited) {
            known = shape;
            pending_.push_back(index);
            return true;
        }
        return same(known, shape);
    }

    bool same(std::int32_t a, std::int32_t b) {
        while (a != b) {
            if (a == kEmpty || b == kEmpty || slot(a).type != slot(b).type ||
                slot(a).height != slot(b).height || !takeStep())
                return false;
            a = slot(a).below;
            b = slot(b).below;
        }
        return true;
    }

    std::int32_t push(std::int32_t shape, const TypeRec* type) {
        const std::uint32_t height = shape == kEmpty ? 1 : slot(shape).height + 1;
        const std::uint32_t start = shape == kEmpty ? 0 : slot(shape).end;
        std::uint32_t end = kUnplaced;
        // Too large a frame is never laid out: its end only has to stay below kUnplaced.
        if (type && start != kUnplaced)
            end = static_cast<std::uint32_t>(std::min<std::uint64_t>(
                std::uint64_t(start) + ValueStack::slotBytes(*type), kUnplaced - 1));
        slots_.push_back({type, shape, height, end});
        return static_cast<std::int32_t>(slots_.size() - 1);
    }

    bool pop(std::int32_t& shape) const {
        if (shape == kEmpty) return false;
        shape = slot(shape).below;
        return true;
    }

    // The type of the slot that opPush makes of an operand: that of its value once a pointer
    // is followed, so null (not known here) for pointers and for what only the run resolves.
    const TypeRec* pushedType(const Operand& operand, std::int32_t shape) {
        const TypeRec* type = nullptr;
        if (operand.kind == Operand::Constant || operand.variable.scope == VariableRef::Global) {
            type = operand.slot ? &operand.slot->type() : nullptr;
        } else {
            const std::int32_t found = find(shape, operand.variable.index);
            type = found != kEmpty ? slot(found).type : nullptr;
        }
        if (type && operand.kind != Operand::Variable && operand.kind != Operand::Constant)
            type = elementType(*type, operand);
        return type && type->code != tcPointer ? type : nullptr;
    }

    // The type of an element of a value of the type, when the operand alone decides it.
    static const TypeRec* elementType(const TypeRec& type, const Operand& operand) {
        switch (type.code) {
            case tcRecord:
                return operand.kind == Operand::IndexedByNumber &&
                               operand.elementNumber < type.fieldTypes.size()
                           ? type.fieldTypes[operand.elementNumber]
                           : nullptr;
            case tcArray:
            case tcStaticArray:
                return type.elementType;
            default:
                return nullptr;
        }
    }

    bool takeStep() {
        if (stepsLeft_ == 0) return false;
        --stepsLeft_;
        return true;
    }

    static constexpr std::size_t kStepsPerInstruction = 256;
    static constexpr std::size_t kStepsForAny = 1 << 16;

    const DecodedCode& code_;
    const TypeRec& pointerType_;
    std::vector<std::int32_t> shapeAt_;
    std::vector<StackSlot> slots_;
    std::vector<std::uint32_t> pending_;
    std::size_t stepsLeft_;
};

}  // namespace

namespace {

// A type number of a declaration's part, or null when it names no laid-out type.
const TypeRec* declaredType(std::string_view digits, const Exec& exec) {
    std::size_t number = 0;
    if (digits.empty()) return nullptr;
    for (const char c : digits) {
        if (c < '0' || c > '9' || number > 0xFFFFFF) return nullptr;
        number = number * 10 + std::size_t(c - '0');
    }
    const TypeRec* type = exec.type(number);
    return type && type->laidOut ? type : nullptr;
}

}  // namespace

std::vector<DeclaredSlot> declaredSlots(std::string_view declaration, const Exec& exec,
                                        const TypeRec& pointerType, std::size_t most) {
    std::vector<DeclaredSlot> slots;
    bool result = true;
    while (!declaration.empty() && slots.size() < most) {
        const std::size_t space = declaration.find(' ');
        std::string_view part = declaration.substr(0, space);
        declaration =
            space == std::string_view::npos ? std::string_view() : declaration.substr(space + 1);
        if (result) {
            result = false;
            if (part != "-1") slots.push_back({&pointerType, nullptr});
            continue;
        }
        if (part.size() < 2 || (part[0] != '!' && part[0] != '@')) break;
        const TypeRec* type = declaredType(part.substr(1), exec);
        if (part[0] == '!') {
            slots.push_back({&pointerType, type});
            continue;
        }
        if (!type) break;
        slots.push_back({type, nullptr});
    }
    return slots;
}

std::vector<const TypeRec*> declaredParameterTypes(std::string_view declaration, const Exec& exec,
                                                   const TypeRec& pointerType, std::size_t most) {
    std::vector<const TypeRec*> types;
    for (const DeclaredSlot& slot : declaredSlots(declaration, exec, pointerType, most))
        types.push_back(slot.type);
    return types;
}

namespace {

void forgetLayout(DecodedCode& code) {
    code.frameBytes = DecodedCode::kNoFrameLayout;
    for (Instruction& instruction : code.instructions) {
        for (std::uint8_t n = 0; n < instruction.operandCount; ++n) {
            instruction.operands[n].variable.frameCode = tcReturnAddress;
            instruction.operands[n].indexVariable.frameCode = tcReturnAddress;
        }
        if (instruction.opcode == opPop)
            instruction.operands[0].variable.frameCode = tcReturnAddress;
    }
}

// Whether every record field of the pointer temporary that `user` reads is a 32-bit signed
// whole number of `record`; each such operand then gets the field's offset
// (Operand::fieldOffset).
bool readsWholeFields(Instruction& user, std::int32_t temporary, const TypeRec& record) {
    const auto isField = [&](const Operand& operand) {
        return operand.kind == Operand::IndexedByNumber &&
               operand.variable.scope == VariableRef::Local && operand.variable.index == temporary;
    };
    for (std::uint8_t n = 0; n < user.operandCount; ++n) {
        const Operand& operand = user.operands[n];
        if (!isField(operand)) continue;
        if (operand.elementNumber >= record.fieldTypes.size() ||
            record.fieldTypes[operand.elementNumber]->code != tcS32 ||
            record.fieldOffsets[operand.elementNumber] > std::numeric_limits<std::uint16_t>::max())
            return false;
    }
    for (std::uint8_t n = 0; n < user.operandCount; ++n) {
        Operand& operand = user.operands[n];
        if (isField(operand))
            operand.fieldOffset =
                static_cast<std::uint16_t>(record.fieldOffsets[operand.elementNumber]);
    }
    return true;
}

// Gives each setPointer to a record in an array that a parameter by reference holds, indexed by
// a whole-number local of the layout into a pointer temporary of the layout, the array type the
// declaration promises (Instruction::declaredArray), when the instruction that follows reads
// only whole-number fields of the record through the pointer.
void noteDeclaredArrays(DecodedCode& code, const std::vector<DeclaredSlot>& declared) {
    for (Instruction& setPointer : code.instructions) {
        if (setPointer.opcode != opSetPointer || setPointer.decodeError != ErNoError ||
            setPointer.operandCount != 2 || setPointer.next >= code.instructions.size())
            continue;
        const Operand& source = setPointer.operands[1];
        if (source.kind != Operand::IndexedByVariable || source.variable.frameCode != tcPointer ||
            source.indexVariable.frameCode != tcS32 || source.variable.index >= 0 ||
            setPointer.operands[0].variable.frameCode != tcPointer)
            continue;
        const std::size_t k = std::size_t(-std::int64_t(source.variable.index)) - 1;
        const TypeRec* array = k < declared.size() ? declared[k].referenced : nullptr;
        if (!array || array->code != tcArray || !array->elementType ||
            array->elementType->code != tcRecord ||
            !readsWholeFields(code.instructions[setPointer.next],
                              setPointer.operands[0].variable.index, *array->elementType))
            continue;
        setPointer.declaredArray = array;
    }
}

}  // namespace

void layOutFrame(DecodedCode& code, std::string_view declaration, const Exec& exec,
                 const TypeRec& pointerType, const TypeRec& returnAddressType) {
    FrameWalk walk(code, pointerType);
    if (!walk.walk()) return;
    // Each argument slot takes at least this much of the offsets' range.
    constexpr std::size_t kSmallestSlot = Slot::kHeaderSize + alignof(Slot);
    const std::vector<DeclaredSlot> declared =
        declaredSlots(declaration, exec, pointerType,
                      std::numeric_limits<std::int16_t>::max() / kSmallestSlot + 1);
    const std::size_t returnBytes = ValueStack::slotBytes(returnAddressType);
    const std::uint32_t frameBytes = walk.mostBytes();
    // Offsets are kept in 16 bits, with sign.
    constexpr std::int32_t kMostOffset = std::numeric_limits<std::int16_t>::max();
    if (returnBytes + frameBytes > std::size_t(kMostOffset)) return;
    // Where each argument slot starts, below the return address slot.
    std::vector<DecodedCode::ParameterSlot> parameters;
    std::int32_t start = 0;
    for (const DeclaredSlot& slot : declared) {
        start -= static_cast<std::int32_t>(ValueStack::slotBytes(*slot.type));
        if (start < -kMostOffset) break;
        parameters.push_back({slot.type->code, start});
    }
    code.frameBytes = frameBytes;
    std::size_t parametersUsed = 0;
    const auto annotate = [&](VariableRef& ref, std::int32_t shape) {
        if (ref.scope != VariableRef::Local) return;
        if (ref.index < 0) {
            // Only parameters that the handlers reach by their offset are worth the check at
            // each call: whole numbers, and the pointers of parameters by reference and results.
            const std::size_t k = std::size_t(-std::int64_t(ref.index)) - 1;
            if (k >= parameters.size() ||
                !(parameters[k].code == tcS32 || parameters[k].code == tcPointer))
                return;
            ref.frameCode = parameters[k].code;
            ref.frameOffset =
                static_cast<std::int16_t>(parameters[k].offset + std::int32_t(Slot::kHeaderSize));
            parametersUsed = std::max(parametersUsed, k + 1);
            return;
        }
        const std::int32_t found = walk.find(shape, ref.index);
        if (found == kEmpty || walk.slot(found).end == kUnplaced) return;
        const StackSlot& slot = walk.slot(found);
        ref.frameCode = slot.type->code;
        ref.frameOffset = static_cast<std::int16_t>(
            returnBytes + slot.end - ValueStack::slotBytes(*slot.type) + Slot::kHeaderSize);
    };
    for (std::size_t i = 0; i < code.instructions.size(); ++i) {
        const std::int32_t shape = walk.shapeAt(i);
        if (shape == kUnvisited) continue;
        Instruction& instruction = code.instructions[i];
        for (std::uint8_t n = 0; n < instruction.operandCount; ++n) {
            Operand& operand = instruction.operands[n];
            if (operand.kind == Operand::Constant) continue;
            annotate(operand.variable, shape);
            if (operand.kind == Operand::IndexedByVariable) annotate(operand.indexVariable, shape);
        }
        if (instruction.opcode == opPop && shape != kEmpty) {
            // The slot it removes, when that releases nothing or is a pointer (which may own).
            const TypeRec* type = walk.slot(shape).type;
            VariableRef& top = instruction.operands[0].variable;
            top = {VariableRef::Local, tcReturnAddress, 0,
                   static_cast<std::int32_t>(walk.height(shape))};
            if (type && (!type->managed || type->code == tcPointer)) annotate(top, shape);
        }
    }
    if (walk.exhausted()) return forgetLayout(code);
    parameters.resize(parametersUsed);
    code.parameterSlots = std::move(parameters);
    noteDeclaredArrays(code, declared);
    for (std::size_t i = 0; i < code.instructions.size(); ++i) {
        Instruction& call = code.instructions[i];
        const std::int32_t shape = walk.shapeAt(i);
        // One type more than the stack holds is enough to tell that it holds too few.
        if (call.opcode == opCall && call.callee && shape != kUnvisited)
            call.argumentsInFrame =
                walk.holds(shape, declaredParameterTypes(call.callee->exportDeclaration, exec,
                                                         pointerType, walk.height(shape) + 1));
    }
}

}  // namespace tarn::script::runtime
