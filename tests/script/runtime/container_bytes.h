#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarn::script::runtime::test {

// Builds compiled containers byte by byte, little-endian, for loader and interpreter tests.
class ContainerBytes {
public:
    // The 28-byte header.
    static ContainerBytes header(std::uint32_t types, std::uint32_t procs, std::uint32_t globals,
                                 std::uint32_t mainProc = 0xFFFFFFFF, std::uint32_t version = 22) {
        ContainerBytes bytes;
        bytes.raw("KOVA").u32(version).u32(types).u32(procs).u32(globals).u32(mainProc).u32(0);
        return bytes;
    }

    ContainerBytes& u8(std::uint8_t value) {
        data_ += char(value);
        return *this;
    }
    ContainerBytes& u16(std::uint16_t value) {
        return u8(std::uint8_t(value)).u8(std::uint8_t(value >> 8));
    }
    ContainerBytes& u32(std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            u8(std::uint8_t(value >> (8 * i)));
        return *this;
    }
    ContainerBytes& raw(std::string_view bytes) {
        data_ += bytes;
        return *this;
    }
    // A u32 length and the bytes.
    ContainerBytes& text(std::string_view bytes) {
        return u32(std::uint32_t(bytes.size())).raw(bytes);
    }

    // The code byte of a type entry; kind data, export name and attributes follow.
    ContainerBytes& type(std::uint8_t code) { return u8(code); }
    // An attributes block with no attributes (types carry one from version 21 on).
    ContainerBytes& noAttributes() { return u32(0); }
    // A type entry of a code without kind data, with its empty attributes block.
    ContainerBytes& plainType(std::uint8_t code) { return type(code).noAttributes(); }

    // A script procedure whose code lies at `offset` (an export block follows when named).
    ContainerBytes& scriptProc(std::uint32_t offset, std::uint32_t length) {
        return u8(0).u32(offset).u32(length);
    }

    const std::string& data() const { return data_; }
    std::size_t size() const { return data_.size(); }
    operator std::string_view() const { return data_; }  // NOLINT

private:
    std::string data_;
};

}  // namespace tarn::script::runtime::test
