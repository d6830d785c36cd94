#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "script/compiler/entity_name.h"
#include "script/compiler/parameter_decl.h"

namespace tarn::script::compiler {

class InterfaceType;

// An interface's GUID in container order: a 32-bit and two 16-bit little-endian integers, then
// eight bytes.
using GuidBytes = std::array<std::uint8_t, 16>;
GuidBytes makeGuid(std::uint32_t data1, std::uint16_t data2, std::uint16_t data3,
                   const std::array<std::uint8_t, 8>& data4);

// A slot of an interface's method table.
struct InterfaceMethod {
    ParametersDecl parameters;
    std::uint8_t callingConvention = 0;
    std::int32_t accessor = -1;
};

// The compiler's description of a host interface.
class Interface {
public:
    Interface(std::string_view name, const GuidBytes& guid) : name(name), guid(guid) {}

    // An unnamed slot that keeps the slot numbers aligned with the host's interface.
    void addPlaceholderMethod() { methods.emplace_back(); }
    // A method's slot counts the methods of every ancestor first.
    std::uint32_t slotNumber(std::size_t methodIndex) const;
    // True when this interface is `ancestor` or descends from it.
    bool descendsFrom(const Interface& ancestor) const;

    EntityName name;
    GuidBytes guid;
    Interface* parent = nullptr;
    std::vector<InterfaceMethod> methods;
    InterfaceType* type = nullptr;
    std::int32_t castAccessor = -1;
    std::int32_t nilAccessor = -1;
};

}  // namespace tarn::script::compiler
