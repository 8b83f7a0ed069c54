/*
 * Paints the week's panel itself (rounded surface, two header lines and the divider), while a
 * layout holds only the grid and the zone label is positioned by hand. headerHeight() ties the
 * parts together: placeHeader() makes it the layout's top margin and paintEvent() draws the
 * divider on its last pixel row. New texts and resizes go through placeHeader(), and a paint does
 * too when the margin no longer matches the fonts. The shaped header lines are kept between paints
 * under m_shapedKey.
 */
#include "features/meeting_minutes/presentation/meeting_minute_week_view.h"

#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "features/meeting_minutes/presentation/meeting_minute_timezone_label.h"
#include "features/meeting_minutes/presentation/meeting_minute_week_grid.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qreal kPanelRadius = 6;
constexpr int kHeaderPadX = 16;
constexpr int kHeaderPadY = 12;
constexpr int kSubtitleGap = 2;
constexpr int kZoneGap = 12;
constexpr int kZonePixelSize = 12;

QFont weekTitleFont(const AppTheme &t)
{
    return meetingMinuteFont(t, t.text.titleMedium, QFont::Bold);
}

QFont weekSubtitleFont(const AppTheme &t)
{
    return t.font(t.text.bodySmall);
}

} // namespace

MeetingMinuteWeekView::MeetingMinuteWeekView(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    m_grid = new MeetingMinuteWeekGrid(this);
    m_grid->setObjectName(u"meetingMinuteWeekGrid"_s);
    column->addWidget(m_grid, 1);
    // A hidden grid drops out of the layout and leaves this stretch as its one item; while the
    // grid is visible, its factor of 1 against 0 here gives it the height.
    column->addStretch(0);
    m_zone = new MeetingMinuteTimezoneLabel(kZonePixelSize, true, this);
    m_zone->setObjectName(u"meetingMinuteWeekTimezone"_s);
    // Uses both the layout and m_zone, so it has to come after they exist.
    placeHeader();
}

void MeetingMinuteWeekView::setHeader(QString title, QString subtitle, QString zone)
{
    // The key holds the look and the widths but not the texts, so a changed text has to clear it.
    // The comparison must run before the moves below overwrite the old texts.
    if (title != m_title || subtitle != m_subtitle)
        m_shapedKey.clear();
    m_title = std::move(title);
    m_subtitle = std::move(subtitle);
    m_zone->setText(std::move(zone));
    placeHeader();
    update();
}

void MeetingMinuteWeekView::setContentShown(bool shown)
{
    m_grid->setVisible(shown);
}

int MeetingMinuteWeekView::headerHeight() const
{
    const AppTheme &t = theme();
    // Rounded up so that fractional line heights are never cut: line spacings of 24.5 and 16 give
    // 24 + 24.5 + 2 + 16 = 66.5, hence 67.
    return int(std::ceil(2 * kHeaderPadY + QFontMetricsF(weekTitleFont(t)).lineSpacing() +
                         kSubtitleGap + QFontMetricsF(weekSubtitleFont(t)).lineSpacing()));
}

void MeetingMinuteWeekView::placeHeader()
{
    // The border's pixel stays visible around the grid.
    const int rule = meetingMinuteMetrics(theme()).rule;
    // The top margin also records the height last placed, which paintEvent() compares with the
    // current one.
    layout()->setContentsMargins(rule, headerHeight(), rule, rule);
    const QSize zone = m_zone->sizeHint();
    const int titleLine = int(QFontMetricsF(weekTitleFont(theme())).lineSpacing());
    // Right-aligned and centred on the title's line: in a panel 800 wide, a zone of 120 by 16
    // beside a title line of 24 lands at x = 664, y = 16.
    m_zone->setGeometry(width() - kHeaderPadX - zone.width(),
                        kHeaderPadY + (titleLine - zone.height()) / 2, zone.width(), zone.height());
}

void MeetingMinuteWeekView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeHeader();
}

void MeetingMinuteWeekView::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    // The header's size follows the theme's fonts and the language.
    if (layout()->contentsMargins().top() != headerHeight())
        placeHeader();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath panel;
    // The half-pixel inset puts the centre of the 1-pixel pen in the middle of the outermost
    // pixels, so the border is sharp and not clipped.
    panel.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kPanelRadius, kPanelRadius);
    painter.fillPath(panel, t.scheme.surface);
    painter.setPen(QPen(t.dividerColor, 1));
    painter.drawPath(panel);

    const QFont title = weekTitleFont(t);
    const QFont subtitle = weekSubtitleFont(t);
    const qreal titleLine = QFontMetricsF(title).lineSpacing();
    const qreal subtitleLine = QFontMetricsF(subtitle).lineSpacing();
    // The title ends before the zone label: 800 - 32 - 120 - 12 = 636 pixels. The subtitle lies a
    // line lower and gets the full 768.
    const int textWidth = std::max(0, width() - 2 * kHeaderPadX - m_zone->width() - kZoneGap);
    const int subtitleWidth = width() - 2 * kHeaderPadX;
    // Each step of the calendar repaints the header: its two lines are
    // elided and shaped again only when they, the width or the look change.
    const QString key = u"%1/%2/%3"_s.arg(t.revision()).arg(textWidth).arg(subtitleWidth);
    if (key != m_shapedKey) {
        m_shapedKey = key;
        const auto shaped = [](QStaticText &text, const QString &content, const QFont &font,
                               int width) {
            text.setText(QFontMetrics(font).elidedText(content, Qt::ElideRight, width));
            // Titles are data, so characters that look like markup are drawn as they are.
            text.setTextFormat(Qt::PlainText);
            // The font must be the one set on the painter below, since QStaticText lays itself out
            // again when drawn with another.
            text.prepare(QTransform(), font);
        };
        shaped(m_titleText, m_title, title, textWidth);
        shaped(m_subtitleText, m_subtitle, subtitle, subtitleWidth);
    }
    painter.setPen(t.colors.primaryText);
    painter.setFont(title);
    painter.drawStaticText(
        QPointF(kHeaderPadX, kHeaderPadY + (titleLine - m_titleText.size().height()) / 2),
        m_titleText);
    painter.setPen(t.hintColor);
    painter.setFont(subtitle);
    painter.drawStaticText(
        QPointF(kHeaderPadX, kHeaderPadY + titleLine + kSubtitleGap +
                                 (subtitleLine - m_subtitleText.size().height()) / 2),
        m_subtitleText);
    painter.setPen(t.dividerColor);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The header's last row, directly above the grid. The line runs from 1 to width() - 2 to leave
    // the border's columns alone.
    const int line = headerHeight() - 1;
    painter.drawLine(1, line, width() - 2, line);
}

} // namespace tavrin

#include "moc_meeting_minute_week_view.cpp"
