#pragma once

#include <QRegularExpression>
#include <QString>
#include <variant>

namespace tarn::app {

enum class PatternSyntax { PlainText, RegularExpression };

struct PatternOptions {
    PatternSyntax syntax = PatternSyntax::PlainText;
    bool matchCase = false;
    bool wholeWords = false;
};

// A search text made into the expression that finds it: plain text matches itself, "^" and "$"
// match at every line break style of a document (CR LF, LF, CR), and whole words are occurrences
// with no word character right before or after them. An invalid regular expression gives a
// message for the user that quotes the pattern and names the error and where it is.
std::variant<QRegularExpression, QString> compileSearchPattern(const QString& searchText,
                                                               const PatternOptions& options);

}  // namespace tarn::app
