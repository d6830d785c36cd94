#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/error_code.h"
#include "script/runtime/proc_rec.h"
#include "script/runtime/runtime_attribute.h"
#include "script/runtime/type_rec.h"
#include "script/runtime/value_stack.h"

namespace tarn::script::runtime {

enum ExecStatus : std::uint8_t { esNotLoaded = 0, esLoaded = 1, esRunning = 2, esPaused = 3 };

// The interpreter of compiled scripts: it loads a compiled container into its tables of types,
// procedures and globals, and keeps the error state through which loading and running report.
class Exec {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // Called whenever an error is signalled, with the code, its parameter, the code position,
    // the index of the procedure that was running and the host exception behind it, if any.
    using ErrorListener =
        std::function<void(Exec&, ErrorCode, std::string_view param, std::uint32_t position,
                           std::uint32_t procIndex, const std::exception_ptr& hostException)>;
    // Called for each attribute of its name (as the container stores it, in upper case) after
    // its values are read; false fails the load.
    using AttributeHandler = std::function<bool(Exec&, std::string_view name, RuntimeAttribute&)>;

    Exec();
    virtual ~Exec();
    Exec(const Exec&) = delete;
    Exec& operator=(const Exec&) = delete;

    // Replaces whatever was loaded. False: nothing stays loaded, and exceptionCode() and
    // exceptionParam() say why.
    virtual bool loadProgram(std::string_view image);
    virtual void unload();
    ExecStatus status() const { return status_; }

    std::size_t procCount() const { return procs_.size(); }
    ProcRec* proc(std::size_t index) const {
        return index < procs_.size() ? procs_[index].get() : nullptr;
    }
    std::size_t typeCount() const { return types_.size(); }
    const TypeRec* type(std::size_t index) const {
        return index < types_.size() ? types_[index].get() : nullptr;
    }
    // The first type of that code at or after `from`, or null; its index goes to `foundIndex`.
    const TypeRec* findTypeByCode(TypeCode code, std::size_t from = 0,
                                  std::size_t* foundIndex = nullptr) const;
    // The index of the global exported under the name (compared in upper case), or kNone.
    std::uint32_t findExportedVariable(std::string_view name) const;
    Slot* globalVariable(std::uint32_t index) const { return globals_.at(index); }
    std::uint32_t mainProcIndex() const { return mainProc_; }
    ValueStack& globals() { return globals_; }

    // The types the interpreter itself uses, outside the loaded program's type list.
    const TypeRec& returnAddressType() const { return returnAddressType_; }
    const TypeRec& variantType() const { return variantType_; }
    const TypeRec& variantArrayType() const { return variantArrayType_; }

    void signalError(ErrorCode code, std::string_view param = {},
                     std::exception_ptr hostException = nullptr);
    ErrorCode exceptionCode() const { return exceptionCode_; }
    const std::string& exceptionParam() const { return exceptionParam_; }
    std::uint32_t exceptionProcIndex() const { return exceptionProcIndex_; }
    std::uint32_t exceptionPosition() const { return exceptionPosition_; }
    // The host exception that caused the pending error, if one did.
    const std::exception_ptr& exceptionObject() const { return exceptionObject_; }

    void setErrorListener(ErrorListener listener) { onError_ = std::move(listener); }
    void addAttributeHandler(std::string_view name, AttributeHandler handler);

protected:
    // Binds an external procedure while loading: sets its handler and tags. `name` is the
    // registered routine's name, empty when a resolver binds the procedure by its declaration.
    virtual bool resolveExternal(std::string_view name, ExternalProcRec& proc);

    // The index of the running procedure, or kNone when none runs (also while loading).
    std::uint32_t currentProcIndex() const;
    void recordError(std::uint32_t procIndex, std::uint32_t position, std::string_view param,
                     ErrorCode code, std::exception_ptr hostException = nullptr);

    const InternalProcRec* currentProc_ = nullptr;
    std::uint32_t position_ = 0;
    std::uint32_t stackBase_ = kNone;

private:
    friend class ContainerLoader;

    struct ExportedVariable {
        std::string name;
        std::uint32_t hash;
        std::uint32_t globalIndex;
    };
    struct AttributeHandlerEntry {
        std::string name;
        std::uint32_t hash;
        AttributeHandler handler;
    };

    ExecStatus status_ = esNotLoaded;
    std::vector<std::unique_ptr<TypeRec>> types_;
    std::vector<std::unique_ptr<ProcRec>> procs_;
    ValueStack globals_;
    std::vector<ExportedVariable> exportedVariables_;
    std::uint32_t mainProc_ = kNone;
    std::vector<AttributeHandlerEntry> attributeHandlers_;

    TypeRec returnAddressType_{tcReturnAddress};
    TypeRec variantType_{tcVariant};
    TypeRec variantArrayType_{tcArray};

    ErrorCode exceptionCode_ = ErNoError;
    std::string exceptionParam_;
    std::uint32_t exceptionProcIndex_ = kNone;
    std::uint32_t exceptionPosition_ = 0;
    std::exception_ptr exceptionObject_;
    ErrorListener onError_;
};

}  // namespace tarn::script::runtime
