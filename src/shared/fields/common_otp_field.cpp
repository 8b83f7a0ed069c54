/*
 * Draws a one-time code as a row of boxes and edits it without an inner text field. Keys,
 * input-method commits, paste and clicks move a cursor or change the digits, and each change of
 * text goes through onChanged, which stores it, and then report, which emits the signals. The
 * stored text may briefly hold uncleaned input, so readers pass it through clean first. The cursor
 * is the index of the box to type into, and equals the cell count once a code has been typed to
 * the end. Painting derives everything from the text, the cursor, the fade and the blink state.
 */
#include "shared/fields/common_otp_field.h"

#include "core/time/clock.h"
#include "shared/fields/common_text_field.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include <chrono>
#include <cmath>

namespace tavrin {

namespace {

constexpr qreal kOtpMaxCell = 50;
constexpr qreal kOtpMinCell = 36;
// The time between toggles, so a full blink takes one second.
constexpr std::chrono::milliseconds kOtpCursorBlink{500};

} // namespace

CommonOtpField::CommonOtpField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_fadeIn(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("commonOtpField"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_fadeIn->setStartValue(0.0);
    m_fadeIn->setEndValue(1.0);
    m_fadeIn->setEasingCurve(QEasingCurve::OutCubic);
    // m_fade is the opacity of the last digit only; paintEvent draws the others solid.
    connect(m_fadeIn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_fade = v.toReal();
        update();
    });
    themeController().bind(this, [this](const AppTheme &) { update(); });
}

CommonOtpField::~CommonOtpField() = default;

qreal CommonOtpField::resolveCellSize(std::optional<qreal> maxWidth)
{
    if (!maxWidth || !std::isfinite(*maxWidth))
        return kOtpMaxCell;
    // Shares the width left after the gaps among the cells, within 36 to 50 px. With six cells and
    // 8 px gaps, for example, 300 px gives (300 - 40) / 6 = 43.3, while 200 px would give 26.7 and
    // is raised to 36. minimumSizeHint asks for the room that the smallest cells need.
    return qBound(kOtpMinCell,
                  (*maxWidth - qreal(theme().spacing.sm) * (kCellCount - 1)) / kCellCount,
                  kOtpMaxCell);
}

QString CommonOtpField::clean(const QString &text)
{
    return asciiDigits(text).left(kCellCount);
}

QSize CommonOtpField::sizeHint() const
{
    return {int(kOtpMaxCell * kCellCount + qreal(theme().spacing.sm) * (kCellCount - 1)),
            int(kOtpMaxCell)};
}

QSize CommonOtpField::minimumSizeHint() const
{
    // Only the width shrinks with the cells. The height stays at the largest cell, and paintEvent
    // centres smaller boxes in it.
    return {int(kOtpMinCell * kCellCount + qreal(theme().spacing.sm) * (kCellCount - 1)),
            int(kOtpMaxCell)};
}

void CommonOtpField::setText(const QString &text)
{
    // Placed after the last digit that survives cleaning, not after the raw text.
    m_cursor = int(clean(text).size());
    onChanged(text);
}

void CommonOtpField::onChanged(QString raw)
{
    const QString cleaned = clean(raw);
    // Compared before m_text is overwritten, and on cleaned text, so stray characters don't start
    // a fade. Typing over a digit keeps the length and doesn't fade either.
    const bool grew = cleaned.size() > clean(m_text).size();
    m_text = raw;
    if (grew) {
        m_fadeIn->stop();
        const int duration = theme().motion.ms(theme().motion.digitFade);
        // A zero duration shows the digit at once; leaving the fade at 0 would make it invisible,
        // as no animation would raise it.
        m_fade = duration > 0 ? 0.0 : 1.0;
        if (duration > 0) {
            m_fadeIn->setDuration(duration);
            m_fadeIn->start();
        }
    }
    update();
    // Typing and backspace pass text that is already clean and report at once; setText is the
    // caller that can bring foreign characters and take the deferred path below.
    if (cleaned == raw) {
        report(cleaned);
        return;
    }
    // Foreign characters or extra digits: the cleaned text replaces them after
    // the current frame, and that is the change reported.
    QPointer<CommonOtpField> self(this);
    QTimer::singleShot(0, this, [self, cleaned] {
        if (!self)
            return;
        self->m_text = cleaned;
        self->update();
        self->report(cleaned);
    });
}

void CommonOtpField::report(const QString &cleaned)
{
    // Suppresses repeats: setting the same code twice emits nothing the second time. Deleting the
    // last digit and typing it again does send the code again, because the shorter text was
    // reported in between.
    if (cleaned == m_reported)
        return;
    // Any new full code is one to send: completed from fewer digits, or a
    // complete one corrected in place.
    const bool completes = cleaned.size() == kCellCount;
    // Recorded before the signals, so a slot that sets the same text again doesn't cause another
    // round.
    m_reported = cleaned;
    emit changed(cleaned);
    if (completes) {
        emit completed(cleaned);
        // Dropping focus also stops the cursor blink, through focusOutEvent.
        clearFocus();
    }
}

void CommonOtpField::paste()
{
    const QString pasted = clean(QGuiApplication::clipboard()->text());
    if (pasted.isEmpty())
        return;
    // A whole code replaces whatever the boxes hold.
    if (pasted.size() == kCellCount)
        m_cursor = 0;
    // A partial paste goes in at the cursor: with "1234" and the cursor on the third box, pasting
    // "78" gives "1278".
    typeDigits(pasted);
}

void CommonOtpField::typeDigits(const QString &digits)
{
    QString current = clean(m_text);
    // Past the last box: a complete code is typed over from the first box.
    if (m_cursor >= kCellCount) {
        current.clear();
        m_cursor = 0;
    }
    // Keeps the cursor on a digit or on the first empty box, so the text can't get a gap.
    m_cursor = qMin(m_cursor, int(current.size()));
    for (const QChar digit : digits) {
        // Digits beyond the last box are dropped.
        if (m_cursor >= kCellCount)
            break;
        if (m_cursor < current.size())
            current[m_cursor] = digit;
        else
            current.append(digit);
        ++m_cursor;
    }
    onChanged(current);
}

void CommonOtpField::backspace()
{
    QString current = clean(m_text);
    if (current.isEmpty())
        return;
    m_cursor = qMin(m_cursor, int(current.size()));
    // Examples with "123": a cursor after the digits moves back to the third box and leaves "12";
    // a cursor on the second box stays there, removes the 2, and the 3 moves left to give "13".
    if (m_cursor == current.size()) {
        // On the empty box after the digits: back to the one before.
        --m_cursor;
        current.chop(1);
    } else {
        current.remove(m_cursor, 1);
    }
    onChanged(current);
}

int CommonOtpField::boxAt(QPoint point) const
{
    // Must use the same cell size, gap and left edge as paintEvent, or clicks would land on the
    // wrong box.
    const qreal cell = resolveCellSize(qreal(width()));
    const qreal gap = qreal(theme().spacing.sm);
    const qreal left = (width() - (cell * kCellCount + gap * (kCellCount - 1))) / 2;
    // Adding half a gap splits each gap between its neighbours. With 50 px cells, 8 px gaps and
    // left at 0, x = 53 gives box 0 and x = 54 gives 58 / 58 = box 1. Points beside the row go to
    // the nearest end box.
    return qBound(0, int((point.x() - left + gap / 2) / (cell + gap)), kCellCount - 1);
}

void CommonOtpField::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        paste();
        return;
    }
    const int filled = int(clean(m_text).size());
    switch (event->key()) {
    case Qt::Key_Backspace: backspace(); return;
    case Qt::Key_Left:
        // Clamped to the digits first, so one press from past the end lands on the last digit.
        m_cursor = qMax(0, qMin(m_cursor, filled) - 1);
        update();
        return;
    case Qt::Key_Right:
        // Goes no further than the first empty box, or the last box of a full code.
        m_cursor = qMin(qMin(m_cursor + 1, filled), kCellCount - 1);
        update();
        return;
    case Qt::Key_Home:
        m_cursor = 0;
        update();
        return;
    case Qt::Key_End:
        m_cursor = qMin(filled, kCellCount - 1);
        update();
        return;
    default: break;
    }
    const QString typed = event->text();
    // Accepts ASCII digits only; digits of other scripts typed on a keyboard are refused.
    if (typed.size() == 1 && typed[0] >= u'0' && typed[0] <= u'9') {
        typeDigits(typed);
        return;
    }
    // Everything else is refused silently; Tab and friends still move focus.
    QWidget::keyPressEvent(event);
}

