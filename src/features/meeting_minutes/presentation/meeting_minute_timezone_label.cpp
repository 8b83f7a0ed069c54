/*
 * Turns a zone's offset at one instant into the localized "all times" string, and draws such a
 * string on a widget after an optional globe. The widget's size hint follows its text, so a new
 * text asks the parent layout for a new size as well as for a repaint.
 */
#include "features/meeting_minutes/presentation/meeting_minute_timezone_label.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kGlobe = 14;
constexpr int kGlobeGap = 4;

} // namespace

QString meetingMinuteAllTimesText(const AppLocalizations &l10n, Instant now, const QTimeZone &zone)
{
    // The offset is the one in force at `now`, so a zone with daylight saving can give another
    // text in summer than in winter.
    return l10n.minutesAllTimes(UtilDateTimeParser::formatGmtOffset(
        std::chrono::seconds(zone.offsetFromUtc(now.toDateTime()))));
}

MeetingMinuteTimezoneLabel::MeetingMinuteTimezoneLabel(int pixelSize, bool withIcon,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_pixelSize(pixelSize)
    , m_withIcon(withIcon)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MeetingMinuteTimezoneLabel::setText(QString text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
    updateGeometry();
    update();
}

QFont MeetingMinuteTimezoneLabel::labelFont() const
{
    // Measuring in sizeHint() and drawing in paintEvent() share this font; with two different ones
    // the text would not fit its widget.
    QFont font = theme().font(theme().text.labelSmall);
    font.setPixelSize(m_pixelSize);
    return font;
}

QSize MeetingMinuteTimezoneLabel::sizeHint() const
{
    const QFontMetricsF metrics(labelFont());
    const qreal icon = m_withIcon ? kGlobe + kGlobeGap : 0;
    // With the globe, a text 80.3 wide gives ceil(14 + 4 + 80.3) + 1 = 100 pixels.
    return {int(std::ceil(icon + metrics.horizontalAdvance(m_text))) + 1,
            int(std::ceil(std::max<qreal>(m_withIcon ? kGlobe : 0, metrics.height())))};
}

void MeetingMinuteTimezoneLabel::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    qreal x = 0;
    if (m_withIcon) {
        CommonSvg::paint(painter, QRectF(0, (height() - kGlobe) / 2.0, kGlobe, kGlobe),
                         u"assets/svgs/world_icon.svg"_s, t.hintColor);
        x = kGlobe + kGlobeGap;
    }
    painter.setPen(t.hintColor);
    painter.setFont(labelFont());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

} // namespace tavrin

#include "moc_meeting_minute_timezone_label.cpp"
