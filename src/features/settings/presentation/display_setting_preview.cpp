/*
 * Paints a mock phone with a conversation list, so that a text size can be judged on sample rows.
 * PreviewPhoneFrame builds the tab bar and the rows from the constant tables below, and its
 * setTextScale passes the scale on to each row. A row multiplies its font sizes by that scale, and
 * a new scale makes its layout ask for the height again. The tabs and their count pill keep to the
 * theme's own fonts. Measuring and painting share the same font and pill helpers, so the two must
 * be changed together.
 */
#include "features/settings/presentation/display_setting_preview.h"

#include "features/settings/presentation/settings_metrics.h"
#include "shared/controls/common_svg.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/text/text_helpers.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qreal kPhoneFrameRadius = 24;
constexpr qreal kPhoneFrameBorder = 2;
// Inside the frame's curve, so the list never pokes out of its corners.
constexpr int kPhoneFrameInset = 10;
constexpr int kPreviewTabIcon = 22;
constexpr int kPreviewTabBar = 3;
constexpr int kPreviewAvatar = 40;
constexpr int kPreviewRowPadding = 10;
constexpr int kPreviewRowInset = 12;
constexpr int kPreviewPillCap = 99;

struct PreviewTabSpec {
    const char16_t *icon;
    int count;
};

// The first entry is the tab drawn as selected. A count of 0 means that the tab gets no pill.
constexpr PreviewTabSpec kPreviewTabs[4] = {{u"assets/svgs/chat.svg", 50},
                                            {u"assets/svgs/all_client.svg", 0},
                                            {u"assets/svgs/report_tab_icon.svg", 0},
                                            {u"assets/svgs/collection.svg", 0}};

struct PreviewRowText {
    const char16_t *name;
    const char16_t *lastMessage;
    const char16_t *time;
    int unread; ///< 0: none
};

// The order matters: the first row is the one drawn as selected.
constexpr PreviewRowText kPreviewRows[9] = {
    {u"Creative Squad", u"Thu : How have you been feeling\u2026", u"12:34 AM", 3},
    {u"Team Alpha", u"Ma : Is everything alright on your\u2026", u"12:12 AM", 40},
    {u"Wellness Initiative", u"Thet : How\u2019s your mood today?", u"Apr 1", 2},
    {u"Wellness Initiative", u"Thet : Are you feeling okay?", u"Apr 1", 5},
    {u"Group Beta 1", u"You : Just checking in, how are you?", u"Mar 28", 0},
    {u"Group Beta 2", u"You : Hope you\u2019re doing well!", u"Mar 28", 0},
    {u"Team Gamma", u"You : How\u2019s everything going with you?", u"Mar 27", 0},
    {u"Project X", u"You : Just wanted to see if you\u2019re alright.", u"Mar 27", 0},
    {u"Progress Summary", u"Thu : Are you feeling okay these days?", u"Mar 25", 0},
};

// An invalid QColor marks a scheme without onSurfaceVariant; the muted text then takes the plain
// onSurface colour.
QColor previewMutedText(const AppTheme &t)
{
    return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
}

// A rounded pill of one line of text, as wide as the text and at least round.
QRectF previewPillRect(const QFontMetrics &metrics, const QString &text, QPointF topLeft)
{
    // Adds 2 to the font's height and 10 to the text's width, and never lets the width fall below
    // the height. With a font height of 14, a text 5 wide gives a 16 by 16 circle, and a text 20
    // wide gives a 30 by 16 pill.
    const qreal height = metrics.height() + 2;
    const qreal width = qMax(height, qreal(metrics.horizontalAdvance(text)) + 10);
    return {topLeft, QSizeF(width, height)};
}

// A corner radius of half the height makes the ends semicircles. The painter keeps this font and
// pen afterwards, so a caller that goes on drawing text must set its own again.
void paintPreviewPill(QPainter &painter, const QRectF &box, const QString &text, const QFont &font,
                      const QColor &fill, const QColor &ink)
{
    QPainterPath shape;
    shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(shape, fill);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(box, Qt::AlignCenter, text);
}

