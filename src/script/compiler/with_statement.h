#pragma once

namespace tarn::script::compiler {

class BodyContext;
class StatementCompiler;

// with a, b do s: each item, a record or an object, is copied into a temporary of its type,
// whose fields and members the body then reaches by name, the last item first. Assignments to
// fields of a record item change the copy.
class WithStatement {
public:
    WithStatement(BodyContext& body, StatementCompiler& statements)
        : body_(body), statements_(statements) {}

    void compile();

private:
    BodyContext& body_;
    StatementCompiler& statements_;
};

}  // namespace tarn::script::compiler
