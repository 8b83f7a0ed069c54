/*
 * Builds a panel of emoji in which a tab bar, a search field and the catalogue subscription all
 * feed one method, refreshGrid(), that decides what the grid shows. The bar and the grid draw
 * themselves and call back into the picker to select a tab, pick or offer tones. A pick, from the
 * grid or from the tone strip, goes through pick(), which updates the recent list and calls the
 * host. Two static functions open the panel, over a barrier on desktop sizes or as a modal sheet,
 * and let one pick through per opening.
 */
#include "shared/emoji/common_emoji_picker.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/emoji/emoji_metrics.h"
#include "shared/emoji/emoji_providers.h"
#include "shared/fields/common_search_field.h"
#include "shared/fields/common_text_field.h"
#include "shared/layout/screen_size_util.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/overlay_host.h"
#include "shared/sheets/app_side_sheet.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/states/async_value_widget.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The dialog's panel is fixed to this size, and dialogTopLeft() computes with the same numbers, so
// size and placing change together.
constexpr int kEmojiPanelWidth = 420;
constexpr int kEmojiPanelHeight = 500;
constexpr int kEmojiDialogEdge = 8;
constexpr int kEmojiCategoryBarHeight = 46;

QFont emojiFont(int pixelSize)
{
    QFont font;
    font.setFamilies({u"Noto Color Emoji"_s});
    font.setPixelSize(pixelSize);
    return font;
}

/// One tone form in the tone strip.
class EmojiToneButton final : public QAbstractButton {
public:
    EmojiToneButton(QString emoji, int emojiSize, QWidget *parent)
        : QAbstractButton(parent)
        , m_size(emojiSize)
    {
        setText(std::move(emoji));
        const int side = emojiSize + emojiMetrics().toneButtonRoom;
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (hasFocus() || underMouse()) {
            QColor focus = theme().colors.brand;
            focus.setAlphaF(0.12);
            painter.fillRect(rect(), focus);
        }
        painter.setFont(emojiFont(m_size));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    int m_size;
};

} // namespace

