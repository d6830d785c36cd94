#pragma once

#include <cstdint>
#include <deque>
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
#include "script/runtime/value_layout.h"
#include "script/runtime/value_stack.h"

namespace tarn::script::runtime {

class HostObject;
class ScriptProcedure;
class Variant;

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
    // The script procedure at the index, or null for a host routine or no procedure.
    const InternalProcRec* scriptProcedure(std::size_t index) const {
        return index < procs_.size() ? dynamic_cast<const InternalProcRec*>(procs_[index].get())
                                     : nullptr;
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

    // A host routine that scripts call by its (upper-case) name.
    struct FunctionHandler {
        std::string name;
        std::uint32_t hash;
        ProcHandler handler;
        std::uintptr_t tag1;
        std::uintptr_t tag2;
        // Called with the entry when the interpreter is destroyed.
        void (*release)(Exec&, FunctionHandler&) = nullptr;
    };
    // Registered before loading, since binding happens while a container loads; they stay
    // across unloads. A later registration of the same name wins.
    FunctionHandler& addFunctionHandler(std::string_view name, ProcHandler handler,
                                        std::uintptr_t tag1 = 0, std::uintptr_t tag2 = 0);

    // Binds external procedures without a name by their declaration, "prefix:...": the
    // resolver sets the record's handler and tags and answers true. An empty prefix is offered
    // every declaration.
    using Resolver = bool (*)(Exec&, ExternalProcRec&, void* tag);
    void addExternalResolver(std::string_view prefix, Resolver resolver, void* tag);
    // The tag of the newest resolver entry of that routine, or null.
    void* resolverTag(Resolver resolver) const;

    // Host resources that live until the interpreter unloads, when their release routines run,
    // newest first.
    using ResourceRelease = void (*)(Exec&, void* data);
    void attachResource(ResourceRelease release, void* data);
    // The newest resource with that release routine, or null.
    void* findResource(ResourceRelease release) const;
    // Walks the resources with that release routine from the newest: start the cursor at any
    // value at least the number of resources; null and a cursor of -1 at the end.
    void* nextResource(ResourceRelease release, std::int64_t& cursor) const;
    // Removes the newest resource with that data without releasing it.
    void detachResource(void* data);

    // Runs the main procedure (status esLoaded) or resumes a paused run (esPaused). True when
    // the run ends without a pending error.
    bool runMain();
    // Runs one procedure for the host, also while a script runs (host events). The arguments
    // are passed as references to their slots, in list order: the host lists them last to
    // first, followed by the result's slot for a function.
    bool callProcedure(const std::vector<Slot*>& arguments, std::uint32_t procIndex);
    // Honoured when the current instruction finishes.
    virtual void stopExecution();
    virtual void pauseExecution();
    // Only while loaded and not running: every global gets its initial value again.
    virtual void resetGlobals();
    // When set, the globals are reset after the main procedure ends.
    void setCleanupAfterRun(bool cleanup) { cleanupAfterRun_ = cleanup; }

    // Called before every instruction while set.
    void setInstructionListener(std::function<void(Exec&)> listener) {
        onInstruction_ = std::move(listener);
    }

    // The procedure of that number as something host code can call (an event handler); one per
    // procedure, made on first use and valid until the interpreter unloads.
    std::shared_ptr<ScriptProcedure> scriptProcedure(std::uint32_t number);

    // Binds a host object to a class-typed variable; a slot of any other type stays as it is.
    static void storeObjectInVariable(Slot& slot, HostObject* object);

    // Notification variables: variables whose reads and writes the host handles by name.
    // Without these handlers, their calls fail.
    using NotificationVariantSetter =
        std::function<void(Exec&, std::string_view name, const Variant& value)>;
    using NotificationVariantGetter =
        std::function<void(Exec&, std::string_view name, Variant& value)>;
    void setNotificationVariantHandlers(NotificationVariantSetter setter,
                                        NotificationVariantGetter getter) {
        onSetNotificationVariant_ = std::move(setter);
        onGetNotificationVariant_ = std::move(getter);
    }
    const NotificationVariantSetter& notificationVariantSetter() const {
        return onSetNotificationVariant_;
    }
    const NotificationVariantGetter& notificationVariantGetter() const {
        return onGetNotificationVariant_;
    }

    // Records an error and hands control to the innermost exception block that takes it; with
    // no such block the run pauses. ErNoError only clears the error state.
    virtual void enterException(std::uint32_t procIndex, std::uint32_t position,
                                std::exception_ptr hostException, std::string_view text,
                                ErrorCode code);

    ValueStack& callStack() { return callStack_; }
    const InternalProcRec* currentProc() const { return currentProc_; }
    std::uint32_t currentPosition() const { return position_; }
    std::uint32_t stackBase() const { return stackBase_; }

    // The call stack's slots take at most this much memory; more is erOutOfMemory.
    static constexpr std::size_t kMaxCallStackBytes = std::size_t(1) << 30;
    // Calls deeper than this end the run with erOutOfStackRange.
    static constexpr std::uint32_t kMaxCallDepth = 100000;
    // Host events that run script procedures inside one another, at most this deep.
    static constexpr std::uint32_t kMaxHostCallDepth = 256;

protected:
    // Binds an external procedure while loading: sets its handler and tags. `name` is the
    // registered routine's name, empty when a resolver binds the procedure by its declaration.
    virtual bool resolveExternal(std::string_view name, ExternalProcRec& proc);

    // Called before each instruction when hasInstructionHook() is true; calls the instruction
    // listener. An interpreter that overrides it returns true from hasInstructionHook().
    virtual void beforeInstruction();
    virtual bool hasInstructionHook() const { return static_cast<bool>(onInstruction_); }
    // A watcher whose beforeInstruction() would, for now, only find which watched instruction
    // execution reached last sets this: the interpreter then just notes that instruction (see
    // notedWatch()), and calls beforeInstruction() after calls, returns, host routines and
    // errors only on entering another procedure in which nothing is watched.
    void setWatchingQuietly(bool quietly) { watchingQuietly_ = quietly; }
    struct NotedWatch {
        const InternalProcRec* proc = nullptr;  // null: none noted
        std::uint32_t position = 0;
    };
    // The watched instruction noted last while watching quietly, since forgetNotedWatch().
    const NotedWatch& notedWatch() const { return notedWatch_; }
    void forgetNotedWatch() { notedWatch_ = {}; }
    // An interpreter that needs beforeInstruction() only at some instructions marks them with
    // watchInstructions() and returns true here. It is then also called before the first
    // instruction after every call, return, host routine and error, which may have changed
    // what it watches for; the instructions in between must not need it.
    virtual bool watchesMarkedInstructions() const { return false; }
    // Marks the instructions of the loaded procedures that `isWatched` names by procedure and
    // code position; every other mark goes.
    void watchInstructions(
        const std::function<bool(const InternalProcRec& proc, std::uint32_t position)>& isWatched);

    // Whether a host object is an instance of the host class of a class type; false while no
    // class registry is attached.
    virtual bool isInstanceOfClass(const HostObject* object, const TypeRec& classType) const;
    // Calls a host method held in a procedural value (number 0 with a method); false when it
    // cannot, which is "Could not call proc".
    virtual bool callHostMethod(const ProcPtrValue& method, const TypeRec& procType);

    // The index of the running procedure, or kNone when none runs (also while loading).
    std::uint32_t currentProcIndex() const;
    void recordError(std::uint32_t procIndex, std::uint32_t position, std::string_view param,
                     ErrorCode code, std::exception_ptr hostException = nullptr);

    const InternalProcRec* currentProc_ = nullptr;
    std::uint32_t position_ = 0;
    std::uint32_t stackBase_ = kNone;

private:
    friend class ContainerLoader;
    friend class Interpreter;
    friend struct FastInstructions;
    friend class ScriptProcedure;

    struct ExceptionFrame {
        const InternalProcRec* proc;  // none: a barrier frame set by a host call
        std::uint32_t stackBase;
        std::uint32_t stackSize;
        std::uint32_t callDepth;
        std::uint32_t finallyPosition;
        std::uint32_t exceptPosition;
        std::uint32_t secondFinallyPosition;
        std::uint32_t endPosition;
    };

    struct ExportedVariable {
        std::string name;
        std::uint32_t hash;
        std::uint32_t globalIndex;
    };
    struct ResolverEntry {
        std::string prefix;
        std::uint32_t hash;
        Resolver resolver;
        void* tag;
    };
    struct Resource {
        ResourceRelease release;
        void* data;
    };
    void releaseResources();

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
    std::deque<FunctionHandler> functionHandlers_;
    std::vector<ResolverEntry> resolvers_;
    std::vector<Resource> resources_;
    std::vector<std::shared_ptr<ScriptProcedure>> scriptProcedures_;

    TypeRec returnAddressType_{tcReturnAddress};
    TypeRec variantType_{tcVariant};
    TypeRec variantArrayType_{tcArray};

    ValueStack callStack_;
    // Where the main program's frame layout is in place while it runs, from the bottom of the
    // call stack, addressed as a called procedure's from its return address; null when not.
    std::byte* mainFrame_ = nullptr;
    std::vector<ExceptionFrame> handlers_;
    std::uint32_t instructionIndex_ = 0;
    std::uint32_t exitTarget_ = kNone;
    bool jumpFlag_ = false;
    std::uint32_t callDepth_ = 0;
    std::uint32_t hostCallDepth_ = 0;
    ExecStatus statusOnEntry_ = esNotLoaded;
    bool cleanupAfterRun_ = false;
    std::uint64_t signalledErrors_ = 0;
    const TypeRec* pointerType_ = &ownPointerType_;
    TypeRec ownPointerType_{tcPointer};
    std::function<void(Exec&)> onInstruction_;
    bool watchingQuietly_ = false;
    NotedWatch notedWatch_;
    // The procedure that ran when the interpreter last called beforeInstruction() or looked
    // whether to.
    const InternalProcRec* watchedProc_ = nullptr;
    NotificationVariantSetter onSetNotificationVariant_;
    NotificationVariantGetter onGetNotificationVariant_;

    ErrorCode exceptionCode_ = ErNoError;
    std::string exceptionParam_;
    std::uint32_t exceptionProcIndex_ = kNone;
    std::uint32_t exceptionPosition_ = 0;
    std::exception_ptr exceptionObject_;
    ErrorListener onError_;
};

}  // namespace tarn::script::runtime
