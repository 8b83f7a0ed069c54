#pragma once

#include "core/async/alive_guard.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>

namespace tavrin {

/// The still of a video's first frame (encoded image bytes) and its length,
/// as far as the player gave them. Neither: the capture failed.
struct VideoPosterFrame {
    std::optional<QByteArray> imageBytes;
    std::optional<std::chrono::milliseconds> duration;

    [[nodiscard]] bool isEmpty() const { return !imageBytes && !duration; }
    bool operator==(const VideoPosterFrame &) const = default;
};

/// The posters of one session, least recently used first, within a number of
/// entries and of image bytes. Captures run one at a time in the order asked;
/// requests for a source under capture share that capture. Empty posters are
/// kept as well, so a failed capture is not repeated while its entry lasts.
/// With a folder, posters with a picture are also kept on disk (one file per
/// source, named from its SHA-256) and read back after a restart; a poster
/// evicted from memory leaves the disk too. UI thread.
class VideoPosterCache final {
public:
    /// Makes the poster of a source; never fails (an empty poster instead).
    using Capture = std::function<QCoro::Task<VideoPosterFrame>(QString source)>;

    struct Limits {
        int entries = 60;
        qint64 bytes = 8LL * 1024 * 1024;
    };

    VideoPosterCache(Capture capture, QString folder, Limits limits);
    VideoPosterCache(Capture capture, QString folder);
    ~VideoPosterCache();
    VideoPosterCache(const VideoPosterCache &) = delete;
    VideoPosterCache &operator=(const VideoPosterCache &) = delete;

    /// The stored poster (memory, then disk), now the most recently used.
    [[nodiscard]] std::optional<VideoPosterFrame> read(const QString &source);
    /// The stored poster, else the one a capture makes (queued behind others).
    [[nodiscard]] QCoro::Task<VideoPosterFrame> poster(QString source);

    /// Sources in memory, least recently used first.
    [[nodiscard]] QList<QString> storedSources() const;
    [[nodiscard]] qint64 storedBytes() const { return m_bytes; }
    /// The file a source's poster is kept in ("" without a folder).
    [[nodiscard]] QString diskPathFor(const QString &source) const;

    /// Stores a poster as the most recent one (and on disk), evicting the
    /// oldest while over a limit; the poster written is never evicted by its
    /// own write.
    void write(const QString &source, VideoPosterFrame frame);

private:
    struct Pending;
    struct Entry {
        QString source;
        VideoPosterFrame frame;
    };

    QCoro::Task<> pump();
    void store(const QString &source, VideoPosterFrame frame, bool persist);
    void forget(std::list<Entry>::iterator entry);
    [[nodiscard]] std::optional<VideoPosterFrame> readDisk(const QString &source) const;

    Capture m_capture;
    QString m_folder;
    Limits m_limits;
    std::list<Entry> m_entries;
    std::map<QString, std::list<Entry>::iterator> m_index;
    qint64 m_bytes = 0;
    std::map<QString, std::shared_ptr<Pending>> m_inFlight;
    std::deque<std::shared_ptr<Pending>> m_queue;
    bool m_pumping = false;
    AliveGuard m_alive;
};

} // namespace tavrin
