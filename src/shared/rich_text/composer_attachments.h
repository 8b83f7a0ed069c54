#pragma once

#include "shared/files/file_source.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

/// Upload state of an attachment as the host reports it.
enum class UploadState : quint8 { Pending, Uploading, Completed, Failed };

/// One attachment as the composer shows it: the view of the host's upload
/// record (its id, local path or http(s) address, name, size, state, progress).
struct ComposerAttachment {
    QString id;
    QString path;
    QString name;
    std::optional<qint64> size;
    UploadState state = UploadState::Pending;
    double progress = 0; ///< 0 to 1
};

/// A file picked from the system: its path, name, size and source.
struct PickedAttachment {
    QString path;
    QString name;
    qint64 size = 0;
    FileSource source = FileSource::File;
    bool operator==(const PickedAttachment &) const = default;
};

/// What one photo capture gave: a photo, nothing (cancelled, permission
/// refused) or a failure with its text.
struct CameraCapture {
    std::optional<PickedAttachment> photo;
    std::optional<QString> error;
};

/// The camera, filled in by the platform layer; while no launcher is set the
/// camera option is not offered.
class CameraCaptureLauncher {
public:
    virtual ~CameraCaptureLauncher() = default;
    [[nodiscard]] virtual QCoro::Task<CameraCapture> capture(QWidget *context) = 0;
};

/// Opens the system's file chooser: several images, or several files of any
/// type. Paths in the order picked; empty when cancelled.
using ComposerFileChooser = std::function<QCoro::Task<QStringList>(QWidget *context, bool images)>;

/// The chooser of the system: a non-modal-blocking file dialog.
[[nodiscard]] QCoro::Task<QStringList> systemFileChooser(QWidget *context, bool images);

/// The attachment chooser of the composer: a two-entry menu above the attach
/// button on desktop-size windows, a sheet of options elsewhere. Picks go to
/// `onAdd`, one call per file, in the order the chooser delivers them.
class ComposerAttachmentPicker final {
public:
    ComposerAttachmentPicker() = delete;

    struct Context {
        QWidget *anchor = nullptr; ///< the attach button
        std::function<void(PickedAttachment)> onAdd;
        ComposerFileChooser chooser;
        std::shared_ptr<CameraCaptureLauncher> camera;
    };

    /// Where the desktop menu goes: above the button when it is laid out
    /// (global top-left x, y and width w give left x, top y − 160, right x + w,
    /// bottom y), else a rectangle near the window's lower right.
    [[nodiscard]] static QRect menuRect(std::optional<QRect> buttonGlobal, QSize window);

    /// Opens the chooser; finishes when it is closed (picking may go on).
    static QCoro::Task<> show(Context context);

    /// The picked files of one choice as attachments (the name is the file
    /// name as the platform reads the path; the size read from disk).
    [[nodiscard]] static QList<PickedAttachment> picksOf(const QStringList &paths,
                                                         FileSource source);
};

/// The size line of a file card: bytes / 1024 with one decimal and " KB".
[[nodiscard]] QString composerFileSizeText(std::optional<qint64> bytes);

/// The image row: 70-pixel tiles (thumbnail, dark layer, red border when the
/// upload failed, a spinner while it runs, else a remove badge), an add tile
/// and a clear-all button.
class ComposerImagePreview final : public QWidget {
    Q_OBJECT
public:
    ComposerImagePreview(std::function<void(QString)> onRemove, std::function<void()> onClearAll,
                         std::function<void()> onAdd, QWidget *parent = nullptr);
    void setImages(const QList<ComposerAttachment> &images);
    [[nodiscard]] QList<QWidget *> tiles() const;
    [[nodiscard]] QWidget *addTile() const { return m_addTile; }
    [[nodiscard]] QWidget *clearAllButton() const { return m_clearAll; }

private:
    std::function<void(QString)> m_onRemove;
    QWidget *m_row = nullptr;
    QWidget *m_addTile = nullptr;
    QWidget *m_clearAll = nullptr;
};

/// The file cards: four a row on desktop-size windows, two otherwise.
class ComposerFilePreview final : public QWidget {
    Q_OBJECT
public:
    ComposerFilePreview(std::function<void(QString)> onRemove, std::function<void(QString)> onRetry,
                        QWidget *parent = nullptr);
    void setFiles(const QList<ComposerAttachment> &files);
    [[nodiscard]] QList<QWidget *> cards() const;
    [[nodiscard]] int perRow() const;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutCards();

    std::function<void(QString)> m_onRemove;
    std::function<void(QString)> m_onRetry;
    QList<QWidget *> m_cards;
};

} // namespace tavrin
