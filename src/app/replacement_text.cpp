/*
 * Expands a replacement for one regular-expression match in a single pass over it. A backslash
 * sends the next character through escapedCharacter. A "$" asks groupReference whether a reference
 * starts there; if so, the capture is inserted and the reference skipped. Every other character is
 * copied as it is.
 */
#include "app/replacement_text.h"

namespace tarn::app {

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A group reference at "$": "$n" with one digit, or "${n}" with any number of digits. Gives the
// group number and the length of the reference, or nothing when the "$" starts no reference.
std::optional<std::pair<int, qsizetype>> groupReference(const QString& text, qsizetype at) {
    // Only one digit is read, so "$12" gives group 1 with length 2, and the "2" is then copied as
    // text.
    if (at + 1 < text.size() && isDigit(text[at + 1]))
        return std::pair{text[at + 1].digitValue(), qsizetype{2}};
    if (at + 1 >= text.size() || text[at + 1] != u'{') return std::nullopt;
    const qsizetype close = text.indexOf(u'}', at + 2);
    // With no closing brace, or nothing between the braces, the "$" is no reference and is copied
    // as text.
    if (close < 0 || close == at + 2) return std::nullopt;
    bool isNumber = false;
    const int group = text.mid(at + 2, close - at - 2).toInt(&isNumber);
    // toInt accepts a minus sign, so negative numbers are refused here.
    if (!isNumber || group < 0) return std::nullopt;
    return std::pair{group, close - at + 1};
}

QChar escapedCharacter(QChar c) {
    switch (c.unicode()) {
        case u'n':
            return u'\n';
        case u'r':
            return u'\r';
        case u't':
            return u'\t';
        default:
            return c;
    }
}

}  // namespace

QString replacementText(const QString& replacement, PatternSyntax syntax,
                        const QRegularExpressionMatch& match) {
    if (syntax == PatternSyntax::PlainText) return replacement;
    QString result;
    result.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        // A backslash that ends the text has nothing to escape and is copied by the last branch.
        if (c == u'\\' && i + 1 < replacement.size()) {
            result += escapedCharacter(replacement[++i]);
        } else if (const auto reference =
                       c == u'$' ? groupReference(replacement, i) : std::nullopt) {
            // A group numbered above the last group that captured inserts nothing.
            if (reference->first <= match.lastCapturedIndex())
                result += match.capturedView(reference->first);
            // One less, because the loop's own increment takes the last step.
            i += reference->second - 1;
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace tarn::app
