/*
 * Draws seven day columns of minute cards that scroll up under a row of headings, and reports
 * clicks on headings and cards through callbacks. setWeek() copies the days into columns;
 * layoutCards() then shapes the texts, stacks the cards and sets the scroll ranges, and both
 * painting and hit testing work from those cards. A card holds pointers into the text caches
 * instead of its own text, so the caches may be emptied only where the cards are rebuilt straight
 * after. Card positions are content coordinates counted from below the headings; the scroll offset
 * is applied on the way to the viewport.
 */
#include "features/meeting_minutes/presentation/meeting_minute_week_grid.h"

#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/scroll_bar_style.h"
#include "shared/theme/theme_controller.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Kept free on both sides of a card, and also above the first card and below the last one.
constexpr qreal kColumnMargin = 6;
constexpr qreal kCardGap = 7.5;
constexpr qreal kCardRadius = 3.7;
constexpr qreal kCardPadX = 8;
constexpr qreal kCardPadY = 6;
constexpr qreal kTimeGap = 4;
constexpr qreal kClockIcon = 12;
constexpr int kMaxTitleLines = 3;
/// Past this many shaped titles the cache starts again.
constexpr std::size_t kMaxCachedTitles = 4096;

const QString kClockIconPath = u"assets/svgs/clock_outline.svg"_s;

// Wrapping, line height and painting must agree on this font, or title lines would overlap or run
// past the card's padding.
QFont cardTitleFont(const AppTheme &t)
{
    return meetingMinuteFont(t, t.text.labelMedium, QFont::DemiBold);
}

QFont cardTimeFont(const AppTheme &t)
{
    return t.font(t.text.labelSmall);
}

// Plain text format keeps markup characters in a title literal. Preparing shapes the text now
// instead of at its first draw, which pays off as long as the painter later draws with this same
// font.
QStaticText plainStatic(const QString &text, const QFont &font)
{
    QStaticText out(text);
    out.setTextFormat(Qt::PlainText);
    out.prepare(QTransform(), font);
    return out;
}

} // namespace

MeetingMinuteWeekGrid::MeetingMinuteWeekGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, move events arrive only while a button is held, and the cursor would not
    // change on hover.
    viewport()->setMouseTracking(true);
    // The paint fills what it is asked to draw: no background first, and the
    // panel behind leaves the grid's area alone.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // The theme's revision is part of lookKey(), so layoutCards() rebuilds here if it has changed
    // and returns at once if not.
    themeController().bind(this, [this](const AppTheme &t) {
        applyThinScrollBar(horizontalScrollBar(), t);
        applyThinScrollBar(verticalScrollBar(), t);
        // The corner where the two bars meet shows the area's own background.
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, t.scheme.surface);
        setPalette(palette);
        layoutCards();
        viewport()->update();
    });
}

MeetingMinuteWeekGrid::~MeetingMinuteWeekGrid() = default;

void MeetingMinuteWeekGrid::setWeek(QDate monday, QDate selected, MeetingMinuteDays days)
{
    // Compared before m_monday is overwritten. Selecting another day of the same week keeps the
    // scroll position; another week starts at the top left.
    const bool otherWeek = monday != m_monday;
    m_monday = monday;
    m_selected = selected;
    m_days = std::move(days);
    for (int column = 0; column < 7; ++column)
        m_columns[std::size_t(column)] = m_days.value(m_monday.addDays(column));
    // Forces new cards even when width, theme and language are unchanged. m_textsKey is left
    // alone, so titles and times shaped for an earlier week are reused.
    m_layoutKey.clear();
    layoutCards();
    if (otherWeek) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    viewport()->update();
}

qreal MeetingMinuteWeekGrid::columnWidth() const
{
    // The columns share the viewport until a seventh of it drops below the minimum; from there on
    // the content is wider than the viewport and scrolls sideways.
    return std::max(viewport()->width() / 7.0, kMinColumnWidth);
}

int MeetingMinuteWeekGrid::contentWidth() const
{
    // Seven times a seventh can land a hair above the whole number: 1000.0000001 would round up to
    // 1001 and bring in a scroll bar for a single pixel. Taking off 0.01 first absorbs that error.
    return int(std::ceil(7 * columnWidth() - 0.01));
}

int MeetingMinuteWeekGrid::contentHeight() const
{
    // At least the visible height below the headings, so the vertical range is zero when the cards
    // fit.
    return int(std::ceil(
        std::max(m_cardsHeight, qreal(std::max(0, viewport()->height() - kHeadingHeight)))));
}

