#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace tavrin {

/// What a piece of body text is, in the order the detector tries them.
enum class LinkKind : quint8 { None, Url, Email, Phone };

/// A run of body text: plain (`None`) or a detected address, with the exact
/// characters matched (nothing trimmed).
struct LinkSegment {
    LinkKind kind = LinkKind::None;
    QString text;

    bool operator==(const LinkSegment &) const = default;
};

/// Splits a text into plain runs and web addresses, e-mail addresses and phone
/// numbers ("+95 9 123-4567"), which together cover it in order. Empty text
/// gives one empty plain segment.
[[nodiscard]] QList<LinkSegment> splitLinkSegments(QStringView text);

/// The address a detected segment opens: tel: with blanks and hyphens removed,
/// mailto:, or the web address; none for plain text or an address that does
/// not parse.
[[nodiscard]] std::optional<QUrl> linkTargetFor(const LinkSegment &segment);

/// Only http, https, mailto and tel open from a body; every other scheme
/// (javascript:, file:, smb:, data:, custom handlers) is shown as plain text.
[[nodiscard]] bool isOpenableLinkTarget(const QUrl &url);

/// A delta "link" attribute as an openable address; none when it does not
/// parse or its scheme is not openable.
[[nodiscard]] std::optional<QUrl> openableLinkAttribute(QStringView value);

/// True when the visible text of a link names a different place than its
/// target, so that opening it needs the user's confirmation. Detected
/// addresses never differ; a delta link differs unless its text, read as an
/// address, is the target (case of scheme and host and a trailing slash
/// ignored).
[[nodiscard]] bool linkTextDiffersFromTarget(QStringView visibleText, const QUrl &target);

} // namespace tavrin
