#pragma once

#include "core/time/timer_handle.h"
#include "features/ai_assistant/presentation/answer_document.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace tavrin {
class Clock;
}

namespace tavrin::ai_assistant {

/// An answer's text, painted from its AnswerDocument: allowed links open in
/// the system browser (their address in a tooltip), the code panels' Copy,
/// Download and Run act. As tall as its text at its width.
class AnswerTextView : public QWidget {
    Q_OBJECT
public:
    explicit AnswerTextView(QWidget *parent = nullptr);
    ~AnswerTextView() override;

    void setText(const QString &text);
    [[nodiscard]] const AnswerDocument &document() const { return *m_document; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override { return {40, 0}; }

    /// Runs a code panel's action as a tap would (tests and keyboard).
    void runCodeAction(const AnswerHit &hit);

signals:
    /// The height for the current width changed (text arrived, theme).
    void contentChanged();
    /// A link the user tapped, already checked, is about to open.
    void linkOpened(const QString &target);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

    /// Shows `display` (the text as drawn, which StreamingText decorates).
    void showDisplayText(const QString &display);

private:
    void restyle();

    std::unique_ptr<AnswerDocument> m_document;
    QString m_display;
};

/// The answer being received: the text so far with a blinking block cursor
/// ("▌", 530 ms on and off) and an unfinished fence closed, so that a half
/// code block already looks like one. New text is drawn at most about 30
/// times a second; only the open tail block is parsed and laid out again.
class StreamingText final : public AnswerTextView {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kCursorPeriod{530};
    static constexpr std::chrono::milliseconds kFrame{33};

    StreamingText(Clock &clock, QWidget *parent = nullptr);
    ~StreamingText() override;

    /// The text received so far; drawn on the next frame.
    void setStreamingText(const QString &text);
    /// Draws what arrived now, without waiting for the frame.
    void flush();
    [[nodiscard]] bool cursorShown() const { return m_cursor; }

    /// What is drawn for `text` with the cursor shown or not.
    [[nodiscard]] static QString displayText(const QString &text, bool cursor);

private:
    void render();

    Clock &m_clock;
    QString m_text;
    bool m_cursor = true;
    bool m_dirty = false;
    TimerHandle m_frame;
    TimerHandle m_blink;
};

/// The "Run" preview of an HTML block: "HTML Preview" over the code shown
/// through the safe browser, with a close button. Opened as a dialog.
void showHtmlPreview(QWidget *context, const QString &html);

} // namespace tavrin::ai_assistant
