#pragma once

// The fast handlers of the interpreter: the common instructions on whole numbers, Booleans and
// other plain values, with operands in variables, constants, array elements and record fields.
// Each handler checks at run time that it has such a case and otherwise hands the instruction
// to the general handler, which repeats every check and signals the error where there is one.
// So a program cannot tell which handler ran. For the interpreter's own files.
#include <cassert>
#include <cstring>
#include <iterator>

#include "script/opcodes.h"
#include "script/runtime/dynamic_array.h"
#include "script/runtime/frame_layout.h"
#include "script/runtime/interpreter.h"
#include "script/runtime/value_arithmetic.h"
#include "script/runtime/value_layout.h"

namespace tarn::script::runtime {

struct FastInstructions {
    // A resolved operand.
    struct Place {
        std::byte* data;
        const TypeRec* type;
        TypeCode code;  // the type's
    };

    template <typename T>
    static T& as(void* data) {
        return *static_cast<T*>(data);
    }

    // Values copied by their bits: whole numbers, characters and reals, which own nothing.
    [[gnu::always_inline]] static bool isPlainScalar(TypeCode code) {
        switch (code) {
            case tcU8:
            case tcS8:
            case tcU16:
            case tcS16:
            case tcU32:
            case tcS32:
            case tcS64:
            case tcChar:
            case tcWideChar:
            case tcSingle:
            case tcDouble:
                return true;
            default:
                return false;
        }
    }

    // A whole number of the codes tcU8 to tcS32 in 32 bits, sign- or zero-extended by its code.
    [[gnu::always_inline]] static std::uint32_t widen(TypeCode code, const void* data) {
        switch (code) {
            case tcU8:
                return *static_cast<const std::uint8_t*>(data);
            case tcS8:
                return static_cast<std::uint32_t>(
                    std::int32_t(*static_cast<const std::int8_t*>(data)));
            case tcU16:
                return *static_cast<const std::uint16_t*>(data);
            case tcS16:
                return static_cast<std::uint32_t>(
                    std::int32_t(*static_cast<const std::int16_t*>(data)));
            default:
                return *static_cast<const std::uint32_t*>(data);
        }
    }

    // Whole numbers of up to 32 bits and characters, which convert into one another by their
    // codes.
    [[gnu::always_inline]] static bool isOrdinal(TypeCode code) {
        return isSmallIntegerCode(code) || code == tcChar || code == tcWideChar;
    }

    // An ordinal value in 32 bits: a character is its code.
    [[gnu::always_inline]] static std::uint32_t widenOrdinal(TypeCode code, const void* data) {
        if (code == tcChar) return *static_cast<const std::uint8_t*>(data);
        if (code == tcWideChar) return *static_cast<const std::uint16_t*>(data);
        return widen(code, data);
    }

    // Stores the low bits of a whole number in a value of the codes tcU8 to tcS32, or in a
    // character.
    [[gnu::always_inline]] static void narrow(TypeCode code, void* data, std::uint32_t value) {
        switch (code) {
            case tcU8:
            case tcS8:
            case tcChar:
                *static_cast<std::uint8_t*>(data) = static_cast<std::uint8_t>(value);
                break;
            case tcU16:
            case tcS16:
            case tcWideChar:
                *static_cast<std::uint16_t*>(data) = static_cast<std::uint16_t>(value);
                break;
            default:
                *static_cast<std::uint32_t*>(data) = value;
        }
    }

    [[gnu::always_inline]] static bool isSigned(TypeCode code) {
        return code == tcS8 || code == tcS16 || code == tcS32;
    }

    // Copies a plain value by its size, without a call for the common sizes.
    [[gnu::always_inline]] static void copyScalar(void* destination, const void* source,
                                                  std::uint32_t size) {
        switch (size) {
            case 1:
                std::memcpy(destination, source, 1);
                break;
            case 2:
                std::memcpy(destination, source, 2);
                break;
            case 4:
                std::memcpy(destination, source, 4);
                break;
            case 8:
                std::memcpy(destination, source, 8);
                break;
            default:
                std::memcpy(destination, source, size);
        }
    }

    // The comparisons of opCompare sub-codes 0 to 5.
    template <typename T>
    [[gnu::always_inline]] static bool compareNumbers(std::uint8_t test, T a, T b) {
        switch (test) {
            case 0:
                return a >= b;
            case 1:
                return a <= b;
            case 2:
                return a > b;
            case 3:
                return a < b;
            case 4:
                return a != b;
            default:
                return a == b;
        }
    }

    using Handler = Instruction::Handler;

    // The local's slot in the running call, or null when there is none.
    [[gnu::always_inline]] static Slot* localSlot(Interpreter& in, std::int32_t index) {
        return in.exec_.callStack_.at(in.exec_.stackBase_ + static_cast<std::uint32_t>(index));
    }

    [[gnu::always_inline]] static Slot* variableSlot(Interpreter& in, const VariableRef& ref,
                                                     Slot* global) {
        if (ref.scope == VariableRef::Global)
            return global ? global : in.exec_.globals_.at(static_cast<std::size_t>(ref.index));
        return localSlot(in, ref.index);
    }

    // The value of a local of the frame layout in a frame that has it in place: the slot the
    // local names, found by its offset.
    [[gnu::always_inline]] static void* inFrame([[maybe_unused]] Interpreter& in, std::byte* frame,
                                                const VariableRef& ref,
                                                [[maybe_unused]] TypeCode code) {
        void* value = frame + ref.frameOffset;
        assert(localSlot(in, ref.index) && localSlot(in, ref.index)->data() == value &&
               localSlot(in, ref.index)->code() == code);
        return value;
    }

    // A local's slot: by its offset when the frame layout knows it and is in place.
    [[gnu::always_inline]] static Slot* frameSlot(Interpreter& in, const VariableRef& ref) {
        if (ref.frameCode != tcReturnAddress && in.frame_)
            return Slot::fromData(inFrame(in, in.frame_, ref, ref.frameCode));
        return localSlot(in, ref.index);
    }

    // Whether an operand is the local itself, not an element of it.
    static bool isPlainLocal(const Operand& operand) {
        return operand.kind == Operand::Variable && operand.variable.scope == VariableRef::Local;
    }

    static bool isLocal(const Operand& operand, std::int32_t index) {
        return isPlainLocal(operand) && operand.variable.index == index;
    }

