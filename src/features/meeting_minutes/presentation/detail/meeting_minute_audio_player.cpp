/*
 * Shows one minute's recording as a card whose state lives in the minute's audio notifier, not in
 * the widget. A press on the button goes to the notifier's toggle, the binding then calls render,
 * and render spreads the new state over the labels, the scrub bar and the button. The position
 * arrives in microseconds, the length in whole seconds, and both meet in milliseconds before they
 * are compared or formatted. The card itself remembers just the last error count it has seen, so a
 * failure is announced by one toast while the error label follows the status.
 */
#include "features/meeting_minutes/presentation/detail/meeting_minute_audio_player.h"

#include "core/state/provider_container.h"
#include "features/meeting_minutes/domain/meeting_minute_audio_player_notifier.h"
#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/date_time_parser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The card's sizes by role, in logical pixels.
struct MinutePlayerMetrics {
    int button = 44; ///< the square play/pause button
    int icon = 20;   ///< the microphone and the speaker
    int track = 4;   ///< the bar's track
    int thumb = 10;  ///< the bar's round thumb
    // Has to stay at least as large as the thumb, which is painted centred in it: 14 leaves 2
    // pixels free above and below a thumb of 10.
    int barHeight = 14;
};

constexpr MinutePlayerMetrics kMinutePlayer{};

// Cuts off the part below a millisecond instead of rounding, so 1999 microseconds become 1 ms.
std::chrono::milliseconds wholeMillis(std::chrono::microseconds duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(duration);
}

} // namespace

double meetingMinuteProgressFraction(std::chrono::microseconds position,
                                     std::chrono::milliseconds length)
{
    // A recording without a known length would otherwise divide by zero.
    if (length.count() <= 0)
        return 0.0;
    // For example, 1,500,900 microseconds of 6000 ms give 1500 / 6000 = 0.25. The clamp holds the
    // bar at its end when the position runs past the stated length.
    return std::clamp(double(wholeMillis(position).count()) / double(length.count()), 0.0, 1.0);
}

MeetingMinuteScrubBar::MeetingMinuteScrubBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"meetingMinuteScrubBar"_s);
    // Mouse events go through to the card beneath, as if the bar were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Render passes the fraction on at each state change, so an equal value returns early and costs no
// repaint.
void MeetingMinuteScrubBar::setFraction(double fraction)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    update();
}

QSize MeetingMinuteScrubBar::sizeHint() const
{
    return {kMinutePlayer.thumb * 4, kMinutePlayer.barHeight};
}

// Paints from back to front: the faint track, the played part over it, then the thumb. With a
// width of 200 and a fraction of 0.25 the played part is 50 wide and the thumb starts at 45,
// centred on its end.
void MeetingMinuteScrubBar::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = this->width();
    const qreal middle = height() / 2.0;
    const qreal track = kMinutePlayer.track;
    const QRectF whole(0, middle - track / 2, width, track);
    const QColor accent = t.isDark() ? t.colors.primaryText : t.colors.brand;
    // The unplayed part in the accent's own hue, faint, so it shows on the card's tint.
    QColor rest = accent;
    rest.setAlphaF(0.2f);
    // Without this the default pen would outline each shape and make the thin track thicker.
    painter.setPen(Qt::NoPen);
    painter.setBrush(rest);
    painter.drawRoundedRect(whole, track / 2, track / 2);
    painter.setBrush(accent);
    painter.drawRoundedRect(QRectF(whole.topLeft(), QSizeF(m_fraction * width, track)), track / 2,
                            track / 2);
    const qreal thumb = kMinutePlayer.thumb;
    // Keeps the thumb whole at both ends: in a width of 200 it starts at 0 rather than -5, and at
    // 190 rather than 195. The inner max keeps the upper bound from going below the lower one,
    // which std::clamp does not allow, when the bar is narrower than the thumb.
    const qreal left =
        std::clamp(m_fraction * width - thumb / 2, 0.0, std::max(width - thumb, 0.0));
    painter.drawEllipse(QRectF(left, middle - thumb / 2, thumb, thumb));
}

