/*
 * Runs a compile for a host. compileScript makes a Run that holds the symbol tables, the
 * registration and the reader hooks, declares SYSTEM, and reads the main text with ProgramReader.
 * It then lets the host's events vet procedures and writes the container and debug bytes. A
 * compileScript call made while a run exists reads a unit into the same tables instead. Exceptions
 * from host handlers become CustomError compile errors, and every CompileError caught here ends up
 * in messages_ unless already recorded. The declaration operations forward to the Registration and
 * raise CompilerException when no run exists.
 */
#include "script/compiler/pascal_compiler.h"

#include <exception>
#include <new>

#include "script/compiler/compile_error.h"
#include "script/compiler/compiler_exception.h"
#include "script/compiler/container_writer.h"
#include "script/compiler/nesting_guard.h"
#include "script/compiler/procedure.h"
#include "script/compiler/program_reader.h"
#include "script/compiler/registration.h"
#include "script/compiler/scope_end_checks.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/system_unit.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// Sets a value for as long as it lives, then puts the old one back.
template <typename Value>
class ScopedValue {
public:
    // The old value is moved into saved_ before the new one is assigned. place_ is a reference, so
    // the guarded object must outlive this guard. Copying is deleted so the restore happens
    // exactly once.
    ScopedValue(Value& place, Value value) : place_(place), saved_(std::move(place)) {
        place_ = std::move(value);
    }
    ~ScopedValue() { place_ = std::move(saved_); }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    Value& place_;
    Value saved_;
};

// The main procedure is named "!MAIN", which no script can write, and shows as "Main Proc".
EntityName mainProcedureName() {
    EntityName name(std::string_view("!MAIN"));
    name.written = "Main Proc";
    return name;
}

// Wraps a host exception's what() text as a CustomError at the given position and module.
CompileError hostFailure(const std::exception& failure, SourcePosition at, std::string module) {
    CompileError error;
    error.kind = ErrorKind::CustomError;
    error.parameter = failure.what();
    error.position = at;
    error.module = std::move(module);
    return error;
}

}  // namespace

struct PascalCompiler::Run {
    // The tables keep a reference to the compiler's currentUnit_, so changes to it during the run
    // reach declarations. `tables` is declared before `registration` and so is built before it.
    explicit Run(std::string& currentUnit) : tables(currentUnit), registration(tables) {}

    SymbolTables tables;
    Registration registration;
    ProgramHooks hooks;
    // Set when a unit compiled from inside the uses event failed: the run must not go on.
    bool failed = false;
};

PascalCompiler::PascalCompiler() = default;
PascalCompiler::~PascalCompiler() = default;

SymbolTables* PascalCompiler::tables() {
    return run_ ? &run_->tables : nullptr;
}

// Guard used by every declaration operation: they work only during a run.
PascalCompiler::Run& PascalCompiler::running() {
    if (!run_)
        throw CompilerException("This function can only be called from within the OnUses event");
    return *run_;
}

bool PascalCompiler::compileScript(std::string text) {
    // A run already exists, so this call came from within a host event during a compile; the text
    // is read as a unit into the running tables.
    if (run_) return compileUnitText(std::move(text));
    // Cleared first, so a failed compile leaves output() and debugOutput() answering false.
    messages_.clear();
    output_.clear();
    debugOutput_.clear();
    run_ = std::make_unique<Run>(currentUnit_);
    run_->tables.debug.setLineRecordFilter(onLineRecord_);
    run_->tables.debug.setLineRecordAdjuster(onAdjustLineRecord_);
    // The run ends here whatever happens, also when a host's handler throws.
    const struct RunEnd {
        std::unique_ptr<Run>& run;
        ~RunEnd() { run.reset(); }
    } runEnd{run_};
    // The hooks capture `this`; they live only in the Run, which ends before this call returns.
    run_->hooks.usesUnit = [this](const EntityName& unit) { return announceUnit(unit); };
    if (onExternalDeclaration_)
        run_->hooks.externalDeclaration = [this](const ParametersDecl& parameters,
                                                 const std::string& upperName,
                                                 const std::string& text) {
            return declareExternal(parameters, upperName, text);
        };
    run_->hooks.unitsAllowed = unitsAllowed_;
    const bool succeeded = compileMainText(std::move(text));
    // Called before RunEnd resets run_, so tables() and the declaration operations still work
    // inside this handler.
    if (onRunFinished_) onRunFinished_(*this);
    return succeeded;
}

