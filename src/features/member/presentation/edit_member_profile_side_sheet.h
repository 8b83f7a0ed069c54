#pragma once

#include "core/state/subscription.h"
#include "features/member/presentation/edit_member_profile_notifier.h"
#include "shared/member_picker/company_member.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace tavrin {

class CommonButton;
class CommonTextField;
class ProviderContainer;

/// One member's photo, name and position, saved with one "Update". Whenever
/// anything reached the service the opener's refresh runs, also when a later
/// part of the save failed, so the list behind never shows a stale member.
class EditMemberProfileSideSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesktopWidth = 420;

    EditMemberProfileSideSheet(ProviderContainer &container, CompanyMember member,
                               std::function<void()> onChanged, QWidget *parent = nullptr);
    ~EditMemberProfileSideSheet() override;

    [[nodiscard]] CommonTextField *nameField() const { return m_name; }
    [[nodiscard]] CommonButton *updateButton() const { return m_update; }
    [[nodiscard]] QWidget *cameraButton() const { return m_camera; }
    [[nodiscard]] QWidget *positionPicker() const { return m_position; }
    QCoro::Task<> save();
    QCoro::Task<> editName();
    /// The width the sheets open with beside `context`.
    [[nodiscard]] static qreal widthFor(const QWidget *context);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render(const EditMemberProfileState &state);
    [[nodiscard]] EditMemberProfileNotifier &editor();

    ProviderContainer &m_container;
    CompanyMember m_member;
    std::function<void()> m_onChanged;
    bool m_mayEditProfile;
    bool m_mayAssignRole;
    std::optional<QString> m_shownError;
    CommonTextField *m_name = nullptr;
    CommonButton *m_update = nullptr;
    QWidget *m_camera = nullptr;
    QWidget *m_position = nullptr;
    QWidget *m_avatarShade = nullptr;
    Subscription m_editorSub;
};

/// The name on its own, in a second sheet; completes with the new trimmed
/// name, or none when closed otherwise.
class EditMemberNameSideSheet final : public QWidget {
    Q_OBJECT
public:
    EditMemberNameSideSheet(CompanyMember member, QString name, QWidget *parent = nullptr);
    ~EditMemberNameSideSheet() override;

    [[nodiscard]] CommonTextField *nameField() const { return m_name; }
    [[nodiscard]] CommonButton *updateButton() const { return m_update; }
    [[nodiscard]] bool canSubmit() const;
    void apply();

    [[nodiscard]] static QCoro::Task<std::optional<QString>>
    show(QWidget *context, QString name, CompanyMember member, qreal width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QString m_start;
    CommonTextField *m_name;
    CommonButton *m_update;
};

/// The member's e-mail and phone, read-only; nothing when neither is given.
[[nodiscard]] bool memberHasContactData(const CompanyMember &member);

/// Opens the profile editor on the right; `onChanged` runs after a save.
[[nodiscard]] QCoro::Task<> showEditMemberProfileSideSheet(ProviderContainer &container,
                                                           QWidget *context, CompanyMember member,
                                                           std::function<void()> onChanged);

} // namespace tavrin
