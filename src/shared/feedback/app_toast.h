#pragma once

#include "core/time/instant.h"

#include <QString>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QObject;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

/// Short transient messages, callable from any layer without a widget. At
/// most one toast is live: a new one replaces it. A text is not shown again
/// within 2 s, the no-connection text is dropped while the app knows it is
/// offline, and the session-expired text only comes through its own call.
/// Cards appear at the top-right of the root navigator's window unless a
/// full-screen view has claimed the top-left. Timers run on kitClock(). UI
/// thread only.
class AppToast final {
public:
    AppToast() = delete;

    struct Options {
        bool isError = false;
        bool isSuccess = false;
        /// An SVG asset drawn 24 × 24 in the accent colour.
        std::optional<QString> leadingIconSvg;
        std::optional<QString> subtitle;
    };

    enum class Kind : quint8 { Error, Success, Info };
    enum class Corner : quint8 { TopRight, TopLeft };

    static void show(const QString &message, Options options);
    static void show(const QString &message);
    static void showSessionExpired();

    /// Moves toasts to the top-left until `owner` releases its claim; the last
    /// claim wins.
    static void claimAlignment(const QObject *owner);
    static void releaseAlignment(const QObject *owner);
    /// True (and the time recorded) when `message` was not shown within 2 s of
    /// `time`.
    static bool reserveDedupSlot(const QString &message, Instant time);

    /// The app's liveness flag (true online, false offline, none unknown);
    /// unset, the app counts as online.
    static void setConnectivitySource(std::function<std::optional<bool>()> source);
    /// Takes down a no-connection toast shown before the offline banner came:
    /// the banner says it from then on.
    static void withdrawNoConnection();

    [[nodiscard]] static Corner alignment();
    [[nodiscard]] static std::optional<QString> liveMessage();
    /// The card of the live toast, or nullptr (none, or no window to show in).
    [[nodiscard]] static QWidget *liveCard();
    /// Every card currently in the overlay, for tests.
    [[nodiscard]] static int visibleCardCount();
    [[nodiscard]] static Kind kindOf(const Options &options);
    [[nodiscard]] static std::chrono::milliseconds lifeOf(Kind kind);

    /// Forgets every toast, claim and shown text (tests start clean).
    static void reset();

    static const QString kSessionExpiredText;
    static const QString kNoConnectionText;
};

} // namespace tavrin
