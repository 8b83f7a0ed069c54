/*
 * Converts a message body to and from the composer's two editing forms: compact text, where a
 * mention is one placeholder character matched by position to a list entry, and Delta operations,
 * where it is an embed. On the way out mentions become tokens and typed text that looks like a
 * token is broken up with a zero-width space; on the way in both steps are reversed. The two
 * editing forms also convert directly into each other, without tokens or escaping. The functions
 * share no state, but the two escape functions must agree on the mark, and mentions must stay in
 * placeholder order.
 */
#include "features/chat/presentation/composer/composer_body.h"

#include "utils/mention/mention_tokens.h"
#include "utils/rich_text/mention_embeds.h"
#include "utils/rich_text/quill_delta.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr char16_t kComposerBodyZeroWidthSpace = 0x200B;

QString composerBodyToken(const InputMention &mention)
{
    return mentionToken(mention.keyword ? u'#' : u'@', mention.name, mention.id);
}

// Leading white space stays, unlike in compactBody(), which trims both ends.
QString composerBodyRightTrimmed(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

QJsonObject composerBodyEmbedOp(const InputMention &mention)
{
    const CustomEmbed embed =
        mention.keyword ? KeywordMentionEmbed::fromKeyword(mention.id, mention.name)
                        : MentionEmbed::fromMention(mention.id, mention.name, mention.profile);
    return QJsonObject{{u"insert"_s, embed.toInsert()}};
}

// Gives nothing for text and for embeds of other kinds, so expandedBody() can also use it as a
// test for a mention. A keyword carries no profile.
std::optional<InputMention> composerBodyMentionOfInsert(const QJsonValue &insert)
{
    if (!insert.isObject())
        return std::nullopt;
    const auto embed = CustomEmbed::fromInsert(insert.toObject());
    if (!embed)
        return std::nullopt;
    if (embed->type == MentionEmbed::kType) {
        const MentionPayload payload = MentionEmbed::parsePayload(embed->data);
        return InputMention{payload.id, payload.name, payload.profile, false};
    }
    if (embed->type == KeywordMentionEmbed::kType) {
        const MentionPayload payload = MentionEmbed::parsePayload(embed->data);
        return InputMention{payload.id, payload.name, std::nullopt, true};
    }
    return std::nullopt;
}

} // namespace

// Walks backwards, so an insertion shifts only characters already checked. Starting at size - 2
// keeps i + 1 in range, and the signed index lets texts shorter than two characters skip the loop.
QString escapeTypedMentionSyntax(QString text)
{
    // The reader takes any sigil directly followed by "[" as the start of a
    // token; a zero-width space between them keeps typed text as text.
    for (qsizetype i = text.size() - 2; i >= 0; --i) {
        const QChar c = text.at(i);
        if ((c == u'@' || c == u'#') && text.at(i + 1) == u'[')
            text.insert(i + 1, QChar(kComposerBodyZeroWidthSpace));
    }
    return text;
}

QString unescapeTypedMentionSyntax(QString text)
{
    // The mark goes only where it stands between a sigil and "["; zero-width spaces elsewhere in
    // the text are kept.
    static const QRegularExpression escaped(u"([@#])\u200B\\["_s);
    return text.replace(escaped, u"\\1["_s);
}

QString compactBody(const CompactContent &content)
{
    const QString trimmed = content.text.trimmed();
    // Trimming removes no placeholder (U+FFFC is not white space), so the
    // k-th placeholder still belongs to the k-th mention.
    QString out;
    out.reserve(trimmed.size() + content.mentions.size() * 16);
    qsizetype runStart = 0;
    qsizetype ordinal = 0;
    // Runs one step past the end so that the text after the last placeholder is written by the
    // same branch. For "hi", a placeholder and "!", it writes "hi", the token, then "!".
    for (qsizetype i = 0; i <= trimmed.size(); ++i) {
        if (i < trimmed.size() && trimmed.at(i) != QChar(kMentionPlaceholder))
            continue;
        // Only the typed run is escaped. Escaping the finished body would break the tokens as
        // well.
        out += escapeTypedMentionSyntax(trimmed.mid(runStart, i - runStart));
        if (i < trimmed.size()) {
            // A placeholder without a mention is dropped, but still counted.
            if (ordinal < content.mentions.size())
                out += composerBodyToken(content.mentions.at(ordinal));
            ++ordinal;
        }
        runStart = i + 1;
    }
    // A dropped placeholder may leave white space at an end.
    return out.trimmed();
}

