#pragma once

#include "core/state/provider.h"
#include "core/types/result.h"

#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// How the member profile editor gets a new photo to the service: the user
/// picks a picture, then it is uploaded as a "member_profile" upload for the
/// member ({"target_user_id"}), answering the service's upload id.
class MemberPhotoPort {
public:
    MemberPhotoPort() = default;
    MemberPhotoPort(const MemberPhotoPort &) = delete;
    MemberPhotoPort &operator=(const MemberPhotoPort &) = delete;
    virtual ~MemberPhotoPort();

    /// Whether photos can be uploaded at all; the editor offers no photo
    /// change otherwise.
    [[nodiscard]] virtual bool canUpload() const = 0;
    /// The picked file's path; none when the user cancelled.
    [[nodiscard]] virtual QCoro::Task<Result<std::optional<QString>>>
    pickPhoto(QWidget *parent) = 0;
    [[nodiscard]] virtual QCoro::Task<Result<QString>> uploadPhoto(QString path,
                                                                   QString targetUserId) = 0;
};

/// Picks with the kit's image picker, uploads nothing (`canUpload()` false).
[[nodiscard]] std::shared_ptr<MemberPhotoPort> pickOnlyMemberPhotoPort();

/// The photo port of the session: pick-only by default (no photo change is
/// offered); the program sets the upload server's port.
extern const Provider<std::shared_ptr<MemberPhotoPort>> memberPhotoPortProvider;

} // namespace tavrin
