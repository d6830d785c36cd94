#pragma once

namespace tarn::script::compiler {

class BodyContext;
class Type;
struct Argument;
struct Value;

// Writes calls of procedure-table entries and of procedural values. The arguments go on the
// call stack from the last to the first: a by-reference argument as a pointer to its variable,
// a by-value argument as a slot of its parameter's type; a function then gets a pointer to its
// result slot on top. After the call the pointer and the arguments are popped. The result slot
// is the destination itself when it has exactly the result's type and stays where it is while
// the call runs; otherwise a temporary, assigned to the destination afterwards (a function
// called as a procedure leaves its result there).
class CallWriter {
public:
    explicit CallWriter(BodyContext& body) : body_(body) {}

    void write(Value& call, Value* destination);

private:
    bool receivesResult(const Value& destination, Type& result) const;
    void push(Argument& argument);

    BodyContext& body_;
};

}  // namespace tarn::script::compiler
