#pragma once

#include "script/runtime/interface_ref.h"

namespace tarn::script::runtime {

// An object of the host that a script holds in a class-typed variable. Scripts never own host
// objects: the host decides how long they live.
class HostObject {
public:
    virtual ~HostObject() = default;
    // The interface of that GUID with one reference added, or null when the object has none.
    virtual Unknown* queryInterface(const Guid&) { return nullptr; }
};

}  // namespace tarn::script::runtime
