/*
 * Draws the small pieces around the chat's messages: a thinking row, a greeting and an error
 * strip. In the row, two looping animations write a wave and a bounce value and request a repaint,
 * and paintEvent() turns those into the moving colour band and the bobbing avatar. The row and the
 * greeting keep their raw input, a key or a name, so that a language change can build the text
 * again. The error strip reports its clicks as signals and leaves hiding to its owner.
 */
#include "features/ai_assistant/presentation/ask_chat_parts.h"

#include "features/ai_assistant/presentation/answer_text_rules.h"
#include "features/ai_assistant/presentation/ask_chat_metrics.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/controls/common_svg.h"
#include "shared/states/animated_dots.h"
#include "shared/theme/answer_colors.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

// An unknown key comes back unchanged, so a message that is already readable text is shown as it
// is.
QString thinkingText(const AppLocalizations &texts, const QString &key)
{
    if (key == u"searching_conversation")
        return texts.askThinkingConversation();
    if (key == u"searching_note")
        return texts.askThinkingNote();
    if (key == u"searching_memory")
        return texts.askThinkingMemory();
    if (key == u"generating_response")
        return texts.askThinkingGenerating();
    if (key == u"rewriting_query")
        return texts.askThinkingRewriting();
    return key;
}

} // namespace

AskThinkingRow::AskThinkingRow(QWidget *parent)
    : QWidget(parent)
    , m_waveAnimation(new QVariantAnimation(this))
    , m_bounceAnimation(new QVariantAnimation(this))
{
    setObjectName(u"askThinkingRow"_s);
    setFixedHeight(askChatMetrics().thinkingHeight);
    m_waveAnimation->setStartValue(0.0);
    m_waveAnimation->setEndValue(1.0);
    m_waveAnimation->setDuration(2400);
    // Loops until stopped; showEvent() and hideEvent() decide when it runs.
    m_waveAnimation->setLoopCount(-1);
    m_waveAnimation->setEasingCurve(QEasingCurve::InOutSine);
    connect(m_waveAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_wave = v.toReal();
        update();
    });
    // Starts and ends at 0 so that one loop joins the next without a jump; halfway, after 900 ms,
    // the avatar is 5 pixels higher.
    m_bounceAnimation->setStartValue(0.0);
    m_bounceAnimation->setKeyValueAt(0.5, -5.0);
    m_bounceAnimation->setEndValue(0.0);
    m_bounceAnimation->setDuration(1800);
    m_bounceAnimation->setLoopCount(-1);
    m_bounceAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_bounceAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_bounce = v.toReal();
        update();
    });
    m_dots = new AnimatedDots(theme().text.bodyMedium.size, 2000, this);
    // Binds the key, not the finished text: setStatus() looks it up again in the new language.
    LocalizationScope *scope = LocalizationScope::of(this);
    if (scope)
        scope->bind(this, [this](const AppLocalizations &) { setStatus(m_key); });
}

AskThinkingRow::~AskThinkingRow() = default;

void AskThinkingRow::setStatus(const QString &message)
{
    // The binding passes m_key itself here, and assigning a QString to itself leaves it unchanged.
    m_key = message;
    // The ellipsis goes after the lookup, so translated texts lose theirs too; m_dots draws the
    // dots instead.
    m_status = withoutTrailingEllipsis(thinkingText(AppLocalizations::of(this), message));
    update();
}

// With motion disabled neither animation starts, and a row that has not moved yet paints with both
// values at 0, as a still picture.
void AskThinkingRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (theme().motion.enabled) {
        m_waveAnimation->start();
        m_bounceAnimation->start();
    }
}

// Stopped while hidden, since each animation step would otherwise go on requesting repaints.
void AskThinkingRow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_waveAnimation->stop();
    m_bounceAnimation->stop();
}

void AskThinkingRow::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    // Measured on the window, not on this row: 599 wide gives no indent, 600 gives 60.
    const int indent = window()->width() >= 600 ? 60 : 0;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = askChatMetrics().thinkingAvatar;
    // With a height of 48 and a side of 35 the avatar rests at y 6.5 and rises to 1.5 at the top
    // of its bounce.
    const QRectF avatar(indent, (height() - side) / 2.0 + m_bounce, side, side);
    QPainterPath circle;
    circle.addEllipse(avatar);
    // The save and restore keep the circular clip to the avatar; without them the text drawn later
    // would be cut away.
    painter.save();
    painter.setClipPath(circle);
    CommonSvg::paint(painter, avatar, u"assets/svgs/ai_avatar/default.svg"_s, std::nullopt);
    painter.restore();

    // The text through a moving gradient used as a mask (source-in).
    QFont font = t.font(t.text.bodyMedium);
    font.setWeight(QFont::Medium);
    const QFontMetrics metrics(font);
    // At least 1, because an empty status would make a null image that cannot be painted on.
    const int textWidth = std::max(1, metrics.horizontalAdvance(m_status));
    const qreal ratio = devicePixelRatioF();
    // Allocated in device pixels but painted in logical ones: at ratio 2 a text 100 wide gets 200
    // pixels, which keeps it sharp.
    QImage text(QSize(textWidth, metrics.height()) * ratio, QImage::Format_ARGB32_Premultiplied);
    text.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, and any leftover alpha would show up as colour
    // under the source-in fill.
    text.fill(Qt::transparent);
    {
        QPainter p(&text);
        p.setFont(font);
        // Just the alpha of this pen survives: the source-in fill keeps the glyphs' coverage and
        // replaces their colour.
        p.setPen(answerColors().onAvatar);
        p.drawText(QRect(0, 0, textWidth, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   m_status);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const QColor base = t.scheme.onSurfaceVariant;
        // Runs from -2 to 2 as the wave goes from 0 to 1. For a text 100 wide the gradient is 200
        // long and its bright centre travels from x -50, through 50 at half time, to 150, so it
        // enters and leaves outside the text.
        const qreal shift = 4 * m_wave - 2;
        // Alignment -1..1 over the text's width.
        const auto at = [textWidth](qreal alignment) { return (alignment + 1) / 2 * textWidth; };
        QLinearGradient gradient(at(shift - 2), 0, at(shift + 2), 0);
        // Both ends are the base colour, and the gradient's default padding extends it over any
        // text beyond them.
        gradient.setColorAt(0, base);
        const AnswerColors colors = answerColors();
        gradient.setColorAt(0.32, lerpColor(base, colors.waveDeep, 0.8));
        gradient.setColorAt(0.5, colors.brand);
        gradient.setColorAt(0.68, lerpColor(base, colors.waveLight, 0.8));
        gradient.setColorAt(1, base);
        p.fillRect(QRect(0, 0, textWidth, metrics.height()), gradient);
    }
    const QPointF textAt(avatar.right() + 10, (height() - metrics.height()) / 2.0);
    painter.drawImage(textAt, text);
    // The dots follow the text, whose width is measured here, so they are placed on each paint.
    m_dots->move(int(textAt.x()) + textWidth + 2, (height() - m_dots->height()) / 2);
}

