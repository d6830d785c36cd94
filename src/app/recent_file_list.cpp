/*
 * Keeps the recent file names newest first, with no two names equal ignoring ASCII case and at
 * most kCapacity entries.
 */
#include "app/recent_file_list.h"

#include <algorithm>

#include "app/document_name.h"

namespace tarn::app {

namespace {

bool sameFileName(std::string_view a, std::string_view b) {
    // Only ASCII letters are folded, so names that differ in other letters' case stay distinct.
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return fold(x) == fold(y); });
}

}  // namespace

void RecentFileList::add(std::string_view name) {
    if (name == kNoName) return;
    // Removing a matching entry first means adding a known name moves it to the front; past
    // capacity the oldest entry is dropped.
    remove(name);
    names_.insert(names_.begin(), std::string(name));
    if (names_.size() > kCapacity) names_.resize(kCapacity);
}

void RecentFileList::remove(std::string_view name) {
    std::erase_if(names_, [&](const std::string& entry) { return sameFileName(entry, name); });
}

std::string RecentFileList::at(std::ptrdiff_t index) const {
    // An index out of range gives an empty string instead of failing.
    if (index < 0 || static_cast<std::size_t>(index) >= names_.size()) return {};
    return names_[static_cast<std::size_t>(index)];
}

}  // namespace tarn::app
