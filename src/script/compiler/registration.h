#pragma once

#include <cstdint>
#include <string_view>

#include "script/compiler/compile_time_class.h"
#include "script/compiler/compile_time_interface.h"
#include "script/compiler/constant.h"
#include "script/compiler/declaration_text.h"
#include "script/compiler/reg_proc.h"
#include "script/compiler/variable.h"

namespace tarn::script::compiler {

class SymbolTables;
class Type;

// The declaration operations through which a host makes its types, routines, constants,
// variables, classes and interfaces visible to scripts. Failures raise CompilerException with
// the texts below; a declaration text that does not parse leaves nothing of itself behind.
// Every declaration records the current unit name.
class Registration {
public:
    explicit Registration(SymbolTables& tables) : tables_(tables) {}

    // A type of a code whose record needs nothing else: a plain code, tcEnum (highest value 0)
    // or tcProcPtr (no parameters, no result). Another code: "Unable to register type %s".
    Type& addBaseType(std::string_view name, std::uint8_t code);
    // A type from a type expression ("(False, True)", "array of byte", "record ... end;"),
    // placed at no position; "Unable to register type %s".
    Type& declareTypeFromText(std::string_view name, std::string_view text);
    // "Invalid Type" when the type is missing.
    Type& addTypeAlias(std::string_view name, Type* type);
    Type& addTypeAliasByName(std::string_view name, std::string_view typeName);
    Type* findType(std::string_view name) const;

    // A host routine from a short-grammar heading; "Unable to register function %s" with the
    // routine's name.
    RegProc& declareBuiltinFunction(std::string_view declaration);
    // A host routine from a full-grammar heading; "Unable to register function %s" with the
    // whole text.
    RegProc& declareHostFunction(std::string_view declaration);

    // A constant of value zero; "Unable to register constant %s" when the type is missing.
    Constant& declareConstant(std::string_view name, Type* type);
    Constant& declareConstantByTypeName(std::string_view name, std::string_view typeName);

    // A global exported under its upper-case name; "Invalid type for variable %s" when the type
    // is missing.
    Variable& declareVariable(std::string_view name, Type* type);
    Variable& declareVariableByTypeName(std::string_view name, std::string_view typeName);
    // The same for a variable the host fills before the script runs: marked used, so it gets no
    // hint. False when the type is missing.
    bool declareBoundVariable(std::string_view name, std::string_view typeName);

    // The class of that name, made with its exported class type when new; an existing class
    // gets the parent when one is given. A parent that is the class or descends from it:
    // "Class '%s' cannot descend from itself".
    CompileTimeClass& declareClass(CompileTimeClass* parent, std::string_view name);
    CompileTimeClass* findDeclaredClass(std::string_view name) const;
    // The interface of that name, made with its interface type when new; an existing interface
    // gets the GUID and the parent ("Interface '%s' cannot descend from itself").
    Interface& declareInterface(Interface* parent, const GuidBytes& guid, std::string_view name);
    // "Unknown interface: %s" when there is none.
    Interface& findInterface(std::string_view name) const;

private:
    RegProc& declareRoutine(std::string_view declaration, HeadingGrammar grammar);

    SymbolTables& tables_;
};

}  // namespace tarn::script::compiler
