/*
 * Draws a persona option as a rounded chip with an emoji, a label and an optional mark at the
 * right end, and runs an action on a click. Two factories fill in a BehaviorChipStyle, and the
 * chip reads its measures and colours from that style. shownTrailing() settles which mark applies;
 * sizeHint() and paintEvent() both rely on it, so the width reserved and the width drawn have to
 * be worked out from the same gap, check and badge sizes.
 */
#include "features/ai_settings/presentation/behaviours/behavior_chip.h"

#include "features/ai_settings/presentation/behaviours/ai_behaviour_metrics.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

struct ChipSizes {
    QMargins selectorPadding{14, 8, 14, 8};
    QMargins editorPadding{12, 8, 12, 8};
    qreal selectorRadius = 8;
    qreal editorRadius = 5;
    qreal selectorBorder = 1.2;
    qreal editorBorder = 1.0;
    qreal selectorEmoji = 14;
    qreal editorEmoji = 16;
    qreal selectorLabel = 13;
    qreal editorLabel = 12;
};

const ChipSizes kSizes;

} // namespace

BehaviorChipStyle BehaviorChipStyle::selector()
{
    BehaviorChipStyle style;
    style.padding = kSizes.selectorPadding;
    style.radius = kSizes.selectorRadius;
    style.borderWidth = kSizes.selectorBorder;
    style.selectedBorderWidth = kSizes.selectorBorder;
    style.dimUnselectedEmoji = true;
    style.emojiSize = kSizes.selectorEmoji;
    style.labelSize = kSizes.selectorLabel;
    style.trailing = BehaviorChipTrailing::checkOnSelected;
    style.selectedBackground = AppColors::paleBrandTint();
    style.borderColor = AppColors::neutralFill();
    style.selectedBorderColor = AppColors::paleFieldBorder();
    style.selectedLabelColor = AppColors::brandLight();
    style.labelColor = AppColors::mutedGreyText();
    style.weight = QFont::Medium;
    // Setting a background, even a transparent one, also makes paintEvent() take labelColor for
    // unselected labels in place of the theme's text colour.
    style.background = AppColors::transparent();
    return style;
}

BehaviorChipStyle BehaviorChipStyle::editor()
{
    BehaviorChipStyle style;
    style.padding = kSizes.editorPadding;
    style.radius = kSizes.editorRadius;
    style.fixedWidth = aiBehaviourMetrics().editorChipWidth;
    style.borderWidth = kSizes.editorBorder;
    style.selectedBorderWidth = kSizes.editorBorder;
    style.emojiSize = kSizes.editorEmoji;
    style.labelSize = kSizes.editorLabel;
    style.trailing = BehaviorChipTrailing::alwaysShow;
    style.expandLabel = true;
    style.selectedBackground = AppColors::paleBrandTint();
    style.borderColor = AppColors::lightRule();
    style.selectedBorderColor = AppColors::brandLight();
    style.selectedLabelColor = AppColors::brandLight();
    style.labelColor = AppColors::greyText();
    return style;
}

BehaviorChip::BehaviorChip(QString label, QString emoji, bool selected, BehaviorChipStyle style,
                           std::function<void()> onTap, bool readOnly, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(std::move(label))
    , m_emoji(std::move(emoji))
    , m_selected(selected)
    , m_style(std::move(style))
    , m_onTap(std::move(onTap))
    , m_readOnly(readOnly)
{
    setAccessibleName(m_label);
    // The hand cursor follows the same condition as the click handler below, so it shows just
    // where a tap does something.
    if (!m_readOnly && m_onTap)
        setCursor(Qt::PointingHandCursor);
    // A read-only chip is left out of the tab order; a chip without an action can still take
    // focus.
    setFocusPolicy(m_readOnly ? Qt::NoFocus : Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_readOnly && m_onTap)
            m_onTap();
    });
}

BehaviorChip::~BehaviorChip() = default;

// Reduces the style's wish to what applies now: read-only wins over all else, then a check that
// waits for selection is dropped while the chip is unselected. A badge with alwaysShow passes
// through in both states.
BehaviorChipTrailing BehaviorChip::shownTrailing() const
{
    if (m_readOnly)
        return BehaviorChipTrailing::none;
    if (m_style.trailing == BehaviorChipTrailing::checkOnSelected && !m_selected)
        return BehaviorChipTrailing::none;
    return m_style.trailing;
}

