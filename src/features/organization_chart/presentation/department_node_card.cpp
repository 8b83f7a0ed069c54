/*
 * Draws one department card with a painter and answers the geometry questions that go with it. All
 * of it is stateless: the caller passes the card's rectangle, its model, the theme and a photo
 * lookup, and the same constants place the drawing, the height and the menu area. Drawing runs
 * from back to front, from shadow and fill to the avatar row, so later parts may cover earlier
 * ones. The menu entries carry action values that the canvas turns back into calls.
 */
#include "features/organization_chart/presentation/department_node_card.h"

#include "l10n/app_localizations.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/app_theme.h"
#include "utils/text/text_helpers.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qreal kCardPadding = 14;
constexpr qreal kCardTile = 40;
// 14 + 40 + 12 = 66 from the card's top.
constexpr qreal kCardCountsTop = kCardPadding + kCardTile + 12;
constexpr qreal kCardCountsHeight = 18;
// 66 + 18 + 10 = 94 from the card's top.
constexpr qreal kCardAvatarsTop = kCardCountsTop + kCardCountsHeight + 10;
constexpr qreal kCardAvatar = 26;
// Less than the avatar's 26, so neighbours overlap by 8.
constexpr qreal kCardAvatarStep = 18;

void paintCardAvatar(QPainter &painter, const QRectF &circle, const DepartmentMember &member,
                     const AppTheme &t, const DepartmentNodeCard::PhotoLookup &photos)
{
    painter.setPen(Qt::NoPen);
    // The ring in the surface colour separates overlapping avatars.
    painter.setBrush(t.scheme.surface);
    painter.drawEllipse(circle.adjusted(-2, -2, 2, 2));
    // An empty lookup or a null image, as while a photo is still loading, falls through to the
    // initials.
    const QImage photo = photos ? photos(member.profile) : QImage();
    if (!photo.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        // The clip has to be undone, or everything drawn after this photo would be cut to its
        // circle.
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(circle, photo);
        painter.restore();
        return;
    }
    const QString initials =
        member.initials.isEmpty() ? departmentInitials(member.name) : member.initials;
    // The colour follows the same fallback as the text: the initials when present, otherwise the
    // name.
    painter.setBrush(senderAvatarColor(member.initials.isEmpty() ? member.name : member.initials));
    painter.drawEllipse(circle);
    painter.setPen(AppColors::white());
    painter.setFont(t.unscaledFont(t.text.micro.withWeight(QFont::Bold)));
    painter.drawText(circle, Qt::AlignCenter, initials.left(2));
}

} // namespace

// Without embedded members the card ends below the counts: 66 + 18 + 14 = 98. With them it ends
// below the avatars: 94 + 26 + 14 = 134. The test must match the one in paint(), or the avatar row
// would fall outside the card.
qreal DepartmentNodeCard::height(const Department &department)
{
    const qreal content = department.members.isEmpty() ? kCardCountsTop + kCardCountsHeight
                                                       : kCardAvatarsTop + kCardAvatar;
    return content + kCardPadding;
}

// A 24 unit square centred on the initials tile's height: it spans 22 to 46 from the card's top,
// the tile 14 to 54, and both have their middle at 34.
QRectF DepartmentNodeCard::menuRect(const QRectF &card)
{
    return QRectF(card.right() - kCardPadding - 24, card.top() + kCardPadding + 8, 24, 24);
}

DepartmentNodeCard::AvatarSummary DepartmentNodeCard::avatars(const Department &department)
{
    // No avatar row at all without embedded members, whatever the count says.
    if (department.members.isEmpty())
        return AvatarSummary{};
    const int shown = int(std::min<qsizetype>(kMaxAvatars, department.members.size()));
    // The badge counts from the reported total, not from the embedded list: a count of 10 with 5
    // embedded members gives 3 shown and "+7". The max keeps a count lower than the avatars shown
    // from going negative.
    return AvatarSummary{shown, std::max(0, department.memberCount - shown)};
}

