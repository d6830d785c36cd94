/*
 * Turns a procedure's bytes into a table of instructions reachable from position 0. Decoder keeps
 * a queue of instruction indices: indexAt makes a placeholder for each position it is first asked
 * about and queues it, and decode fills that placeholder from the bytes while asking indexAt for
 * the next position and any jump or handler positions, so decoding spreads outward until the queue
 * is empty. A position at or past the end of the code gets one placeholder per distinct position;
 * it is never decoded and carries ErOutOfRange. Once all is decoded, the table is reordered by
 * position and every stored index is rewritten to match.
 */
#include "script/runtime/code_decoder.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <utility>

#include "script/opcodes.h"
#include "script/runtime/byte_reader.h"
#include "script/runtime/constant_data.h"
#include "script/runtime/type_rec.h"

namespace tarn::script::runtime {

namespace {

// Lives for one decodeCode call, writing into out_ as it goes and keeping the queue and the end
// placeholders between steps.
class Decoder {
public:
    Decoder(const std::vector<std::uint8_t>& code, const DecodeContext& context, DecodedCode& out)
        : code_(code),
          bytes_(reinterpret_cast<const char*>(code.data()), code.size()),
          context_(context),
          out_(out) {}

    void decodeAll() {
        // One entry per byte, since any byte may start an instruction; kNoInstruction marks bytes
        // at which no reached instruction starts.
        out_.indexOfPosition.assign(code_.size(), DecodedCode::kNoInstruction);
        // Creates and queues the instruction at position 0, from which everything else is reached.
        indexAt(0);
        // First in, first out, so instructions are decoded in the order they were first referred
        // to; each in-range position is queued once, so the loop runs at most once per byte of
        // code.
        while (!pending_.empty()) {
            const std::uint32_t index = pending_.front();
            pending_.pop_front();
            decode(index);
        }
        orderByPosition();
    }

private:
    // The instruction that starts at a position, made (and queued for decoding) on first use.
    std::uint32_t indexAt(std::uint32_t position) {
        if (position < code_.size() &&
            out_.indexOfPosition[position] != DecodedCode::kNoInstruction)
            return out_.indexOfPosition[position];
        if (position >= code_.size()) {
            // Linear search; ends_ holds one entry per distinct position past the end that a next
            // or a target asked for, so repeated requests share one placeholder.
            for (const auto& [endPosition, index] : ends_)
                if (endPosition == position) return index;
        }
        const auto index = static_cast<std::uint32_t>(out_.instructions.size());
        // emplace_back may move every instruction, so no reference into the table may be held
        // across a call of indexAt.
        Instruction& instruction = out_.instructions.emplace_back();
        instruction.opcode = opNop;
        instruction.position = position;
        // next starts as the instruction's own index; for an end placeholder it stays so, since
        // such a placeholder is never decoded.
        instruction.next = index;
        if (position >= code_.size()) {
            // Running off the end of the code, or jumping past it.
            instruction.decodeError = ErOutOfRange;
            ends_.emplace_back(position, index);
        } else {
            out_.indexOfPosition[position] = index;
            // The table entry just set stops a second placeholder for this position, so it is
            // queued once.
            pending_.push_back(index);
        }
        return index;
    }

    void decode(std::uint32_t index) {
        const std::uint32_t position = out_.instructions[index].position;
        // Operands start right after the one-byte opcode.
        ByteReader reader(bytes_, position + 1);
        // Built in a local and stored only at the end because the indexAt calls below may grow
        // out_.instructions and move its elements; a reference taken before them could dangle.
        Instruction decoded{};
        decoded.opcode = code_[position];
        decoded.position = position;
        decoded.decodeError = decodeOperands(reader, decoded);
        // Where the instruction's bytes end, the next one starts; an unknown opcode is one byte.
        decoded.next = indexAt(static_cast<std::uint32_t>(reader.position()));
        out_.instructions[index] = decoded;
    }

