#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "script/compiler/source_position.h"

namespace tarn::script::compiler {

class InternalProcedure;
class ProcedureTable;
struct Variable;

// The debug information a compile writes beside the container, as records that the debugging
// interpreter reads back: the names of each procedure's parameters and locals, line records that
// tie code offsets to source positions, and the names of procedures and globals.
class DebugOutput {
public:
    // Whether a line record is wanted at a place of a unit (the host's OnLineRecord).
    using LineRecordFilter =
        std::function<bool(const std::string& unit, const SourcePosition& position)>;
    // May change a line record's values before it is written (the host's OnAdjustLineRecord).
    using LineRecordAdjuster = std::function<void(std::int64_t& offset, std::size_t& row,
                                                  std::size_t& column, std::string& unit)>;

    void setLineRecordFilter(LineRecordFilter filter) { filter_ = std::move(filter); }
    void setLineRecordAdjuster(LineRecordAdjuster adjuster) { adjuster_ = std::move(adjuster); }

    // When a procedure's body starts: the parameter names (a function's "Result" first), then
    // the declared locals' names.
    void procedureBodyStarted(std::uint32_t procedureNumber, const InternalProcedure& procedure);

    // Offered at the start of most statements, at "until" and at the end of every body: `unit`
    // is the current unit name, `codeLength` the length of the procedure's code so far and
    // `position` the current token's place.
    void offerLineRecord(const std::string& unit, std::uint32_t procedureNumber,
                         std::uint32_t codeLength, const SourcePosition& position);

    // Before the container is written: the written names of every procedure (the main
    // procedure's empty) and of every global variable.
    void writeNameTable(const ProcedureTable& procedures,
                        const std::vector<std::unique_ptr<Variable>>& globals);

    const std::string& bytes() const { return bytes_; }
    std::string takeBytes() { return std::move(bytes_); }

private:
    void appendU32(std::uint32_t value);

    std::string bytes_;
    // The unit of the line record being written, kept to reuse its storage.
    std::string recordUnit_;
    LineRecordFilter filter_;
    LineRecordAdjuster adjuster_;
};

}  // namespace tarn::script::compiler