qreal MeetingMinuteWeekGrid::columnLeft(int column) const
{
    // Edges are rounded to whole pixels, so neighbours meet without a gap. With columns of 1000 /
    // 7 they fall at 0, 143, 286, 429, 571, 714, 857 and 1000, which makes the fourth column 142
    // wide and the others 143. Column 7 is a valid argument and gives the right edge of the last
    // day.
    return std::round(column * columnWidth()) - horizontalScrollBar()->value();
}

QRectF MeetingMinuteWeekGrid::headingRect(int column) const
{
    const qreal left = columnLeft(column);
    return {left, 0, columnLeft(column + 1) - left, qreal(kHeadingHeight)};
}

QRectF MeetingMinuteWeekGrid::cardRect(int column, int index) const
{
    // at() throws for an index past the column's cards, so callers pass indices of the current
    // layout.
    const Card &card = m_cards.at(std::size_t(column)).at(std::size_t(index));
    const qreal left = columnLeft(column) + kColumnMargin;
    return {left, kHeadingHeight + card.top - verticalScrollBar()->value(),
            columnLeft(column + 1) - kColumnMargin - left, card.height};
}

QString MeetingMinuteWeekGrid::headingText(int column) const
{
    const QLocale locale(AppLocalizations::of(this).localeName());
    return locale.toString(m_monday.addDays(column), u"ddd d"_s);
}

QList<MeetingMinute> MeetingMinuteWeekGrid::columnMinutes(int column) const
{
    return m_columns.at(std::size_t(column));
}

QStringList MeetingMinuteWeekGrid::cardLines(int column, int index) const
{
    // These are the lines as drawn, after wrapping and cutting, so a long title comes back
    // shortened.
    const Card &card = m_cards.at(std::size_t(column)).at(std::size_t(index));
    QStringList lines;
    for (int i = 0; i < card.title->count; ++i)
        lines.append(card.title->lines.at(std::size_t(i)).text());
    return lines;
}

QString MeetingMinuteWeekGrid::cardTime(int column, int index) const
{
    return m_cards.at(std::size_t(column)).at(std::size_t(index)).time->text();
}

void MeetingMinuteWeekGrid::revealCard(int column, int index)
{
    // Scrolls by the least that brings the card into view. With 400 visible pixels and the bar at
    // 0, a card at 500 with height 80 moves the bar to 500 + 80 - 400 = 180. Rounding down at the
    // top and up at the bottom keeps fractions of a pixel in view.
    const Card &card = m_cards.at(std::size_t(column)).at(std::size_t(index));
    const int visible = viewport()->height() - kHeadingHeight;
    QScrollBar *bar = verticalScrollBar();
    if (card.top < bar->value())
        bar->setValue(int(card.top));
    else if (card.top + card.height > bar->value() + visible)
        bar->setValue(int(std::ceil(card.top + card.height - visible)));
    QScrollBar *across = horizontalScrollBar();
    // A content coordinate to compare with the bar's value; columnLeft() has the scroll offset
    // already taken off.
    const qreal left = std::round(column * columnWidth());
    if (left < across->value())
        across->setValue(int(left));
    else if (left + columnWidth() > across->value() + viewport()->width())
        across->setValue(int(std::ceil(left + columnWidth() - viewport()->width())));
}

QString MeetingMinuteWeekGrid::lookKey() const
{
    // Holds what shaped texts and card positions depend on. The viewport's height is not part of
    // it, so a change of height alone causes no new layout.
    return u"%1/%2/%3"_s.arg(theme().revision())
        .arg(AppLocalizations::of(this).localeName())
        .arg(columnWidth());
}

const MeetingMinuteWeekGrid::TitleLines &MeetingMinuteWeekGrid::titleLines(const QString &title)
{
    // The title alone is enough as key: font and width are the same for the whole cache, because
    // layoutCards() empties it when lookKey() changes.
    const auto found = m_titles.find(title);
    if (found != m_titles.end())
        return found->second;
    const AppTheme &t = theme();
    const QFont font = cardTitleFont(t);
    // A column of 140 leaves 140 - 12 - 16 = 112 pixels for text.
    const qreal width = std::max(8.0, columnWidth() - 2 * kColumnMargin - 2 * kCardPadX);
    TitleLines out;
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (int i = 0; i < kMaxTitleLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // A wrapped line's range can include the space it was broken at, which trimming removes.
        QString text = title.mid(line.textStart(), line.textLength()).trimmed();
        // The third line carries whatever is left, cut with an ellipsis.
        if (i == kMaxTitleLines - 1 && line.textStart() + line.textLength() < title.size())
            text = QFontMetrics(font).elidedText(title.mid(line.textStart()).trimmed(),
                                                 Qt::ElideRight, int(width));
        out.lines[std::size_t(i)] = plainStatic(text, font);
        out.count = i + 1;
    }
    layout.endLayout();
    return m_titles.emplace(title, std::move(out)).first->second;
}

