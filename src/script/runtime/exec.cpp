/*
 * Holds the state of one loaded program together with the host registrations around it. These are
 * the function handlers and prefix resolvers that bind external procedures, the attribute
 * handlers, the resources attached with their release routines, and the record of the last error.
 * Registration lists are searched newest first, so a later entry with the same name or prefix
 * shadows an earlier one. unload tears the program down in a fixed order and returns to the
 * not-loaded status, while host registrations remain until the destructor.
 */
#include "script/runtime/exec.h"

#include <algorithm>

#include "script/name_hash.h"
#include "script/runtime/builtin_routines.h"
#include "script/runtime/runtime_class_importer.h"
#include "script/runtime/script_procedure.h"

namespace tarn::script::runtime {

ProcRec::~ProcRec() = default;

// The built-in type layouts are computed before the builtin routines are registered. The variant
// array's element type is set first so that its layout is computed with that element.
Exec::Exec() {
    callStack_.setByteLimit(kMaxCallStackBytes);
    registerInterfaceResolver(*this);
    returnAddressType_.computeLayout();
    ownPointerType_.computeLayout();
    variantType_.computeLayout();
    variantArrayType_.elementType = &variantType_;
    variantArrayType_.computeLayout();
    registerBuiltinRoutines(*this);
}

Exec::~Exec() {
    unload();
    // Each function handler with a release routine receives it only after the program is unloaded.
    for (FunctionHandler& entry : functionHandlers_)
        if (entry.release) entry.release(*this, entry);
}

void Exec::unload() {
    callStack_.clear();
    handlers_.clear();
    // Host events that still hold procedures of this program must not call into it.
    for (const auto& procedure : scriptProcedures_)
        procedure->exec_ = nullptr;
    scriptProcedures_.clear();
    // Release routines run newest first, while globals, procedures and types still exist.
    releaseResources();
    exitTarget_ = kNone;
    callDepth_ = 0;
    globals_.clear();
    exportedVariables_.clear();
    procs_.clear();
    // Attribute values may be of any loaded type, so they go before every type.
    for (const auto& type : types_)
        type->attributes.clear();
    types_.clear();
    pointerType_ = &ownPointerType_;
    notedWatch_ = {};
    watchedProc_ = nullptr;
    mainProc_ = kNone;
    currentProc_ = nullptr;
    position_ = 0;
    stackBase_ = kNone;
    status_ = esNotLoaded;
}

const TypeRec* Exec::findTypeByCode(TypeCode code, std::size_t from,
                                    std::size_t* foundIndex) const {
    for (std::size_t i = from; i < types_.size(); ++i) {
        if (types_[i]->code != code) continue;
        if (foundIndex) *foundIndex = i;
        return types_[i].get();
    }
    return nullptr;
}

std::uint32_t Exec::findExportedVariable(std::string_view name) const {
    // Names compare in upper case, so the lookup ignores ASCII case; the hash filters candidates
    // before the string compare.
    const std::string upper = toUpperAscii(name);
    const std::uint32_t hash = nameHash(upper);
    for (auto entry = exportedVariables_.rbegin(); entry != exportedVariables_.rend(); ++entry)
        if (entry->hash == hash && entry->name == upper) return entry->globalIndex;
    return kNone;
}

void Exec::addAttributeHandler(std::string_view name, AttributeHandler handler) {
    // Unlike function handler names, this name is stored and hashed as given, without
    // upper-casing.
    attributeHandlers_.push_back({std::string(name), nameHash(name), std::move(handler)});
}

Exec::FunctionHandler& Exec::addFunctionHandler(std::string_view name, ProcHandler handler,
                                                std::uintptr_t tag1, std::uintptr_t tag2) {
    // Names are cut to 255 characters and upper-cased, so only an upper-case name passed to
    // resolveExternal can match.
    std::string upper = toUpperAscii(name.substr(0, 255));
    const std::uint32_t hash = nameHash(upper);
    return functionHandlers_.emplace_back(
        FunctionHandler{std::move(upper), hash, handler, tag1, tag2, nullptr});
}

void Exec::addExternalResolver(std::string_view prefix, Resolver resolver, void* tag) {
    resolvers_.push_back({std::string(prefix), nameHash(prefix), resolver, tag});
}

void* Exec::resolverTag(Resolver resolver) const {
    for (auto entry = resolvers_.rbegin(); entry != resolvers_.rend(); ++entry)
        if (entry->resolver == resolver) return entry->tag;
    return nullptr;
}

// By name among the function handlers, newest first; without a name by the declaration's
// prefix among the resolvers, newest first.
bool Exec::resolveExternal(std::string_view name, ExternalProcRec& proc) {
    if (!name.empty()) {
        const std::uint32_t hash = nameHash(name);
        for (auto entry = functionHandlers_.rbegin(); entry != functionHandlers_.rend(); ++entry) {
            if (entry->hash != hash || entry->name != name) continue;
            proc.handler = entry->handler;
            proc.tag1 = entry->tag1;
            proc.tag2 = entry->tag2;
            return true;
        }
        return false;
    }
    // For a declaration such as "lib:proc" the prefix is "lib". Without a colon the prefix is
    // empty, and then only resolvers with an empty prefix are offered, as they are for every
    // declaration.
    const std::string_view declaration = proc.declaration;
    const std::size_t colon = declaration.find(':');
    const std::string_view prefix =
        colon == std::string_view::npos ? std::string_view() : declaration.substr(0, colon);
    const std::uint32_t hash = nameHash(prefix);
    for (auto entry = resolvers_.rbegin(); entry != resolvers_.rend(); ++entry) {
        const bool offered =
            entry->prefix.empty() || (entry->hash == hash && entry->prefix == prefix);
        // A resolver that declines lets older resolvers try.
        if (offered && entry->resolver(*this, proc, entry->tag)) return true;
    }
    return false;
}

void Exec::attachResource(ResourceRelease release, void* data) {
    resources_.push_back({release, data});
}

void* Exec::findResource(ResourceRelease release) const {
    for (auto entry = resources_.rbegin(); entry != resources_.rend(); ++entry)
        if (entry->release == release) return entry->data;
    return nullptr;
}

void* Exec::nextResource(ResourceRelease release, std::int64_t& cursor) const {
    // The cursor walks toward older entries, so it should start at or above the resource count.
    // With [A(r), B(x), C(r)] and cursor 3, the first call answers C and sets cursor to 2, the
    // next answers A with cursor 0, and the third answers null with cursor -1.
    std::int64_t index = std::min<std::int64_t>(cursor, std::int64_t(resources_.size())) - 1;
    for (; index >= 0; --index) {
        if (resources_[std::size_t(index)].release != release) continue;
        cursor = index;
        return resources_[std::size_t(index)].data;
    }
    cursor = -1;
    return nullptr;
}

void Exec::detachResource(void* data) {
    for (auto entry = resources_.rbegin(); entry != resources_.rend(); ++entry) {
        if (entry->data != data) continue;
        // Removes only the newest entry with this data, without calling its release.
        // next(entry).base() is the forward iterator to that same entry.
        resources_.erase(std::next(entry).base());
        return;
    }
}

std::shared_ptr<ScriptProcedure> Exec::scriptProcedure(std::uint32_t number) {
    for (const auto& procedure : scriptProcedures_)
        if (procedure->number() == number) return procedure;
    // Each number has one shared procedure, created only on its first request.
    return scriptProcedures_.emplace_back(std::make_shared<ScriptProcedure>(*this, number));
}

void Exec::storeObjectInVariable(Slot& slot, HostObject* object) {
    // Slots of any other type code are left unchanged.
    if (slot.type().code == tcClass) *static_cast<ClassValue*>(slot.data()) = object;
}

void Exec::releaseResources() {
    while (!resources_.empty()) {
        const Resource resource = resources_.back();
        resources_.pop_back();
        resource.release(*this, resource.data);
    }
}

std::uint32_t Exec::currentProcIndex() const {
    if (!currentProc_) return kNone;
    for (std::size_t i = 0; i < procs_.size(); ++i)
        if (procs_[i].get() == currentProc_) return static_cast<std::uint32_t>(i);
    return kNone;
}

void Exec::signalError(ErrorCode code, std::string_view param, std::exception_ptr hostException) {
    const std::uint32_t procIndex = currentProcIndex();
    // The host callback sees the error before the interpreter enters exception handling at the
    // same position.
    if (onError_) onError_(*this, code, param, position_, procIndex, hostException);
    enterException(procIndex, position_, std::move(hostException), param, code);
}

void Exec::recordError(std::uint32_t procIndex, std::uint32_t position, std::string_view param,
                       ErrorCode code, std::exception_ptr hostException) {
    exceptionProcIndex_ = procIndex;
    exceptionPosition_ = position;
    exceptionParam_ = std::string(param);
    exceptionCode_ = code;
    exceptionObject_ = std::move(hostException);
}

}  // namespace tarn::script::runtime
