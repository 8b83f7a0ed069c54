#pragma once

#include "core/state/subscription.h"
#include "core/time/timer_handle.h"
#include "features/document_viewer/domain/video_playback_rules.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class QStackedLayout;

namespace tavrin {

class Clock;
class MpvVideoPlayer;
class ProviderContainer;
class DocumentPreviewErrorView;

/// The playback of one source: the player, whether it failed and whether the
/// video has played once. A fatal log line, an open that is refused and a file
/// that ends in an error turn it failed; retry() opens the source again on the
/// same player, keeping the played-once flag. UI thread.
class VideoPlayback final : public QObject {
    Q_OBJECT
public:
    explicit VideoPlayback(QString source, QObject *parent = nullptr);
    ~VideoPlayback() override;

    [[nodiscard]] MpvVideoPlayer *player() const { return m_player.get(); }
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] bool playedOnce() const { return m_playedOnce; }
    [[nodiscard]] const QString &source() const { return m_source; }

    void retry();
    /// What a line of the back end's log does: ignored below "error", fails
    /// the playback when fatal, else only logged.
    void handleLog(const PlayerLogMessage &message);

signals:
    void failedChanged(bool failed);

private:
    void open();
    void fail();

    QString m_source;
    std::unique_ptr<MpvVideoPlayer> m_player;
    bool m_failed = false;
    bool m_playedOnce = false;
};

/// The controls over a playing video, painted, their parts hit-tested
/// rectangles. The desktop layout is a bar: the seek bar along its top, then
/// play or pause, mute, the volume slider, the position ("0:04 / 1:23"), a
/// flexible space and the full screen toggle. The touch layout (narrow views)
/// covers the whole stage: play or pause in the middle (48 px, 56 in full
/// screen) and a bottom bar with the seek bar, the position, a flexible space
/// and the full screen toggle. Each part has a tooltip in the window's language.
class VideoControlsBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 56;

    explicit VideoControlsBar(QWidget *parent = nullptr);

    void setState(bool playing, bool muted, int volume, std::chrono::milliseconds position,
                  std::optional<std::chrono::milliseconds> duration, bool fullScreen);
    void setTouchLayout(bool touch);
    [[nodiscard]] bool isTouchLayout() const { return m_touch; }
    [[nodiscard]] QString positionText() const;
    [[nodiscard]] bool showsPlaying() const { return m_playing; }

    /// Empty where the layout has no such part (mute and volume in the touch layout).
    [[nodiscard]] QRect playRect() const;
    [[nodiscard]] QRect muteRect() const;
    [[nodiscard]] QRect volumeRect() const;
    [[nodiscard]] QRect fullScreenRect() const;
    [[nodiscard]] QRect seekRect() const;
    /// The tooltip at `at`, empty over no part.
    [[nodiscard]] QString toolTipAt(QPoint at) const;

    /// "m:ss", or "h:mm:ss" from an hour on.
    [[nodiscard]] static QString formatTime(std::chrono::milliseconds time);

signals:
    void playPauseClicked();
    void muteClicked();
    /// 0..100, from a press on or a drag along the volume slider.
    void volumeRequested(int volume);
    void fullScreenClicked();
    void seekRequested(std::chrono::milliseconds position);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum class Drag { None, Seek, Volume };

    [[nodiscard]] int bandTop() const;
    void seekTo(int x);
    void volumeTo(int x);

    bool m_playing = false;
    bool m_muted = false;
    int m_volume = 100;
    bool m_fullScreen = false;
    bool m_touch = false;
    Drag m_drag = Drag::None;
    std::chrono::milliseconds m_position{0};
    std::optional<std::chrono::milliseconds> m_duration;
};

/// A video attachment in the viewer: the frames fitted into the view on black,
/// the controls bar (hidden after 3 s without pointer activity while playing),
/// the watermark of a confidential conversation over both, and the preview
/// error view with Retry when playback fails. Full screen lays the stage over
/// the whole window; the native window keeps its size and mode. A stage
/// narrower than kTouchLayoutWidth shows the touch layout of the controls.
/// Playback pauses when the application goes to the background. Plays local
/// files only.
class VideoDocumentView final : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kControlsHideDelay{3000};
    static constexpr int kTouchLayoutWidth = 480;

    VideoDocumentView(Clock &clock, QString source, std::optional<QString> watermarkName,
                      QWidget *parent = nullptr);
    ~VideoDocumentView() override;

    [[nodiscard]] VideoPlayback &playback() const { return *m_playback; }
    [[nodiscard]] VideoControlsBar *controls() const { return m_controls; }
    [[nodiscard]] DocumentPreviewErrorView *errorView() const { return m_error; }
    [[nodiscard]] QWidget *watermark() const { return m_watermark; }
    [[nodiscard]] bool isFullScreen() const { return m_fullScreen; }
    void setFullScreen(bool fullScreen);
    /// Pauses on leaving the foreground; coming back does not start it again.
    void setApplicationForeground(bool foreground);
    /// Follows the application's foreground state in `container` while the view lives.
    void followApplicationState(ProviderContainer &container);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void layoutStage();
    void pointerActivity();

    Clock &m_clock;
    VideoPlayback *m_playback;
    QStackedLayout *m_pages;
    QWidget *m_stage;
    QPointer<QWidget> m_stageAlive;
    QWidget *m_surface;
    VideoControlsBar *m_controls;
    QPointer<QWidget> m_watermark;
    DocumentPreviewErrorView *m_error = nullptr;
    bool m_fullScreen = false;
    TimerHandle m_hideTimer;
    Subscription m_foreground;
};

} // namespace tavrin
