/*
 * Centres a square picture above a message and scales both picture and gap with the window rather
 * than with the widget. The constructor only builds the column, with a one-pixel picture and an
 * empty gap. The real sizes come from relayout, which runs on each resize and show event and uses
 * the static methods for its numbers.
 */
#include "shared/states/no_data_widget.h"

#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/layout/screen_size_util.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The picture starts at a pixel; its size follows the widget's own.
constexpr QSize kNoDataPictureStart{1, 1};

} // namespace

QSize NoDataWidget::pictureBox(QSize window, std::optional<qreal> widthPercent,
                               std::optional<qreal> heightPercent)
{
    // Each percentage falls back on its own, so a caller may give just one. With no percentages, a
    // 1000 × 800 window of desktop size gives 400 × 320.
    const bool desktop = ScreenSizeUtil::isDesktopSize(window);
    const qreal w = widthPercent.value_or(desktop ? 40 : 30);
    const qreal h = heightPercent.value_or(desktop ? 40 : 20);
    return {qRound(window.width() * w / 100), qRound(window.height() * h / 100)};
}

int NoDataWidget::gapFor(QSize window)
{
    return qRound(window.height() * 0.02);
}

NoDataWidget::NoDataWidget(QString message, std::optional<qreal> widthPercent,
                           std::optional<qreal> heightPercent, QWidget *parent)
    : QWidget(parent)
    , m_widthPercent(widthPercent)
    , m_heightPercent(heightPercent)
    , m_picture(
          new CommonSvg(u"assets/svgs/no_data.svg"_s, kNoDataPictureStart, std::nullopt, this))
    , m_gap(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed))
{
    setObjectName(u"noDataWidget"_s);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(m_picture, 0, Qt::AlignHCenter);
    // The layout owns the spacer from here on; the member only lets relayout change its height.
    column->addItem(m_gap);
    QLabel *text =
        kitLabel(message, t.text.bodyLarge.withWeight(QFont::Bold), t.colors.primaryText, this);
    text->setObjectName(u"noDataText"_s);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    column->addStretch(1);
}

NoDataWidget::~NoDataWidget() = default;

void NoDataWidget::relayout()
{
    const QSize win = ScreenSizeUtil::windowSize(this);
    const QSize box = pictureBox(win, m_widthPercent, m_heightPercent);
    // The picture is square: fit it inside the box.
    const int side = qMin(box.width(), box.height());
    // A 400 × 320 box gives a side of 320. The fixed size also stops the column from stretching
    // the picture.
    m_picture->setFixedSize(side, side);
    m_gap->changeSize(0, gapFor(win), QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Changing a spacer's size does not notify the layout, so without this call the old gap could
    // stay in its cached geometry.
    layout()->invalidate();
}

void NoDataWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void NoDataWidget::showEvent(QShowEvent *)
{
    // The widget may have moved to another window since its last resize, so the sizes are worked
    // out again.
    relayout();
}

} // namespace tavrin

#include "moc_no_data_widget.cpp"
