/*
 * Builds a synthetic HTML document of at least a given size for the highlighting benchmarks by
 * repeating one fixed page. The page mixes markup, CSS, JavaScript, PHP blocks, comments,
 * entities, and quoted and unquoted attributes. Each '@' in the page is replaced with the page
 * number, so pages differ and grow slightly as the number gains digits. Only whole pages are
 * appended, and every line ends in a single newline.
 */
#include "html_document_generator.h"

#include <array>
#include <string_view>

namespace tarn::highlight {

namespace {

// One page of the document; "@" stands for the page number.
constexpr std::array<std::string_view, 62> kPage = {
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">",
    "<html>",
    "<head>",
    "  <title>Caf\xC3\xA9 catalogue, page @</title>",
    "  <meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
    "  <style type=\"text/css\">",
    "    body { font-family: Tahoma, sans-serif; margin: 0 auto; width: 760px; }",
    "    table.items td { padding: 2px 6px; border-bottom: 1px solid #ccc; }",
    "    a:hover { color: #c00; text-decoration: underline; }",
    "  </style>",
    "  <script language=\"JavaScript\" type=\"text/javascript\">",
    "    function toggle(id) {",
    "      var node = document.getElementById(id);",
    "      node.style.display = node.style.display == 'none' ? '' : 'none';",
    "    }",
    "  </script>",
    "</head>",
    "<body bgcolor=white onload=\"toggle('menu-@')\">",
    "<!-- navigation, generated for page @ -->",
    "<div id=\"menu-@\" class=menu>",
    "  <a href=\"index.html\">Home</a> &middot; <a href=\"list.php?page=@\">List</a> &middot;",
    "  <a href='contact.html' title='Write to us'>Contact</a>",
    "</div>",
    "<?php",
    "  $items = load_items(@, 25);",
    "  if (count($items) == 0) { echo '<p>Nothing here.</p>'; }",
    "?>",
    "<h1>Products &amp; prices</h1>",
    "<p>Prices include VAT (19&nbsp;%) &ndash; orders above &euro;&nbsp;50 ship free.",
    "Questions? Call us at +49&nbsp;30&nbsp;1234&nbsp;@.</p>",
    "<table class=\"items\" width=\"100%\" cellpadding=0 cellspacing=0>",
    "  <tr><th>No.</th><th>Name</th><th align=right>Price</th></tr>",
    "  <tr><td>@-1</td><td>Espresso cup, white</td><td align=right>&euro;&nbsp;4.90</td></tr>",
    "  <tr><td>@-2</td><td>Milk jug &frac12; l</td><td align=right>&euro;&nbsp;12.50</td></tr>",
    "  <tr><td>@-3</td><td>Grinder \"Classic\"</td><td align=right>&euro;&nbsp;89.00</td></tr>",
    "  <?php foreach ($items as $item) { ?>",
    "  <tr><td><?= $item['no'] ?></td><td><?= htmlspecialchars($item['name']) ?></td></tr>",
    "  <?php } ?>",
    "</table>",
    "<!--",
    "  The order form posts to the shop; keep the field names in step with order.php.",
    "-->",
    "<form action=\"order.php\" method=post name=\"order@\">",
    "  <label for=\"qty@\">Quantity:</label>",
    "  <input type=\"text\" id=\"qty@\" name=\"qty\" value=\"1\" size=3 maxlength=3>",
    "  <select name=\"size\"><option value=s>Small<option value=m selected>Medium</select>",
    "  <textarea name=\"note\" rows=3 cols=40>Gift wrap, please &lt;3</textarea>",
    "  <input type=submit value=\"Order now &raquo;\">",
    "</form>",
    "<script>",
    "  document.forms['order@'].qty.focus();",
    "</script>",
    "<p class=\"note\">Stra\xC3\x9F"
    "e 12, 10115 Berlin &bull; &copy; 2004 Example GmbH<br>",
    "<font size=-1 color=\"#808080\">Last change: 2004-05-@ by <i>webmaster</i></font></p>",
    "<style>",
    "  .note { font-size: 90%; }",
    "</style>",
    "<blockquote>&quot;Best coffee in town&quot; &#8211; <cite>City Magazine</cite></blockquote>",
    "<center><img src=\"img/logo.gif\" width=120 height=40 alt=\"Logo\" border=0></center>",
    "</body>",
    "</html>",
};

}  // namespace

// Returns an empty string when bytes is 0, since the loop test fails at once; otherwise the result
// is at least bytes long.
std::string generateHtmlDocument(std::size_t bytes) {
    std::string document;
    // Reserves a little past the target, because the last page always runs beyond it.
    document.reserve(bytes + 4096);
    // The size is checked only between pages, so even with bytes 10 the first whole page is
    // written.
    for (int page = 1; document.size() < bytes; ++page) {
        // Pages are numbered from 1 in decimal, so page 12 writes "12" for every '@'.
        const std::string number = std::to_string(page);
        for (const std::string_view line : kPage) {
            for (const char c : line) {
                // An '@' inside a longer pattern takes the number in place, so on page 12 "@-1"
                // becomes "12-1" and "order@" becomes "order12".
                if (c == '@')
                    document += number;
                else
                    document += c;
            }
            // A bare newline, never CRLF, so the highlight benchmark's line splitter finds no
            // carriage returns to strip in a generated document.
            document += '\n';
        }
    }
    return document;
}

}  // namespace tarn::highlight
