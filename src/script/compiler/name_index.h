#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarn::script::compiler {

// Finds the newest entry of a name in a list that only grows at its end and shrinks back from
// it, so that a lookup costs the same however many names a large script declares. The list's
// owner enters each entry by its place and upper-case name, and drops the newest entries again
// when it shrinks.
class NameIndex {
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    // `place` is larger than that of every entry entered before.
    void enter(const std::string& upper, std::size_t place);
    // The place of the newest entry of that name, or npos.
    std::size_t find(const std::string& upper) const;
    // Forgets the entries at `place` and after; an older entry of the same name is found again.
    void dropFrom(std::size_t place);

private:
    using Newest = std::unordered_map<std::string, std::size_t>;

    // An entered entry, with the entry of its name it hides, to restore when it is dropped.
    struct Entered {
        Newest::value_type* slot;
        std::size_t place;
        std::size_t hidden;
    };

    Newest newest_;
    std::vector<Entered> entered_;
};

}  // namespace tarn::script::compiler
