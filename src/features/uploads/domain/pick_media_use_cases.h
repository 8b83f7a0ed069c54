#pragma once

#include "core/types/result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tavrin {

/// A file the user chose: its local path, the name to show and announce, and its size.
struct PickedFile {
    QString path;
    QString name;
    qint64 size = 0;
    bool operator==(const PickedFile &) const = default;
};

/// One entry the file chooser gave; entries that are not local files have no path.
struct PickerEntry {
    std::optional<QString> path;
    QString name;
    qint64 size = 0;
};

/// The system's choosers, replaced in tests. Cancelling gives an empty answer,
/// never a failure; a failure carries what went wrong for the log.
class MediaPicker {
public:
    MediaPicker() = default;
    MediaPicker(const MediaPicker &) = delete;
    MediaPicker &operator=(const MediaPicker &) = delete;
    virtual ~MediaPicker();

    /// Paths of pictures from the picture library (one at most unless `multiple`).
    [[nodiscard]] virtual QCoro::Task<Result<QStringList>> pickImages(bool multiple) = 0;
    /// A photo from a camera; none when there is none or the user cancelled.
    [[nodiscard]] virtual QCoro::Task<Result<std::optional<QString>>> capturePhoto() = 0;
    /// Files of any type, several at a time.
    [[nodiscard]] virtual QCoro::Task<Result<QList<PickerEntry>>> pickFiles() = 0;
};

/// A picked picture as a PickedFile: its own file name and size on disk.
[[nodiscard]] PickedFile pickedFileOf(const QString &path);

class PickSingleGalleryImageUseCase final {
public:
    explicit PickSingleGalleryImageUseCase(std::shared_ptr<MediaPicker> picker);
    [[nodiscard]] QCoro::Task<Result<std::optional<PickedFile>>> call() const;

private:
    std::shared_ptr<MediaPicker> m_picker;
};

class PickCameraImageUseCase final {
public:
    explicit PickCameraImageUseCase(std::shared_ptr<MediaPicker> picker);
    [[nodiscard]] QCoro::Task<Result<std::optional<PickedFile>>> call() const;

private:
    std::shared_ptr<MediaPicker> m_picker;
};

class PickGalleryImagesUseCase final {
public:
    explicit PickGalleryImagesUseCase(std::shared_ptr<MediaPicker> picker);
    [[nodiscard]] QCoro::Task<Result<QList<PickedFile>>> call() const;

private:
    std::shared_ptr<MediaPicker> m_picker;
};

class PickFilesUseCase final {
public:
    explicit PickFilesUseCase(std::shared_ptr<MediaPicker> picker);
    [[nodiscard]] QCoro::Task<Result<QList<PickedFile>>> call() const;

private:
    std::shared_ptr<MediaPicker> m_picker;
};

} // namespace tavrin
