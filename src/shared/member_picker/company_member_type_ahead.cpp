#include "shared/member_picker/company_member_type_ahead.h"

#include "core/state/provider_container.h"
#include "shared/controls/common_svg.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/member_picker/company_select_members_provider.h"
#include "shared/member_picker/member_picker_menu.h"
#include "shared/menus/anchored_dropdown.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/text/text_helpers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr qreal kMemberPickerDefaultWidth = 300;
constexpr int kMemberPickerTriggerHeight = 40;
constexpr int kTriggerAvatar = 22;
constexpr int kTriggerAvatarStep = 16;
constexpr int kTriggerAvatarsShown = 3;
constexpr int kTriggerContentLeft = 12 + 18 + 8;

} // namespace

/// The compact trigger: icon, hint or avatar stack, chevron.
class MemberPickerTrigger final : public QWidget {
public:
    MemberPickerTrigger(ProviderContainer &container, CompanyMemberTypeAhead &picker,
                        AnchoredDropdown &dropdown)
        : m_container(container)
        , m_picker(picker)
        , m_dropdown(dropdown)
    {
        setObjectName(u"memberPickerTrigger"_s);
        setFixedHeight(kMemberPickerTriggerHeight);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        themeController().bind(this, [this](const AppTheme &) { update(); });
    }

    void refresh()
    {
        qDeleteAll(m_avatars);
        m_avatars.clear();
        m_ids.clear();
        m_more = 0;
        const QSet<QString> &chosen = m_picker.workingSelection();
        QList<CompanyMember> picked;
        for (const CompanyMember &m : m_picker.rosterData())
            if (chosen.contains(m.id))
                picked.append(m);
        for (int i = 0; i < picked.size() && i < kTriggerAvatarsShown; ++i) {
            const CompanyMember &m = picked.at(i);
            CommonCachedAvatar::Options avatar;
            avatar.profile = m.profile;
            avatar.radius = kTriggerAvatar / 2.0;
            avatar.userName = m.name;
            avatar.backgroundColor = senderAvatarColor(m.name);
            auto *view = new CommonCachedAvatar(m_container, std::move(avatar), this);
            view->move(kTriggerContentLeft + kTriggerAvatarStep * i,
                       (kMemberPickerTriggerHeight - kTriggerAvatar) / 2);
            view->show();
            m_avatars.append(view);
            m_ids.append(m.id);
        }
        m_more = int(picked.size()) - int(m_ids.size());
        update();
    }

    [[nodiscard]] const QStringList &ids() const { return m_ids; }
    [[nodiscard]] int more() const { return m_more; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        const auto &options = m_picker.options();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(options.borderColor.value_or(AppColors::paleFieldBorder()), 1));
        painter.setBrush(t.scheme.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        CommonSvg::paint(painter, QRectF(12, (height() - 18) / 2.0, 18, 18),
                         u"assets/svgs/custom_icon.svg"_s, t.colors.primaryText);
        const QRectF chevron(width() - 12 - 18, (height() - 18) / 2.0, 18, 18);
        painter.save();
        painter.translate(chevron.center());
        if (m_dropdown.isOpen())
            painter.rotate(180);
        CommonSvg::paint(painter, QRectF(-9, -9, 18, 18), u"assets/svgs/chevron_down_icon.svg"_s,
                         t.colors.primaryText);
        painter.restore();
        const QRectF content(kTriggerContentLeft, 0, chevron.left() - 8 - kTriggerContentLeft,
                             height());
        if (m_picker.workingSelection().isEmpty() && options.hint) {
            painter.setFont(t.font(t.text.bodyMedium));
            painter.setPen(t.scheme.onSurfaceVariant);
            painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft,
                             painter.fontMetrics().elidedText(*options.hint, Qt::ElideRight,
                                                              int(content.width())));
            return;
        }
        if (m_more <= 0)
            return;
        const QString text = m_more > 99 ? u"99+"_s : QString::number(m_more) + u'+';
        const QFont font = t.font(t.text.labelSmall.withWeight(QFont::DemiBold));
        painter.setFont(font);
        const qreal stack = kTriggerAvatarStep * (m_ids.size() - 1) + kTriggerAvatar;
        const qreal pillWidth = painter.fontMetrics().horizontalAdvance(text) + 12;
        const QRectF pill(content.left() + stack + 4, (height() - kTriggerAvatar) / 2.0,
                          qMax<qreal>(pillWidth, kTriggerAvatar), kTriggerAvatar);
        QColor fill = t.isDark() ? t.scheme.onSurface : AppColors::brandLight();
        fill.setAlphaF(t.isDark() ? 0.12 : 0.10);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(pill, kTriggerAvatar / 2.0, kTriggerAvatar / 2.0);
        painter.setPen(t.colors.primaryText);
        painter.drawText(pill, Qt::AlignCenter, text);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_picker.toggleMenu();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down: m_picker.toggleMenu(); return;
        default: QWidget::keyPressEvent(event);
        }
    }

private:
    ProviderContainer &m_container;
    CompanyMemberTypeAhead &m_picker;
    AnchoredDropdown &m_dropdown;
    QList<QWidget *> m_avatars;
    QStringList m_ids;
    int m_more = 0;
};