const QStaticText &MeetingMinuteWeekGrid::timeText(const MeetingMinute &minute)
{
    // The 0 for an unknown time is neither looked up nor stored, so it cannot be confused with a
    // real moment.
    const qint64 moment = minute.hasKnownTime() ? minute.meetingAt.micros() : 0;
    if (minute.hasKnownTime()) {
        const auto known = m_timeOfMoment.find(moment);
        if (known != m_timeOfMoment.end())
            return *known->second;
    }
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const QString clock =
        minute.hasKnownTime()
            ? QLocale(l10n.localeName())
                  .toString(minute.meetingAt.toDateTime().toLocalTime().time(), u"h:mm AP"_s)
            : l10n.minutesNoTime();
    // Two levels of cache: the moment saves the conversion to local time and the formatting, the
    // clock string saves the shaping. Minutes at 9:30 on two different days have two moments but
    // share one prepared "9:30 AM".
    auto found = m_times.find(clock);
    if (found == m_times.end())
        found = m_times.emplace(clock, plainStatic(clock, cardTimeFont(theme()))).first;
    if (minute.hasKnownTime())
        m_timeOfMoment.emplace(moment, &found->second);
    return found->second;
}

const QPixmap &MeetingMinuteWeekGrid::cardFrame(int lines, QSizeF size)
{
    // One slot per number of title lines is enough, since cards with equally many lines have the
    // same height and the paint passes one width for the whole week.
    QPixmap &frame = m_frames.at(std::size_t(std::clamp(lines, 1, kMaxTitleLines) - 1));
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that the pixmap covers the card: 131 by 61.5 at a ratio of 1.5 becomes 197 by
    // 93 device pixels.
    const QSize pixels(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio)));
    if (frame.size() == pixels && qFuzzyCompare(frame.devicePixelRatio(), ratio))
        return frame;
    // Rounded, antialiased and bordered: drawn once, then copied per card.
    const AppTheme &t = theme();
    frame = QPixmap(pixels);
    frame.setDevicePixelRatio(ratio);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Moved in by half the pen's width, so the one-pixel border lies wholly inside the pixmap.
    path.addRoundedRect(QRectF(QPointF(), size).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius,
                        kCardRadius);
    painter.fillPath(path, t.colors.tintedSurface);
    painter.setPen(QPen(t.colors.cardBorder, 1));
    painter.drawPath(path);
    return frame;
}

void MeetingMinuteWeekGrid::layoutCards()
{
    const QString key = lookKey();
    if (key == m_layoutKey)
        return;
    m_layoutKey = key;
    // The size limit is checked here and not on insertion, because emptying a cache halfway
    // through a layout would leave the cards already built with dangling pointers.
    if (key != m_textsKey || m_titles.size() > kMaxCachedTitles ||
        m_timeOfMoment.size() > kMaxCachedTitles) {
        m_titles.clear();
        // m_timeOfMoment points into m_times, so the two are emptied together.
        m_timeOfMoment.clear();
        m_times.clear();
        m_textsKey = key;
    }
    // cardFrame() compares only size and pixel ratio, so frames in the old theme's colours would
    // survive a theme change without this reset.
    m_frames = {};
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const qreal titleLine = QFontMetricsF(cardTitleFont(t)).lineSpacing();
    const qreal timeRow = std::max(kClockIcon, QFontMetricsF(cardTimeFont(t)).lineSpacing());
    m_cardsHeight = 0;
    for (std::size_t column = 0; column < 7; ++column) {
        std::vector<Card> &cards = m_cards[column];
        cards.clear();
        cards.reserve(std::size_t(m_columns[column].size()));
        qreal y = kColumnMargin;
        for (const MeetingMinute &minute : std::as_const(m_columns[column])) {
            const QString title = minute.title.isEmpty() ? l10n.minutesUntitled() : minute.title;
            Card card{&titleLines(title), &timeText(minute), y, 0};
            // Two title lines of 16 and a time row of 14 give 12 + 32 + 4 + 14 = 62.
            card.height = 2 * kCardPadY + card.title->count * titleLine + kTimeGap + timeRow;
            y += card.height + kCardGap;
            cards.push_back(card);
        }
        // An empty column still reserves room for its dash. Otherwise the gap after the last card
        // is swapped for the margin: two cards of height 60 start at 6 and 73.5 and end the column
        // at 141 - 7.5 + 6 = 139.5.
        const qreal bottom =
            cards.empty() ? kColumnMargin + timeRow + titleLine : y - kCardGap + kColumnMargin;
        m_cardsHeight = std::max(m_cardsHeight, bottom);
    }
    updateScrollBars();
}

