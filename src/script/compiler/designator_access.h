#pragma once

#include <string_view>

namespace tarn::script::compiler {

class BodyContext;
class Type;
struct Value;

// Resolves what a designator means once its use is known. Read, a property becomes a call of
// its read accessor ("Write-only property" without one), a string element a call of StrGet, a
// notification variable a call of its getter. Assigned, a property becomes a call of its write
// accessor with the value last ("Read-only property" without one), s[i] := c a call of StrSet
// (c must be a Char), a notification variable a call of its setter with the value as a Variant.
class DesignatorAccess {
public:
    explicit DesignatorAccess(BodyContext& body) : body_(body) {}

    Value& read(Value& designated);
    // Whether ":=" may follow the designated value.
    static bool isAssignable(const Value& designated);
    // target := source.
    void assign(Value& target, Value& source);

private:
    bool isNotificationVariable(const Value& value) const;
    Value& call(std::string_view routine, Type* result, const Value& at);
    Value& readProperty(Value& property);
    Value& readStringElement(Value& element);
    void writeProperty(Value& property, Value& source);
    void writeStringElement(Value& element, Value& source);

    BodyContext& body_;
};

}  // namespace tarn::script::compiler
