#include "features/chat/presentation/report_page/report_page_rules.h"

#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "features/chat/presentation/message_view/chat_report_message_bubble.h"
#include "features/chat/presentation/message_view/inline_message_editor.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qsizetype kReportShareTitleLength = 80;

} // namespace

ReportRole ReportRole::fromSystemType(const std::optional<QString> &systemType)
{
    ReportRole role;
    role.isOwner = systemType == std::optional<QString>(u"owner"_s);
    role.isManagement = systemType == std::optional<QString>(u"management"_s);
    return role;
}

ReportActionSet reportActionsFor(const ChatMessage &report, ReportRole role, bool confidential)
{
    ReportActionSet actions;
    if (isFailedSend(report)) {
        actions.retry = true;
        actions.deleteReport = report.isMe;
        return actions;
    }
    // A report still on its way has no id the service knows yet.
    if (report.isOptimistic())
        return actions;
    actions.react = !report.isMe;
    actions.comment = true;
    actions.translate = ChatReportMessageBubble::hasTranslatableText(report.message);
    actions.seeMore = report.seeMore;
    actions.forward = role.canForwardAndInvite() && !confidential;
    actions.shareInformation = role.isOwner;
    actions.editHistory = true;
    actions.exportMarkdown = !confidential;
    actions.deleteReport = report.isMe;
    return actions;
}

std::optional<QString> reportShareTitle(const QString &readableText)
{
    QString line = readableText.section(u'\n', 0, 0);
    if (line.size() > kReportShareTitleLength)
        line = line.left(kReportShareTitleLength) + u"..."_s;
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

} // namespace tavrin
