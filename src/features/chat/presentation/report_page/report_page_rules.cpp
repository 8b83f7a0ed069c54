/*
 * Decides which actions a report offers and converts comments between the text shown in the field
 * and the stored body. The functions depend on their arguments alone. reportCommentBody turns
 * picked names into mention tokens and escapes the rest; reportCommentSeed goes the other way and
 * returns text and picks that can be fed to reportCommentBody again. A change to the escaping or
 * the tokens on one side must be matched on the other.
 */
#include "features/chat/presentation/report_page/report_page_rules.h"

#include "features/chat/presentation/chat_page/chat_display_items.h"
#include "features/chat/presentation/composer/composer_body.h"
#include "features/chat/presentation/message_view/chat_report_message_bubble.h"
#include "features/chat/presentation/message_view/inline_message_editor.h"
#include "utils/mention/mention_tokens.h"
#include "utils/rich_text/mention_embeds.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qsizetype kReportShareTitleLength = 80;

bool reportCommentNameGoesOn(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

} // namespace

// A missing system type equals neither value, so both flags stay false.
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
    // Tested first, so a failed send gets only retry and, for the reader's own, deletion.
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
    actions.edit =
        report.isMe && !report.isDeleted &&
        (report.messageType == MessageType::Text || report.messageType == MessageType::File ||
         report.messageType == MessageType::Image);
    // Confidentiality takes away forwarding and export, but not sharing, which rests on the owner
    // role alone.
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
    // A line of exactly 80 stays whole; one of 81 becomes 83 with the dots.
    if (line.size() > kReportShareTitleLength)
        line = line.left(kReportShareTitleLength) + u"..."_s;
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

QString reportCommentBody(const QString &text, const QList<ReportCommentMention> &picked)
{
    // An entry with an empty name would match a bare "@", so it is dropped here. The stable sort
    // keeps pick order among names of equal length: of two members with the same name, the first
    // picked wins.
    QList<ReportCommentMention> longestFirst;
    for (const ReportCommentMention &m : picked)
        if (!m.name.isEmpty() && !m.id.isEmpty())
            longestFirst.append(m);
    std::stable_sort(longestFirst.begin(), longestFirst.end(),
                     [](const ReportCommentMention &a, const ReportCommentMention &b) {
                         return a.name.size() > b.name.size();
                     });
    QString out;
    out.reserve(text.size() + picked.size() * 16);
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool startsWord = text.at(i) == u'@' && (i == 0 || text.at(i - 1).isSpace());
        const ReportCommentMention *hit = nullptr;
        if (startsWord) {
            for (const ReportCommentMention &m : longestFirst) {
                // With "Ann" and "Ann Lee" picked, "hi @Ann Lee!" has its "@" at 3. The longer
                // name is tried first: end is 3 + 1 + 7 = 11, where "!" cannot continue a name, so
                // it is taken and i moves to 11.
                const qsizetype end = i + 1 + m.name.size();
                if (QStringView(text).sliced(i + 1).startsWith(m.name) &&
                    (end == text.size() || !reportCommentNameGoesOn(text.at(end)))) {
                    hit = &m;
                    break;
                }
            }
        }
        if (!hit) {
            ++i;
            continue;
        }
        // The typed run before the mention is escaped, the token itself is not. Moving runStart
        // past the name keeps it from being written twice.
        out += escapeTypedMentionSyntax(text.mid(runStart, i - runStart));
        out += mentionToken(u'@', hit->name, hit->id);
        i += 1 + hit->name.size();
        runStart = i;
    }
    out += escapeTypedMentionSyntax(text.mid(runStart));
    return out;
}

ReportCommentSeed reportCommentSeed(const QString &body)
{
    ReportCommentSeed seed;
    for (const MentionSegment &segment : parseMentions(body)) {
        // isMention() comes first, so that id is dereferenced only for a mention.
        const bool member = segment.isMention() && segment.kind == MentionKind::User &&
                            !segment.id->isEmpty() && segment.name && !segment.name->isEmpty();
        if (!segment.isMention()) {
            seed.text += unescapeTypedMentionSyntax(segment.text);
            continue;
        }
        if (!member) {
            // Not a member to pick again (a keyword, a token without an id):
            // it reads as its sigil and name.
            seed.text += (segment.kind == MentionKind::Keyword ? u'#' : u'@') +
                         segment.name.value_or(QString());
            continue;
        }
        const ReportCommentMention mention{*segment.id, *segment.name};
        seed.text += u'@' + mention.name;
        // One pick is enough for a member mentioned twice, since reportCommentBody matches it at
        // each place.
        if (!seed.mentions.contains(mention))
            seed.mentions.append(mention);
    }
    return seed;
}

} // namespace tavrin
