/*
 * Turns a compiled container into a readable text listing. disassembleContainer loads the image
 * with ListingExec, which accepts host routines whether or not they are bound here, and on success
 * hands the interpreter to a Lister. Lister first numbers the types by their records. It then
 * writes a header with the version read from the image, followed by the types, the globals, the
 * procedures, and a disassembly of each script procedure's code. Operands are decoded by the
 * layout letters opcodeOperands gives. Constants are rebuilt into a temporary typed value and
 * printed through describeValue and quoted.
 */
#include "script/runtime/disassembler.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

#include "script/error_code.h"
#include "script/opcodes.h"
#include "script/runtime/byte_reader.h"
#include "script/runtime/constant_data.h"
#include "script/runtime/exec.h"
#include "script/runtime/number_text.h"
#include "script/runtime/proc_rec.h"
#include "script/runtime/slot.h"
#include "script/runtime/text_conversion.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_layout.h"
#include "script/runtime/value_lifecycle.h"
#include "script/type_code.h"

namespace tarn::script::runtime {

namespace {

// Loads every container, whether or not its host routines are known here.
class ListingExec : public Exec {
protected:
    // Lets the base do whatever binding it can, then answers true regardless, so an unknown host
    // routine never fails the load; listProcedures later shows whether a handler was set.
    bool resolveExternal(std::string_view name, ExternalProcRec& proc) override {
        Exec::resolveExternal(name, proc);
        return true;
    }
};

std::string hex(std::uint32_t value, int digits) {
    char text[16];
    // The width comes from digits, so hex(0x1A, 4) gives "001A"; wider values are not cut.
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// A string as a quoted literal; characters outside printable ASCII as #nn.
std::string quoted(std::string_view text) {
    std::string out;
    bool inQuotes = false;
    for (const unsigned char c : text) {
        const bool plain = c >= 0x20 && c < 0x7F;
        // Each switch between printable and escaped characters opens or closes a quote: "a\nb"
        // gives 'a'#10'b'.
        if (plain != inQuotes) {
            out += '\'';
            inQuotes = plain;
        }
        if (!plain) {
            out += '#' + std::to_string(c);
        } else {
            out += static_cast<char>(c);
            // A quote character inside the literal is doubled.
            if (c == '\'') out += '\'';
        }
    }
    // Closes a quote left open; an empty string becomes ''.
    if (inQuotes || out.empty()) out += out.empty() ? "''" : "'";
    return out;
}

std::string describeValue(const void* data, const TypeRec& type) {
    switch (type.code) {
        case tcU8:
        case tcS8:
        case tcU16:
        case tcS16:
        case tcS32:
        case tcS64:
            // These kinds are read as a signed 64-bit number; U32 goes through the unsigned reader
            // instead.
            return std::to_string(getInt64Value(data, type));
        case tcU32:
            return std::to_string(getUIntValue(data, type));
        case tcSingle:
        case tcDouble:
        case tcExtended:
            return formatFloat(getRealValue(data, type));
        case tcCurrency:
            return formatCurrency(getCurrencyValue(data, type));
        case tcString:
        case tcPChar:
        case tcChar:
            return quoted(getStringValue(data, type).view());
        case tcWideString:
        case tcWideChar:
            return quoted(narrow(getWideStringValue(data, type).view()).view());
        case tcProcPtr:
            return "proc " + std::to_string(static_cast<const ProcPtrValue*>(data)->procNumber);
        case tcSet: {
            std::string bits = "[";
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            // Bits count from bit 0 of byte 0: a first byte with bits 1 and 3 set prints [1,3].
            for (std::uint32_t bit = 0; bit < type.setBitSize; ++bit) {
                if (!(bytes[bit / 8] & (1u << (bit % 8)))) continue;
                if (bits.size() > 1) bits += ',';
                bits += std::to_string(bit);
            }
            return bits + "]";
        }
        default:
            return "?";
    }
}

class Lister {
public:
    Lister(Exec& exec, std::string& out) : exec_(exec), out_(out) {
        // Lets typeName turn a type record back into its number; a record not in the map prints
        // T?.
        for (std::size_t i = 0; i < exec.typeCount(); ++i)
            typeNumbers_[exec.type(i)] = static_cast<std::uint32_t>(i);
    }

    void listAll(std::string_view image) {
        // Starts after the four-byte magic to read the version. The image was already accepted by
        // loadProgram, so the result of the read is not checked.
        ByteReader header(image, 4);
        std::uint32_t version = 0;
        header.readU32(version);
        out_ += "container version " + std::to_string(version) + ": " +
                std::to_string(exec_.typeCount()) + " types, " + std::to_string(exec_.procCount()) +
                " procedures, " + std::to_string(exec_.globals().count()) + " globals, main " +
                procName(exec_.mainProcIndex()) + "\n";
        listTypes();
        listGlobals();
        listProcedures();
        // Only script procedures have code to list; host routines are skipped.
        for (std::size_t i = 0; i < exec_.procCount(); ++i)
            if (const auto* script = dynamic_cast<const InternalProcRec*>(exec_.proc(i)))
                listCode(static_cast<std::uint32_t>(i), *script);
    }

private:
    std::string typeName(const TypeRec* type) const {
        const auto found = typeNumbers_.find(type);
        return found == typeNumbers_.end() ? "T?" : "T" + std::to_string(found->second);
    }

    std::string procName(std::uint32_t number) const {
        std::string name = "#" + std::to_string(number);
        if (number >= exec_.procCount()) return name;
        const ProcRec* proc = exec_.proc(number);
        if (const auto* script = dynamic_cast<const InternalProcRec*>(proc))
            return name + " " + script->exportName;
        // Anything that is not a script procedure is taken as a host routine; its declaration
        // stands in when it has no name.
        const auto& external = static_cast<const ExternalProcRec&>(*proc);
        return name + " " + (external.name.empty() ? external.declaration : external.name);
    }

    void listTypes() {
        out_ += "types\n";
        for (std::size_t i = 0; i < exec_.typeCount(); ++i) {
            const TypeRec& type = *exec_.type(i);
            out_ += "  T" + std::to_string(i) + "  " + typeCodeName(type.code);
            if (!type.exportName.empty()) out_ += " \"" + type.exportName + "\"";
            out_ += kindData(type) + "\n";
        }
    }

    std::string kindData(const TypeRec& type) const {
        switch (type.code) {
            case tcRecord: {
                std::string fields;
                for (const TypeRec* field : type.fieldTypes)
                    fields += (fields.empty() ? "" : ", ") + typeName(field);
                return " (" + fields + ")";
            }
            case tcArray:
                return " of " + typeName(type.elementType);
            case tcStaticArray:
                return " [" + std::to_string(type.elementCount) + "] of " +
                       typeName(type.elementType);
            case tcSet:
                return " of " + std::to_string(type.setBitSize) + " elements";
            case tcClass:
                return " class " + type.className;
            case tcProcPtr: {
                if (type.parameterInfo.empty()) return {};
                // Entry 0 tells a function from a procedure; each later entry is true for a var
                // parameter and false for a value one. For example, {true, false, true} gives "
                // function (value, var)".
                std::string info = type.parameterInfo[0] ? " function (" : " procedure (";
                for (std::size_t i = 1; i < type.parameterInfo.size(); ++i)
                    info +=
                        std::string(i > 1 ? ", " : "") + (type.parameterInfo[i] ? "var" : "value");
                return info + ")";
            }
            default:
                return {};
        }
    }

    void listGlobals() {
        out_ += "globals\n";
        for (std::uint32_t i = 0; i < exec_.globals().count(); ++i) {
            const Slot& global = *exec_.globalVariable(i);
            out_ += "  G" + std::to_string(i) + "  " + typeName(&global.type()) + "\n";
        }
    }

    void listProcedures() {
        out_ += "procedures\n";
        for (std::size_t i = 0; i < exec_.procCount(); ++i) {
            const ProcRec* proc = exec_.proc(i);
            out_ += "  " + procName(static_cast<std::uint32_t>(i));
            if (const auto* script = dynamic_cast<const InternalProcRec*>(proc)) {
                out_ += "  script, " + std::to_string(script->code.size()) + " bytes";
                if (!script->exportDeclaration.empty())
                    out_ += ", \"" + script->exportDeclaration + "\"";
            } else {
                const auto& external = static_cast<const ExternalProcRec&>(*proc);
                // A missing handler means ListingExec let the routine load without a binding.
                out_ += external.handler ? "  host" : "  host, not bound here";
                if (!external.name.empty() && !external.declaration.empty())
                    out_ += ", \"" + external.declaration + "\"";
            }
            out_ += "\n";
        }
    }

    // Operands start after the longest opcode name ("  0000  opSetPointerToCopy ").
    static constexpr std::size_t kOperandColumn = 28;

    void listCode(std::uint32_t number, const InternalProcRec& proc) {
        out_ += "code of " + procName(number) + "\n";
        const std::string_view bytes(reinterpret_cast<const char*>(proc.code.data()),
                                     proc.code.size());
        ByteReader reader(bytes);
        while (reader.remaining() > 0) {
            const auto start = static_cast<std::uint32_t>(reader.position());
            std::uint8_t opcode = 0;
            reader.readU8(opcode);
            std::string line = "  " + hex(start, 4) + "  ";
            // An unknown byte has no layout, so it is listed as a raw byte and decoding goes on
            // from the next byte.
            if (!opcodeOperands(opcode)) {
                out_ += line + "byte " + hex(opcode, 2) + "\n";
                continue;
            }
            std::string operands;
            if (!readOperands(reader, opcode, operands)) {
                out_ += line + opcodeName(opcode) + " (operands cut short)\n";
                // An instruction cut short ends the listing of this procedure.
                return;
            }
            line += opcodeName(opcode);
            // Pads the line to kOperandColumn so the operands line up.
            if (!operands.empty()) line.append(kOperandColumn - line.size(), ' ') += operands;
            out_ += line + "\n";
        }
    }

    // Reads the operands the layout letters name; jump and handler targets are shown as the
    // code positions they reach, which are known once the whole instruction is read.
    bool readOperands(ByteReader& reader, std::uint8_t opcode, std::string& text) {
        // Stands in for a target while operands are read, because a target is the instruction's
        // end plus the displacement, and the end is known only after the last operand.
        constexpr char kTargetMark = '\x01';
        std::vector<std::uint32_t> displacements;
        for (const char* letter = opcodeOperands(opcode); *letter; ++letter) {
            if (!text.empty()) text += ", ";
            std::uint8_t byte = 0;
            std::uint32_t number = 0;
            switch (*letter) {
                case 'b':
                    if (!reader.readU8(byte)) return false;
                    text += std::to_string(byte);
                    break;
                case 'u':
                    if (!reader.readU32(number)) return false;
                    // A 'u' operand is a procedure number for opCall and a type number otherwise.
                    text += opcode == opCall ? procName(number) : "T" + std::to_string(number);
                    break;
                case 'j':
                case 'h':
                    if (!reader.readU32(number)) return false;
                    // A handler operand equal to kNoPosition means there is no handler, printed as
                    // "-".
                    if (*letter == 'h' && number == kNoPosition) {
                        text += "-";
                    } else {
                        text += kTargetMark;
                        displacements.push_back(number);
                    }
                    break;
                case 'v':
                    if (!readValue(reader, text)) return false;
                    break;
            }
        }
        const auto end = static_cast<std::uint32_t>(reader.position());
        std::size_t at = 0;
        for (const std::uint32_t displacement : displacements) {
            at = text.find(kTargetMark, at);
            // The target is counted from the end of the instruction: an end of 0x0010 with
            // displacement 8 gives "-> 0018". The sum wraps modulo 2^32.
            const std::string target = "-> " + hex(end + displacement, 4);
            text.replace(at, 1, target);
            // Moving past the inserted text makes each search find the next mark, so marks pair
            // with displacements in order. Constants cannot hold a raw byte 1, because quoted
            // writes it as #1.
            at += target.size();
        }
        return true;
    }

    static std::string variable(std::uint32_t index) {
        // Indexes below kFirstLocalIndex are globals. Those above kLocalIndexBias are locals
        // numbered from 0, and the bias itself is the result. Those just below the bias are
        // parameters counted downward, so kLocalIndexBias - 1 is P0.
        if (index < kFirstLocalIndex) return "G" + std::to_string(index);
        if (index > kLocalIndexBias) return "L" + std::to_string(index - kLocalIndexBias - 1);
        if (index == kLocalIndexBias) return "RET";
        return "P" + std::to_string(kLocalIndexBias - 1 - index);
    }

    bool readValue(ByteReader& reader, std::string& text) {
        std::uint8_t kind = 0;
        std::uint32_t index = 0;
        std::uint32_t second = 0;
        // Every value operand starts with a kind byte and a 32-bit index; for a constant the index
        // is its type number.
        if (!reader.readU8(kind) || !reader.readU32(index)) return false;
        switch (kind) {
            case okVariable:
                text += variable(index);
                return true;
            case okIndexed:
                if (!reader.readU32(second)) return false;
                text += variable(index) + "[" + std::to_string(second) + "]";
                return true;
            case okVarIndexed:
                if (!reader.readU32(second)) return false;
                text += variable(index) + "[" + variable(second) + "]";
                return true;
            case okConstant:
                return readConstant(reader, index, text);
            default:
                // An unknown kind is printed with its number and decoding goes on.
                text += "kind " + std::to_string(kind) + "?";
                return true;
        }
    }

    bool readConstant(ByteReader& reader, std::uint32_t typeNumber, std::string& text) {
        // A type number outside the program counts as operands cut short.
        if (typeNumber >= exec_.typeCount()) return false;
        const TypeRec& type = *exec_.type(typeNumber);
        // The temporary value is made for the type and released through disposeTypedValue on every
        // return, including failures.
        std::unique_ptr<Slot, void (*)(Slot*)> value(newTypedValue(type), disposeTypedValue);
        if (readConstantData(reader, value->data(), type) != ConstantData::Read) return false;
        text += "T" + std::to_string(typeNumber) + " " + describeValue(value->data(), type);
        return true;
    }

    Exec& exec_;
    std::string& out_;
    std::map<const TypeRec*, std::uint32_t> typeNumbers_;
};

}  // namespace

bool disassembleContainer(std::string_view image, std::string& listing) {
    ListingExec exec;
    if (!exec.loadProgram(image)) {
        // On a failed load the listing holds the error text instead.
        listing = errorText(exec.exceptionCode(), exec.exceptionParam());
        return false;
    }
    // Cleared first because Lister only appends.
    listing.clear();
    Lister(exec, listing).listAll(image);
    return true;
}

}  // namespace tarn::script::runtime
