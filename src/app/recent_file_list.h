#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarn::app {

// The recently used documents, most recent first. Never holds the unnamed document, nor two
// names that differ only in the case of ASCII letters.
class RecentFileList {
public:
    static constexpr std::size_t kCapacity = 5;

    // Puts the name at the top (moving it there if it is listed) and drops the oldest names
    // beyond the capacity. The unnamed document is not added.
    void add(std::string_view name);
    // Removes every entry equal to the name, ASCII letters compared without regard to case.
    void remove(std::string_view name);
    // The entry at the index, or the empty string when the index is out of range.
    std::string at(std::ptrdiff_t index) const;

    bool empty() const { return names_.empty(); }
    std::size_t size() const { return names_.size(); }

private:
    std::vector<std::string> names_;
};

}  // namespace tarn::app
