#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "core/state/subscription.h"
#include "features/ai_settings/domain/behaviours/bot_behavior_records.h"
#include "shared/states/view_binding.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class FlowLayout;
class ProviderContainer;

enum class AvatarSource : quint8 { predefined, custom };

/// A failure to report once: picking failed, or the upload did (its text).
struct AvatarError {
    enum class Kind : quint8 { pickFailed, uploadFailed };
    Kind kind = Kind::pickFailed;
    QString message;
    bool operator==(const AvatarError &) const = default;
};

/// What the picker opens with; equal arguments share one state.
struct ChangeAvatarArgs {
    std::optional<QString> url;
    std::optional<QString> id;
    std::optional<BotProfileType> type;
    bool operator==(const ChangeAvatarArgs &) const = default;
};
[[nodiscard]] size_t qHash(const ChangeAvatarArgs &args, size_t seed = 0);

/// The choice "Update" returns.
struct ChangeAvatarResult {
    QString id;
    BotProfileType type = BotProfileType::avatar;
    QString url;
    bool operator==(const ChangeAvatarResult &) const = default;
};

struct ChangeAvatarState {
    /// The own picture: its local path while it uploads, then its address.
    std::optional<QString> customPath;
    std::optional<QString> customId;
    std::optional<QString> predefinedId;
    std::optional<QString> predefinedUrl;
    std::optional<AvatarSource> activeSource;
    bool isUploading = false;
    std::optional<AvatarError> error;
    std::optional<QString> initialId;
    std::optional<BotProfileType> initialType;

    [[nodiscard]] static ChangeAvatarState from(const ChangeAvatarArgs &args);
    [[nodiscard]] std::optional<QString> selectedId() const;
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] bool canUpdate() const { return hasChanges() && !isUploading; }
    /// The result "Update" gives; none without a selected id.
    [[nodiscard]] std::optional<ChangeAvatarResult> result() const;
    bool operator==(const ChangeAvatarState &) const = default;
};

/// Picks a picture from disk (fitted to 1024 px, JPEG at quality 80); none
/// when the user cancels, a failure when the picture cannot be read.
using AvatarImagePicker = std::function<QCoro::Task<Result<std::optional<QString>>>(QWidget *)>;
/// Uploads a picked picture as the persona's profile; its id and address.
struct UploadedAvatar {
    QString id;
    QString url;
};
using AvatarUploader = std::function<QCoro::Task<Result<UploadedAvatar>>(QString path)>;

/// The desktop's image dialog and the uploader with the persona's type; a
/// test replaces them.
extern const Provider<AvatarImagePicker> avatarImagePickerProvider;
extern const Provider<AvatarUploader> avatarUploaderProvider;

class ChangeAvatarNotifier final : public StateNotifier<ChangeAvatarState> {
public:
    ChangeAvatarNotifier(Ref ref, const ChangeAvatarArgs &args);
    ~ChangeAvatarNotifier() override;

    void selectPredefined(QString url, QString id);
    /// Picks and uploads an own picture; nothing while one uploads. A failed
    /// upload keeps the local picture, unchosen, and reports why.
    QCoro::Task<> pickAndUploadCustom(QWidget *dialogParent);
    void clearError();

private:
    Ref m_ref;
    AliveGuard m_alive;
};

extern const NotifierProviderFamily<ChangeAvatarNotifier, ChangeAvatarArgs> changeAvatarProvider;

/// The persona's picture: the own-picture tile above the service's avatars.
/// It saves nothing: "Update" returns the choice.
class ChangeAvatarSideSheet final : public QWidget {
    Q_OBJECT
public:
    ChangeAvatarSideSheet(ProviderContainer &container, ChangeAvatarArgs args,
                          QWidget *parent = nullptr);
    ~ChangeAvatarSideSheet() override;

    /// 30 % of a desktop-size window's width, the full width otherwise.
    [[nodiscard]] static QCoro::Task<std::optional<ChangeAvatarResult>>
    show(QWidget *context, ProviderContainer &container, std::optional<QString> id,
         std::optional<QString> url, std::optional<BotProfileType> type);

    [[nodiscard]] ChangeAvatarNotifier &notifier() const;
    [[nodiscard]] CommonButton *updateButton() const { return m_update; }

private:
    void render();

    ProviderContainer &m_container;
    ChangeAvatarArgs m_args;
    QWidget *m_own = nullptr;
    FlowLayout *m_grid = nullptr;
    QVBoxLayout *m_gridColumn = nullptr;
    QWidget *m_gridHost = nullptr;
    CommonButton *m_update = nullptr;
    Subscription m_keepState;
    Subscription m_keepAvatars;
    ViewBinding m_binding;
};

} // namespace tavrin

Q_DECLARE_METATYPE(tavrin::ChangeAvatarResult)