bool PascalCompiler::compileMainText(std::string text) {
    SymbolTables& tables = run_->tables;
    try {
        TokenCursor cursor(std::move(text));
        // currentPosition reads the token from scriptCursor; the previous cursor comes back when
        // this text is done.
        const ScopedValue<const TokenCursor*> reading(tables.scriptCursor, &cursor);
        // The main procedure is added to the fresh tables before anything that SYSTEM declares.
        tables.procedures.add(std::make_unique<InternalProcedure>(mainProcedureName()));
        declareSystem();
        ProgramReader(cursor, tables, messages_, run_->hooks, ProgramReader::Origin::MainText)
            .read();
        checkProgramEnd(tables, messages_, cursor.tokenPosition());
        finishProgram();
        return true;
    } catch (const CompileError& error) {
        record(error);
    } catch (const std::bad_alloc&) {
        messages_.addError(currentUnit_, ErrorKind::CustomError, "Out Of Memory", {});
    }
    return false;
}

namespace {

// The text a host checks a script procedure by: the result type's name or "0", then " !"
// (by reference) or " @" (by value) and the type's name for each parameter.
std::string exportCheckText(const InternalProcedure& procedure) {
    const ParametersDecl& parameters = procedure.parameters;
    std::string text = parameters.result ? parameters.result->name.upper : "0";
    for (const ParameterDecl& parameter : parameters.parameters) {
        text += parameter.byReference() ? " !" : " @";
        if (parameter.type) text += parameter.type->name.upper;
    }
    return text;
}

}  // namespace

void PascalCompiler::finishProgram() {
    SymbolTables& tables = run_->tables;
    bool accepted = true;
    try {
        // Only runs when a check handler is set, and stops at the first refusal. Entries that are
        // not internal procedures pass unchecked.
        for (std::size_t number = 0;
             accepted && onCheckScriptProcedure_ && number < tables.procedures.size(); ++number) {
            const InternalProcedure* script = tables.procedures.at(number).asInternal();
            accepted = !script || onCheckScriptProcedure_(*this, *script, exportCheckText(*script));
        }
        // The before-write event is asked only when every procedure was accepted.
        accepted = accepted && (!onBeforeWriteOutput_ || onBeforeWriteOutput_(*this));
    } catch (const std::exception& failure) {
        // Rethrown as a CompileError, which compileMainText catches and records.
        throw hostFailure(failure, currentPosition(), currentUnit_);
    }
    if (!accepted) throw CompileError::silent();
    // The name table goes into the debug data before the container is written.
    tables.debug.writeNameTable(tables.procedures, tables.globals);
    std::string container = writeContainer(tables);
    // output_ is set only after writeContainer returns, so a throw leaves it empty and the compile
    // counts as having no output.
    output_ = std::move(container);
    debugOutput_ = tables.debug.takeBytes();
}

bool PascalCompiler::output(std::string& container) const {
    if (output_.empty()) return false;
    container = output_;
    return true;
}

bool PascalCompiler::debugOutput(std::string& debug) const {
    // Tests output_ rather than debugOutput_, so debug data is given only along with a container,
    // even when the debug data itself is empty.
    if (output_.empty()) return false;
    debug = debugOutput_;
    return true;
}

bool PascalCompiler::compileUnitText(std::string text) {
    // After one unit fails, every further unit read in the same run answers false at once.
    if (run_->failed) return false;
    SymbolTables& tables = run_->tables;
    try {
        TokenCursor cursor(std::move(text));
        const ScopedValue<const TokenCursor*> reading(tables.scriptCursor, &cursor);
        const NestingGuard level(tables.nesting, cursor);
        ProgramReader(cursor, tables, messages_, run_->hooks, ProgramReader::Origin::UsesClause)
            .read();
        return true;
    } catch (const CompileError& error) {
        record(error);
    }
    // Marks the run as failed. declareSystem and announceUnit then throw a silent error, so the
    // main read stops without a second message.
    run_->failed = true;
    return false;
}

void PascalCompiler::declareSystem() {
    // While SYSTEM is declared, the current unit name is "System"; the previous name is restored
    // on exit.
    const ScopedValue<std::string> unit(currentUnit_, "System");
    run_->tables.usedUnits.push_back("SYSTEM");
    bool known = true;
    try {
        declareSystemUnit(run_->registration, run_->tables);
        // Without a uses handler, `known` stays true, so SYSTEM counts as known.
        if (onUses_) known = onUses_(*this, "SYSTEM");
    } catch (const std::exception& failure) {
        throw hostFailure(failure, currentPosition(), currentUnit_);
    }
    // An unknown SYSTEM ends the run without a message of the compiler's own.
    if (!known || run_->failed) throw CompileError::silent();
}

