/*
 * Runs a composer's recording bar and clip panel from the state of one recorder. The buttons act
 * on the recorder that key() selects at the click; watch() follows that key and reports changes
 * through m_changed, while the bar and panel are updated when render() is given a state. Playback
 * takes its own path: the first play opens m_playerSub, which from then on refreshes the play
 * button. Since key() depends on the host's config and edit state, watch() must run again when
 * these change, and finishRecordingOnLeave() must run before the host moves to another
 * conversation.
 */
#include "features/chat/presentation/composer/composer_voice_part.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"
#include "features/chat/presentation/composer/composer_chrome.h"
#include "features/chat/presentation/composer/composer_icon_button.h"
#include "features/chat/presentation/composer/composer_part_host.h"
#include "features/chat/presentation/composer/message_input_host.h"
#include "l10n/app_localizations.h"
#include "shared/states/live_recording_waveform.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tavrin {

/// Bars of levels, 0 to 1: the live window while recording, the clip's
/// waveform once recorded.
class ComposerLevelBars final : public QWidget {
public:
    using QWidget::QWidget;

    // Called on every render, so unchanged levels return before the repaint.
    void setLevels(QList<double> levels)
    {
        // Element by element: Qt 6.4's QList<double>::operator== hands memcmp a
        // null pointer when one empty list has storage and the other has none.
        if (std::ranges::equal(levels, m_levels))
            return;
        m_levels = std::move(levels);
        update();
    }
    [[nodiscard]] QSize sizeHint() const override { return {200, 28}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppTheme &t = theme();
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.isDark() ? t.scheme.onSurface : t.brandAccent());
        // Bars keep a fixed pitch from the left; a short waveform stays short.
        const qreal step =
            std::min<qreal>(8.0, qreal(width()) / std::max<int>(20, int(m_levels.size())));
        // The step shrinks only when the bars need it: at width 240, 30 levels or fewer keep the
        // full 8 px, and 60 levels get 4 px each. With fewer than 20 levels in a narrow widget the
        // step is still worked out for 20.
        for (int i = 0; i < m_levels.size(); ++i) {
            // The 4 px taken off leave a margin of 2 px at each end of a full bar. At height 28,
            // level 1 gives 24 px and level 0 the minimum of 2 px.
            const qreal h = std::max(2.0, m_levels.at(i) * (height() - 4));
            QPainterPath bar;
            // At a step of 8 px the bar is 4.8 px wide with 1.6 px free on each side, so
            // neighbours stand 3.2 px apart.
            bar.addRoundedRect(QRectF(i * step + step * 0.2, (height() - h) / 2, step * 0.6, h),
                               1.5, 1.5);
            painter.drawPath(bar);
        }
    }

private:
    QList<double> m_levels;
};

