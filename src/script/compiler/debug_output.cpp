/*
 * Appends debug records to one byte string in call order. Each record starts with a code byte,
 * numbers are 32-bit with the least significant byte first, and each name ends with the byte 1 and
 * each list of names with the byte 0. procedureBodyStarted writes one procedure's parameter and
 * local name lists, and offerLineRecord writes one line record when the filter allows it.
 * writeNameTable writes the procedure and global name lists.
 */
#include "script/compiler/debug_output.h"

#include "script/compiler/procedure.h"
#include "script/compiler/procedure_table.h"
#include "script/compiler/reg_proc.h"
#include "script/compiler/variable.h"

namespace tarn::script::compiler {

namespace {

// The record codes of the debug information.
enum DebugRecord : char {
    kProcedureNames = 0,
    kGlobalNames = 1,
    kParameterNames = 2,
    kLocalNames = 3,
    kLineRecord = 4,
};

constexpr char kNameEnd = 1;
constexpr char kListEnd = 0;

}  // namespace

void DebugOutput::appendU32(std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF),
                           static_cast<char>((value >> 24) & 0xFF)};
    bytes_.append(bytes, sizeof bytes);
}

void DebugOutput::procedureBodyStarted(std::uint32_t procedureNumber,
                                       const InternalProcedure& procedure) {
    bytes_ += kParameterNames;
    appendU32(procedureNumber);
    // A function's result is listed first under the name Result, ahead of the declared parameters.
    if (procedure.parameters.result) (bytes_ += "Result") += kNameEnd;
    for (const ParameterDecl& parameter : procedure.parameters.parameters)
        (bytes_ += parameter.name) += kNameEnd;
    bytes_ += kListEnd;
    bytes_ += kLocalNames;
    appendU32(procedureNumber);
    for (const auto& local : procedure.locals)
        (bytes_ += local->name.written) += kNameEnd;
    bytes_ += kListEnd;
}

void DebugOutput::offerLineRecord(const std::string& unit, std::uint32_t procedureNumber,
                                  std::uint32_t codeLength, const SourcePosition& position) {
    // Without a filter every offered record is written.
    if (filter_ && !filter_(unit, position)) return;
    // The adjuster may rename the unit, so it works on the member copy rather than on the caller's
    // string.
    recordUnit_ = unit;
    std::int64_t offset = position.offset;
    std::size_t row = position.row;
    std::size_t column = position.column;
    if (adjuster_) adjuster_(offset, row, column, recordUnit_);
    bytes_ += kLineRecord;
    (bytes_ += recordUnit_) += kNameEnd;
    appendU32(procedureNumber);
    appendU32(codeLength);
    // Offset, row and column are narrowed to 32 bits as they are written.
    appendU32(static_cast<std::uint32_t>(offset));
    appendU32(static_cast<std::uint32_t>(row));
    appendU32(static_cast<std::uint32_t>(column));
}

void DebugOutput::writeNameTable(const ProcedureTable& procedures,
                                 const std::vector<std::unique_ptr<Variable>>& globals) {
    bytes_ += kProcedureNames;
    for (std::size_t number = 0; number < procedures.size(); ++number) {
        Procedure& procedure = procedures.at(number);
        // The main procedure is listed without a name.
        if (number > 0) {
            if (const InternalProcedure* script = procedure.asInternal())
                bytes_ += script->name.written;
            else
                bytes_ += procedure.asExternal()->routine->name.written;
        }
        bytes_ += kNameEnd;
    }
    bytes_ += kListEnd;
    bytes_ += kGlobalNames;
    for (const auto& global : globals)
        (bytes_ += global->name.written) += kNameEnd;
    bytes_ += kListEnd;
}

}  // namespace tarn::script::compiler
