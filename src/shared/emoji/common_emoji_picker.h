#pragma once

#include "core/state/async_value.h"
#include "core/state/subscription.h"
#include "shared/emoji/emoji_catalog.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QScrollArea;
QT_END_NAMESPACE

namespace tavrin {

class CommonSearchField;
class EmojiCategoryBar;
class EmojiGrid;
class ProviderContainer;

/// The emoji panel: a category bar (recent emojis first), the grid and a
/// search bar. A tap (or Enter on the focused cell) reports the emoji; a
/// right click or the menu key on an emoji with skin tones offers its five
/// tone forms. Picks are remembered as recent emojis.
class CommonEmojiPicker final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const QString &)> onSelected;
        int height = 350;
        int columns = 8;
        int emojiSize = 28;
    };

    CommonEmojiPicker(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~CommonEmojiPicker() override;

    /// Opens the picker: a 420 × 500 floating panel near `anchor` (window
    /// coordinates) on a desktop-size window, else the bottom sheet. The
    /// callback runs at most once, then the picker closes.
    static void showAsDialog(ProviderContainer &container, QWidget *context,
                             std::function<void(const QString &)> onSelected,
                             std::optional<QPoint> anchor = std::nullopt);
    static void showAsBottomSheet(ProviderContainer &container, QWidget *context,
                                  std::function<void(const QString &)> onSelected);

    /// Where the floating panel's top-left goes in a window of `window` size.
    [[nodiscard]] static QPoint dialogTopLeft(std::optional<QPoint> anchor, QSize window);

    /// 0 is the recent emojis; 1.. the catalogue's groups.
    [[nodiscard]] int currentCategory() const { return m_category; }
    void selectCategory(int index);
    [[nodiscard]] int categoryCount() const;
    /// The emojis the grid shows now.
    [[nodiscard]] QStringList shownEmojis() const;
    [[nodiscard]] bool showsNoRecents() const;
    [[nodiscard]] bool isLoaded() const { return m_catalog != nullptr; }
    [[nodiscard]] CommonSearchField *searchField() const { return m_search; }
    [[nodiscard]] QWidget *grid() const;
    /// The grid cell of a shown emoji, in grid coordinates.
    [[nodiscard]] QRect cellRect(int index) const;
    /// The tone forms on offer, or empty while the tone strip is closed.
    [[nodiscard]] QStringList offeredTones() const;

    void pick(const QString &emoji);
    void offerTones(int index);

private:
    void onCatalog(const AsyncValue<std::shared_ptr<const EmojiCatalog>> &value);
    void refreshGrid();

    ProviderContainer &m_container;
    Options m_options;
    std::shared_ptr<const EmojiCatalog> m_catalog;
    int m_category = 0;
    QString m_query;
    EmojiCategoryBar *m_bar;
    QScrollArea *m_scroll;
    EmojiGrid *m_grid;
    QLabel *m_notice;
    CommonSearchField *m_search;
    QPointer<QWidget> m_toneStrip;
    QStringList m_tones;
    Subscription m_catalogSubscription;
};

} // namespace tavrin
