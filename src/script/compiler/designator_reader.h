#pragma once

#include <string>

#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

class BodyContext;
class Type;
struct AccessStep;
struct NameKey;
struct Value;

// Reads designators: a name, resolved in this order: fields and members of the enclosing with
// items (innermost first), Result, the procedure's parameters and locals, the globals, types
// (a conversion T(x), a constructor T.Create, or a type reference), procedures (with their
// arguments) and constants; then its suffixes: .field, .member, [index], (arguments) or ^ of a
// procedural value, and late-bound .Name on Variants. Properties, string elements and
// notification variables stay unresolved (DesignatorAccess), since reading and writing them
// differ.
class DesignatorReader {
public:
    explicit DesignatorReader(BodyContext& body) : body_(body) {}

    // The designator at the cursor, which stands on an identifier; null, with nothing read, when
    // the identifier names nothing.
    Value* tryRead();
    // The same, failing with "Unknown identifier '%s'".
    Value& read();

private:
    Value* readName();
    Value* withItemMember(const NameKey& key, SourcePosition at);
    Value* variableNamed(const NameKey& key, SourcePosition at);
    Value& typeName(Type& type, SourcePosition at);
    Value& conversion(Type& target, Value& operand, SourcePosition at);
    Value& constructorCall(Type& type, SourcePosition at);
    Value& procedureCall(const NameKey& key, SourcePosition at);

    Value& suffixes(Value& designated);
    Value& field(Value& record);
    Value& element(Value& array);
    Value& defaultProperty(Value& object);
    Value& classMember(Value& object);
    Value& lateBound(Value& object, std::string name, SourcePosition at);
    Value& callThrough(Value& procedural);
    // The value with one more step; a computed value becomes the base of a new path.
    Value& withStep(Value& value, const AccessStep& step);

    BodyContext& body_;
};

}  // namespace tarn::script::compiler
