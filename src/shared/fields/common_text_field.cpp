#include "shared/fields/common_text_field.h"

#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace tavrin {

namespace {

constexpr int kFieldTitleHeight = 30;
constexpr int kFieldHorizontalPadding = 12;
constexpr int kFieldDefaultVerticalPadding = 10;
constexpr int kFieldSuffixMargin = 8;
constexpr qreal kFieldBodyLineHeight = 1.5;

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

QString graphemeSafeFormat(const QString &oldText, const QString &newText)
{
    return hasBrokenSurrogate(newText) && !hasBrokenSurrogate(oldText) ? oldText : newText;
}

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

InputFormatter lengthLimitFormatter(int maxLength)
{
    return [maxLength](const QString &oldText, const QString &newText) {
        if (newText.size() <= maxLength)
            return newText;
        return oldText.size() <= maxLength ? oldText : newText.left(maxLength);
    };
}

qreal CommonTextField::measureLine(const QFont &font, std::optional<qreal> strut)
{
    if (strut)
        return *strut;
    return QFontMetricsF(font).height();
}

qreal CommonTextField::lineBoxHeight(const QFont &text, qreal lineHeight, std::optional<QFont> hint)
{
    const qreal first = measureLine(text, text.pixelSize() * lineHeight);
    if (!hint)
        return first;
    return qMax(first, measureLine(*hint));
}

qreal CommonTextField::fixedHeightPadding(qreal target, qreal lineBox, qreal densityAdjustment)
{
    return qMax(0.0, (target - lineBox - densityAdjustment) / 2);
}

CommonTextField::CommonTextField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_title(new QLabel(this))
    , m_box(new QWidget(this))
    , m_row(new QHBoxLayout(m_box))
    , m_edit(new QLineEdit(m_box))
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
    if (m_options.prefix)
        m_row->addWidget(m_options.prefix);
    m_edit->setObjectName(QStringLiteral("fieldInput"));
    m_edit->setFrame(false);
    m_edit->setText(m_options.initialValue);
    m_edit->setPlaceholderText(m_options.hintText);
    m_edit->setEnabled(m_options.enabled);
    m_edit->installEventFilter(this);
    if (m_options.obscure)
        m_edit->setEchoMode(QLineEdit::Password);
    m_row->addWidget(m_edit, 1);
    if (m_options.suffix) {
        auto *suffixBox = new QHBoxLayout;
        suffixBox->setContentsMargins(kFieldSuffixMargin, 0, kFieldSuffixMargin, 0);
        suffixBox->addWidget(m_options.suffix, 0, Qt::AlignCenter);
        m_row->addLayout(suffixBox);
    }
    m_lastText = m_edit->text();
    if (m_options.width)
        setFixedWidth(*m_options.width);
    setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::textChanged, this, &CommonTextField::onEdited);
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { emit submitted(m_edit->text()); });
    themeController().bind(this, [this](const AppTheme &) { applyTheme(); });
    if (m_options.autofocus)
        m_edit->setFocus();
}

CommonTextField::~CommonTextField() = default;

QString CommonTextField::text() const
{
    return m_edit->text();
}

void CommonTextField::setText(const QString &text)
{
    m_edit->setText(text);
}

void CommonTextField::setHintText(const QString &hint)
{
    m_options.hintText = hint;
    m_edit->setPlaceholderText(hint);
    applyTheme();
}

void CommonTextField::setError(bool shown, const QString &text)
{
    m_errorShown = shown;
    m_error->setText(text);
    m_error->setVisible(shown && !text.isEmpty());
    update();
}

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
    return m_options.fixedHeight.has_value() && m_options.maxLines <= 1;
}

std::optional<qreal> CommonTextField::targetHeight() const
{
    if (!isFixedHeightMode())
        return std::nullopt;
    return *m_options.fixedHeight * theme().textScaleFactor;
}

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
        const int v = int(std::floor(
            fixedHeightPadding(*target, lineBoxHeight(text, kFieldBodyLineHeight, hint))));
        return {kFieldHorizontalPadding, v, kFieldHorizontalPadding, v};
    }
    return {kFieldHorizontalPadding, kFieldDefaultVerticalPadding, kFieldHorizontalPadding,
            kFieldDefaultVerticalPadding};
}

void CommonTextField::applyTheme()
{
    const AppTheme &t = theme();
    m_title->setFont(t.font(t.text.bodyMedium));
    QPalette titlePal = m_title->palette();
    titlePal.setColor(QPalette::WindowText, t.scheme.onSurface);
    m_title->setPalette(titlePal);

    m_edit->setFont(t.font(m_options.textSize.value_or(t.text.bodyLarge.size)));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, AppColors::transparent());
    pal.setColor(QPalette::Text, t.scheme.onSurface);
    pal.setColor(QPalette::PlaceholderText, m_options.hintColor.value_or(AppColors::lightHint()));
    pal.setColor(QPalette::Highlight, t.selectionColor);
    pal.setColor(QPalette::HighlightedText, t.scheme.onSurface);
    m_edit->setPalette(pal);

    QPalette errPal = m_error->palette();
    errPal.setColor(QPalette::WindowText, t.scheme.error);
    m_error->setPalette(errPal);
    m_error->setFont(t.font(t.text.bodySmall));

    m_row->setContentsMargins(contentPadding());
    if (const std::optional<qreal> target = targetHeight())
        m_box->setMinimumHeight(qCeil(*target));
    else
        m_box->setMinimumHeight(0);
    update();
}

void CommonTextField::onEdited(const QString &edited)
{
    QString result = graphemeSafeFormat(m_lastText, edited);
    for (const InputFormatter &format : std::as_const(m_options.formatters))
        result = format(m_lastText, result);
    if (result != edited) {
        // Formatting runs once per edit: the rewritten text is not edited again.
        const QSignalBlocker block(m_edit);
        m_edit->setText(result);
        m_edit->setCursorPosition(int(result.size()));
    }
    if (result != m_lastText) {
        m_lastText = result;
        emit textChanged(result);
    }
}

QRect CommonTextField::boxRect() const
{
    return m_box->geometry();
}

bool CommonTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void CommonTextField::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_edit->hasFocus();
    qreal stroke = 0;
    QColor color;
    if (m_errorShown) {
        stroke = 1;
        color = m_options.borderColor.value_or(AppColors::fromArgb(0xFFB00020));
    } else if (m_options.bordered) {
        stroke = focused ? 1.5 : 1;
        color = focused ? m_options.focusedBorderColor.value_or(AppColors::paleFieldBorder())
                        : m_options.borderColor.value_or(AppColors::paleFieldBorder());
    }
    const qreal half = stroke / 2;
    const QRectF r = QRectF(boxRect()).adjusted(half, half, -half, -half);
    p.setBrush(m_options.fillColor.value_or(t.scheme.surface));
    p.setPen(stroke > 0 ? QPen(color, stroke) : QPen(Qt::NoPen));
    p.drawRoundedRect(r, m_options.radius, m_options.radius);
}

} // namespace tavrin
