/*
 * Joins two ink wells, a label half and an icon half, into one button and paints the outline and
 * the rule between them itself. Each half runs its own callback; only the main one can be replaced
 * after construction. Whether a main action is set decides one colour for the whole button:
 * refresh() pushes it into the label and icon, and paintEvent() asks currentColor() again for the
 * lines.
 */
#include "shared/controls/common_split_outlined_button.h"

#include "shared/controls/common_ink_well.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/elided_label.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tavrin {

namespace {

constexpr qreal kSplitOutline = 1.5;
constexpr qreal kSplitInnerRadius = 3.5;
constexpr int kSplitRuleHeight = 24;
constexpr int kSplitIconSide = 20;

} // namespace

// Members are initialised in declaration order, so m_hasMain tests mainAction before m_main moves
// it away, and the label and icon exist before the ink wells that take them.
CommonSplitOutlinedButton::CommonSplitOutlinedButton(Options options,
                                                     std::function<void()> mainAction,
                                                     std::function<void()> trailingAction,
                                                     QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_hasMain(static_cast<bool>(mainAction))
    , m_label(new ElidedLabel(m_options.label))
    , m_icon(new CommonSvg(m_options.trailingIcon, QSize(kSplitIconSide, kSplitIconSide)))
    , m_main(new CommonInkWell(m_label, std::move(mainAction), kSplitInnerRadius, this))
    , m_trailing(new CommonInkWell(m_icon, std::move(trailingAction), kSplitInnerRadius, this))
{
    setObjectName(QStringLiteral("commonSplitOutlinedButton"));
    setFixedHeight(kHeight);
    m_label->setAlignment(Qt::AlignCenter);
    m_main->setObjectName(QStringLiteral("splitMain"));
    m_trailing->setObjectName(QStringLiteral("splitTrailing"));
    m_main->setAccessibleName(m_options.label);
    m_trailing->layout()->setContentsMargins(theme().spacing.md, 0, theme().spacing.md, 0);
    auto *row = new QHBoxLayout(this);
    // The outline is 1.5 wide, so the inset rounds up to 2 and the halves never cover the line.
    const int inset = qCeil(kSplitOutline);
    row->setContentsMargins(inset, inset, inset, inset);
    // The halves stand one rule apart.
    row->setSpacing(qCeil(theme().components.dividerThickness));
    row->addWidget(m_main, 1);
    row->addWidget(m_trailing);
    themeController().bind(this, [this](const AppTheme &) { refresh(); });
}

CommonSplitOutlinedButton::~CommonSplitOutlinedButton() = default;

void CommonSplitOutlinedButton::setMainAction(std::function<void()> action)
{
    // This must be read before the move below, which may leave the function empty.
    m_hasMain = static_cast<bool>(action);
    m_main->setAction(std::move(action));
    refresh();
}

QColor CommonSplitOutlinedButton::currentColor() const
{
    const AppTheme &t = theme();
    return m_hasMain ? t.brandAccent(m_options.color) : t.disabledColor;
}

void CommonSplitOutlinedButton::refresh()
{
    const QColor c = currentColor();
    m_label->setFont(theme().font(theme().text.titleMedium));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, c);
    m_label->setPalette(pal);
    m_icon->setColor(c);
    update();
}

void CommonSplitOutlinedButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = currentColor();
    // A pen is centred on its path, so pulling the rectangle in by 0.75 keeps the whole 1.5 stroke
    // inside the widget.
    const qreal half = kSplitOutline / 2;
    p.setPen(QPen(c, kSplitOutline));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), theme().radius.sm,
                      theme().radius.sm);
    // Without antialiasing the rule stays a sharp line instead of blurring across pixels.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The rule takes the column just left of the trailing half. With a height of 48 it starts at
    // (48 - 24) / 2 = 12 and ends at 36.
    const int x = m_trailing->geometry().left() - 1;
    p.fillRect(QRect(x, (height() - kSplitRuleHeight) / 2, 1, kSplitRuleHeight), c);
}

} // namespace tavrin

#include "moc_common_split_outlined_button.cpp"
