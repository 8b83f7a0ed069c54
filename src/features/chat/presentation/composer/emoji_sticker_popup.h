#pragma once

#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/composer/sticker_packs.h"

#include <QWidget>

#include <functional>

QT_BEGIN_NAMESPACE
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QStackedWidget;
QT_END_NAMESPACE

namespace tavrin {

class CommonEmojiPicker;
class CommonSearchField;
class ProviderContainer;
class StickerPopupTile;

/// The rounded, bordered card behind the composer's floating panels.
void paintComposerPanelCard(QWidget *panel);

/// The composer's emoji panel: an Emoji tab (the kit's picker, searched from
/// the popup's own field) and, where images may be attached, a Stickers tab
/// with the built-in packs. A choice leaves the popup open.
class EmojiStickerPopup final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const QString &)> onEmoji;
        std::function<void(const Sticker &)> onSticker;
        bool stickersAllowed = true;
        QSize size = ChatMetrics().emojiPopup;
    };

    EmojiStickerPopup(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~EmojiStickerPopup() override;

    /// A new opening starts from the default state.
    void reset();
    void setStickersAllowed(bool allowed);

    void setTab(EmojiStickerTab tab);
    void selectPack(const QString &packId);
    void setSearchQuery(const QString &text);

    [[nodiscard]] const EmojiStickerPopupState &state() const { return m_state; }
    /// The state's tab, or Emoji whenever stickers are not allowed.
    [[nodiscard]] EmojiStickerTab effectiveTab() const;
    [[nodiscard]] CommonEmojiPicker *emojiPicker() const { return m_picker; }
    [[nodiscard]] CommonSearchField *searchField() const { return m_search; }
    /// The stickers the grid shows now, in order.
    [[nodiscard]] QList<Sticker> shownStickers() const { return m_shown; }
    [[nodiscard]] bool showsNoStickers() const;
    /// Taps the shown sticker at `index`, as the user would.
    void tapSticker(int index);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply(EmojiStickerPopupState next);
    void render();
    void renderStickers();

    ProviderContainer &m_container;
    Options m_options;
    EmojiStickerPopupState m_state;
    QList<Sticker> m_shown;
    StickerPopupTile *m_emojiTab = nullptr;
    StickerPopupTile *m_stickerTab = nullptr;
    CommonSearchField *m_search = nullptr;
    QStackedWidget *m_body = nullptr;
    CommonEmojiPicker *m_picker = nullptr;
    QHBoxLayout *m_packStrip = nullptr;
    QList<StickerPopupTile *> m_packTiles;
    QLabel *m_packLabel = nullptr;
    QLabel *m_noStickers = nullptr;
    QWidget *m_stickerGrid = nullptr;
    QGridLayout *m_stickerCells = nullptr;
};

} // namespace tavrin
