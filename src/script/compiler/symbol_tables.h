#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "script/compiler/compile_time_class.h"
#include "script/compiler/compile_time_interface.h"
#include "script/compiler/constant.h"
#include "script/compiler/debug_output.h"
#include "script/compiler/entity_name.h"
#include "script/compiler/name_index.h"
#include "script/compiler/nesting_guard.h"
#include "script/compiler/procedure_table.h"
#include "script/compiler/reg_proc.h"
#include "script/compiler/source_position.h"
#include "script/compiler/type_table.h"
#include "script/compiler/value.h"
#include "script/compiler/variable.h"

namespace tarn::script::compiler {

class TokenCursor;

// The classes of names that a declaration must not repeat.
struct NameClasses {
    bool types = false;
    bool procedures = false;  // script procedures and registered routines
    bool globals = false;
    bool constants = false;
};

// Everything a compile run declares: created when the run starts, freed when it ends. The
// readers of scripts and of host declaration texts fill it; the code generator reads it.
class SymbolTables {
public:
    // `currentUnit` is the compiler's current unit name, which every declaration records.
    explicit SymbolTables(std::string& currentUnit) : currentUnit(currentUnit) {}
    SymbolTables(const SymbolTables&) = delete;
    SymbolTables& operator=(const SymbolTables&) = delete;

    Constant* findConstant(const NameKey& key) const;
    Variable* findGlobal(const NameKey& key) const;
    RegProc* findRoutine(const NameKey& key) const;
    CompileTimeClass* findClass(const NameKey& key) const;
    Interface* findInterface(const NameKey& key) const;

    // True for RESULT, which is always taken, and for a name that an entity of the given
    // classes has.
    bool isDuplicate(const NameKey& key, NameClasses classes) const;

    Constant& addConstant(std::string_view name, ConstantValue value, SourcePosition at);
    Variable& addGlobal(std::string_view name, Type& type, SourcePosition at);
    RegProc& addRoutine(std::unique_ptr<RegProc> routine);

    // Where a host's declaration is placed: at the script token being read when it is made.
    SourcePosition hostDeclarationPosition() const;

    // A point to go back to when a host's declaration text fails half-way: the types and
    // constants (enumeration values) it made are dropped again.
    struct Mark {
        TypeTable::Mark types;
        std::size_t constants;
    };
    Mark mark() const { return {types.mark(), constants.size()}; }
    void rollback(const Mark& mark);

    TypeTable types;
    ProcedureTable procedures;
    std::vector<std::unique_ptr<Constant>> constants;
    std::vector<std::unique_ptr<Variable>> globals;
    std::vector<std::unique_ptr<RegProc>> routines;
    std::vector<std::unique_ptr<CompileTimeClass>> classes;
    std::vector<std::unique_ptr<Interface>> interfaces;
    // Upper-case names of the units announced so far, SYSTEM first.
    std::vector<std::string> usedUnits;
    std::string& currentUnit;
    // The SYSTEM Boolean type, the result of comparisons.
    Type* booleanType = nullptr;
    // Shared by every reader of the run, so that nesting across texts is bounded too.
    NestingDepth nesting;
    // The script text being read, to place host declarations; null before it is opened.
    const TokenCursor* scriptCursor = nullptr;
    // The debug information of the run, handed to the compiler when the run ends.
    DebugOutput debug;
    // The value trees of the statements being compiled; their nodes serve every body.
    ValuePool values;

private:
    NameIndex constantNames_;
    NameIndex globalNames_;
};

}  // namespace tarn::script::compiler
