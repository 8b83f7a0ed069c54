#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "features/member/domain/member_repository.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class MemberPhotoPort;

struct EditMemberProfileState {
    bool isLoading = false;
    std::optional<QString> error;
    QString baselineName;
    QString name;
    std::optional<QString> baselineRoleId;
    std::optional<QString> selectedRoleId;
    /// A photo uploaded but not yet saved.
    std::optional<QString> pendingUploadId;
    /// The picked photo's local path, shown instead of the saved one.
    std::optional<QString> previewPath;
    bool isUploadingPhoto = false;

    [[nodiscard]] bool hasNameChange() const { return name.trimmed() != baselineName.trimmed(); }
    [[nodiscard]] bool hasAvatarChange() const
    {
        return pendingUploadId && !pendingUploadId->isEmpty();
    }
    [[nodiscard]] bool hasRoleChange() const
    {
        return selectedRoleId && selectedRoleId != baselineRoleId;
    }
    [[nodiscard]] bool hasChanges() const
    {
        return hasNameChange() || hasAvatarChange() || hasRoleChange();
    }
    [[nodiscard]] bool canSubmit() const
    {
        return hasChanges() && !name.trimmed().isEmpty() && !isLoading && !isUploadingPhoto;
    }
    bool operator==(const EditMemberProfileState &) const = default;
};

/// Stages a member's name, photo and position and saves them with one call
/// each. What was saved becomes the baseline at once, so after a partial
/// failure only the unsaved change is still pending.
class EditMemberProfileNotifier final : public StateNotifier<EditMemberProfileState> {
public:
    EditMemberProfileNotifier(std::shared_ptr<MemberRepository> repository,
                              std::shared_ptr<MemberPhotoPort> photos);
    ~EditMemberProfileNotifier() override;

    void seed(QString name, std::optional<QString> roleId);
    void stageName(QString name);
    void selectRole(QString roleId);
    void clearSelectedRole();
    void clearError();
    /// Picks and uploads a photo; a second call while one runs does nothing.
    [[nodiscard]] QCoro::Task<> pickAndUploadPhoto(QString failureText, QString userId,
                                                   QWidget *dialogParent);
    /// Saves what changed; false when nothing may be saved or a save failed.
    [[nodiscard]] QCoro::Task<bool> submit(QString userId);
    /// Whether anything reached the service since the seed.
    [[nodiscard]] bool savedAnything() const { return m_savedAnything; }

private:
    void setEditError(QString error, bool endSave);

    std::shared_ptr<MemberRepository> m_repository;
    std::shared_ptr<MemberPhotoPort> m_photos;
    bool m_photoBusy = false;
    bool m_savedAnything = false;
    AliveGuard m_alive;
};

/// One editor, disposed when no sheet watches it.
extern const NotifierProvider<EditMemberProfileNotifier> editMemberProfileProvider;

} // namespace tavrin
