#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "script/runtime/interface_ref.h"
#include "script/runtime/shared_string.h"

namespace tarn::script::runtime {

class HostClass;
class HostObject;
class ScriptProcedure;

// A method of the host that an event property holds: a script procedure bound by an
// interpreter, or a native method of the host, or nothing. A native method's code is a
// HostCallable whose first parameter is the object, and its data that object, so that scripts
// can call it through a procedural value.
struct HostMethod {
    std::shared_ptr<ScriptProcedure> procedure;
    void* code = nullptr;
    void* data = nullptr;

    bool empty() const { return !procedure && !code; }
};

// A value of a published property, by its kind.
struct PropertyValue {
    std::int64_t ordinal = 0;  // ordinal, set and character properties
    long double real = 0;
    ScriptString text;
    HostObject* object = nullptr;
    HostMethod method;
};

// A property that host objects of a class publish by name: the fallback for class members
// that no registration names.
class PublishedProperty {
public:
    enum class Kind { Ordinal, Set, Real, String, Object, Method };

    virtual ~PublishedProperty() = default;
    virtual Kind kind() const = 0;
    virtual bool writable() const = 0;
    virtual PropertyValue read(HostObject& object) const = 0;
    virtual void write(HostObject& object, const PropertyValue& value) const = 0;
};

// What the host says about a class of its objects: its name, its ancestor, and the properties
// it publishes.
class HostClass {
public:
    HostClass(std::string name, const HostClass* parent)
        : name_(std::move(name)), parent_(parent) {}
    virtual ~HostClass() = default;
    HostClass(const HostClass&) = delete;
    HostClass& operator=(const HostClass&) = delete;

    const std::string& name() const { return name_; }
    const HostClass* parent() const { return parent_; }

    bool inheritsFrom(const HostClass& ancestor) const {
        for (const HostClass* c = this; c; c = c->parent())
            if (c == &ancestor) return true;
        return false;
    }

    // The published property of that name (without regard to case), or null.
    virtual const PublishedProperty* publishedProperty(std::string_view) const { return nullptr; }

private:
    std::string name_;
    const HostClass* parent_;
};

// An object of the host that a script holds in a class-typed variable. The host decides how
// long its objects live; objects a script creates it frees through their classes' own members.
class HostObject {
public:
    virtual ~HostObject() = default;
    virtual const HostClass& hostClass() const = 0;
    // The interface of that GUID with one reference added, or null when the object has none.
    virtual Unknown* queryInterface(const Guid&) { return nullptr; }
};

}  // namespace tarn::script::runtime