DepartmentNodeCard::Frame DepartmentNodeCard::frame(const Department &department, bool selected,
                                                    const AppTheme &t)
{
    const bool dark = t.isDark();
    // Selection is tested first, so a selected card hides its highlight colour.
    if (selected) {
        return Frame{t.brandAccent(AppColors::brandLight()), 1.5,
                     dark ? t.scheme.surface : AppColors::paleBrandTint()};
    }
    if (department.color) {
        // A code that does not read draws the primary colour.
        const QColor color = AppColors::parseHexColor(*department.color, t.scheme.primary);
        // The tint is translucent and relies on paint() laying the surface colour under it.
        return Frame{color, 1, AppColors::withAlpha(color, dark ? 0.14 : 0.06)};
    }
    return Frame{dark ? t.scheme.outlineVariant : AppColors::softBrandTint(), 1, t.scheme.surface};
}

// The painter must already map surface units to the widget. Its state is saved at the start and
// restored at the end, so cards can be painted one after another.
void DepartmentNodeCard::paint(QPainter &painter, const QRectF &card,
                               const DepartmentCardModel &model, const AppTheme &t,
                               const AppLocalizations &l10n, const PhotoLookup &photos)
{
    const Department &department = model.department;
    const Frame look = frame(department, model.selected, t);
    const qreal radius = t.radius.lg;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // A soft shadow: two faint offset layers, stronger in the dark theme.
    painter.setPen(Qt::NoPen);
    const QColor shade = AppColors::withAlpha(t.scheme.shadow, t.isDark() ? 0.28 : 0.06);
    // The layers sit 1.5 and 3 units lower; where they overlap the shade adds up, which softens
    // the lower edge.
    for (int layer = 1; layer <= 2; ++layer) {
        painter.setBrush(shade);
        painter.drawRoundedRect(card.translated(0, 1.5 * layer), radius, radius);
    }
    // The fill over the surface, so that a tint reads the same on any ground.
    QPainterPath shape;
    shape.addRoundedRect(card, radius, radius);
    painter.fillPath(shape, t.scheme.surface);
    painter.fillPath(shape, look.fill);
    painter.setPen(QPen(look.border, look.borderWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the outline moves in by half its width (0.75 for a selected
    // card) to stay inside the card.
    const qreal inset = look.borderWidth / 2;
    painter.drawRoundedRect(card.adjusted(inset, inset, -inset, -inset), radius, radius);

    // The initials tile.
    const QRectF tile(card.left() + kCardPadding, card.top() + kCardPadding, kCardTile, kCardTile);
    painter.setPen(Qt::NoPen);
    painter.setBrush(senderAvatarColor(department.name));
    painter.drawRoundedRect(tile, t.radius.md, t.radius.md);
    painter.setPen(AppColors::white());
    painter.setFont(t.unscaledFont(t.text.titleSmall.withWeight(QFont::Bold)));
    painter.drawText(tile, Qt::AlignCenter, department.initials());

    // Name and level.
    const qreal textLeft = tile.right() + 12;
    // The menu's space is kept free even when no dots are drawn. On a card 300 wide the text
    // starts at 66, the menu at 262, and 188 units remain for the text.
    const qreal textWidth = menuRect(card).left() - 8 - textLeft;
    const QFont nameFont = t.unscaledFont(t.text.titleSmall.withWeight(QFont::Bold));
    painter.setFont(nameFont);
    painter.setPen(t.colors.primaryText);
    // 22 for the name and 18 for the level below it add up to the tile's height of 40.
    const QRectF nameRect(textLeft, tile.top(), textWidth, 22);
    painter.drawText(
        nameRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(nameFont).elidedText(department.name, Qt::ElideRight, textWidth));
    const QFont levelFont = t.unscaledFont(t.text.micro.withWeight(QFont::DemiBold));
    painter.setFont(levelFont);
    painter.setPen(t.hintColor);
    painter.drawText(QRectF(textLeft, nameRect.bottom(), textWidth, 18),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     department.parentId ? l10n.orgChartSubDepartment() : l10n.orgChartTopLevel());

    // The three dots, only when the role may do something with the card.
    if (model.permissions.any()) {
        const QRectF dots = menuRect(card);
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.hintColor);
        for (int i = -1; i <= 1; ++i)
            painter.drawEllipse(QPointF(dots.center().x(), dots.center().y() + 5 * i), 1.8, 1.8);
    }

    // Counts.
    const QFont countFont = t.unscaledFont(t.text.bodySmall);
    painter.setFont(countFont);
    painter.setPen(t.colors.primaryText);
    const QString members = l10n.orgChartMemberCount(department.memberCount);
    const QRectF countRow(card.left() + kCardPadding, card.top() + kCardCountsTop,
                          card.width() - 2 * kCardPadding, kCardCountsHeight);
    painter.drawText(countRow, Qt::AlignLeft | Qt::AlignVCenter, members);
    // Measured with the font just drawn, so the second count starts 8 units after the first
    // however long its text is.
    const qreal membersWidth = QFontMetricsF(countFont).horizontalAdvance(members);
    painter.setPen(t.hintColor);
    painter.drawText(countRow.adjusted(membersWidth + 8, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     u"·  "_s + l10n.orgChartSubCount(model.subCount));

    // Avatars and the "+N" badge.
    if (!department.members.isEmpty()) {
        const AvatarSummary summary = avatars(department);
        const qsizetype shown = summary.shown;
        qreal x = card.left() + kCardPadding;
        const qreal y = card.top() + kCardAvatarsTop;
        // Left to right, so each avatar's ring covers the edge of the one before it.
        for (qsizetype i = 0; i < shown; ++i) {
            paintCardAvatar(painter, QRectF(x, y, kCardAvatar, kCardAvatar), department.members[i],
                            t, photos);
            x += kCardAvatarStep;
        }
        const int more = summary.more;
        if (more > 0) {
            // x has already moved on, so the badge takes the next place in the row: after avatars
            // at 14, 32 and 50 it starts at 68.
            const QRectF badge(x, y, kCardAvatar, kCardAvatar);
            painter.setPen(Qt::NoPen);
            painter.setBrush(t.scheme.surface);
            painter.drawEllipse(badge.adjusted(-2, -2, 2, 2));
            painter.setBrush(t.colors.tintedSurface);
            painter.drawEllipse(badge);
            painter.setPen(t.brandAccent());
            painter.setFont(t.unscaledFont(t.text.micro.withWeight(QFont::Bold)));
            painter.drawText(badge, Qt::AlignCenter, u"+"_s + QString::number(more));
        }
    }
    painter.restore();
}

QList<CommonPopupMenuEntry>
DepartmentNodeCard::menuEntries(const DepartmentCardPermissions &permissions,
                                const AppLocalizations &l10n, const AppTheme &t)
{
    // Stays empty when nothing is permitted, so callers check any() before offering the menu.
    QList<CommonPopupMenuEntry> entries;
    if (permissions.canView)
        entries.append({int(DepartmentCardAction::viewDetails),
                        l10n.orgChartViewDetails(),
                        u"assets/svgs/eye_icon.svg"_s,
                        {}});
    if (permissions.canEdit)
        entries.append({int(DepartmentCardAction::edit),
                        l10n.orgChartEditDepartment(),
                        u"assets/svgs/edit_icon.svg"_s,
                        {}});
    // Only this entry passes a colour, the theme's error colour, to mark it as destructive.
    if (permissions.canDelete)
        entries.append({int(DepartmentCardAction::remove), l10n.pendingCardDelete(),
                        u"assets/svgs/trash_icon.svg"_s, t.scheme.error});
    return entries;
}

} // namespace tavrin
