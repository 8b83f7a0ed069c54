#pragma once

#include "core/state/async_value.h"
#include "core/state/subscription.h"
#include "shared/member_picker/company_member.h"

#include <QColor>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class AnchoredDropdown;
class MemberPickerMenu;
class MemberPickerTrigger;
class ProviderContainer;

/// The chooser of several company members: a compact trigger (icon, the
/// chosen members as overlapping avatars or a hint, chevron) opening a menu
/// with a search field, "Select All" and one ticked row per member. The
/// roster is the company's active members, fetched when first needed, or the
/// host's own list. The host holds the choice: it hears every change through
/// onChanged and passes the ids back.
class CompanyMemberTypeAhead final : public QWidget {
    Q_OBJECT
public:
    using Roster = AsyncValue<QList<CompanyMember>>;

    struct Options {
        QStringList selectedIds;
        std::function<void(const QList<CompanyMember> &)> onChanged;
        /// Once, with the members of the initial selection, when the roster
        /// first arrives.
        std::function<void(const QList<CompanyMember> &)> onResolved;
        std::optional<qreal> width;        ///< default 300
        std::optional<QColor> borderColor; ///< default 0xFF979DD6
        bool autoFlip = false;
        std::optional<QString> hint;
        /// Replaces the company roster entirely.
        std::optional<Roster> roster;
        std::function<void()> onRetry;
    };

    CompanyMemberTypeAhead(ProviderContainer &container, Options options,
                           QWidget *parent = nullptr);
    ~CompanyMemberTypeAhead() override;

    /// The host rebuilt the picker: a different set of ids replaces the
    /// working selection; the same ids in any order leave it alone.
    void setSelectedIds(QStringList ids);
    /// The host's roster changed.
    void setRoster(Roster roster);

    [[nodiscard]] const QSet<QString> &workingSelection() const { return m_selected; }
    [[nodiscard]] bool rosterRequested() const { return m_requested; }
    [[nodiscard]] const Roster &roster() const { return m_roster; }
    [[nodiscard]] QString query() const { return m_query; }
    [[nodiscard]] bool isOpen() const;
    void toggleMenu();
    [[nodiscard]] AnchoredDropdown *dropdown() const { return m_dropdown; }
    /// The open menu's content, or nullptr.
    [[nodiscard]] MemberPickerMenu *menu() const { return m_menu; }
    /// The members drawn as avatars on the trigger (at most three) and the
    /// count in the "+" pill (0 when there is none).
    [[nodiscard]] QStringList avatarIds() const;
    [[nodiscard]] int moreCount() const;

    // What the menu calls.
    void setQuery(QString text);
    void toggleMember(const QString &id);
    void toggleSelectAll();
    [[nodiscard]] QList<CompanyMember> rosterData() const;
    [[nodiscard]] const Options &options() const { return m_options; }
    void retry();

private:
    void requestRoster();
    void onRoster(Roster roster);
    void reportResolved();
    void commit(QSet<QString> ids);
    void refresh();

    ProviderContainer &m_container;
    Options m_options;
    QSet<QString> m_selected;
    bool m_requested = false;
    bool m_resolvedReported = false;
    Roster m_roster = Roster::loading();
    QString m_query;
    QString m_searchText;
    AnchoredDropdown *m_dropdown;
    MemberPickerTrigger *m_trigger = nullptr;
    QPointer<MemberPickerMenu> m_menu;
    Subscription m_rosterSubscription;
};

} // namespace tavrin
