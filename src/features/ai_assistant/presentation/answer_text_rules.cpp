#include "features/ai_assistant/presentation/answer_text_rules.h"

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

QString closeDanglingFence(QString text)
{
    qsizetype fences = 0;
    for (qsizetype at = text.indexOf(u"```"); at >= 0; at = text.indexOf(u"```", at + 3))
        ++fences;
    if (fences % 2 == 0)
        return text;
    if (!text.isEmpty() && !text.endsWith(u'\n'))
        text += u'\n';
    text += u"```"_s;
    return text;
}

std::optional<QUrl> openableLinkTarget(QStringView target)
{
    const QString trimmed = target.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return url.host().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    if (scheme == u"mailto")
        return url.path().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    return std::nullopt;
}

QString snippetFileExtension(QStringView fenceWord)
{
    const QString word = fenceWord.trimmed().toString().toLower();
    if (word.isEmpty() || word.size() > 10)
        return u"txt"_s;
    for (const QChar c : word) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!allowed)
            return u"txt"_s;
    }
    return word;
}

bool looksLikeHtml(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    return trimmed.startsWith(u'<') && trimmed.endsWith(u'>');
}

QString injectBreakOpportunities(QStringView text)
{
    static constexpr QStringView kBreakAfter = u"/?&=.-_";
    QString out;
    out.reserve(text.size() + text.size() / 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i + 1 < text.size() && kBreakAfter.contains(text[i]))
            out += QChar(0x200B);
    }
    return out;
}

QString withoutTrailingEllipsis(QString text)
{
    if (!text.endsWith(u"..."))
        return text;
    text.chop(3);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace tavrin::ai_assistant
