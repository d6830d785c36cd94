#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "highlight/byte_table.h"
#include "highlight/regular_expression.h"
#include "highlight/scheme.h"

namespace tarn::highlight {

// Where the start expressions of the schemes that are plain text match next in the current line.
// All that must be searched are searched together, in one pass over the rest of the line that
// looks closer only where the first two bytes can begin one of them. A match found stays the
// leftmost one in every later rest that still contains it, and a text not found is in no later
// rest either: so each is searched anew only when the rest has moved past its match, which keeps
// the search of a line linear.
class PlainStartSearch {
public:
    using Schemes = std::vector<std::unique_ptr<Scheme>>;

    // Begins a line: nothing is known of it yet. The line and the schemes stay alive and
    // unchanged until the next line.
    void startLine(std::string_view line, const Schemes& schemes);
    // The leftmost match of the plain start expression of the scheme at the index in the rest of
    // the line from the offset on, its position counted from the offset. The scheme takes part in
    // the marker search.
    std::optional<RegularExpression::Match> find(std::size_t index, std::size_t offset);
    // The schemes or their start expressions changed: the bytes that begin the texts are gathered
    // anew. A case-insensitive expression replaced by one that matches alike begins with the same
    // bytes.
    void schemesChanged() { leadingBytesKnown_ = false; }

private:
    // Where a scheme's start text is next found: at `position` (npos: nowhere) once searched.
    struct Found {
        bool searched = false;
        std::size_t position = 0;
        std::size_t length = 0;
    };
    struct Pending {
        std::size_t scheme;
        const PlainText* text;
    };

    bool needsSearch(const Found& found, std::size_t offset) const {
        return !found.searched ||
               (found.position != std::string_view::npos && found.position < offset);
    }
    void searchFrom(std::size_t offset);
    void gatherLeadingBytes();

    std::string_view line_;
    const Schemes* schemes_ = nullptr;
    std::vector<Found> found_;
    std::vector<Pending> pending_;  // kept for its capacity: no allocation per line
    // Of every plain start expression: the bytes that can begin a match and that can follow its
    // first byte. A quick look at two bytes rules out most places before any text is compared.
    ByteTable firstBytes_{};
    ByteTable secondBytes_{};
    bool leadingBytesKnown_ = false;
};

}  // namespace tarn::highlight
