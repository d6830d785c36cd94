/*
 * Runs one global match from a start position and filters the matches by the range end and by the
 * rule for empty occurrences; first and last share this walk.
 */
#include "app/occurrence_finder.h"

namespace tarn::app {

QRegularExpressionMatchIterator OccurrenceFinder::iterate(qsizetype from) const {
    return expression_.globalMatch(text_, from, QRegularExpression::NormalMatch,
                                   QRegularExpression::DontCheckSubjectStringMatchOption);
}

bool OccurrenceFinder::counts(const Occurrence& occurrence, qsizetype from, qsizetype to,
                              EmptyOccurrences empty) {
    if (!occurrence.isEmpty()) return true;
    switch (empty) {
        case EmptyOccurrences::Counted:
            return true;
        case EmptyOccurrences::SkippedAtFrom:
            // For example, with from = 5, an empty occurrence at 5 is skipped but one at 7 counts.
            return occurrence.start != from;
        case EmptyOccurrences::SkippedAtTo:
            return occurrence.start != to;
        case EmptyOccurrences::Skipped:
            break;
    }
    return false;
}

std::optional<Occurrence> OccurrenceFinder::first(qsizetype from, qsizetype to,
                                                  EmptyOccurrences empty) const {
    auto matches = iterate(from);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const Occurrence occurrence{match.capturedStart(), match.capturedEnd(), match};
        // Later matches start at or after this one's end, so once one passes `to` none can fit.
        if (occurrence.end > to) break;
        if (counts(occurrence, from, to, empty)) return occurrence;
    }
    return std::nullopt;
}

std::optional<Occurrence> OccurrenceFinder::last(qsizetype from, qsizetype to,
                                                 EmptyOccurrences empty) const {
    std::optional<Occurrence> found;
    // The whole range is walked, keeping each counted occurrence, so the cost grows with the
    // range.
    forEach(from, to, empty, [&](const Occurrence& occurrence) {
        found = occurrence;
        return true;
    });
    return found;
}

}  // namespace tarn::app