    // Whether two references name the same global, or the same local of the running call.
    static bool sameVariable(const VariableRef& a, const VariableRef& b) {
        return a.scope == b.scope && a.index == b.index;
    }

    // Whether two operands are the same variable itself, neither an element of it.
    static bool sameVariable(const Operand& a, const Operand& b) {
        return a.kind == Operand::Variable && b.kind == Operand::Variable &&
               sameVariable(a.variable, b.variable);
    }

    // Whether a temporary of the type pushed now would be the local `ref` and would fit: then
    // a run may do without it. Where the frame layout is in place, the local's offset says
    // where it is, and the frame's room in the chunk where it would go.
    [[gnu::always_inline]] static bool temporaryWouldFit(Interpreter& in, const VariableRef& ref,
                                                         const TypeRec& type) {
        const ValueStack& stack = in.exec_.callStack_;
        if (ref.frameCode != tcReturnAddress && in.frame_)
            return frameTemporaryWouldFit(in, in.frame_, ref, ValueStack::slotBytes(type));
        return in.exec_.stackBase_ + static_cast<std::uint32_t>(ref.index) == stack.count() &&
               stack.hasRoomFor(type);
    }

    // The same for a local of the frame in place, whose slot would take `bytes`.
    [[gnu::always_inline]] static bool frameTemporaryWouldFit(Interpreter& in, std::byte* frame,
                                                              const VariableRef& ref,
                                                              std::size_t bytes) {
        const ValueStack& stack = in.exec_.callStack_;
        return frame + ref.frameOffset - Slot::kHeaderSize == stack.nextSlot() &&
               stack.fitsInline(bytes);
    }

    // The same for two temporaries pushed one after the other, the first taking `firstBytes`.
    [[gnu::always_inline]] static bool frameTemporariesWouldFit(Interpreter& in, std::byte* frame,
                                                                const VariableRef& first,
                                                                std::size_t firstBytes,
                                                                const VariableRef& second,
                                                                std::size_t secondBytes) {
        return second.frameOffset == first.frameOffset + static_cast<std::ptrdiff_t>(firstBytes) &&
               frameTemporaryWouldFit(in, frame, first, firstBytes + secondBytes);
    }

    // The running call's frame when its layout is in place, else null.
    [[gnu::always_inline]] static std::byte* frameInPlace(Interpreter& in) { return in.frame_; }

    // A pointer temporary that is never pushed: the local `index` would hold a pointer to
    // `target`, so an element of it is the element of `target`.
    struct StandIn {
        std::int32_t index;
        Place target;
        // Whether the target's fields that the run reads were found at load to be 32-bit
        // signed whole numbers of its record type, at the offsets their operands give (see
        // Instruction::declaredArray).
        bool wholeFields = false;
    };

    // How an operand is reached, as far as the handlers made for it care: a plain local,
    // a plain global of type code tcS32, a constant of type code tcS32, or anything else.
    // Global and Constant are those of any other type; Field is an element, by number, of a
    // pointer temporary's target (see StandIn); Frame a local or parameter whose slot the
    // frame layout knows to be of type code tcS32; Element an element of a local array (see
    // isLocalElement()).
    enum class Form : std::uint8_t {
        Frame,
        Local,
        GlobalS32,
        ConstantS32,
        Global,
        Constant,
        Field,
        Element,
        Other
    };

    static Form formOf(const Operand& operand) {
        switch (operand.kind) {
            case Operand::Variable:
                if (isPlainLocal(operand))
                    return operand.variable.frameCode == tcS32 ? Form::Frame : Form::Local;
                if (!operand.slot) return Form::Other;
                return operand.slot->code() == tcS32 ? Form::GlobalS32 : Form::Global;
            case Operand::Constant:
                if (!operand.slot) return Form::Other;
                return operand.slot->code() == tcS32 ? Form::ConstantS32 : Form::Constant;
            default:
                return isLocalElement(operand) ? Form::Element : Form::Other;
        }
    }

    // Whether a handler made for operands of the form `made` serves an operand of `form`.
    static bool serves(Form made, Form form) {
        return made == form || (made == Form::Global && form == Form::GlobalS32) ||
               (made == Form::Constant && form == Form::ConstantS32) ||
               (made == Form::Local && form == Form::Frame);
    }

    // An operand of the form resolved as place() resolves it.
    template <Form form>
    [[gnu::always_inline]] static bool placeOf(Interpreter& in, const Operand& operand, Place& out,
                                               bool dereference = true) {
        static_assert(form != Form::Other);
        if constexpr (form == Form::Element)
            return localElement(in, operand, out) &&
                   (!dereference || out.code != tcPointer || follow(out));
        Slot* slot;
        if constexpr (form == Form::Local || form == Form::Frame) {
            slot = frameSlot(in, operand.variable);
            if (!slot) return false;
        } else {
            slot = operand.slot;
        }
        out = {static_cast<std::byte*>(slot->data()), &slot->type(), slot->code()};
        return !dereference || out.code != tcPointer || follow(out);
    }

    [[gnu::always_inline]] static std::int32_t* pointedWholeNumber(const PointerValue& pointer) {
        if (!pointer.data || !pointer.type || pointer.type->code != tcS32) return nullptr;
        return static_cast<std::int32_t*>(pointer.data);
    }

    // The 32-bit signed whole number an operand of the form holds, or null when it holds none
    // (only a local can fail: the others were checked when the form was chosen). A local that
    // holds a pointer, such as a variable parameter, stands for its target.
    template <Form form>
    [[gnu::always_inline]] static std::int32_t* wholeNumber(Interpreter& in,
                                                            const Operand& operand) {
        static_assert(form != Form::Other);
        if constexpr (form == Form::Frame) {
            if (std::byte* frame = in.frame_)
                return static_cast<std::int32_t*>(inFrame(in, frame, operand.variable, tcS32));
            return wholeNumber<Form::Local>(in, operand);
        } else if constexpr (form == Form::Element) {
            Place element;
            if (!localElement(in, operand, element) || element.code != tcS32) return nullptr;
            return reinterpret_cast<std::int32_t*>(element.data);
        } else if constexpr (form == Form::Local) {
            // Apart from placeOf(), which also reads the type record: one load fewer here.
            Slot* slot = frameSlot(in, operand.variable);
            if (!slot) return nullptr;
            if (slot->code() == tcS32) return static_cast<std::int32_t*>(slot->data());
            if (slot->code() != tcPointer) return nullptr;
            return pointedWholeNumber(as<PointerValue>(slot->data()));
        } else {
            return static_cast<std::int32_t*>(operand.slot->data());
        }
    }

