#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::script::compiler {

// The defined symbols of one expansion, stored in upper case, each once.
class DefinedSymbols {
public:
    void define(std::string_view name);
    void undefine(std::string_view name);
    bool isDefined(std::string_view name) const;
    void clear() { names_.clear(); }

private:
    std::set<std::string, std::less<>> names_;
};

// The open conditional regions, innermost last. Text is kept only while every open region is
// active.
class DefineStates {
public:
    enum class Outcome { Done, NoOpenRegion, ElseSeenBefore };

    bool isActive() const { return states_.empty() || states_.back().active; }
    bool empty() const { return states_.empty(); }
    void clear() { states_.clear(); }

    // A region whose text counts when `condition` holds and the enclosing region is active.
    void push(bool condition);
    // Switches the innermost region to its other branch.
    Outcome switchToElse();
    Outcome pop();

private:
    struct DefineState {
        bool active;
        bool enclosingActive;
        bool elseSeen;
    };

    std::vector<DefineState> states_;
};

}  // namespace tarn::script::compiler
