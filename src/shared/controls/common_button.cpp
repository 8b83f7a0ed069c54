/*
 * Draws a filled and an outlined push button that share the helpers for measuring and painting a
 * label with its leading icon. A click on the filled button goes through run(), which marks it
 * busy, starts the action's task and clears the mark when the task ends; the outlined button just
 * calls its action. Setters change the stored options or action and then refresh or repaint, since
 * painting and size hints read both afresh. The spinner is a child widget that takes the place of
 * the label or icon.
 */
#include "shared/controls/common_button.h"

#include "core/async/detached_task.h"
#include "shared/controls/common_svg.h"
#include "shared/overlay/hover_popover.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {

constexpr int kButtonSpinnerSize = 35;

void placeCentered(QWidget *child, const QRect &area)
{
    const QSize s = child->sizeHint();
    child->setGeometry(QRect(area.center() - QPoint(s.width() / 2, s.height() / 2), s));
}

// Rounds up so a fractional advance is not cut: 61.2 wide becomes 62. The font must be sized in
// pixels, as QFont::pixelSize() gives -1 for one sized in points.
QSize labelSize(const QString &label, const QFont &font, qreal lineHeight)
{
    const QFontMetricsF fm(font);
    return {qCeil(fm.horizontalAdvance(label)), qCeil(font.pixelSize() * lineHeight)};
}

/// The theme's button label, at the caller's size when one is given.
QFont buttonLabelFont(const AppTheme &t, std::optional<qreal> size)
{
    const TextStyle &label = t.components.kitButton.label;
    return t.font(size ? label.withSize(*size) : label);
}

/// The side of the icon drawn before a button's label.
int leadingIconSide(const AppTheme &t)
{
    return t.iconSize.md;
}

/// The width a leading icon adds to a label.
int leadingIconWidth(const AppTheme &t, const QString &iconPath)
{
    return iconPath.isEmpty() ? 0 : leadingIconSide(t) + t.spacing.sm;
}