    // The same within a run through a pointer temporary, whose Field operands are record
    // fields of the temporary's target.
    template <Form form>
    [[gnu::always_inline]] static std::int32_t* wholeNumber(Interpreter& in, const Operand& operand,
                                                            const StandIn* standIn) {
        if constexpr (form == Form::Field) {
            const Place& record = standIn->target;
            const TypeRec& type = *record.type;
            const std::uint32_t number = operand.elementNumber;
            if (standIn->wholeFields)
                return reinterpret_cast<std::int32_t*>(record.data + operand.fieldOffset);
            if (record.code != tcRecord) return nullptr;
            if (number >= type.fieldTypes.size() || type.fieldTypes[number]->code != tcS32)
                return nullptr;
            return reinterpret_cast<std::int32_t*>(record.data + type.fieldOffsets[number]);
        } else {
            return wholeNumber<form>(in, operand);
        }
    }

    // A plain local's Boolean (or other tcU8) value, or null when it holds none.
    [[gnu::always_inline]] static std::uint8_t* localByte(Interpreter& in, const Operand& operand) {
        if (operand.variable.frameCode == tcU8 && in.frame_)
            return static_cast<std::uint8_t*>(inFrame(in, in.frame_, operand.variable, tcU8));
        Slot* slot = localSlot(in, operand.variable.index);
        if (!slot || slot->code() != tcU8) return nullptr;
        return static_cast<std::uint8_t*>(slot->data());
    }

    // A plain local that holds a whole number of up to 32 bits, or the variable a pointer in it
    // leads to, as place() resolves it; only its data and code are set when the frame layout
    // knows the local.
    [[gnu::always_inline]] static bool wholeNumberPlace(Interpreter& in, const VariableRef& ref,
                                                        Place& out) {
        if (isSmallIntegerCode(ref.frameCode) && in.frame_) {
            out = {static_cast<std::byte*>(inFrame(in, in.frame_, ref, ref.frameCode)), nullptr,
                   ref.frameCode};
            return true;
        }
        Slot* slot = frameSlot(in, ref);
        if (!slot) return false;
        out = {static_cast<std::byte*>(slot->data()), &slot->type(), slot->code()};
        return out.code != tcPointer || follow(out);
    }

    // The element number of an indexed operand whose index is a whole number.
    [[gnu::always_inline]] static bool elementNumber(Interpreter& in, const Operand& operand,
                                                     std::uint32_t& number) {
        if (operand.kind == Operand::IndexedByNumber) {
            number = operand.elementNumber;
            return true;
        }
        const Slot* slot = variableSlot(in, operand.indexVariable, nullptr);
        if (!slot) return false;
        if (!isSmallIntegerCode(slot->code())) return false;
        number = widen(slot->code(), slot->data());
        return true;
    }

    [[gnu::always_inline]] static bool isIndexed(const Operand& operand) {
        return operand.kind == Operand::IndexedByNumber ||
               operand.kind == Operand::IndexedByVariable;
    }

    // Resolves an operand as the general handler does, but answers false for anything unusual
    // (errors included), so that the general handler takes over. With a stand-in, an element of
    // its local is taken from its target.
    [[gnu::always_inline]] static bool place(Interpreter& in, const Operand& operand,
                                             bool dereference, Place& out,
                                             const StandIn* standIn = nullptr) {
        bool followed = false;
        if (standIn && isIndexed(operand) && operand.variable.scope == VariableRef::Local &&
            operand.variable.index == standIn->index) {
            out = standIn->target;
            followed = true;
        } else {
            Slot* slot;
            if (operand.kind == Operand::Constant) {
                slot = operand.slot;
            } else {
                slot = variableSlot(in, operand.variable, operand.slot);
                if (!slot) return false;
            }
            out = {static_cast<std::byte*>(slot->data()), &slot->type(), slot->code()};
        }
        if (isIndexed(operand)) {
            if (!followed && out.code == tcPointer && !follow(out)) return false;
            std::uint32_t number = 0;
            if (!elementNumber(in, operand, number)) return false;
            const TypeRec* type = out.type;
            const TypeRec* element;
            switch (out.code) {
                case tcRecord:
                    if (number >= type->fieldTypes.size()) return false;
                    element = type->fieldTypes[number];
                    out.data += type->fieldOffsets[number];
                    break;
                case tcArray: {
                    ArrayBlock* array = as<ArrayValue>(out.data);
                    if (number >= arrayLength(array)) return false;
                    element = type->elementType;
                    out.data = array->elements() + std::size_t(number) * element->size;
                    break;
                }
                case tcStaticArray:
                    if (number >= type->elementCount) return false;
                    element = type->elementType;
                    out.data += std::size_t(number) * element->size;
                    break;
                default:
                    return false;
            }
            out.type = element;
            out.code = element->code;
        }
        return !dereference || out.code != tcPointer || follow(out);
    }

    // An element of a local array (or of the array a local points to) at a local's index.
    [[gnu::always_inline]] static bool isLocalElement(const Operand& operand) {
        return operand.kind == Operand::IndexedByVariable &&
               operand.variable.scope == VariableRef::Local &&
               operand.indexVariable.scope == VariableRef::Local;
    }

    // Resolves such an element, not dereferenced, as place() does for a dynamic array indexed
    // by a 32-bit signed whole number; false for anything else.
    [[gnu::always_inline]] static bool localElement(Interpreter& in, const Operand& operand,
                                                    Place& out) {
        Slot* array = frameSlot(in, operand.variable);
        if (!array) return false;
        std::uint32_t number;
        if (operand.indexVariable.frameCode == tcS32 && in.frame_) {
            number = as<std::uint32_t>(inFrame(in, in.frame_, operand.indexVariable, tcS32));
        } else {
            Slot* index = localSlot(in, operand.indexVariable.index);
            if (!index || index->code() != tcS32) return false;
            number = as<std::uint32_t>(index->data());
        }
        Place whole{static_cast<std::byte*>(array->data()), &array->type(), array->code()};
        if (whole.code == tcPointer && !follow(whole)) return false;
        if (whole.code != tcArray) return false;
        ArrayBlock* block = as<ArrayValue>(whole.data);
        if (number >= arrayLength(block)) return false;
        const TypeRec* element = whole.type->elementType;
        out = {block->elements() + std::size_t(number) * element->size, element, element->code};
        return true;
    }