ComposerVoicePart::ComposerVoicePart(ProviderContainer &container, ComposerPartHost &host,
                                     QWidget &owner, std::function<void()> changed)
    : m_container(container)
    , m_host(host)
    , m_owner(owner)
    , m_changed(std::move(changed))
{
    // The owner is the Qt parent and deletes the bar and the panel with everything in them; the
    // pointers kept here own nothing.
    m_recordingBar = new QWidget(&m_owner);
    m_recordingBar->setObjectName(u"composerRecordingBar"_s);
    auto *row = new QHBoxLayout(m_recordingBar);
    row->setContentsMargins(SpacingTokens::symmetric(theme().spacing.sm, theme().spacing.xs));
    auto *cancel = new ComposerIconButton(u":/assets/svgs/cross_icon.svg"_s, 18, m_recordingBar);
    cancel->setObjectName(u"composerRecordingCancel"_s);
    cancel->setAction([this] { recorder().cancel(); });
    row->addWidget(cancel);
    // The moving placeholder until the first levels come.
    m_waitingLevels = new LiveRecordingWaveform(30, 3, 3, m_recordingBar);
    m_waitingLevels->setObjectName(u"composerRecordingWaveform"_s);
    row->addWidget(m_waitingLevels, 1);
    m_liveLevels = new ComposerLevelBars(m_recordingBar);
    // The placeholder and the bars have the same stretch and share one place in the row; render()
    // shows one of them at a time.
    row->addWidget(m_liveLevels, 1);
    auto *stop =
        new ComposerIconButton(u":/assets/svgs/message_send_icon.svg"_s, 22, m_recordingBar);
    stop->setObjectName(u"composerRecordingStop"_s);
    stop->setAction([this] {
        // Config and payload are read from the host at the click, so the upload goes by the
        // conversation open then, not the one at construction.
        startDetached(recorder().stopAndUpload(m_host.config().uploadType, m_host.uploadPayload()),
                      &m_owner, [] {});
    });
    row->addWidget(stop);
    m_recordingBar->hide();

    m_clipPanel = new QWidget(&m_owner);
    m_clipPanel->setObjectName(u"composerClipPanel"_s);
    auto *clipRow = new QHBoxLayout(m_clipPanel);
    clipRow->setContentsMargins(SpacingTokens::symmetric(theme().spacing.sm, theme().spacing.xs));
    m_clipPlay = new ComposerIconButton(u":/assets/svgs/audio_player_icon.svg"_s, 20, m_clipPanel);
    m_clipPlay->setObjectName(u"composerClipPlay"_s);
    m_clipPlay->setAction([this] { togglePlayback(); });
    clipRow->addWidget(m_clipPlay);
    m_clipWaveform = new ComposerLevelBars(m_clipPanel);
    clipRow->addWidget(m_clipWaveform, 1);
    m_clipDuration = new QLabel(m_clipPanel);
    m_clipDuration->setObjectName(u"composerClipDuration"_s);
    clipRow->addWidget(m_clipDuration);
    auto *remove = new ComposerIconButton(u":/assets/svgs/cross_icon.svg"_s, 16, m_clipPanel);
    remove->setObjectName(u"composerClipRemove"_s);
    remove->setAction([this] {
        // The order matters: stopPlayback() needs the clip's path from the state to know its own
        // playback, so it has to run before the recording is removed.
        stopPlayback();
        recorder().removeRecording();
    });
    clipRow->addWidget(remove);
    m_clipPanel->hide();
}

ComposerVoicePart::~ComposerVoicePart() = default;

ComposerKey ComposerVoicePart::key() const
{
    const MessageInputConfig &config = m_host.config();
    // The suffix gives an edit a separate recorder under the same slug, so an edit's recording
    // doesn't replace the draft's clip.
    return ComposerKey{m_host.isEditing() ? config.scope + u"_edit"_s : config.scope, config.slug};
}

AudioRecorderNotifier &ComposerVoicePart::recorder() const
{
    return m_container.read(audioRecorderNotifierProvider(key()).notifier());
}

AudioRecorderState ComposerVoicePart::state() const
{
    // A composer without voice clips gets an empty state and leaves the recorder's provider
    // unread.
    if (!m_host.config().showVoiceRecorder)
        return {};
    return m_container.read(audioRecorderNotifierProvider(key()));
}

void ComposerVoicePart::watch()
{
    // The old subscription goes even if no new one follows, so a recorder of the former key can't
    // call back any more.
    m_recorderSub.close();
    if (!canRecord())
        return;
    m_recorderSub = m_container.listen(
        audioRecorderNotifierProvider(key()), [this](const AudioRecorderState &state) {
            // Later changes can still carry the same failure; comparing its number shows it once.
            // A repeated failure with a new number is shown again.
            if (state.failure && state.failureSeq != m_lastFailure) {
                m_lastFailure = state.failureSeq;
                // The code for a missing backend is turned into a translated text; any other
                // failure text goes to the user unchanged.
                showComposerError(*state.failure == QLatin1StringView(kRecorderBackendMissing)
                                      ? m_host.texts().composerRecorderBackendMissing()
                                      : *state.failure);
            }
            // Called without a test, so the constructor must be given a callable; an empty
            // std::function would throw here.
            m_changed();
        });
    // Takes the present number as already shown, so following a recorder with an old failure
    // doesn't report it at the next change.
    m_lastFailure = state().failureSeq;
}

