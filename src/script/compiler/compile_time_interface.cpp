/*
 * Lays out interface GUIDs in container byte order and computes where a method sits in the host's
 * method table by adding up the methods of every ancestor in the parent chain.
 */
#include "script/compiler/compile_time_interface.h"

namespace tarn::script::compiler {

GuidBytes makeGuid(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                   const std::array<std::uint8_t, 8>& data4) {
    GuidBytes guid{};
    // The low byte comes first: a data1 of 0x11223344 is stored as 44 33 22 11.
    for (std::size_t i = 0; i < 4; ++i)
        guid[i] = std::uint8_t(data1 >> (8 * i));
    guid[4] = std::uint8_t(data2);
    guid[5] = std::uint8_t(data2 >> 8);
    guid[6] = std::uint8_t(data3);
    guid[7] = std::uint8_t(data3 >> 8);
    for (std::size_t i = 0; i < 8; ++i)
        guid[8 + i] = data4[i];
    return guid;
}

std::uint32_t Interface::slotNumber(std::size_t methodIndex) const {
    std::size_t slot = methodIndex;
    // Placeholder slots count as well. With a parent of 3 methods and a grandparent of 2, method
    // index 0 is slot 5.
    for (const Interface* ancestor = parent; ancestor; ancestor = ancestor->parent)
        slot += ancestor->methods.size();
    return static_cast<std::uint32_t>(slot);
}

bool Interface::descendsFrom(const Interface& ancestor) const {
    for (const Interface* current = this; current; current = current->parent)
        if (current == &ancestor) return true;
    return false;
}

}  // namespace tarn::script::compiler