QString expandedBody(const QJsonArray &ops, bool plainText)
{
    // Gathers the typed text alone to decide whether the message is empty. A mention counts as
    // content even without text; an embed of another kind does not.
    QString plain;
    bool hasMention = false;
    QJsonArray escaped;
    for (const QJsonValue &value : ops) {
        QJsonObject op = value.toObject();
        const QJsonValue insert = op.value(u"insert"_s);
        if (insert.isString()) {
            plain += insert.toString();
            // Replaces only the insert, so the formatting attributes of the operation stay.
            op.insert(u"insert"_s, escapeTypedMentionSyntax(insert.toString()));
        } else if (composerBodyMentionOfInsert(insert)) {
            hasMention = true;
        }
        escaped.append(op);
    }
    if (plain.trimmed().isEmpty() && !hasMention)
        return QString();
    // Tokens go into the operations before anything is encoded, so a name
    // with quotes or backslashes is escaped by the JSON writer like any text.
    const QJsonArray tokenised = mentionEmbedsToTokens(escaped);
    // Plain text joins what is now text, tokens included; embeds that are still objects, and all
    // formatting, are left out.
    if (plainText) {
        QString joined;
        for (const QJsonValue &value : tokenised) {
            const QJsonValue insert = value.toObject().value(u"insert"_s);
            if (insert.isString())
                joined += insert.toString();
        }
        return composerBodyRightTrimmed(joined);
    }
    // Operations that form no valid Delta give the same empty result as an empty message.
    const auto delta = Delta::fromJson(tokenised);
    if (!delta)
        return QString();
    return QString::fromUtf8(delta->toCanonicalJson());
}

// A leading "[" is only a cheap first test, as ordinary text can begin with it too; the decoder
// decides.
std::optional<QJsonArray> deltaOpsOfBody(const QString &body)
{
    if (!body.startsWith(u'['))
        return std::nullopt;
    return QuillDeltaParser::tryDecodeDelta(QStringView(body));
}

// Adds one placeholder for each mention entry, so both stay in step for compactBody() and
// editorOpsFromCompact(). The profile stays unset because a parsed segment supplies only id, name
// and kind.
CompactContent compactContentFromBody(const QString &body)
{
    CompactContent content;
    for (const MentionSegment &segment : parseMentions(body)) {
        if (!segment.isMention()) {
            content.text += unescapeTypedMentionSyntax(segment.text);
            continue;
        }
        content.text += QChar(kMentionPlaceholder);
        content.mentions.append(InputMention{*segment.id, segment.name.value_or(QString()),
                                             std::nullopt, segment.kind == MentionKind::Keyword});
    }
    return content;
}

QJsonArray editorOpsFromDelta(const QJsonArray &ops)
{
    // Tokens become embeds first; the escape marks are removed afterwards, so
    // escaped typed syntax cannot turn into a chip on the way in.
    QJsonArray withEmbeds = mentionTokensToEmbeds(ops);
    for (qsizetype i = 0; i < withEmbeds.size(); ++i) {
        // This is a copy of the array's element, so the changed operation has to be written back
        // with replace().
        QJsonObject op = withEmbeds.at(i).toObject();
        const QJsonValue insert = op.value(u"insert"_s);
        if (insert.isString()) {
            op.insert(u"insert"_s, unescapeTypedMentionSyntax(insert.toString()));
            withEmbeds.replace(i, op);
        }
    }
    return withEmbeds;
}

QJsonArray editorOpsFromCompact(const CompactContent &content)
{
    QJsonArray ops;
    qsizetype runStart = 0;
    qsizetype ordinal = 0;
    const QString &text = content.text;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text.at(i) != QChar(kMentionPlaceholder))
            continue;
        const QString run = text.mid(runStart, i - runStart);
        // Two mentions side by side have an empty run between them, which must not become an empty
        // insert.
        if (!run.isEmpty())
            ops.append(QJsonObject{{u"insert"_s, run}});
        if (i < text.size() && ordinal < content.mentions.size())
            ops.append(composerBodyEmbedOp(content.mentions.at(ordinal)));
        if (i < text.size())
            ++ordinal;
        runStart = i + 1;
    }
    // A Delta document ends with a line break; compactFromEditorOps() takes it off again.
    ops.append(QJsonObject{{u"insert"_s, u"\n"_s}});
    return ops;
}

// Keeps text and mentions only: formatting and other embeds are lost. One final line break is
// removed, so a text ending in two keeps the one the user typed.
CompactContent compactFromEditorOps(const QJsonArray &ops)
{
    CompactContent content;
    for (const QJsonValue &value : ops) {
        const QJsonObject op = value.toObject();
        const QJsonValue insert = op.value(u"insert"_s);
        if (insert.isString()) {
            content.text += insert.toString();
            continue;
        }
        const auto mention = composerBodyMentionOfInsert(insert);
        if (!mention)
            continue;
        content.text += QChar(kMentionPlaceholder);
        content.mentions.append(*mention);
    }
    // The editor's final line break is no part of the compact text.
    if (content.text.endsWith(u'\n'))
        content.text.chop(1);
    return content;
}

} // namespace tavrin