MeetingMinuteAudioPlayer::MeetingMinuteAudioPlayer(ProviderContainer &container, QString minuteId,
                                                   QStringList recordingUrls,
                                                   std::chrono::seconds recordingDuration,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_minuteId(std::move(minuteId))
    , m_urls(std::move(recordingUrls))
    , m_length(recordingDuration)
{
    setObjectName(u"meetingMinuteAudioPlayer"_s);
    const AppTheme &t = theme();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(t.spacing.lg, t.spacing.md, t.spacing.lg, t.spacing.md);
    layout->setSpacing(t.spacing.sm);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(t.spacing.sm);
    m_microphone = new CommonSvg(u"assets/svgs/microphone_icon.svg"_s,
                                 QSize(kMinutePlayer.icon, kMinutePlayer.icon), std::nullopt, this);
    m_title = new QLabel(this);
    m_title->setObjectName(u"meetingMinuteAudioTitle"_s);
    m_total = new QLabel(this);
    m_total->setObjectName(u"meetingMinuteAudioTotal"_s);
    titleRow->addWidget(m_microphone, 0, Qt::AlignVCenter);
    titleRow->addWidget(m_title, 1, Qt::AlignVCenter);
    titleRow->addWidget(m_total, 0, Qt::AlignVCenter);
    layout->addLayout(titleRow);

    m_bar = new MeetingMinuteScrubBar(this);
    layout->addWidget(m_bar);

    m_error = new QLabel(this);
    m_error->setObjectName(u"meetingMinuteAudioError"_s);
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);

    auto *bottomRow = new QHBoxLayout;
    m_elapsed = new QLabel(this);
    m_elapsed->setObjectName(u"meetingMinuteAudioElapsed"_s);
    const QStringList urls = m_urls;
    // Without segments the button gets an empty action. Otherwise a press hands the whole list of
    // segments to the notifier and returns the notifier's own task to the button.
    m_button = CommonButton::square(
        u"assets/svgs/audio_player_icon.svg"_s,
        m_urls.isEmpty() ? ButtonAction() : ButtonAction([this, urls]() -> QCoro::Task<> {
            return m_container.read(meetingMinuteAudioPlayerProvider(m_minuteId).notifier())
                .toggle(urls);
        }),
        kMinutePlayer.button, std::nullopt, false, QString(), this);
    m_button->setObjectName(u"meetingMinuteAudioToggle"_s);
    m_speaker = new CommonSvg(u"assets/svgs/sound_on.svg"_s,
                              QSize(kMinutePlayer.icon, kMinutePlayer.icon), std::nullopt, this);
    // The equal stretch of 1 on both sides shares out the spare width around the button, and the
    // speaker is aligned to the far edge.
    bottomRow->addWidget(m_elapsed, 1, Qt::AlignVCenter);
    bottomRow->addWidget(m_button, 0, Qt::AlignCenter);
    bottomRow->addWidget(m_speaker, 1, Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(bottomRow);

    // Failures from before this card was made count as seen. If the count stands at 2 here,
    // nothing is announced until it reaches 3. It has to be read before the binding can call
    // render.
    m_knownErrorGen = m_container.read(meetingMinuteAudioPlayerProvider(m_minuteId)).errorGen;
    m_binding = bindView(
        this, m_container, [this] { render(); }, meetingMinuteAudioPlayerProvider(m_minuteId));
}

MeetingMinuteAudioPlayer::~MeetingMinuteAudioPlayer() = default;

QString MeetingMinuteAudioPlayer::elapsedText() const
{
    return m_elapsed->text();
}

QString MeetingMinuteAudioPlayer::totalText() const
{
    return m_total->text();
}

QString MeetingMinuteAudioPlayer::errorText() const
{
    // The label holds its text even while there is no error, so its hidden flag decides. isHidden
    // looks at the label's own flag, so the answer is right even before the card is on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

// Sets texts, fonts and colours anew each time, so a change of language or theme needs no path of
// its own.
void MeetingMinuteAudioPlayer::render()
{
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    const MeetingMinuteAudioPlayerState &state =
        m_container.read(meetingMinuteAudioPlayerProvider(m_minuteId));
    const std::chrono::milliseconds length = m_length;

    m_title->setText(l10n.minutesVoiceRecording());
    m_title->setFont(meetingMinuteFont(t, t.text.bodyMedium, QFont::DemiBold));
    m_total->setText(formatHmsDuration(length));
    m_total->setFont(t.font(t.text.bodySmall));
    m_elapsed->setText(formatElapsedDuration(wholeMillis(state.position), length));
    m_elapsed->setFont(t.font(t.text.bodySmall));
    QPalette text = palette();
    text.setColor(QPalette::WindowText, t.colors.primaryText);
    m_title->setPalette(text);
    m_total->setPalette(text);
    m_elapsed->setPalette(text);
    QPalette error = palette();
    error.setColor(QPalette::WindowText, t.scheme.error);
    m_error->setPalette(error);
    m_error->setFont(t.font(t.text.bodySmall));
    m_error->setText(l10n.minutesFailedToPlayRecording());
    m_error->setVisible(state.status == MeetingMinuteAudioStatus::error);
    m_microphone->setColor(t.colors.primaryText);
    m_speaker->setColor(t.colors.primaryText);
    m_bar->setFraction(meetingMinuteProgressFraction(state.position, length));

    // Loading and error both count as not playing here, so they keep the play icon; the busy state
    // and the retry tooltip tell them apart.
    const bool playing = state.status == MeetingMinuteAudioStatus::playing;
    m_button->setIconPath(playing ? u"assets/svgs/pause_circle_icon.svg"_s
                                  : u"assets/svgs/audio_player_icon.svg"_s);
    m_button->setLoading(state.status == MeetingMinuteAudioStatus::loading);
    QString tooltip = playing ? l10n.minutesPauseRecording() : l10n.minutesPlayRecording();
    if (state.status == MeetingMinuteAudioStatus::error)
        tooltip = l10n.minutesRetry();
    if (tooltip != m_button->options().tooltip)
        m_button->setTooltipText(tooltip);
    m_button->setAccessibleName(tooltip);

    // Compares counts rather than the status, because render also runs again while the same error
    // is still showing. The count is stored only after this comparison.
    if (state.errorGen > m_knownErrorGen)
        AppToast::show(l10n.minutesFailedToPlayRecording(), minuteToast(true));
    m_knownErrorGen = state.errorGen;
    // The background colour is read from the theme in paintEvent, so the card has to be repainted
    // too.
    update();
}

void MeetingMinuteAudioPlayer::paintEvent(QPaintEvent *)
{
    paintMinuteCard(*this, theme().colors.tintedSurface);
}

} // namespace tavrin

#include "moc_meeting_minute_audio_player.cpp"