AskGreeting::AskGreeting(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"askGreeting"_s);
    auto *column = new QVBoxLayout(this);
    // Equal stretches above and below keep the two lines vertically centred.
    column->addStretch(1);
    m_headline = new QLabel(this);
    m_headline->setObjectName(u"askGreetingHeadline"_s);
    m_headline->setAlignment(Qt::AlignCenter);
    QFont headline = theme().font(theme().text.headlineMedium);
    headline.setBold(true);
    m_headline->setFont(headline);
    m_subline = new QLabel(this);
    m_subline->setAlignment(Qt::AlignCenter);
    m_subline->setFont(theme().font(theme().text.bodyLarge));
    column->addWidget(m_headline);
    column->addWidget(m_subline);
    column->addStretch(1);
    if (LocalizationScope *scope = LocalizationScope::of(this))
        scope->bind(this, [this](const AppLocalizations &) { retranslate(); });
    // Called directly as well, so that the labels are filled even when there is no scope to bind
    // to.
    retranslate();
}

QString AskGreeting::firstName(const QString &name)
{
    const QStringList words =
        name.trimmed().split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    // A blank name leaves no words, and first() must not be called on an empty list.
    return words.isEmpty() ? QString() : words.first();
}

QString AskGreeting::headline() const
{
    const AppLocalizations &texts = AppLocalizations::of(this);
    const QString first = firstName(m_name);
    // A name of spaces alone also gets the impersonal greeting.
    return first.isEmpty() ? texts.askGreetingThere() : texts.askGreetingHi(first);
}

void AskGreeting::setUserName(const QString &name)
{
    m_name = name;
    retranslate();
}

void AskGreeting::retranslate()
{
    m_headline->setText(headline());
    m_subline->setText(AppLocalizations::of(this).askGreetingHelp());
}

AskErrorBanner::AskErrorBanner(bool offersRetry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"askErrorBanner"_s);
    auto *row = new QHBoxLayout(this);
    // The left margin of 48 reserves room for the badge, which paintEvent() draws from x 12 to 38
    // and the layout knows nothing of.
    row->setContentsMargins(askChatMetrics().banner);
    m_text = new QLabel(this);
    m_text->setObjectName(u"askErrorBannerText"_s);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    // Without a retry offer m_retry stays null and retryRequested is not emitted.
    if (offersRetry) {
        m_retry = new QPushButton(AppLocalizations::of(parent).askRetry(), this);
        m_retry->setObjectName(u"askErrorBannerRetry"_s);
        m_retry->setFlat(true);
        connect(m_retry, &QPushButton::clicked, this, &AskErrorBanner::retryRequested);
        row->addWidget(m_retry);
    }
    m_dismiss = new QPushButton(
        offersRetry ? AppLocalizations::of(parent).askDismiss() : u"Dismiss"_s, this);
    m_dismiss->setObjectName(u"askErrorBannerDismiss"_s);
    m_dismiss->setFlat(true);
    connect(m_dismiss, &QPushButton::clicked, this, &AskErrorBanner::dismissRequested);
    row->addWidget(m_dismiss);
}

void AskErrorBanner::setError(const QString &text)
{
    m_text->setText(text);
}

void AskErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor error = theme().scheme.error;
    painter.fillRect(rect(), AppColors::withAlpha(error, 0.1));
    const int badgeSide = askChatMetrics().bannerBadge;
    const QRectF badge(12, (height() - badgeSide) / 2.0, badgeSide, badgeSide);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppColors::withAlpha(error, 0.15));
    painter.drawEllipse(badge);
    // Inset by 5 on each side, which leaves the icon 16 of the badge's 26 pixels.
    CommonSvg::paint(painter, badge.adjusted(5, 5, -5, -5), u"assets/svgs/warning_icon.svg"_s,
                     error);
}

} // namespace tavrin::ai_assistant

#include "moc_ask_chat_parts.cpp"
