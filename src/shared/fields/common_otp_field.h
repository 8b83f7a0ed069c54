#pragma once

#include "core/time/timer_handle.h"

#include <QColor>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// The six-cell one-time-code input. Takes digits only (typed or pasted),
/// keeps at most six, reports every change and, whenever the code becomes
/// complete, reports completion and gives up the keyboard focus. Cells size
/// themselves to the width they are given.
///
/// Editing follows a box cursor: a digit goes into the box under it and moves
/// on; typing into a complete code starts again from the first box (so a
/// refused code is simply typed over); a click or the arrow keys pick a box to
/// correct; Backspace on an empty box goes back and clears the one before,
/// on a filled box clears it; a paste of six digits fills every box.
class CommonOtpField final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QColor> activeColor; ///< default primaryText
        std::optional<QColor> cursorColor; ///< default primaryText
        std::optional<QColor> borderColor; ///< default the scheme's outline
        std::optional<QChar> hintCharacter;
        bool obscure = false;
        bool autofocus = false;
    };

    static constexpr int kCellCount = 6;

    explicit CommonOtpField(Options options, QWidget *parent = nullptr);
    ~CommonOtpField() override;

    /// The text as the program or the user last set it (cleaned after the
    /// current frame when it held anything but up to six digits).
    [[nodiscard]] const QString &text() const { return m_text; }
    /// Sets the text as a program would (a code read from the clipboard).
    void setText(const QString &text);
    void clear() { setText(QString()); }
    /// The box the next digit goes into: 0-5, or 6 once the code is complete.
    [[nodiscard]] int cursorBox() const { return m_cursor; }

    /// The edge of one cell for an available width (none = unbounded).
    [[nodiscard]] static qreal resolveCellSize(std::optional<qreal> maxWidth);
    /// Digits 0–9 only, at most six.
    [[nodiscard]] static QString clean(const QString &text);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    void changed(const QString &code);
    void completed(const QString &code);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onChanged(QString raw);
    void report(const QString &cleaned);
    void paste();
    /// Puts `digits` into the boxes from the cursor on, replacing what is there.
    void typeDigits(const QString &digits);
    void backspace();
    [[nodiscard]] int boxAt(QPoint point) const;

    Options m_options;
    QString m_text;
    QString m_reported;
    int m_cursor = 0;
    bool m_cursorOn = true;
    qreal m_fade = 1.0;
    TimerHandle m_blink;
    QVariantAnimation *m_fadeIn;
    bool m_autofocusDone = false;
};

} // namespace tavrin
