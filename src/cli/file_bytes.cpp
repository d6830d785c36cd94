/*
 * Reads and writes whole files in binary mode. Each failure is reported on standard error with the
 * action, the path and the errno text.
 */
#include "cli/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tarn::cli {

namespace {

void reportFileError(const char* action, const std::string& path) {
    std::fprintf(stderr, "tarnwick-script: cannot %s \"%s\": %s\n", action, path.c_str(),
                 std::strerror(errno));
}

}  // namespace

std::optional<std::string> readFileBytes(const std::string& path) {
    // errno is cleared first so that a value left over from earlier calls is not reported as the
    // cause.
    errno = 0;
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        // A directory is rejected here with its own errno, before any stream is opened on it.
        errno = EISDIR;
        reportFileError("read", path);
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    std::string bytes;
    if (file) bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file || file.bad()) {
        reportFileError("read", path);
        return std::nullopt;
    }
    return bytes;
}

bool writeFileBytes(const std::string& path, const std::string& bytes) {
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the stream, so a failed flush also shows in the state checked next.
    if (file) file.close();
    if (!file) {
        reportFileError("write", path);
        return false;
    }
    return true;
}

}  // namespace tarn::cli
