#include "features/document_viewer/presentation/video_document_view.h"

#include "core/lifecycle/app_resumed_provider.h"
#include "core/logging/dev_log.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/document_viewer/domain/logging.h"
#include "features/document_viewer/presentation/document_viewer_texts.h"
#include "features/document_viewer/presentation/mpv_video_player.h"
#include "l10n/app_localizations.h"
#include "shared/decoration/tiled_watermark.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/theme/theme_controller.h"
#include "shared/theme/video_player_colors.h"

#include <QCryptographicHash>
#include <QEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStackedLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kPlaybackLogName = u"VideoPlaybackNotifier";
constexpr int kVideoControlSide = 40;
constexpr int kVideoSeekBand = 16;
constexpr int kVideoVolumeWidth = 80;
constexpr int kVideoVolumeInset = 8;
constexpr int kVideoTouchPlay = 48;
constexpr int kVideoTouchPlayFullScreen = 56;

// A source in the log: never the path or address itself.
QString videoSourceTag(const QString &source)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(source.toUtf8(), QCryptographicHash::Sha256).toHex().left(12));
}

struct VideoTrackLook {
    QColor track;
    QColor filled;
    qreal thickness;
    qreal thumbRadius;
};

// A horizontal track along the middle of `area`, filled up to `fraction`, with its thumb.
void paintVideoTrack(QPainter &p, const QRect &area, qreal fraction, const VideoTrackLook &look)
{
    const qreal y = area.center().y() + 0.5;
    p.setPen(QPen(look.track, look.thickness, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    const qreal x = area.left() + fraction * area.width();
    p.setPen(QPen(look.filled, look.thickness, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(area.left(), y), QPointF(x, y));
    p.setPen(Qt::NoPen);
    p.setBrush(look.filled);
    p.drawEllipse(QPointF(x, y), look.thumbRadius, look.thumbRadius);
}

// The frames, letterboxed on black by the back end at the surface's size.
class VideoFrameSurface final : public QWidget {
public:
    VideoFrameSurface(MpvVideoPlayer *player, QWidget *parent)
        : QWidget(parent)
        , m_player(player)
    {
        setObjectName(u"videoSurface"_s);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        connect(player, &MpvVideoPlayer::frameDrawn, this, qOverload<>(&QWidget::update));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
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
        if (error && !m_failed) {
            devWarn(lcDocumentViewer(), kPlaybackLogName,
                    u"playback ended in an error for "_s + videoSourceTag(m_source));
            fail();
        }
    });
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

// --- VideoControlsBar ---

VideoControlsBar::VideoControlsBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"videoControls"_s);
    setMinimumHeight(kHeight);
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void VideoControlsBar::setState(bool playing, bool muted, int volume,
                                std::chrono::milliseconds position,
                                std::optional<std::chrono::milliseconds> duration, bool fullScreen)
{
    m_playing = playing;
    m_muted = muted;
    m_volume = std::clamp(volume, 0, 100);
    m_position = position;
    m_duration = duration;
    m_fullScreen = fullScreen;
    update();
}

void VideoControlsBar::setTouchLayout(bool touch)
{
    if (touch == m_touch)
        return;
    m_touch = touch;
    m_drag = Drag::None;
    update();
}

QString VideoControlsBar::formatTime(std::chrono::milliseconds time)
{
    const qint64 total = std::max<qint64>(0, time.count() / 1000);
    const qint64 h = total / 3600;
    const qint64 m = (total / 60) % 60;
    const qint64 s = total % 60;
    const QString ss = QString::number(s).rightJustified(2, u'0');
    if (h > 0)
        return QString::number(h) + u':' + QString::number(m).rightJustified(2, u'0') + u':' + ss;
    return QString::number(m) + u':' + ss;
}

QString VideoControlsBar::positionText() const
{
    return formatTime(m_position) + u" / "_s +
           formatTime(m_duration.value_or(std::chrono::milliseconds(0)));
}

// The bar is the whole widget in the desktop layout, its bottom in the touch one.
int VideoControlsBar::bandTop() const
{
    return std::max(0, height() - kHeight);
}

QRect VideoControlsBar::seekRect() const
{
    return QRect(12, bandTop(), std::max(0, width() - 24), kVideoSeekBand);
}

QRect VideoControlsBar::playRect() const
{
    if (m_touch) {
        const int side = m_fullScreen ? kVideoTouchPlayFullScreen : kVideoTouchPlay;
        QRect r(0, 0, side, side);
        r.moveCenter(QRect(0, 0, width(), bandTop()).center());
        return r;
    }
    return QRect(8, bandTop() + kVideoSeekBand, kVideoControlSide, kVideoControlSide);
}

QRect VideoControlsBar::muteRect() const
{
    if (m_touch)
        return {};
    return playRect().translated(kVideoControlSide, 0);
}

QRect VideoControlsBar::volumeRect() const
{
    if (m_touch)
        return {};
    const QRect mute = muteRect();
    return QRect(mute.right() + 1, mute.top(), kVideoVolumeWidth, kVideoControlSide);
}

QRect VideoControlsBar::fullScreenRect() const
{
    return QRect(width() - 8 - kVideoControlSide, bandTop() + kVideoSeekBand, kVideoControlSide,
                 kVideoControlSide);
}

QString VideoControlsBar::toolTipAt(QPoint at) const
{
    const AppLocalizations &texts = documentViewerTexts(this);
    if (playRect().contains(at))
        return m_playing ? texts.videoPause() : texts.videoPlay();
    if (muteRect().contains(at))
        return m_muted ? texts.videoUnmute() : texts.videoMute();
    if (volumeRect().contains(at))
        return texts.videoVolume();
    if (fullScreenRect().contains(at))
        return m_fullScreen ? texts.videoExitFullScreen() : texts.videoFullScreen();
    if (seekRect().contains(at))
        return texts.videoSeek();
    return {};
}

bool VideoControlsBar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void VideoControlsBar::paintEvent(QPaintEvent *)
{
    const VideoPlayerColors colors = videoPlayerColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The touch layout leaves the picture clear above its bottom bar.
    p.fillRect(QRect(0, bandTop(), width(), kHeight), colors.controlBar);
    // Seek bar: the track and the played part with its thumb.
    qreal fraction = 0;
    if (m_duration && m_duration->count() > 0)
        fraction = std::clamp(double(m_position.count()) / double(m_duration->count()), 0.0, 1.0);
    paintVideoTrack(p, seekRect(), fraction, {colors.seekTrack, colors.seekPlayed, 4, 6});

    // Play or pause, on a round backing in the touch layout.
    const QRect playArea = playRect();
    if (m_touch) {
        p.setBrush(colors.controlBar);
        p.drawEllipse(playArea);
    }
    p.setBrush(colors.glyph);
    const qreal inset = playArea.width() * 0.3;
    const QRectF play = QRectF(playArea).adjusted(inset, inset, -inset, -inset);
    if (m_playing) {
        p.drawRect(QRectF(play.left(), play.top(), play.width() / 3, play.height()));
        p.drawRect(
            QRectF(play.right() - play.width() / 3, play.top(), play.width() / 3, play.height()));
    } else {
        QPainterPath triangle;
        triangle.moveTo(play.topLeft());
        triangle.lineTo(play.right(), play.center().y());
        triangle.lineTo(play.bottomLeft());
        triangle.closeSubpath();
        p.drawPath(triangle);
    }
    if (!m_touch) {
        // The speaker, struck through when muted.
        const QRectF mute = QRectF(muteRect()).adjusted(11, 13, -11, -13);
        QPainterPath speaker;
        speaker.moveTo(mute.left(), mute.top() + mute.height() * 0.3);
        speaker.lineTo(mute.left() + mute.width() * 0.3, mute.top() + mute.height() * 0.3);
        speaker.lineTo(mute.left() + mute.width() * 0.6, mute.top());
        speaker.lineTo(mute.left() + mute.width() * 0.6, mute.bottom());
        speaker.lineTo(mute.left() + mute.width() * 0.3, mute.top() + mute.height() * 0.7);
        speaker.lineTo(mute.left(), mute.top() + mute.height() * 0.7);
        speaker.closeSubpath();
        p.drawPath(speaker);
        p.setPen(QPen(colors.glyph, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        if (m_muted) {
            p.drawLine(QPointF(mute.right() - 5, mute.top() + 4),
                       QPointF(mute.right(), mute.bottom() - 4));
            p.drawLine(QPointF(mute.right(), mute.top() + 4),
                       QPointF(mute.right() - 5, mute.bottom() - 4));
        } else {
            p.drawArc(QRectF(mute.right() - 9, mute.top() + 3, 8, mute.height() - 6), -60 * 16,
                      120 * 16);
        }
        // Volume: the track, and the level while not muted.
        paintVideoTrack(p, volumeRect().adjusted(kVideoVolumeInset, 0, -kVideoVolumeInset, 0),
                        m_muted ? 0.0 : m_volume / 100.0, {colors.seekTrack, colors.glyph, 3, 5});
    }
    // Full screen: four corners, pointing in while full screen.
    p.setPen(QPen(colors.glyph, 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    const QRectF fs = QRectF(fullScreenRect()).adjusted(12, 12, -12, -12);
    const qreal c = 5;
    const qreal in = m_fullScreen ? -1 : 1;
    const auto corner = [&p, c, in](QPointF at, qreal dx, qreal dy) {
        p.drawLine(at, at + QPointF(dx * c * in, 0));
        p.drawLine(at, at + QPointF(0, dy * c * in));
    };
    corner(fs.topLeft(), 1, 1);
    corner(fs.topRight(), -1, 1);
    corner(fs.bottomLeft(), 1, -1);
    corner(fs.bottomRight(), -1, -1);
    // Position.
    p.setPen(colors.glyph);
    const AppTheme &t = theme();
    p.setFont(t.font(t.text.caption));
    const int textLeft = m_touch ? 16 : volumeRect().right() + 8;
    p.drawText(QRect(textLeft, bandTop() + kVideoSeekBand, 160, kVideoControlSide),
               Qt::AlignVCenter | Qt::AlignLeft, positionText());
}

void VideoControlsBar::seekTo(int x)
{
    if (!m_duration || m_duration->count() <= 0)
        return;
    const QRect seek = seekRect();
    const double fraction =
        std::clamp(double(x - seek.left()) / double(std::max(1, seek.width())), 0.0, 1.0);
    emit seekRequested(std::chrono::milliseconds(qint64(fraction * double(m_duration->count()))));
}

void VideoControlsBar::volumeTo(int x)
{
    const QRect track = volumeRect().adjusted(kVideoVolumeInset, 0, -kVideoVolumeInset, 0);
    if (track.width() <= 0)
        return;
    const double fraction = std::clamp(double(x - track.left()) / double(track.width()), 0.0, 1.0);
    emit volumeRequested(int(std::lround(fraction * 100.0)));
}

void VideoControlsBar::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    m_drag = Drag::None;
    if (event->button() != Qt::LeftButton)
        return;
    if (seekRect().contains(at)) {
        m_drag = Drag::Seek;
        seekTo(at.x());
    } else if (playRect().contains(at)) {
        emit playPauseClicked();
    } else if (muteRect().contains(at)) {
        emit muteClicked();
    } else if (volumeRect().contains(at)) {
        m_drag = Drag::Volume;
        volumeTo(at.x());
    } else if (fullScreenRect().contains(at)) {
        emit fullScreenClicked();
    }
}

void VideoControlsBar::mouseMoveEvent(QMouseEvent *event)
{
    // A drag follows the part it started on, whatever it crosses.
    if (event->buttons() & Qt::LeftButton) {
        if (m_drag == Drag::Seek)
            seekTo(event->position().toPoint().x());
        else if (m_drag == Drag::Volume)
            volumeTo(event->position().toPoint().x());
    }
    QWidget::mouseMoveEvent(event);
}

void VideoControlsBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag = Drag::None;
    QWidget::mouseReleaseEvent(event);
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
    connect(m_controls, &VideoControlsBar::playPauseClicked, this,
            [player] { player->setPaused(!player->isPaused() && !player->hasEnded()); });
    // The player reports no change of either: the controls follow at once.
    connect(m_controls, &VideoControlsBar::muteClicked, this, [this, player] {
        player->setMuted(!player->isMuted());
        refresh();
    });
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
    refresh();
    pointerActivity();
}

VideoDocumentView::~VideoDocumentView()
{
    // The stage may be laid over the window while full screen; either way it
    // goes before the player it draws.
    if (m_fullScreen)
        window()->removeEventFilter(this);
    // A window closing while full screen may have taken the stage already.
    delete m_stageAlive.data();
}

void VideoDocumentView::refresh()
{
    const MpvVideoPlayer *player = m_playback->player();
    m_controls->setState(!player->isPaused() && !player->hasEnded(), player->isMuted(),
                         player->volume(), player->position(), player->duration(), m_fullScreen);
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
    if (fullScreen && (top == this || !top))
        return;
    m_fullScreen = fullScreen;
    if (fullScreen) {
        // Over the whole window, above the viewer's header; the native
        // window keeps its size and mode.
        m_pages->removeWidget(m_stage);
        m_stage->setParent(top);
        top->installEventFilter(this);
        m_stage->setGeometry(top->rect());
        m_stage->show();
        m_stage->raise();
        m_stage->setFocus();
    } else {
        top->removeEventFilter(this);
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
    if (foreground || player->isPaused())
        return;
    devLog(lcDocumentViewer(), kPlaybackLogName, u"paused in the background"_s);
    player->setPaused(true);
    refresh();
}

void VideoDocumentView::followApplicationState(ProviderContainer &container)
{
    m_foreground = container.listen(appResumedProvider,
                                    [this](bool resumed) { setApplicationForeground(resumed); });
}

void VideoDocumentView::layoutStage()
{
    const QRect area = m_stage->rect();
    m_surface->setGeometry(area);
    const bool touch = area.width() < kTouchLayoutWidth;
    m_controls->setTouchLayout(touch);
    if (touch)
        m_controls->setGeometry(area);
    else
        m_controls->setGeometry(0, area.height() - VideoControlsBar::kHeight, area.width(),
                                VideoControlsBar::kHeight);
    if (m_watermark) {
        m_watermark->setGeometry(area);
        m_watermark->raise();
    }
    m_controls->raise();
}

void VideoDocumentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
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
    QPointer<VideoDocumentView> self(this);
    m_hideTimer = m_clock.startTimer(kControlsHideDelay, [self] {
        // Kept while paused: the user is looking at the controls.
        if (self && !self->m_playback->player()->isPaused())
            self->m_controls->hide();
    });
}

bool VideoDocumentView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && watched != m_stage && event->type() == QEvent::Resize &&
        m_fullScreen) {
        m_stage->setGeometry(window()->rect());
        layoutStage();
    }
    if (watched == m_stage && event->type() == QEvent::Resize)
        layoutStage();
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress)
        pointerActivity();
    if (watched == m_stage && event->type() == QEvent::KeyPress && m_fullScreen &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        setFullScreen(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tavrin
