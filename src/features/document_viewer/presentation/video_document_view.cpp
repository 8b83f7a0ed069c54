/*
 * Plays one video from a source and shows it with controls, an optional watermark and an error
 * page. VideoPlayback owns the player and reduces fatal log lines, error endings and failed opens
 * to one failed flag, which retry() clears. VideoDocumentView sends user actions to the player,
 * and refresh() reads the player again to set the controls, the screen-awake hold and the visible
 * page. The stage carries surface, watermark and controls; it lives in the page stack and is
 * reparented to the window for full screen. Its surface points at the player without owning it, so
 * the stage must be destroyed first.
 */
#include "features/document_viewer/presentation/video_document_view.h"

#include "core/lifecycle/app_in_background_provider.h"
#include "core/lifecycle/screen_awake_inhibitor.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/document_viewer/domain/logging.h"
#include "features/document_viewer/presentation/mpv_video_player.h"
#include "l10n/app_localizations.h"
#include "shared/decoration/tiled_watermark.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/theme/theme_controller.h"
#include "shared/theme/video_player_colors.h"

#include <QCryptographicHash>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStackedLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kPlaybackLogName = u"VideoPlaybackNotifier";
constexpr auto kVideoAwakeReason = "Playing a video";

// A source in the log: never the path or address itself.
QString videoSourceTag(const QString &source)
{
    // The first 12 hex digits of the SHA-256: the same source gives the same tag, so lines about
    // one video can still be matched.
    return QString::fromLatin1(
        QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
}

// The frames, letterboxed on black by the back end at the surface's size.
class VideoFrameSurface final : public QWidget {
public:
    VideoFrameSurface(MpvVideoPlayer *player, QWidget *parent)
        : QWidget(parent)
        , m_player(player)
    {
        setObjectName(u"videoSurface"_s);
        // Qt then skips clearing the background, so paintEvent() has to cover the whole rectangle
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        connect(player, &MpvVideoPlayer::frameDrawn, this, qOverload<>(&QWidget::update));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The player is given device pixels: 800 x 450 at a ratio of 1.5 becomes 1200 x 675.
        m_player->setFrameSize(size() * devicePixelRatioF());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), videoPlayerColors().stage);
        const QImage &frame = m_player->frame();
        if (!frame.isNull())
            p.drawImage(rect(), frame);
    }

private:
    MpvVideoPlayer *m_player;
};

} // namespace

// --- VideoPlayback ---

