#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "script/runtime/instruction.h"

namespace tarn::script::runtime {

struct TypeRec;

// What operands may refer to in the loaded program.
struct DecodeContext {
    const std::vector<std::unique_ptr<TypeRec>>& types;
    const ValueStack& globals;
};

// Decodes a procedure's bytes into instructions: from position 0, then from every jump and
// exception-handler target, so that whatever execution can reach is decoded. Bytes that do not
// make an instruction become one that signals the error reading them would give, when (and only
// when) execution reaches it; decoding never fails.
void decodeCode(const std::vector<std::uint8_t>& code, const DecodeContext& context,
                DecodedCode& decoded);

// The most memory that decoding code of that length can take, for the loader's memory budget.
std::uint64_t decodedCodeCost(std::size_t codeLength);

}  // namespace tarn::script::runtime
