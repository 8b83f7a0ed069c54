#pragma once

#include "features/organization_chart/domain/department.h"
#include "shared/menus/common_popup_menu_button.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class AppTheme;

/// What the card's three-dots menu offers, by the current role.
struct DepartmentCardPermissions {
    bool canView = false;
    bool canEdit = false;
    bool canDelete = false;

    [[nodiscard]] bool any() const { return canView || canEdit || canDelete; }
    bool operator==(const DepartmentCardPermissions &) const = default;
};

/// The card's menu entries; their values are these actions.
enum class DepartmentCardAction : quint8 { viewDetails, edit, remove };

/// Everything one card shows.
struct DepartmentCardModel {
    Department department;
    bool selected = false;
    int subCount = 0;
    DepartmentCardPermissions permissions;
};

/// One department on the chart's surface: the initials tile, the name and
/// level, the counts, up to three member avatars with a "+N" badge, and the
/// three-dots menu. The chart paints the cards itself (so thousands pan and
/// zoom without a widget each); this class holds their drawing and geometry,
/// in surface coordinates (one unit is one pixel at 100 %).
class DepartmentNodeCard final {
public:
    DepartmentNodeCard() = delete;

    static constexpr qreal kWidth = 300;
    static constexpr int kMaxAvatars = 3;

    /// The card's height for its content (the slot is 138 high).
    [[nodiscard]] static qreal height(const Department &department);
    /// The three-dots area of a card at `card`.
    [[nodiscard]] static QRectF menuRect(const QRectF &card);
    /// The photo (or none) to draw for a member's address.
    using PhotoLookup = std::function<QImage(const std::optional<QString> &profile)>;
    static void paint(QPainter &painter, const QRectF &card, const DepartmentCardModel &model,
                      const AppTheme &theme, const AppLocalizations &l10n,
                      const PhotoLookup &photos);
    /// The menu's entries in their order, each only when permitted.
    [[nodiscard]] static QList<CommonPopupMenuEntry>
    menuEntries(const DepartmentCardPermissions &permissions, const AppLocalizations &l10n,
                const AppTheme &theme);
    /// The avatars the card draws (the first embedded members, at most
    /// three) and the number in its "+N" badge (0: no badge).
    struct AvatarSummary {
        int shown = 0;
        int more = 0;
        bool operator==(const AvatarSummary &) const = default;
    };
    [[nodiscard]] static AvatarSummary avatars(const Department &department);
    /// The card's border and fill (the highlight colour and the selection).
    struct Frame {
        QColor border;
        qreal borderWidth = 1;
        QColor fill;
        bool operator==(const Frame &) const = default;
    };
    [[nodiscard]] static Frame frame(const Department &department, bool selected,
                                     const AppTheme &theme);
};

} // namespace tavrin
