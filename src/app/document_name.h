#pragma once

#include <string>
#include <string_view>

namespace tarn::app {

// The name of a document (or script) that has no file yet. Compared with exact equality.
inline constexpr std::string_view kNoName = "NONAME";

// The part of a path after its last folder separator: what window captions show.
std::string fileNamePart(std::string_view path);

}  // namespace tarn::app
