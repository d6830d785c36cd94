/*
 * Lets the host add types, routines, constants, variables, classes and interfaces to the symbol
 * tables. Declarations given as text are parsed with a TokenCursor over that text. A mark taken
 * beforehand lets a parse error roll the tables back before a CompilerException replaces the
 * CompileError. Each new entry takes tables_.currentUnit and the host declaration position. The
 * ByTypeName variants look the type up by name and hand a null for an unknown name to the checks
 * of the plain variants.
 */
#include "script/compiler/registration.h"

#include <memory>
#include <string>

#include "script/compiler/compile_error.h"
#include "script/compiler/compiler_exception.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"
#include "script/compiler/type_expression.h"

namespace tarn::script::compiler {
namespace {

// Answers null for any code that is neither plain, tcEnum nor tcProcPtr, and addBaseType turns
// that into an exception.
std::unique_ptr<Type> makeBaseType(std::uint8_t code, std::string_view name) {
    if (isPlainCode(code)) return std::make_unique<Type>(code, name);
    if (code == tcEnum) return std::make_unique<EnumType>(name);
    if (code == tcProcPtr) return std::make_unique<ProceduralType>(name, ParametersDecl{});
    return nullptr;
}

}  // namespace

Type& Registration::addBaseType(std::string_view name, std::uint8_t code) {
    std::unique_ptr<Type> type = makeBaseType(code, name);
    if (!type) throw CompilerException("Unable to register type " + std::string(name));
    type->unit = tables_.currentUnit;
    type->position = tables_.hostDeclarationPosition();
    return *tables_.types.add(std::move(type));
}

Type& Registration::declareTypeFromText(std::string_view name, std::string_view text) {
    // Taken before parsing, so anything readDeclared added before a failure is undone.
    const SymbolTables::Mark mark = tables_.mark();
    try {
        TokenCursor cursor(std::string(text), tables_.hostDeclarationPosition());
        Type& type = TypeExpressionReader(cursor, tables_).readDeclared(name, SourcePosition{});
        // One trailing semicolon is allowed; any other leftover token is a syntax error, which the
        // catch below turns into the registration failure.
        cursor.accept(tkSemicolon);
        if (!cursor.is(tkEndOfFile)) cursor.fail(ErrorKind::SyntaxError);
        return type;
    } catch (const CompileError&) {
        tables_.rollback(mark);
        throw CompilerException("Unable to register type " + std::string(name));
    }
}

Type& Registration::addTypeAlias(std::string_view name, Type* type) {
    if (!type) throw CompilerException("Invalid Type");
    auto link = std::make_unique<TypeLink>(name, *type);
    link->unit = tables_.currentUnit;
    link->position = tables_.hostDeclarationPosition();
    return *tables_.types.add(std::move(link));
}

Type& Registration::addTypeAliasByName(std::string_view name, std::string_view typeName) {
    // findType answers null for an unknown name, and addTypeAlias reports that as Invalid Type.
    return addTypeAlias(name, findType(typeName));
}

Type* Registration::findType(std::string_view name) const {
    return tables_.types.find(NameKey(name));
}

RegProc& Registration::declareRoutine(std::string_view declaration, HeadingGrammar grammar) {
    const SymbolTables::Mark mark = tables_.mark();
    // Declared outside the try so the catch can use it; readRoutineHeading is given it to fill,
    // and the short grammar's message names the routine by it.
    std::string name;
    try {
        TokenCursor cursor(std::string(declaration), tables_.hostDeclarationPosition());
        RoutineHeading heading = readRoutineHeading(cursor, tables_, grammar, name);
        auto routine = std::make_unique<RegProc>();
        routine->name = std::move(heading.name);
        routine->parameters = std::move(heading.parameters);
        // Host routines get the plain flag bytes, so one with a result and a single by-reference
        // parameter gets 1, 1.
        routine->importDeclaration = plainImportDeclaration(routine->parameters);
        routine->unit = tables_.currentUnit;
        routine->position = tables_.hostDeclarationPosition();
        // procedureNumber is still -1 here; ProcedureTable::enter numbers the routine later.
        return tables_.addRoutine(std::move(routine));
    } catch (const CompileError&) {
        tables_.rollback(mark);
        const std::string named =
            grammar == HeadingGrammar::Short ? name : std::string(declaration);
        throw CompilerException("Unable to register function " + named);
    }
}

RegProc& Registration::declareBuiltinFunction(std::string_view declaration) {
    return declareRoutine(declaration, HeadingGrammar::Short);
}

RegProc& Registration::declareHostFunction(std::string_view declaration) {
    return declareRoutine(declaration, HeadingGrammar::Full);
}

Constant& Registration::declareConstant(std::string_view name, Type* type) {
    if (!type) throw CompilerException("Unable to register constant " + std::string(name));
    // The value is the zero of type->realType(), not of the given type itself.
    return tables_.addConstant(name, ConstantValue::zeroOf(*type->realType()),
                               tables_.hostDeclarationPosition());
}

Constant& Registration::declareConstantByTypeName(std::string_view name,
                                                  std::string_view typeName) {
    return declareConstant(name, findType(typeName));
}

Variable& Registration::declareVariable(std::string_view name, Type* type) {
    if (!type) throw CompilerException("Invalid type for variable " + std::string(name));
    Variable& variable = tables_.addGlobal(name, *type, tables_.hostDeclarationPosition());
    variable.exportName = variable.name.upper;
    return variable;
}

Variable& Registration::declareVariableByTypeName(std::string_view name,
                                                  std::string_view typeName) {
    return declareVariable(name, findType(typeName));
}

bool Registration::declareBoundVariable(std::string_view name, std::string_view typeName) {
    Type* type = findType(typeName);
    // Unlike declareVariable, a missing type answers false instead of throwing.
    if (!type) return false;
    declareVariable(name, type).used = true;
    return true;
}

CompileTimeClass& Registration::declareClass(CompileTimeClass* parent, std::string_view name) {
    // An existing class is reused, so declaring a name twice never adds a second class type.
    if (CompileTimeClass* existing = tables_.findClass(NameKey(name))) {
        if (parent) {
            // The check runs before the parent is set, so a cycle is refused and the class keeps
            // its old parent.
            if (parent->descendsFrom(*existing))
                throw CompilerException("Class '" + std::string(name) +
                                        "' cannot descend from itself");
            existing->parent = parent;
        }
        return *existing;
    }
    // The class and its type refer to each other: the type is built from the class, and the class
    // keeps the pointer that types.add answers.
    auto declared = std::make_unique<CompileTimeClass>(tables_, name);
    declared->parent = parent;
    auto type = std::make_unique<ClassType>(name, *declared);
    // Only the class type sets exported here; the interface type below does not.
    type->exported = true;
    type->unit = tables_.currentUnit;
    type->position = tables_.hostDeclarationPosition();
    declared->type = tables_.types.add(std::move(type));
    // tables_.classes owns the class, and the returned reference is to the element just pushed.
    tables_.classes.push_back(std::move(declared));
    return *tables_.classes.back();
}

CompileTimeClass* Registration::findDeclaredClass(std::string_view name) const {
    return tables_.findClass(NameKey(name));
}

Interface& Registration::declareInterface(Interface* parent, const GuidBytes& guid,
                                          std::string_view name) {
    if (Interface* existing = tables_.findInterface(NameKey(name))) {
        // Unlike a class, an existing interface takes the GUID and the parent even when parent is
        // null, which clears an earlier parent.
        if (parent && parent->descendsFrom(*existing))
            throw CompilerException("Interface '" + std::string(name) +
                                    "' cannot descend from itself");
        existing->guid = guid;
        existing->parent = parent;
        return *existing;
    }
    auto declared = std::make_unique<Interface>(name, guid);
    declared->parent = parent;
    auto type = std::make_unique<InterfaceType>(name, *declared);
    type->unit = tables_.currentUnit;
    type->position = tables_.hostDeclarationPosition();
    declared->type = tables_.types.add(std::move(type));
    tables_.interfaces.push_back(std::move(declared));
    return *tables_.interfaces.back();
}

Interface& Registration::findInterface(std::string_view name) const {
    Interface* found = tables_.findInterface(NameKey(name));
    if (!found) throw CompilerException("Unknown interface: " + std::string(name));
    return *found;
}

}  // namespace tarn::script::compiler