/// A button's label centred in `area`, after its leading icon when it has
/// one: the two are centred together, and the label is cut with an ellipsis
/// where the button is too narrow for both.
void paintButtonLabel(QPainter &p, const QRect &area, const QString &label, const QString &iconPath,
                      const QColor &color, const QFont &font)
{
    const AppTheme &t = theme();
    p.setPen(color);
    p.setFont(font);
    const int lead = leadingIconWidth(t, iconPath);
    // Keeps 8 px free beside the text; the clamp covers a button narrower than its icon, where the
    // rest would be negative.
    const QString text =
        p.fontMetrics().elidedText(label, Qt::ElideRight, qMax(0, area.width() - 8 - lead));
    const int textWidth = p.fontMetrics().horizontalAdvance(text);
    // Centres the icon with the text as cut, not with the full label: in a width of 120, a lead of
    // 28 and text 50 wide put the icon at 21 and the text at 49, leaving 21 on the right.
    const int left = area.left() + (area.width() - lead - textWidth) / 2;
    if (lead > 0) {
        const int side = leadingIconSide(t);
        CommonSvg::paint(p, QRectF(left, area.center().y() - side / 2.0, side, side), iconPath,
                         color);
    }
    p.drawText(QRect(left + lead, area.top(), textWidth + 1, area.height()),
               Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace

// The action runs inside the call itself, because a QCoro task starts at once and this one never
// suspends. It must not be empty: the wrapper is non-empty either way, so the button would count
// it as an action.
ButtonAction syncAction(std::function<void()> action)
{
    return [action = std::move(action)]() -> QCoro::Task<> {
        action();
        co_return;
    };
}

CommonButton::CommonButton(Options options, ButtonAction action, QWidget *parent)
    : QAbstractButton(parent)
    , m_options(std::move(options))
    , m_action(std::move(action))
    , m_spinner(new AppLoadingIndicator(kButtonSpinnerSize, std::nullopt, 3, this))
{
    setObjectName(QStringLiteral("commonButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(m_options.width ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                  m_options.height ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    connect(this, &QAbstractButton::clicked, this, &CommonButton::run);
    // A theme change can alter the font, paddings and icon sizes as well as the colours, so the
    // layout is told before the repaint.
    themeController().bind(this, [this](const AppTheme &) {
        updateGeometry();
        update();
    });
    setTooltipText(m_options.tooltip);
    refresh();
}

CommonButton::~CommonButton() = default;

CommonButton *CommonButton::square(QString iconPath, ButtonAction action, int dimension,
                                   std::optional<QColor> background, bool loading, QString tooltip,
                                   QWidget *parent)
{
    Options o;
    o.iconPath = std::move(iconPath);
    o.background = background;
    o.width = dimension;
    o.height = dimension;
    o.loading = loading;
    o.tooltip = std::move(tooltip);
    return new CommonButton(std::move(o), std::move(action), parent);
}

// Replacing the action while a task runs does not start the new one; the button stays busy until
// that task ends. An empty action disables the button.
void CommonButton::setAction(ButtonAction action)
{
    m_action = std::move(action);
    refresh();
}

void CommonButton::setLoading(bool loading)
{
    m_options.loading = loading;
    refresh();
}

void CommonButton::setLabel(QString label)
{
    m_options.label = std::move(label);
    setAccessibleName(m_options.label);
    updateGeometry();
    update();
}

// Needs no new layout: the size hint of an icon-only button uses the theme's icon box, whatever
// the path.
void CommonButton::setIconPath(QString iconPath)
{
    if (iconPath == m_options.iconPath)
        return;
    m_options.iconPath = std::move(iconPath);
    update();
}

void CommonButton::setTooltipText(QString tooltip)
{
    m_options.tooltip = std::move(tooltip);
    delete m_tooltip;
    m_tooltip = attachTooltip(this, m_options.tooltip);
}

bool CommonButton::hasTooltip() const
{
    return m_tooltip != nullptr;
}

// The busy flag goes up before the action is called, because the task's body starts inside that
// call and a click arriving meanwhile must already be refused. It comes down only in the
// completion callback, so an action that suspends keeps the spinner up until it has finished.
void CommonButton::run()
{
    if (!m_action || m_busy || m_options.loading)
        return;
    m_busy = true;
    refresh();
    QCoro::Task<> task = m_action();
    // The callback is skipped when the button is gone meanwhile.
    startDetached(std::move(task), this, [this] {
        m_busy = false;
        refresh();
    });
}

// Derives the enabled state and the spinner from the action, the loading flag and the busy flag,
// so it must follow a change to any of them. It also replaces an accessible name set from outside
// with the label.
void CommonButton::refresh()
{
    setEnabled(m_action && !m_options.loading && !m_busy);
    m_spinner->setVisible(showsSpinner());
    setAccessibleName(m_options.label);
    update();
}

// isEnabled() is also false under a disabled parent, so the disabled fill shows then too, as it
// does while busy or loading.
QColor CommonButton::currentBackground() const
{
    const AppTheme &t = theme();
    if (!isEnabled())
        return m_options.disabledBackground.value_or(t.disabledColor);
    return t.brandAccent(m_options.background);
}

// The natural size grows to the spinner's while that shows, and a width or height from the options
// overrides the result last. A padded label of 80 × 30 asks for 80 × 35 while busy, but a 39 px
// square() button keeps 39 × 39.
QSize CommonButton::sizeHint() const
{
    const AppTheme &t = theme();
    QSize natural;
    if (!m_options.label.isEmpty()) {
        const ComponentThemes::KitButton &b = t.components.kitButton;
        natural =
            labelSize(m_options.label, buttonLabelFont(t, m_options.fontSize), b.label.lineHeight) +
            QSize(2 * b.horizontalPadding + leadingIconWidth(t, m_options.leadingIconPath),
                  2 * b.verticalPadding);
    } else {
        // An icon alone: the large icon box with the small gap around it.
        natural = QSize(t.iconSize.lg, t.iconSize.lg).grownBy(SpacingTokens::all(t.spacing.sm));
    }
    if (showsSpinner())
        natural = natural.expandedTo(QSize(kButtonSpinnerSize, kButtonSpinnerSize));
    return {m_options.width.value_or(natural.width()), m_options.height.value_or(natural.height())};
}

void CommonButton::resizeEvent(QResizeEvent *)
{
    placeCentered(m_spinner, rect());
}

void CommonButton::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(currentBackground());
    const qreal radius = m_options.radius.value_or(t.components.kitButton.radius);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    if (hasFocus()) {
        QColor ring = t.colors.brand;
        ring.setAlphaF(0.4f);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        // The 2 px pen reaches 1 px to each side of its path, so this inset keeps the whole ring
        // inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
    }
    if (showsSpinner())
        return;
    const QColor fg = m_options.foreground.value_or(t.components.kitButton.foreground);
    if (!m_options.label.isEmpty()) {
        paintButtonLabel(p, rect(), m_options.label, m_options.leadingIconPath, fg,
                         buttonLabelFont(t, m_options.fontSize));
    } else if (!m_options.iconPath.isEmpty()) {
        // Leaves at least 6 px around the icon and caps it at 24: a 39 px square gives min(24, 27)
        // = 24, a 30 px one gives 18.
        const qreal side = qMin(24, qMin(width(), height()) - 12);
        const QRectF box(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
        CommonSvg::paint(p, box, m_options.iconPath, fg);
    }
}

CommonOutlinedButton::CommonOutlinedButton(Options options, std::function<void()> action,
                                           QWidget *parent)
    : QAbstractButton(parent)
    , m_options(std::move(options))
    , m_action(std::move(action))
    , m_spinner(new AppLoadingIndicator(kButtonSpinnerSize, std::nullopt, 3, this))
{
    setObjectName(QStringLiteral("commonOutlinedButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // There is no busy state here: once the action returns, the next click can call it again.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action && !m_options.loading)
            m_action();
    });
    themeController().bind(this, [this](const AppTheme &) { refresh(); });
}

CommonOutlinedButton::~CommonOutlinedButton() = default;

void CommonOutlinedButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    refresh();
}

void CommonOutlinedButton::setLoading(bool loading)
{
    m_options.loading = loading;
    refresh();
}

void CommonOutlinedButton::setLabel(QString label)
{
    m_options.label = std::move(label);
    setAccessibleName(m_options.label);
    updateGeometry();
    update();
}

// Only the presence of an action counts, so the outline keeps its accent while loading, although
// the button is disabled then.
QColor CommonOutlinedButton::outlineColor() const
{
    const AppTheme &t = theme();
    return m_action ? t.brandAccent(m_options.foreground) : t.disabledColor;
}

void CommonOutlinedButton::refresh()
{
    setEnabled(m_action && !m_options.loading);
    m_spinner->setColor(m_options.spinnerColor
                            ? m_options.spinnerColor
                            : std::optional<QColor>(theme().brandAccent(m_options.foreground)));
    m_spinner->setVisible(m_options.loading);
    update();
}

// The height comes from the options alone, so neither the label's line height nor the spinner
// changes it.
QSize CommonOutlinedButton::sizeHint() const
{
    const AppTheme &t = theme();
    const ComponentThemes::KitButton &b = t.components.kitButton;
    const QSize natural =
        labelSize(m_options.label, t.font(b.label), b.label.lineHeight) +
        QSize(2 * b.horizontalPadding + leadingIconWidth(t, m_options.leadingIconPath), 0);
    return {m_options.width.value_or(natural.width()), m_options.height};
}

void CommonOutlinedButton::resizeEvent(QResizeEvent *)
{
    placeCentered(m_spinner, rect());
}

void CommonOutlinedButton::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ComponentThemes::KitButton &b = t.components.kitButton;
    const qreal outline = m_options.outlineWidth.value_or(b.outlineWidth);
    const qreal radius = m_options.radius.value_or(b.radius);
    const qreal half = outline / 2;
    // The pen is centred on the path, so the path moves in by half the width: an outline of 2
    // gives an inset of 1 and no clipped stroke.
    const QRectF r = QRectF(rect()).adjusted(half, half, -half, -half);
    p.setPen(QPen(outlineColor(), outline));
    p.setBrush(m_options.background ? QBrush(*m_options.background) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(r, radius, radius);
    if (m_options.loading)
        return;
    paintButtonLabel(p, rect(), m_options.label, m_options.leadingIconPath,
                     isEnabled() ? t.brandAccent(m_options.foreground) : t.disabledColor,
                     t.font(b.label));
}

} // namespace tavrin

#include "moc_common_button.cpp"
