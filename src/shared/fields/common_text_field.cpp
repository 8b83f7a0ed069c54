/*
 * Lays out and paints a themed text input over one of two Qt editors: a QLineEdit, or a
 * QPlainTextEdit when more than one line is allowed. Every edit runs through onEdited(), which
 * applies the formatters against the last accepted text, writes back a changed result and then
 * emits textChanged. applyTheme() sets fonts, palettes and padding, while paintEvent() draws the
 * fill, outline and label behind the transparent editor. Focus and hover arrive through an event
 * filter on the child widgets and trigger the repaints.
 */
#include "shared/fields/common_text_field.h"

#include "shared/fields/field_metrics.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace tavrin {

namespace {

constexpr int kFieldTitleHeight = 30;
// Multiplied by the pixel size of the font: 16 px text gets a line box of 24.
constexpr qreal kFieldBodyLineHeight = 1.5;

/// The room between the icon in front of a field and its text.
int prefixGap()
{
    return theme().spacing.sm;
}

// True when a UTF-16 high half is not followed by a low half, or a low half stands alone. A
// complete pair is stepped over as one, so its low half is not taken for a stray.
bool hasBrokenSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
                return true;
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

} // namespace

// An edit that cuts a surrogate pair in two is undone as a whole. If the old text was already
// broken the new one is let through, otherwise the user could not edit it any more.
QString graphemeSafeFormat(const QString &oldText, const QString &newText)
{
    return hasBrokenSurrogate(newText) && !hasBrokenSurrogate(oldText) ? oldText : newText;
}

// Compares with '0' to '9' directly, since QChar::isDigit() would also accept the digits of other
// scripts.
QString asciiDigits(QStringView text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

InputFormatter digitsOnlyFormatter()
{
    return [](const QString &, const QString &newText) { return asciiDigits(newText); };
}

// An edit that overruns the limit is refused whole, so inserting in the middle never pushes
// characters off the end: with a limit of 3, "123" changed to "1243" stays "123". Only when the
// old text was itself too long is the new one cut to length. Lengths are UTF-16 units.
InputFormatter lengthLimitFormatter(int maxLength)
{
    return [maxLength](const QString &oldText, const QString &newText) {
        if (newText.size() <= maxLength)
            return newText;
        return oldText.size() <= maxLength ? oldText : newText.left(maxLength);
    };
}

// A given strut replaces the font's own height altogether.
qreal CommonTextField::measureLine(const QFont &font, std::optional<qreal> strut)
{
    if (strut)
        return *strut;
    return QFontMetricsF(font).height();
}

// The taller of text and hint decides. The font must be sized in pixels, as pixelSize() is -1 for
// a font sized in points.
qreal CommonTextField::lineBoxHeight(const QFont &text, qreal lineHeight, std::optional<QFont> hint)
{
    const qreal first = measureLine(text, text.pixelSize() * lineHeight);
    if (!hint)
        return first;
    return qMax(first, measureLine(*hint));
}

// Half of what the line leaves free: a target of 41 with a line box of 24 and no adjustment gives
// 8.5. A line taller than the target gives 0, not a negative padding.
qreal CommonTextField::fixedHeightPadding(qreal target, qreal lineBox, qreal densityAdjustment)
{
    return qMax(0.0, (target - lineBox - densityAdjustment) / 2);
}

// Exactly one of m_edit and m_multi is created; the other stays null, and the methods below branch
// on that. Both initialisers read m_options, so it must be declared ahead of them in the class.
CommonTextField::CommonTextField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_title(new QLabel(this))
    , m_box(new QWidget(this))
    , m_row(new QHBoxLayout(m_box))
    , m_edit(m_options.maxLines > 1 ? nullptr : new QLineEdit(m_box))
    , m_multi(m_options.maxLines > 1 ? new QPlainTextEdit(m_box) : nullptr)
    , m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("commonTextField"));
    setAttribute(Qt::WA_Hover);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    m_title->setObjectName(QStringLiteral("fieldTitle"));
    m_title->setFixedHeight(kFieldTitleHeight);
    m_title->setText(m_options.title);
    m_title->setVisible(!m_options.title.isEmpty());
    column->addWidget(m_title);
    column->addWidget(m_box);
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    m_row->setSpacing(0);
    if (m_options.prefix) {
        m_row->addWidget(m_options.prefix);
        // The text keeps clear of the icon in front of it.
        m_row->addSpacing(prefixGap());
    }
    QWidget *editor = input();
    editor->setObjectName(QStringLiteral("fieldInput"));
    if (m_edit) {
        m_edit->setFrame(false);
        // The initial text is set before the signal is connected, so it passes no formatter and
        // emits no textChanged.
        m_edit->setText(m_options.initialValue);
        m_edit->setAlignment(m_options.textAlignment | Qt::AlignVCenter);
        if (m_options.obscure)
            m_edit->setEchoMode(QLineEdit::Password);
        connect(m_edit, &QLineEdit::textChanged, this, &CommonTextField::onEdited);
        connect(m_edit, &QLineEdit::returnPressed, this,
                [this] { emit submitted(m_edit->text()); });
    } else {
        m_multi->setFrameShape(QFrame::NoFrame);
        m_multi->setPlainText(m_options.initialValue);
        m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The row's margins supply the padding, so the document must not add its own.
        m_multi->document()->setDocumentMargin(0);
        m_multi->viewport()->setAutoFillBackground(false);
        connect(m_multi, &QPlainTextEdit::textChanged, this,
                [this] { onEdited(m_multi->toPlainText()); });
    }
    editor->setEnabled(m_options.enabled);
    // The editor is watched for focus, the box for hover; both end in eventFilter().
    editor->installEventFilter(this);
    m_box->installEventFilter(this);
    // Without this attribute Qt need not send the hover events the filter waits for.
    m_box->setAttribute(Qt::WA_Hover);
    m_row->addWidget(editor, 1);
    if (m_options.inlineTrailing)
        m_row->addWidget(m_options.inlineTrailing, 0, Qt::AlignVCenter);
    if (m_options.suffix) {
        auto *suffixBox = new QHBoxLayout;
        suffixBox->setContentsMargins(theme().spacing.sm, 0, theme().spacing.sm, 0);
        suffixBox->addWidget(m_options.suffix, 0, Qt::AlignCenter);
        m_row->addLayout(suffixBox);
    }
    // The starting point for the formatters and for detecting changes; it has to be read after the
    // initial text is in place.
    m_lastText = text();
    if (m_options.width)
        setFixedWidth(*m_options.width);
    if (!m_options.labelText.isEmpty()) {
        // Room above the box for the label floated onto the outline.
        column->setContentsMargins(0, qCeil(QFontMetricsF(floatingLabelFont()).height() / 2), 0, 0);
    }
    // Focus given to this widget lands in the editor.
    setFocusProxy(editor);
    themeController().bind(this, [this](const AppTheme &) { applyTheme(); });
    if (m_options.autofocus)
        editor->setFocus();
}

