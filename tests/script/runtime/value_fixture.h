#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "script/runtime/type_rec.h"
#include "script/runtime/value_stack.h"

namespace tarn::script::runtime::test {

using Literal = std::variant<std::int64_t, long double, std::string>;

// Types and values for value-operation tests: makes types the way the loader does, and slots
// holding literal values.
class ValueFixture {
public:
    const TypeRec& type(TypeCode code, std::string exportName = {});
    const TypeRec& record(std::vector<const TypeRec*> fields);
    const TypeRec& array(const TypeRec& element);
    const TypeRec& staticArray(const TypeRec& element, std::uint32_t count);
    const TypeRec& set(std::uint32_t bits);

    // A slot of the code holding the literal: numbers through the typed writers, a one-character
    // string for Char and WideChar, text for strings and string variants.
    Slot& make(TypeCode code, const Literal& value);
    Slot& make(const TypeRec& type) { return values_.push(type); }

    // A value as text for comparing with expectations: integers in decimal, reals in the
    // general format, strings in double quotes, variants as their type name and text.
    static std::string show(const Slot& slot);

private:
    const TypeRec& add(std::unique_ptr<TypeRec> type);

    std::vector<std::unique_ptr<TypeRec>> types_;
    ValueStack values_;
};

}  // namespace tarn::script::runtime::test