    // The record in the array of a parameter by reference that setPointer names, when the
    // argument is an array of the type its declaration gives, the frame is in place (see
    // Instruction::declaredArray) and the pointer temporary it sets would be the new top slot,
    // with room for it where the inline pushes go; false for anything else.
    [[gnu::always_inline]] static bool declaredElement(Interpreter& in,
                                                       const Instruction& setPointer, Place& out) {
        std::byte* frame = in.frame_;
        return setPointer.declaredArray && frame &&
               frameTemporaryWouldFit(in, frame, setPointer.operands[0].variable,
                                      kPointerSlotBytes) &&
               declaredRecord(in, frame, setPointer, out);
    }

    // The record that such a setPointer names in the frame in place, whatever the stack's room.
    [[gnu::always_inline]] static bool declaredRecord(Interpreter& in, std::byte* frame,
                                                      const Instruction& setPointer, Place& out) {
        const TypeRec* array = setPointer.declaredArray;
        const Operand& source = setPointer.operands[1];
        const auto& pointer = as<PointerValue>(inFrame(in, frame, source.variable, tcPointer));
        if (pointer.type != array || !pointer.data) return false;
        const auto number = as<std::uint32_t>(inFrame(in, frame, source.indexVariable, tcS32));
        ArrayBlock* block = as<ArrayValue>(pointer.data);
        if (number >= arrayLength(block)) return false;
        const TypeRec* record = array->elementType;
        out = {block->elements() + std::size_t(number) * record->size, record, tcRecord};
        return true;
    }

    // Moves a place holding a pointer to the pointer's target; false for a null pointer.
    [[gnu::always_inline]] static bool follow(Place& place) {
        const auto& pointer = as<PointerValue>(place.data);
        if (!pointer.data || !pointer.type) return false;
        place = {static_cast<std::byte*>(pointer.data), pointer.type, pointer.type->code};
        return true;
    }

    [[gnu::always_inline]] static bool writable(const Operand& operand) {
        return operand.kind != Operand::Constant;
    }

    [[gnu::always_inline]] static const Instruction* next(Interpreter&,
                                                          const Instruction& instruction) {
        return instruction.adjacent();
    }

    // Records where execution is, for instructions that may throw.
    [[gnu::always_inline]] static void mark(Interpreter& in, const Instruction& instruction) {
        in.exec_.instructionIndex_ = in.indexOf(instruction);
        in.exec_.position_ = instruction.position;
    }

    // The fast part of an instruction: false, with nothing done, when it needs the general way.
    using Attempt = bool (*)(Interpreter& in, const Instruction& instruction,
                             const StandIn* standIn);

    // Runs the attempt, or the general handler when it fails.
    template <Attempt attempt>
    [[gnu::always_inline]] static const Instruction* orGeneral(Interpreter& in,
                                                               const Instruction& instruction) {
        if (attempt(in, instruction, nullptr)) return next(in, instruction);
        return Interpreter::general(in, instruction);
    }

    [[gnu::always_inline]] static bool tryAssign(Interpreter& in, const Instruction& instruction,
                                                 const StandIn* standIn) {
        Place destination, source;
        return writable(instruction.operands[0]) &&
               place(in, instruction.operands[0], true, destination, standIn) &&
               place(in, instruction.operands[1], true, source, standIn) &&
               assignPlaces(destination, source);
    }

    // An assignment of plain values; false, with nothing done, for any other.
    [[gnu::always_inline]] static bool assignPlaces(const Place& destination, const Place& source) {
        if (destination.code == source.code) {
            if (destination.code == tcS32) {
                as<std::int32_t>(destination.data) = as<std::int32_t>(source.data);
                return true;
            }
            if (!isPlainScalar(source.code)) return false;
            copyScalar(destination.data, source.data, source.type->size);
            return true;
        }
        // Ord, Chr and whole numbers of other widths keep the low bits of the source's value.
        if (!isOrdinal(destination.code) || !isOrdinal(source.code)) return false;
        narrow(destination.code, destination.data, widenOrdinal(source.code, source.data));
        return true;
    }

    [[gnu::always_inline]] static const Instruction* assign(Interpreter& in,
                                                            const Instruction& instruction) {
        return orGeneral<tryAssign>(in, instruction);
    }

    // One calculation on whole numbers in 32 bits; false for a zero divisor and for the quotient
    // that overflows, which take the general way.
    template <std::uint8_t operation>
    [[gnu::always_inline]] static bool apply(bool isSigned, std::uint32_t left, std::uint32_t right,
                                             std::uint32_t& result) {
        switch (operation) {
            case calcAdd:
                result = left + right;
                return true;
            case calcSubtract:
                result = left - right;
                return true;
            case calcMultiply:
                result = left * right;
                return true;
            case calcDivide:
            case calcModulo:
                if (right == 0 || (isSigned && right == 0xFFFFFFFF)) return false;
                if (isSigned) {
                    const auto a = static_cast<std::int32_t>(left);
                    const auto b = static_cast<std::int32_t>(right);
                    result = static_cast<std::uint32_t>(operation == calcDivide ? a / b : a % b);
                } else {
                    result = operation == calcDivide ? left / right : left % right;
                }
                return true;
            case calcShiftLeft:
                result = left << (right & 31);
                return true;
            case calcShiftRight:
                result = left >> (right & 31);
                return true;
            case calcAnd:
                result = left & right;
                return true;
            case calcOr:
                result = left | right;
                return true;
            default:
                result = left ^ right;
                return true;
        }
    }

    // Whole numbers of the codes tcU8 to tcS32 compute in 32 bits and keep the low bits of the
    // destination's width; division and modulo are signed when the destination is.
    template <std::uint8_t operation>
    [[gnu::always_inline]] static bool tryCalculate(Interpreter& in, const Instruction& instruction,
                                                    const StandIn* standIn) {
        Place destination, source;
        return writable(instruction.operands[0]) &&
               place(in, instruction.operands[0], true, destination, standIn) &&
               place(in, instruction.operands[1], true, source, standIn) &&
               calculatePlaces<operation>(destination, source);
    }

