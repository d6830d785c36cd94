/*
 * Builds and queries the compiler's description of a host class. Hosts add members with
 * declareMethod, which parses a routine heading, and declareProperty, which takes a type list, and
 * then may pick an array property with setDefaultProperty. Each lookup walks this class and then
 * its parent chain, newest member first, and returns the member with the class that owns it.
 * declareMethod takes a SymbolTables mark before parsing, so a failed parse leaves the tables as
 * they were. Members are held by unique_ptr, so a ClassMember pointer in a MemberLookup stays
 * valid while the vector grows.
 */
#include "script/compiler/compile_time_class.h"

#include <algorithm>
#include <string>
#include <vector>

#include "script/compiler/compile_error.h"
#include "script/compiler/compiler_exception.h"
#include "script/compiler/declaration_text.h"
#include "script/compiler/symbol_tables.h"
#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {
namespace {

// Splits only on the space character, and a run of spaces yields no empty word: "Integer  string"
// gives "Integer", then "string" once the two leading spaces are skipped.
std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    while (!text.empty()) {
        const std::size_t start = text.find_first_not_of(' ');
        // Text that holds nothing but trailing spaces ends the split here.
        if (start == std::string_view::npos) break;
        text.remove_prefix(start);
        // The last word has no space after it, so find gives npos and the size of the rest is used
        // instead.
        const std::size_t end = std::min(text.find(' '), text.size());
        words.push_back(text.substr(0, end));
        text.remove_prefix(end);
    }
    return words;
}

}  // namespace

bool CompileTimeClass::declareMethod(std::string_view declaration) {
    // Whatever readRoutineHeading added to the tables before it failed is undone back to this
    // mark.
    const SymbolTables::Mark mark = tables_.mark();
    try {
        TokenCursor cursor(std::string(declaration), tables_.hostDeclarationPosition());
        std::string name;
        RoutineHeading heading =
            readRoutineHeading(cursor, tables_, HeadingGrammar::ClassMember, name);
        auto member = std::make_unique<ClassMember>();
        member->kind = heading.isConstructor ? MemberKind::Constructor : MemberKind::Method;
        member->name = std::move(heading.name);
        member->parameters = std::move(heading.parameters);
        // A constructor yields this class's own type.
        if (heading.isConstructor) member->parameters.result = type;
        members.push_back(std::move(member));
        return true;
    } catch (const CompileError&) {
        tables_.rollback(mark);
        return false;
    }
}

// Either the whole list resolves or nothing is added. "Integer string Integer" gives an Integer
// property indexed by param1: string and param2: Integer.
void CompileTimeClass::declareProperty(std::string_view propertyName, std::string_view typeList,
                                       PropertyAccess access) {
    std::vector<Type*> types;
    for (const std::string_view typeName : wordsOf(typeList)) {
        Type* found = tables_.types.find(NameKey(typeName));
        // The first unknown name leaves the member list untouched.
        if (!found) return;
        types.push_back(found);
    }
    // An empty or all-space list adds no property.
    if (types.empty()) return;
    auto member = std::make_unique<ClassMember>();
    member->kind = MemberKind::Property;
    member->name = EntityName(propertyName);
    member->access = access;
    member->parameters.result = types.front();
    for (std::size_t i = 1; i < types.size(); ++i)
        member->parameters.parameters.push_back({"param" + std::to_string(i), ParameterMode::Value,
                                                 types[i], tables_.currentUnit,
                                                 tables_.hostDeclarationPosition()});
    members.push_back(std::move(member));
}

void CompileTimeClass::setDefaultProperty(std::string_view propertyName) {
    const NameKey key(propertyName);
    // Only this class's own members are searched, newest first, and the first name match decides:
    // if that member is a method, "Not a property" is raised even when an older property has the
    // same name.
    for (std::size_t i = members.size(); i-- > 0;) {
        const ClassMember& member = *members[i];
        if (!member.name.matches(key)) continue;
        if (member.kind != MemberKind::Property) throw CompilerException("Not a property");
        if (member.parameters.parameters.empty()) throw CompilerException("Not an array property");
        // The index is stored and read back by defaultProperty.
        defaultPropertyIndex = static_cast<std::int32_t>(i);
        return;
    }
    throw CompilerException("Unknown Property");
}

// A member whose name matches but whose kind is rejected is skipped, and the search goes on to
// older members and then to ancestors. A later declaration therefore shadows an earlier one of the
// same kind.
template <typename Accepts>
MemberLookup CompileTimeClass::find(const NameKey& key, Accepts accepts) {
    for (CompileTimeClass* current = this; current; current = current->parent)
        for (auto it = current->members.rbegin(); it != current->members.rend(); ++it)
            if ((*it)->name.matches(key) && accepts((*it)->kind)) return {it->get(), current};
    return {};
}

MemberLookup CompileTimeClass::findMethod(const NameKey& key) {
    // Only properties are excluded, so constructors are found as methods too.
    return find(key, [](MemberKind kind) { return kind != MemberKind::Property; });
}

MemberLookup CompileTimeClass::findConstructor(const NameKey& key) {
    return find(key, [](MemberKind kind) { return kind == MemberKind::Constructor; });
}

MemberLookup CompileTimeClass::findProperty(const NameKey& key) {
    return find(key, [](MemberKind kind) { return kind == MemberKind::Property; });
}

// The nearest class with an index of 0 or more wins, so a descendant's default hides its
// ancestor's.
MemberLookup CompileTimeClass::defaultProperty() {
    for (CompileTimeClass* current = this; current; current = current->parent)
        if (current->defaultPropertyIndex >= 0)
            return {current->members[std::size_t(current->defaultPropertyIndex)].get(), current};
    return {};
}

bool CompileTimeClass::descendsFrom(const CompileTimeClass& ancestor) const {
    // The walk ends at a null parent, so the parent chain must not loop.
    for (const CompileTimeClass* current = this; current; current = current->parent)
        if (current == &ancestor) return true;
    return false;
}

}  // namespace tarn::script::compiler
