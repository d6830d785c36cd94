#pragma once

#include <cstdint>
#include <string>

#include "script/runtime/value_stack.h"

namespace tarn::script::runtime {

// An attribute attached to a type or a procedure: the attribute type's name and its values.
struct RuntimeAttribute {
    std::string typeName;
    std::uint32_t typeNameHash = 0;
    ValueStack values;
};

}  // namespace tarn::script::runtime