// The bar of tabs at the top of the phone, with its divider line under them.
class PreviewTopNav final : public QWidget {
public:
    explicit PreviewTopNav(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(u"previewTopNav"_s);
        auto *row = new QHBoxLayout(this);
        // Keeps the tabs clear of the bottom edge, where paintEvent draws the divider. Children
        // paint over their parent, so without this margin the selected tab's bar would cover part
        // of the line.
        row->setContentsMargins(0, 0, 0, settingsMetrics(theme()).rule);
        row->setSpacing(0);
        for (const PreviewTabSpec &tab : kPreviewTabs) {
            // The first tab is recognised by its address in the table, which works only because
            // the loop variable is a reference; a copy would never match.
            auto *item = new PreviewNavTab(QString::fromUtf16(tab.icon), tab.count,
                                           &tab == &kPreviewTabs[0], this);
            row->addWidget(item, 1);
        }
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), theme().dividerColor);
    }
};

} // namespace

// The text is fixed at construction: 99 stays "99", 100 becomes "99+". Mouse events pass through
// the pill to the tab below it.
PreviewCountPill::PreviewCountPill(int count, QWidget *parent)
    : QWidget(parent)
    , m_text(count > kPreviewPillCap ? u"99+"_s : QString::number(count))
{
    setObjectName(u"previewCountPill"_s);
    setAccessibleName(m_text);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    themeController().bind(this, [this](const AppTheme &) { updateGeometry(), update(); });
}

QSize PreviewCountPill::sizeHint() const
{
    // Must use the same font as paintEvent, which fills whatever rectangle the widget was given
    // and does not measure the text again.
    const AppTheme &t = theme();
    return previewPillRect(QFontMetrics(t.font(t.text.micro.withWeight(QFont::DemiBold))), m_text,
                           QPointF())
        .size()
        .toSize();
}

void PreviewCountPill::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintPreviewPill(painter, QRectF(rect()), m_text,
                     t.font(t.text.micro.withWeight(QFont::DemiBold)), t.scheme.error,
                     t.scheme.onError);
}

// m_pill stays null for a count of 0, and placePill relies on that. No layout manages the pill, so
// it is placed by hand on every resize, and again on a theme change because its font, and with it
// its size, may differ.
PreviewNavTab::PreviewNavTab(QString iconPath, int count, bool selected, QWidget *parent)
    : QWidget(parent)
    , m_iconPath(std::move(iconPath))
    , m_selected(selected)
{
    setObjectName(u"previewNavTab"_s);
    if (count > 0)
        m_pill = new PreviewCountPill(count, this);
    themeController().bind(this, [this](const AppTheme &) { placePill(), update(); });
}

QSize PreviewNavTab::sizeHint() const
{
    // 44 wide and 45 high: the icon's 22, a padding of 10 above and below it, and 3 for the bar.
    return {kPreviewTabIcon * 2, kPreviewRowPadding * 2 + kPreviewTabIcon + kPreviewTabBar};
}

QRectF PreviewNavTab::iconBox() const
{
    // Centred across the tab and 10 from its top. In a tab 60 wide the icon spans 19 to 41.
    // Painting and pill placement both start from this box, so the pill follows the icon.
    return {(width() - kPreviewTabIcon) / 2.0, qreal(kPreviewRowPadding), qreal(kPreviewTabIcon),
            qreal(kPreviewTabIcon)};
}

void PreviewNavTab::resizeEvent(QResizeEvent *)
{
    placePill();
}

void PreviewNavTab::placePill()
{
    if (!m_pill)
        return;
    // Over the icon's upper right corner, as an unread badge sits.
    const QRectF icon = iconBox();
    // Half the pill's height is used in both directions, so the centre of its rounded left end
    // lies on the icon's corner and a longer text grows only to the right. For a corner at (41,
    // 10) and a pill of 24 by 16, the pill's top left is (33, 2).
    const QSize pill = m_pill->sizeHint();
    m_pill->setGeometry(qRound(icon.right() - pill.height() / 2.0),
                        qRound(icon.top() - pill.height() / 2.0), pill.width(), pill.height());
}

void PreviewNavTab::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_selected ? 1.0 : 0.4);
    CommonSvg::paint(painter, iconBox(), m_iconPath, t.colors.primaryText);
    painter.setOpacity(1.0);
    if (m_selected) {
        // The bar takes 60 percent of the tab's width, but at most 44: a tab 60 wide gets 36, one
        // 100 wide gets 44.
        const qreal barWidth = qMin(width() * 0.6, kPreviewTabIcon * 2.0);
        const QRectF bar((width() - barWidth) / 2, height() - kPreviewTabBar, barWidth,
                         kPreviewTabBar);
        QPainterPath shape;
        shape.addRoundedRect(bar, kPreviewTabBar / 2.0, kPreviewTabBar / 2.0);
        painter.fillPath(shape, t.brandAccent());
    }
}