    // Lays the instructions out in the order of their positions, the ends after the code last,
    // so that each one's next lies right after it unless the code overlaps itself. In place: the
    // instructions take the most memory that decoding takes.
    void orderByPosition() {
        std::vector<Instruction>& instructions = out_.instructions;
        std::vector<std::uint32_t> order(instructions.size());
        std::iota(order.begin(), order.end(), 0U);
        // Positions are unique, one instruction per in-range position and one placeholder per end
        // position, so the order has no ties; end placeholders sort after every decoded
        // instruction.
        std::sort(order.begin(), order.end(), [&instructions](std::uint32_t a, std::uint32_t b) {
            return instructions[a].position < instructions[b].position;
        });
        std::vector<std::uint32_t> newIndex(instructions.size());
        // newIndex maps each old index to its place in the sorted order.
        for (std::uint32_t k = 0; k < order.size(); ++k)
            newIndex[order[k]] = k;
        for (Instruction& instruction : instructions) {
            instruction.next = newIndex[instruction.next];
            // Only jump targets hold instruction indices; opCall and opPushType keep a number read
            // from the code in target, which must not be remapped.
            if (isJumpOpcode(instruction.opcode)) instruction.target = newIndex[instruction.target];
        }
        for (std::uint32_t& index : out_.indexOfPosition)
            if (index != DecodedCode::kNoInstruction) index = newIndex[index];
        // Each swap puts one instruction where it belongs.
        for (std::uint32_t k = 0; k < instructions.size(); ++k) {
            // Swaps the instruction at k to its home and swaps the mapping with it, so newIndex[k]
            // always tells where the instruction now at k belongs. Example: with A, B, C and
            // newIndex [2, 0, 1], the first swap gives C, B, A with [1, 0, 2], the second gives B,
            // C, A with [0, 1, 2], and k = 0 is settled.
            while (newIndex[k] != k) {
                const std::uint32_t home = newIndex[k];
                std::swap(instructions[k], instructions[home]);
                std::swap(newIndex[k], newIndex[home]);
            }
        }
    }

    ErrorCode decodeOperands(ByteReader& reader, Instruction& instruction) {
        const std::uint32_t after = static_cast<std::uint32_t>(reader.position());
        switch (instruction.opcode) {
            case opAssign:
            case opSetPointer:
            case opSetPointerToCopy:
                return operands(reader, instruction, 2);
            case opCalc:
            case opCompare:
                // Calc and Compare carry a one-byte sub-code before their operands; Calc then has
                // two operands, Compare three.
                if (!reader.readU8(instruction.subCode)) return ErOutOfRange;
                return operands(reader, instruction, instruction.opcode == opCalc ? 2 : 3);
            case opPush:
            case opPushVar:
            case opCallVar:
            case opBoolNot:
            case opNegate:
            case opBitNot:
            case opInc:
            case opDec:
                return operands(reader, instruction, 1);
            case opSetFlag: {
                // Unlike Calc, SetFlag's sub-code comes after its single operand.
                const ErrorCode error = operands(reader, instruction, 1);
                if (error != ErNoError) return error;
                return reader.readU8(instruction.subCode) ? ErNoError : ErOutOfRange;
            }
            case opCall:
            case opPushType:
                // Here target holds the number of a procedure or type read from the code, not an
                // instruction index.
                if (!reader.readU32(instruction.target)) return ErOutOfRange;
                return ErNoError;
            case opJump:
            case opJumpIfFlag:
            case opPopJump:
            case opPopPopJump:
                return jump(reader, instruction);
            case opJumpIfTrue:
            case opJumpIfFalse: {
                // The displacement counts from the end of the instruction, after the condition.
                std::uint32_t displacement = 0;
                if (!reader.readU32(displacement)) return ErOutOfRange;
                // A condition that fails to decode returns before the target position is asked
                // for, so that position is not queued from here.
                const ErrorCode error = operands(reader, instruction, 1);
                if (error != ErNoError) return error;
                instruction.target =
                    indexAt(static_cast<std::uint32_t>(reader.position()) + displacement);
                return ErNoError;
            }
            case opPushHandler:
                return handlerPositions(reader, instruction);
            case opPopHandler:
                return reader.readU8(instruction.subCode) ? ErNoError : ErOutOfRange;
            case opPop:
            case opReturn:
            case opNop:
                return ErNoError;
            default:
                static_cast<void>(after);
                return erInvalidOpcode;
        }
    }

    ErrorCode jump(ByteReader& reader, Instruction& instruction) {
        std::uint32_t displacement = 0;
        if (!reader.readU32(displacement)) return ErOutOfRange;
        // Counted from the end of the instruction, modulo 2^32 like every position.
        const auto target = static_cast<std::uint32_t>(reader.position()) + displacement;
        // Example: an instruction ending at position 20 with displacement 0xFFFFFFF6 jumps to
        // position 10; a target past the code gets an end placeholder carrying ErOutOfRange.
        instruction.target = indexAt(target);
        return ErNoError;
    }

    ErrorCode handlerPositions(ByteReader& reader, Instruction& instruction) {
        // All handler positions are read before any is resolved, because each counts from the end
        // of the whole instruction.
        for (std::uint32_t& value : instruction.handler)
            if (!reader.readU32(value)) return ErOutOfRange;
        const auto base = static_cast<std::uint32_t>(reader.position());
        for (std::uint32_t& value : instruction.handler) {
            // kNoPosition is kept as is and marks a handler that is absent.
            if (value == kNoPosition) continue;
            // The stored value stays an absolute byte position, not an instruction index; indexAt
            // only makes sure the code there gets decoded.
            value += base;
            // A position outside the code is refused when the handler is pushed.
            if (value < code_.size()) indexAt(value);
        }
        return ErNoError;
    }

