#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "script/compiler/compile_time_class.h"
#include "script/compiler/compile_time_interface.h"
#include "script/compiler/compiler_message.h"
#include "script/compiler/constant.h"
#include "script/compiler/debug_output.h"
#include "script/compiler/parameter_decl.h"
#include "script/compiler/reg_proc.h"
#include "script/compiler/variable.h"

namespace tarn::script::compiler {

class InternalProcedure;
class SymbolTables;
class Type;
struct CompileError;

// The object a host creates to compile script texts. It holds the messages of the last compile,
// the events through which the host declares what scripts may use, and, while a compile runs,
// the tables of that run.
class PascalCompiler {
public:
    // Declares a unit's names (SYSTEM first) and answers true, or false for an unknown unit.
    using UsesHandler = std::function<bool(PascalCompiler& compiler, const std::string& unit)>;
    // Makes the registered routine for a procedure declared "external 'text'", or answers null
    // after recording its own error.
    using ExternalDeclarationHandler = std::function<std::unique_ptr<RegProc>(
        PascalCompiler& compiler, const ParametersDecl& parameters, const std::string& upperName,
        const std::string& text)>;
    // Called when a compile ends, successful or not, while its tables still exist.
    using RunFinishedHandler = std::function<void(PascalCompiler& compiler)>;
    // Accepts a script procedure by its export-check text; false ends the run without a message.
    using CheckScriptProcedureHandler =
        std::function<bool(PascalCompiler& compiler, const InternalProcedure& procedure,
                           const std::string& declaration)>;
    // False suppresses the output, and the run fails.
    using BeforeWriteOutputHandler = std::function<bool(PascalCompiler& compiler)>;

    PascalCompiler();
    ~PascalCompiler();
    PascalCompiler(const PascalCompiler&) = delete;
    PascalCompiler& operator=(const PascalCompiler&) = delete;

    void setOnUses(UsesHandler handler) { onUses_ = std::move(handler); }
    void setOnExternalDeclaration(ExternalDeclarationHandler handler) {
        onExternalDeclaration_ = std::move(handler);
    }
    void setOnRunFinished(RunFinishedHandler handler) { onRunFinished_ = std::move(handler); }
    void setOnCheckScriptProcedure(CheckScriptProcedureHandler handler) {
        onCheckScriptProcedure_ = std::move(handler);
    }
    void setOnBeforeWriteOutput(BeforeWriteOutputHandler handler) {
        onBeforeWriteOutput_ = std::move(handler);
    }
    // Whether a line record is written at a place, and changes to its values before it is.
    void setOnLineRecord(DebugOutput::LineRecordFilter handler) {
        onLineRecord_ = std::move(handler);
    }
    void setOnAdjustLineRecord(DebugOutput::LineRecordAdjuster handler) {
        onAdjustLineRecord_ = std::move(handler);
    }

    // Compiles a text and answers whether it succeeded; the first error ends the compile. Called
    // from inside the uses event of a running compile, it reads a unit's text into the same
    // tables and answers true at the unit's "end.".
    bool compileScript(std::string text);

    // The compiled container and the debug information of the last successful compile; false
    // when there is none.
    bool output(std::string& container) const;
    bool debugOutput(std::string& debug) const;

    std::size_t messageCount() const { return messages_.size(); }
    const CompilerMessage& message(std::size_t index) const { return messages_[index]; }
    // Records a message at the token being read; hosts use these in their events.
    CompilerMessage& makeError(std::string module, ErrorKind kind, std::string parameter);
    CompilerMessage& makeHint(HintKind kind, std::string parameter);
    CompilerMessage& makeWarning(WarningKind kind, std::string parameter);

    // The name that declarations record as their unit: empty unless the host sets it; "System"
    // while SYSTEM is declared, and a unit's name while the uses event declares it.
    const std::string& currentUnitName() const { return currentUnit_; }
    void setCurrentUnitName(std::string name) { currentUnit_ = std::move(name); }
    bool unitsAllowed() const { return unitsAllowed_; }
    void setUnitsAllowed(bool allowed) { unitsAllowed_ = allowed; }

    // The tables of the running compile; null when none runs.
    SymbolTables* tables();

    // The declaration operations. They must be called while a compile runs (in practice inside
    // the uses event), else they raise CompilerException "This function can only be called from
    // within the OnUses event"; their own failures raise CompilerException too.
    Type& addBaseType(std::string_view name, std::uint8_t code);
    Type& declareTypeFromText(std::string_view name, std::string_view text);
    Type& addTypeAlias(std::string_view name, Type* type);
    Type& addTypeAliasByName(std::string_view name, std::string_view typeName);
    Type* findType(std::string_view name);
    RegProc& declareBuiltinFunction(std::string_view declaration);
    RegProc& declareHostFunction(std::string_view declaration);
    Constant& declareConstant(std::string_view name, Type* type);
    Constant& declareConstantByTypeName(std::string_view name, std::string_view typeName);
    Variable& declareVariable(std::string_view name, Type* type);
    Variable& declareVariableByTypeName(std::string_view name, std::string_view typeName);
    bool declareBoundVariable(std::string_view name, std::string_view typeName);
    CompileTimeClass& declareClass(CompileTimeClass* parent, std::string_view name);
    CompileTimeClass* findDeclaredClass(std::string_view name);
    Interface& declareInterface(Interface* parent, const GuidBytes& guid, std::string_view name);
    Interface& findInterface(std::string_view name);

private:
    struct Run;

    bool compileMainText(std::string text);
    bool compileUnitText(std::string text);
    // The checks of the host and the output, once the main text has been read.
    void finishProgram();
    void declareSystem();
    bool announceUnit(const EntityName& unit);
    std::unique_ptr<RegProc> declareExternal(const ParametersDecl& parameters,
                                             const std::string& upperName, const std::string& text);
    void record(const CompileError& error);
    SourcePosition currentPosition() const;
    Run& running();

    UsesHandler onUses_;
    ExternalDeclarationHandler onExternalDeclaration_;
    RunFinishedHandler onRunFinished_;
    CheckScriptProcedureHandler onCheckScriptProcedure_;
    BeforeWriteOutputHandler onBeforeWriteOutput_;
    DebugOutput::LineRecordFilter onLineRecord_;
    DebugOutput::LineRecordAdjuster onAdjustLineRecord_;
    std::string output_;
    std::string debugOutput_;
    MessageList messages_;
    std::string currentUnit_;
    bool unitsAllowed_ = true;
    std::unique_ptr<Run> run_;
};

}  // namespace tarn::script::compiler