QWidget *CommonTextField::input() const
{
    return m_edit ? static_cast<QWidget *>(m_edit) : static_cast<QWidget *>(m_multi);
}

// Counts lines as laid out, so a wrapped paragraph counts several times and an empty or not yet
// laid out one counts once. With minLines 2 and maxLines 5, one line gives 2 and seven give 5. The
// upper bound is raised to the lower one if needed, which keeps the qBound() range valid.
int CommonTextField::visibleLines() const
{
    if (!m_multi)
        return 1;
    int lines = 0;
    for (QTextBlock b = m_multi->document()->begin(); b.isValid(); b = b.next())
        lines += qMax(1, b.layout() ? b.layout()->lineCount() : 1);
    const int least = qMax(1, m_options.minLines.value_or(1));
    return qBound(least, lines, qMax(least, m_options.maxLines));
}

// Auto floats the label while the editor has focus or holds text, since either would collide with
// a label resting inside the box.
bool CommonTextField::isLabelFloating() const
{
    if (m_options.labelText.isEmpty())
        return false;
    switch (m_options.floatingLabel) {
    case FloatingLabelBehavior::Always: return true;
    case FloatingLabelBehavior::Never: return false;
    case FloatingLabelBehavior::Auto: return input()->hasFocus() || !text().isEmpty();
    }
    return false;
}

QColor CommonTextField::currentFill() const
{
    if (m_hovered && m_options.hoverColor)
        return *m_options.hoverColor;
    return m_options.fillColor.value_or(theme().scheme.surface);
}

QFont CommonTextField::floatingLabelFont() const
{
    return theme().font(theme().components.kitField.floatingLabel);
}

// Fixes the multi-line editor at the height of its visible lines: 3 lines of 19.2 give 57.6,
// rounded up to 58, plus the extra room. Past maxLines the height stays and the text scrolls.
void CommonTextField::fitLines()
{
    if (!m_multi)
        return;
    const qreal line = QFontMetricsF(m_multi->font()).lineSpacing();
    m_multi->setFixedHeight(qCeil(visibleLines() * line) + fieldMetrics().multilineRoom);
}

void CommonTextField::refreshPlaceholder()
{
    // A resting label stands where the hint would be: the hint shows once it floats.
    const bool labelResting = !m_options.labelText.isEmpty() && !isLabelFloating();
    const QString hint = labelResting ? QString() : m_options.hintText;
    if (m_edit)
        m_edit->setPlaceholderText(hint);
    else
        m_multi->setPlaceholderText(hint);
}

