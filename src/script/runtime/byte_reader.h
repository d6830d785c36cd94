#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarn::script::runtime {

// Reads little-endian numbers and byte runs from untrusted bytes; every read checks what remains
// and fails, leaving the position where it was, when the bytes run out.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes, std::size_t position = 0)
        : bytes_(bytes), position_(position) {}

    std::size_t position() const { return position_; }
    std::size_t remaining() const {
        return position_ <= bytes_.size() ? bytes_.size() - position_ : 0;
    }

    bool readU8(std::uint8_t& value) {
        if (remaining() < 1) return false;
        value = static_cast<std::uint8_t>(bytes_[position_++]);
        return true;
    }

    bool readU16(std::uint16_t& value) { return readLittleEndian(value); }
    bool readU32(std::uint32_t& value) { return readLittleEndian(value); }
    bool readU64(std::uint64_t& value) { return readLittleEndian(value); }

    bool readBytes(std::size_t count, std::string_view& bytes) {
        if (remaining() < count) return false;
        bytes = bytes_.substr(position_, count);
        position_ += count;
        return true;
    }

    // A u32 length followed by that many bytes.
    bool readCountedBytes(std::string_view& bytes) {
        const std::size_t start = position_;
        std::uint32_t length = 0;
        if (readU32(length) && readBytes(length, bytes)) return true;
        position_ = start;
        return false;
    }

private:
    template <typename T>
    bool readLittleEndian(T& value) {
        if (remaining() < sizeof(T)) return false;
        T result = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            result |= T(static_cast<std::uint8_t>(bytes_[position_ + i])) << (8 * i);
        position_ += sizeof(T);
        value = result;
        return true;
    }

    std::string_view bytes_;
    std::size_t position_;
};

}  // namespace tarn::script::runtime
