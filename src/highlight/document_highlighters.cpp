/*
 * Wires the editor's combined highlighter. HTML covers the whole document, and six schemes use
 * start and end texts to hand their regions to the CSS, JavaScript or PHP highlighter held
 * alongside it.
 */
#include "highlight/document_highlighters.h"

namespace tarn::highlight {

DocumentHighlighters::DocumentHighlighters() {
    multi_.setDefaultHighlighter(&html_);
    multi_.setDefaultFilter("HTML Documents (*.htm;*.html)|*.htm;*.html");
    multi_.setDefaultLanguageName("HTML");
    // In priority order; "<\?" and "\?>" are the plain texts "<?" and "?>".
    const struct {
        const char* name;
        const char* startExpr;
        const char* endExpr;
        CustomHighlighter& highlighter;
    } schemes[] = {
        {"PHP2", "/php>", "<php", php_},
        {"CSS", "<style>", "</style>", css_},
        {"CSS2", "<style type=\"text/css\">", "</style>", css_},
        {"JS", "<script language=\"JavaScript\" type=\"text/javascript\">", "</script>",
         javaScript_},
        {"JS2", "</script>", "</script>", javaScript_},
        {"PHP", "<\\?", "\\?>", php_},
    };
    // Schemes are added in array order, which is their priority. Schemes of the same language
    // share one highlighter instance.
    for (const auto& definition : schemes) {
        Scheme& scheme = multi_.addScheme();
        scheme.setSchemeName(definition.name);
        scheme.setStartExpr(definition.startExpr);
        scheme.setEndExpr(definition.endExpr);
        scheme.setHighlighter(&definition.highlighter);
    }
}

}  // namespace tarn::highlight
