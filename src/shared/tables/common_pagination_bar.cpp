/*
 * Lays out a summary label, a chevron back, a window of page buttons and a chevron forward, all in
 * the constructor from the given options. A click passes the wanted page number to onPageChanged
 * and changes nothing in the bar itself, so the owner has to build a new bar to show another page.
 * PagerButton paints itself from the current theme, and its accessible name also serves as the
 * page number that the lookup methods read back.
 */
#include "shared/tables/common_pagination_bar.h"

#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/controls/kit_texts.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/menus/kit_icon_painter.h"
#include "shared/tables/pagination_math.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr int kPagerButtonSide = 34;
constexpr qreal kPagerButtonRadius = 6;
constexpr TextStyle kPagerText{12.5, QFont::Normal};

/// One square of the pager: a page number or a chevron.
class PagerButton final : public QAbstractButton {
public:
    PagerButton(std::optional<int> page, QString icon, bool current, QWidget *parent)
        : QAbstractButton(parent)
        , m_page(page)
        , m_icon(std::move(icon))
        , m_current(current)
    {
        setFixedSize(kPagerButtonSide, kPagerButtonSide);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // shownPages() and pageButton() parse this name back to an int, so it must stay a plain
        // number. Chevrons have no page and get no name here.
        if (m_page)
            setAccessibleName(QString::number(*m_page));
        // Colours are read from the theme in paintEvent(), so a repaint is enough to follow a
        // theme change.
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset lets the 1 px pen cover whole pixels: on a 34 px side the outline
        // runs from 0.5 to 33.5 and its stroke from 0 to 34.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (m_current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(t.colors.brand);
        } else {
            painter.setPen(QPen(hasFocus() ? t.colors.brand : t.dividerColor, 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawRoundedRect(box, kPagerButtonRadius, kPagerButtonRadius);
        if (m_page) {
            painter.setFont(
                t.font(kPagerText.withWeight(m_current ? QFont::DemiBold : QFont::Normal)));
            painter.setPen(m_current ? AppColors::white() : t.scheme.onSurfaceVariant);
            painter.drawText(rect(), Qt::AlignCenter, QString::number(*m_page));
            return;
        }
        // A 12 px square in the middle: on a 34 px side it spans 11 to 23.
        const QRectF icon(width() / 2.0 - 6, height() / 2.0 - 6, 12, 12);
        paintPickerIcon(painter, icon, m_icon,
                        isEnabled() ? t.scheme.onSurfaceVariant : t.disabledColor);
    }

private:
    std::optional<int> m_page;
    QString m_icon;
    bool m_current;
};

} // namespace

CommonPaginationBar::CommonPaginationBar(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(u"commonPaginationBar"_s);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(QMargins());
    row->setSpacing(theme().spacing.xs);
    // An empty list leaves the bar at zero size with no children. The summary and chevron pointers
    // stay null and the page list empty, so callers of previousButton() and nextButton() must
    // allow for null.
    if (m_options.totalItems < 1) {
        setFixedSize(0, 0);
        return;
    }
    const AppTheme &t = theme();
    m_summary = kitLabel(QString(), kPagerText, t.scheme.onSurfaceVariant, this);
    m_summary->setObjectName(u"paginationSummary"_s);
    m_summary->setWordWrap(false);
    // With its width hint ignored, the label takes what the fixed-size buttons leave and may
    // shrink below its text instead of widening the bar.
    m_summary->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_summary, 1);
    // The layout already puts its own xs spacing between label and chevron, so only the difference
    // is added and the gap comes to sm.
    row->addSpacing(theme().spacing.sm - row->spacing());
    const PageRange range =
        pageRange(m_options.currentPage, m_options.itemsPerPage, m_options.totalItems);
    bindKitTexts(this, [this, range](const AppLocalizations &l10n) {
        m_summary->setText(
            l10n.tablePaginationSummary(range.first, range.last, m_options.totalItems));
    });

    // Copied into each click handler, because this local is gone by the time a click arrives.
    // currentPage stays as it was, so a second click on a chevron before the bar is replaced
    // reports the same page again.
    auto report = [this](int page) {
        if (m_options.onPageChanged)
            m_options.onPageChanged(page);
    };
    m_previous = new PagerButton(std::nullopt, u"assets/svgs/chevron_left_icon.svg"_s, false, this);
    m_previous->setObjectName(u"paginationPrevious"_s);
    // Disabled on page 1, so the lowest page it can report is 1.
    m_previous->setEnabled(m_options.currentPage >= 2);
    connect(m_previous, &QAbstractButton::clicked, this,
            [this, report] { report(m_options.currentPage - 1); });
    row->addWidget(m_previous);
    for (const int page : visiblePages(m_options.currentPage, m_options.totalPages)) {
        const bool current = page == m_options.currentPage;
        auto *button = new PagerButton(page, QString(), current, this);
        button->setObjectName(u"paginationPage%1"_s.arg(page));
        // The current page takes neither mouse nor keyboard focus and has no click handler, so it
        // cannot ask for a reload of itself.
        if (current) {
            button->setAttribute(Qt::WA_TransparentForMouseEvents);
            button->setFocusPolicy(Qt::NoFocus);
        } else {
            connect(button, &QAbstractButton::clicked, this, [report, page] { report(page); });
        }
        m_pages.append(button);
        row->addWidget(button);
    }
    m_next = new PagerButton(std::nullopt, u"assets/svgs/chevron_right_icon.svg"_s, false, this);
    m_next->setObjectName(u"paginationNext"_s);
    // Disabled on the last page and when totalPages is 0; on page 4 of 5 it reports 5.
    m_next->setEnabled(m_options.currentPage < m_options.totalPages);
    connect(m_next, &QAbstractButton::clicked, this,
            [this, report] { report(m_options.currentPage + 1); });
    row->addWidget(m_next);
}

CommonPaginationBar::~CommonPaginationBar() = default;

QString CommonPaginationBar::summaryText() const
{
    return m_summary ? m_summary->text() : QString();
}

QList<int> CommonPaginationBar::shownPages() const
{
    QList<int> pages;
    for (QAbstractButton *button : m_pages)
        pages.append(button->accessibleName().toInt());
    return pages;
}

QAbstractButton *CommonPaginationBar::pageButton(int page) const
{
    for (QAbstractButton *button : m_pages)
        if (button->accessibleName().toInt() == page)
            return button;
    return nullptr;
}

} // namespace tavrin

#include "moc_common_pagination_bar.cpp"
