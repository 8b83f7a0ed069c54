#pragma once

#include "core/state/override.h"
#include "features/uploads/domain/pick_media_use_cases.h"

QT_BEGIN_NAMESPACE
class QFileDialog;
QT_END_NAMESPACE

namespace tavrin {

/// The desktop's choosers: file dialogs shown over the active window, never
/// blocking the event loop. One picture comes through ImagePickUtil (a large
/// one as a smaller copy); several pictures and files come as picked. A
/// desktop has no camera here: a capture gives nothing.
class SystemMediaPicker final : public MediaPicker {
public:
    SystemMediaPicker();
    ~SystemMediaPicker() override;

    [[nodiscard]] QCoro::Task<Result<QStringList>> pickImages(bool multiple) override;
    [[nodiscard]] QCoro::Task<Result<std::optional<QString>>> capturePhoto() override;
    [[nodiscard]] QCoro::Task<Result<QList<PickerEntry>>> pickFiles() override;

    /// The dialog being shown for several pictures or files, else null (for tests;
    /// the one-picture dialog is ImagePickUtil::openDialog()).
    [[nodiscard]] static QFileDialog *openDialog();
};

/// Makes mediaPickerProvider answer the system's choosers.
[[nodiscard]] Override systemMediaPickerOverride();

} // namespace tavrin