// With a fixed vertical policy the row is exactly as high as sizeHint says, so whatever changes
// its fonts has to call updateGeometry as well as update.
DisplayPreviewRow::DisplayPreviewRow(PreviewRowSample sample, bool selected, QWidget *parent)
    : QWidget(parent)
    , m_sample(std::move(sample))
    , m_selected(selected)
{
    setObjectName(u"displayPreviewRow"_s);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    themeController().bind(this, [this](const AppTheme &) { updateGeometry(), update(); });
}

void DisplayPreviewRow::setTextScale(double scale)
{
    // Skips the relayout and repaint when the scale is practically the same. As m_scale starts at
    // 1.0, a first call with 1.0 does nothing.
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    updateGeometry();
    update();
}

// Every font of the row comes from here, so measuring and painting follow the same scale: a size
// of 14 at scale 1.25 becomes 17.5.
QFont DisplayPreviewRow::scaledFont(qreal size, QFont::Weight weight) const
{
    // The preview's own scale stands in for the application's.
    return theme().unscaledFont(TextStyle{size * m_scale, weight});
}

QFont DisplayPreviewRow::nameFont() const
{
    const TextStyle &style = theme().text.titleSmall;
    return scaledFont(style.size, QFont::DemiBold);
}

QSize DisplayPreviewRow::sizeHint() const
{
    const AppTheme &t = theme();
    // The avatar does not scale, so it sets the least height. Text lines of 20 and 16 with a gap
    // of 4 make 40, and the row is 60 high with its padding; lines of 28 and 22 make 54, and the
    // row grows to 74.
    const int lines = QFontMetrics(nameFont()).height() + t.spacing.xs +
                      QFontMetrics(scaledFont(t.text.bodySmall.size, QFont::Normal)).height();
    return {240, qMax(kPreviewAvatar, lines) + 2 * kPreviewRowPadding};
}

QSize DisplayPreviewRow::minimumSizeHint() const
{
    // The width may shrink to 120, where the texts are elided, but the height may not go below the
    // hint, or the two lines would be squeezed.
    return {kPreviewAvatar * 3, sizeHint().height()};
}

