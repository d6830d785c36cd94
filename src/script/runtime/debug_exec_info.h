#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::script::runtime {

class Exec;
class ProcRec;

// Where a statement's code starts: the offset in its procedure's code, and the file, offset,
// row and column of its source.
struct PositionRecord {
    std::string fileName;
    std::uint32_t codePosition = 0;
    std::uint32_t sourcePosition = 0;
    std::uint32_t row = 0;
    std::uint32_t column = 0;
};

// What the debug information says about one procedure.
struct ProcDebugInfo {
    const ProcRec* proc = nullptr;
    std::vector<std::string> parameterNames;
    std::vector<std::string> localNames;
    std::vector<PositionRecord> positions;

    static constexpr std::uint32_t kNoRecord = 0xFFFFFFFF;
    // Prepared when reading ends, for lookups without a search: for each code offset, the first
    // record of exactly that offset, or kNoRecord.
    std::vector<std::uint32_t> recordAtPosition;
    // The records ordered by code offset (those of one offset in reading order).
    std::vector<std::uint32_t> recordsByPosition;
};

// The names and source positions the compiler writes beside a container, read back for the
// procedures of a loaded program.
class DebugInfo {
public:
    // Reads the records of `data` for the program `exec` holds, replacing what was read before.
    // Data that ends inside a record keeps what was read up to there; an unknown record code
    // discards everything.
    void read(std::string_view data, const Exec& exec);
    void clear();

    const std::vector<std::string>& procNames() const { return procNames_; }
    const std::vector<std::string>& globalNames() const { return globalNames_; }
    // The record of a procedure by its number or by itself; null when there is none.
    const ProcDebugInfo* procInfo(std::uint32_t procNumber) const;
    // Looked up whenever the running procedure changes, so by a table of its own.
    const ProcDebugInfo* procInfo(const ProcRec* proc) const {
        if (byProc_.empty()) return nullptr;
        for (std::size_t slot = slotOf(proc);; slot = (slot + 1) & (byProc_.size() - 1)) {
            const ProcDebugInfo* info = byProc_[slot];
            if (!info || info->proc == proc) return info;
        }
    }

    // The statement whose code holds that offset of a procedure: the last record at the
    // nearest offset at or before it. Null when the procedure has none there.
    const PositionRecord* statementAt(std::uint32_t procNumber, std::uint32_t codePosition) const;

private:
    class Reader;
    ProcDebugInfo& procInfoFor(std::uint32_t procNumber, const Exec& exec);
    void prepareLookups();
    std::size_t slotOf(const ProcRec* proc) const {
        // Fibonacci hashing of the address, whose lowest bits say little.
        const std::uint64_t key =
            static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(proc));
        return static_cast<std::size_t>(((key >> 4) * 0x9E3779B97F4A7C15u) >> (64 - slotBits_));
    }

    std::vector<std::string> procNames_;
    std::vector<std::string> globalNames_;
    // By procedure number; null for procedures without records.
    std::vector<std::unique_ptr<ProcDebugInfo>> procInfos_;
    // Open addressing by procedure record, at most half full; the size is 2^slotBits_.
    std::vector<const ProcDebugInfo*> byProc_;
    int slotBits_ = 0;
};

}  // namespace tarn::script::runtime
