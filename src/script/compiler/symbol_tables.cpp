/*
 * Keeps the declarations of a compile run and looks them up by name. Constants and globals are
 * found through name indexes keyed by upper-case name. Routines, classes and interfaces are found
 * by a scan from the newest entry, so a later declaration hides an earlier one. Adding a constant
 * or global appends it and enters its vector position in the index. A rollback trims constants and
 * types back to a mark after a host declaration text fails.
 */
#include "script/compiler/symbol_tables.h"

#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// The newest entry of a list whose name matches, or null.
template <typename Entry>
Entry* findNewest(const std::vector<std::unique_ptr<Entry>>& entries, const NameKey& key) {
    // The scan runs newest first, so a name declared twice resolves to its last declaration.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if ((*it)->name.matches(key)) return it->get();
    return nullptr;
}

}  // namespace

Constant* SymbolTables::findConstant(const NameKey& key) const {
    const std::size_t index = constantNames_.find(key.upper);
    return index == NameIndex::npos ? nullptr : constants[index].get();
}

Variable* SymbolTables::findGlobal(const NameKey& key) const {
    const std::size_t index = globalNames_.find(key.upper);
    return index == NameIndex::npos ? nullptr : globals[index].get();
}

RegProc* SymbolTables::findRoutine(const NameKey& key) const {
    return findNewest(routines, key);
}

CompileTimeClass* SymbolTables::findClass(const NameKey& key) const {
    return findNewest(classes, key);
}

Interface* SymbolTables::findInterface(const NameKey& key) const {
    return findNewest(interfaces, key);
}

bool SymbolTables::isDuplicate(const NameKey& key, NameClasses classes) const {
    static const NameKey result("RESULT");
    // RESULT counts as a duplicate whatever classes are asked for. The hash is compared first, as
    // a cheap filter before the string comparison.
    if (key.hash == result.hash && key.upper == result.upper) return true;
    return (classes.types && types.find(key)) ||
           (classes.procedures && (procedures.findScriptProcedure(key) || findRoutine(key))) ||
           (classes.globals && findGlobal(key)) || (classes.constants && findConstant(key));
}

Constant& SymbolTables::addConstant(std::string_view name, ConstantValue value, SourcePosition at) {
    constants.push_back(
        std::make_unique<Constant>(Constant{EntityName(name), std::move(value), currentUnit, at}));
    // The index maps the upper-case name to the new entry's position in the vector, which rollback
    // relies on.
    constantNames_.enter(constants.back()->name.upper, constants.size() - 1);
    return *constants.back();
}

Variable& SymbolTables::addGlobal(std::string_view name, Type& type, SourcePosition at) {
    auto variable = std::make_unique<Variable>();
    variable->name = EntityName(name);
    variable->type = &types.use(type);
    variable->unit = currentUnit;
    variable->position = at;
    globals.push_back(std::move(variable));
    globalNames_.enter(globals.back()->name.upper, globals.size() - 1);
    return *globals.back();
}

RegProc& SymbolTables::addRoutine(std::unique_ptr<RegProc> routine) {
    routines.push_back(std::move(routine));
    return *routines.back();
}

SourcePosition SymbolTables::hostDeclarationPosition() const {
    // Before the script is opened, a host declaration gets the default position, offset -1.
    return scriptCursor ? scriptCursor->tokenPosition() : SourcePosition{};
}

void SymbolTables::rollback(const Mark& mark) {
    // The index entries are dropped before the vector is shrunk, so no index entry points past the
    // end of the vector. Globals and routines are not rolled back.
    constantNames_.dropFrom(mark.constants);
    constants.resize(mark.constants);
    types.rollback(mark.types);
}

}  // namespace tarn::script::compiler
