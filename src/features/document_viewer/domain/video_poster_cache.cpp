/*
 * Keeps posters in a list ordered by use, with a map from source to list position and one file per
 * source behind it. poster() answers from memory or disk, else joins or queues a Pending record
 * and sleeps until woken. A single pump() works through the queue, stores each capture through
 * store(), which also evicts, and wakes the waiters. An alive token lets a suspended pump notice
 * that the cache has gone.
 */
#include "features/document_viewer/domain/video_poster_cache.h"

#include "core/async/detached_task.h"
#include "core/async/wake_once.h"
#include "core/logging/dev_log.h"
#include "core/storage/private_files.h"
#include "features/document_viewer/domain/logging.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <exception>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kPosterCacheLogName = u"VideoPosterCache";
// A poster file: this line, the duration in milliseconds (-1: unknown), then the image.
constexpr QByteArrayView kPosterFileMagic = "tavrin-poster-1\n";

qint64 posterCacheBytesOf(const VideoPosterFrame &frame)
{
    return frame.imageBytes ? frame.imageBytes->size() : 0;
}

} // namespace

// One capture shared by everyone who asked for its source; the result must be set before a waiter
// is woken.
struct VideoPosterCache::Pending {
    QString source;
    std::vector<std::shared_ptr<WakeOnce>> waiters;
    std::optional<VideoPosterFrame> result;
};

VideoPosterCache::VideoPosterCache(Capture capture, QString folder, Limits limits)
    : m_capture(std::move(capture))
    , m_folder(std::move(folder))
    , m_limits(limits)
{
}

VideoPosterCache::VideoPosterCache(Capture capture, QString folder)
    : VideoPosterCache(std::move(capture), std::move(folder), Limits{})
{
}

VideoPosterCache::~VideoPosterCache()
{
    // A pump suspended in a capture sees its token turn false and returns without touching the
    // members.
    m_alive.invalidate();
    // Whoever still waits gets the empty poster; the capture's result is dropped.
    for (auto &[source, pending] : m_inFlight) {
        if (!pending->result)
            pending->result = VideoPosterFrame{};
        const auto waiters = pending->waiters;
        for (const auto &waiter : waiters)
            waiter->wake();
    }
}

QString VideoPosterCache::diskPathFor(const QString &source) const
{
    if (m_folder.isEmpty())
        return {};
    // Hex of a hash: a source can never name another folder or file.
    const QByteArray hash =
        QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QDir(m_folder).filePath(QString::fromLatin1(hash) + u".poster"_s);
}

std::optional<VideoPosterFrame> VideoPosterCache::read(const QString &source)
{
    if (auto it = m_index.find(source); it != m_index.end()) {
        // splice() moves the node to the most recent end without copying the frame, and the
        // iterator kept in m_index stays valid.
        m_entries.splice(m_entries.end(), m_entries, it->second);
        return it->second->frame;
    }
    std::optional<VideoPosterFrame> stored = readDisk(source);
    // Not persisted again, as the file was just read; the new entry can still evict older ones and
    // their files.
    if (stored)
        store(source, *stored, false);
    return stored;
}