/// The category bar: the recent list, then one tab per group drawn with the
/// group's first emoji, the selected one underlined in brand blue.
class EmojiCategoryBar final : public QWidget {
public:
    EmojiCategoryBar(CommonEmojiPicker &picker, QWidget *parent)
        : QWidget(parent)
        , m_picker(picker)
    {
        setFixedHeight(kEmojiCategoryBarHeight);
        setFocusPolicy(Qt::StrongFocus);
    }
    // Takes one icon per catalogue group, in group order: icon i - 1 belongs to category i. The
    // tab count drawn here has to match the picker's categoryCount().
    void setIcons(QStringList icons)
    {
        m_icons = std::move(icons);
        update();
    }
    // Tabs share one whole width and the remainder stays empty at the right: 420 px over 9 tabs
    // gives 46 each, and the last 6 px hit no tab.
    [[nodiscard]] QRect tabRect(int index) const
    {
        const int count = qMax(1, int(m_icons.size()) + 1);
        const int w = width() / count;
        return {index * w, 0, w, height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.fillRect(rect(), t.scheme.surface);
        const int count = int(m_icons.size()) + 1;
        for (int i = 0; i < count; ++i) {
            const QRect tab = tabRect(i);
            const bool selected = i == m_picker.currentCategory();
            if (i == 0) {
                // The recent tab.
                const QRectF face(tab.center().x() - 10, tab.center().y() - 10, 20, 20);
                CommonSvg::paint(painter, face, u"assets/svgs/clock.svg"_s,
                                 selected ? AppColors::brandLight() : t.scheme.onSurfaceVariant);
            } else {
                painter.setFont(emojiFont(20));
                // Opacity dims the unselected glyphs because a colour emoji ignores the pen; it
                // goes back to 1 so that the next drawing is not dimmed too.
                painter.setOpacity(selected ? 1.0 : 0.55);
                painter.drawText(tab, Qt::AlignCenter, m_icons.at(i - 1));
                painter.setOpacity(1.0);
            }
            if (selected)
                painter.fillRect(QRect(tab.left() + 4, height() - 3, tab.width() - 8, 3),
                                 AppColors::brandLight());
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        for (int i = 0; i <= m_icons.size(); ++i)
            if (tabRect(i).contains(event->position().toPoint()))
                m_picker.selectCategory(i);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const int count = int(m_icons.size()) + 1;
        switch (event->key()) {
        case Qt::Key_Left:
            // Both directions wrap: from the recent tab, Left goes to (0 + count - 1) % count, the
            // last group.
            m_picker.selectCategory((m_picker.currentCategory() + count - 1) % count);
            return;
        case Qt::Key_Right:
            m_picker.selectCategory((m_picker.currentCategory() + 1) % count);
            return;
        default: QWidget::keyPressEvent(event);
        }
    }

private:
    CommonEmojiPicker &m_picker;
    QStringList m_icons;
};

/// The grid: painted emoji cells; arrows move the focused cell, Enter picks.
class EmojiGrid final : public QWidget {
public:
    // At least one column, since rows, cells and hit tests all divide by it.
    EmojiGrid(CommonEmojiPicker &picker, int columns, int emojiSize, QWidget *parent)
        : QWidget(parent)
        , m_picker(picker)
        , m_columns(qMax(1, columns))
        , m_emojiSize(emojiSize)
    {
        setObjectName(u"emojiGrid"_s);
        setFocusPolicy(Qt::StrongFocus);
    }
    // Replaces the list and moves the focused cell to the first one. m_current is -1 only while
    // the list is empty.
    void setEmojis(QStringList emojis)
    {
        m_emojis = std::move(emojis);
        m_current = m_emojis.isEmpty() ? -1 : 0;
        relayout();
    }
    void relayout()
    {
        // Rounds up to whole rows: 10 emoji in 8 columns need (10 + 7) / 8 = 2. The height is
        // fixed here and the scroll area sets only the width, so a long list scrolls.
        const int rows = (int(m_emojis.size()) + m_columns - 1) / m_columns;
        setFixedHeight(rows * cellSide());
        update();
    }
    [[nodiscard]] const QStringList &emojis() const { return m_emojis; }
    // Cells grow with the grid but keep at least the glyph plus 8 px: at 28 px, 8 columns and
    // width 420, max(36, 52) = 52.
    [[nodiscard]] int cellSide() const { return qMax(m_emojiSize + 8, width() / m_columns); }
    [[nodiscard]] QRect cellRect(int index) const
    {
        const int side = cellSide();
        return {(index % m_columns) * side, (index / m_columns) * side, side, side};
    }
    [[nodiscard]] int indexAt(QPoint p) const
    {
        const int side = cellSide();
        // The right edge has to be checked: with 8 columns of 50 px, x = 405 would give column 8,
        // which is the first cell of the next row. A point past the last emoji is caught by the
        // size check below.
        if (p.x() < 0 || p.y() < 0 || p.x() >= side * m_columns)
            return -1;
        const int index = (p.y() / side) * m_columns + p.x() / side;
        return index < m_emojis.size() ? index : -1;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int rows = (int(m_emojis.size()) + m_columns - 1) / m_columns;
        // A new width changes the cell side and with it the height. Setting the height sends
        // another resize event, in which the height already fits, so the comparison ends the chain
        // there.
        if (height() != rows * cellSide())
            setFixedHeight(rows * cellSide());
    }
    void paintEvent(QPaintEvent *event) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.fillRect(rect(), t.scheme.surface);
        painter.setFont(emojiFont(m_emojiSize));
        for (int i = 0; i < m_emojis.size(); ++i) {
            const QRect cell = cellRect(i);
            if (!cell.intersects(event->rect()))
                continue;
            if (i == m_current && hasFocus()) {
                QColor focus = t.colors.brand;
                focus.setAlphaF(0.12);
                painter.fillRect(cell, focus);
            }
            painter.drawText(cell, Qt::AlignCenter, m_emojis.at(i));
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const int index = indexAt(event->position().toPoint());
        if (index < 0)
            return;
        // Set before the call: pick() may refill the grid through setEmojis(), which resets the
        // focused cell, and storing the index afterwards would undo that.
        m_current = index;
        if (event->button() == Qt::RightButton)
            m_picker.offerTones(index);
        else if (event->button() == Qt::LeftButton)
            m_picker.pick(m_emojis.at(index));
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_emojis.isEmpty())
            return QWidget::keyPressEvent(event);
        int next = m_current;
        switch (event->key()) {
        case Qt::Key_Left: next -= 1; break;
        case Qt::Key_Right: next += 1; break;
        case Qt::Key_Up: next -= m_columns; break;
        case Qt::Key_Down: next += m_columns; break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (m_current >= 0)
                m_picker.pick(m_emojis.at(m_current));
            return;
        case Qt::Key_Menu:
            if (m_current >= 0)
                m_picker.offerTones(m_current);
            return;
        default: QWidget::keyPressEvent(event); return;
        }
        // Clamped, not wrapped: with 8 columns, Up from cell 3 gives -5 and lands on 0, and Down
        // from cell 18 of 20 gives 26 and lands on 19. The list is not empty here, so the upper
        // bound is at least 0, as std::clamp needs.
        m_current = std::clamp(next, 0, int(m_emojis.size()) - 1);
        update();
    }

private:
    CommonEmojiPicker &m_picker;
    int m_columns;
    int m_emojiSize;
    QStringList m_emojis;
    int m_current = -1;
};

CommonEmojiPicker::CommonEmojiPicker(ProviderContainer &container, Options options, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
    , m_bar(new EmojiCategoryBar(*this, this))
    , m_scroll(new QScrollArea(this))
    , m_grid(new EmojiGrid(*this, m_options.columns, m_options.emojiSize, m_scroll))
    , m_notice(nullptr)
    , m_search(nullptr)
{
    setObjectName(u"commonEmojiPicker"_s);
    setFixedHeight(m_options.height);
    setAutoFillBackground(true);
    const AppTheme &t = theme();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, t.scheme.surface);
    setPalette(pal);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    column->addWidget(m_bar);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The grid follows the viewport's width, from which it works out its cell size.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_grid);
    column->addWidget(m_scroll, 1);
    m_notice = kitLabel(QString(), theme().text.heading.withWeight(QFont::Normal),
                        t.scheme.onSurfaceVariant, this);
    m_notice->setObjectName(u"emojiPickerNotice"_s);
    m_notice->setAlignment(Qt::AlignCenter);
    // Same stretch as the scroll area: refreshGrid() shows one of the two at a time, so they trade
    // the same space.
    column->addWidget(m_notice, 1);
    CommonSearchField::Options search;
    search.onChanged = [this](const QString &text) {
        // Trimmed, so a query of spaces alone counts as none and the category stays on show.
        m_query = text.trimmed();
        refreshGrid();
    };
    search.onClear = [this] {
        m_query.clear();
        refreshGrid();
    };
    m_search = new CommonSearchField(std::move(search), this);
    m_search->setObjectName(u"emojiPickerSearch"_s);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(emojiMetrics().searchPadding);
    searchRow->addWidget(m_search);
    column->addLayout(searchRow);
    // Comes after m_search is set, as the binding writes the field's hint. It also refills the
    // grid, because the notice is a translated text.
    bindKitTexts(this, [this](const AppLocalizations &l10n) {
        m_search->field()->setHintText(l10n.uiKitSearchHint());
        refreshGrid();
    });
    // Fires at once with the present value, so onCatalog() can run inside the constructor: keep
    // this after the bar, the grid and the notice are made.
    m_catalogSubscription = m_container.listen(
        emojiCatalogProvider,
        [this](const AsyncValue<std::shared_ptr<const EmojiCatalog>> &v) { onCatalog(v); },
        FireImmediately::Yes);
}

CommonEmojiPicker::~CommonEmojiPicker() = default;

QWidget *CommonEmojiPicker::grid() const
{
    return m_grid;
}

// Without a value the catalogue is dropped, which leaves the recent tab alone in the bar.
void CommonEmojiPicker::onCatalog(const AsyncValue<std::shared_ptr<const EmojiCatalog>> &value)
{
    m_catalog = value.hasValue() ? *value.value() : nullptr;
    QStringList icons;
    // Each group must hold at least one emoji, as first() needs one.
    if (m_catalog)
        for (const EmojiGroup &group : m_catalog->groups())
            icons.append(group.emojis.first().emoji);
    m_bar->setIcons(icons);
    refreshGrid();
}

// Counts the recent tab too, so without a catalogue it is 1 and selectCategory() can only land on
// 0.
int CommonEmojiPicker::categoryCount() const
{
    return m_catalog ? int(m_catalog->groups().size()) + 1 : 1;
}

// Clamps an index out of range, closes the tone strip, whose cell is about to change, and scrolls
// to the top. The query is left alone, so while one is set the grid goes on showing its hits.
void CommonEmojiPicker::selectCategory(int index)
{
    m_category = std::clamp(index, 0, categoryCount() - 1);
    delete m_toneStrip;
    m_tones.clear();
    m_bar->update();
    refreshGrid();
    m_scroll->verticalScrollBar()->setValue(0);
}

QStringList CommonEmojiPicker::shownEmojis() const
{
    return m_grid->emojis();
}

bool CommonEmojiPicker::showsNoRecents() const
{
    // isHidden() tells whether the notice itself was hidden, whatever its parents do, so this also
    // answers before the panel is on screen.
    return !m_notice->isHidden() && m_notice->objectName() == u"emojiPickerNotice"_s &&
           m_query.isEmpty() && m_category == 0;
}

QRect CommonEmojiPicker::cellRect(int index) const
{
    return m_grid->cellRect(index);
}

QStringList CommonEmojiPicker::offeredTones() const
{
    return m_toneStrip ? m_tones : QStringList();
}

// The one place that fills the grid. A query wins over the category; otherwise category 0 is the
// recent list and category n is group n - 1. The notice is set only for an empty recent list, so a
// search without hits or a missing catalogue leaves a blank grid.
void CommonEmojiPicker::refreshGrid()
{
    QStringList emojis;
    const AppLocalizations &texts = AppLocalizations::of(this);
    QString notice;
    if (!m_query.isEmpty()) {
        if (m_catalog)
            for (const EmojiEntry &entry : m_catalog->search(m_query))
                emojis.append(entry.emoji);
    } else if (m_category == 0) {
        // The recent list is read on demand, not listened to as the catalogue is, which is why
        // pick() refreshes the grid itself.
        emojis = m_container.read(recentEmojisProvider);
        if (emojis.isEmpty())
            notice = texts.emojiPickerNoRecents();
    } else if (m_catalog && m_category - 1 < m_catalog->groups().size()) {
        for (const EmojiEntry &entry : m_catalog->groups().at(m_category - 1).emojis)
            emojis.append(entry.emoji);
    }
    m_grid->setEmojis(emojis);
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
    m_scroll->setVisible(notice.isEmpty());
}

// `index` is a cell of the grid as it is filled now. An earlier strip goes first, even when this
// emoji has no tones to offer.
void CommonEmojiPicker::offerTones(int index)
{
    delete m_toneStrip;
    m_tones.clear();
    if (!m_catalog || index < 0 || index >= m_grid->emojis().size())
        return;
    const EmojiEntry *entry = m_catalog->find(m_grid->emojis().at(index));
    if (!entry || entry->skinTones.isEmpty())
        return;
    // The plain form leads, so the strip can also pick the emoji without a tone.
    m_tones = QStringList{entry->emoji} + entry->skinTones;
    // A strip over the grid, above the cell (below it in the first row).
    auto *strip = new QWidget(this);
    strip->setObjectName(u"emojiToneStrip"_s);
    strip->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(SpacingTokens::all(theme().spacing.xs));
    row->setSpacing(theme().spacing.xxs);
    for (const QString &tone : std::as_const(m_tones)) {
        auto *button = new EmojiToneButton(tone, m_options.emojiSize, strip);
        button->setObjectName(u"emojiTone"_s);
        button->setAccessibleName(entry->name);
        connect(button, &QAbstractButton::clicked, this, [this, tone] { pick(tone); });
        row->addWidget(button);
    }
    const QRect cell = m_grid->cellRect(index);
    // mapTo() takes the scrolling into account: the grid moves inside the viewport, while the
    // strip is a child of the picker.
    QPoint at = m_grid->mapTo(this, cell.topLeft());
    strip->adjustSize();
    // Above only if the strip clears the category bar. With the bar 46 high and the strip 50, a
    // cell at y = 120 puts it at 70; a 40 px cell at y = 46 would give -4, so the strip goes below
    // it, at 86.
    at.setY(at.y() - strip->height() >= m_bar->height() ? at.y() - strip->height()
                                                        : at.y() + cell.height());
    // A strip wider than the panel would make the upper bound negative; qMax lifts it to 0, so the
    // strip starts at the left edge.
    at.setX(std::clamp(at.x(), 0, qMax(0, width() - strip->width())));
    strip->move(at);
    strip->show();
    strip->raise();
    m_toneStrip = strip;
}

void CommonEmojiPicker::pick(const QString &emoji)
{
    delete m_toneStrip;
    m_tones.clear();
    auto &recent = m_container.read(recentEmojisProvider.notifier());
    recent.setState(withRecentEmoji(recent.state(), emoji));
    if (m_category == 0 && m_query.isEmpty())
        refreshGrid();
    if (m_options.onSelected)
        m_options.onSelected(emoji);
}

QPoint CommonEmojiPicker::dialogTopLeft(std::optional<QPoint> anchor, QSize window)
{
    // Centred without an anchor: a 1200 x 800 window gives (390, 150).
    if (!anchor)
        return {(window.width() - kEmojiPanelWidth) / 2, (window.height() - kEmojiPanelHeight) / 2};
    // qMax keeps the upper bound from falling below the lower one: in a window 400 px wide, 400 -
    // 420 - 8 = -28 becomes 8. At 1200 px the limit is 772, so an anchor at x = 1150 has its panel
    // moved from 940 back to 772.
    const int maxLeft =
        qMax(kEmojiDialogEdge, window.width() - kEmojiPanelWidth - kEmojiDialogEdge);
    const int left = std::clamp(anchor->x() - kEmojiPanelWidth / 2, kEmojiDialogEdge, maxLeft);
    // Tries above the anchor, then below it, then as low as the window allows. In a window 800
    // high, an anchor at y = 700 gives 700 - 500 - 8 = 192. At y = 300, above gives -208 and below
    // gives 308, whose end at 808 passes 792, so the top becomes 292.
    int top = anchor->y() - kEmojiPanelHeight - kEmojiDialogEdge;
    if (top < kEmojiDialogEdge) {
        top = anchor->y() + kEmojiDialogEdge;
        if (top + kEmojiPanelHeight > window.height() - kEmojiDialogEdge)
            top = qMax(kEmojiDialogEdge, window.height() - kEmojiPanelHeight - kEmojiDialogEdge);
    }
    return {left, top};
}

void CommonEmojiPicker::showAsDialog(ProviderContainer &container, QWidget *context,
                                     std::function<void(const QString &)> onSelected,
                                     std::optional<QPoint> anchor)
{
    OverlayHost *host = OverlayHost::of(context);
    if (!host || !ScreenSizeUtil::isDesktopSize(context)) {
        showAsBottomSheet(container, context, std::move(onSelected));
        return;
    }
    // The barrier: black at 0x42 alpha; a tap on it closes without a pick.
    class EmojiBarrier final : public QWidget {
    public:
        using QWidget::QWidget;
        std::function<void()> onTap;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter(this).fillRect(rect(), AppColors::popupBarrier());
        }
        void mousePressEvent(QMouseEvent *) override
        {
            if (onTap)
                onTap();
        }
    };
    auto *barrier = new EmojiBarrier;
    barrier->setObjectName(u"emojiDialogBarrier"_s);
    QPointer<OverlayHost> overlay(host);
    QPointer<EmojiBarrier> guard(barrier);
    // Shared by the barrier's tap, a pick and the host's modal entry. It does nothing once the
    // host or the barrier is gone.
    auto close = [overlay, guard] {
        if (overlay && guard)
            overlay->remove(guard);
    };
    barrier->onTap = close;
    bindKitTexts(barrier, [barrier](const AppLocalizations &l10n) {
        barrier->setAccessibleName(l10n.emojiPickerBarrierLabel());
    });
    Options options;
    options.height = kEmojiPanelHeight;
    // Held by a shared pointer because std::function may copy the callback, and each copy has to
    // see the same flag.
    auto done = std::make_shared<bool>(false);
    options.onSelected = [close, done, onSelected = std::move(onSelected)](const QString &emoji) {
        // One pick per opening, even if a second tap lands before the panel goes.
        if (*done)
            return;
        *done = true;
        // Close first: the callback may open something else.
        close();
        if (onSelected)
            onSelected(emoji);
    };
    auto *panel = new CommonEmojiPicker(container, std::move(options), barrier);
    panel->setFixedWidth(kEmojiPanelWidth);
    host->addModal(barrier, close);
    panel->move(dialogTopLeft(anchor, host->size()));
    panel->show();
    panel->m_search->field()->setFocus();
}

void CommonEmojiPicker::showAsBottomSheet(ProviderContainer &container, QWidget *context,
                                          std::function<void(const QString &)> onSelected)
{
    Options options;
    options.height = 350;
    auto *panel = new CommonEmojiPicker(container, options);
    QPointer<CommonEmojiPicker> guard(panel);
    auto done = std::make_shared<bool>(false);
    // Set after the panel exists, since the callback holds a pointer to the panel itself. It calls
    // the host's callback before popping the route, the reverse of the dialog; if that callback
    // destroys the panel, the pointer is null and nothing is popped.
    panel->m_options.onSelected = [guard, done,
                                   onSelected = std::move(onSelected)](const QString &e) {
        if (*done)
            return;
        *done = true;
        if (onSelected)
            onSelected(e);
        if (guard)
            if (Navigator *navigator = Navigator::of(guard))
                navigator->pop();
    };
    auto route = AppSideSheet::modal(panel, context, theme().scheme.surface, std::nullopt, true);
    // The route's result is ignored: a pick travels through the callback instead.
    startDetached(std::move(route), context, [](const std::optional<QVariant> &) {});
}

} // namespace tavrin

#include "moc_common_emoji_picker.cpp"
