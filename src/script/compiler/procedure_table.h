#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "script/compiler/name_index.h"
#include "script/compiler/procedure.h"
#include "script/compiler/reg_proc.h"

namespace tarn::script::compiler {

// The procedures of the compiled script in number order: script procedures as they are declared
// (the main procedure first) and registered routines as they are first used.
class ProcedureTable {
public:
    std::int32_t add(std::unique_ptr<Procedure> procedure);
    // Enters a registered routine once and answers its procedure number.
    std::int32_t enter(RegProc& routine);

    std::size_t size() const { return procedures_.size(); }
    Procedure& at(std::size_t number) const { return *procedures_[number]; }
    // The newest script procedure of that name, or null.
    InternalProcedure* findScriptProcedure(const NameKey& key) const;

private:
    std::vector<std::unique_ptr<Procedure>> procedures_;
    NameIndex scriptProcedureNames_;
};

}  // namespace tarn::script::compiler
