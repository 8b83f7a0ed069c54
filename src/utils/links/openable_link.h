#pragma once

#include <QFlags>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace tavrin {

/// The schemes a screen lets a tap open. Nothing else ever opens: not
/// javascript:, file:, smb:, data: nor any handler an installed program added.
enum class OpenableScheme : quint8 {
    Http = 0x1,
    Https = 0x2,
    Mailto = 0x4,
    Tel = 0x8,
};
Q_DECLARE_FLAGS(OpenableSchemes, OpenableScheme)
Q_DECLARE_OPERATORS_FOR_FLAGS(OpenableSchemes)

/// Message bodies and the editor: web, mail and phone.
inline constexpr OpenableSchemes kMessageLinkSchemes = OpenableSchemes(OpenableScheme::Http) |
                                                       OpenableScheme::Https |
                                                       OpenableScheme::Mailto | OpenableScheme::Tel;
/// Documents: web and mail; a phone number in a file is not dialled.
inline constexpr OpenableSchemes kDocumentLinkSchemes =
    OpenableSchemes(OpenableScheme::Http) | OpenableScheme::Https | OpenableScheme::Mailto;

/// Whether `url` may open: valid, its scheme (any case) among `allowed`, a
/// host for http and https, an address or number for mailto and tel.
[[nodiscard]] bool isOpenableLink(const QUrl &url, OpenableSchemes allowed);

/// A link as written (blanks around it ignored, read strictly) as the address
/// to open; none when it does not parse or may not open (isOpenableLink).
[[nodiscard]] std::optional<QUrl> openableLink(QStringView text, OpenableSchemes allowed);

} // namespace tavrin
