#pragma once

#include "highlight/html_highlighter.h"
#include "highlight/multi_highlighter.h"
#include "highlight/placeholder_highlighter.h"

namespace tarn::highlight {

// The highlighters of the editor: HTML by default, with CSS, JavaScript and PHP regions cut out
// by six schemes. CSS, JavaScript and PHP have stand-ins until their highlighters exist.
class DocumentHighlighters {
public:
    DocumentHighlighters();

    // The highlighter the editor uses.
    MultiHighlighter& multi() { return multi_; }
    HtmlHighlighter& html() { return html_; }
    CustomHighlighter& css() { return css_; }
    CustomHighlighter& javaScript() { return javaScript_; }
    CustomHighlighter& php() { return php_; }

private:
    HtmlHighlighter html_;
    PlaceholderHighlighter css_;
    PlaceholderHighlighter javaScript_;
    PlaceholderHighlighter php_;
    MultiHighlighter multi_;  // last: goes first, before the highlighters it uses
};

}  // namespace tarn::highlight
