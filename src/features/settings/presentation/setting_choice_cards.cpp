/*
 * Draws two widgets by hand: a checkable card for one text size and a picture for one conversation
 * order. Their setters only store values and ask for a repaint or a new layout, and paintEvent
 * reads the theme afresh, so a theme change needs no copied colours. The card's size hints and its
 * painting work from the same font, spacing and box height, so a change to one must be made in the
 * other.
 */
#include "features/settings/presentation/setting_choice_cards.h"

#include "features/settings/presentation/settings_metrics.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/theme_controller.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Each size's sample size on its card, in logical pixels, in the order of
// the sizes (small, default, large, extra large).
constexpr qreal kFontSizeCardSamples[4] = {10, 14, 16, 20};
// Sets both the height the box reserves and the number of lines drawn, so a short sample still
// leaves room for two.
constexpr int kFontSizeCardSampleLines = 2;

qreal fontSizeCardSample(AppFontSize size)
{
    // The cast makes the enum's value the index, so the values have to run from 0 to 3 in the
    // table's order.
    return kFontSizeCardSamples[static_cast<int>(size)];
}

QColor fontSizeCardMutedText(const AppTheme &t)
{
    // An unset theme colour is an invalid QColor, so the plain surface text colour takes its
    // place.
    return t.scheme.onSurfaceVariant.isValid() ? t.scheme.onSurfaceVariant : t.scheme.onSurface;
}

// Draws `text` in at most `maxLines` lines of `box`, the last cut with an
// ellipsis when the text goes on. Lines break only at blanks: Burmese runs
// its syllables together, and a break between them would split a word.
void drawFontSizeCardSample(QPainter &painter, const QRectF &box, const QString &text,
                            const QFont &font, int maxLines)
{
    const QFontMetricsF metrics(font);
    // Runs of blanks count as one, and a text without words yields no lines, so nothing is drawn.
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    QStringList lines;
    qsizetype next = 0;
    // Each pass takes one word without measuring it, so even a word wider than the box moves the
    // loop on.
    while (next < words.size() && lines.size() < maxLines) {
        QString line = words.at(next++);
        // With a box 100 wide, blanks of 4 and words of 40, 30 and 50, the first two share a line
        // (74) and the third (128) starts the next.
        while (next < words.size() &&
               metrics.horizontalAdvance(line + u' ' + words.at(next)) <= box.width())
            line += u' ' + words.at(next++);
        // On the last allowed line the remaining words are joined on before cutting. The next word
        // did not fit, so the joined text is too wide and gets its ellipsis. The other branch
        // shortens only a single word wider than the box.
        if (lines.size() == maxLines - 1 && next < words.size())
            line = metrics.elidedText(line + u' ' + words.mid(next).join(u' '), Qt::ElideRight,
                                      box.width());
        else
            line = metrics.elidedText(line, Qt::ElideRight, box.width());
        lines.append(line);
    }
    painter.setFont(font);
    qreal top = box.top();
    for (const QString &line : lines) {
        painter.drawText(QRectF(box.left(), top, box.width(), metrics.lineSpacing()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        top += metrics.lineSpacing();
    }
}

} // namespace

FontSizeCard::FontSizeCard(AppFontSize size, QWidget *parent)
    : QAbstractButton(parent)
    , m_size(size)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The size hint depends on the theme's font and spacing, so the layout is told as well as the
    // painter.
    themeController().bind(this, [this](const AppTheme &) { updateGeometry(), update(); });
}

void FontSizeCard::setLabel(QString label)
{
    // The card paints m_label itself; the button's text and accessible name are kept equal to it.
    m_label = std::move(label);
    setText(m_label);
    setAccessibleName(m_label);
    update();
}

void FontSizeCard::setSample(QString sample)
{
    m_sample = std::move(sample);
    update();
}

