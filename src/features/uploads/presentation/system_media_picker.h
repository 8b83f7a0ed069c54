#pragma once

#include "core/state/override.h"
#include "features/uploads/domain/pick_media_use_cases.h"

namespace tavrin {

/// The desktop's choosers: file dialogs shown over the active window, never
/// blocking the event loop (tests find them as ImagePickUtil::openDialog()
/// for one picture). One picture comes through ImagePickUtil (a large one as a
/// smaller copy); several pictures and files through the composer's chooser. A
/// desktop has no camera here: a capture gives nothing.
class SystemMediaPicker final : public MediaPicker {
public:
    SystemMediaPicker();
    ~SystemMediaPicker() override;

    [[nodiscard]] QCoro::Task<Result<QStringList>> pickImages(bool multiple) override;
    [[nodiscard]] QCoro::Task<Result<std::optional<QString>>> capturePhoto() override;
    [[nodiscard]] QCoro::Task<Result<QList<PickerEntry>>> pickFiles() override;
};

/// Makes mediaPickerProvider answer the system's choosers.
[[nodiscard]] Override systemMediaPickerOverride();

} // namespace tavrin
