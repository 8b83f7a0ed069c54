#pragma once

#include <QChar>
#include <QString>

#include <optional>

namespace tavrin {

/// The offset of the mention trigger that stands before `caret`: walking
/// back, white space (space, tab, line feed, carriage return, paragraph
/// separator) ends the walk without one; the trigger counts only at the start
/// of the text or after such white space, so "@" inside an e-mail address
/// opens nothing. None without a trigger.
[[nodiscard]] std::optional<int> findMentionTrigger(const QString &text, int caret, QChar trigger);

/// What the user is typing after a trigger: its offset and the text between
/// it and the caret.
struct MentionQuery {
    int trigger = -1;
    QString query;

    bool operator==(const MentionQuery &) const = default;
};

/// The trigger before `caret` (findMentionTrigger) with the query typed after it.
[[nodiscard]] std::optional<MentionQuery> mentionQueryAt(const QString &text, int caret,
                                                         QChar trigger);

/// Whether a candidate of this name and e-mail is offered for `query`: the
/// lower-cased name or e-mail contains the lower-cased query; an empty query
/// offers everyone.
[[nodiscard]] bool mentionCandidateMatches(const QString &name, const QString &email,
                                           const QString &query);

} // namespace tavrin
