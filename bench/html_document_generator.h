#pragma once

#include <cstddef>
#include <string>

namespace tarn::highlight {

// About `bytes` of hand-written-looking HTML (LF line breaks) as the editor sees it: pages with
// a head, style blocks, scripts in both forms the editor's schemes know, PHP blocks, comments,
// tables, forms, quoted and unquoted attribute values, character references and a little
// non-ASCII text. The same size always gives the same document.
std::string generateHtmlDocument(std::size_t bytes);

}  // namespace tarn::highlight