void MeetingMinuteWeekGrid::updateScrollBars()
{
    QScrollBar *across = horizontalScrollBar();
    across->setRange(0, std::max(0, contentWidth() - viewport()->width()));
    across->setPageStep(viewport()->width());
    across->setSingleStep(int(kMinColumnWidth / 2));
    const int visible = std::max(0, viewport()->height() - kHeadingHeight);
    QScrollBar *down = verticalScrollBar();
    down->setRange(0, std::max(0, contentHeight() - visible));
    down->setPageStep(visible);
    down->setSingleStep(24);
}

void MeetingMinuteWeekGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutCards();
    // layoutCards() returns early when the column width has not changed, yet the ranges and page
    // steps still depend on the new viewport size.
    updateScrollBars();
}

void MeetingMinuteWeekGrid::scrollContentsBy(int, int)
{
    // The headings stay in place while the cards move vertically, so the old pixels cannot be
    // shifted as one block and the viewport is repainted.
    viewport()->update();
}

void MeetingMinuteWeekGrid::paintEvent(QPaintEvent *event)
{
    // A theme or language switch repaints without telling the grid first.
    layoutCards();
    const AppTheme &t = theme();
    const AppSemanticColors &colors = t.colors;
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    const qreal top = kHeadingHeight;
    const qreal scrolled = verticalScrollBar()->value();
    const qreal bottom = viewport()->height();
    QColor selectedTint = colors.tintedSurface;
    selectedTint.setAlphaF(0.5);
    // The viewport is marked opaque, so Qt clears nothing beforehand; pixels left out here would
    // keep their old content.
    painter.fillRect(dirty, t.scheme.surface);

    const QFont title = cardTitleFont(t);
    const QFont time = cardTimeFont(t);
    const qreal titleLine = QFontMetricsF(title).lineSpacing();
    const QFontMetricsF dashMetrics(time);
    const qreal row = std::max(kClockIcon, dashMetrics.lineSpacing());
    const QPixmap clock = CommonSvg::pixmap(kClockIconPath, QSize(int(kClockIcon), int(kClockIcon)),
                                            devicePixelRatioF(), t.hintColor);
    // The cards in the exposed band of each column (a week can hold
    // hundreds), drawn in passes so that the painter switches fonts twice.
    struct Band {
        // `left` is a viewport coordinate, and the cards run from `from` up to but not including
        // `to`. The iterators point into m_cards, so no layout may run until the painting is done.
        qreal left;
        std::vector<Card>::const_iterator from;
        std::vector<Card>::const_iterator to;
    };
    std::vector<Band> bands;
    // One width for the seven columns, even where rounding makes a column a pixel wider or
    // narrower, so that cardFrame() can reuse its pixmaps.
    const qreal width = std::round(columnWidth()) - 2 * kColumnMargin;
    painter.setFont(time);
    painter.setPen(t.hintColor);
    for (int column = 0; column < 7; ++column) {
        const qreal left = columnLeft(column);
        const qreal right = columnLeft(column + 1);
        if (right < dirty.left() || left > dirty.right())
            continue;
        if (m_monday.addDays(column) == m_selected)
            painter.fillRect(QRectF(left, top, right - left, bottom - top), selectedTint);
        if (column > 0) {
            painter.setPen(t.dividerColor);
            painter.drawLine(QPointF(left, top), QPointF(left, bottom));
            painter.setPen(t.hintColor);
        }
        const std::vector<Card> &cards = m_cards[std::size_t(column)];
        if (cards.empty())
            painter.drawText(QRectF(left, top + kColumnMargin - scrolled, right - left,
                                    dashMetrics.lineSpacing() + titleLine),
                             Qt::AlignCenter, u"—"_s);
        // The top of the exposed area is turned into a content coordinate. With the bar at 100 and
        // an exposed area starting 50 below the headings, the search begins at 150.
        Band band{left + kColumnMargin, firstEndingAfter(cards, scrolled + dirty.top() - top),
                  cards.end()};
        band.to = band.from;
        // Cards are stacked downwards, so the first one starting below the exposed area ends the
        // band.
        while (band.to != cards.end() && top + band.to->top - scrolled <= dirty.bottom())
            ++band.to;
        bands.push_back(band);
    }
    const auto cardTop = [&](const Card &card) { return top + card.top - scrolled; };
    for (const Band &band : bands) {
        for (auto card = band.from; card != band.to; ++card) {
            const QPointF at(band.left, cardTop(*card));
            painter.drawPixmap(at, cardFrame(card->title->count, QSizeF(width, card->height)));
            const qreal timeTop = at.y() + kCardPadY + card->title->count * titleLine + kTimeGap;
            painter.drawPixmap(QPointF(at.x() + kCardPadX, timeTop + (row - kClockIcon) / 2),
                               clock);
            painter.drawStaticText(QPointF(at.x() + kCardPadX + kClockIcon + 4,
                                           timeTop + (row - card->time->size().height()) / 2),
                                   *card->time);
        }
    }
    painter.setPen(colors.brand);
    painter.setFont(title);
    for (const Band &band : bands) {
        for (auto card = band.from; card != band.to; ++card) {
            QPointF at(band.left + kCardPadX, cardTop(*card) + kCardPadY);
            for (int i = 0; i < card->title->count; ++i) {
                painter.drawStaticText(at, card->title->lines.at(std::size_t(i)));
                at.ry() += titleLine;
            }
        }
    }

    // The headings last, over cards scrolled up under them.
    const QFont heading = meetingMinuteFont(t, t.text.labelMedium, QFont::DemiBold);
    const QLocale locale(AppLocalizations::of(this).localeName());
    painter.setFont(heading);
    for (int column = 0; column < 7; ++column) {
        const QRectF box = headingRect(column);
        const QDate day = m_monday.addDays(column);
        const bool selected = day == m_selected;
        painter.fillRect(box, selected ? colors.tintedSurface : t.scheme.surfaceContainerLow);
        painter.setPen(selected ? colors.brand : t.hintColor);
        painter.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignCenter,
                         locale.toString(day, u"ddd d"_s));
        painter.setPen(t.dividerColor);
        if (column > 0)
            painter.drawLine(QPointF(box.left(), 0), QPointF(box.left(), box.bottom()));
    }
    painter.setPen(t.dividerColor);
    painter.drawLine(QPointF(0, top - 0.5), QPointF(viewport()->width(), top - 0.5));
}

