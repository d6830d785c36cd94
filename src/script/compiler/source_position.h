#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn::script::compiler {

// Where a token or a declaration stands in the script text: a 0-based byte offset and a 1-based
// row and column. Declarations made from a host's text without a place of their own carry
// offset -1.
struct SourcePosition {
    std::int64_t offset = -1;
    std::size_t row = 0;
    std::size_t column = 0;
};

}  // namespace tarn::script::compiler
