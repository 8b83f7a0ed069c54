/*
 * Shows a month title with two arrow buttons and passes their clicks on as signals. It keeps no
 * date of its own: the owner works out the new month on previousRequested or nextRequested and
 * hands it back through setMonth, which rewrites the title. The cell fill shared with the day grid
 * is also chosen here, so that the arrows and the day cells match.
 */
#include "shared/pickers/month_switcher.h"
#include "shared/pickers/picker_metrics.h"

#include "l10n/app_localizations.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/date_pattern.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// 28 × 24, radius 6, a 10 × 10 chevron.
class PickerChevronButton final : public QAbstractButton {
public:
    PickerChevronButton(QString icon, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
    {
        setFixedSize(pickerMetrics().monthButton);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Keyboard focus is shown by a brand-coloured outline; without focus there is no outline.
        p.setPen(hasFocus() ? QPen(t.colors.brand, 1) : QPen(Qt::NoPen));
        p.setBrush(pickerCellFill(t));
        // The half-pixel inset centres the 1-wide pen on whole pixels and keeps the outline inside
        // the button.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // Centres the 10 × 10 icon in the 28 × 24 button: (28 - 10) / 2 = 9 and (24 - 10) / 2 = 7.
        paintPickerIcon(p, QRectF(9, 7, 10, 10), m_icon, t.colors.primaryText);
    }

private:
    QString m_icon;
};

} // namespace

QColor pickerCellFill(const AppTheme &t)
{
    if (!t.isDark())
        return AppColors::paleBrandTint();
    // A scheme may leave the container colour unset, which shows as an invalid QColor; the plain
    // surface then stands in.
    return t.scheme.surfaceContainerHighest.isValid() ? t.scheme.surfaceContainerHighest
                                                      : t.scheme.surface;
}

MonthSwitcher::MonthSwitcher(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"monthSwitcher"_s);
    const AppTheme &t = theme();
    // The title stays empty until the first setMonth.
    m_title = kitLabel(QString(), theme().text.titleMedium.withWeight(QFont::DemiBold),
                       t.colors.primaryText, this);
    m_title->setObjectName(u"monthTitle"_s);
    m_previous = new PickerChevronButton(u"assets/svgs/chevron_left_icon.svg"_s, this);
    m_previous->setObjectName(u"previousMonth"_s);
    m_next = new PickerChevronButton(u"assets/svgs/chevron_right_icon.svg"_s, this);
    m_next->setObjectName(u"nextMonth"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(QMargins());
    row->setSpacing(0);
    // The stretch gives the title the spare width and pushes the arrows to the end of the row.
    row->addWidget(m_title, 1);
    row->addWidget(m_previous);
    row->addSpacing(pickerMetrics().monthButtonGap);
    row->addWidget(m_next);
    connect(m_previous, &QAbstractButton::clicked, this, &MonthSwitcher::previousRequested);
    connect(m_next, &QAbstractButton::clicked, this, &MonthSwitcher::nextRequested);
    // The buttons show just an icon, so a screen reader depends on these names.
    bindKitTexts(this, [this](const AppLocalizations &l10n) {
        m_previous->setAccessibleName(l10n.pickersPreviousMonth());
        m_next->setAccessibleName(l10n.pickersNextMonth());
    });
}

MonthSwitcher::~MonthSwitcher() = default;

void MonthSwitcher::setMonth(QDate month)
{
    m_title->setText(formatDatePattern(QDateTime(month, QTime(0, 0)), u"MMMM yyyy"));
}

QString MonthSwitcher::title() const
{
    return m_title->text();
}

} // namespace tavrin

#include "moc_month_switcher.cpp"
