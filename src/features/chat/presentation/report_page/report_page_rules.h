#pragma once

#include "features/chat/domain/chat_message.h"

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

} // namespace tavrin