    // A calculation on whole numbers in resolved places; false, with nothing done, for any
    // other.
    template <std::uint8_t operation>
    [[gnu::always_inline]] static bool calculatePlaces(const Place& destination,
                                                       const Place& source) {
        const TypeCode code = destination.code;
        const TypeCode sourceCode = source.code;
        std::uint32_t result;
        if (code == tcS32 && sourceCode == tcS32) {
            if (!apply<operation>(true, as<std::uint32_t>(destination.data),
                                  as<std::uint32_t>(source.data), result))
                return false;
            as<std::uint32_t>(destination.data) = result;
            return true;
        }
        if (!isSmallIntegerCode(code) || !isSmallIntegerCode(sourceCode) ||
            !apply<operation>(isSigned(code), widen(code, destination.data),
                              widen(sourceCode, source.data), result))
            return false;
        narrow(code, destination.data, result);
        return true;
    }

    template <std::uint8_t operation>
    [[gnu::always_inline]] static const Instruction* calculate(Interpreter& in,
                                                               const Instruction& instruction) {
        return orGeneral<tryCalculate<operation>>(in, instruction);
    }

    // Whole numbers of the codes tcU8 to tcS32: unsigned when the left one is unsigned, signed
    // when it is signed, except that a 32-bit signed left one meets only its own code here.
    // False for anything else.
    template <std::uint8_t test>
    [[gnu::always_inline]] static bool compareNumbers(const Place& left, const Place& right,
                                                      bool& outcome) {
        const TypeCode code = left.code;
        const TypeCode rightCode = right.code;
        if (code == tcS32 && rightCode == tcS32) {
            outcome =
                compareNumbers(test, as<std::int32_t>(left.data), as<std::int32_t>(right.data));
            return true;
        }
        if (code == tcS32 || !isSmallIntegerCode(code) || !isSmallIntegerCode(rightCode))
            return false;
        const std::uint32_t a = widen(code, left.data);
        const std::uint32_t b = widen(rightCode, right.data);
        outcome = isSigned(code) ? compareNumbers(test, static_cast<std::int32_t>(a),
                                                  static_cast<std::int32_t>(b))
                                 : compareNumbers(test, a, b);
        return true;
    }

    template <std::uint8_t test>
    [[gnu::always_inline]] static bool tryCompare(Interpreter& in, const Instruction& instruction,
                                                  const StandIn* standIn) {
        Place result, left, right;
        bool outcome;
        if (!writable(instruction.operands[0]) ||
            !place(in, instruction.operands[0], true, result, standIn) || result.code != tcU8 ||
            !place(in, instruction.operands[1], true, left, standIn) ||
            !place(in, instruction.operands[2], true, right, standIn) ||
            !compareNumbers<test>(left, right, outcome))
            return false;
        as<std::uint8_t>(result.data) = outcome ? 1 : 0;
        return true;
    }

    template <std::uint8_t test>
    [[gnu::always_inline]] static const Instruction* compare(Interpreter& in,
                                                             const Instruction& instruction) {
        return orGeneral<tryCompare<test>>(in, instruction);
    }

    // An if test (pushType, compare, setFlag, pop, jumpIfFlag) whose Boolean temporary lives only
    // from its push to its pop: when the temporary would be the new top slot and there is room
    // for it, the comparison goes straight into the jump flag, which leaves everything as the
    // five instructions would. False, with nothing done, when it cannot.
    template <std::uint8_t test>
    [[gnu::always_inline]] static bool ifTestShortcut(Interpreter& in, const Instruction& push,
                                                      const Instruction*& reached) {
        return ifTestShortcut(in, push, reached, [&](const Instruction& compare, bool& outcome) {
            Place left, right;
            return place(in, compare.operands[1], true, left) &&
                   place(in, compare.operands[2], true, right) &&
                   compareNumbers<test>(left, right, outcome);
        });
    }

    // The if test with the comparison's outcome from `compared(compare, outcome)`, which answers
    // false when it has none.
    template <typename Compared>
    [[gnu::always_inline]] static bool ifTestShortcut(Interpreter& in, const Instruction& push,
                                                      const Instruction*& reached,
                                                      Compared compared) {
        const Instruction& compare = *push.adjacent();
        const Instruction& setFlag = *compare.adjacent();
        const Instruction& jump = *setFlag.adjacent()->adjacent();
        bool outcome;
        if (!temporaryWouldFit(in, compare.operands[0].variable, *push.type) ||
            !compared(compare, outcome))
            return false;
        reached = flagAndJump(in, setFlag, jump, outcome);
        return true;
    }

    // The jump flag that setFlag sets from a condition's value, then where jumpIfFlag goes.
    [[gnu::always_inline]] static const Instruction* flagAndJump(Interpreter& in,
                                                                 const Instruction& setFlag,
                                                                 const Instruction& jump,
                                                                 bool value) {
        in.exec_.jumpFlag_ = setFlag.subCode != 0 ? !value : value;
        return in.exec_.jumpFlag_ ? jump.jumpTarget : jump.adjacent();
    }

    // A comparison combined into a whole number through a Boolean temporary (pushType, compare,
    // calc, pop), as the compiler writes case labels and chains of and/or: like an if test, the
    // comparison goes straight into the calculation when the temporary would be the new top
    // slot. False, with nothing done, when it cannot.
    template <std::uint8_t test, std::uint8_t operation>
    [[gnu::always_inline]] static bool combineShortcut(Interpreter& in, const Instruction& push,
                                                       const Instruction*& reached) {
        return combineShortcut<operation>(in, push, reached,
                                          [&](const Instruction& compare, bool& outcome) {
                                              Place left, right;
                                              return place(in, compare.operands[1], true, left) &&
                                                     place(in, compare.operands[2], true, right) &&
                                                     compareNumbers<test>(left, right, outcome);
                                          });
    }

    // The combination with the comparison's outcome from `compared(compare, outcome)`, which
    // answers false when it has none.
    template <std::uint8_t operation, typename Compared>
    [[gnu::always_inline]] static bool combineShortcut(Interpreter& in, const Instruction& push,
                                                       const Instruction*& reached,
                                                       Compared compared) {
        const Instruction& compare = *push.adjacent();
        const Instruction& calculation = *compare.adjacent();
        const Instruction& pop = *calculation.adjacent();
        Place destination;
        bool outcome;
        std::uint32_t result;
        const Operand& accumulator = calculation.operands[0];
        if (!temporaryWouldFit(in, compare.operands[0].variable, *push.type) ||
            !writable(accumulator) || !compared(compare, outcome) ||
            !(isPlainLocal(accumulator) ? wholeNumberPlace(in, accumulator.variable, destination)
                                        : place(in, accumulator, true, destination)) ||
            !isSmallIntegerCode(destination.code) ||
            !apply<operation>(isSigned(destination.code), widen(destination.code, destination.data),
                              outcome ? 1 : 0, result))
            return false;
        narrow(destination.code, destination.data, result);
        reached = pop.adjacent();
        return true;
    }

