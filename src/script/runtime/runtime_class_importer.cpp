/*
 * Binds script declarations of external procedures to host code. resolveClassMember turns "class:"
 * declarations into handlers for methods, constructors, indexed properties, event properties,
 * published properties, the "-" clear and the "+" cast, and resolveInterfaceMethod does the same
 * for "intf:" declarations. Each resolver stores what its handler needs in the procedure record's
 * two tags (a member, helper, property, importer or slot) and rewrites the record's name and
 * declaration, so later calls read these back without another lookup. Handlers find their operands
 * at negative positions from the top of the call stack, following by-reference slots through
 * valueAt, and pass them to a HostCall. RuntimeClass and RuntimeClassImporter keep members and
 * classes by upper-case name and hash, and a class importer must be attached to an interpreter
 * before its "class:" declarations can resolve.
 */
#include "script/runtime/runtime_class_importer.h"

#include <cstring>

#include "script/name_hash.h"
#include "script/runtime/exec.h"
#include "script/runtime/host_exception.h"
#include "script/runtime/script_error.h"
#include "script/runtime/script_procedure.h"
#include "script/runtime/value_access.h"
#include "script/runtime/value_layout.h"

namespace tarn::script::runtime {

namespace {

// Reads raw slot data as T; the caller must already have checked the type code that makes T the
// right view.
template <typename T>
T& as(void* data) {
    return *static_cast<T*>(data);
}

// Gives the value at a stack position, with a pointer slot (a by-reference parameter) replaced by
// the value it points to. It answers nullopt when the position holds no slot or the pointer lacks
// data or type, and it follows only one level of pointer.
std::optional<SlotValue> valueAt(ValueStack& stack, std::ptrdiff_t position) {
    Slot* slot = stack.slot(position);
    if (!slot) return std::nullopt;
    SlotValue value{slot->data(), &slot->type()};
    if (value.type->code == tcPointer) {
        const auto& pointer = *static_cast<const PointerValue*>(value.data);
        if (!pointer.data || !pointer.type) return std::nullopt;
        value = {pointer.data, pointer.type};
    }
    return value;
}

// Answers an empty optional when the position has no usable value, otherwise whatever
// detail::readObject reads; callers still test that result for a null object.
std::optional<HostObject*> objectAt(ValueStack& stack, std::ptrdiff_t position) {
    const auto value = valueAt(stack, position);
    if (!value) return std::nullopt;
    return detail::readObject(*value);
}

// Member calls turn every host exception into erCustomError with its message.
template <typename Call>
bool guardedMemberCall(Exec& exec, Call&& call) {
    // A ScriptError keeps its own code and parameter instead of becoming erCustomError; other
    // exceptions pass their message and the exception itself on to signalError. Every caught case
    // ends in false; otherwise the call's own result is answered.
    try {
        return call();
    } catch (const ScriptError& error) {
        exec.signalError(error.code(), error.param());
    } catch (const std::exception& error) {
        exec.signalError(erCustomError, error.what(), std::current_exception());
    } catch (...) {
        exec.signalError(erCustomError, "Could not call proc", std::current_exception());
    }
    return false;
}

// The call declaration of a member: a calling-convention byte, a has-result byte, and one
// by-reference byte per parameter.
struct CallDeclaration {
    bool hasResult;
    std::size_t parameterCount;
};

// The calling-convention byte is not read. For example, a four-byte declaration whose second byte
// is 1 gives a result and two parameters; fewer than two bytes gives nullopt, which the handlers
// treat as a failed call.
std::optional<CallDeclaration> callDeclaration(const std::string& declaration) {
    if (declaration.size() < 2) return std::nullopt;
    return CallDeclaration{declaration[1] != 0, declaration.size() - 2};
}

// Both the result flag and the parameter count must match; the by-reference bytes are not compared
// with the callable.
bool fits(const HostCallable& callable, const CallDeclaration& declaration) {
    return callable.hasResult() == declaration.hasResult &&
           callable.parameterCount() == declaration.parameterCount;
}

// The resolver stores the member's address in tag1; it points into the member list of the
// RuntimeClass that owns it.
const RuntimeClass::Member& memberOf(const ExternalProcRec& proc) {
    return *reinterpret_cast<const RuntimeClass::Member*>(proc.tag1);
}

// Methods: the result at -1 when there is one, the object below it, the arguments below that.
bool callMethod(Exec& exec, ExternalProcRec& proc, ValueStack&, ValueStack& stack) {
    // Example: with a result and two parameters, the result is at -1, the object at -2 and the
    // arguments start at -3; the position counter moves down one slot for each part that is
    // present.
    const auto declaration = callDeclaration(proc.declaration);
    const HostCallable& method = *memberOf(proc).call;
    if (!declaration || !fits(method, *declaration)) return false;
    HostCall call(exec, stack);
    std::ptrdiff_t position = -1;
    if (declaration->hasResult) call.withResult(position--);
    call.withSelf(position--);
    call.withArguments(position, declaration->parameterCount);
    return guardedMemberCall(exec, [&] { return memberOf(proc).call->call(call); });
}

// Constructors: the new object goes to -1; -2 holds the type number of the class the script
// names, which may descend from the class that registered the constructor.
bool callConstructor(Exec& exec, ExternalProcRec& proc, ValueStack&, ValueStack& stack) {
    const auto declaration = callDeclaration(proc.declaration);
    // tag2 holds the importer, set by resolveClassMember, so the class the script names can be
    // looked up at call time.
    const auto& importer = *reinterpret_cast<const RuntimeClassImporter*>(proc.tag2);
    const HostCallable& constructor = *memberOf(proc).call;
    if (!declaration || constructor.parameterCount() != declaration->parameterCount) return false;
    // The type number must be a u32 naming a class type in this interpreter; anything else fails
    // the call without signalling an error.
    const auto typeNumber = valueAt(stack, -2);
    if (!typeNumber || typeNumber->type->code != tcU32) return false;
    const TypeRec* classType = exec.type(as<const std::uint32_t>(typeNumber->data));
    if (!classType || classType->code != tcClass) return false;
    // The export name is tried before the class name, the same order isInstanceOfClass uses.
    const RuntimeClass* made = importer.findClass(classType->exportName);
    if (!made) made = importer.findClass(classType->className);
    if (!made) return false;
    HostCall call(exec, stack);
    // The constructor receives the found host class, so a constructor registered on a base class
    // builds the descendant the script asked for; its arguments start at -3, below the type
    // number.
    call.withClass(made->hostClass()).withResult(-1).withArguments(-3, declaration->parameterCount);
    return guardedMemberCall(exec, [&] { return constructor.call(call); });
}

// The object of a property access must be a host object; none is "Could not call proc".
bool objectPresent(Exec& exec, ValueStack& stack, std::ptrdiff_t position) {
    // Unlike the type checks, a missing or null object signals erCouldNotCallProc before the call
    // fails.
    const auto object = objectAt(stack, position);
    if (object && *object) return true;
    exec.signalError(erCouldNotCallProc);
    return false;
}

// Property helpers: the declaration starts with N, one more than the index arguments. Reading:
// the object at -2, the result at -1, the index arguments from -3 down. Writing: the object at
// -1, the index arguments from -2 down, the value below them.
bool callProperty(Exec& exec, ExternalProcRec& proc, ValueStack&, ValueStack& stack) {
    // The first four bytes hold N in the host's byte order. N of zero fails, and the stack must
    // hold at least N + 1 slots, enough for the object, the result or value, and the N - 1
    // indexes.
    std::uint32_t count = 0;
    if (proc.declaration.size() < 4) return false;
    std::memcpy(&count, proc.declaration.data(), 4);
    if (count == 0 || stack.count() < std::size_t(count) + 1) return false;
    // resolveClassMember puts a read helper in tag1 and a write helper in tag2 and leaves the
    // other tag zero, so a non-zero tag1 means reading.
    const bool reading = proc.tag1 != 0;
    const auto* helper = reinterpret_cast<HostCallable*>(reading ? proc.tag1 : proc.tag2);
    const std::size_t indexes = count - 1;
    HostCall call(exec, stack);
    if (reading) {
        if (!objectPresent(exec, stack, -2)) return false;
        call.withSelf(-2).withResult(-1).withArguments(-3, indexes);
    } else {
        if (!objectPresent(exec, stack, -1)) return false;
        // Example: N of 3 gives two indexes at -2 and -3 and the value at -3 - 1 = -4; the value
        // is added before the indexes to match the write helper's (object, value, indexes...)
        // order.
        call.withSelf(-1)
            .withArgument(-static_cast<std::ptrdiff_t>(count) - 1)
            .withArguments(-2, indexes);
    }
    // The parameter count is checked against the arguments HostCall has collected, after they are
    // placed, because that count depends on the number of indexes.
    if (helper->parameterCount() != call.argumentCount()) return false;
    return guardedMemberCall(exec, [&] { return helper->call(call); });
}

// A procedural value as what the host holds: a script procedure by number, or the host method
// it came from.
HostMethod methodFromValue(Exec& exec, const SlotValue& value) {
    // A u32 value is a procedure number, where zero means no method and gives an empty HostMethod.
    if (value.type->code == tcU32) {
        const auto number = as<const std::uint32_t>(value.data);
        return number ? HostMethod{exec.scriptProcedure(number)} : HostMethod{};
    }
    // Otherwise the value is a ProcPtrValue, and a non-zero procedure number takes precedence over
    // the method and object pair it also carries.
    const auto& procedural = as<const ProcPtrValue>(value.data);
    if (procedural.procNumber) return HostMethod{exec.scriptProcedure(procedural.procNumber)};
    return HostMethod{nullptr, procedural.method, procedural.object};
}

// Only a procedure belonging to this interpreter is stored as its number; a procedure of another
// interpreter, or a host method, goes in as its data and code pair. A u32 target holds only the
// number, so in that second case it receives zero.
void writeMethod(Exec& exec, const SlotValue& target, const HostMethod& method) {
    std::uint32_t number = 0;
    void* object = nullptr;
    void* code = nullptr;
    if (method.procedure && method.procedure->exec() == &exec) {
        number = method.procedure->number();
    } else {
        object = method.data;
        code = method.code;
    }
    if (target.type->code == tcU32)
        as<std::uint32_t>(target.data) = number;
    else
        as<ProcPtrValue>(target.data) = {number, object, code};
}

// These are the two type codes a method can be read into or taken from.
bool isMethodValue(TypeCode code) {
    return code == tcU32 || code == tcProcPtr;
}

// Event properties: reading puts the method into the result at -1 (a procedural value or a
// procedure number) for the object at -2; writing takes the value at -2 for the object at -1.
bool callEventProperty(Exec& exec, ExternalProcRec& proc, ValueStack&, ValueStack& stack) {
    const auto& member = memberOf(proc);
    // For events, tag2 is 1 when writing and 0 when reading, the opposite of the
    // published-property flag.
    const bool reading = proc.tag2 == 0;
    const auto object = objectAt(stack, reading ? -2 : -1);
    if (!object || !*object) {
        exec.signalError(erCouldNotCallProc);
        return false;
    }
    const auto value = valueAt(stack, reading ? -1 : -2);
    // A value of the wrong type fails without signalling an error, while a missing object signals
    // erCouldNotCallProc.
    if (!value || !isMethodValue(value->type->code)) return false;
    return guardedMemberCall(exec, [&] {
        // writeEvent and readEvent answer false and nullopt when the object is not of the class
        // the event was registered for; a read that yields no method fails the call.
        if (!reading) return member.writeEvent(**object, methodFromValue(exec, *value));
        const auto method = member.readEvent(**object);
        if (!method) return false;
        writeMethod(exec, *value, *method);
        return true;
    });
}

// Published properties of the host class, for members that no registration names.
bool callPublishedProperty(Exec& exec, ExternalProcRec& proc, ValueStack&, ValueStack& stack) {
    const auto& property = *reinterpret_cast<const PublishedProperty*>(proc.tag1);
    // tag2 is 1 for reading and 0 for writing, as bind sets it.
    const bool reading = proc.tag2 == 1;
    const auto object = objectAt(stack, reading ? -2 : -1);
    const auto value = valueAt(stack, reading ? -1 : -2);
    // Neither a missing object nor a missing value signals an error here; the call simply fails.
    if (!object || !*object || !value) return false;
    const TypeCode code = value->type->code;
    return guardedMemberCall(exec, [&] {
        if (reading) {
            const PropertyValue read = property.read(**object);
            switch (property.kind()) {
                case PublishedProperty::Kind::Ordinal:
                case PublishedProperty::Kind::Set:
                    // A set is copied byte for byte into the script's set, cut to the smaller of
                    // the two sizes; ordinal results go only into the whole-number type codes from
                    // tcU8 through tcS32.
                    if (code == tcSet) {
                        std::memcpy(value->data, &read.ordinal,
                                    std::min<std::size_t>(value->type->size, sizeof read.ordinal));
                        return true;
                    }
                    return (code >= tcU8 && code <= tcS32) &&
                           setInt64Value(value->data, *value->type, read.ordinal);
                case PublishedProperty::Kind::Real:
                    return (code == tcSingle || code == tcDouble || code == tcExtended) &&
                           setRealValue(value->data, *value->type, read.real);
                case PublishedProperty::Kind::String:
                    return code == tcString && setStringValue(value->data, *value->type, read.text);
                case PublishedProperty::Kind::Object:
                    if (code != tcClass) return false;
                    as<ClassValue>(value->data) = read.object;
                    return true;
                case PublishedProperty::Kind::Method:
                    if (!isMethodValue(code)) return false;
                    writeMethod(exec, *value, read.method);
                    return true;
            }
            // Reached only for a kind value outside the listed enumerators.
            return false;
        }
        // A read-only property fails the write without raising an exception.
        if (!property.writable()) return false;
        PropertyValue written;
        switch (property.kind()) {
            case PublishedProperty::Kind::Ordinal:
            case PublishedProperty::Kind::Set:
                // Writing accepts char and wide-char values as ordinals, and PChar as well as
                // string for text, which reading does not accept.
                if (code == tcSet)
                    std::memcpy(&written.ordinal, value->data,
                                std::min<std::size_t>(value->type->size, sizeof written.ordinal));
                else if ((code >= tcU8 && code <= tcS32) || code == tcChar || code == tcWideChar)
                    written.ordinal = getInt64Value(value->data, *value->type);
                else
                    return false;
                break;
            case PublishedProperty::Kind::Real:
                if (code != tcSingle && code != tcDouble && code != tcExtended) return false;
                written.real = getRealValue(value->data, *value->type);
                break;
            case PublishedProperty::Kind::String:
                if (code != tcString && code != tcPChar) return false;
                written.text = getStringValue(value->data, *value->type);
                break;
            case PublishedProperty::Kind::Object:
                if (code != tcClass) return false;
                written.object = as<ClassValue>(value->data);
                break;
            case PublishedProperty::Kind::Method:
                if (!isMethodValue(code)) return false;
                written.method = methodFromValue(exec, *value);
                break;
        }
        // The write runs inside the guard, so an exception from the host setter becomes a script
        // error.
        property.write(**object, written);
        return true;
    });
}

// "-": the variable at the top (a class or interface reference) becomes none.
bool setToNone(Exec&, ExternalProcRec&, ValueStack&, ValueStack& stack) {
    // The value is reached through valueAt, so a by-reference variable is cleared where it lives;
    // interface references are released by reset rather than overwritten.
    const auto target = valueAt(stack, -1);
    if (!target) return false;
    if (target->type->code == tcClass) {
        as<ClassValue>(target->data) = nullptr;
        return true;
    }
    if (target->type->code == tcInterface) {
        as<InterfaceRef>(target->data).reset();
        return true;
    }
    return false;
}

// "+": casts the value at -2 to the type whose number is at -3, into the result at -1.
bool castReference(Exec& exec, ExternalProcRec& proc, ValueStack&, ValueStack& stack) {
    const auto& importer = *reinterpret_cast<const RuntimeClassImporter*>(proc.tag2);
    const auto number = valueAt(stack, -3);
    const auto source = valueAt(stack, -2);
    const auto result = valueAt(stack, -1);
    if (!number || !source || !result || number->type->code != tcU32) return false;
    const TypeRec* target = exec.type(as<const std::uint32_t>(number->data));
    // The result slot must be of exactly the type being cast to, compared by TypeRec address.
    if (!target || result->type != target) return false;
    if (target->code == tcInterface) {
        InterfaceRef found;
        if (source->type->code == tcInterface) {
            // Casting to an interface asks the source interface or object for the target's GUID.
            // The result is assigned even when the query fails, leaving it empty, and that failure
            // signals "Cannot cast an interface".
            found = as<const InterfaceRef>(source->data).query(target->guid);
        } else if (source->type->code == tcClass) {
            HostObject* object = as<const ClassValue>(source->data);
            // adopt takes over the reference queryInterface answers; a null object gives an empty
            // reference.
            found = InterfaceRef::adopt(object ? object->queryInterface(target->guid) : nullptr);
        } else {
            return false;
        }
        const bool cast = static_cast<bool>(found);
        as<InterfaceRef>(result->data) = std::move(found);
        if (!cast) exec.signalError(erCustomError, "Cannot cast an interface");
        return cast;
    }
    if (target->code != tcClass || source->type->code != tcClass) return false;
    HostObject* object = as<const ClassValue>(source->data);
    const RuntimeClass* targetClass = importer.findClass(target->exportName);
    // A null object is cast without a check and gives a null result. A non-null object needs the
    // target class registered under its export name and a host class that inherits from it.
    if (object && (!targetClass || !object->hostClass().inheritsFrom(targetClass->hostClass())))
        return false;
    as<ClassValue>(result->data) = object;
    return true;
}

// "class:Class|Member[@]|declaration", "class:-" and "class:+".
bool resolveClassMember(Exec&, ExternalProcRec& proc, void* tag) {
    auto& importer = *static_cast<RuntimeClassImporter*>(tag);
    // Skips the six characters of the "class:" prefix.
    const std::string_view text = std::string_view(proc.declaration).substr(6);
    if (text == "-") {
        proc.handler = &setToNone;
        return true;
    }
    if (text == "+") {
        proc.handler = &castReference;
        proc.tag2 = reinterpret_cast<std::uintptr_t>(&importer);
        return true;
    }
    // For "Shape|Width@|decl", the class is "Shape", the member is "Width" with a trailing "@"
    // marking the write form, and the text after the second bar becomes the procedure's
    // declaration. A missing second bar or an unknown class fails the resolution.
    const std::size_t classEnd = text.find('|');
    if (classEnd == std::string_view::npos) return false;
    const std::size_t memberEnd = text.find('|', classEnd + 1);
    if (memberEnd == std::string_view::npos) return false;
    const RuntimeClass* runtimeClass = importer.findClass(text.substr(0, classEnd));
    if (!runtimeClass) return false;
    std::string_view memberName = text.substr(classEnd + 1, memberEnd - classEnd - 1);
    const bool writing = memberName.ends_with('@');
    if (writing) memberName.remove_suffix(1);
    const std::string declaration(text.substr(memberEnd + 1));
    const RuntimeClass::Member* member = runtimeClass->findMember(memberName);
    // bind renames the procedure to the member name without "@" and replaces the declaration with
    // the part after the second bar, so handlers parse only the call declaration.
    auto bind = [&](ProcHandler handler, std::uintptr_t tag1, std::uintptr_t tag2) {
        proc.name = std::string(memberName);
        proc.declaration = declaration;
        proc.handler = handler;
        proc.tag1 = tag1;
        proc.tag2 = tag2;
        return true;
    };
    // A name that no registration gives falls back to the host class's published properties, with
    // tag2 set to 1 to mark reading.
    if (!member) {
        const PublishedProperty* property = runtimeClass->hostClass().publishedProperty(memberName);
        if (!property) return false;
        return bind(&callPublishedProperty, reinterpret_cast<std::uintptr_t>(property),
                    writing ? 0 : 1);
    }
    const auto address = reinterpret_cast<std::uintptr_t>(member);
    switch (member->kind) {
        case RuntimeClass::MemberKind::Method:
        case RuntimeClass::MemberKind::VirtualMethod:
            // Methods and virtual methods share one handler, and tag2 is unused for them.
            return bind(&callMethod, address, 0);
        case RuntimeClass::MemberKind::Constructor:
        case RuntimeClass::MemberKind::VirtualConstructor:
            return bind(&callConstructor, address, reinterpret_cast<std::uintptr_t>(&importer));
        case RuntimeClass::MemberKind::Property: {
            // The helper for the requested direction must exist, or resolution fails; its address
            // goes into tag1 for reading or tag2 for writing.
            HostCallable* helper = writing ? member->write.get() : member->read.get();
            if (!helper) return false;
            const auto helperAddress = reinterpret_cast<std::uintptr_t>(helper);
            return bind(&callProperty, writing ? 0 : helperAddress, writing ? helperAddress : 0);
        }
        case RuntimeClass::MemberKind::EventProperty:
            // An event without the needed reader or writer function fails at resolution rather
            // than at the call.
            if (writing ? !member->writeEvent : !member->readEvent) return false;
            return bind(&callEventProperty, address, writing ? 1 : 0);
    }
    return false;
}

// Interface methods: "intf:", ".", the method's u32 slot, then the call declaration. The
// result at -1 when there is one, the interface reference below it, the arguments below that.
bool callInterfaceMethod(Exec& exec, ExternalProcRec& proc, ValueStack&, ValueStack& stack) {
    const auto declaration = callDeclaration(proc.declaration);
    if (!declaration) return false;
    std::ptrdiff_t position = -1;
    HostCall call(exec, stack);
    if (declaration->hasResult) call.withResult(position--);
    const auto reference = valueAt(stack, position--);
    if (!reference || reference->type->code != tcInterface) return false;
    Unknown* object = as<const InterfaceRef>(reference->data).get();
    if (!object) return false;
    call.withArguments(position, declaration->parameterCount);
    return object->callMethod(static_cast<std::uint32_t>(proc.tag1), call);
}

bool resolveInterfaceMethod(Exec&, ExternalProcRec& proc, void*) {
    // After "intf:", the text must be a "." followed by a four-byte slot in host byte order; the
    // rest becomes the call declaration that callInterfaceMethod parses.
    const std::string_view text = std::string_view(proc.declaration).substr(5);
    if (text.size() < 5 || text[0] != '.') return false;
    std::uint32_t slot = 0;
    std::memcpy(&slot, text.data() + 1, 4);
    proc.declaration = std::string(text.substr(5));
    proc.handler = &callInterfaceMethod;
    proc.tag1 = slot;
    return true;
}

}  // namespace

// Names are kept in upper-case ASCII with their hash, so lookups compare the hash first and then
// the full name.
RuntimeClass::RuntimeClass(const HostClass& hostClass)
    : name_(toUpperAscii(hostClass.name())), hash_(nameHash(name_)), hostClass_(hostClass) {}

RuntimeClass& RuntimeClass::add(std::string_view name, MemberKind kind,
                                std::unique_ptr<HostCallable> call,
                                std::unique_ptr<HostCallable> read,
                                std::unique_ptr<HostCallable> write) {
    auto member = std::make_unique<Member>();
    member->kind = kind;
    member->call = std::move(call);
    member->read = std::move(read);
    member->write = std::move(write);
    return add(name, std::move(member));
}

// Members are appended without removing an earlier one of the same name; findMember searches from
// the end, so the newest registration wins.
RuntimeClass& RuntimeClass::add(std::string_view name, std::unique_ptr<Member> member) {
    member->name = toUpperAscii(name);
    member->hash = nameHash(member->name);
    members_.push_back(std::move(member));
    return *this;
}

const RuntimeClass::Member* RuntimeClass::findMember(std::string_view name) const {
    const std::string upper = toUpperAscii(name);
    const std::uint32_t hash = nameHash(upper);
    for (auto member = members_.rbegin(); member != members_.rend(); ++member)
        if ((*member)->hash == hash && (*member)->name == upper) return member->get();
    return nullptr;
}

RuntimeClass& RuntimeClassImporter::addClass(const HostClass& hostClass) {
    // A class already present by name is answered as it is, and the new host class reference is
    // not used.
    if (RuntimeClass* existing = findClass(hostClass.name())) return *existing;
    return *classes_.emplace_back(std::make_unique<RuntimeClass>(hostClass));
}

// Searches newest first, like findMember; the hash narrows the search before the string
// comparison.
RuntimeClass* RuntimeClassImporter::findClass(std::string_view name) const {
    const std::string upper = toUpperAscii(name);
    const std::uint32_t hash = nameHash(upper);
    for (auto entry = classes_.rbegin(); entry != classes_.rend(); ++entry)
        if ((*entry)->hash() == hash && (*entry)->name() == upper) return entry->get();
    return nullptr;
}

void attachClassImporter(Exec& exec, RuntimeClassImporter& importer) {
    exec.addExternalResolver("class", &resolveClassMember, &importer);
}

RuntimeClassImporter* attachedClassImporter(const Exec& exec) {
    // The importer is found through the tag registered with resolveClassMember, so it is null
    // until attachClassImporter has run on this interpreter.
    return static_cast<RuntimeClassImporter*>(exec.resolverTag(&resolveClassMember));
}

void registerInterfaceResolver(Exec& exec) {
    exec.addExternalResolver("intf", &resolveInterfaceMethod, nullptr);
}

bool callHostRoutine(Exec& exec, ExternalProcRec& proc, ValueStack&, ValueStack& stack) {
    // An empty declaration skips the check, so the routine's own result flag and parameter count
    // alone decide the stack layout.
    const auto& routine = *reinterpret_cast<HostCallable*>(proc.tag1);
    // The declaration of a routine registered by name: has-result, then by-reference bytes.
    if (!proc.declaration.empty() && (routine.hasResult() != (proc.declaration[0] != 0) ||
                                      routine.parameterCount() != proc.declaration.size() - 1))
        return false;
    HostCall call(exec, stack);
    // A result sits at -1 with the arguments from -2; without one, the arguments start at -1.
    if (routine.hasResult())
        call.withResult(-1).withArguments(-2, routine.parameterCount());
    else
        call.withArguments(-1, routine.parameterCount());
    return reinterpret_cast<HostCallable*>(proc.tag1)->call(call);
}

void registerHostRoutine(Exec& exec, std::string_view name, std::unique_ptr<HostCallable> routine) {
    // The handler owns the routine through tag1, and the release function deletes it, so the
    // routine lasts as long as the handler entry.
    Exec::FunctionHandler& entry = exec.addFunctionHandler(
        name, &callHostRoutine, reinterpret_cast<std::uintptr_t>(routine.release()));
    entry.release = [](Exec&, Exec::FunctionHandler& handler) {
        delete reinterpret_cast<HostCallable*>(handler.tag1);
    };
}

bool Exec::isInstanceOfClass(const HostObject* object, const TypeRec& classType) const {
    const RuntimeClassImporter* importer = attachedClassImporter(*this);
    if (!importer || !object) return false;
    const RuntimeClass* runtimeClass = importer->findClass(classType.exportName);
    if (!runtimeClass) runtimeClass = importer->findClass(classType.className);
    return runtimeClass && object->hostClass().inheritsFrom(runtimeClass->hostClass());
}

// A host method in a procedural value: its code is a HostCallable whose first parameter is the
// object, which the value holds; the arguments are on the call stack as the procedural type's
// parameter information says (the has-result byte first).
bool Exec::callHostMethod(const ProcPtrValue& method, const TypeRec& procType) {
    // The procedural value's method pointer is taken as a HostCallable. The first info byte is the
    // has-result flag and each further byte is one parameter, so three bytes with a leading 1 need
    // a routine with a result and two parameters.
    auto* routine = static_cast<HostCallable*>(method.method);
    const std::string& info = procType.parameterInfo;
    if (!routine || info.empty()) return false;
    const bool hasResult = info[0] != 0;
    if (routine->hasResult() != hasResult || routine->parameterCount() != info.size() - 1)
        return false;
    // self is a local ClassValue, typed as the canonical class type, that passes the object as the
    // first argument without taking a stack slot; it lasts only for this call.
    ClassValue self = static_cast<HostObject*>(method.object);
    // Arguments come from the interpreter's own call stack, laid out as in callHostRoutine.
    HostCall call(*this, callStack_);
    call.withSelf(SlotValue{&self, &canonicalType(tcClass)});
    if (hasResult)
        call.withResult(-1).withArguments(-2, routine->parameterCount());
    else
        call.withArguments(-1, routine->parameterCount());
    return routine->call(call);
}

}  // namespace tarn::script::runtime
