#pragma once

#include <QString>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QFileDialog;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// Lets the user pick one picture from disk (the profile photo, for one). A
/// picture larger than 1024 × 1024 comes back as a smaller copy in the
/// temporary folder (JPEG at quality 80, PNG stays PNG); others come back as
/// the picked file. UI thread; the file work runs on a worker.
class ImagePickUtil final {
public:
    static constexpr int kMaxEdge = 1024;
    static constexpr int kJpegQuality = 80;

    /// `tempFolder` receives the smaller copies; empty means privateTemporaryFolder().
    explicit ImagePickUtil(QString tempFolder = QString());

    /// Opens the image dialog in the user's pictures folder, modal over the
    /// window of `parent` (when given). None when the user cancels or the
    /// picked file cannot be read.
    [[nodiscard]] QCoro::Task<std::optional<QString>> pickSingleImage(QWidget *parent = nullptr);

    /// The file to hand on for a picked `path`: the copy within the size
    /// limit, or `path` itself; none when the file cannot be read.
    [[nodiscard]] QCoro::Task<std::optional<QString>> fitPicked(QString path) const;

    /// The dialog being shown by `pickSingleImage`, or nullptr (for tests).
    [[nodiscard]] static QFileDialog *openDialog();

private:
    QString m_tempFolder;
};

} // namespace tavrin
