#pragma once

#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <optional>

namespace tarn::app {

// One place where an expression matches, in positions of the searched text.
struct Occurrence {
    qsizetype start = 0;
    qsizetype end = 0;
    QRegularExpressionMatch match;

    bool isEmpty() const { return start == end; }
};

// Which empty occurrences count. An empty occurrence selects nothing, so a search skips them;
// a replacement inserts at them, except at the edge of the range where one was just dealt with,
// which keeps a walk from standing still.
enum class EmptyOccurrences { Counted, SkippedAtFrom, SkippedAtTo, Skipped };

// Finds the occurrences of an expression that lie wholly inside a range of a text. The text is
// valid UTF-16 by construction, so the engine is told not to check it again on every call.
class OccurrenceFinder {
public:
    OccurrenceFinder(const QRegularExpression& expression, const QString& text)
        : expression_(expression), text_(text) {}

    // The first occurrence in [from, to].
    std::optional<Occurrence> first(qsizetype from, qsizetype to, EmptyOccurrences empty) const;
    // The last occurrence in [from, to], as a forward walk from `from` meets them.
    std::optional<Occurrence> last(qsizetype from, qsizetype to, EmptyOccurrences empty) const;

    // Every occurrence in [from, to], in order, in one pass. The visitor returns false to stop.
    template <typename Visitor>
    void forEach(qsizetype from, qsizetype to, EmptyOccurrences empty, Visitor&& visit) const {
        auto matches = iterate(from);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const Occurrence occurrence{match.capturedStart(), match.capturedEnd(), match};
            if (occurrence.end > to) return;
            if (counts(occurrence, from, to, empty) && !visit(occurrence)) return;
        }
    }

private:
    QRegularExpressionMatchIterator iterate(qsizetype from) const;
    static bool counts(const Occurrence& occurrence, qsizetype from, qsizetype to,
                       EmptyOccurrences empty);

    const QRegularExpression& expression_;
    const QString& text_;
};

}  // namespace tarn::app
