/*
 * Hands out pooled Value nodes and adds a node only when every existing node is in use. Each field
 * of a reused node is reset, so nothing from an earlier statement carries over.
 */
#include "script/compiler/value.h"

namespace tarn::script::compiler {

Value& ValuePool::make(ValueKind kind, Type* type, SourcePosition at) {
    if (used_ == values_.size()) values_.push_back(std::make_unique<Value>());
    Value& value = *values_[used_++];
    value.kind = kind;
    value.type = type;
    value.position = at;
    value.storage = VariableStorage::Local;
    value.operandIndex = 0;
    value.base = nullptr;
    value.steps.clear();
    value.constant.reset();
    value.procedure = -1;
    value.callee = nullptr;
    value.arguments.clear();
    value.operation = 0;
    value.left = nullptr;
    value.right = nullptr;
    value.member = {};
    return value;
}

}  // namespace tarn::script::compiler
