/*
 * Reads constants in their stored form into memory already laid out for the given type. The type
 * code picks the encoding: fixed-size values and sets are copied byte for byte, counted texts
 * become string values, wide strings are assembled from little-endian pairs, and procedure numbers
 * become procedural values. Short input and types with no encoding are reported through the result
 * instead of being written partly.
 */
#include "script/runtime/constant_data.h"

#include <bit>
#include <cstring>

#include "script/extended_real.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_layout.h"

namespace tarn::script::runtime {

namespace {

// Stored numbers are little-endian, as this machine's.
static_assert(std::endian::native == std::endian::little);

ConstantData readFixed(ByteReader& reader, void* data, std::size_t size) {
    std::string_view bytes;
    // On short input nothing is copied, so the value keeps its zeroed state.
    if (!reader.readBytes(size, bytes)) return ConstantData::ShortData;
    std::memcpy(data, bytes.data(), size);
    return ConstantData::Read;
}

}  // namespace

ConstantData readConstantData(ByteReader& reader, void* data, const TypeRec& type) {
    std::string_view bytes;
    switch (type.code) {
        case tcU8:
        case tcS8:
        case tcChar:
            return readFixed(reader, data, 1);
        case tcU16:
        case tcS16:
        case tcWideChar:
            return readFixed(reader, data, 2);
        case tcU32:
        case tcS32:
        case tcSingle:
            return readFixed(reader, data, 4);
        case tcDouble:
        case tcS64:
        case tcCurrency:
            return readFixed(reader, data, 8);
        case tcProcPtr: {
            std::uint32_t number = 0;
            // The number is stored with the value's other two fields null.
            if (!reader.readU32(number)) return ConstantData::ShortData;
            *static_cast<ProcPtrValue*>(data) = {number, nullptr, nullptr};
            return ConstantData::Read;
        }
        case tcExtended: {
            // Ten stored bytes, turned into the machine's long double by extendedFromBytes.
            if (!reader.readBytes(10, bytes)) return ConstantData::ShortData;
            ExtendedBytes stored;
            std::memcpy(stored.data(), bytes.data(), stored.size());
            *static_cast<long double*>(data) = extendedFromBytes(stored);
            return ConstantData::Read;
        }
        case tcString:
            if (!reader.readCountedBytes(bytes)) return ConstantData::ShortData;
            *static_cast<ScriptString*>(data) = ScriptString(bytes);
            return ConstantData::Read;
        case tcPChar: {
            if (!reader.readCountedBytes(bytes)) return ConstantData::ShortData;
            auto& value = *static_cast<PCharValue*>(data);
            // keeper owns the bytes; chars is set after it so that it points into the stored copy,
            // not into the image.
            value.keeper = ScriptString(bytes);
            value.chars = value.keeper.data();
            return ConstantData::Read;
        }
        case tcWideString: {
            std::uint32_t count = 0;
            // The count is widened before doubling, so a count near 2^32 asks for its true byte
            // length instead of a wrapped one.
            if (!reader.readU32(count) || !reader.readBytes(std::size_t(count) * 2, bytes))
                return ConstantData::ShortData;
            WideString text;
            text.resize(count);
            char16_t* characters = text.mutableData();
            // Each pair is low byte first: bytes 0x41 0x00 give the character with code 0x41.
            for (std::uint32_t i = 0; i < count; ++i)
                characters[i] =
                    char16_t(std::uint8_t(bytes[2 * i]) | (std::uint8_t(bytes[2 * i + 1]) << 8));
            *static_cast<WideString*>(data) = std::move(text);
            return ConstantData::Read;
        }
        case tcSet:
            // A set takes as many bytes as its type's computed size.
            return readFixed(reader, data, type.size);
        default:
            return ConstantData::NoEncoding;
    }
}

}  // namespace tarn::script::runtime
