/*
 * Keeps defined symbols case-insensitively by folding them to upper case, and tracks nested
 * conditional regions whose activity depends on the region around them.
 */
#include "script/compiler/preprocessor_conditions.h"

#include "script/name_hash.h"

namespace tarn::script::compiler {

void DefinedSymbols::define(std::string_view name) {
    names_.insert(toUpperAscii(name));
}

void DefinedSymbols::undefine(std::string_view name) {
    names_.erase(toUpperAscii(name));
}

bool DefinedSymbols::isDefined(std::string_view name) const {
    return names_.find(toUpperAscii(name)) != names_.end();
}

void DefineStates::push(bool condition) {
    const bool enclosingActive = isActive();
    // Recording the enclosing state lets switchToElse keep an ELSE inside excluded text excluded.
    states_.push_back({condition && enclosingActive, enclosingActive, false});
}

DefineStates::Outcome DefineStates::switchToElse() {
    if (states_.empty()) return Outcome::NoOpenRegion;
    DefineState& state = states_.back();
    if (state.elseSeen) return Outcome::ElseSeenBefore;
    state.elseSeen = true;
    // For example, an unmet IFDEF in active text is false and its ELSE is true, while in excluded
    // text both stay false.
    state.active = !state.active && state.enclosingActive;
    return Outcome::Done;
}

DefineStates::Outcome DefineStates::pop() {
    if (states_.empty()) return Outcome::NoOpenRegion;
    states_.pop_back();
    return Outcome::Done;
}

}  // namespace tarn::script::compiler
