#pragma once

#include "core/state/subscription.h"
#include "features/meeting_minutes/domain/live_recording_notifier.h"
#include "features/meeting_minutes/presentation/recording/live_recording_panel.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace tavrin {

class ProviderContainer;

/// Lives with the application view of a session and turns the recording's
/// outcomes into actions: recorder and live-caption failures become error
/// toasts, an ended recording and a restored draft open the record sheet, a
/// signed-in session (after the first frame and on each sign-in) looks for a
/// draft to restore, and the application going to the background or quitting
/// writes the recording's pending draft at once. While a recording runs its
/// panel floats over the window's lower right corner. UI thread.
class LiveRecordingOverlayHost final : public QObject {
    Q_OBJECT
public:
    /// Sheets and toasts open over `window`, which owns the host.
    LiveRecordingOverlayHost(ProviderContainer &container, QWidget *window);
    ~LiveRecordingOverlayHost() override;

    /// The recording panel; none until a recording started.
    [[nodiscard]] LiveRecordingPanel *panel() const { return m_panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void renderPanel(const LiveRecordingState &state);
    void placePanel();
    void onLiveState(const LiveRecordingState &state);
    void onRestore(const std::optional<TranscriptDraft> &draft);
    void onSignedIn(bool signedIn);
    void openSheet(const TranscriptDraft &draft);
    void maybeRestore();

    ProviderContainer &m_container;
    QPointer<QWidget> m_window;
    QPointer<LiveRecordingPanel> m_panel;
    std::optional<AudioRecorderFailure> m_shownFailure;
    std::optional<QString> m_shownCaptionsError;
    bool m_signedIn = false;

    // Declared last: their callbacks touch everything above.
    Subscription m_live;
    Subscription m_restore;
    Subscription m_session;
};

} // namespace tavrin