void CommonOtpField::inputMethodEvent(QInputMethodEvent *event)
{
    // Only committed text counts; text still being composed is ignored. One commit may carry
    // several digits, for instance a whole code filled in by the keyboard.
    const QString digits = clean(event->commitString());
    if (!digits.isEmpty())
        typeDigits(digits);
    event->accept();
}

void CommonOtpField::mousePressEvent(QMouseEvent *event)
{
    // A filled box is picked for correction; past the digits, the next empty one.
    m_cursor = qMin(boxAt(event->position().toPoint()), int(clean(m_text).size()));
    setFocus(Qt::MouseFocusReason);
    update();
}

void CommonOtpField::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Starts visible, so the cursor shows as soon as focus arrives and not one interval later.
    m_cursorOn = true;
    m_blink = kitClock().startRepeating(kOtpCursorBlink, [this] {
        m_cursorOn = !m_cursorOn;
        update();
    });
    update();
}

void CommonOtpField::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_blink.cancel();
    update();
}

void CommonOtpField::showEvent(QShowEvent *)
{
    // Focus is taken on the first show only; hiding and showing the field again leaves it where it
    // is.
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void CommonOtpField::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const QColor active = m_options.activeColor.value_or(t.colors.primaryText);
    const QColor border = m_options.borderColor.value_or(t.scheme.outline);
    const QColor cursor = m_options.cursorColor.value_or(t.colors.primaryText);
    const qreal cell = resolveCellSize(qreal(width()));
    const qreal rowWidth = cell * kCellCount + qreal(theme().spacing.sm) * (kCellCount - 1);
    const qreal left = (width() - rowWidth) / 2;
    const qreal top = (height() - cell) / 2;
    const QString digits = clean(m_text);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont digitFont = t.font(t.text.heading.withWeight(QFont::DemiBold));
    for (int i = 0; i < kCellCount; ++i) {
        const QRectF box(left + i * (cell + qreal(theme().spacing.sm)), top, cell, cell);
        const bool filled = i < digits.size();
        // A cursor past the last box matches no index, so a just completed code has no active box.
        const bool focused = hasFocus() && i == m_cursor;
        p.setPen(QPen(filled || focused ? active : border, 2));
        p.setBrush(t.scheme.surface);
        // The 1 px inset is half the pen width and keeps the border inside the cell.
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 10, 10);
        if (filled) {
            QColor ink = t.scheme.onSurface;
            // Applies to the dot of an obscured code as well, since both are drawn with this ink.
            if (i == digits.size() - 1)
                ink.setAlphaF(float(m_fade));
            if (m_options.obscure) {
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                p.drawEllipse(box.center(), 4, 4);
            } else {
                p.setPen(ink);
                p.setFont(digitFont);
                p.drawText(box, Qt::AlignCenter, QString(digits[i]));
            }
        } else if (m_options.hintCharacter && !(focused && m_cursorOn)) {
            p.setPen(AppColors::paleFieldBorder());
            p.setFont(t.font(t.text.bodyMedium));
            p.drawText(box, Qt::AlignCenter, QString(*m_options.hintCharacter));
        }
        if (focused && m_cursorOn && !filled) {
            // In a 50 px cell this is a bar 2 px wide and 22.5 px high, centred in the box.
            const qreal h = cell * 0.45;
            p.fillRect(QRectF(box.center().x() - 1, box.center().y() - h / 2, 2, h), cursor);
        } else if (focused && m_cursorOn) {
            // A filled box picked for correction: the cursor lies under its digit.
            const qreal w = cell * 0.4;
            p.fillRect(QRectF(box.center().x() - w / 2, box.bottom() - cell * 0.2, w, 2), cursor);
        }
    }
}

} // namespace tavrin

#include "moc_common_otp_field.cpp"
