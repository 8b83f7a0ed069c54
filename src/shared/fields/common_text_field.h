#pragma once

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
QT_END_NAMESPACE

namespace tavrin {

/// Rewrites an edit: given the text before and the text the edit would
/// leave, returns the text to keep.
using InputFormatter = std::function<QString(const QString &oldText, const QString &newText)>;

/// Refuses an edit that would leave half of a surrogate pair (a character cut
/// in two); ordinary typing and pasting pass unchanged.
[[nodiscard]] QString graphemeSafeFormat(const QString &oldText, const QString &newText);
/// The ASCII digits 0–9 of `text`, in order.
[[nodiscard]] QString asciiDigits(QStringView text);
/// Keeps the digits 0–9 only.
[[nodiscard]] InputFormatter digitsOnlyFormatter();
/// Refuses an edit that would make the text longer than `maxLength`.
[[nodiscard]] InputFormatter lengthLimitFormatter(int maxLength);

/// When the floating label sits on the outline instead of inside the box.
enum class FloatingLabelBehavior : quint8 { Auto, Always, Never };

/// The one text field of the client: an optional title line, an outlined (or
/// borderless) filled box, prefix and suffix views, an error line, and a
/// fixed-height mode that measures the font so that a single-line field of a
/// given height keeps its text centred at any text scale.
class CommonTextField final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString initialValue;
        QString hintText;
        qreal hintSize = 14;
        std::optional<QColor> hintColor; ///< default 0xFF9E9E9E
        std::optional<qreal> textSize;   ///< default the theme's body size
        /// More than one makes a multi-line field that grows with its text
        /// from `minLines` up to `maxLines` lines.
        int maxLines = 1;
        std::optional<int> minLines;
        std::optional<qreal> fixedHeight;
        std::optional<int> width;
        bool bordered = true;
        std::optional<qreal> radius;              ///< default the theme's field radius
        std::optional<QColor> borderColor;        ///< default 0xFF979DD6
        std::optional<QColor> focusedBorderColor; ///< default 0xFF979DD6
        std::optional<QColor> fillColor;          ///< default the scheme's surface
        std::optional<QMargins> contentPadding;
        /// The label inside the box that floats onto the outline while the
        /// field is focused or filled (per the behaviour).
        QString labelText;
        std::optional<QColor> floatingLabelColor; ///< default 0xFF1D2AA6
        FloatingLabelBehavior floatingLabel = FloatingLabelBehavior::Auto;
        /// The fill while the pointer is over the field (default: unchanged).
        std::optional<QColor> hoverColor;
        /// Removes the inner spacing outside the fixed-height mode.
        bool collapsed = false;
        Qt::Alignment textAlignment = Qt::AlignLeft;
        bool enabled = true;
        bool obscure = false;
        bool autofocus = false;
        QList<InputFormatter> formatters;
        std::function<std::optional<QString>(const QString &)> validator;
        QWidget *prefix = nullptr;
        QWidget *suffix = nullptr;
        /// Placed right after the typed text, inside the input line.
        QWidget *inlineTrailing = nullptr;
    };

    explicit CommonTextField(Options options, QWidget *parent = nullptr);
    ~CommonTextField() override;

    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    /// The single-line editor (nullptr in a multi-line field).
    [[nodiscard]] QLineEdit *lineEdit() const { return m_edit; }
    /// The multi-line editor (nullptr in a single-line field).
    [[nodiscard]] QPlainTextEdit *textEdit() const { return m_multi; }
    [[nodiscard]] bool isMultiLine() const { return m_multi != nullptr; }
    /// The editor in use, whichever it is.
    [[nodiscard]] QWidget *input() const;
    /// The number of lines a multi-line field shows now (1 when single-line).
    [[nodiscard]] int visibleLines() const;
    [[nodiscard]] bool isLabelFloating() const;
    /// The fill drawn now (the hover colour while hovered).
    [[nodiscard]] QColor currentFill() const;
    void setHintText(const QString &hint);

    /// Shows `text` under the field while `shown` is set.
    void setError(bool shown, const QString &text = {});
    [[nodiscard]] bool hasError() const { return m_errorShown; }
    /// Runs the validator: the error text, or none when valid.
    [[nodiscard]] std::optional<QString> validate();

    /// Single line with a fixed height: text centred vertically.
    [[nodiscard]] bool isFixedHeightMode() const;
    /// The height the box asks for in fixed-height mode (scaled by the text
    /// scale), else none.
    [[nodiscard]] std::optional<qreal> targetHeight() const;
    /// The inner padding in effect.
    [[nodiscard]] QMargins contentPadding() const;

    /// The height of one laid-out line "Ag" in `font`, at least its line box.
    [[nodiscard]] static qreal measureLine(const QFont &font,
                                           std::optional<qreal> strut = std::nullopt);
    /// The taller of the text's forced line box and the hint's line.
    [[nodiscard]] static qreal lineBoxHeight(const QFont &text, qreal lineHeight,
                                             std::optional<QFont> hint);
    /// (target − line box − density adjustment) / 2, never negative.
    [[nodiscard]] static qreal fixedHeightPadding(qreal target, qreal lineBox,
                                                  qreal densityAdjustment = 0);

signals:
    void textChanged(const QString &text);
    void submitted(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTheme();
    void onEdited(const QString &text);
    void fitLines();
    void refreshPlaceholder();
    [[nodiscard]] QRect boxRect() const;
    [[nodiscard]] QFont floatingLabelFont() const;

    Options m_options;
    QLabel *m_title;
    QWidget *m_box;
    QHBoxLayout *m_row;
    QLineEdit *m_edit = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    QLabel *m_error;
    QString m_lastText;
    bool m_errorShown = false;
    bool m_hovered = false;
};

} // namespace tavrin