    // An element reached through a pointer temporary (pushType, setPointer, an instruction that
    // uses elements of the pointer's target, pop), as the compiler writes each field of an array
    // element: when the temporary would be the new top slot and there is room for it, the
    // instruction takes the elements straight from the target, which leaves everything as the
    // four instructions would. This is the common case, a declared array's record (see
    // declaredElement()): the instruction after the run, or null, with nothing done, when it
    // cannot.
    template <Attempt attempt>
    [[gnu::always_inline]] static const Instruction* declaredPointerTemporary(
        Interpreter& in, const Instruction& push) {
        const Instruction& setPointer = *push.adjacent();
        const Instruction& user = *setPointer.adjacent();
        assert(!setPointer.declaredArray || ValueStack::slotBytes(*push.type) == kPointerSlotBytes);
        StandIn standIn{setPointer.operands[0].variable.index, {}, true};
        if (!declaredElement(in, setPointer, standIn.target) || !attempt(in, user, &standIn))
            return nullptr;
        return user.adjacent()->adjacent();
    }

    // The same for any target, when the run did not take the common case: false, with nothing
    // done, when it cannot.
    template <Attempt attempt>
    [[gnu::always_inline]] static bool pointerTemporaryShortcut(Interpreter& in,
                                                                const Instruction& push,
                                                                const Instruction*& reached) {
        const Instruction& setPointer = *push.adjacent();
        const Instruction& user = *setPointer.adjacent();
        StandIn standIn{setPointer.operands[0].variable.index, {}};
        const Operand& source = setPointer.operands[1];
        if (!temporaryWouldFit(in, setPointer.operands[0].variable, *push.type) ||
            !(writable(source) &&
              ((isLocalElement(source) && localElement(in, source, standIn.target)) ||
               place(in, source, false, standIn.target))))
            return false;
        if (standIn.target.code == tcPointer && !follow(standIn.target)) return false;
        if (!attempt(in, user, &standIn)) return false;
        reached = user.adjacent()->adjacent();
        return true;
    }

    // A condition in a whole number of the codes tcU8 to tcS32; anything else goes the general
    // way.
    [[gnu::always_inline]] static bool condition(Interpreter& in, const Instruction& instruction,
                                                 bool& value) {
        // A Boolean local of the frame layout, the common case, is read where it lies.
        const Operand& known = instruction.operands[0];
        if (known.variable.frameCode == tcU8 && isPlainLocal(known) && in.frame_) {
            value = *static_cast<const std::uint8_t*>(
                        inFrame(in, in.frame_, known.variable, tcU8)) != 0;
            return true;
        }
        Place operand;
        if (!place(in, instruction.operands[0], true, operand) || !isSmallIntegerCode(operand.code))
            return false;
        value = widen(operand.code, operand.data) != 0;
        return true;
    }

    template <bool jumpWhen>
    [[gnu::always_inline]] static const Instruction* jumpIf(Interpreter& in,
                                                            const Instruction& instruction) {
        bool value = false;
        if (!condition(in, instruction, value)) return Interpreter::general(in, instruction);
        return value == jumpWhen ? instruction.jumpTarget : instruction.adjacent();
    }

    [[gnu::always_inline]] static const Instruction* setFlag(Interpreter& in,
                                                             const Instruction& instruction) {
        bool value = false;
        if (!condition(in, instruction, value)) return Interpreter::general(in, instruction);
        in.exec_.jumpFlag_ = instruction.subCode != 0 ? !value : value;
        return next(in, instruction);
    }

    [[gnu::always_inline]] static const Instruction* jumpIfFlag(Interpreter& in,
                                                                const Instruction& instruction) {
        return in.exec_.jumpFlag_ ? instruction.jumpTarget : instruction.adjacent();
    }

    [[gnu::always_inline]] static const Instruction* jump(Interpreter&,
                                                          const Instruction& instruction) {
        return instruction.jumpTarget;
    }

    template <std::int32_t step>
    [[gnu::always_inline]] static const Instruction* incDec(Interpreter& in,
                                                            const Instruction& instruction) {
        Place operand;
        if (writable(instruction.operands[0]) &&
            place(in, instruction.operands[0], true, operand) && operand.code == tcS32) {
            as<std::uint32_t>(operand.data) += static_cast<std::uint32_t>(step);
            return next(in, instruction);
        }
        return Interpreter::general(in, instruction);
    }

    [[gnu::always_inline]] static const Instruction* boolNot(Interpreter& in,
                                                             const Instruction& instruction) {
        Place operand;
        if (writable(instruction.operands[0]) &&
            place(in, instruction.operands[0], true, operand) && operand.code == tcU8) {
            as<std::uint8_t>(operand.data) = as<std::uint8_t>(operand.data) == 0 ? 1 : 0;
            return next(in, instruction);
        }
        return Interpreter::general(in, instruction);
    }

    // A pointer set to a variable, when it owns no copy that would have to go first.
    [[gnu::always_inline]] static const Instruction* setPointer(Interpreter& in,
                                                                const Instruction& instruction) {
        Place destination, source;
        if (writable(instruction.operands[0]) && writable(instruction.operands[1]) &&
            place(in, instruction.operands[0], false, destination) &&
            destination.code == tcPointer && place(in, instruction.operands[1], false, source)) {
            auto& pointer = as<PointerValue>(destination.data);
            if (!pointer.owned || !pointer.data) {
                pointer = {source.data, source.type, false};
                if (source.code == tcPointer) {
                    const auto& inner = as<PointerValue>(source.data);
                    pointer = {inner.data, inner.type, false};
                }
                return next(in, instruction);
            }
        }
        return Interpreter::general(in, instruction);
    }

    // A new slot on the call stack; where execution is gets recorded only when the push may
    // fail.
    [[gnu::always_inline]] static Slot& pushSlot(Interpreter& in, const Instruction& instruction,
                                                 const TypeRec& type) {
        if (Slot* slot = in.exec_.callStack_.tryPush(type)) return *slot;
        return pushSlotSlowly(in, instruction, type);
    }