std::optional<VideoPosterFrame> VideoPosterCache::readDisk(const QString &source) const
{
    const QString path = diskPathFor(source);
    if (path.isEmpty())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray all = file.readAll();
    // The search starts past the magic's own line break. With the 16-byte magic, then 1500 and a
    // line break, lineEnd is 20, the number is bytes 16 to 19 and the image starts at 21.
    const qsizetype lineEnd = all.indexOf('\n', kPosterFileMagic.size());
    if (!all.startsWith(kPosterFileMagic) || lineEnd < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 ms =
        all.mid(kPosterFileMagic.size(), lineEnd - kPosterFileMagic.size()).toLongLong(&ok);
    QByteArray image = all.mid(lineEnd + 1);
    if (!ok || image.isEmpty())
        return std::nullopt;
    VideoPosterFrame frame{std::move(image), std::nullopt};
    if (ms >= 0)
        frame.duration = std::chrono::milliseconds(ms);
    return frame;
}

void VideoPosterCache::write(const QString &source, VideoPosterFrame frame)
{
    store(source, std::move(frame), true);
}

void VideoPosterCache::store(const QString &source, VideoPosterFrame frame, bool persist)
{
    // An old entry for the source goes first, together with its bytes, so a rewrite is not counted
    // twice.
    if (auto it = m_index.find(source); it != m_index.end()) {
        m_bytes -= posterCacheBytesOf(it->second->frame);
        m_entries.erase(it->second);
        m_index.erase(it);
    }
    m_bytes += posterCacheBytesOf(frame);
    m_entries.push_back(Entry{source, frame});
    m_index[source] = std::prev(m_entries.end());
    if (persist && frame.imageBytes && !m_folder.isEmpty()) {
        (void)makePrivateFolder(m_folder);
        QSaveFile file(diskPathFor(source));
        if (openPrivateSaveFile(file)) {
            file.write(kPosterFileMagic.data(), kPosterFileMagic.size());
            file.write(QByteArray::number(frame.duration ? qint64(frame.duration->count()) : -1));
            file.write("\n", 1);
            file.write(*frame.imageBytes);
            if (!file.commit())
                devWarn(lcDocumentViewer(), kPosterCacheLogName, u"poster file not written"_s);
        }
    }
    // The new entry is at the back and one entry is always left, so a single image over the byte
    // limit stays, alone.
    while (m_entries.size() > 1 &&
           (std::ssize(m_entries) > m_limits.entries || m_bytes > m_limits.bytes))
        forget(m_entries.begin());
}

void VideoPosterCache::forget(std::list<Entry>::iterator entry)
{
    m_bytes -= posterCacheBytesOf(entry->frame);
    if (const QString path = diskPathFor(entry->source); !path.isEmpty())
        QFile::remove(path);
    m_index.erase(entry->source);
    m_entries.erase(entry);
}

QList<QString> VideoPosterCache::storedSources() const
{
    QList<QString> out;
    for (const Entry &e : m_entries)
        out.append(e.source);
    return out;
}

QCoro::Task<VideoPosterFrame> VideoPosterCache::poster(QString source)
{
    if (std::optional<VideoPosterFrame> stored = read(source))
        co_return *stored;
    std::shared_ptr<Pending> pending;
    if (auto it = m_inFlight.find(source); it != m_inFlight.end()) {
        pending = it->second;
    } else {
        pending = std::make_shared<Pending>();
        pending->source = source;
        m_inFlight[source] = pending;
        m_queue.push_back(pending);
    }
    auto wake = std::make_shared<WakeOnce>();
    // The waiter is added before the pump starts: a QCoro task runs at once until its first
    // suspension, so a capture that ends without one would otherwise find nobody to wake.
    pending->waiters.push_back(wake);
    if (!m_pumping) {
        m_pumping = true;
        startDetached(pump());
    }
    co_await *wake;
    // The pending record outlives the cache; its result is always set here.
    co_return pending->result.value_or(VideoPosterFrame{});
}

QCoro::Task<> VideoPosterCache::pump()
{
    const AliveToken alive = m_alive.token();
    while (!m_queue.empty()) {
        std::shared_ptr<Pending> pending = m_queue.front();
        m_queue.pop_front();
        VideoPosterFrame frame;
        try {
            auto capture = m_capture(pending->source);
            frame = co_await std::move(capture);
        } catch (const std::exception &) {
            frame = VideoPosterFrame{};
        }
        if (!alive)
            co_return;
        store(pending->source, frame, true);
        // Stored and taken out of m_inFlight before the waking, so a waiter that asks again at
        // once gets the entry, not a finished record.
        m_inFlight.erase(pending->source);
        pending->result = std::move(frame);
        const auto waiters = pending->waiters;
        for (const auto &waiter : waiters)
            waiter->wake();
        // A woken waiter may run at once and destroy the cache, so the token is tested again.
        if (!alive)
            co_return;
    }
    // No await lies between the empty-queue test and this reset, so a later request either finds
    // the pump running or starts a new one.
    m_pumping = false;
}

} // namespace tavrin
