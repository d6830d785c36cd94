#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/name_hash.h"

// Script names are compared in upper case, hash first; every named entity keeps the name as
// written for messages and debug information beside its folded form.
namespace tarn::script::compiler {

// A name looked up in the tables.
struct NameKey {
    explicit NameKey(std::string_view name) : upper(toUpperAscii(name)), hash(nameHash(upper)) {}

    std::string upper;
    std::uint32_t hash;
};

struct EntityName {
    EntityName() = default;
    explicit EntityName(std::string_view writtenName)
        : written(writtenName), upper(toUpperAscii(writtenName)), hash(nameHash(upper)) {}

    bool matches(const NameKey& key) const { return hash == key.hash && upper == key.upper; }

    std::string written;
    std::string upper;
    std::uint32_t hash = 0;
};

}  // namespace tarn::script::compiler
