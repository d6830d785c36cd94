/*
 * Keeps the place of the newest entry for each upper-case name. An undo log lets dropFrom pop
 * entries newest first and restore the places they hid.
 */
#include "script/compiler/name_index.h"

namespace tarn::script::compiler {

void NameIndex::enter(const std::string& upper, std::size_t place) {
    const auto [slot, isNew] = newest_.try_emplace(upper, place);
    // Entering X at 2 and then at 5 makes find give 5 and logs 2 as hidden; dropFrom(5) then
    // restores 2.
    const std::size_t hidden = isNew ? npos : slot->second;
    slot->second = place;
    // Elements of an unordered map keep their address when it rehashes.
    entered_.push_back({&*slot, place, hidden});
}

std::size_t NameIndex::find(const std::string& upper) const {
    const auto found = newest_.find(upper);
    return found == newest_.end() ? npos : found->second;
}

void NameIndex::dropFrom(std::size_t place) {
    while (!entered_.empty() && entered_.back().place >= place) {
        const Entered& dropped = entered_.back();
        if (dropped.hidden == npos)
            newest_.erase(newest_.find(dropped.slot->first));
        else
            dropped.slot->second = dropped.hidden;
        entered_.pop_back();
    }
}

}  // namespace tarn::script::compiler
