#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/state_notifier.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class ConversationRepository;
class QxUploadProbe;
struct UploadedFile;

/// A group's photo and name as changed in this session, and the state of the
/// last change. Every new state clears both errors unless it sets one.
struct GroupInfoState {
    bool isUploadingPhoto = false;
    bool isUpdatingName = false;
    std::optional<QString> photoError;
    std::optional<QString> nameError;
    bool lastPhotoUploadSuccess = false;
    bool lastNameUpdateSuccess = false;
    std::optional<QString> currentName;
    std::optional<QString> currentPhotoUrl;

    bool operator==(const GroupInfoState &) const = default;
};

/// One per conversation slug for the session, so a rename or a new photo
/// outlives the sheet.
class GroupInfoNotifier final : public StateNotifier<GroupInfoState> {
public:
    /// `uploads` is asked for the upload client only when a photo is sent.
    GroupInfoNotifier(QString slug, std::function<std::shared_ptr<QxUploadProbe>()> uploads,
                      std::shared_ptr<ConversationRepository> conversations,
                      std::function<void()> refreshLists);
    ~GroupInfoNotifier() override;

    /// Only before any change: a reopened sheet shows the changed name and
    /// photo, not the opener's.
    void initialize(std::optional<QString> name, std::optional<QString> photo);
    /// Uploads the picture as the group's photo and links it to the
    /// conversation; refused while an upload runs.
    [[nodiscard]] QCoro::Task<Result<UploadedFile>> uploadPhoto(QString filePath,
                                                                QString conversationId);
    /// Renames the conversation; ignored while a rename runs.
    [[nodiscard]] QCoro::Task<> updateName(QString name);

private:
    void failPhoto(const QString &text);

    QString m_slug;
    std::function<std::shared_ptr<QxUploadProbe>()> m_uploads;
    std::shared_ptr<ConversationRepository> m_conversations;
    std::function<void()> m_refreshLists;
    AliveGuard m_alive;
};

/// Per conversation slug, for the life of the session container.
extern const NotifierProviderFamily<GroupInfoNotifier, QString> groupInfoProvider;

} // namespace tavrin