VideoPlayback::VideoPlayback(QString source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_player(std::make_unique<MpvVideoPlayer>(MpvVideoPlayer::Options{}))
{
    connect(m_player.get(), &MpvVideoPlayer::playingChanged, this, [this](bool playing) {
        if (playing)
            m_playedOnce = true;
    });
    connect(m_player.get(), &MpvVideoPlayer::logMessage, this, &VideoPlayback::handleLog);
    // A file that cannot be read at all may end without a fatal line (a
    // damaged container logs only from the demuxer): that ends playback too.
    connect(m_player.get(), &MpvVideoPlayer::ended, this, [this](bool error) {
        // A fatal log line may already have failed this playback; the check keeps the same failure
        // from being logged twice.
        if (error && !m_failed) {
            devWarn(lcDocumentViewer(), kPlaybackLogName,
                    u"playback ended in an error for "_s + videoSourceTag(m_source));
            fail();
        }
    });
    // Opened after the connections, so that log lines from the opening are handled. A failure here
    // emits failedChanged before the owner can connect to it, so the owner has to read failed()
    // afterwards.
    open();
}

VideoPlayback::~VideoPlayback() = default;

void VideoPlayback::open()
{
    if (!m_player->open(m_source)) {
        devWarn(lcDocumentViewer(), kPlaybackLogName,
                u"open failed for "_s + videoSourceTag(m_source) +
                    (m_player->isAvailable() ? u" (not a local file)"_s : u" (no player)"_s));
        fail();
    }
}

void VideoPlayback::fail()
{
    if (m_failed)
        return;
    m_failed = true;
    emit failedChanged(true);
}

void VideoPlayback::retry()
{
    // Cleared before opening, so that the stage can return at once and a new failure is announced
    // again by fail().
    if (m_failed) {
        m_failed = false;
        emit failedChanged(false);
    }
    open();
}

void VideoPlayback::handleLog(const PlayerLogMessage &message)
{
    if (!isPlayerErrorLevel(message))
        return;
    const QString where = videoSourceTag(m_source) + u" — "_s + playerLogLine(message);
    if (isFatalPlayerLog(message, m_playedOnce)) {
        devWarn(lcDocumentViewer(), kPlaybackLogName, u"playback failed for "_s + where);
        fail();
    } else {
        devLog(lcDocumentViewer(), kPlaybackLogName, u"recoverable player error for "_s + where);
    }
}

// --- VideoDocumentView ---

VideoDocumentView::VideoDocumentView(Clock &clock, QString source,
                                     std::optional<QString> watermarkName, QWidget *parent)
    : QWidget(parent)
    , m_clock(clock)
    , m_playback(new VideoPlayback(std::move(source), this))
    , m_pages(new QStackedLayout(this))
    , m_stage(new QWidget(this))
    , m_surface(new VideoFrameSurface(m_playback->player(), m_stage))
    , m_controls(new VideoControlsBar(m_stage))
{
    setObjectName(u"videoDocumentView"_s);
    setMouseTracking(true);
    m_stageAlive = m_stage;
    m_stage->setObjectName(u"videoStage"_s);
    m_stage->setMouseTracking(true);
    m_stage->setAutoFillBackground(true);
    QPalette palette = m_stage->palette();
    palette.setColor(QPalette::Window, videoPlayerColors().stage);
    m_stage->setPalette(palette);
    // Mouse events go to the child under the pointer, so all three are watched for pointer
    // activity; the stage is also watched for its size and the Escape key.
    m_stage->installEventFilter(this);
    m_surface->installEventFilter(this);
    m_controls->installEventFilter(this);
    if (watermarkName) {
        TiledWatermark::Options options;
        options.text = *watermarkName;
        options.color = TiledWatermark::onDarkMedia();
        options.scale = 1;
        options.fontSize = 13;
        options.horizontalGap = 64;
        options.rowStep = 56;
        auto *mark = new TiledWatermark(std::move(options), m_stage);
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_watermark = mark;
    }
    m_pages->addWidget(m_stage);

    MpvVideoPlayer *player = m_playback->player();
    // A playing video is paused; a paused or ended one is asked to run, matching the play glyph
    // that refresh() gives the controls in both cases.
    connect(m_controls, &VideoControlsBar::playPauseClicked, this,
            [player] { player->setPaused(!player->isPaused() && !player->hasEnded()); });
    // The player reports no change of either: the controls follow at once.
    connect(m_controls, &VideoControlsBar::muteClicked, this, [this, player] {
        player->setMuted(!player->isMuted());
        refresh();
    });
    // Moving the slider while muted also unmutes, since the muted controls would draw the level as
    // 0.
    connect(m_controls, &VideoControlsBar::volumeRequested, this, [this, player](int volume) {
        player->setVolume(volume);
        if (player->isMuted())
            player->setMuted(false);
        refresh();
    });
    connect(m_controls, &VideoControlsBar::fullScreenClicked, this,
            [this] { setFullScreen(!m_fullScreen); });
    connect(m_controls, &VideoControlsBar::seekRequested, this,
            [player](std::chrono::milliseconds to) { player->seek(to); });
    for (auto signal : {&MpvVideoPlayer::pausedChanged, &MpvVideoPlayer::playingChanged})
        connect(player, signal, this, &VideoDocumentView::refresh);
    connect(player, &MpvVideoPlayer::positionChanged, this, &VideoDocumentView::refresh);
    connect(player, &MpvVideoPlayer::durationChanged, this, &VideoDocumentView::refresh);
    connect(player, &MpvVideoPlayer::ended, this, &VideoDocumentView::refresh);
    connect(m_playback, &VideoPlayback::failedChanged, this, &VideoDocumentView::refresh);
    // Picks up an open that failed inside the VideoPlayback constructor, before the connection
    // above existed.
    refresh();
    pointerActivity();
}

VideoDocumentView::~VideoDocumentView()
{
    // m_playback is a child object, deleted by the base class after this body, so the stage
    // deleted below still finds its player alive.
    if (m_awake && m_awakeHold != 0)
        m_awake->release(m_awakeHold);
    // The stage may be laid over the window while full screen; either way it
    // goes before the player it draws.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    // A window closing while full screen may have taken the stage already.
    delete m_stageAlive.data();
}

void VideoDocumentView::refresh()
{
    const MpvVideoPlayer *player = m_playback->player();
    m_controls->setState(!player->isPaused() && !player->hasEnded(), player->isMuted(),
                         player->volume(), player->position(), player->duration(), m_fullScreen);
    updateScreenAwake();
    // Leaving full screen calls refresh() again from inside; the nested call already sees
    // m_fullScreen as false and can show the error page, and the outer one then repeats that
    // without effect.
    if (m_playback->failed()) {
        if (m_fullScreen)
            setFullScreen(false);
        // Made once the view is in its window, so that it speaks its language.
        if (!parentWidget())
            return;
        if (!m_error) {
            VideoPlayback *playback = m_playback;
            m_error = new DocumentPreviewErrorView(
                std::nullopt, [playback] { playback->retry(); }, this);
            m_error->setObjectName(u"videoError"_s);
            m_pages->addWidget(m_error);
        }
        m_pages->setCurrentWidget(m_error);
    } else if (!m_fullScreen) {
        m_pages->setCurrentWidget(m_stage);
    }
}

void VideoDocumentView::setFullScreen(bool fullScreen)
{
    if (fullScreen == m_fullScreen)
        return;
    QWidget *top = window();
    // A view that is its own window has nothing to spread over, so the request is dropped and the
    // flag stays false.
    if (fullScreen && (top == this || !top))
        return;
    m_fullScreen = fullScreen;
    if (fullScreen) {
        // Over the whole window, above the viewer's header; the native
        // window keeps its size and mode.
        m_pages->removeWidget(m_stage);
        m_stage->setParent(top);
        watchWindow();
        m_stage->setGeometry(top->rect());
        // setParent() hides a widget, so it has to be shown again.
        m_stage->show();
        m_stage->raise();
        // Escape is looked for on the stage, which receives keys only with the focus.
        m_stage->setFocus();
    } else {
        m_stage->setParent(this);
        m_pages->insertWidget(0, m_stage);
        m_pages->setCurrentWidget(m_stage);
    }
    layoutStage();
    refresh();
}

void VideoDocumentView::setApplicationForeground(bool foreground)
{
    MpvVideoPlayer *player = m_playback->player();
    // Returning to the foreground does not resume: a video paused here stays paused until the user
    // starts it.
    if (foreground || player->isPaused())
        return;
    devLog(lcDocumentViewer(), kPlaybackLogName, u"paused in the background"_s);
    player->setPaused(true);
    refresh();
}

void VideoDocumentView::followApplicationState(ProviderContainer &container)
{
    // Not appResumedProvider: that one turns false when the window only loses
    // focus, and a video the user still sees goes on playing then.
    m_foreground = container.listen(appInBackgroundProvider, [this](bool background) {
        setApplicationForeground(!background);
    });
}

void VideoDocumentView::keepScreenAwakeWith(std::shared_ptr<ScreenAwakeInhibitor> inhibitor)
{
    // A hold belongs to the inhibitor that gave it, so it is released there before the pointer is
    // replaced. A null inhibitor leaves the screen alone from then on.
    if (m_awake && m_awakeHold != 0)
        m_awake->release(m_awakeHold);
    m_awakeHold = 0;
    m_awake = std::move(inhibitor);
    updateScreenAwake();
}

void VideoDocumentView::updateScreenAwake()
{
    if (!m_awake)
        return;
    const MpvVideoPlayer *player = m_playback->player();
    // What the user asked for, not whether frames advance this moment: a
    // short wait for data does not let the screen go.
    const bool playing = !m_playback->failed() && !player->isPaused() && !player->hasEnded();
    // This runs on every refresh, so only a change acts: 0 means no hold, one is taken when
    // playing starts and released when it pauses, ends or fails.
    if (playing && m_awakeHold == 0) {
        m_awakeHold = m_awake->inhibit(QString::fromLatin1(kVideoAwakeReason));
    } else if (!playing && m_awakeHold != 0) {
        m_awake->release(m_awakeHold);
        m_awakeHold = 0;
    }
}

void VideoDocumentView::watchWindow()
{
    QWidget *top = window();
    if (top == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    // A view without a parent is its own window and is not watched; a view moved to another window
    // switches over at its next show.
    m_watchedWindow = top != this ? top : nullptr;
    if (m_watchedWindow)
        m_watchedWindow->installEventFilter(this);
}

void VideoDocumentView::layoutStage()
{
    const QRect area = m_stage->rect();
    m_surface->setGeometry(area);
    // A narrow stage gives the controls its whole area, a wider one only the bottom strip: at a
    // height of 600 they start at y 544.
    const bool touch = area.width() < kTouchLayoutWidth;
    m_controls->setTouchLayout(touch);
    if (touch)
        m_controls->setGeometry(area);
    else
        m_controls->setGeometry(0, area.height() - VideoControlsBar::kHeight, area.width(),
                                VideoControlsBar::kHeight);
    if (m_watermark) {
        m_watermark->setGeometry(area);
        // Bottom to top the order is surface, watermark, controls; the mark must not cover the
        // buttons.
        m_watermark->raise();
    }
    m_controls->raise();
}

void VideoDocumentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window may be new since the last show, and an error page put off for want of a parent
    // can be made now.
    watchWindow();
    refresh();
}

void VideoDocumentView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutStage();
}

