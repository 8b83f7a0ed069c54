#pragma once

#include "shared/states/view_binding.h"

#include <QWidget>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QToolButton;
QT_END_NAMESPACE

namespace tavrin {

class CommonCachedAvatar;
class ProfileActionTile;
class ProviderContainer;

/// The user's personal hub: who is signed in and in which company, and one
/// tap to each personal preference.
class UserProfileSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit UserProfileSideSheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~UserProfileSideSheet() override;

    [[nodiscard]] QString shownName() const;

private:
    void renderUser();

    ProviderContainer &m_container;
    QWidget *m_avatarSlot;
    CommonCachedAvatar *m_avatar = nullptr;
    QLabel *m_name;
    QLabel *m_role;
    QLabel *m_company;
    ProfileActionTile *m_interfaceTile = nullptr;
    ProfileActionTile *m_soundTile = nullptr;
    QToolButton *m_edit = nullptr;
    ViewBinding m_binding;
};

/// Opens the sheet at the right of `context`'s window.
void showUserProfileSideSheet(ProviderContainer &container, QWidget *context);

/// The desktop profile sheet: banner, name (opening the name editor), e-mail
/// and phone, sign-out and account deletion.
class ProfileEditSidesheet final : public QWidget {
    Q_OBJECT
public:
    explicit ProfileEditSidesheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~ProfileEditSidesheet() override;

    [[nodiscard]] bool isUploadingPhoto() const { return m_uploading; }

private:
    /// Picks a picture and makes it the profile photo; ignored while one uploads.
    QCoro::Task<> pickPhoto();
    void showAvatar(const std::optional<QString> &photo, const QString &name);

    ProviderContainer &m_container;
    QLabel *m_bannerName;
    QLabel *m_nameValue;
    QWidget *m_avatarSlot = nullptr;
    QToolButton *m_photoButton = nullptr;
    std::optional<std::optional<QString>> m_shownPhoto;
    bool m_uploading = false;
    ViewBinding m_binding;
};

void showProfileEditSidesheet(ProviderContainer &container, QWidget *context);

} // namespace tavrin
