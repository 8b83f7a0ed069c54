#pragma once

#include "features/chat/domain/chat_message.h"

#include <QString>
#include <QStringView>
#include <QTimeZone>

namespace tavrin {

/// The whole Markdown file of a report message: the sender and time (in
/// `zone`), a rule, the body and a list of links to its attachments under
/// `attachmentsLabel`. Ends with exactly one line break.
QString buildMessageMarkdown(const QString &attachmentsLabel, const ChatMessage &message,
                             const QTimeZone &zone = QTimeZone::systemTimeZone());

/// A stored body (delta JSON, else plain text) as Markdown without trailing
/// white space: headings, ordered, bullet and check lists with indents,
/// quotes, fenced code blocks, bold, italic, strike, links and inline code;
/// mention tokens read as names; embeds dropped.
QString deltaToMarkdown(QStringView body);

/// The base name of the export file: the sender's name with characters no
/// file system takes replaced by "_", white space folded, at most 50
/// characters; "message" when nothing is left.
QString markdownExportIdentifier(const ChatMessage &message);

/// Inline code as CommonMark reads it back unchanged: fenced by a back-tick
/// run longer than any inside, padded with a space where the code starts or
/// ends with a back-tick (or with a space at both ends).
QString markdownInlineCode(QStringView code);

/// A back-slash before every character Markdown would read as markup here.
QString escapeMarkdownText(QStringView text);

/// A link destination: kept as it is, or in angle brackets when it holds white
/// space, parentheses, angle brackets or back-slashes.
QString markdownLinkDestination(QStringView url);

} // namespace tavrin
