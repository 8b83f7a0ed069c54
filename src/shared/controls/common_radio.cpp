/*
 * Paints a radio mark in space kept free at the left of a row, beside an optional label and
 * trailing widget. A tap reports the row's value through the callback; the selection is not stored
 * but worked out by comparing that value with the group value, which each radio holds for itself.
 */
#include "shared/controls/common_radio.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tavrin {

namespace {

constexpr int kRadioLabelGap = 6;
constexpr qreal kRadioStroke = 2;

} // namespace

void paintRadioMark(QPainter &painter, const QRectF &box, const QColor &color, bool selected)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // In a 20 px box the ring's path is 16 across, so its 2 px stroke runs from 18 down to 14; the
    // dot below is 8 across, which leaves a gap of 3 around it.
    const QRectF ring = box.adjusted(2, 2, -2, -2);
    painter.setPen(QPen(color, kRadioStroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(ring.adjusted(4, 4, -4, -4));
    }
    painter.restore();
}

CommonRadio::CommonRadio(Options options, std::function<void(const QVariant &)> onChanged,
                         QWidget *parent)
    : KitTapTarget({}, parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("commonRadio"));
    if (onChanged) {
        // An empty callback is not wrapped, since the wrapper would be a non-empty action around a
        // function that throws when called.
        setAction([this, onChanged = std::move(onChanged)] { onChanged(m_options.value); });
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, theme().spacing.xxs, theme().spacing.xxs, theme().spacing.xxs);
    row->setSpacing(kRadioLabelGap);
    row->addSpacing(kRadioSide);
    if (m_options.label) {
        m_label = new QLabel(*m_options.label, this);
        m_label->setObjectName(QStringLiteral("radioLabel"));
        row->addWidget(m_label);
        setAccessibleName(*m_options.label);
    }
    if (m_options.trailing)
        row->addWidget(m_options.trailing);
    setMinimumHeight(kRadioSide + 4);
    themeController().bind(this, [this](const AppTheme &t) {
        if (m_label) {
            // The label paints itself, so it must be handed the theme's font and text colour again
            // on a change.
            m_label->setFont(t.font(m_options.labelSize, QFont::Normal));
            QPalette pal = m_label->palette();
            pal.setColor(QPalette::WindowText, t.scheme.onSurface);
            m_label->setPalette(pal);
        }
        update();
    });
}

CommonRadio::~CommonRadio() = default;

bool CommonRadio::isSelected() const
{
    // Two unset values compare equal, so a radio given neither a value nor a group value shows as
    // selected.
    return m_options.value == m_options.groupValue;
}

void CommonRadio::setGroupValue(QVariant groupValue)
{
    m_options.groupValue = std::move(groupValue);
    update();
}

QColor CommonRadio::ringColor() const
{
    // Checked before the selection, so a selected radio without an action keeps its dot but in the
    // disabled colour.
    if (!hasAction())
        return theme().disabledColor;
    if (isSelected())
        return m_options.activeColor.value_or(AppColors::brandLight());
    return theme().scheme.onSurfaceVariant;
}

void CommonRadio::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath ink;
    ink.addRoundedRect(QRectF(rect()), theme().radius.xs, theme().radius.xs);
    paintInk(p, ink);
    paintRadioMark(p, QRectF(0, (height() - kRadioSide) / 2.0, kRadioSide, kRadioSide), ringColor(),
                   isSelected());
}

} // namespace tavrin

#include "moc_common_radio.cpp"