std::vector<MeetingMinuteWeekGrid::Card>::const_iterator
MeetingMinuteWeekGrid::firstEndingAfter(const std::vector<Card> &cards, qreal y)
{
    // The binary search relies on the bottoms rising from card to card, as layoutCards() stacks
    // them. For bottoms at 66 and 133.5, a `y` of 70 finds the second card although it lies in the
    // gap above it. Past the last card the result is end().
    return std::lower_bound(cards.begin(), cards.end(), y,
                            [](const Card &card, qreal at) { return card.top + card.height < at; });
}

MeetingMinuteWeekGrid::Hit MeetingMinuteWeekGrid::hitAt(QPointF at) const
{
    for (int column = 0; column < 7; ++column) {
        // The left edge belongs to the column and the right edge does not, so a point on a border
        // hits one column only.
        if (at.x() < columnLeft(column) || at.x() >= columnLeft(column + 1))
            continue;
        if (at.y() < kHeadingHeight)
            return {column, -1};
        const std::vector<Card> &cards = m_cards[std::size_t(column)];
        const qreal y = at.y() - kHeadingHeight + verticalScrollBar()->value();
        const auto card = firstEndingAfter(cards, y);
        // The search also returns the next card for a point in a gap, and it knows nothing of the
        // side margins; the rectangle test rules both out.
        if (card != cards.end() && cardRect(column, int(card - cards.begin())).contains(at))
            return {column, int(card - cards.begin())};
        return {};
    }
    return {};
}

void MeetingMinuteWeekGrid::mouseMoveEvent(QMouseEvent *event)
{
    // A heading gives a column with card -1, and a card gives both indices. A negative column
    // means nothing clickable, which the release handler relies on too.
    const Hit hit = hitAt(event->position());
    viewport()->setCursor(hit.column >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void MeetingMinuteWeekGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Hit hit = hitAt(event->position());
    if (hit.column < 0)
        return;
    if (hit.card < 0) {
        if (onOpenDay)
            onOpenDay(m_monday.addDays(hit.column));
    } else if (onOpenMinute) {
        // layoutCards() adds one card per minute in the same order, so the card's index is also
        // the minute's index in its column.
        onOpenMinute(m_columns[std::size_t(hit.column)].at(hit.card));
    }
}

} // namespace tavrin

#include "moc_meeting_minute_week_grid.cpp"
