/*
 * Paints a status pill and a bordered card for one company member. Both take what they need from
 * the member in their constructors and do not follow later changes; the list page builds new ones
 * when it renders. The pill is used by the card and also by the page's table, so a change to its
 * size or colours shows in both layouts.
 */
#include "features/member/presentation/member_list_card.h"

#include "features/member/presentation/member_metrics.h"
#include "features/member/presentation/member_view_parts.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_divider.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/theme/theme_controller.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// A status "pending" gives "Pending"; the rest of the word is left as it came.
QString memberStatusText(const CompanyMember &member)
{
    if (!member.status || member.status->isEmpty())
        return u"-"_s;
    return member.status->left(1).toUpper() + member.status->mid(1);
}

// Shared by sizeHint() and paintEvent(), so the width is measured in the font the text is drawn
// in.
QFont memberPillFont()
{
    const AppTheme &t = theme();
    return t.font(t.text.labelSmall.withWeight(QFont::DemiBold));
}

} // namespace

// The comparison is exact, and a missing status is not equal to "active", so it gets the warning
// colour with the text "-". The fixed policy keeps a layout from stretching the pill beyond its
// size hint.
MemberStatusPill::MemberStatusPill(const CompanyMember &member, QWidget *parent)
    : QWidget(parent)
    , m_text(memberStatusText(member))
    , m_active(member.status == u"active"_s)
{
    setObjectName(u"memberStatusPill"_s);
    setAccessibleName(m_text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

MemberStatusPill::~MemberStatusPill() = default;

// Leaves 10 at each side and 4 above and below the text: text 44 wide and 15 high gives a pill of
// 64 by 23.
QSize MemberStatusPill::sizeHint() const
{
    const QFontMetrics metrics(memberPillFont());
    return {metrics.horizontalAdvance(m_text) + 20, metrics.height() + 8};
}

void MemberStatusPill::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor accent = m_active ? t.colors.success : t.colors.warning;
    QColor fill = accent;
    fill.setAlphaF(0.14);
    QPainterPath path;
    // Half the height as radius makes round ends: 11.5 for a height of 23.
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    painter.fillPath(path, fill);
    painter.setPen(accent);
    painter.setFont(memberPillFont());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

// Empty parts are left out together with the separator, so a device "Tablet" without an IP address
// gives just "Tablet".
QString MemberListCard::deviceText(const CompanyMember &member)
{
    QStringList parts;
    if (member.lastLogin) {
        if (member.lastLogin->device && !member.lastLogin->device->isEmpty())
            parts.append(*member.lastLogin->device);
        if (member.lastLogin->ipAddress && !member.lastLogin->ipAddress->isEmpty())
            parts.append(*member.lastLogin->ipAddress);
    }
    return parts.isEmpty() ? u"-"_s : parts.join(u" · "_s);
}

// The container is passed on to the avatar and not kept. The actions may be null, as the page
// gives none when the viewer may do nothing with the member.
MemberListCard::MemberListCard(ProviderContainer &container, const CompanyMember &member,
                               QWidget *actions, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"memberListCard_"_s + member.id);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(memberMetrics(t).cardPadding);
    column->setSpacing(t.spacing.sm);

    auto *header = new QHBoxLayout;
    header->setSpacing(memberMetrics(t).blockGap);
    CommonCachedAvatar::Options avatar;
    avatar.profile = member.profile;
    avatar.radius = 20;
    avatar.userName = member.initials();
    header->addWidget(new CommonCachedAvatar(container, avatar, this));
    auto *names = new QVBoxLayout;
    names->setSpacing(t.spacing.xxs);
    QFont bold = t.font(t.text.bodyMedium);
    bold.setBold(true);
    QLabel *name = member_view::label(member.name, bold, t.colors.primaryText, this);
    name->setObjectName(u"memberCardName"_s);
    names->addWidget(name);
    names->addWidget(member_view::label(member_view::orDash(member.email), t.font(t.text.bodySmall),
                                        t.hintColor, this));
    header->addLayout(names, 1);
    header->addWidget(new MemberStatusPill(member, this), 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(new CommonDivider(std::nullopt, this));

    auto *details = new QGridLayout;
    details->setHorizontalSpacing(t.spacing.lg);
    details->setVerticalSpacing(t.spacing.xs);
    const auto row = [&](int index, const QString &caption, const QString &value,
                         const QString &objectName) {
        details->addWidget(member_view::label(caption, t.font(t.text.bodySmall), t.hintColor, this),
                           index, 0);
        QLabel *shown =
            member_view::label(value, t.font(t.text.bodySmall), t.colors.primaryText, this);
        shown->setObjectName(objectName);
        details->addWidget(shown, index, 1);
    };
    row(0, AppLocalizations::of(parent).pickersRoleHint(),
        member.role && !member.role->name.isEmpty() ? member.role->name : u"-"_s,
        u"memberCardRole"_s);
    row(1, AppLocalizations::of(parent).memberDevice(), deviceText(member), u"memberCardDevice"_s);
    // The value column takes the spare width, so the captions stay about as wide as their text.
    details->setColumnStretch(1, 1);
    column->addLayout(details);
    if (actions) {
        // From here the card is the parent, so the actions are deleted with it.
        actions->setParent(this);
        column->addWidget(actions, 0, Qt::AlignRight);
    }
}

MemberListCard::~MemberListCard() = default;

void MemberListCard::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-unit inset keeps the 1-wide border within the widget, so no side of it is clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, t.scheme.surface);
    painter.setPen(QPen(t.colors.cardBorder, 1));
    painter.drawPath(path);
}

} // namespace tavrin

#include "moc_member_list_card.cpp"