    ErrorCode operands(ByteReader& reader, Instruction& instruction, std::uint8_t count) {
        for (std::uint8_t i = 0; i < count; ++i) {
            const ErrorCode error = operand(reader, instruction.operands[i]);
            if (error != ErNoError) return error;
            // operandCount rises only after each operand decodes, so after a failure it counts
            // only the operands that decoded fully.
            instruction.operandCount = i + 1;
        }
        return ErNoError;
    }

    ErrorCode variable(std::uint32_t index, VariableRef& ref, Slot*& global) {
        // Indices below kFirstLocalIndex name globals, which must lie within the globals already
        // loaded; their slot pointer is resolved now.
        if (index < kFirstLocalIndex) {
            if (index >= context_.globals.count()) return erOutOfGlobalVarsRange;
            ref = {.scope = VariableRef::Global,
                   .frameCode = tcReturnAddress,
                   .frameOffset = 0,
                   .index = static_cast<std::int32_t>(index)};
            global = context_.globals.at(index);
            return ErNoError;
        }
        // Higher indices are locals, numbered from kLocalIndexBias; they are not range-checked
        // here.
        ref = {.scope = VariableRef::Local,
               .frameCode = tcReturnAddress,
               .frameOffset = 0,
               .index = static_cast<std::int32_t>(index - kLocalIndexBias)};
        return ErNoError;
    }

    ErrorCode operand(ByteReader& reader, Operand& out) {
        std::uint8_t kind = 0;
        std::uint32_t index = 0;
        // Checking for the kind byte and the 32-bit index together lets the two unchecked reads
        // below succeed.
        if (reader.remaining() < 5) return ErOutOfRange;
        reader.readU8(kind);
        reader.readU32(index);
        // Reset so that nothing from an earlier use of the operand, such as elementNumber,
        // survives.
        out = Operand{};
        switch (kind) {
            case okVariable:
                out.kind = Operand::Variable;
                return variable(index, out.variable, out.slot);
            case okConstant: {
                out.kind = Operand::Constant;
                if (index >= context_.types.size()) return erInvalidType;
                // The slot is added before its data is read, so a failed read still leaves its
                // entry in out_.constants.
                Slot& constant = out_.constants.push(*context_.types[index]);
                out.slot = &constant;
                switch (readConstantData(reader, constant.data(), constant.type())) {
                    case ConstantData::Read:
                        return ErNoError;
                    case ConstantData::ShortData:
                        return ErOutOfRange;
                    case ConstantData::NoEncoding:
                        return erInvalidType;
                }
                // Reached only for a result outside the three named ones.
                return erInvalidType;
            }
            case okIndexed: {
                out.kind = Operand::IndexedByNumber;
                const ErrorCode error = variable(index, out.variable, out.slot);
                if (error != ErNoError) return error;
                return reader.readU32(out.elementNumber) ? ErNoError : ErOutOfRange;
            }
            case okVarIndexed: {
                out.kind = Operand::IndexedByVariable;
                ErrorCode error = variable(index, out.variable, out.slot);
                if (error != ErNoError) return error;
                std::uint32_t indexVariable = 0;
                if (!reader.readU32(indexVariable)) return ErOutOfRange;
                // variable still range-checks a global index, but the index variable's slot
                // pointer is dropped; only its reference is kept.
                Slot* unused = nullptr;
                return variable(indexVariable, out.indexVariable, unused);
            }
            default:
                return erInvalidOpcodeParameter;
        }
    }

    const std::vector<std::uint8_t>& code_;
    std::string_view bytes_;
    const DecodeContext& context_;
    DecodedCode& out_;
    // Indices of placeholders made but not yet decoded.
    std::deque<std::uint32_t> pending_;
    // Pairs of a position at or past the end of the code and its placeholder's index.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends_;
};

}  // namespace

void decodeCode(const std::vector<std::uint8_t>& code, const DecodeContext& context,
                DecodedCode& decoded) {
    Decoder(code, context, decoded).decodeAll();
}

// The 8 bytes per code byte come from a slot of at most 48 bytes spread over the at least six
// bytes each constant operand takes; 1,000 bytes of code thus cost 1,000 × (sizeof(Instruction) +
// 12) bytes.
std::uint64_t decodedCodeCost(std::size_t codeLength) {
    // Every byte may start an instruction and has its entry in the position table; a constant
    // operand takes at least six bytes and one slot of at most 48 bytes beyond its data.
    return std::uint64_t(codeLength) * (sizeof(Instruction) + sizeof(std::uint32_t) + 8);
}

}  // namespace tarn::script::runtime
