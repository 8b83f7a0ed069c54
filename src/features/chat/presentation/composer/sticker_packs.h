#pragma once

#include <QList>
#include <QString>

namespace tavrin {

/// One built-in sticker: its image is a bundled resource under
/// "assets/images/stickers/<pack>/".
struct Sticker {
    QString id;
    QString assetPath;
    QString label;

    bool operator==(const Sticker &) const = default;
};

struct StickerPack {
    QString id;
    QString iconAssetPath;
    QList<Sticker> stickers;

    bool operator==(const StickerPack &) const = default;
};

/// The packs bundled with the program, in strip order.
[[nodiscard]] const QList<StickerPack> &builtInStickerPacks();

enum class EmojiStickerTab : quint8 { emoji, sticker };

/// What the emoji and sticker popup shows; a new opening starts from the
/// default value.
struct EmojiStickerPopupState {
    EmojiStickerTab tab = EmojiStickerTab::emoji;
    QString selectedPackId = QStringLiteral("original");
    QString searchQuery;

    /// The selected pack, or the first built-in one when no pack has that id.
    [[nodiscard]] const StickerPack &activePack() const;
    /// The active pack's stickers whose label holds the trimmed query (case
    /// ignored); only the active pack is searched.
    [[nodiscard]] QList<Sticker> filteredStickers() const;
    /// The Sticker tab keeps the query, so text typed for emojis filters the
    /// stickers at once; the Emoji tab empties it.
    [[nodiscard]] EmojiStickerPopupState withTab(EmojiStickerTab next) const;

    bool operator==(const EmojiStickerPopupState &) const = default;
};

} // namespace tavrin
