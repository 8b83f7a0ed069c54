/*
 * Finds addresses in plain body text and decides what a link opens and whether its visible text is
 * honest about that. splitLinkSegments cuts the text with one combined pattern, and linkTargetFor
 * turns each resulting segment into a URL. Links from delta attributes take another path, through
 * the scheme check and the comparison of shown text with target. The patterns are function-local
 * statics, built on first use and then shared.
 */
#include "shared/message_body/link_segments.h"

#include "utils/links/openable_link.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Web address, e-mail address, phone number, tried in that order at each
// position. Without UseUnicodePropertiesOption PCRE2's \d is ASCII digits, as
// the detector wants; \s is ASCII white space, which covers the blanks and line
// breaks a composer writes.
const QRegularExpression &linkSegmentsPattern()
{
    // Groups 1, 2 and 3 are web, e-mail and phone, and splitLinkSegments relies on that numbering.
    // In "+95 9 123-4567" the prefix takes "+95 ", the next digit is 9, the middle run is "
    // 123-456" and 7 closes it. The look-arounds keep a number from starting or ending inside a
    // longer word.
    static const QRegularExpression pattern(
        uR"((https?://\S+)|([a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,})|((?<![A-Za-z0-9])(?:\+\d{1,3}[\s-]?|0)\d[\d\s-]{5,12}\d(?![A-Za-z0-9])))"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Case-sensitive, anchored at both ends (\z: the end of the text itself).
const QRegularExpression &linkSegmentsEmailFullPattern()
{
    static const QRegularExpression pattern(
        uR"(\A[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\.[a-zA-Z]{2,}\z)"_s);
    return pattern;
}

const QRegularExpression &linkSegmentsPhoneSeparators()
{
    static const QRegularExpression pattern(uR"([\s-])"_s);
    return pattern;
}

QString linkSegmentsComparable(const QUrl &url)
{
    QString text = url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
    if (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

} // namespace

QList<LinkSegment> splitLinkSegments(QStringView text)
{
    QList<LinkSegment> segments;
    qsizetype position = 0;
    auto it = linkSegmentsPattern().globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.capturedStart() > position)
            segments.append(
                {LinkKind::None, text.mid(position, match.capturedStart() - position).toString()});
        const QString matched = match.captured(0);
        LinkKind kind = LinkKind::Phone;
        // A group that took no part in the match has start -1, so phone remains when neither of
        // the first two matched.
        if (match.capturedStart(1) >= 0)
            kind = LinkKind::Url;
        else if (match.capturedStart(2) >= 0)
            kind = linkSegmentsEmailFullPattern().match(matched).hasMatch() ? LinkKind::Email
                                                                            : LinkKind::None;
        segments.append({kind, matched});
        position = match.capturedEnd();
    }
    if (segments.isEmpty())
        return {LinkSegment{LinkKind::None, text.toString()}};
    if (position < text.size())
        segments.append({LinkKind::None, text.mid(position).toString()});
    return segments;
}

std::optional<QUrl> linkTargetFor(const LinkSegment &segment)
{
    switch (segment.kind) {
    case LinkKind::None: return std::nullopt;
    case LinkKind::Phone: {
        QString digits = segment.text;
        // "+95 9 123-4567" becomes the path "+9591234567"; the plus sign stays.
        digits.remove(linkSegmentsPhoneSeparators());
        QUrl url;
        url.setScheme(u"tel"_s);
        url.setPath(digits);
        return url;
    }
    case LinkKind::Email: {
        QUrl url;
        url.setScheme(u"mailto"_s);
        url.setPath(segment.text);
        return url;
    }
    case LinkKind::Url: {
        const QUrl url(segment.text, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            return std::nullopt;
        return url;
    }
    }
    return std::nullopt;
}

bool isOpenableLinkTarget(const QUrl &url)
{
    return isOpenableLink(url, kMessageLinkSchemes);
}

std::optional<QUrl> openableLinkAttribute(QStringView value)
{
    return openableLink(value, kMessageLinkSchemes);
}

bool linkTextDiffersFromTarget(QStringView visibleText, const QUrl &target)
{
    const QString shown = visibleText.trimmed().toString();
    QUrl asUrl(shown, QUrl::StrictMode);
    if (!asUrl.isValid() || asUrl.scheme().isEmpty()) {
        // "example.com" or an address without its scheme: read it with the target's.
        asUrl = QUrl(target.scheme() + u"://"_s + shown, QUrl::StrictMode);
    }
    if (target.scheme().compare(u"mailto"_s, Qt::CaseInsensitive) == 0 ||
        target.scheme().compare(u"tel"_s, Qt::CaseInsensitive) == 0) {
        const QString path = target.path();
        if (shown.compare(path, Qt::CaseInsensitive) == 0)
            return false;
        return linkSegmentsComparable(asUrl) != linkSegmentsComparable(target);
    }
    return linkSegmentsComparable(asUrl) != linkSegmentsComparable(target);
}

} // namespace tavrin