    // Out of line, so that the handlers' common path saves no registers for it.
    [[gnu::noinline]] static Slot& pushSlotSlowly(Interpreter& in, const Instruction& instruction,
                                                  const TypeRec& type) {
        mark(in, instruction);
        return in.exec_.callStack_.push(type);
    }

    [[gnu::always_inline]] static const Instruction* pushType(Interpreter& in,
                                                              const Instruction& instruction) {
        pushSlot(in, instruction, *instruction.type);
        return next(in, instruction);
    }

    // The bytes of the slots of whole numbers, Booleans and characters.
    static constexpr std::size_t kSmallSlotBytes = 32;
    static constexpr std::size_t kPointerSlotBytes = ValueStack::slotBytesFor(sizeof(PointerValue));

    // pushType of a type whose slot takes kSmallSlotBytes, chosen at load: no size to look up.
    static const Instruction* pushSmallType(Interpreter& in, const Instruction& instruction) {
        if (!in.exec_.callStack_.tryPushOf<kSmallSlotBytes>(*instruction.type))
            pushSlotSlowly(in, instruction, *instruction.type);
        return next(in, instruction);
    }

    // pushSmallType of one slot of each type, placed together: false, with nothing done, when
    // they do not all fit inline.
    template <std::size_t count>
    [[gnu::always_inline]] static bool tryPushSmallTypes(
        Interpreter& in, const std::array<const TypeRec*, count>& types) {
        return in.exec_.callStack_.tryPushSeveralOf<kSmallSlotBytes>(types) != nullptr;
    }

    // Removes the top `count` slots of the frame in place, the lowest of which is `lowest`.
    [[gnu::always_inline]] static void dropFrameSlots(Interpreter& in, Slot* lowest,
                                                      std::size_t count) {
        in.exec_.callStack_.dropTopSlotsInChunk(lowest, count);
    }

    [[gnu::always_inline]] static const Instruction* push(Interpreter& in,
                                                          const Instruction& instruction) {
        Place source;
        if (place(in, instruction.operands[0], true, source) && isPlainScalar(source.code)) {
            Slot& slot = pushSlot(in, instruction, *source.type);
            copyScalar(slot.data(), source.data, source.type->size);
            return next(in, instruction);
        }
        return Interpreter::general(in, instruction);
    }

    [[gnu::always_inline]] static const Instruction* pushVar(Interpreter& in,
                                                             const Instruction& instruction) {
        Place target;
        if (!writable(instruction.operands[0]) ||
            !place(in, instruction.operands[0], false, target))
            return Interpreter::general(in, instruction);
        pushPointer(in, instruction, target);
        return next(in, instruction);
    }

    // Pushes a pointer to the place, or the pointer the place holds.
    [[gnu::always_inline]] static void pushPointer(Interpreter& in, const Instruction& instruction,
                                                   const Place& target) {
        PointerValue pointer{target.data, target.type, false};
        if (target.code == tcPointer) {
            const auto& inner = as<PointerValue>(target.data);
            pointer = {inner.data, inner.type, false};
        }
        const TypeRec& type = *in.exec_.pointerType_;
        Slot* slot = in.exec_.callStack_.tryPushOf<kPointerSlotBytes>(type);
        if (!slot) slot = &pushSlotSlowly(in, instruction, type);
        as<PointerValue>(slot->data()) = pointer;
    }

    [[gnu::always_inline]] static const Instruction* pop(Interpreter& in,
                                                         const Instruction& instruction) {
        // A slot of the frame in place, as the layout found it, needs no lookup.
        const VariableRef& known = instruction.operands[0].variable;
        if (std::byte* frame = in.frame_; frame && known.frameCode != tcReturnAddress) {
            auto* slot = Slot::fromData(inFrame(in, frame, known, known.frameCode));
            if (known.frameCode != tcPointer || !as<PointerValue>(slot->data()).owned) {
                in.exec_.callStack_.dropTopInChunk(slot);
                return next(in, instruction);
            }
        }
        const Slot* top = in.exec_.callStack_.top();
        if (!top || top->code() == tcReturnAddress) return Interpreter::general(in, instruction);
        const TypeRec& type = top->type();
        // A pointer that owns no copy releases nothing, though its type may own.
        if (!type.managed ||
            (type.code == tcPointer && !static_cast<const PointerValue*>(top->data())->owned))
            in.exec_.callStack_.dropTop();
        else
            in.exec_.callStack_.pop();
        return next(in, instruction);
    }

    static Handler calculateHandler(std::uint8_t operation) {
        static constexpr Handler handlers[] = {
            calculate<calcAdd>,        calculate<calcSubtract>, calculate<calcMultiply>,
            calculate<calcDivide>,     calculate<calcModulo>,   calculate<calcShiftLeft>,
            calculate<calcShiftRight>, calculate<calcAnd>,      calculate<calcOr>,
            calculate<calcXor>,
        };
        return operation < std::size(handlers) ? handlers[operation] : nullptr;
    }

    static Handler compareHandler(std::uint8_t test) {
        static constexpr Handler handlers[] = {compare<0>, compare<1>, compare<2>,
                                               compare<3>, compare<4>, compare<5>};
        return test < std::size(handlers) ? handlers[test] : nullptr;
    }

    // A call of a script procedure goes straight on with its first instruction; when a hook
    // watches, the loop goes on there, after the hook has seen the change of procedure.
    [[gnu::always_inline]] static const Instruction* call(Interpreter& in,
                                                          const Instruction& instruction) {
        Exec& exec = in.exec_;
        if (!instruction.callee || exec.callDepth_ >= Exec::kMaxCallDepth)
            return Interpreter::general(in, instruction);
        // Pushed right after the top slot unless it had to go to other memory.
        Slot* pushed =
            exec.callStack_.tryPushToFill<sizeof(ReturnAddress)>(exec.returnAddressType_);
        // The common case: the arguments are where the layouts of both procedures say, with
        // room for the whole frame after them. Anything else is looked at out of line, so that
        // this path saves no registers.
        if (!pushed) return enterLookingAtArguments(in, instruction, nullptr);
        const DecodedCode& callee = instruction.callee->decoded;
        if (callee.frameBytes > exec.callStack_.roomAfterTop() ||
            !(callee.parameterSlots.empty() || (in.frame_ && instruction.argumentsInFrame)))
            return enterLookingAtArguments(in, instruction, pushed);
        return enter(in, instruction, *pushed, true);
    }

