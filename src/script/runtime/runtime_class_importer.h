#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/runtime/host_call.h"
#include "script/runtime/host_object.h"
#include "script/runtime/proc_rec.h"

namespace tarn::script::runtime {

class Exec;

// The members of a host class that scripts may call, by their upper-case names.
class RuntimeClass {
public:
    enum class MemberKind : std::uint8_t {
        Method = 0,
        VirtualMethod = 1,
        Property = 3,
        Constructor = 4,
        VirtualConstructor = 5,
        EventProperty = 6,
    };

    struct Member {
        std::string name;
        std::uint32_t hash;
        MemberKind kind;
        // Methods and constructors: the routine; properties: the read and write helpers, either
        // of which may be missing.
        std::unique_ptr<HostCallable> call;
        std::unique_ptr<HostCallable> read;
        std::unique_ptr<HostCallable> write;
        // Event properties: the method an object holds, and setting it; false when the object
        // is not of the member's class.
        std::function<std::optional<HostMethod>(HostObject&)> readEvent;
        std::function<bool(HostObject&, HostMethod)> writeEvent;
    };

    explicit RuntimeClass(const HostClass& hostClass);

    const std::string& name() const { return name_; }
    std::uint32_t hash() const { return hash_; }
    const HostClass& hostClass() const { return hostClass_; }

    // A member function, or a function whose first parameter is the object. Virtual member
    // functions dispatch as C++ does, so virtual and plain methods register alike.
    template <typename Method>
    RuntimeClass& addMethod(std::string_view name, Method method) {
        return add(name, MemberKind::Method, makeMethodCallable(std::move(method)), {}, {});
    }
    template <typename Method>
    RuntimeClass& addVirtualMethod(std::string_view name, Method method) {
        return add(name, MemberKind::VirtualMethod, makeMethodCallable(std::move(method)), {}, {});
    }
    // A function of (const HostClass& made, arguments...) that answers the new object; the
    // class is the one the script names, which may descend from this one.
    template <typename Factory>
    RuntimeClass& addConstructor(std::string_view name, Factory factory) {
        return add(name, MemberKind::Constructor, makeConstructorCallable(std::move(factory)), {},
                   {});
    }
    // Read helper: (object, index arguments...) answering the value; write helper: (object,
    // value, index arguments...). Pass nullptr for a helper the property lacks.
    template <typename Reader, typename Writer>
    RuntimeClass& addPropertyHelper(std::string_view name, Reader reader, Writer writer) {
        return add(name, MemberKind::Property, {}, helper(std::move(reader)),
                   helper(std::move(writer)));
    }
    // An event: the reader answers the HostMethod an object holds, the writer sets it; each is
    // a member function of class T or a function of (T*, ...).
    template <typename T, typename Reader, typename Writer>
    RuntimeClass& addEventPropertyHelper(std::string_view name, Reader reader, Writer writer) {
        auto member = std::make_unique<Member>();
        member->kind = MemberKind::EventProperty;
        if constexpr (!std::is_null_pointer_v<Reader>)
            member->readEvent = [reader](HostObject& object) -> std::optional<HostMethod> {
                T* typed = dynamic_cast<T*>(&object);
                if (!typed) return std::nullopt;
                return std::invoke(reader, typed);
            };
        if constexpr (!std::is_null_pointer_v<Writer>)
            member->writeEvent = [writer](HostObject& object, HostMethod method) {
                T* typed = dynamic_cast<T*>(&object);
                if (!typed) return false;
                std::invoke(writer, typed, std::move(method));
                return true;
            };
        return add(name, std::move(member));
    }

    // The newest member of that upper-case name, or null.
    const Member* findMember(std::string_view name) const;

private:
    RuntimeClass& add(std::string_view name, MemberKind kind, std::unique_ptr<HostCallable> call,
                      std::unique_ptr<HostCallable> read, std::unique_ptr<HostCallable> write);
    RuntimeClass& add(std::string_view name, std::unique_ptr<Member> member);

    template <typename Helper>
    static std::unique_ptr<HostCallable> helper(Helper helper) {
        if constexpr (std::is_null_pointer_v<Helper>)
            return nullptr;
        else
            return makeMethodCallable(std::move(helper));
    }

    std::string name_;
    std::uint32_t hash_;
    const HostClass& hostClass_;
    std::vector<std::unique_ptr<Member>> members_;
};

// The host classes that scripts can use, shared by every interpreter of the program.
class RuntimeClassImporter {
public:
    // The class of that host class's name, added when it is new; registering a class again
    // answers the same entry, so later members join it.
    RuntimeClass& addClass(const HostClass& hostClass);
    // By name, without regard to ASCII case; null when not registered.
    RuntimeClass* findClass(std::string_view name) const;
    void clearClasses() { classes_.clear(); }

private:
    std::vector<std::unique_ptr<RuntimeClass>> classes_;
};

// Lets an interpreter bind host class members ("class:" declarations) and test class
// membership through the importer.
void attachClassImporter(Exec& exec, RuntimeClassImporter& importer);

// The importer attached to an interpreter, or null.
RuntimeClassImporter* attachedClassImporter(const Exec& exec);

// Binds interface methods ("intf:" declarations) to the interfaces' own callMethod; every
// interpreter has it from the start.
void registerInterfaceResolver(Exec& exec);

// Host routines by name, through typed adapters: `function` is any function, lambda or function
// object; `method` a member function of `self`'s class, called on `self`.
template <typename Function>
void addNativeFunction(Exec& exec, std::string_view name, Function function);
template <typename Self, typename Method>
void addNativeMethod(Exec& exec, Self* self, std::string_view name, Method method);

// The handler that calls a HostCallable held in an external procedure's first tag.
bool callHostRoutine(Exec& exec, ExternalProcRec& proc, ValueStack& globals, ValueStack& stack);
void registerHostRoutine(Exec& exec, std::string_view name, std::unique_ptr<HostCallable> routine);

template <typename Function>
void addNativeFunction(Exec& exec, std::string_view name, Function function) {
    registerHostRoutine(exec, name, makeFunctionCallable(std::move(function)));
}

template <typename Self, typename Method>
void addNativeMethod(Exec& exec, Self* self, std::string_view name, Method method) {
    registerHostRoutine(exec, name, makeFunctionCallable(BoundMethod<Method>{self, method}));
}

}  // namespace tarn::script::runtime
