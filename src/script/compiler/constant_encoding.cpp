/*
 * Serializes constant values into the byte form that constant operands carry, choosing the layout
 * by the container base code of the value's real type. hasConstantEncoding decides which types
 * qualify, and appendConstantData appends one value to an output buffer. A caller is expected to
 * check a type with the first before encoding a value of it with the second.
 */
#include "script/compiler/constant_encoding.h"

#include <bit>
#include <cstdint>

#include "script/compiler/compile_type.h"
#include "script/compiler/constant_value.h"

namespace tarn::script::compiler {
namespace {

// Writes the lowest byte first: 0x1234 with two bytes appends 0x34 and then 0x12.
void appendLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

bool hasConstantEncoding(Type& type) {
    // Decided by the underlying real type's container code, so aliases and enumerations follow
    // their base type.
    switch (containerCode(*type.realType())) {
        case tcU8:
        case tcS8:
        case tcChar:
        case tcU16:
        case tcS16:
        case tcWideChar:
        case tcU32:
        case tcS32:
        case tcSingle:
        case tcProcPtr:
        case tcDouble:
        case tcS64:
        case tcCurrency:
        case tcExtended:
        case tcString:
        case tcPChar:
        case tcWideString:
        case tcSet:
            return true;
        default:
            return false;
    }
}

void appendConstantData(std::string& out, const ConstantValue& value) {
    const Type& type = *value.type().realType();
    switch (containerCode(type)) {
        case tcU8:
        case tcS8:
        case tcChar:
            // Only the lowest byte of the integer is kept.
            appendLittleEndian(out, static_cast<std::uint64_t>(value.integer()), 1);
            return;
        case tcU16:
        case tcS16:
        case tcWideChar:
            appendLittleEndian(out, static_cast<std::uint64_t>(value.integer()), 2);
            return;
        case tcU32:
        case tcS32:
        case tcProcPtr:
            appendLittleEndian(out, static_cast<std::uint64_t>(value.integer()), 4);
            return;
        case tcS64:
        case tcCurrency:
            appendLittleEndian(out, static_cast<std::uint64_t>(value.integer()), 8);
            return;
        case tcSingle:
            // The real is narrowed to float, and its bit pattern is written as a 32-bit integer.
            appendLittleEndian(out, std::bit_cast<std::uint32_t>(static_cast<float>(value.real())),
                               4);
            return;
        case tcDouble:
            appendLittleEndian(out, std::bit_cast<std::uint64_t>(static_cast<double>(value.real())),
                               8);
            return;
        case tcExtended:
            // Extended values are copied from the stored bytes.
            for (const std::uint8_t byte : value.extendedBytes())
                out += static_cast<char>(byte);
            return;
        case tcWideString: {
            const std::u16string& text = value.wideText();
            // The length counts 16-bit code units, not bytes.
            appendLittleEndian(out, text.size(), 4);
            for (const char16_t c : text)
                appendLittleEndian(out, c, 2);
            return;
        }
        case tcString:
        case tcPChar:
            appendLittleEndian(out, value.bytes().size(), 4);
            out += value.bytes();
            return;
        // Sets are the only type hasConstantEncoding allows that reaches this default.
        default: {
            // A set takes exactly its type's size, whatever a host stored.
            std::string bytes = value.bytes();
            // resize pads a short value with zero bytes and cuts off a long one.
            bytes.resize(type.as<SetType>()->byteSize());
            out += bytes;
            return;
        }
    }
}

}  // namespace tarn::script::compiler
