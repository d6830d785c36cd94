#pragma once

#include <string_view>

#include "script/runtime/shared_string.h"

// Between 8-bit script strings and wide strings. Script strings hold the bytes of documents,
// which are UTF-8 or single-byte text: widening reads UTF-8 where the bytes are valid UTF-8 and
// one character per byte (Latin-1) otherwise; narrowing writes UTF-8.
namespace tarn::script::runtime {

WideString widen(std::string_view bytes);
ScriptString narrow(std::u16string_view text);

}  // namespace tarn::script::runtime
