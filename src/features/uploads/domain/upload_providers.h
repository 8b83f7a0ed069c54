/*
 * Declares where upload features get their objects. The repository and the media picker have no
 * default and must be overridden by the composition before they are read. The other providers are
 * built on these two, directly or through another use case, so overriding the two is enough to
 * replace what all the rest stand on.
 */
#pragma once

#include "core/state/provider.h"
#include "core/state/required_override.h"
#include "features/uploads/domain/file_upload_repository.h"
#include "features/uploads/domain/pick_media_use_cases.h"
#include "features/uploads/domain/qx_upload_probe.h"
#include "features/uploads/domain/upload_file_use_case.h"

#include <memory>

namespace tavrin {

/// The upload server's repository; the composition sets it (features/uploads/data).
inline const Provider<std::shared_ptr<FileUploadRepository>> fileUploadRepositoryProvider{
    mustBeOverridden<std::shared_ptr<FileUploadRepository>>("fileUploadRepositoryProvider")};

/// The system's file and picture choosers; the composition sets them
/// (features/uploads/presentation), tests a scripted one.
inline const Provider<std::shared_ptr<MediaPicker>> mediaPickerProvider{
    mustBeOverridden<std::shared_ptr<MediaPicker>>("mediaPickerProvider")};

// Only declared here: the lambdas that build the objects are in the source file, so a change in
// wiring does not recompile the users of this header.
extern const Provider<std::shared_ptr<UploadFileUseCase>> uploadFileUseCaseProvider;
extern const Provider<std::shared_ptr<QxUploadProbe>> qxUploadProbeProvider;
extern const Provider<std::shared_ptr<PickSingleGalleryImageUseCase>>
    pickSingleGalleryImageUseCaseProvider;
extern const Provider<std::shared_ptr<PickCameraImageUseCase>> pickCameraImageUseCaseProvider;
extern const Provider<std::shared_ptr<PickGalleryImagesUseCase>> pickGalleryImagesUseCaseProvider;
extern const Provider<std::shared_ptr<PickFilesUseCase>> pickFilesUseCaseProvider;

} // namespace tavrin