CommonTextField::~CommonTextField() = default;

QString CommonTextField::text() const
{
    return m_edit ? m_edit->text() : m_multi->toPlainText();
}

// The editor's own signal carries the text into onEdited(), so formatters and textChanged apply
// here as they do to typing.
void CommonTextField::setText(const QString &text)
{
    if (m_edit)
        m_edit->setText(text);
    else
        m_multi->setPlainText(text);
}

void CommonTextField::setHintText(const QString &hint)
{
    m_options.hintText = hint;
    refreshPlaceholder();
    // In fixed-height mode the padding depends on whether there is a hint, so it has to be worked
    // out again.
    applyTheme();
}

// The error outline follows `shown` alone; an empty text still gives the outline but no line below
// the box.
void CommonTextField::setError(bool shown, const QString &text)
{
    m_errorShown = shown;
    m_error->setText(text);
    m_error->setVisible(shown && !text.isEmpty());
    update();
}

// Without a validator nothing is touched, so an error set through setError() stays. With one, its
// result replaces the shown error, and nullopt clears it.
std::optional<QString> CommonTextField::validate()
{
    if (!m_options.validator)
        return std::nullopt;
    std::optional<QString> error = m_options.validator(text());
    setError(error.has_value(), error.value_or(QString()));
    return error;
}

bool CommonTextField::isFixedHeightMode() const
{
    return m_options.fixedHeight.has_value() && m_options.maxLines <= 1 && !m_multi;
}

// Grows with the text scale: 41 at a factor of 1.5 becomes 61.5.
std::optional<qreal> CommonTextField::targetHeight() const
{
    if (!isFixedHeightMode())
        return std::nullopt;
    return *m_options.fixedHeight * theme().textScaleFactor;
}

// The first match wins: explicit padding, then fixed height, then collapsed, then the theme's
// default. A collapsed field with a fixed height is therefore still padded.
QMargins CommonTextField::contentPadding() const
{
    if (m_options.contentPadding)
        return *m_options.contentPadding;
    if (const std::optional<qreal> target = targetHeight()) {
        const AppTheme &t = theme();
        const QFont text = t.font(m_options.textSize.value_or(t.text.bodyLarge.size));
        std::optional<QFont> hint;
        if (!m_options.hintText.isEmpty())
            hint = t.font(m_options.hintSize);
        // Rounded down so that the padding doesn't overrun the target: 8.5 becomes 8, and 24 + 2 ×
        // 8 = 40 fits into 41. The minimum height set in applyTheme() makes up the rest.
        const int v = int(std::floor(
            fixedHeightPadding(*target, lineBoxHeight(text, kFieldBodyLineHeight, hint))));
        return SpacingTokens::symmetric(t.components.kitField.horizontalPadding, v);
    }
    if (m_options.collapsed)
        return {};
    const ComponentThemes::KitField &field = theme().components.kitField;
    return SpacingTokens::symmetric(field.horizontalPadding, field.verticalPadding);
}

// Safe to repeat, as each value is set afresh. The editor's font must be set before fitLines(),
// which measures with it.
void CommonTextField::applyTheme()
{
    const AppTheme &t = theme();
    m_title->setFont(t.font(t.text.bodyMedium));
    QPalette titlePal = m_title->palette();
    titlePal.setColor(QPalette::WindowText, t.scheme.onSurface);
    m_title->setPalette(titlePal);

    QWidget *editor = input();
    editor->setFont(t.font(m_options.textSize.value_or(t.text.bodyLarge.size)));
    QPalette pal = editor->palette();
    // The fill is painted by paintEvent() beneath the editor, so an opaque base would hide it.
    pal.setColor(QPalette::Base, AppColors::transparent());
    pal.setColor(QPalette::Text, t.scheme.onSurface);
    pal.setColor(QPalette::PlaceholderText, m_options.hintColor.value_or(AppColors::lightHint()));
    pal.setColor(QPalette::Highlight, t.selectionColor);
    pal.setColor(QPalette::HighlightedText, t.scheme.onSurface);
    editor->setPalette(pal);
    refreshPlaceholder();
    fitLines();

    QPalette errPal = m_error->palette();
    errPal.setColor(QPalette::WindowText, t.scheme.error);
    m_error->setPalette(errPal);
    m_error->setFont(t.font(t.text.bodySmall));

    m_row->setContentsMargins(contentPadding());
    // A minimum and not a fixed height, so the box can grow with taller content.
    if (const std::optional<qreal> target = targetHeight())
        m_box->setMinimumHeight(qCeil(*target));
    else
        m_box->setMinimumHeight(0);
    update();
}

