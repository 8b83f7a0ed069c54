#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

/// The first http(s) address in a text worth fetching a preview for: not on this
/// machine or a private network, not an API endpoint, not a direct link to a file.
/// Trailing sentence punctuation is cut off each candidate.
std::optional<QString> extractPreviewableUrl(QStringView text);

/// Whether one address may be previewed.
bool isPreviewableUrl(QStringView address);

/// Whether a lower-case host names this machine, a private or link-local network
/// or the unspecified address, in any literal spelling (dotted, decimal, octal,
/// hexadecimal or shortened IPv4; IPv6 with or without brackets, IPv4-mapped).
bool isLocalOrPrivateHost(QStringView host);

} // namespace tavrin