void FontSizeCard::setFixedCardWidth(std::optional<int> width)
{
    m_fixedWidth = width;
    setSizePolicy(width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateGeometry();
}

QFont FontSizeCard::sampleFont(QFont::Weight weight) const
{
    // The card shows the size itself, so the application's scale stays out.
    return theme().unscaledFont(TextStyle{fontSizeCardSample(m_size), weight});
}

int FontSizeCard::boxHeight() const
{
    // Rounded up to whole pixels: a line spacing of 19.2 with a padding of 12 gives 39 + 24 = 63.
    return qCeil(QFontMetricsF(sampleFont()).lineSpacing() * kFontSizeCardSampleLines) +
           2 * theme().spacing.md;
}

QSize FontSizeCard::sizeHint() const
{
    // Label height, gap and box add up in the same order as paintEvent stacks them.
    const int label = QFontMetrics(sampleFont(QFont::Bold)).height();
    return {m_fixedWidth.value_or(240), label + theme().spacing.sm + boxHeight()};
}

QSize FontSizeCard::minimumSizeHint() const
{
    // Without a fixed width the card may shrink to 120, but its height never gives way.
    return {m_fixedWidth.value_or(120), sizeHint().height()};
}

void FontSizeCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont labelFont = sampleFont(QFont::Bold);
    const int labelHeight = QFontMetrics(labelFont).height();
    painter.setFont(labelFont);
    painter.setPen(t.colors.primaryText);
    painter.drawText(QRect(0, 0, width(), labelHeight), Qt::AlignLeft | Qt::AlignVCenter, m_label);

    const bool chosen = isChecked();
    // The inset is half the thickest pen: a 1.5 line centred at 0.75 covers 0 to 1.5 and stays
    // inside the widget.
    const QRectF box = QRectF(0, labelHeight + t.spacing.sm, width(), boxHeight())
                           .adjusted(0.75, 0.75, -0.75, -0.75);
    QPainterPath shape;
    shape.addRoundedRect(box, t.radius.md, t.radius.md);
    QColor tint = t.brandAccent();
    tint.setAlphaF(0.12f);
    painter.fillPath(shape, chosen ? tint : t.scheme.surface);
    // Focus borrows the accent colour but keeps the thin line, so a focused card still differs
    // from the chosen one.
    painter.setPen(
        QPen(chosen || hasFocus() ? t.brandAccent() : t.colors.cardBorder, chosen ? 1.5 : 1.0));
    painter.drawPath(shape);
    painter.setPen(chosen ? t.colors.primaryText : fontSizeCardMutedText(t));
    drawFontSizeCardSample(painter,
                           box.adjusted(t.spacing.md, t.spacing.md, -t.spacing.md, -t.spacing.md),
                           m_sample, sampleFont(), kFontSizeCardSampleLines);
}

ChatSettingPreview::ChatSettingPreview(int margin, QWidget *parent)
    : QWidget(parent)
    , m_margin(margin)
{
    setObjectName(u"chatSettingPreview"_s);
    // Leaves the picture at least 120 by 120 inside the margins; a margin of 50 asks for 220 each
    // way.
    setMinimumSize(2 * margin + 120, 2 * margin + 120);
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

void ChatSettingPreview::setOrder(ConversationSortStrategy order)
{
    m_order = order;
    update();
}

QString ChatSettingPreview::picturePath() const
{
    // Read on each call, so the repaint after a theme change is enough to switch pictures.
    const bool dark = theme().isDark();
    switch (m_order) {
    case ConversationSortStrategy::lastInFirstOut:
        return dark ? u"assets/svgs/chat_newest_first_icon_dark.svg"_s
                    : u"assets/svgs/chat_newest_first_icon.svg"_s;
    case ConversationSortStrategy::unreadThenRecency:
        return dark ? u"assets/svgs/chat_noti_first_icon_dark.svg"_s
                    : u"assets/svgs/chat_noti_first_icon.svg"_s;
    }
    return {};
}

void ChatSettingPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture at the size it is drawn for: smaller only when the room
    // inside the margins is, never blown up to fill a wide pane.
    const QRectF room = QRectF(rect()).adjusted(m_margin, m_margin, -m_margin, -m_margin);
    QSizeF size = settingsMetrics(theme()).sortPicture;
    // Either side being too long shrinks both: 300 by 200 in a room of 150 by 150 becomes 150 by
    // 100.
    if (size.width() > room.width() || size.height() > room.height())
        size.scale(room.size(), Qt::KeepAspectRatio);
    CommonSvg::paint(painter,
                     QRectF(room.center() - QPointF(size.width(), size.height()) / 2, size),
                     picturePath(), std::nullopt);
}

} // namespace tavrin

#include "moc_setting_choice_cards.cpp"
