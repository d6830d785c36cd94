/*
 * Parses the debug information written beside a container into per-procedure records, then builds
 * the tables the debugger looks things up in. read drives a Reader over the bytes and dispatches
 * on each record code. Names and position records go through procInfoFor, which creates a
 * procedure's ProcDebugInfo by its number the first time it is needed. When reading stops,
 * prepareLookups fills the open-addressing table keyed by procedure record. For each procedure it
 * also orders the records by code offset and, for script procedures, builds an index by offset.
 * procInfo by record and statementAt rely on these tables, so they answer correctly only after
 * read has finished.
 */
#include "script/runtime/debug_exec_info.h"

#include <algorithm>
#include <numeric>

#include "script/runtime/byte_reader.h"
#include "script/runtime/exec.h"
#include "script/runtime/proc_rec.h"

namespace tarn::script::runtime {

namespace {

// The record codes of the debug information.
enum DebugRecord : std::uint8_t {
    kProcedureNames = 0,
    kGlobalNames = 1,
    kParameterNames = 2,
    kLocalNames = 3,
    kPositionRecord = 4,
};

constexpr char kNameEnd = 1;
constexpr char kListEnd = 0;

}  // namespace

// Reads the parts of the records; each read answers false when the data ends first.
class DebugInfo::Reader {
public:
    explicit Reader(std::string_view data) : data_(data), in_(data) {}

    bool byte(std::uint8_t& value) { return in_.readU8(value); }
    bool u32(std::uint32_t& value) { return in_.readU32(value); }

    // A procedure number that names a loaded procedure; the number of none, or one outside the
    // program, ends the reading like the end of the data.
    bool procNumber(std::uint32_t& number, const Exec& exec) {
        // Reading stops at kNone or at any number not below procCount, so every number passed on
        // to procInfoFor is a valid index.
        return u32(number) && number != Exec::kNone && number < exec.procCount();
    }

    // Names, each ended by byte 1, up to the list's end, byte 0; text before the list's end
    // without its byte 1 is no name. The names read before the data ends are kept.
    bool names(std::vector<std::string>& into) {
        for (;;) {
            std::string_view name;
            std::uint8_t end = 0;
            // Stops at whichever of byte 0 or byte 1 comes first, then reads that byte as the end.
            // For 'ab' 1 'c' 1 0 the names are "ab" and "c". For 'x' 0 the text 'x' is dropped,
            // because byte 0 ends the list.
            if (!textUpTo(std::string_view("\0\1", 2), name) || !byte(end)) return false;
            if (end == kListEnd) return true;
            into.emplace_back(name);
        }
    }

    // Text up to byte 1, which is passed.
    bool name(std::string& into) {
        std::string_view text;
        std::uint8_t end = 0;
        // Only byte 1 ends a file name, so a byte 0 before it becomes part of the text.
        if (!textUpTo(std::string_view(&kNameEnd, 1), text) || !byte(end)) return false;
        into = text;
        return true;
    }

private:
    bool textUpTo(std::string_view stops, std::string_view& text) {
        // Searches the whole data from the reader's position; npos means no stop byte remains, and
        // that counts as the data ending.
        const std::size_t stop = data_.find_first_of(stops, in_.position());
        return stop != std::string_view::npos && in_.readBytes(stop - in_.position(), text);
    }

