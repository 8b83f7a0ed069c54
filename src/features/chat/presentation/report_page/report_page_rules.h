#pragma once

#include "features/chat/domain/chat_message.h"

#include <QList>
#include <QString>

#include <optional>

// What the report page offers for one report, as pure rules over the
// report, the reader's role and the conversation's policy.

namespace tavrin {

/// The reader's standing in the company, from the current role's system type.
struct ReportRole {
    bool isOwner = false;
    bool isManagement = false;

    /// Owners and management forward reports and invite members.
    [[nodiscard]] bool canForwardAndInvite() const { return isOwner || isManagement; }
    [[nodiscard]] static ReportRole fromSystemType(const std::optional<QString> &systemType);
};

/// The actions one report offers; each is shown exactly when true.
struct ReportActionSet {
    bool react = false;
    bool comment = false;
    bool translate = false;
    bool seeMore = false;
    /// The reader's own sent report of text or files, in the report editor.
    bool edit = false;
    bool forward = false;
    bool shareInformation = false;
    bool editHistory = false;
    bool exportMarkdown = false;
    bool deleteReport = false;
    /// A failed send: Retry and an immediate discard instead of the rest.
    bool retry = false;

    bool operator==(const ReportActionSet &) const = default;
};

/// The actions of `report` for a reader of `role` in a conversation that is
/// confidential or not.
[[nodiscard]] ReportActionSet reportActionsFor(const ChatMessage &report, ReportRole role,
                                               bool confidential);

/// The title a report is shared into the company memories with: the first
/// line of its readable text, cut to 80 characters and "..."; none when
/// that line is empty.
[[nodiscard]] std::optional<QString> reportShareTitle(const QString &readableText);

/// A member picked from the "@" list for the comment being written.
struct ReportCommentMention {
    QString id;
    QString name;

    bool operator==(const ReportCommentMention &) const = default;
};

/// The body a comment is sent with. "@" + a picked name becomes that member's
/// token where it stands as a word of its own: at the start of the text or
/// after white space, and followed by the end or by a character that cannot
/// continue a name (not a letter, digit, combining mark or "_"); the longest
/// picked name that fits is taken. All other text goes as typed, with
/// token-like syntax escaped so that it reads back as text.
[[nodiscard]] QString reportCommentBody(const QString &text,
                                        const QList<ReportCommentMention> &picked);

/// A stored comment as the field shows it for an edit: each member token
/// reads "@" + name and is picked again, so the mention survives the save;
/// escaped typed syntax is shown as it was typed.
struct ReportCommentSeed {
    QString text;
    QList<ReportCommentMention> mentions;

    bool operator==(const ReportCommentSeed &) const = default;
};
[[nodiscard]] ReportCommentSeed reportCommentSeed(const QString &body);

} // namespace tavrin
