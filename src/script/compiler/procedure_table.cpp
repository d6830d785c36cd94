/*
 * Owns every procedure in number order and keeps a name index that covers script procedures only.
 * add gives a procedure the next free number and indexes it when it is internal. enter wraps a
 * registered routine in an ExternalProcedure the first time and caches the number on the routine.
 * findScriptProcedure maps an upper-case name back through the index.
 */
#include "script/compiler/procedure_table.h"

namespace tarn::script::compiler {

std::int32_t ProcedureTable::add(std::unique_ptr<Procedure> procedure) {
    const auto number = static_cast<std::int32_t>(procedures_.size());
    InternalProcedure* script = procedure->asInternal();
    procedures_.push_back(std::move(procedure));
    if (script) {
        script->number = number;
        scriptProcedureNames_.enter(script->name.upper, procedures_.size() - 1);
    }
    return number;
}

std::int32_t ProcedureTable::enter(RegProc& routine) {
    if (routine.procedureNumber < 0)
        routine.procedureNumber = add(std::make_unique<ExternalProcedure>(routine));
    return routine.procedureNumber;
}

InternalProcedure* ProcedureTable::findScriptProcedure(const NameKey& key) const {
    const std::size_t number = scriptProcedureNames_.find(key.upper);
    return number == NameIndex::npos ? nullptr : procedures_[number]->asInternal();
}

}  // namespace tarn::script::compiler
