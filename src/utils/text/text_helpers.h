#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

namespace tavrin {

/// The fallback-avatar colour of a member: stable for a name on every run and device.
QColor senderAvatarColor(QStringView name);

/// The member's colour for their name as text on `background`: the avatar's
/// hue, darkened on a light background and lightened on a dark one until the
/// two stand at least 4.5:1 apart, so a yellow name stays readable on white.
QColor senderNameColor(QStringView name, const QColor &background);

/// WCAG 2 relative luminance of an opaque colour, 0 (black) to 1 (white).
double relativeLuminance(const QColor &colour);
/// WCAG 2 contrast ratio of two opaque colours, 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

/// One or two upper-case initials, or "?" for a blank name (UTF-16 code units).
QString nameInitials(QStringView name);

/// A simple shape check of an e-mail address, not a full address grammar.
bool isValidEmail(QStringView text);

/// The text with its first character in upper case; the rest unchanged.
QString capitalize(QStringView text);

/// Console colouring for developer log lines (ANSI red / magenta, then reset).
QString red(QStringView text);
QString magenta(QStringView text);

/// An http(s) address unchanged; anything else appended to `contentBaseUrl`, the
/// deployment's content origin ending in "/qx-ai-chat/".
QString resolveFullFileUrl(QStringView path, QStringView contentBaseUrl);

} // namespace tavrin