QSize BehaviorChip::sizeHint() const
{
    const AppTheme &t = theme();
    const AiBehaviourMetrics &m = aiBehaviourMetrics();
    const QFontMetrics emoji(t.font(t.text.bodyMedium.withSize(m_style.emojiSize)));
    // Wide enough for the label in either weight, so that selecting a chip
    // never cuts its label or moves its neighbours.
    QFont labelFont = t.font(t.text.bodyMedium.withSize(m_style.labelSize));
    labelFont.setWeight(m_style.weight);
    const QFontMetrics plain(labelFont);
    labelFont.setWeight(m_style.selectedWeight);
    const QFontMetrics bold(labelFont);
    const int labelWidth =
        std::max(plain.horizontalAdvance(m_label), bold.horizontalAdvance(m_label));
    // The gap belongs to the mark, so a chip without one reserves nothing here; a check takes 6 +
    // 14 = 20 and a badge 6 + 18 = 24.
    int trailing = 0;
    switch (shownTrailing()) {
    case BehaviorChipTrailing::none: break;
    case BehaviorChipTrailing::checkOnSelected: trailing = m.chipGap + m.chipCheck; break;
    case BehaviorChipTrailing::alwaysShow: trailing = m.chipGap + m.chipBadge; break;
    }
    const int content = emoji.horizontalAdvance(m_emoji) + m.chipGap + labelWidth + trailing;
    // The badge height counts even when no badge is shown, which keeps chips with and without a
    // mark equally tall. With 8 above and below, the least height is 18 + 16 = 34.
    const int height = std::max({emoji.height(), bold.height(), m.chipBadge}) +
                       m_style.padding.top() + m_style.padding.bottom();
    // A fixed width replaces the measured one entirely. Otherwise, for a selected selector chip
    // with an emoji 18 wide and a label 60 wide, the content is 18 + 6 + 60 + 20 = 104 and the
    // padding of 14 on either side makes it 132.
    return QSize(
        m_style.fixedWidth.value_or(content + m_style.padding.left() + m_style.padding.right()),
        height);
}

void BehaviorChip::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const AiBehaviourMetrics &m = aiBehaviourMetrics();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal border = m_selected ? m_style.selectedBorderWidth : m_style.borderWidth;
    // A pen is centred on its path, so the box moves in by half the border; otherwise the outer
    // half of the stroke would be cut off at the widget's edge. A border of 1.2 gives an inset of
    // 0.6.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    const QColor fill =
        m_selected ? m_style.selectedBackground : m_style.background.value_or(t.scheme.surface);
    painter.setPen(QPen(m_selected ? m_style.selectedBorderColor : m_style.borderColor, border));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, m_style.radius, m_style.radius);

    const QRect content = rect().marginsRemoved(m_style.padding);
    int x = content.left();
    const QFont emojiFont = t.font(t.text.bodyMedium.withSize(m_style.emojiSize));
    painter.setFont(emojiFont);
    painter.setOpacity(m_style.dimUnselectedEmoji && !m_selected ? m.chipDimmedEmoji : 1.0);
    const int emojiWidth = QFontMetrics(emojiFont).horizontalAdvance(m_emoji);
    painter.drawText(QRect(x, content.top(), emojiWidth, content.height()), Qt::AlignVCenter,
                     m_emoji);
    // The dimming is meant for the emoji alone; without this reset the label and the mark would
    // fade too.
    painter.setOpacity(1.0);
    x += emojiWidth + m.chipGap;

    const BehaviorChipTrailing trailing = shownTrailing();
    // These widths must stay equal to the ones in sizeHint(), or the label loses room or runs
    // under the mark.
    const int trailingWidth = trailing == BehaviorChipTrailing::none ? 0
                              : trailing == BehaviorChipTrailing::checkOnSelected
                                  ? m.chipGap + m.chipCheck
                                  : m.chipGap + m.chipBadge;
    QFont labelFont = t.font(t.text.bodyMedium.withSize(m_style.labelSize));
    labelFont.setWeight(m_selected ? m_style.selectedWeight : m_style.weight);
    painter.setFont(labelFont);
    const QColor labelColor =
        m_selected ? m_style.selectedLabelColor
                   : (m_style.background ? m_style.labelColor : t.colors.primaryText);
    painter.setPen(labelColor);
    // QRect::right() is the last pixel inside, hence the + 1. In an editor chip 160 wide with
    // padding 12 and an emoji 20 wide, x is 12 + 20 + 6 = 38 and the label gets 148 - 38 - 24 =
    // 86. The clamp keeps a very narrow chip from asking for a negative width.
    const int labelWidth = std::max(0, content.right() + 1 - x - trailingWidth);
    // A fixed-width chip can't grow with its text, so its label is shortened with an ellipsis; the
    // other chips draw the full label and count on sizeHint() having reserved room for it.
    const QString shown =
        m_style.expandLabel
            ? QFontMetrics(labelFont).elidedText(m_label, Qt::ElideRight, labelWidth)
            : m_label;
    painter.drawText(QRect(x, content.top(), labelWidth, content.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, shown);

    const int right = content.right() + 1;
    if (trailing == BehaviorChipTrailing::checkOnSelected) {
        const QRectF mark(right - m.chipCheck, content.center().y() - m.chipCheck / 2.0,
                          m.chipCheck, m.chipCheck);
        CommonSvg::paint(painter, mark, u"assets/svgs/check_circle_filled_icon.svg"_s,
                         t.brandAccent());
    } else if (trailing == BehaviorChipTrailing::alwaysShow) {
        const QRectF badge(right - m.chipBadge, content.center().y() - m.chipBadge / 2.0,
                           m.chipBadge, m.chipBadge);
        if (m_selected) {
            CommonSvg::paint(painter, badge, u"assets/svgs/check_circle_filled_icon.svg"_s,
                             t.brandAccent());
        } else {
            painter.setPen(QPen(AppColors::neutralFill(), 1));
            painter.setBrush(Qt::NoBrush);
            // Half a pixel inwards keeps the one pixel ring inside the badge's square.
            painter.drawEllipse(badge.adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
}

} // namespace tavrin

#include "moc_behavior_chip.cpp"
