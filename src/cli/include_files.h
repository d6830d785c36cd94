#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarn::script::compiler {
class PreProcessor;
}

namespace tarn::cli {

// The file an include directive names: a relative name is looked for in the folder of the file
// that includes it, then in each include folder in turn; an absolute name stands as written.
// Both "/" and "\" separate folders in names. Nothing when no such file exists.
std::optional<std::string> resolveIncludeName(const std::string& includingFile,
                                              const std::string& name,
                                              const std::vector<std::string>& includeFolders);

// Lets the preprocessor read include files from disk, found as resolveIncludeName finds them; a
// file is then known by the name it was found under.
void loadIncludeFilesFrom(script::compiler::PreProcessor& preprocessor,
                          std::vector<std::string> includeFolders);

}  // namespace tarn::cli
