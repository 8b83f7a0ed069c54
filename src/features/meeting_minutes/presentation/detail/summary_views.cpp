/*
 * Draws a summary text as a document, a dot that pulses while it is visible, and an error body
 * with a retry button. Text reaches the document in two steps: setSummary() stores it and arms a
 * timer, and flush() hands over whatever is stored when the timer fires or a caller asks. The
 * dot's animation is tied to show and hide events, and each of its steps sets the opacity that the
 * next paint uses. The error body gets its fixed texts, fonts and colours from a bound callback,
 * not from the constructor itself.
 */
#include "features/meeting_minutes/presentation/detail/summary_views.h"

#include "features/meeting_minutes/presentation/meeting_minute_buttons.h"
#include "features/meeting_minutes/presentation/meeting_minute_metrics.h"
#include "features/meeting_minutes/presentation/templates/template_document_view.h"
#include "l10n/app_localizations.h"
#include "shared/states/view_binding.h"
#include "shared/theme/minute_detail_colors.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

namespace tavrin {

SummaryView::SummaryView(QWidget *parent)
    : QWidget(parent)
    , m_document(new TemplateDocumentView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_document);
    m_document->setObjectName(u"summaryDocument"_s);
    // Single shot, as setSummary() arms it again when needed; nothing ticks while no text arrives.
    m_frame.setSingleShot(true);
    m_frame.setInterval(kFrameMs);
    connect(&m_frame, &QTimer::timeout, this, &SummaryView::flush);
}

SummaryView::~SummaryView() = default;

void SummaryView::setSummary(const QString &text)
{
    // The drawn text is compared as well as the stored one, so a document that holds something
    // else is still brought up to date.
    if (text == m_pending && !m_frame.isActive() && text == m_document->markdown())
        return;
    m_pending = text;
    // A running timer is left alone: restarting it would put off the drawing for as long as texts
    // come faster than the interval. Texts at 0, 5 and 12 ms give one drawing at about 16 ms, with
    // the third text.
    if (!m_frame.isActive())
        m_frame.start();
}

void SummaryView::flush()
{
    // A direct call may come while the timer runs; stopping it spares a second pass for the same
    // text.
    m_frame.stop();
    if (m_pending != m_document->markdown())
        m_document->setMarkdown(m_pending);
}

StreamingDot::StreamingDot(QWidget *parent)
    : QWidget(parent)
    , m_pulse(new QVariantAnimation(this))
{
    const int side = meetingMinuteMetrics(theme()).streamingDot;
    setFixedSize(side, side);
    m_pulse->setStartValue(0.3);
    m_pulse->setEndValue(1.0);
    m_pulse->setDuration(kHalfPeriodMs);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    // There and back again, for as long as the dot shows.
    connect(m_pulse, &QVariantAnimation::finished, this, [this] {
        // finished() is not emitted by stop(), so hiding the dot does not set it going again. A
        // backward run starts at the end value, so the opacity goes on from 1.0 without a jump.
        m_pulse->setDirection(m_pulse->direction() == QAbstractAnimation::Forward
                                  ? QAbstractAnimation::Backward
                                  : QAbstractAnimation::Forward);
        m_pulse->start();
    });
}

StreamingDot::~StreamingDot() = default;

void StreamingDot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // With motion off the pulse is not started, and a dot that never pulsed is painted at its
    // initial opacity of 1.0.
    if (theme().motion.enabled)
        m_pulse->start();
}

void StreamingDot::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pulse->stop();
}

void StreamingDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(minuteDetailColors().streamingDot);
    painter.drawEllipse(rect());
}

SummarizeErrorBody::SummarizeErrorBody(std::function<void()> onRetry, QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
    , m_detail(new QLabel(this))
    , m_retry(
          new CommonButton(minuteButtonOptions(QString()), syncAction(std::move(onRetry)), this))
{
    setObjectName(u"summarizeErrorBody"_s);
    m_retry->setObjectName(u"summarizeRetry"_s);
    m_text->setObjectName(u"summarizeErrorText"_s);
    m_detail->setObjectName(u"summarizeErrorDetail"_s);
    for (QLabel *label : {m_icon, m_text, m_detail}) {
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);
    layout->addWidget(m_detail);
    layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    m_detail->hide();
    m_binding = bindView(this, [this] {
        const AppTheme &t = theme();
        const AppLocalizations &l10n = AppLocalizations::of(this);
        m_icon->setText(u"⚠"_s);
        m_icon->setFont(t.font(t.text.headlineSmall));
        QPalette error = m_icon->palette();
        error.setColor(QPalette::WindowText, t.scheme.error);
        m_icon->setPalette(error);
        m_text->setText(l10n.minutesCouldNotSummarize());
        m_text->setFont(t.font(t.text.bodyMedium));
        m_detail->setFont(t.font(t.text.caption));
        m_retry->setLabel(l10n.minutesRetry());
    });
}

SummarizeErrorBody::~SummarizeErrorBody() = default;

// An empty text hides the line again, so a detail from an earlier failure can be cleared.
void SummarizeErrorBody::setDetail(const QString &detail)
{
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
}

} // namespace tavrin

#include "moc_summary_views.cpp"