void DisplayPreviewRow::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_selected) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), t.radius.md, t.radius.md);
        painter.fillPath(shape, t.colors.tintedSurface);
    }
    const QRectF avatar(kPreviewRowInset, (height() - kPreviewAvatar) / 2.0, kPreviewAvatar,
                        kPreviewAvatar);
    painter.setPen(Qt::NoPen);
    painter.setBrush(senderAvatarColor(m_sample.name));
    painter.drawEllipse(avatar);
    painter.setFont(scaledFont(t.text.labelLarge.size, QFont::DemiBold));
    painter.setPen(AppColors::white());
    painter.drawText(avatar, Qt::AlignCenter, nameInitials(m_sample.name));

    // The right column: the time over the unread count.
    const QFont timeFont = scaledFont(t.text.labelSmall.size, QFont::Normal);
    const QFont pillFont = scaledFont(t.text.micro.size, QFont::DemiBold);
    const QFontMetrics timeMetrics(timeFont);
    const QString unread =
        m_sample.unreadCount ? QString::number(*m_sample.unreadCount) : QString();
    const QRectF pillSize = previewPillRect(QFontMetrics(pillFont), unread, QPointF());
    // The column is as wide as the wider of time and pill. The pill counts only when there is a
    // number, because previewPillRect returns at least a circle even for an empty text and would
    // take width from the name.
    const qreal rightWidth = qMax(qreal(timeMetrics.horizontalAdvance(m_sample.time)),
                                  unread.isEmpty() ? 0 : pillSize.width());
    const qreal right = width() - kPreviewRowInset;
    const QFont nameFontNow = nameFont();
    const QFont messageFont = scaledFont(t.text.bodySmall.size, QFont::Normal);
    const qreal nameHeight = QFontMetrics(nameFontNow).height();
    const qreal messageHeight = QFontMetrics(messageFont).height();
    // Centres the block of two lines in the row. Both columns use this top and the same line
    // heights, which keeps the time level with the name and the pill level with the message.
    const qreal top = (height() - nameHeight - t.spacing.xs - messageHeight) / 2;

    painter.setFont(timeFont);
    painter.setPen(previewMutedText(t));
    painter.drawText(QRectF(right - rightWidth, top, rightWidth, nameHeight),
                     Qt::AlignRight | Qt::AlignVCenter, m_sample.time);
    if (!unread.isEmpty()) {
        // Centred on the message line. A pill higher than that line gets a negative offset and
        // sticks out equally above and below: 18 against 16 moves it up by 1.
        const QRectF pill(right - pillSize.width(),
                          top + nameHeight + t.spacing.xs + (messageHeight - pillSize.height()) / 2,
                          pillSize.width(), pillSize.height());
        paintPreviewPill(painter, pill, unread, pillFont, t.brandAccent(), AppColors::white());
    }

    const qreal textLeft = avatar.right() + kPreviewRowPadding;
    // What remains between the avatar and the right column. In a row 240 wide with a right column
    // of 50 and a gap of 8, that is 228 - 50 - 8 - 62 = 108. The floor of 0 keeps a very narrow
    // row from asking for a negative width.
    const int textWidth = qMax(0, qRound(right - rightWidth - t.spacing.sm - textLeft));
    painter.setFont(nameFontNow);
    painter.setPen(t.colors.primaryText);
    painter.drawText(
        QRectF(textLeft, top, textWidth, nameHeight), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFontNow).elidedText(m_sample.name, Qt::ElideRight, textWidth));
    painter.setFont(messageFont);
    painter.setPen(previewMutedText(t));
    painter.drawText(
        QRectF(textLeft, top + nameHeight + t.spacing.xs, textWidth, messageHeight),
        Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(messageFont).elidedText(m_sample.lastMessage, Qt::ElideRight, textWidth));
}

PreviewPhoneFrame::PreviewPhoneFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"previewPhoneFrame"_s);
    auto *column = new QVBoxLayout(this);
    // Gives 10 at the sides, 5 at the top and 15 at the bottom.
    column->setContentsMargins(kPhoneFrameInset, kPhoneFrameInset / 2, kPhoneFrameInset,
                               kPhoneFrameInset + kPhoneFrameInset / 2);
    column->setSpacing(theme().spacing.sm);
    column->addWidget(new PreviewTopNav(this));
    auto *list = new QWidget;
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(theme().spacing.xxs);
    for (const PreviewRowText &text : kPreviewRows) {
        // m_rows is still empty only for the first row, so that one is selected; the append must
        // therefore stay after this. An unread count of 0 becomes nullopt, for which the row draws
        // no pill.
        auto *row = new DisplayPreviewRow(
            PreviewRowSample{QString::fromUtf16(text.name), QString::fromUtf16(text.lastMessage),
                             QString::fromUtf16(text.time),
                             text.unread > 0 ? std::optional<int>(text.unread) : std::nullopt},
            m_rows.isEmpty(), list);
        m_rows.append(row);
        rows->addWidget(row);
    }
    rows->addStretch(1);
    auto *scroll = themedScrollArea(list, this);
    scroll->setObjectName(u"previewRowList"_s);
    // A phone's list shows no scroll bar; the wheel still scrolls it.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll, 1);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

void PreviewPhoneFrame::setTextScale(double scale)
{
    // Kept only for textScale(); the frame's own painting does not depend on it, and each row
    // decides for itself whether to repaint.
    m_scale = scale;
    for (DisplayPreviewRow *row : m_rows)
        row->setTextScale(scale);
}

void PreviewPhoneFrame::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen draws half its width on either side of the path. Moving the path in by 1 keeps the
    // whole border of 2 inside the widget, where its outer half would otherwise be clipped.
    const qreal half = kPhoneFrameBorder / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kPhoneFrameRadius,
                         kPhoneFrameRadius);
    painter.fillPath(shape, t.scheme.surface);
    painter.setPen(QPen(t.colors.cardBorder, kPhoneFrameBorder));
    painter.drawPath(shape);
}

} // namespace tavrin

#include "moc_display_setting_preview.cpp"
