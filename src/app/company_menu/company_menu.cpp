/*
 * Holds the menu's stateless helpers: which company counts as selected, where the cards go, and
 * how a letter avatar is made. The geometry functions work on plain rectangles, so callers must
 * pass the pill or card in the same coordinates they place the result in.
 */
#include "app/company_menu/company_menu.h"

#include "shared/theme/theme_controller.h"

#include <QColor>
#include <QPainter>
#include <QRectF>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace tavrin {

namespace {

constexpr int kCompanyMenuMaxWidth = 370;
constexpr int kCompanyMenuOverlap = 10;
constexpr int kExternalMenuWidth = 260;

} // namespace

std::optional<Company> selectedMenuCompany(const QList<Company> &companies,
                                           const std::optional<Company> &current)
{
    if (companies.isEmpty())
        return std::nullopt;
    // A current company without an id cannot be matched and falls through to the first entry.
    if (current && current->id) {
        for (const Company &company : companies) {
            if (company.id == current->id)
                return current;
        }
    }
    return companies.first();
}

QRect companyMenuGeometry(const QRect &pill, int windowWidth, int cardHeight)
{
    const int width = std::min(kCompanyMenuMaxWidth, windowWidth - 2 * theme().spacing.sm);
    // With a spacing of 8, an 800 px window and a 370 px card, the left edge may reach 422, so a
    // pill at 500 gives 422. The max keeps the bounds in the order std::clamp requires.
    const int maxLeft = std::max(theme().spacing.sm, windowWidth - width - theme().spacing.sm);
    const int left = std::clamp(pill.left(), theme().spacing.sm, maxLeft);
    const int top = pill.top() + pill.height() - kCompanyMenuOverlap;
    return {left, top, width, cardHeight};
}

QRect externalMenuGeometry(const QRect &card, int cardHeight)
{
    return {card.left(), card.top() + card.height() - kCompanyMenuOverlap, kExternalMenuWidth,
            cardHeight};
}

QString firstGrapheme(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("-");
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    // A letter followed by a combining accent ends at 2, so both code units are kept; without a
    // boundary (-1) one unit is taken.
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1);
}

void paintLetterAvatar(QPainter &painter, const QRectF &box, const QString &letter,
                       const QColor &fill, const QColor &text)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(box);
    painter.setPen(text);
    painter.setFont(theme().font(box.height() * 0.45, QFont::DemiBold));
    painter.drawText(box, Qt::AlignCenter, letter.toUpper());
    painter.restore();
}

} // namespace tavrin
