#pragma once

#include <array>
#include <cstdint>

// Interfaces that scripts hold: reference counted and asked for other interfaces by GUID. The
// host's automation objects and the objects of the class importer implement them.
namespace tarn::script::runtime {

struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::array<std::uint8_t, 8> data4{};

    friend bool operator==(const Guid&, const Guid&) = default;
};

class HostCall;

class Unknown {
public:
    virtual void addRef() = 0;
    virtual void release() = 0;
    // The interface of that GUID with one reference added for the caller, or null.
    virtual Unknown* queryInterface(const Guid& id) = 0;
    // Calls the interface's method of that slot with a script's arguments; false when there
    // is none or the arguments do not fit.
    virtual bool callMethod(std::uint32_t /*slot*/, const HostCall& /*call*/) { return false; }

protected:
    virtual ~Unknown() = default;
};

// A counted reference to an interface: one pointer, null for none, so that zero-filled memory is
// no reference.
class InterfaceRef {
public:
    InterfaceRef() = default;
    // Takes over a reference the caller already holds.
    static InterfaceRef adopt(Unknown* object) {
        InterfaceRef ref;
        ref.object_ = object;
        return ref;
    }
    // Adds a reference of its own.
    explicit InterfaceRef(Unknown* object) : object_(object) {
        if (object_) object_->addRef();
    }
    InterfaceRef(const InterfaceRef& other) : InterfaceRef(other.object_) {}
    InterfaceRef(InterfaceRef&& other) noexcept : object_(other.object_) {
        other.object_ = nullptr;
    }
    InterfaceRef& operator=(const InterfaceRef& other) {
        // Taken before resetting: `other` may be this reference.
        Unknown* incoming = other.object_;
        if (incoming) incoming->addRef();
        reset();
        object_ = incoming;
        return *this;
    }
    InterfaceRef& operator=(InterfaceRef&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = other.object_;
            other.object_ = nullptr;
        }
        return *this;
    }
    ~InterfaceRef() { reset(); }

    void reset() {
        if (object_) object_->release();
        object_ = nullptr;
    }
    Unknown* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    friend bool operator==(const InterfaceRef& a, const InterfaceRef& b) {
        return a.object_ == b.object_;
    }

    // The interface of that GUID, or no reference when the object does not have it.
    InterfaceRef query(const Guid& id) const {
        return adopt(object_ ? object_->queryInterface(id) : nullptr);
    }

private:
    Unknown* object_ = nullptr;
};

static_assert(sizeof(InterfaceRef) == sizeof(void*));

// The GUID of automation (late-bound dispatch) interfaces.
inline constexpr Guid kDispatchGuid{
    0x00020400, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

}  // namespace tarn::script::runtime
