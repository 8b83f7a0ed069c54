#pragma once

#include "core/state/subscription.h"
#include "shared/images/image_decode.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <list>
#include <memory>

namespace tavrin {

class ProviderContainer;

/// Pictures for rows that are painted rather than built of widgets (avatars,
/// image previews): fetched through the file cache, decoded off the UI thread
/// at the size they are shown in, kept for the session (least recently used
/// out) and announced once ready, so that the painter asks again on its next
/// paint. UI thread only; the container must outlive the cache.
class PaintedPictureCache final : public QObject {
    Q_OBJECT
public:
    /// Keeps at most `capacity` pictures and `byteBudget` bytes of pixels.
    explicit PaintedPictureCache(ProviderContainer &container, int capacity = 600,
                                 qint64 byteBudget = qint64(64) << 20, QObject *parent = nullptr);
    ~PaintedPictureCache() override;

    enum class Status : quint8 { Loading, Ready, Failed };

    /// The picture of `path` (a web address or a path under the file-content
    /// location) decoded for `request`, in device pixels with the ratio set;
    /// a null image while it is fetched or decoded and when it failed. The
    /// first ask starts the work; `pictureReady` tells when it ends.
    [[nodiscard]] QImage picture(const QString &path, ImageDecodeRequest request,
                                 qreal devicePixelRatio);
    /// The same for a file on this device that the user picked here (an
    /// attachment on its way); never for a path taken from the service's text.
    [[nodiscard]] QImage devicePicture(const QString &localPath, ImageDecodeRequest request,
                                       qreal devicePixelRatio);
    [[nodiscard]] Status status(const QString &path, ImageDecodeRequest request) const;
    /// Decodes finished so far (a figure for tests and the bench).
    [[nodiscard]] int decodes() const { return m_decodes; }
    /// Pictures still being fetched or decoded.
    [[nodiscard]] int pendingCount() const;
    /// Bytes of the pictures kept.
    [[nodiscard]] qint64 bytesHeld() const { return m_bytes; }

signals:
    /// A picture of `path` was decoded or failed: rows showing it paint again.
    void pictureReady(const QString &path);

private:
    struct Entry;
    using Order = std::list<std::shared_ptr<Entry>>;
    [[nodiscard]] static QString keyFor(const QString &path, const ImageDecodeRequest &request);
    [[nodiscard]] QImage find(const QString &key, const QString &path, ImageDecodeRequest request,
                              qreal devicePixelRatio, bool onDevice);
    void onFile(const std::shared_ptr<Entry> &entry, QString localPath, bool failed);
    void finish(const QString &key, QImage image);
    void trim();

    ProviderContainer &m_container;
    int m_capacity;
    qint64 m_byteBudget;
    qint64 m_bytes = 0;
    int m_decodes = 0;
    Order m_order; // most recent first
    QHash<QString, Order::iterator> m_entries;
};

} // namespace tavrin
