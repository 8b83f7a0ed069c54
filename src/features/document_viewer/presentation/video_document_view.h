#pragma once

#include "core/state/subscription.h"
#include "core/time/timer_handle.h"
#include "features/document_viewer/domain/video_playback_rules.h"
#include "features/document_viewer/presentation/video_controls_bar.h"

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
class ScreenAwakeInhibitor;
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

/// A video attachment in the viewer: the frames fitted into the view on black,
/// the controls bar (hidden after 3 s without pointer activity while playing),
/// the watermark of a confidential conversation over both, and the preview
/// error view with Retry when playback fails. Full screen lays the stage over
/// the whole window; the native window keeps its size and mode. A stage
/// narrower than kTouchLayoutWidth shows the touch layout of the controls.
/// Playback pauses when the application goes to the background or the view's
/// window is minimised or hidden (not when it merely loses focus), and the
/// screen is held awake while a video plays. Plays local files only.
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
    /// Follows whether the application is in the background in `container`
    /// (appInBackgroundProvider) while the view lives.
    void followApplicationState(ProviderContainer &container);
    /// Holds the screen awake through `inhibitor` while the video plays;
    /// released on pause, end, failure and when the view goes.
    void keepScreenAwakeWith(std::shared_ptr<ScreenAwakeInhibitor> inhibitor);
    [[nodiscard]] bool holdsScreenAwake() const { return m_awakeHold != 0; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void layoutStage();
    void pointerActivity();
    void updateScreenAwake();
    void watchWindow();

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
    QPointer<QWidget> m_watchedWindow;
    std::shared_ptr<ScreenAwakeInhibitor> m_awake;
    quint64 m_awakeHold = 0;
};

} // namespace tavrin
