/*
 * Turns stored message bodies, which may be JSON deltas carrying mention tokens, into plain text
 * for the clipboard, the preview lookup and the inline editor, and also picks a bubble's tooltips.
 * Deltas are flattened first and the mentions handled in the plain text that results. Inline
 * editing is a round trip: editDisplayText hides the tokens and records them, and
 * restoreMentionTokens needs that same record to put them back. No state is kept between calls.
 */
#include "features/chat/presentation/message_view/bubble_text_actions.h"

#include "features/chat/presentation/message_view/message_reactions.h"
#include "l10n/app_localizations.h"
#include "shared/feedback/app_toast.h"

#include "utils/link_preview/link_preview_url.h"
#include "utils/mention/mention_tokens.h"
#include "utils/rich_text/delta_text.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace tavrin {

namespace {

// A display form stands as a word of its own when neither neighbour is a
// letter, digit or one of the characters addresses are made of.
bool bubbleEditIsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'.' || c == u'-' || c == u'#';
}

} // namespace

std::optional<QString> copyTextOf(const QString &body, const BubbleTranslationView &translation)
{
    const QString source = translation.isShown() ? *translation.translatedText : body;
    // Trimmed twice: once around the stored form, and again because the flattened text can have
    // blank ends of its own. A body of blanks alone therefore counts as empty.
    const QString plain = deltaToPlainText(source.trimmed()).trimmed();
    if (plain.isEmpty())
        return std::nullopt;
    return stripMentionTokens(plain);
}

bool copyBubbleMessage(const QString &body, const BubbleTranslationView &translation,
                       const AppLocalizations &texts)
{
    const std::optional<QString> text = copyTextOf(body, translation);
    // Returns before the clipboard is touched, so what the user copied earlier stays there.
    if (!text)
        return false;
    QGuiApplication::clipboard()->setText(*text);
    AppToast::show(texts.messageViewCopied());
    return true;
}

std::optional<QString> previewAddressOf(const QString &body)
{
    return extractPreviewableUrl(stripMentionTokens(deltaToPlainText(body)));
}

QString bubblePartToolTip(const BubbleHit &hit, const ChatMessage &message,
                          const AppLocalizations &texts)
{
    switch (hit.part) {
    case BubblePart::BodyLink:
    case BubblePart::LinkPreview: return QUrl(hit.key).toDisplayString();
    case BubblePart::ReactionChip:
    case BubblePart::TickBadge: {
        // The badge stands for the quick tick.
        const QString reaction = hit.part == BubblePart::TickBadge ? QStringLiteral(u"✅") : hit.key;
        // An entry without names is passed over, so a reaction nobody is named for gets an empty
        // tooltip.
        for (const auto &[type, names] : reactionNames(message))
            if (type == reaction && !names.isEmpty())
                return names.join(QStringLiteral(", "));
        return {};
    }
    case BubblePart::ExpiryChip:
        return message.autoDeleteSeconds == 1 ? texts.messageViewDeleteAfterSeen() : QString();
    case BubblePart::CopyButton: return texts.messageViewCopy();
    default: return {};
    }
}

EditDisplayText editDisplayText(const QString &body)
{
    // For "Hi @[Ann](7)" the result is the text "Hi @Ann", the token "@[Ann](7)" under "@Ann", and
    // a count of 1.
    EditDisplayText out;
    const QString plain = deltaToPlainText(body);
    for (const MentionSegment &segment : parseMentions(plain)) {
        if (!segment.id)
            continue;
        const QString sign = segment.kind == std::optional<MentionKind>(MentionKind::Keyword)
                                 ? QStringLiteral("#")
                                 : QStringLiteral("@");
        const QString name = segment.name.value_or(segment.text);
        const QString display = sign + name;
        out.tokens.insert(display, sign + QLatin1Char('[') + name + QStringLiteral("](") +
                                       *segment.id + QLatin1Char(')'));
        out.counts[display] += 1;
    }
    out.text = stripMentionTokens(plain);
    return out;
}

QString restoreMentionTokens(const QString &edited, const EditDisplayText &source)
{
    // The text is searched form by form and spliced together only at the end. If "@Ann" was
    // counted once and the edit reads "@Ann and @Ann", the first becomes the token and the second
    // stays as typed.
    QList<QString> forms = source.tokens.keys();
    // Equal lengths are ordered by text, as the hash gives its keys in no fixed order.
    std::sort(forms.begin(), forms.end(), [](const QString &a, const QString &b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    // Mark what each placed token covers, so a shorter form cannot land inside it.
    struct Placed {
        qsizetype start;
        qsizetype length;
        QString token;
    };
    QList<Placed> placed;
    const auto overlaps = [&placed](qsizetype start, qsizetype length) {
        return std::any_of(placed.begin(), placed.end(), [&](const Placed &p) {
            return start < p.start + p.length && p.start < start + length;
        });
    };
    for (const QString &form : forms) {
        int left = source.counts.value(form, 1);
        qsizetype from = 0;
        while (left > 0) {
            const qsizetype at = edited.indexOf(form, from);
            if (at < 0)
                break;
            // Moves on before the checks below, as a rejected match would otherwise be found again
            // without end. Rejected matches do not use up the count.
            from = at + 1;
            const qsizetype end = at + form.size();
            const bool startOk = at == 0 || !bubbleEditIsWordChar(edited[at - 1]);
            // A trailing full stop ends a sentence, not an address.
            const bool endOk =
                end == edited.size() || !bubbleEditIsWordChar(edited[end]) ||
                (edited[end] == u'.' && (end + 1 == edited.size() || edited[end + 1].isSpace()));
            if (!startOk || !endOk || overlaps(at, form.size()))
                continue;
            // Only noted here; the edited text stays unchanged, so positions found later still fit
            // it.
            placed.append({at, form.size(), source.tokens.value(form)});
            --left;
        }
    }
    // Matches were gathered by form, longest first, but the splice below must walk the text from
    // left to right.
    std::sort(placed.begin(), placed.end(),
              [](const Placed &a, const Placed &b) { return a.start < b.start; });
    QString out;
    qsizetype cursor = 0;
    // In "Hi @Ann!" the match starts at 3 with length 4: "Hi " is copied, the token follows, and
    // the cursor lands on 7, leaving "!" for the tail.
    for (const Placed &p : placed) {
        out += edited.mid(cursor, p.start - cursor);
        out += p.token;
        cursor = p.start + p.length;
    }
    out += edited.mid(cursor);
    return out;
}

bool bodyNeedsRichEditor(const QString &body)
{
    // Plain text that merely begins with a bracket, such as "[hi", passes this test but fails the
    // parse below and counts as plain too.
    if (!body.startsWith(u'['))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    for (const QJsonValue &op : doc.array()) {
        if (!op.isObject())
            return false;
        const QJsonObject o = op.toObject();
        if (!o.value(u"insert").isString())
            return true; // an embed
        if (o.contains(u"attributes") && !o.value(u"attributes").toObject().isEmpty())
            return true; // formatting or a list
    }
    return false;
}

} // namespace tavrin