CompanyMemberTypeAhead::CompanyMemberTypeAhead(ProviderContainer &container, Options options,
                                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_options(std::move(options))
    , m_selected(m_options.selectedIds.begin(), m_options.selectedIds.end())
    , m_dropdown(nullptr)
{
    setObjectName(u"companyMemberTypeAhead"_s);
    setFixedWidth(qRound(m_options.width.value_or(kMemberPickerDefaultWidth)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    AnchoredDropdown::Options dropdown;
    dropdown.width = AnchoredDropdownWidth::matchTrigger();
    dropdown.offset = QPoint(0, 4);
    dropdown.autoFlip = m_options.autoFlip;
    dropdown.trigger = [this](AnchoredDropdown &d) {
        m_trigger = new MemberPickerTrigger(m_container, *this, d);
        return m_trigger;
    };
    dropdown.menu = [this](std::function<void()>) {
        auto *menu = new MemberPickerMenu(m_container, *this);
        m_menu = menu;
        return menu;
    };
    m_dropdown = new AnchoredDropdown(std::move(dropdown), this);
    connect(m_dropdown, &AnchoredDropdown::openChanged, this, [this](bool open) {
        if (m_trigger)
            m_trigger->update();
        if (open)
            requestRoster();
    });
    column->addWidget(m_dropdown);
    if (m_options.roster)
        m_roster = *m_options.roster;
    refresh();
    if (!m_selected.isEmpty()) {
        // Draw the chosen members' avatars without the menu having been opened.
        QTimer::singleShot(0, this, [this] { requestRoster(); });
    }
}

CompanyMemberTypeAhead::~CompanyMemberTypeAhead() = default;

void CompanyMemberTypeAhead::setSelectedIds(QStringList ids)
{
    const bool same = sameMemberIds(m_options.selectedIds, ids);
    m_options.selectedIds = std::move(ids);
    if (same)
        return;
    m_selected = QSet<QString>(m_options.selectedIds.begin(), m_options.selectedIds.end());
    refresh();
}

void CompanyMemberTypeAhead::setRoster(Roster roster)
{
    m_options.roster = roster;
    onRoster(std::move(roster));
}

bool CompanyMemberTypeAhead::isOpen() const
{
    return m_dropdown->isOpen();
}

void CompanyMemberTypeAhead::toggleMenu()
{
    m_dropdown->toggle();
}

QStringList CompanyMemberTypeAhead::avatarIds() const
{
    return m_trigger ? m_trigger->ids() : QStringList();
}

int CompanyMemberTypeAhead::moreCount() const
{
    return m_trigger ? qMax(0, m_trigger->more()) : 0;
}

void CompanyMemberTypeAhead::requestRoster()
{
    if (m_requested)
        return;
    m_requested = true;
    if (m_options.roster)
        return;
    m_rosterSubscription = m_container.listen(
        companySelectMembersProvider, [this](const Roster &value) { onRoster(value); },
        FireImmediately::Yes);
}

void CompanyMemberTypeAhead::onRoster(Roster roster)
{
    m_roster = std::move(roster);
    reportResolved();
    refresh();
}

void CompanyMemberTypeAhead::reportResolved()
{
    if (m_resolvedReported || !m_roster.hasValue())
        return;
    m_resolvedReported = true;
    if (!m_options.onResolved || m_options.selectedIds.isEmpty())
        return;
    const QSet<QString> initial(m_options.selectedIds.begin(), m_options.selectedIds.end());
    QList<CompanyMember> members;
    for (const CompanyMember &m : *m_roster.value())
        if (initial.contains(m.id))
            members.append(m);
    if (members.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, members] { m_options.onResolved(members); });
}

QList<CompanyMember> CompanyMemberTypeAhead::rosterData() const
{
    return m_roster.hasValue() ? *m_roster.value() : QList<CompanyMember>();
}

void CompanyMemberTypeAhead::setQuery(QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == m_query)
        return;
    m_query = trimmed;
    refresh();
}

void CompanyMemberTypeAhead::toggleMember(const QString &id)
{
    QSet<QString> next = m_selected;
    if (!next.remove(id))
        next.insert(id);
    commit(std::move(next));
}

void CompanyMemberTypeAhead::toggleSelectAll()
{
    const QList<CompanyMember> visible = filterCompanyMembersByName(rosterData(), m_query);
    if (visible.isEmpty())
        return;
    QSet<QString> next = m_selected;
    bool all = true;
    for (const CompanyMember &m : visible)
        all = all && next.contains(m.id);
    for (const CompanyMember &m : visible) {
        if (all)
            next.remove(m.id);
        else
            next.insert(m.id);
    }
    if (!all)
        m_dropdown->close();
    commit(std::move(next));
}

void CompanyMemberTypeAhead::commit(QSet<QString> ids)
{
    m_selected = std::move(ids);
    QList<CompanyMember> chosen;
    for (const CompanyMember &m : rosterData())
        if (m_selected.contains(m.id))
            chosen.append(m);
    refresh();
    if (m_options.onChanged)
        m_options.onChanged(chosen);
}

void CompanyMemberTypeAhead::retry()
{
    // The Retry button is rebuilt by what follows: leave its click first.
    QTimer::singleShot(0, this, [this] {
        if (m_options.onRetry)
            m_options.onRetry();
        else
            m_container.invalidate(companySelectMembersProvider);
    });
}

void CompanyMemberTypeAhead::refresh()
{
    if (m_trigger)
        m_trigger->refresh();
    if (m_menu) {
        m_menu->render();
        m_dropdown->relayoutMenu();
    }
}

} // namespace tavrin

#include "moc_company_member_type_ahead.cpp"
