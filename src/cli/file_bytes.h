#pragma once

#include <optional>
#include <string>

namespace tarn::cli {

// The whole content of a file, or nothing after writing why to standard error.
std::optional<std::string> readFileBytes(const std::string& path);

// Writes the bytes to a file, replacing it; false after writing why to standard error.
bool writeFileBytes(const std::string& path, const std::string& bytes);

}  // namespace tarn::cli
