#pragma once

#include "features/auth/domain/company.h"

#include <QList>
#include <QRect>
#include <QString>

#include <optional>

QT_BEGIN_NAMESPACE
class QColor;
class QPainter;
class QRectF;
QT_END_NAMESPACE

namespace tavrin {

/// How the company menu or the external-conversation menu was closed with a
/// choice. A tap outside, or the Company Settings row (which acts itself),
/// ends it with no choice.
struct CompanyMenuChoice {
    enum class Kind : quint8 {
        company,
        profile,
        personalSetting,
        createCompany,
        signOut,
        areaPage
    };
    CompanyMenuChoice() = default;
    CompanyMenuChoice(Kind chosen, std::optional<Company> toCompany = std::nullopt,
                      QString areaPageId = {})
        : kind(chosen)
        , company(std::move(toCompany))
        , pageId(std::move(areaPageId))
    {
    }

    Kind kind = Kind::profile;
    std::optional<Company> company; ///< the company to switch to (kind company)
    QString pageId;                 ///< the area's menu row (kind areaPage)
};

/// The company the pill names: the held current company when the list has its
/// id (the held record is the one a rename or a new logo patches, the list
/// only changes on its next fetch), else the first entry; none for an empty
/// list.
[[nodiscard]] std::optional<Company> selectedMenuCompany(const QList<Company> &companies,
                                                         const std::optional<Company> &current);

/// Where the company menu card goes, in the window's coordinates: at most 370
/// wide (window width − 16 on narrow windows), its left edge at the pill's,
/// kept 8 px inside the window, overlapping the pill's bottom by 10 px.
[[nodiscard]] QRect companyMenuGeometry(const QRect &pill, int windowWidth, int cardHeight);
/// The external-conversation card: 260 wide at the card's left edge, its top
/// 10 px above the card's bottom.
[[nodiscard]] QRect externalMenuGeometry(const QRect &card, int cardHeight);

/// The first user-perceived character of `name`, "-" when it is empty.
[[nodiscard]] QString firstGrapheme(const QString &name);

/// A round avatar that shows a letter (the logo and photo fall back to it).
void paintLetterAvatar(QPainter &painter, const QRectF &box, const QString &letter,
                       const QColor &fill, const QColor &text);

} // namespace tavrin
