#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarn::cli {

// How a script's source is read: the symbols defined for its conditional regions and the
// folders its include files are looked for in.
struct SourceOptions {
    std::vector<std::string> defines;
    std::vector<std::string> includeFolders;
};

// A script compiled from its source: the container with its debug information, or none when
// compiling failed; and every message, naming the file, row and column it is about.
struct CompiledScript {
    std::optional<std::string> container;
    std::string debugInfo;
    std::vector<std::string> messages;
};

// Expands the script's directives and include files, then compiles it with the console
// routines declared.
CompiledScript compileSource(const std::string& fileName, std::string text,
                             const SourceOptions& options);

}  // namespace tarn::cli
