/*
 * Returns the text after the last separator (on Windows also backslash and a drive colon), or the
 * whole path when none occurs.
 */
#include "app/document_name.h"

namespace tarn::app {

std::string fileNamePart(std::string_view path) {
#ifdef _WIN32
    constexpr std::string_view separators = "\\/:";
#else
    constexpr std::string_view separators = "/";
#endif
    const auto last = path.find_last_of(separators);
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

}  // namespace tarn::app
