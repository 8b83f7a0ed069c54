// The composer's voice clip: the recording bar, the clip panel, and the
// recorder's part in drafts and sending.

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"
#include "features/chat/presentation/composer/composer_icon_button.h"
#include "features/chat/presentation/composer/message_input_widget_impl.h"
#include "l10n/app_localizations.h"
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

    // Equal levels return early, so a render caused by some other change of state doesn't repaint
    // the bars.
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
        // The step is at most 8 px and shrinks once the bars would not fit. At width 200, 25
        // levels take 8 px each and 50 take 4 px. The floor of 20 keeps a few levels from
        // spreading out: at width 100, 10 levels take 5 px each and fill half the width.
        for (int i = 0; i < m_levels.size(); ++i) {
            // A full level leaves 2 px free above and below, and silence still shows as a 2 px
            // dash. At height 28, level 0.5 gives a bar of 12 px.
            const qreal h = std::max(2.0, m_levels.at(i) * (height() - 4));
            QPainterPath bar;
            // The bar fills the middle 60 % of its step, with 20 % free on each side, and is
            // centred vertically.
            bar.addRoundedRect(QRectF(i * step + step * 0.2, (height() - h) / 2, step * 0.6, h),
                               1.5, 1.5);
            painter.drawPath(bar);
        }
    }

private:
    QList<double> m_levels;
};

ComposerKey MessageInputWidget::Impl::recorderKey() const
{
    // An edit gets a key of its own, so its clip and the draft's clip in the same conversation
    // stay apart. The result changes when an edit opens or ends; watchRecorder() must then run
    // again, or the subscription stays on the former recorder while recorder() already gives the
    // new one.
    return ComposerKey{edit ? config.scope + u"_edit"_s : config.scope, config.slug};
}

AudioRecorderNotifier &MessageInputWidget::Impl::recorder() const
{
    return container.read(audioRecorderNotifierProvider(recorderKey()).notifier());
}

AudioRecorderState MessageInputWidget::Impl::recorderState() const
{
    // Without a voice recorder the provider isn't read at all; the default state stands in.
    if (!config.showVoiceRecorder)
        return {};
    return container.read(audioRecorderNotifierProvider(recorderKey()));
}

void MessageInputWidget::Impl::buildVoice()
{
    recordingBar = new QWidget(q);
    recordingBar->setObjectName(u"composerRecordingBar"_s);
    auto *row = new QHBoxLayout(recordingBar);
    row->setContentsMargins(SpacingTokens::symmetric(theme().spacing.sm, theme().spacing.xs));
    auto *cancel = new ComposerIconButton(u":/assets/svgs/cross_icon.svg"_s, 18, recordingBar);
    cancel->setObjectName(u"composerRecordingCancel"_s);
    // The recorder is looked up at the click, not when the button is built, so the button follows
    // a change of key.
    cancel->setAction([this] { recorder().cancel(); });
    row->addWidget(cancel);
    liveLevels = new ComposerLevelBars(recordingBar);
    row->addWidget(liveLevels, 1);
    auto *stop = new ComposerIconButton(u":/assets/svgs/message_send_icon.svg"_s, 22, recordingBar);
    stop->setObjectName(u"composerRecordingStop"_s);
    stop->setAction([this] {
        startDetached(recorder().stopAndUpload(config.uploadType, uploadPayload()), q, [] {});
    });
    row->addWidget(stop);
    recordingBar->hide();

    clipPanel = new QWidget(q);
    clipPanel->setObjectName(u"composerClipPanel"_s);
    auto *clipRow = new QHBoxLayout(clipPanel);
    clipRow->setContentsMargins(SpacingTokens::symmetric(theme().spacing.sm, theme().spacing.xs));
    clipPlay = new ComposerIconButton(u":/assets/svgs/audio_player_icon.svg"_s, 20, clipPanel);
    clipPlay->setObjectName(u"composerClipPlay"_s);
    clipPlay->setAction([this] { toggleClipPlayback(); });
    clipRow->addWidget(clipPlay);
    clipWaveform = new ComposerLevelBars(clipPanel);
    clipRow->addWidget(clipWaveform, 1);
    clipDuration = new QLabel(clipPanel);
    clipDuration->setObjectName(u"composerClipDuration"_s);
    clipRow->addWidget(clipDuration);
    auto *remove = new ComposerIconButton(u":/assets/svgs/cross_icon.svg"_s, 16, clipPanel);
    remove->setObjectName(u"composerClipRemove"_s);
    remove->setAction([this] {
        // Playback stops first: its id comes from the clip's path in the recorder state, and
        // without a path stopClipPlayback() would return without stopping anything.
        stopClipPlayback();
        recorder().removeRecording();
    });
    clipRow->addWidget(remove);
    clipPanel->hide();
}

