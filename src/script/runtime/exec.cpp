#include "script/runtime/exec.h"

#include "script/name_hash.h"

namespace tarn::script::runtime {

ProcRec::~ProcRec() = default;

Exec::Exec() {
    callStack_.setByteLimit(kMaxCallStackBytes);
    returnAddressType_.computeLayout();
    variantType_.computeLayout();
    variantArrayType_.elementType = &variantType_;
    variantArrayType_.computeLayout();
}

Exec::~Exec() {
    unload();
}

void Exec::unload() {
    callStack_.clear();
    handlers_.clear();
    exitTarget_ = kNone;
    callDepth_ = 0;
    globals_.clear();
    exportedVariables_.clear();
    procs_.clear();
    // Attribute values may be of any loaded type, so they go before every type.
    for (const auto& type : types_)
        type->attributes.clear();
    types_.clear();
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
    const std::string upper = toUpperAscii(name);
    const std::uint32_t hash = nameHash(upper);
    for (auto entry = exportedVariables_.rbegin(); entry != exportedVariables_.rend(); ++entry)
        if (entry->hash == hash && entry->name == upper) return entry->globalIndex;
    return kNone;
}

void Exec::addAttributeHandler(std::string_view name, AttributeHandler handler) {
    attributeHandlers_.push_back({std::string(name), nameHash(name), std::move(handler)});
}

bool Exec::resolveExternal(std::string_view, ExternalProcRec&) {
    return false;
}

std::uint32_t Exec::currentProcIndex() const {
    if (!currentProc_) return kNone;
    for (std::size_t i = 0; i < procs_.size(); ++i)
        if (procs_[i].get() == currentProc_) return static_cast<std::uint32_t>(i);
    return kNone;
}

void Exec::signalError(ErrorCode code, std::string_view param, std::exception_ptr hostException) {
    const std::uint32_t procIndex = currentProcIndex();
    ++signalledErrors_;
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
