/*
 * Shows an icon button that opens a menu of icon-and-label rows under itself. Each entry becomes a
 * row widget wrapped in a QWidgetAction, so a click on the row and a keyboard activation meet in
 * the action's triggered signal, which closes the menu and then passes the value on. A menu lives
 * for one opening and deletes itself on close; the button holds it through a QPointer, which
 * clears by itself. Without entries the button takes no space, no focus and no clicks.
 */
#include "shared/menus/common_popup_menu_button.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/menus/menu_colors.h"
#include "shared/menus/menu_metrics.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWidgetAction>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kPopupItemHeight = 48;
constexpr int kPopupItemGap = 10;
constexpr int kPopupSplashRadius = 18;

// The card's outline and the lines between rows both take their colour here, so they match.
QColor popupLineColor(const AppTheme &t)
{
    return t.isDark() ? t.scheme.outline : AppColors::lightRule();
}

// The menu's card: surface (surface-container-highest in the dark theme),
// rounded, with a one-pixel outline in the line colour.
class PopupMenuPanel final : public QMenu {
public:
    PopupMenuPanel(qreal radius, QWidget *parent)
        : QMenu(parent)
        , m_radius(radius)
    {
        setObjectName(u"popupMenu"_s);
        setWindowFlag(Qt::FramelessWindowHint);
        setWindowFlag(Qt::NoDropShadowWindowHint);
        // Without a translucent window the corners outside the rounded card would be filled as a
        // square.
        setAttribute(Qt::WA_TranslucentBackground);
        // Each opening builds a new panel, so closed ones would otherwise pile up as children of
        // the parent.
        setAttribute(Qt::WA_DeleteOnClose);
        const int outline = menuMetrics(theme()).outline;
        // The side margins equal the outline, which keeps the rows' hover fill from painting over
        // the card's edge.
        setContentsMargins(outline, theme().spacing.xs, outline, theme().spacing.xs);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        QColor fill = t.scheme.surface;
        // A dark scheme that leaves the highest container colour unset falls back to the plain
        // surface.
        if (t.isDark() && t.scheme.surfaceContainerHighest.isValid())
            fill = t.scheme.surfaceContainerHighest;
        paintMenuCard(p, rect(), fill, popupLineColor(t), 1, m_radius);
    }

private:
    qreal m_radius;
};

class PopupDivider final : public QWidget {
public:
    PopupDivider() { setFixedHeight(menuMetrics(theme()).outline); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), popupLineColor(theme()));
    }
};

} // namespace

CommonPopupMenuItem::CommonPopupMenuItem(QColor color, QString label, QString icon, QVariant value,
                                         std::optional<QColor> iconColor, int iconSize,
                                         QWidget *parent)
    : QWidget(parent)
    , m_color(std::move(color))
    , m_label(std::move(label))
    , m_icon(std::move(icon))
    , m_value(std::move(value))
    , m_iconColor(std::move(iconColor))
    , m_iconSize(iconSize)
{
    setObjectName(u"popupMenuItem"_s);
    // The label is painted and not held in a child widget, so assistive tools get it from here.
    setAccessibleName(m_label);
    // Makes Qt repaint the row when the pointer enters or leaves; the highlight in paintEvent()
    // depends on that.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

CommonPopupMenuItem::~CommonPopupMenuItem() = default;

QSize CommonPopupMenuItem::sizeHint() const
{
    // Left padding 16, icon, gap, text, right padding 24: an 18 px icon with a label 60 wide gives
    // 16 + 18 + 10 + 60 + 24 = 128. It must use the same font as paintEvent(), or labels would be
    // cut off.
    const QFontMetrics fm(theme().font(theme().text.labelLarge));
    return {16 + m_iconSize + kPopupItemGap + fm.horizontalAdvance(m_label) + 24, kPopupItemHeight};
}

void CommonPopupMenuItem::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    if (underMouse()) {
        QColor ink = t.scheme.onSurface;
        ink.setAlphaF(0.06f);
        p.fillRect(rect(), ink);
    }
    const QRectF icon(16, (height() - m_iconSize) / 2.0, m_iconSize, m_iconSize);
    if (m_iconOwnColours)
        CommonSvg::paint(p, icon, m_icon, std::nullopt);
    else
        paintPickerIcon(p, icon, m_icon, m_iconColor.value_or(m_color));
    p.setFont(t.font(t.text.labelLarge));
    p.setPen(m_color);
    // QRectF::right() is x + width, so with an 18 px icon the text starts at 16 + 18 + 10 = 44,
    // the same offset that sizeHint() counts. Change the two together.
    p.drawText(QRect(int(icon.right()) + kPopupItemGap, 0, width(), height()),
               Qt::AlignVCenter | Qt::AlignLeft, m_label);
}

void CommonPopupMenuItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Acting on release lets the user cancel by sliding off the row before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit chosen(m_value);
}

CommonPopupMenuButton::CommonPopupMenuButton(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(u"popupMenuButton"_s);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(m_options.entries.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    bindKitTexts(this, [this](const AppLocalizations &l10n) {
        setAccessibleName(l10n.pickersMoreActions());
    });
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

CommonPopupMenuButton::~CommonPopupMenuButton()
{
    // The pointer is null when no menu is open or the last one has already deleted itself.
    if (m_menu)
        m_menu->close();
}

QSize CommonPopupMenuButton::sizeHint() const
{
    if (m_options.entries.isEmpty())
        return {0, 0};
    return {2 * kPopupSplashRadius, 2 * kPopupSplashRadius};
}

void CommonPopupMenuButton::paintEvent(QPaintEvent *)
{
    if (m_options.entries.isEmpty())
        return;
    const AppTheme &t = theme();
    QPainter p(this);
    const QColor tint = menuMutedTextColor(t);
    const QRectF box((width() - m_options.iconSize) / 2.0, (height() - m_options.iconSize) / 2.0,
                     m_options.iconSize, m_options.iconSize);
    paintPickerIcon(p, box, m_options.icon, tint);
}

void CommonPopupMenuButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openMenu();
}

void CommonPopupMenuButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        openMenu();
        // Accepting the key stops it from travelling on to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CommonPopupMenuButton::openMenu()
{
    if (m_options.entries.isEmpty())
        return;
    // The pointer is overwritten below, so a menu still open has to be closed while it can be
    // reached.
    if (m_menu)
        m_menu->close();
    // The callback checks this guarded pointer, so a choice made once the button is gone is
    // dropped.
    QPointer<CommonPopupMenuButton> self(this);
    m_menu = openCommonPopupMenu(
        this, mapToGlobal(QPoint(0, height())), m_options.entries,
        [self](const QVariant &value) {
            if (self && self->m_options.onSelected)
                self->m_options.onSelected(value);
        },
        m_options.menuRadius, m_options.iconSize);
}

// Builds all rows before showing the menu. Entry colours are resolved against the theme now and
// stay as they are for this opening.
QMenu *openCommonPopupMenu(QWidget *parent, QPoint globalPos,
                           const QList<CommonPopupMenuEntry> &entries,
                           std::function<void(const QVariant &)> onSelected, qreal radius,
                           int iconSize)
{
    const AppTheme &t = theme();
    auto *menu = new PopupMenuPanel(radius, parent);
    bool first = true;
    for (const CommonPopupMenuEntry &entry : entries) {
        // The line goes in front of each entry but the first, so the menu neither starts nor ends
        // with one.
        if (!first) {
            auto *line = new QWidgetAction(menu);
            line->setDefaultWidget(new PopupDivider);
            // A disabled action can't be triggered, so a line never counts as a choice.
            line->setEnabled(false);
            menu->addAction(line);
        }
        first = false;
        const QColor color = entry.color.value_or(t.scheme.onSurface);
        auto *item =
            new CommonPopupMenuItem(color, entry.label, entry.icon, entry.value, color, iconSize);
        item->setIconOwnColours(entry.iconOwnColours);
        auto *action = new QWidgetAction(menu);
        action->setText(entry.label);
        // The action takes ownership of the row, and the menu owns the action, so the whole tree
        // goes with the menu.
        action->setDefaultWidget(item);
        menu->addAction(action);
        // Keyboard activation triggers the action; a click comes from the row.
        QObject::connect(item, &CommonPopupMenuItem::chosen, action, &QAction::trigger);
        const QVariant value = entry.value;
        // popup() returns at once and `entries` may be gone when a row is chosen, so the value and
        // the callback are captured by copy. The menu closes first, which gets it out of the way
        // of whatever the callback opens; its deletion is deferred, so the captures are still
        // alive after close().
        QObject::connect(action, &QAction::triggered, menu, [menu, value, onSelected] {
            menu->close();
            if (onSelected)
                onSelected(value);
        });
    }
    menu->popup(globalPos);
    return menu;
}

} // namespace tavrin

#include "moc_common_popup_menu_button.cpp"