void ComposerVoicePart::render(const AudioRecorderState &state)
{
    // In the expanded form both the bar and the panel stay hidden, whatever the phase; their
    // contents are still kept up to date.
    const bool expanded = m_host.isExpanded();
    const bool recording = state.phase == RecorderPhase::Recording;
    m_recordingBar->setVisible(recording && !expanded);
    m_liveLevels->setLevels(state.levels);
    // The two are exact opposites: the placeholder moves until the first level is in, then the
    // bars take its place, and an empty list brings it back.
    m_waitingLevels->setVisible(state.levels.isEmpty());
    m_liveLevels->setVisible(!state.levels.isEmpty());
    m_clipPanel->setVisible(state.phase == RecorderPhase::Recorded && !expanded);
    m_clipWaveform->setLevels(state.waveform);
    if (state.phase == RecorderPhase::Recorded)
        renderPlayback();
    const qint64 seconds = state.duration.count() / 1000;
    // Seconds are padded to two digits and minutes aren't: a count of 7900 gives 0:07, and one of
    // 125000 gives 2:05.
    m_clipDuration->setText(
        u"%1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')));
}

QString ComposerVoicePart::playbackId() const
{
    const AudioRecorderState voice = state();
    // Empty without a clip. With one, the path ties the id to this very clip, so the shared
    // player's state can be matched against it.
    return voice.clipPath ? u"composer-clip:"_s + *voice.clipPath : QString();
}

void ComposerVoicePart::togglePlayback()
{
    const AudioRecorderState voice = state();
    // Both are tested because the path is dereferenced below.
    if (voice.phase != RecorderPhase::Recorded || !voice.clipPath)
        return;
    // Later plays reuse the open subscription. It comes before the toggle, so the first change of
    // the player already reaches the button.
    if (!m_playerSub.isActive())
        m_playerSub = m_container.listen(chatAudioPlayerProvider,
                                         [this](const ChatAudioState &) { renderPlayback(); });
    Attachment clip;
    clip.id = playbackId();
    clip.type = AttachmentType::Audio;
    // The clip is played from its local file, so both fields carry the same path.
    clip.fileUrl = *voice.clipPath;
    clip.localPath = *voice.clipPath;
    startDetached(m_container.read(chatAudioPlayerProvider.notifier()).toggle(std::move(clip)),
                  &m_owner, [] {});
}

void ComposerVoicePart::stopPlayback()
{
    // Only a player this composer used, and only while it plays this clip.
    if (!m_playerSub.isActive())
        return;
    const QString id = playbackId();
    // Something else may have been started in the shared player since; a different active id means
    // this clip isn't the one playing.
    if (id.isEmpty() || m_container.read(chatAudioPlayerProvider).activeAttachmentId != id)
        return;
    startDetached(m_container.read(chatAudioPlayerProvider.notifier()).stop());
}

void ComposerVoicePart::renderPlayback()
{
    // The player's provider is read only once this composer has played something; until then the
    // button shows play.
    const bool playing = m_playerSub.isActive() &&
                         m_container.read(chatAudioPlayerProvider).viewFor(playbackId()).isPlaying;
    m_clipPlay->setIconPath(playing ? u":/assets/svgs/pause_circle_icon.svg"_s
                                    : u":/assets/svgs/audio_player_icon.svg"_s);
    m_clipPlay->setTooltipText(playing ? m_host.texts().composerClipPause()
                                       : m_host.texts().composerClipPlay());
}

bool ComposerVoicePart::canRecord() const
{
    const MessageInputConfig &config = m_host.config();
    return config.showVoiceRecorder && !config.slug.isEmpty();
}

void ComposerVoicePart::finishRecordingOnLeave()
{
    if (!canRecord() || m_host.isEditing() || state().phase != RecorderPhase::Recording)
        return;
    const MessageInputConfig &config = m_host.config();
    // Edits returned above, so this equals key(): the listener handed to the draft store and
    // recorder() below reach the same recorder.
    const ComposerKey draftKey{config.scope, config.slug};
    ChatDraftNotifier &drafts = m_container.read(chatDraftNotifierProvider.notifier());
    // The empty callback is enough, since the subscription is there to hold the recorder and not
    // to react. It is handed over before the upload starts and before close() ends this part's
    // own.
    drafts.retainAudio(draftKey, m_container.listen(audioRecorderNotifierProvider(draftKey),
                                                    [](const AudioRecorderState &) {}));
    startDetached(recorder().stopAndUpload(config.uploadType, m_host.uploadPayload()));
}

void ComposerVoicePart::close()
{
    m_recorderSub.close();
    // After this stopPlayback() returns at its first test, so a clip that should fall silent has
    // to be stopped before close().
    m_playerSub.close();
}

} // namespace tavrin
