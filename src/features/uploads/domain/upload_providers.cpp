/*
 * Wires the upload domain together: each provider builds its object from the repository, the
 * picker or another use case. Other providers are named only inside the lambdas, so nothing is
 * looked up until a lambda runs. The header with the extern declarations must stay included, since
 * a namespace-level const otherwise has internal linkage and could not be found from other source
 * files.
 */
#include "features/uploads/domain/upload_providers.h"

#include "core/state/ref.h"

namespace tavrin {

const Provider<std::shared_ptr<UploadFileUseCase>> uploadFileUseCaseProvider{[](Ref &ref) {
    return std::make_shared<UploadFileUseCase>(ref.watch(fileUploadRepositoryProvider));
}};

const Provider<std::shared_ptr<QxUploadProbe>> qxUploadProbeProvider{
    [](Ref &ref) { return std::make_shared<QxUploadProbe>(ref.read(uploadFileUseCaseProvider)); }};

const Provider<std::shared_ptr<PickSingleGalleryImageUseCase>>
    pickSingleGalleryImageUseCaseProvider{[](Ref &ref) {
        return std::make_shared<PickSingleGalleryImageUseCase>(ref.watch(mediaPickerProvider));
    }};

const Provider<std::shared_ptr<PickCameraImageUseCase>> pickCameraImageUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<PickCameraImageUseCase>(ref.watch(mediaPickerProvider));
    }};

const Provider<std::shared_ptr<PickGalleryImagesUseCase>> pickGalleryImagesUseCaseProvider{
    [](Ref &ref) {
        return std::make_shared<PickGalleryImagesUseCase>(ref.watch(mediaPickerProvider));
    }};

const Provider<std::shared_ptr<PickFilesUseCase>> pickFilesUseCaseProvider{
    [](Ref &ref) { return std::make_shared<PickFilesUseCase>(ref.watch(mediaPickerProvider)); }};

} // namespace tavrin
