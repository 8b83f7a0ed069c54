#pragma once

#include "core/time/timer_handle.h"
#include "features/chat/domain/chat_side_records.h"

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavrin {

class Clock;
class ProviderContainer;

/// The link previews of the bubbles one host shows (a painted list, a single
/// bubble). A body's first web address is looked up only once its bubble has
/// been shown for 300 ms: a bubble that scrolls past sooner never unfurls its
/// link. Then the bubble shows the latest preview the lookup holds (none
/// while the first lookup runs, after a failure without an earlier result or
/// when the page has none). UI thread; timers on the given clock.
class BubbleLinkPreviews final {
public:
    static constexpr std::chrono::milliseconds kDelay{300};

    /// Follows the preview of an address until the handle is dropped;
    /// `onValue` gets the latest preview each time it changes (at once when
    /// the lookup already holds one).
    using Watch = std::function<std::shared_ptr<void>(
        const QString &address, std::function<void(std::optional<LinkPreview>)> onValue)>;

    /// `clock` must outlive this. `changed` runs when a message's preview
    /// changed (its bubble is measured again).
    BubbleLinkPreviews(Clock &clock, Watch watch,
                       std::function<void(const QString &messageId)> changed);
    ~BubbleLinkPreviews();
    BubbleLinkPreviews(const BubbleLinkPreviews &) = delete;
    BubbleLinkPreviews &operator=(const BubbleLinkPreviews &) = delete;

    /// The message's bubble is on screen with this body: its delay starts,
    /// once (again when the body changed).
    void shown(const QString &messageId, const QString &body);
    /// The bubble left the screen: a delay still running is dropped, so its
    /// address is not looked up; a preview already found stays.
    void hidden(const QString &messageId);
    /// Forgets every message (another conversation).
    void clear();

    /// The body's preview address, once known.
    [[nodiscard]] std::optional<QString> addressOf(const QString &messageId) const;
    /// The delay has passed and the address is looked up.
    [[nodiscard]] bool isReady(const QString &messageId) const;
    [[nodiscard]] std::optional<LinkPreview> previewFor(const QString &messageId) const;

    /// Follows `linkPreviewProvider` of the container.
    [[nodiscard]] static Watch containerWatch(ProviderContainer &container);

private:
    struct Entry {
        QString body;
        std::optional<QString> address;
        TimerHandle delay;
        bool ready = false;
        std::shared_ptr<void> watching;
        std::optional<LinkPreview> preview;
    };
    void becomeReady(const QString &messageId);

    Clock &m_clock;
    Watch m_watch;
    std::function<void(const QString &)> m_changed;
    QHash<QString, std::shared_ptr<Entry>> m_entries;
};

} // namespace tavrin
