/*
 * Finds the mention being typed at the caret and decides which candidates fit it. The query is the
 * text between the trigger that the backward walk finds and the caret; the matcher then looks for
 * that query in a candidate's name and e-mail.
 */
#include "utils/mention/mention_trigger.h"

#include <algorithm>

namespace tavrin {

std::optional<int> findMentionTrigger(const QString &text, int caret, QChar trigger)
{
    const auto isBreak = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' ||
               c == QChar(QChar::ParagraphSeparator);
    };
    // A caret past the end starts at the last character; a caret of 0 or less skips the loop.
    for (int i = std::min<int>(caret, int(text.size())) - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (isBreak(c))
            return std::nullopt;
        if (c == trigger) {
            if (i == 0 || isBreak(text.at(i - 1)))
                return i;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<MentionQuery> mentionQueryAt(const QString &text, int caret, QChar trigger)
{
    const std::optional<int> at = findMentionTrigger(text, caret, trigger);
    if (!at)
        return std::nullopt;
    const int end = std::min<int>(caret, int(text.size()));
    // For "hi @an" with the caret at 6 the trigger is at 3, so mid(4, 2) gives "an". A caret right
    // after the trigger gives an empty query, not none.
    return MentionQuery{*at, text.mid(*at + 1, end - *at - 1)};
}

bool mentionCandidateMatches(const QString &name, const QString &email, const QString &query)
{
    if (query.isEmpty())
        return true;
    const QString needle = query.toLower();
    return name.toLower().contains(needle) || email.toLower().contains(needle);
}

} // namespace tavrin
