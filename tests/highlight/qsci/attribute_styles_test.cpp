/*
 * Checks how AttributeStyles numbers a highlighter's attributes as editor styles and maps between
 * attribute and style both ways. ManyAttributes gives more attributes than there are styles, and
 * the second test uses the program's highlighters, where the HTML highlighter is reached twice
 * through the multi highlighter.
 */
#include "highlight/qsci/attribute_styles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "highlight/document_highlighters.h"

namespace tarn::highlight::qsci {
namespace {

// A highlighter with many attributes, named so that their order is the order of creation.
class ManyAttributes : public PlaceholderHighlighter {
public:
    explicit ManyAttributes(int count) {
        for (int index = 0; index < count; ++index) {
            char name[8];
            // Zero-padded numbers make name order match creation order, so A009 comes before A010;
            // eight bytes hold A, three digits and the NUL.
            std::snprintf(name, sizeof name, "A%03d", index);
            registerAttribute(std::make_unique<HighlighterAttributes>(name));
        }
    }
};

TEST(AttributeStyles, StylesSkipTheEditorsOwnAndEndAt255) {
    ManyAttributes highlighter(260);
    AttributeStyles styles;
    styles.assign(&highlighter);
    const struct {
        int index;
        int style;
    } cases[] = {{0, 1}, {30, 31}, {31, 40}, {246, 255}, {247, 0}, {259, 0}};
    for (const auto& c : cases) {
        const HighlighterAttributes* attribute = highlighter.attributeAt(c.index);
        EXPECT_EQ(styles.styleOf(attribute), c.style) << c.index;
        if (c.style) {
            EXPECT_EQ(styles.attributeOf(c.style), attribute) << c.index;
        }
    }
    // 31 styles below 32 plus 216 from 40 to 255 make 247 entries.
    EXPECT_EQ(styles.entries().size(), 247u);
    EXPECT_EQ(styles.attributeOf(32), nullptr);
    EXPECT_EQ(styles.styleOf(nullptr), AttributeStyles::kDefaultStyle);
}

TEST(AttributeStyles, EachAttributeHasOneStyleOfItsOwn) {
    DocumentHighlighters highlighters;
    HtmlHighlighter& html = highlighters.html();
    // The HTML highlighter serves as default and as the highlighter of a scheme.
    highlighters.multi().scheme(1).setHighlighter(&html);
    const MultiHighlighter& multi = highlighters.multi();
    AttributeStyles styles;
    styles.assign(&multi);
    for (int i = 0; i < multi.attributeCount(); ++i) {
        for (int j = 0; j < multi.attributeCount(); ++j) {
            // Styles match exactly when the attribute objects are the same, so an attribute
            // reached twice keeps one style.
            const bool same = multi.attributeAt(i) == multi.attributeAt(j);
            EXPECT_EQ(styles.styleOf(multi.attributeAt(i)) == styles.styleOf(multi.attributeAt(j)),
                      same)
                << i << ", " << j;
        }
        EXPECT_NE(styles.styleOf(multi.attributeAt(i)), AttributeStyles::kDefaultStyle) << i;
    }

    // Lookup goes by object, not by name: a same-named attribute outside the highlighter gets the
    // default.
    HighlighterAttributes stranger("Comment");
    EXPECT_EQ(styles.styleOf(&stranger), AttributeStyles::kDefaultStyle);
    styles.assign(nullptr);
    EXPECT_TRUE(styles.entries().empty());
    EXPECT_EQ(styles.styleOf(&html.commentAttri()), AttributeStyles::kDefaultStyle);
}

}  // namespace
}  // namespace tarn::highlight::qsci
