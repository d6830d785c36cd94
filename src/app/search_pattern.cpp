/*
 * Builds the expression a search runs. Plain text is escaped, whole words wrap the pattern in
 * lookarounds, and "(*ANYCRLF)" makes "^" and "$" treat CR, LF and CR LF as line ends.
 * engineOptions always sets multiline matching and Unicode character classes, and case
 * insensitivity unless matchCase is set.
 */
#include "app/search_pattern.h"

#include <QCoreApplication>

namespace tarn::app {

namespace {

QRegularExpression::PatternOptions engineOptions(const PatternOptions& options) {
    QRegularExpression::PatternOptions engine =
        QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    if (!options.matchCase) engine |= QRegularExpression::CaseInsensitiveOption;
    return engine;
}

QString invalidPatternMessage(const QString& pattern, const QRegularExpression& expression) {
    return QCoreApplication::translate("tarn::app::SearchPattern",
                                       "The regular expression \"%1\" is not valid: %2 at "
                                       "character %3.")
        .arg(pattern, expression.errorString())
        .arg(expression.patternErrorOffset() + 1);
}

}  // namespace

std::variant<QRegularExpression, QString> compileSearchPattern(const QString& searchText,
                                                               const PatternOptions& options) {
    const auto engine = engineOptions(options);
    QString pattern = searchText;
    if (options.syntax == PatternSyntax::RegularExpression) {
        // Checked on its own first, so that the error position is the one in the user's text.
        const QRegularExpression userPattern(pattern, engine);
        if (!userPattern.isValid()) return invalidPatternMessage(searchText, userPattern);
    } else {
        pattern = QRegularExpression::escape(pattern);
    }
    // The non-capturing group keeps an alternation such as "a|b" entirely inside both lookarounds
    // and leaves group numbers unchanged, so "$1" still names the user's first group.
    if (options.wholeWords) pattern = QStringLiteral("(?<!\\w)(?:%1)(?!\\w)").arg(pattern);
    QRegularExpression expression(QStringLiteral("(*ANYCRLF)") + pattern, engine);
    if (!expression.isValid()) return invalidPatternMessage(searchText, expression);
    // Compiles the expression now instead of at the first match.
    expression.optimize();
    return expression;
}

}  // namespace tarn::app
