#include "script/compiler/procedure_table.h"

namespace tarn::script::compiler {

std::int32_t ProcedureTable::add(std::unique_ptr<Procedure> procedure) {
    const auto number = static_cast<std::int32_t>(procedures_.size());
    if (InternalProcedure* script = procedure->asInternal()) script->number = number;
    procedures_.push_back(std::move(procedure));
    return number;
}

std::int32_t ProcedureTable::enter(RegProc& routine) {
    if (routine.procedureNumber < 0)
        routine.procedureNumber = add(std::make_unique<ExternalProcedure>(routine));
    return routine.procedureNumber;
}

InternalProcedure* ProcedureTable::findScriptProcedure(const NameKey& key) const {
    for (auto it = procedures_.rbegin(); it != procedures_.rend(); ++it) {
        InternalProcedure* procedure = (*it)->asInternal();
        if (procedure && procedure->name.matches(key)) return procedure;
    }
    return nullptr;
}

}  // namespace tarn::script::compiler