    // The rest of call() for any other case; `pushed` is its return address slot when that
    // adjoins the top slot, else null and not pushed yet.
    [[gnu::noinline]] static const Instruction* enterLookingAtArguments(
        Interpreter& in, const Instruction& instruction, Slot* pushed) {
        Exec& exec = in.exec_;
        const bool adjoining = pushed != nullptr;
        Slot& returnSlot =
            adjoining ? *pushed : pushSlotSlowly(in, instruction, exec.returnAddressType_);
        // With room for the whole frame right after the return address, the frame's slots lie
        // at the offsets of its layout until the call returns.
        const DecodedCode& callee = instruction.callee->decoded;
        bool direct = callee.frameBytes <= exec.callStack_.roomAfterTop();
        if (direct && !callee.parameterSlots.empty())
            direct = (adjoining && in.frame_ && instruction.argumentsInFrame) ||
                     parametersInPlace(callee, exec.callStack_, returnSlot);
        return enter(in, instruction, returnSlot, direct);
    }

    // Enters the called procedure once its return address slot is pushed; `direct` when its
    // frame layout is in place after it.
    [[gnu::always_inline]] static const Instruction* enter(Interpreter& in,
                                                           const Instruction& instruction,
                                                           Slot& returnSlot, bool direct) {
        Exec& exec = in.exec_;
        const std::uint32_t position = instruction.adjacent()->position;
        as<ReturnAddress>(returnSlot.data()) = {.proc = exec.currentProc_,
                                                .callerFrame = in.frame_,
                                                .position = position,
                                                .stackBase = exec.stackBase_,
                                                .instruction = instruction.next,
                                                .direct = direct};
        in.frame_ = direct ? reinterpret_cast<std::byte*>(&returnSlot) : nullptr;
        exec.stackBase_ = static_cast<std::uint32_t>(exec.callStack_.count() - 1);
        ++exec.callDepth_;
        exec.currentProc_ = instruction.callee;
        exec.instructionIndex_ = 0;
        in.code_ = instruction.callee->decoded.instructions.data();
        return in.watching_ ? nullptr : runFromHere(in, *in.code_);
    }

    // Runs the instruction that a call or return goes on with from the handler's own indirect
    // call, which the processor predicts from that call or return alone, unless it is a call or
    // return itself: those go back to the loop, so that no chain of them nests.
    [[gnu::always_inline]] static const Instruction* runFromHere(Interpreter& in,
                                                                 const Instruction& instruction) {
        if (instruction.opcode == opCall || instruction.opcode == opReturn) return &instruction;
        return instruction.run(in, instruction);
    }

    // A return to a calling script procedure with no exception frames to look at; when a hook
    // watches, as for a call.
    [[gnu::always_inline]] static const Instruction* ret(Interpreter& in,
                                                         const Instruction& instruction) {
        Exec& exec = in.exec_;
        if (!exec.handlers_.empty() || exec.stackBase_ == Exec::kNone)
            return Interpreter::general(in, instruction);
        // The common case: a laid-out frame, which starts at its return address, all of whose
        // other slots the procedure popped. Anything else is looked at out of line, so that this
        // path saves no registers.
        const auto* returnSlot = reinterpret_cast<const Slot*>(in.frame_);
        if (!returnSlot || exec.callStack_.count() != exec.stackBase_ + 1)
            return leaveLookingAtStack(in, instruction);
        if (returnSlot->code() != tcReturnAddress) return Interpreter::general(in, instruction);
        const ReturnAddress address = *static_cast<const ReturnAddress*>(returnSlot->data());
        if (!address.proc) return Interpreter::general(in, instruction);
        if (!exec.callStack_.tryDropTop()) return leaveLookingAtStack(in, instruction);
        return leave(in, address);
    }

    // The rest of ret() for any other case.
    [[gnu::noinline]] static const Instruction* leaveLookingAtStack(
        Interpreter& in, const Instruction& instruction) {
        Exec& exec = in.exec_;
        const Slot* returnSlot = in.frame_ ? reinterpret_cast<const Slot*>(in.frame_)
                                           : exec.callStack_.at(exec.stackBase_);
        if (!returnSlot || returnSlot->code() != tcReturnAddress)
            return Interpreter::general(in, instruction);
        const ReturnAddress address = *static_cast<const ReturnAddress*>(returnSlot->data());
        if (!address.proc) return Interpreter::general(in, instruction);
        exec.callStack_.popTo(exec.stackBase_);
        return leave(in, address);
    }

    // Goes back to the calling script procedure once the return address slot is popped.
    [[gnu::always_inline]] static const Instruction* leave(Interpreter& in,
                                                           const ReturnAddress& address) {
        Exec& exec = in.exec_;
        exec.exitTarget_ = Exec::kNone;
        exec.stackBase_ = address.stackBase;
        in.frame_ = address.callerFrame;
        --exec.callDepth_;
        const auto* caller = static_cast<const InternalProcRec*>(address.proc);
        exec.currentProc_ = caller;
        exec.instructionIndex_ = address.instruction;
        in.code_ = caller->decoded.instructions.data();
        return in.watching_ ? nullptr : runFromHere(in, in.code_[address.instruction]);
    }

    // The handler of an instruction that decoded whole, or null for the general one.
    static Handler select(const Instruction& instruction, const Exec& exec) {
        switch (instruction.opcode) {
            case opAssign:
                return assign;
            case opCalc:
                return calculateHandler(instruction.subCode);
            case opCompare:
                return compareHandler(instruction.subCode);
            case opJumpIfFalse:
                return jumpIf<false>;
            case opJumpIfTrue:
                return jumpIf<true>;
            case opSetFlag:
                return setFlag;
            case opJumpIfFlag:
                return jumpIfFlag;
            case opJump:
                return jump;
            case opInc:
                return incDec<1>;
            case opDec:
                return incDec<-1>;
            case opBoolNot:
                return boolNot;
            case opSetPointer:
                return setPointer;
            case opPushType:
                return exec.type(instruction.target) ? pushType : nullptr;
            case opPush:
                return push;
            case opPushVar:
                return pushVar;
            case opPop:
                return pop;
            case opCall:
                return call;
            case opReturn:
                return ret;
            default:
                return nullptr;
        }
    }
};

}  // namespace tarn::script::runtime
