#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

namespace tavrin {

/// The fallback-avatar colour of a member: stable for a name on every run and device.
QColor senderAvatarColor(QStringView name);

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
