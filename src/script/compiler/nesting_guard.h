#pragma once

#include <cstdint>

#include "script/compiler/token_cursor.h"

namespace tarn::script::compiler {

// The readers descend recursively into nested expressions, blocks and types, and a host may
// compile unit texts from inside a uses clause. The depth is bounded so that no input can
// exhaust the machine stack; past the limit the compile ends with kNestingTooDeep.
inline constexpr std::uint32_t kMaxSyntaxNesting = 256;
inline constexpr const char* kNestingTooDeep = "Nesting too deep (more than 256 levels)";

struct NestingDepth {
    std::uint32_t levels = 0;
};

// Holds one level for as long as it lives.
class NestingGuard {
public:
    NestingGuard(NestingDepth& depth, const TokenCursor& cursor) : depth_(depth) {
        if (depth_.levels >= kMaxSyntaxNesting)
            cursor.fail(ErrorKind::CustomError, kNestingTooDeep);
        ++depth_.levels;
    }
    ~NestingGuard() { --depth_.levels; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    NestingDepth& depth_;
};

}  // namespace tarn::script::compiler
