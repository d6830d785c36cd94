/*
 * Finds include files on disk for the script preprocessor. resolveIncludeName turns the name in a
 * directive into an existing path. loadIncludeFilesFrom installs a callback that resolves the
 * name, reads the file and hands back both its text and the path it was found under.
 */
#include "cli/include_files.h"

#include <algorithm>
#include <filesystem>

#include "cli/file_bytes.h"
#include "script/compiler/preprocessor.h"

namespace tarn::cli {

namespace {

// The folder part of a file name, with its final separator; empty for a bare name.
std::string folderOf(const std::string& fileName) {
    // Either separator counts. For example, "lib\x.inc" gives "lib\" and "x.inc" gives "".
    const std::size_t separator = fileName.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : fileName.substr(0, separator + 1);
}

std::string inFolder(const std::string& folder, const std::string& name) {
    // No separator is added after an empty folder or after one ending in either separator. For
    // example, "inc" and "a.pas" give "inc/a.pas".
    if (folder.empty() || folder.back() == '/' || folder.back() == '\\') return folder + name;
    return folder + '/' + name;
}

bool isFile(const std::string& name) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(name, ignored);
}

}  // namespace

std::optional<std::string> resolveIncludeName(const std::string& includingFile,
                                              const std::string& name,
                                              const std::vector<std::string>& includeFolders) {
    // Scripts written for Windows name their folders with "\", which every system takes as "/".
    std::string portable = name;
    std::replace(portable.begin(), portable.end(), '\\', '/');
    if (std::filesystem::path(portable).is_absolute())
        return isFile(portable) ? std::optional(portable) : std::nullopt;
    // The including file's folder is used as given, so a relative one resolves against the working
    // directory.
    if (const std::string beside = folderOf(includingFile) + portable; isFile(beside))
        return beside;
    for (const std::string& folder : includeFolders)
        if (const std::string candidate = inFolder(folder, portable); isFile(candidate))
            return candidate;
    return std::nullopt;
}

void loadIncludeFilesFrom(script::compiler::PreProcessor& preprocessor,
                          std::vector<std::string> includeFolders) {
    preprocessor.setOnLoadIncludeFile(
        [folders = std::move(includeFolders)](script::compiler::PreProcessor&,
                                              const std::string& includingFile,
                                              std::string& fileName, std::string& text) {
            const std::optional<std::string> found =
                resolveIncludeName(includingFile, fileName, folders);
            // Returning false tells the preprocessor the include failed. readFileBytes has already
            // reported a read error, but a name that resolves to no file is not reported here.
            if (!found) return false;
            std::optional<std::string> bytes = readFileBytes(*found);
            if (!bytes) return false;
            fileName = *found;
            text = std::move(*bytes);
            return true;
        });
}

}  // namespace tarn::cli