void MessageInputWidget::Impl::watchRecorder()
{
    // Closed before the test, so a switch to a composer that can't record doesn't leave the former
    // recorder's listener running.
    recorderSub.close();
    if (!config.showVoiceRecorder || config.slug.isEmpty())
        return;
    recorderSub = container.listen(
        audioRecorderNotifierProvider(recorderKey()), [this](const AudioRecorderState &state) {
            // A failure can stay in the state over several changes, so its number decides: one
            // numbered 3 is shown once, however many changes follow, and the same text under a new
            // number is shown again.
            if (state.failure && state.failureSeq != lastRecorderFailure) {
                lastRecorderFailure = state.failureSeq;
                // The missing backend comes as a fixed code and gets a translated text; other
                // failures are shown as they are.
                showComposerError(*state.failure == QLatin1StringView(kRecorderBackendMissing)
                                      ? texts().composerRecorderBackendMissing()
                                      : *state.failure);
            }
            syncDraftHolds();
            render();
        });
    // A failure already in the state counts as seen, so the next change with the same number
    // doesn't bring up an old error.
    lastRecorderFailure = recorderState().failureSeq;
}

void MessageInputWidget::Impl::renderVoice(const AudioRecorderState &state)
{
    const bool recording = state.phase == RecorderPhase::Recording;
    recordingBar->setVisible(recording && !expanded);
    liveLevels->setLevels(state.levels);
    clipPanel->setVisible(state.phase == RecorderPhase::Recorded && !expanded);
    clipWaveform->setLevels(state.waveform);
    // The play button matters only while the panel can show, so the player isn't consulted in the
    // other phases.
    if (state.phase == RecorderPhase::Recorded)
        renderClipPlayback();
    const qint64 seconds = state.duration.count() / 1000;
    // Whole seconds, rounded down: a count of 65400 gives 65 seconds and the text 1:05. Minutes
    // don't roll over into hours.
    clipDuration->setText(u"%1:%2"_s.arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')));
    // This method only hides the compact box; showing it again after the recording is left to the
    // caller.
    if (recording)
        compactBox->setVisible(false);
}

QString MessageInputWidget::Impl::clipPlaybackId() const
{
    const AudioRecorderState voice = recorderState();
    // The path makes the id differ from clip to clip, and the prefix marks it as a composer clip.
    // Without a clip the id is empty, which stopClipPlayback() takes as nothing to stop.
    return voice.clipPath ? u"composer-clip:"_s + *voice.clipPath : QString();
}

void MessageInputWidget::Impl::toggleClipPlayback()
{
    const AudioRecorderState voice = recorderState();
    if (voice.phase != RecorderPhase::Recorded || !voice.clipPath)
        return;
    // Opened once, before the toggle, so the button hears of the change the toggle brings. It
    // stays open afterwards and so also records that this composer has used the player.
    if (!clipPlayerSub.isActive())
        clipPlayerSub = container.listen(chatAudioPlayerProvider,
                                         [this](const ChatAudioState &) { renderClipPlayback(); });
    Attachment clip;
    clip.id = clipPlaybackId();
    clip.type = AttachmentType::Audio;
    clip.fileUrl = *voice.clipPath;
    clip.localPath = *voice.clipPath;
    startDetached(container.read(chatAudioPlayerProvider.notifier()).toggle(std::move(clip)), q,
                  [] {});
}

void MessageInputWidget::Impl::stopClipPlayback()
{
    // Only a player this composer used, and only while it plays this clip.
    if (!clipPlayerSub.isActive())
        return;
    const QString id = clipPlaybackId();
    // The player is shared, so another attachment that is playing must not be stopped from here.
    if (id.isEmpty() || container.read(chatAudioPlayerProvider).activeAttachmentId != id)
        return;
    startDetached(container.read(chatAudioPlayerProvider.notifier()).stop());
}

void MessageInputWidget::Impl::renderClipPlayback()
{
    // Before the first play the test ends at the subscription, and the player's provider isn't
    // read.
    const bool playing =
        clipPlayerSub.isActive() &&
        container.read(chatAudioPlayerProvider).viewFor(clipPlaybackId()).isPlaying;
    clipPlay->setIconPath(playing ? u":/assets/svgs/pause_circle_icon.svg"_s
                                  : u":/assets/svgs/audio_player_icon.svg"_s);
    clipPlay->setTooltipText(playing ? texts().composerClipPause() : texts().composerClipPlay());
}

void MessageInputWidget::Impl::startRecording()
{
    if (!config.showVoiceRecorder || config.slug.isEmpty())
        return;
    // The call is a toggle, so it is made only when the emoji panel is open; otherwise it would
    // open it.
    if (emojiOpen)
        toggleEmoji();
    recorder().start();
}

void MessageInputWidget::Impl::finishRecordingOnLeave()
{
    // Leaving while recording keeps the clip: the draft store holds the
    // recorder and the recording is stopped and uploaded for its conversation.
    if (!config.showVoiceRecorder || config.slug.isEmpty() || edit)
        return;
    if (recorderState().phase != RecorderPhase::Recording)
        return;
    // The draft store takes its listener before the upload starts, so the recorder still has one
    // when this composer's own subscription closes.
    ChatDraftNotifier &drafts = container.read(chatDraftNotifierProvider.notifier());
    drafts.retainAudio(draftKey(), container.listen(audioRecorderNotifierProvider(draftKey()),
                                                    [](const AudioRecorderState &) {}));
    // The key, upload type and payload are read here, so this has to run while config still
    // describes the conversation being left.
    startDetached(recorder().stopAndUpload(config.uploadType, uploadPayload()));
}

} // namespace tavrin