// The surrogate check comes first, then the formatters in list order. Each gets the last accepted
// text as the old one and the previous step's output as the new one, so their order matters.
void CommonTextField::onEdited(const QString &edited)
{
    QString result = graphemeSafeFormat(m_lastText, edited);
    for (const InputFormatter &format : std::as_const(m_options.formatters))
        result = format(m_lastText, result);
    if (result != edited) {
        // Formatting runs once per edit: the rewritten text is not edited again.
        const QSignalBlocker block(input());
        if (m_edit) {
            m_edit->setText(result);
            // After a rewrite the cursor goes to the end, even if the edit was made in the middle.
            m_edit->setCursorPosition(int(result.size()));
        } else {
            m_multi->setPlainText(result);
            m_multi->moveCursor(QTextCursor::End);
        }
    }
    fitLines();
    refreshPlaceholder();
    // A refused edit ends up equal to the last text and is not announced: "12" changed to "12a" in
    // a digits-only field emits nothing.
    if (result != m_lastText) {
        m_lastText = result;
        emit textChanged(result);
    }
}

QRect CommonTextField::boxRect() const
{
    return m_box->geometry();
}

// Only observes: the events go on to the base class, so the editor and the box still handle them.
bool CommonTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == input() &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        refreshPlaceholder();
        update();
    }
    if (watched == m_box &&
        (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)) {
        m_hovered = event->type() == QEvent::HoverEnter;
        update();
    }
    return QWidget::eventFilter(watched, event);
}

// Draws in the order fill, outline, label. Child widgets paint on top of this, so the text appears
// over the fill.
void CommonTextField::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = input()->hasFocus();
    // A width of 0 stands for no outline. An error sets one even on a field without a border.
    qreal stroke = 0;
    QColor color;
    if (m_errorShown) {
        stroke = t.components.kitField.enabledWidth;
        color = m_options.borderColor.value_or(t.components.kitField.errorBorder);
    } else if (m_options.bordered) {
        const ComponentThemes::KitField &field = t.components.kitField;
        stroke = focused ? field.focusedWidth : field.enabledWidth;
        color = focused ? m_options.focusedBorderColor.value_or(field.border)
                        : m_options.borderColor.value_or(field.border);
    }
    // A pen straddles its path, so the path is inset by half the width: a stroke of 2 moves it in
    // by 1 and stays within the box.
    const qreal half = stroke / 2;
    const QRectF r = QRectF(boxRect()).adjusted(half, half, -half, -half);
    QPainterPath outline;
    const qreal radius = m_options.radius.value_or(t.components.kitField.radius);
    outline.addRoundedRect(r, radius, radius);
    p.fillPath(outline, currentFill());
    if (m_options.labelText.isEmpty()) {
        if (stroke > 0)
            p.strokePath(outline, QPen(color, stroke));
        return;
    }
    const QFont labelFont = floatingLabelFont();
    const QFontMetricsF fm(labelFont);
    const bool floating = isLabelFloating();
    const qreal labelWidth = fm.horizontalAdvance(m_options.labelText);
    // Centred on the top edge of the box: a label 14 high reaches 7 above it, into the margin the
    // constructor reserves.
    const QRectF floated(boxRect().left() + theme().spacing.md, boxRect().top() - fm.height() / 2,
                         labelWidth, fm.height());
    if (stroke > 0) {
        // Save and restore confine the clip to the outline; otherwise the label drawn next would
        // be cut away by its own gap.
        p.save();
        if (floating) {
            // The outline opens exactly under the floated label.
            QPainterPath open;
            open.addRect(QRectF(rect()));
            QPainterPath gap;
            gap.addRect(floated);
            p.setClipPath(open.subtracted(gap));
        }
        p.strokePath(outline, QPen(color, stroke));
        p.restore();
    }
    if (floating) {
        p.setFont(labelFont);
        p.setPen(m_errorShown ? t.scheme.error
                              : m_options.floatingLabelColor.value_or(AppColors::brandLight()));
        p.drawText(floated, Qt::AlignLeft | Qt::AlignVCenter, m_options.labelText);
    } else {
        // A resting label takes the place of the hint: same padding, the editor's font, and
        // shifted past the prefix. A prefix 60 wide with a gap of 8 moves it by 68.
        const QMargins pad = contentPadding();
        const QRect inner = boxRect().marginsRemoved(pad);
        p.setFont(input()->font());
        p.setPen(m_options.hintColor.value_or(AppColors::lightHint()));
        const int prefixWidth = m_options.prefix ? m_options.prefix->width() + prefixGap() : 0;
        p.drawText(QRectF(inner).adjusted(prefixWidth, 0, 0, 0),
                   (m_multi ? Qt::AlignTop : Qt::AlignVCenter) | Qt::AlignLeft,
                   m_options.labelText);
    }
}

} // namespace tavrin

#include "moc_common_text_field.cpp"
