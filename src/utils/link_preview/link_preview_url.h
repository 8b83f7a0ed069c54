#pragma once

#include <QHostAddress>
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

/// Whether a lower-case host is anything but the public internet: this machine
/// ("localhost" and names under it), local-network names (".local", ".home.arpa",
/// ".internal"), and every reserved address block (private, shared, loopback,
/// link-local, documentation, benchmarking, multicast, broadcast, reserved), in
/// any literal spelling: dotted, decimal, octal, hexadecimal or shortened IPv4;
/// IPv6 with or without brackets, and IPv6 forms that carry an IPv4 address
/// (mapped, translated, compatible, NAT64, 6to4), which that address decides.
bool isLocalOrPrivateHost(QStringView host);

/// Whether a resolved address is anything but the public internet, by the same
/// blocks as isLocalOrPrivateHost (IPv4-carrying IPv6 forms decided by the IPv4
/// address they hold). A null address counts as private.
bool isLocalOrPrivateAddress(const QHostAddress &address);

} // namespace tavrin