    std::string_view data_;
    ByteReader in_;
};

void DebugInfo::clear() {
    procNames_.clear();
    globalNames_.clear();
    procInfos_.clear();
    byProc_.clear();
    slotBits_ = 0;
}

ProcDebugInfo& DebugInfo::procInfoFor(std::uint32_t procNumber, const Exec& exec) {
    // The vector grows to procCount on first use, so any number procNumber lets through indexes
    // it.
    if (procInfos_.size() < exec.procCount()) procInfos_.resize(exec.procCount());
    std::unique_ptr<ProcDebugInfo>& info = procInfos_[procNumber];
    if (!info) {
        info = std::make_unique<ProcDebugInfo>();
        info->proc = exec.proc(procNumber);
    }
    return *info;
}

const ProcDebugInfo* DebugInfo::procInfo(std::uint32_t procNumber) const {
    return procNumber < procInfos_.size() ? procInfos_[procNumber].get() : nullptr;
}

void DebugInfo::read(std::string_view data, const Exec& exec) {
    clear();
    if (exec.status() == esNotLoaded) return;
    Reader in(data);
    std::uint8_t code = 0;
    bool complete = true;
    // A record cut short sets complete to false. The loop ends, but what was read is kept and the
    // lookups are still prepared.
    while (complete && in.byte(code)) {
        std::uint32_t number = 0;
        switch (code) {
            case kProcedureNames:
                complete = in.names(procNames_);
                break;
            case kGlobalNames:
                complete = in.names(globalNames_);
                break;
            case kParameterNames:
            case kLocalNames:
                complete = in.procNumber(number, exec);
                if (complete) {
                    ProcDebugInfo& info = procInfoFor(number, exec);
                    complete =
                        in.names(code == kParameterNames ? info.parameterNames : info.localNames);
                }
                break;
            case kPositionRecord: {
                PositionRecord record;
                complete = in.name(record.fileName) && in.procNumber(number, exec) &&
                           in.u32(record.codePosition) && in.u32(record.sourcePosition) &&
                           in.u32(record.row) && in.u32(record.column);
                if (complete) procInfoFor(number, exec).positions.push_back(std::move(record));
                break;
            }
            default:
                // Returning before prepareLookups leaves byProc_ empty, so lookup by procedure
                // record answers null.
                clear();
                return;
        }
    }
    prepareLookups();
}

void DebugInfo::prepareLookups() {
    const auto described = std::count_if(procInfos_.begin(), procInfos_.end(),
                                         [](const auto& info) { return info != nullptr; });
    // slotBits_ becomes the smallest value of at least 1 with 2^slotBits_ at least twice the
    // described procedures, keeping the table at most half full so every probe meets an empty
    // slot. With 3 described: 2 and 4 are below 6, 8 is not, giving 3 bits. With none described
    // there are 2 slots.
    slotBits_ = 1;
    while ((std::size_t(1) << slotBits_) < 2 * static_cast<std::size_t>(described))
        ++slotBits_;
    byProc_.assign(std::size_t(1) << slotBits_, nullptr);
    for (const std::unique_ptr<ProcDebugInfo>& info : procInfos_) {
        if (!info) continue;
        std::size_t slot = slotOf(info->proc);
        // Linear probing; masking with size minus 1 wraps around because the size is a power of
        // two.
        while (byProc_[slot])
            slot = (slot + 1) & (byProc_.size() - 1);
        byProc_[slot] = info.get();
        const std::vector<PositionRecord>& positions = info->positions;
        info->recordsByPosition.resize(positions.size());
        std::iota(info->recordsByPosition.begin(), info->recordsByPosition.end(), 0u);
        // The stable sort keeps records of one offset in reading order, which statementAt relies
        // on to return the last of them.
        std::stable_sort(info->recordsByPosition.begin(), info->recordsByPosition.end(),
                         [&positions](std::uint32_t a, std::uint32_t b) {
                             return positions[a].codePosition < positions[b].codePosition;
                         });
        // External procedures have no code, so they get no per-offset index.
        if (info->proc->isExternal()) continue;
        const std::size_t codeLength = static_cast<const InternalProcRec*>(info->proc)->code.size();
        info->recordAtPosition.assign(codeLength, ProcDebugInfo::kNoRecord);
        for (std::uint32_t i = 0; i < positions.size(); ++i) {
            const std::uint32_t at = positions[i].codePosition;
            // The first record at an offset wins. Offsets past the code are left out here but
            // still take part in recordsByPosition.
            if (at < codeLength && info->recordAtPosition[at] == ProcDebugInfo::kNoRecord)
                info->recordAtPosition[at] = i;
        }
    }
}

const PositionRecord* DebugInfo::statementAt(std::uint32_t procNumber,
                                             std::uint32_t codePosition) const {
    const ProcDebugInfo* info = procInfo(procNumber);
    if (!info) return nullptr;
    // upper_bound finds the first record whose offset exceeds codePosition; the one before it is
    // the last record at the nearest offset at or before. With records at 0, 5, 5, 12 and
    // codePosition 7, the second record at 5 is returned. With records at 4 and 9 and codePosition
    // 2, the result is null.
    const auto after =
        std::upper_bound(info->recordsByPosition.begin(), info->recordsByPosition.end(),
                         codePosition, [info](std::uint32_t position, std::uint32_t record) {
                             return position < info->positions[record].codePosition;
                         });
    if (after == info->recordsByPosition.begin()) return nullptr;
    return &info->positions[*std::prev(after)];
}

}  // namespace tarn::script::runtime
