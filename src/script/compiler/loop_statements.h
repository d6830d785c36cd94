#pragma once

namespace tarn::script::compiler {

class BodyContext;
class StatementCompiler;
struct Value;

// while, repeat and for. Each keeps its condition in a Boolean temporary made before the loop,
// so break and continue jump to targets with the same temporaries alive; after the loop, the
// gotos are checked against its body.
class LoopStatements {
public:
    LoopStatements(BodyContext& body, StatementCompiler& statements)
        : body_(body), statements_(statements) {}

    // while c do s: top: c -> flag; opJumpIfFalse end; s; opJump top; end.
    void compileWhile();
    // repeat s until c: top: s; c -> flag; opJumpIfFalse top.
    void compileRepeat();
    // for v := a to b do s: v := a; top: flag := v <= b; opJumpIfFalse end; s; opInc v;
    // opJump top; end. The end value is computed on every round; downto uses >= and opDec.
    void compileFor();

private:
    // Reads a loop condition, which must be Boolean.
    Value& readCondition();

    BodyContext& body_;
    StatementCompiler& statements_;
};

}  // namespace tarn::script::compiler
