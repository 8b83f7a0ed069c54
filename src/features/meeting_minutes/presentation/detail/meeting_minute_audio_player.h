#pragma once

#include "shared/states/view_binding.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <chrono>

class QLabel;

namespace tavrin {

class CommonButton;
class CommonSvg;
class ProviderContainer;

/// The filled share of a recording's progress bar: the elapsed time over
/// the whole length in whole milliseconds, within 0..1; 0 without a length.
[[nodiscard]] double meetingMinuteProgressFraction(std::chrono::microseconds position,
                                                   std::chrono::milliseconds length);

/// The progress bar of a recording: a thin track, its filled share and a
/// round thumb. It takes no input (there is no seeking).
class MeetingMinuteScrubBar final : public QWidget {
    Q_OBJECT
public:
    explicit MeetingMinuteScrubBar(QWidget *parent = nullptr);
    void setFraction(double fraction);
    [[nodiscard]] double fraction() const { return m_fraction; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fraction = 0.0;
};

/// The player card of a minute's recording in its Transcript tab: "Voice
/// Recording" with the whole length, the progress bar, the elapsed time and
/// the play/pause button (busy while a segment loads, a retry after a
/// failure, disabled without segments). Each new failure shows one error
/// toast. It holds the minute's player: the sound stops when the card goes.
class MeetingMinuteAudioPlayer final : public QWidget {
    Q_OBJECT
public:
    MeetingMinuteAudioPlayer(ProviderContainer &container, QString minuteId,
                             QStringList recordingUrls, std::chrono::seconds recordingDuration,
                             QWidget *parent = nullptr);
    ~MeetingMinuteAudioPlayer() override;

    [[nodiscard]] CommonButton *playButton() const { return m_button; }
    [[nodiscard]] QString elapsedText() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] MeetingMinuteScrubBar *scrubBar() const { return m_bar; }
    /// Renders a change due now (tests, before looking).
    void flush() { m_binding.renderNow(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();

    ProviderContainer &m_container;
    QString m_minuteId;
    QStringList m_urls;
    std::chrono::seconds m_length;
    CommonSvg *m_microphone;
    QLabel *m_title;
    QLabel *m_total;
    MeetingMinuteScrubBar *m_bar;
    QLabel *m_elapsed;
    QLabel *m_error;
    CommonButton *m_button;
    CommonSvg *m_speaker;
    int m_knownErrorGen = 0;
    ViewBinding m_binding;
};

} // namespace tavrin
