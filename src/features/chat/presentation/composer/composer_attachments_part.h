#pragma once

#include "core/async/alive_guard.h"
#include "core/state/subscription.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/sticker_packs.h"
#include "features/uploads/domain/attachment_upload_notifier.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class Clock;
class ComposerFileChips;
class ComposerFilePreview;
class ComposerImagePreview;
class ComposerPartHost;
class ProviderContainer;

/// The composer's attachment list, its previews, and the files coming into
/// it: drops, picks, pasted images, stickers, images other screens hand over
/// and content shared from outside. Files are checked against the composer's
/// policy, images get their smaller copy first, and the list keeps the order
/// they came in. While an edit is open the edit has a list of its own. UI
/// thread.
class ComposerAttachmentsPart final {
public:
    /// `changed` runs on every change of the list. `container`, `clock`,
    /// `host` and `owner` must outlive the part.
    ComposerAttachmentsPart(ProviderContainer &container, Clock &clock, ComposerPartHost &host,
                            QWidget &owner, std::function<void()> changed);
    ~ComposerAttachmentsPart();
    ComposerAttachmentsPart(const ComposerAttachmentsPart &) = delete;
    ComposerAttachmentsPart &operator=(const ComposerAttachmentsPart &) = delete;

    /// The list in use: while an edit is open it is a list of its own, so the
    /// draft's attachments wait untouched until the edit ends.
    [[nodiscard]] AttachmentListKey key() const;
    [[nodiscard]] AttachmentUploadNotifier &list() const;
    [[nodiscard]] AttachmentUploadState state() const;
    /// Follows the list of the current key (again after a switch or an edit):
    /// its failures are told once each, and the composer's own temporary
    /// files that leave it are deleted.
    void watch();

    /// Builds the image strip and the file cards into `column`, hidden.
    void buildPreviews(QVBoxLayout *column);
    [[nodiscard]] QWidget *fileCards() const;
    /// The list in the previews of the form that shows: the strip and the
    /// cards wide, `chips` narrow. Rebuilt only when the list changed, not
    /// per keystroke.
    void renderPreviews(const AttachmentUploadState &state, bool narrow, ComposerFileChips &chips);
    /// The next render rebuilds the previews (the form changed).
    void forgetRendered() { m_rendered.reset(); }

    void addPaths(const QStringList &paths, FileSource imageSource, FileSource fileSource);
    void attachPastedImage(const QImage &image);
    void attachSticker(const Sticker &sticker);
    /// Follows the images other screens hand to this conversation's composer.
    void watchHandoff();
    /// Takes the handed images now (none while an edit has its own list).
    void takeHandedImages();
    /// Ends both subscriptions (the composer's teardown).
    void close();

private:
    struct AcceptedFile {
        QString name;
        QString path;
        qint64 size = 0;
        FileSource source = FileSource::File;
        bool image = false;
    };

    void dropLeftTempFiles(const AttachmentUploadState &state);
    /// PDFs of a confidential conversation may go out spotlight-locked.
    void addSpotlightLocks(const AttachmentUploadState &state,
                           const QList<UploadedFile> &fileRecords);
    [[nodiscard]] QCoro::Task<> addInOrder(AttachmentListKey key, QList<AcceptedFile> files);
    [[nodiscard]] QCoro::Task<> pasteImage(AttachmentListKey key, QImage image);
    [[nodiscard]] QCoro::Task<> attachHandedImages(AttachmentListKey key,
                                                   QList<ComposerHandedImage> images);
    [[nodiscard]] QCoro::Task<> addSticker(Sticker sticker, std::function<bool(qint64)> tooLarge);

    ProviderContainer &m_container;
    Clock &m_clock;
    ComposerPartHost &m_host;
    QWidget &m_owner;
    std::function<void()> m_changed;
    /// The failure last told (one toast per failure; the same code twice in
    /// a row is told once).
    int m_lastFailureSeq = 0;
    QString m_lastFailureCode;
    /// Paths of the list as last seen, to tell which files left it.
    QStringList m_listedPaths;
    ComposerImagePreview *m_imageStrip = nullptr;
    ComposerFilePreview *m_fileCards = nullptr;
    std::optional<AttachmentUploadState> m_rendered;
    AliveGuard m_alive;

    // Declared last: their callbacks touch everything above.
    Subscription m_listSub;
    Subscription m_handoffSub;
};

} // namespace tavrin
