#pragma once

#include "highlight/css_highlighter.h"
#include "highlight/html_highlighter.h"
#include "highlight/javascript_highlighter.h"
#include "highlight/multi_highlighter.h"
#include "highlight/php_highlighter.h"

namespace tarn::highlight {

// The highlighters of the editor: HTML by default, with CSS, JavaScript and PHP regions cut out
// by six schemes.
class DocumentHighlighters {
public:
    DocumentHighlighters();

    // The highlighter the editor uses.
    MultiHighlighter& multi() { return multi_; }
    HtmlHighlighter& html() { return html_; }
    CssHighlighter& css() { return css_; }
    JScriptHighlighter& javaScript() { return javaScript_; }
    PhpHighlighter& php() { return php_; }

private:
    HtmlHighlighter html_;
    CssHighlighter css_;
    JScriptHighlighter javaScript_;
    PhpHighlighter php_;
    MultiHighlighter multi_;  // last: goes first, before the highlighters it uses
};

}  // namespace tarn::highlight
