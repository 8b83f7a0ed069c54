/*
 * Supplies the default photo port, which hands picking to the kit's image picker and refuses
 * uploads. The provider builds one through the factory below, so the concrete class stays private
 * to this file.
 */
#include "features/member/presentation/member_photo_port.h"

#include "shared/files/image_pick_util.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Picks with the kit; uploads nothing, and says so.
class PickOnlyMemberPhotoPort final : public MemberPhotoPort {
public:
    bool canUpload() const override { return false; }

    QCoro::Task<Result<std::optional<QString>>> pickPhoto(QWidget *parent) override
    {
        auto picking = m_picker.pickSingleImage(parent);
        std::optional<QString> picked = co_await std::move(picking);
        // A cancelled pick is still a success, holding no path.
        co_return Result<std::optional<QString>>::success(std::move(picked));
    }

    QCoro::Task<Result<QString>> uploadPhoto(QString, QString) override
    {
        // A caller that skips canUpload() gets this error key as an ordinary failure, without any
        // file being touched.
        co_return Failure{u"photo_upload_unavailable"_s};
    }

private:
    ImagePickUtil m_picker;
};

} // namespace

MemberPhotoPort::~MemberPhotoPort() = default;

std::shared_ptr<MemberPhotoPort> pickOnlyMemberPhotoPort()
{
    return std::make_shared<PickOnlyMemberPhotoPort>();
}

const Provider<std::shared_ptr<MemberPhotoPort>> memberPhotoPortProvider{
    [](Ref &) { return pickOnlyMemberPhotoPort(); }};

} // namespace tavrin