void VideoDocumentView::pointerActivity()
{
    m_controls->show();
    // The timer can fire after the view is gone; the weak pointer is then null. If the video is
    // paused at that moment the controls stay, and it takes new pointer activity to start another
    // timer.
    QPointer<VideoDocumentView> self(this);
    m_hideTimer = m_clock.startTimer(kControlsHideDelay, [self] {
        // Kept while paused: the user is looking at the controls.
        if (self && !self->m_playback->player()->isPaused())
            self->m_controls->hide();
    });
}

bool VideoDocumentView::eventFilter(QObject *watched, QEvent *event)
{
    // The window minimised or hidden is the background too, whatever the
    // application's state says (a desktop reports only "inactive" then).
    if (watched == m_watchedWindow && watched != m_stage &&
        (event->type() == QEvent::Hide ||
         (event->type() == QEvent::WindowStateChange && m_watchedWindow->isMinimized())))
        setApplicationForeground(false);
    // Outside the page layout nothing resizes the stage, so it follows the window by hand.
    if (watched == window() && watched != m_stage && event->type() == QEvent::Resize &&
        m_fullScreen) {
        m_stage->setGeometry(window()->rect());
        layoutStage();
    }
    if (watched == m_stage && event->type() == QEvent::Resize)
        layoutStage();
    // The window is watched for its state only: the pointer counts over the stage.
    if (watched != m_watchedWindow &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress))
        pointerActivity();
    if (watched == m_stage && event->type() == QEvent::KeyPress && m_fullScreen &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        setFullScreen(false);
        // Consumed, so that the window does not also act on the key; outside full screen Escape
        // passes on.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin

#include "moc_video_document_view.cpp"
