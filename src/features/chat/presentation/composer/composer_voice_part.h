#pragma once

#include "core/state/subscription.h"
#include "features/chat/presentation/composer/chat_draft_notifier.h"

#include <functional>

QT_BEGIN_NAMESPACE
class QLabel;
class QWidget;
QT_END_NAMESPACE

namespace tavrin {

class AudioRecorderNotifier;
struct AudioRecorderState;
class ComposerIconButton;
class ComposerLevelBars;
class ComposerPartHost;
class LiveRecordingWaveform;
class ProviderContainer;

/// The composer's voice clip: the recording bar with its live levels, the
/// recorded clip's panel (heard through the session's audio player before it
/// goes), and the recorder of the composer's key. UI thread.
class ComposerVoicePart final {
public:
    /// Builds its bar and panel as children of `owner`, hidden; `changed` runs
    /// on every change of the recorder. `container` and `host` must outlive it.
    ComposerVoicePart(ProviderContainer &container, ComposerPartHost &host, QWidget &owner,
                      std::function<void()> changed);
    ~ComposerVoicePart();
    ComposerVoicePart(const ComposerVoicePart &) = delete;
    ComposerVoicePart &operator=(const ComposerVoicePart &) = delete;

    [[nodiscard]] QWidget *recordingBar() const { return m_recordingBar; }
    [[nodiscard]] QWidget *clipPanel() const { return m_clipPanel; }

    /// While an edit is open the clip is a recorder of its own.
    [[nodiscard]] ComposerKey key() const;
    [[nodiscard]] AudioRecorderNotifier &recorder() const;
    /// Nothing when the composer has no voice clip.
    [[nodiscard]] AudioRecorderState state() const;
    /// Follows the recorder of the current key (again after a switch).
    void watch();
    void render(const AudioRecorderState &state);
    /// The composer records clips, and has a conversation to record them for.
    [[nodiscard]] bool canRecord() const;
    /// Leaving while recording keeps the clip: the draft store holds the
    /// recorder, and the recording is stopped and uploaded for its conversation.
    void finishRecordingOnLeave();
    /// Stops the session's player when it plays this composer's clip.
    void stopPlayback();
    /// Ends both subscriptions (the composer's teardown).
    void close();

private:
    [[nodiscard]] QString playbackId() const;
    void togglePlayback();
    void renderPlayback();

    ProviderContainer &m_container;
    ComposerPartHost &m_host;
    QWidget &m_owner;
    std::function<void()> m_changed;
    QWidget *m_recordingBar = nullptr;
    LiveRecordingWaveform *m_waitingLevels = nullptr;
    ComposerLevelBars *m_liveLevels = nullptr;
    QWidget *m_clipPanel = nullptr;
    ComposerLevelBars *m_clipWaveform = nullptr;
    QLabel *m_clipDuration = nullptr;
    ComposerIconButton *m_clipPlay = nullptr;
    int m_lastFailure = 0;

    // Declared last: their callbacks touch everything above.
    Subscription m_recorderSub;
    /// Open from the first play of a clip on: the player exists only then.
    Subscription m_playerSub;
};

} // namespace tavrin
