/*
 * Answers a painter at once with a kept picture or a null image, and does the slow work behind it.
 * A first ask makes an entry, waits for its local file through the container (a device file skips
 * this), decodes it on a pool thread and comes back through finish, which stores the image and
 * emits pictureReady. The list holds the entries in order of use and the hash finds them by key;
 * both must change together. trim runs after an entry is added and after a decode.
 */
#include "shared/images/painted_picture_cache.h"

#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/state/provider_container.h"
#include "shared/images/file_content_base_url_provider.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrentRun>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

// One asked-for picture at one decode size. The list owns it through a shared pointer, while
// callbacks hold a weak pointer or the key, so it can be trimmed while its work is still running.
struct PaintedPictureCache::Entry {
    QString key;
    QString path;
    ImageDecodeRequest request;
    Status status = Status::Loading;
    QImage image;
    // Set from the hand-over to the pool until finish, so that another value from the file
    // provider does not start a second decode.
    bool decoding = false;
    /// Open only while the file is fetched.
    Subscription file;
};

PaintedPictureCache::PaintedPictureCache(ProviderContainer &container, int capacity,
                                         qint64 byteBudget, QObject *parent)
    : QObject(parent)
    , m_container(container)
    , m_capacity(std::max(1, capacity))
    , m_byteBudget(std::max<qint64>(1, byteBudget))
{
}

PaintedPictureCache::~PaintedPictureCache() = default;

// The same path at two sizes makes two entries. A missing side is written as 0: width 80 alone for
// "a/b.png" gives "80x0f a/b.png", and an 80x80 cover gives "80x80c a/b.png".
QString PaintedPictureCache::keyFor(const QString &path, const ImageDecodeRequest &request)
{
    return QString::number(request.width.value_or(0)) + u'x' +
           QString::number(request.height.value_or(0)) + (request.cover ? u'c' : u'f') + u' ' +
           path;
}

PaintedPictureCache::Status PaintedPictureCache::status(const QString &path,
                                                        ImageDecodeRequest request) const
{
    const auto it = m_entries.constFind(keyFor(path, request));
    return it == m_entries.constEnd() ? Status::Loading : (**it)->status;
}

QImage PaintedPictureCache::picture(const QString &path, ImageDecodeRequest request,
                                    qreal devicePixelRatio)
{
    return find(keyFor(path, request), path, request, devicePixelRatio, false);
}

QImage PaintedPictureCache::devicePicture(const QString &localPath, ImageDecodeRequest request,
                                          qreal devicePixelRatio)
{
    // Keyed apart: a device path never answers for a relative service path.
    return find(keyFor(u"device:"_s + localPath, request), localPath, request, devicePixelRatio,
                true);
}

QImage PaintedPictureCache::find(const QString &key, const QString &path,
                                 ImageDecodeRequest request, qreal devicePixelRatio, bool onDevice)
{
    if (const auto it = m_entries.constFind(key); it != m_entries.constEnd()) {
        // Splicing moves the node without invalidating iterators, so the one stored in the hash
        // stays right.
        m_order.splice(m_order.begin(), m_order, *it);
        QImage &image = m_order.front()->image;
        // Set on the kept copy: setting it on a shared one would copy the pixels each paint.
        if (!image.isNull() && image.devicePixelRatio() != devicePixelRatio)
            image.setDevicePixelRatio(devicePixelRatio);
        // Null for an entry that is loading or has failed; a failed one is not tried again while
        // it is kept.
        return image;
    }
    auto entry = std::make_shared<Entry>();
    entry->key = key;
    entry->path = path;
    entry->request = request;
    m_order.push_front(entry);
    // Both containers know the entry before trim runs, and being at the front it is the one trim
    // leaves in place.
    m_entries.insert(key, m_order.begin());
    trim();
    if (onDevice) {
        onFile(entry, path, !QFileInfo(path).isFile());
        return {};
    }
    const std::optional<QString> url = cachedImageUrl(m_container, path);
    if (!url) {
        entry->status = Status::Failed;
        // Queued, so that the signal does not reach the rows while one of them is still inside its
        // paint.
        QMetaObject::invokeMethod(
            this, [this, path] { emit pictureReady(path); }, Qt::QueuedConnection);
        return {};
    }
    // The entry owns the subscription, so a strong pointer in the callback could keep the entry
    // alive through itself after it was trimmed.
    std::weak_ptr<Entry> weak = entry;
    // The callback can run before listen returns, when entry->file is not assigned yet; onFile
    // therefore leaves closing the subscription to later.
    entry->file = m_container.listen(
        cachedFileProvider(*url),
        [this, weak](const AsyncValue<QString> &v) {
            const std::shared_ptr<Entry> e = weak.lock();
            if (!e || v.isLoading())
                return;
            onFile(e, v.hasValue() ? *v.value() : QString(), !v.hasValue());
        },
        FireImmediately::Yes);
    return {};
}

void PaintedPictureCache::onFile(const std::shared_ptr<Entry> &entry, QString localPath,
                                 bool failed)
{
    // The first usable answer wins: later values are ignored once a decode has started or the
    // entry is settled.
    if (entry->decoding || entry->status != Status::Loading)
        return;
    if (failed) {
        entry->status = Status::Failed;
        // Closing the subscription inside its own callback is left to the next turn.
        QMetaObject::invokeMethod(
            this,
            [this, key = entry->key, path = entry->path] {
                // Looked up again by key, because the entry may have been trimmed before this turn
                // came.
                if (const auto it = m_entries.constFind(key); it != m_entries.constEnd())
                    (**it)->file = Subscription();
                emit pictureReady(path);
            },
            Qt::QueuedConnection);
        return;
    }
    entry->decoding = true;
    auto *watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture, so a decode that ends quickly is not missed. The lambda runs on
    // this object's thread, and the worker gets its own copies of the path and request, so entries
    // are not touched from the pool.
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, key = entry->key] {
        watcher->deleteLater();
        finish(key, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(decodeImageFile, std::move(localPath), entry->request));
}

void PaintedPictureCache::finish(const QString &key, QImage image)
{
    ++m_decodes;
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd())
        return; // trimmed while decoding
    // Holds the entry through trim, which may drop it when other pictures were asked for more
    // recently.
    const std::shared_ptr<Entry> entry = **it;
    entry->decoding = false;
    entry->file = Subscription();
    entry->status = image.isNull() ? Status::Failed : Status::Ready;
    entry->image = std::move(image);
    // The pixel size is known only now, so the byte budget is checked again here.
    m_bytes += entry->image.sizeInBytes();
    const QString path = entry->path;
    trim();
    emit pictureReady(path);
}

int PaintedPictureCache::pendingCount() const
{
    return int(std::count_if(m_order.begin(), m_order.end(), [](const std::shared_ptr<Entry> &e) {
        return e->status == Status::Loading;
    }));
}

// Drops entries from the least recently used end. Loading and failed entries hold no pixels but
// count towards the capacity: with a capacity of 2, a third ask drops the oldest even if its file
// is still being fetched.
void PaintedPictureCache::trim()
{
    // The most recent picture stays even when it alone is over the budget.
    while (m_order.size() > 1 && (int(m_order.size()) > m_capacity || m_bytes > m_byteBudget)) {
        // The size and key are read before pop_back, which may free the entry.
        m_bytes -= m_order.back()->image.sizeInBytes();
        m_entries.remove(m_order.back()->key);
        m_order.pop_back();
    }
}

} // namespace tavrin

#include "moc_painted_picture_cache.cpp"