bool PascalCompiler::announceUnit(const EntityName& unit) {
    // With no uses handler, every unit other than SYSTEM is unknown.
    const ScopedValue<std::string> unitName(currentUnit_, unit.written);
    bool known = false;
    try {
        known = onUses_ && onUses_(*this, unit.upper);
    } catch (const std::exception& failure) {
        throw hostFailure(failure, currentPosition(), currentUnit_);
    }
    // A failed nested unit stops the run only when the host answered true; an answer of false is
    // simply passed back to the reader.
    if (known && run_->failed) throw CompileError::silent();
    return known;
}

std::unique_ptr<RegProc> PascalCompiler::declareExternal(const ParametersDecl& parameters,
                                                         const std::string& upperName,
                                                         const std::string& text) {
    try {
        return onExternalDeclaration_(*this, parameters, upperName, text);
    } catch (const std::exception& failure) {
        throw hostFailure(failure, currentPosition(), currentUnit_);
    }
}

void PascalCompiler::record(const CompileError& error) {
    // An error without its own module is attributed to the current unit name.
    if (!error.recorded)
        messages_.addError(error.module.value_or(currentUnit_), error.kind, error.parameter,
                           error.position);
}

SourcePosition PascalCompiler::currentPosition() const {
    // scriptCursor points at the innermost text being read, so within a unit this is the unit's
    // token. Outside any text the position is the default.
    if (run_ && run_->tables.scriptCursor) return run_->tables.scriptCursor->tokenPosition();
    return {};
}

CompilerMessage& PascalCompiler::makeError(std::string module, ErrorKind kind,
                                           std::string parameter) {
    return messages_.addError(std::move(module), kind, std::move(parameter), currentPosition());
}

CompilerMessage& PascalCompiler::makeHint(HintKind kind, std::string parameter) {
    return messages_.addHint(kind, std::move(parameter), currentPosition());
}

CompilerMessage& PascalCompiler::makeWarning(WarningKind kind, std::string parameter) {
    return messages_.addWarning(kind, std::move(parameter), currentPosition());
}

Type& PascalCompiler::addBaseType(std::string_view name, std::uint8_t code) {
    // running() throws CompilerException when no compile is running.
    return running().registration.addBaseType(name, code);
}

Type& PascalCompiler::declareTypeFromText(std::string_view name, std::string_view text) {
    return running().registration.declareTypeFromText(name, text);
}

Type& PascalCompiler::addTypeAlias(std::string_view name, Type* type) {
    return running().registration.addTypeAlias(name, type);
}

Type& PascalCompiler::addTypeAliasByName(std::string_view name, std::string_view typeName) {
    return running().registration.addTypeAliasByName(name, typeName);
}

Type* PascalCompiler::findType(std::string_view name) {
    return running().registration.findType(name);
}

RegProc& PascalCompiler::declareBuiltinFunction(std::string_view declaration) {
    return running().registration.declareBuiltinFunction(declaration);
}

RegProc& PascalCompiler::declareHostFunction(std::string_view declaration) {
    return running().registration.declareHostFunction(declaration);
}

Constant& PascalCompiler::declareConstant(std::string_view name, Type* type) {
    return running().registration.declareConstant(name, type);
}

Constant& PascalCompiler::declareConstantByTypeName(std::string_view name,
                                                    std::string_view typeName) {
    return running().registration.declareConstantByTypeName(name, typeName);
}

Variable& PascalCompiler::declareVariable(std::string_view name, Type* type) {
    return running().registration.declareVariable(name, type);
}

Variable& PascalCompiler::declareVariableByTypeName(std::string_view name,
                                                    std::string_view typeName) {
    return running().registration.declareVariableByTypeName(name, typeName);
}

bool PascalCompiler::declareBoundVariable(std::string_view name, std::string_view typeName) {
    return running().registration.declareBoundVariable(name, typeName);
}

CompileTimeClass& PascalCompiler::declareClass(CompileTimeClass* parent, std::string_view name) {
    return running().registration.declareClass(parent, name);
}

CompileTimeClass* PascalCompiler::findDeclaredClass(std::string_view name) {
    return running().registration.findDeclaredClass(name);
}

Interface& PascalCompiler::declareInterface(Interface* parent, const GuidBytes& guid,
                                            std::string_view name) {
    return running().registration.declareInterface(parent, guid, name);
}

Interface& PascalCompiler::findInterface(std::string_view name) {
    return running().registration.findInterface(name);
}

}  // namespace tarn::script::compiler
