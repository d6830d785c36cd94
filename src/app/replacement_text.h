#pragma once

#include <QRegularExpressionMatch>
#include <QString>

#include "app/search_pattern.h"

namespace tarn::app {

// The text that replaces one occurrence. For a plain-text search the replacement is taken as it
// is. For a regular expression, "$0" to "$9" and "${n}" insert the whole occurrence or a captured
// group (empty when the group did not take part), "\n", "\r" and "\t" insert a line feed, a
// carriage return and a tab, and a backslash before any other character inserts that character,
// so "\$" and "\\" give "$" and "\".
QString replacementText(const QString& replacement, PatternSyntax syntax,
                        const QRegularExpressionMatch& match);

}  // namespace tarn::app
