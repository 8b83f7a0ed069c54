#pragma once

#include "features/meeting_minutes/domain/live_recording_notifier.h"

#include <QList>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;

namespace tavrin {

class CommonButton;
class LiveRecordingWaveform;

/// "H:MM:SS" of a recording's length.
[[nodiscard]] QString recordingElapsedText(std::chrono::milliseconds elapsed);

/// The panel over the window while a meeting records: its state, the time
/// recorded, the input levels (the moving waveform until the first come),
/// pause or resume, and stop.
class LiveRecordingPanel final : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> pause;
        std::function<void()> resume;
        std::function<void()> stop;
    };

    LiveRecordingPanel(Actions actions, QWidget *parent = nullptr);
    ~LiveRecordingPanel() override;

    void render(const LiveRecordingState &state);

    [[nodiscard]] QLabel *elapsedLabel() const { return m_elapsed; }
    [[nodiscard]] CommonButton *pauseButton() const { return m_pause; }
    [[nodiscard]] CommonButton *stopButton() const { return m_stop; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void retranslate();

    Actions m_actions;
    LiveRecordingPhase m_phase = LiveRecordingPhase::idle;
    QLabel *m_title;
    QLabel *m_elapsed;
    LiveRecordingWaveform *m_waveform;
    QWidget *m_levels;
    CommonButton *m_pause;
    CommonButton *m_stop;
};

} // namespace tavrin
