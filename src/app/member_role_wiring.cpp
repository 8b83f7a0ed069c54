/*
 * Lends the member screens a position picker and a role form from the roles area, and a photo port
 * built on the gallery picker and the upload probe. Each piece is handed over as a provider
 * override, so the member screens need not know the classes behind it. The photo port first picks
 * a local path, then uploads a path for a given member and returns the id of the stored file.
 */
#include "app/member_role_wiring.h"

#include "core/state/provider_container.h"
#include "features/member/presentation/member_photo_port.h"
#include "features/member/presentation/member_view_parts.h"
#include "features/roles/presentation/position_typeahead.h"
#include "features/roles/presentation/role_form_page.h"
#include "features/uploads/domain/upload_providers.h"
#include "shared/navigation/page_pusher.h"

#include <QJsonObject>

#include <QPointer>

namespace tavrin {

namespace {

QWidget *memberPositionPicker(ProviderContainer &container, MemberPositionPickerOptions options,
                              QWidget *parent)
{
    // The selection callback needs the picker, yet must be set in the options before the picker
    // exists. The shared holder bridges this: it starts empty and is filled right after
    // construction. Its QPointer turns null when the widget is destroyed, so a late callback finds
    // no picker and reports an empty name.
    auto holder = std::make_shared<QPointer<PositionTypeahead>>();
    PositionTypeahead::Options picker;
    picker.initialText = options.initialText;
    picker.showLabel = options.showLabel;
    picker.height = options.height;
    picker.onSelected = [holder, onSelected = options.onSelected](const QString &id) {
        const QString name =
            *holder && (*holder)->selectedName() ? *(*holder)->selectedName() : QString();
        // The id is reported even when no name is known; the name is then empty.
        if (onSelected)
            onSelected(id, name);
    };
    picker.onCleared = options.onCleared;
    auto *shown = new PositionTypeahead(container, std::move(picker), parent);
    *holder = shown;
    return shown;
}

QCoro::Task<> openMemberRoleForm(ProviderContainer &container, QWidget *context)
{
    auto pushed = pushTo(context, new RoleFormPage(container, std::nullopt, true));
    co_await std::move(pushed);
}

// A picture from the user's library, uploaded for the member being edited.
class ProbeMemberPhotoPort final : public MemberPhotoPort {
public:
    explicit ProbeMemberPhotoPort(ProviderContainer &container)
        : m_container(container)
    {
    }

    // True without a test, because memberPhotoPortOverride makes this port only when an upload
    // server is configured.
    bool canUpload() const override { return true; }

    QCoro::Task<Result<std::optional<QString>>> pickPhoto(QWidget *) override
    {
        // The use case is read before the coroutine starts, and the static helper holds it by
        // shared pointer. A pick in progress therefore uses neither this port nor the container.
        return pickMemberPhoto(m_container.read(pickSingleGalleryImageUseCaseProvider));
    }

    QCoro::Task<Result<QString>> uploadPhoto(QString path, QString targetUserId) override
    {
        return uploadMemberPhoto(m_container.read(qxUploadProbeProvider), std::move(path),
                                 std::move(targetUserId));
    }

private:
    static QCoro::Task<Result<std::optional<QString>>>
    pickMemberPhoto(std::shared_ptr<PickSingleGalleryImageUseCase> pick)
    {
        auto picking = pick->call();
        const Result<std::optional<PickedFile>> picked = co_await std::move(picking);
        if (const Failure *failure = picked.failure())
            co_return *failure;
        std::optional<QString> path;
        // Three outcomes stay distinct: a failure, a success without a path when no file was
        // picked, and a success with the path.
        if (*picked.data())
            path = (*picked.data())->path;
        co_return Result<std::optional<QString>>::success(std::move(path));
    }

    static QCoro::Task<Result<QString>> uploadMemberPhoto(std::shared_ptr<QxUploadProbe> probe,
                                                          QString path, QString targetUserId)
    {
        // The member's id travels with the upload, so the file is tied to the member being edited
        // and not just to whoever is signed in.
        auto uploading = probe->run(std::move(path), FileUploadType::memberProfile,
                                    QJsonObject{{QStringLiteral("target_user_id"), targetUserId}});
        const Result<UploadedFile> uploaded = co_await std::move(uploading);
        if (const Failure *failure = uploaded.failure())
            co_return *failure;
        co_return Result<QString>::success(uploaded.data()->id);
    }

    // Borrowed, so the container must outlive the port.
    ProviderContainer &m_container;
};

} // namespace

Override memberPhotoPortOverride(const AppConfig &config)
{
    // Decided once, and only the flag is captured, so the override does not depend on the
    // configuration object staying alive.
    const bool canUpload = !config.qxUploadServerUrl.isEmpty();
    return memberPhotoPortProvider.overrideWith(
        [canUpload](Ref &ref) -> std::shared_ptr<MemberPhotoPort> {
            if (!canUpload)
                return pickOnlyMemberPhotoPort();
            return std::make_shared<ProbeMemberPhotoPort>(ref.container());
        });
}

std::vector<Override> memberRoleWiringOverrides()
{
    // Plain values suffice here, since both functions receive their container on each call and
    // keep no state between calls.
    return {
        memberPositionPickerProvider.overrideWithValue(
            MemberPositionPickerBuilder(&memberPositionPicker)),
        memberRoleFormOpenerProvider.overrideWithValue(MemberRoleFormOpener(&openMemberRoleForm))};
}

} // namespace tavrin
