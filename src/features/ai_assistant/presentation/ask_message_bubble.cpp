#include "features/ai_assistant/presentation/ask_message_bubble.h"

#include "core/state/provider_container.h"
#include "features/ai_assistant/presentation/answer_text_view.h"
#include "features/ai_assistant/presentation/ask_attachment_port.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_image.h"
#include "shared/theme/answer_colors.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

constexpr int kPad = 12;
constexpr int kAvatar = 32;
constexpr int kGap = 8;
constexpr int kLabel = 18;
constexpr int kCopy = 20;
constexpr int kFooter = 18;
constexpr int kOuterV = 4;
constexpr int kRetry = 24;
constexpr int kImage = 200;
constexpr int kFileRow = 24;
constexpr int kVoiceRow = 40;

bool isFailed(const ChatMessage &m)
{
    return m.isMe && m.status == MessageStatus::Failed;
}

bool isFinishedText(const AskBubbleInputs &in)
{
    return in.message.type == MessageType::Text && !in.message.content.isEmpty() && !in.isStreaming;
}

bool showsText(const AskBubbleInputs &in)
{
    return (in.message.type == MessageType::Text &&
            (!in.message.content.isEmpty() || in.isStreaming)) ||
           in.message.type == MessageType::System;
}

struct Frame {
    int margin = 0;
    int boxMax = 0;
    int inner = 0;
};

Frame frameAt(const AskBubbleInputs &in, int width)
{
    const bool narrow = width < 600;
    Frame f;
    f.margin = narrow ? 0 : 60;
    int avail = width - 2 * f.margin - kAvatar - kGap;
    if (isFailed(in.message))
        avail -= kRetry + kGap;
    f.boxMax = std::max(80, std::min(avail, int(width * (narrow ? 0.85 : 0.7))));
    f.inner = f.boxMax - 2 * kPad;
    return f;
}

int mediaHeight(const AskBubbleInputs &in)
{
    switch (in.message.type) {
    case MessageType::Image: return kImage;
    case MessageType::File: return kFileRow;
    case MessageType::Audio: return kVoiceRow;
    case MessageType::Text:
    case MessageType::System: return 0;
    }
    return 0;
}

AskAttachmentFacts attachmentFacts(const AskBubbleInputs &in)
{
    return AskAttachmentFacts{in.message.id, in.message.attachments, in.message.isMe,
                              in.message.status == MessageStatus::Sending};
}

// The attachments' space inside the box; empty when there are none to show.
QSize attachmentSize(const AskBubbleInputs &in, const Frame &f, AskAttachmentViews *views)
{
    if (!views || in.message.attachments.isEmpty())
        return {};
    return views->measure(attachmentFacts(in), f.inner);
}

int chromeHeight(const AskBubbleInputs &in, QSize attachments)
{
    int h = 2 * kOuterV + 2 * kPad;
    if (!attachments.isEmpty())
        h += attachments.height() + kGap;
    if (!in.message.isMe)
        h += kLabel + 4 + 6 + kFooter;
    if (isFinishedText(in))
        h += kCopy;
    return h;
}

QString senderLabel(const AskBubbleInputs &in)
{
    if (!in.aiName.trimmed().isEmpty())
        return in.aiName;
    if (!in.message.senderName.isEmpty())
        return in.message.senderName;
    return u"AI Assistant"_s;
}

QString timeLabel(const ChatMessage &m)
{
    return UtilDateTimeParser::formatClockTimeAmPm(m.timestamp.toDateTime());
}

QString shownText(const ChatMessage &m)
{
    return m.content;
}

} // namespace

std::optional<QUrl> AskMessageBubble::voiceSource(const QString &content)
{
    const QUrl url(content.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

int AskMessageBubble::measure(const AskBubbleInputs &inputs, int width,
                              AskAttachmentViews *attachments)
{
    const Frame f = frameAt(inputs, width);
    int body = mediaHeight(inputs);
    if (showsText(inputs)) {
        AnswerDocument document(AnswerStyle::of(theme(), AppLocalizations::of(nullptr)));
        document.setText(inputs.isStreaming
                             ? StreamingText::displayText(shownText(inputs.message), true)
                             : shownText(inputs.message));
        body = int(std::ceil(document.layout(f.inner)));
    }
    return chromeHeight(inputs, attachmentSize(inputs, f, attachments)) + body;
}

AskMessageBubble::AskMessageBubble(ProviderContainer &container, AskBubbleInputs inputs,
                                   AskAttachmentViews *attachments, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_inputs(std::move(inputs))
    , m_attachments(attachments)
{
    setObjectName(u"askBubble_"_s + m_inputs.message.id);
    rebuildBody();
}

AskMessageBubble::~AskMessageBubble() = default;

void AskMessageBubble::setInputs(AskBubbleInputs inputs)
{
    if (inputs == m_inputs)
        return;
    const bool sameShape = inputs.isStreaming == m_inputs.isStreaming &&
                           inputs.message.type == m_inputs.message.type &&
                           inputs.message.id == m_inputs.message.id;
    m_inputs = std::move(inputs);
    if (sameShape && m_streaming) {
        m_streaming->setStreamingText(shownText(m_inputs.message));
        update();
        return;
    }
    if (sameShape && m_text && !m_streaming) {
        m_text->setText(shownText(m_inputs.message));
        place();
        update();
        return;
    }
    rebuildBody();
}

void AskMessageBubble::rebuildBody()
{
    delete m_text;
    delete m_media;
    m_streaming = nullptr;
    const ChatMessage &m = m_inputs.message;
    if (showsText(m_inputs)) {
        if (m_inputs.isStreaming) {
            m_streaming = new StreamingText(m_container.clock(), this);
            m_streaming->setStreamingText(shownText(m));
            m_streaming->flush();
            m_text = m_streaming;
        } else {
            m_text = new AnswerTextView(this);
            m_text->setText(shownText(m));
        }
        m_text->setObjectName(u"askBubbleText"_s);
        connect(m_text, &AnswerTextView::contentChanged, this, [this] {
            place();
            emit heightChanged();
        });
    } else if (m.type == MessageType::Image) {
        CommonCachedImage::Options options;
        options.filePath = m.content;
        options.width = kImage;
        options.height = kImage;
        options.fit = ImageFit::Cover;
        options.borderRadius = 8;
        options.errorView = [text = AppLocalizations::of(this).askImageFailed()] {
            auto *broken = new QLabel(text);
            broken->setObjectName(u"askImageFailed"_s);
            broken->setAlignment(Qt::AlignCenter);
            return broken;
        };
        m_media = new CommonCachedImage(m_container, std::move(options), this);
    } else if (m.type == MessageType::Audio || m.type == MessageType::File) {
        auto *row = new QLabel(this);
        row->setObjectName(m.type == MessageType::Audio ? u"askVoice"_s : u"askFile"_s);
        if (m.type == MessageType::Audio)
            row->setText(voiceSource(m.content)
                             ? u"\u25B6  "_s + AppLocalizations::of(this).askVoiceMessage()
                             : AppLocalizations::of(this).askVoiceUnavailable());
        else
            row->setText(m.content);
        // The bubble paints its own surface: the label takes the bubble's
        // text colour, again whenever the theme changes.
        themeController().bind(row, [row](const AppTheme &t) {
            QPalette palette = row->palette();
            palette.setColor(QPalette::WindowText, t.colors.primaryText);
            palette.setColor(QPalette::Text, t.colors.primaryText);
            row->setPalette(palette);
        });
        m_media = row;
    }
    if (m_text)
        m_text->show();
    if (m_media)
        m_media->show();
    place();
    updateGeometry();
    update();
}

int AskMessageBubble::heightAt(int width) const
{
    const Frame f = frameAt(m_inputs, width);
    int body = mediaHeight(m_inputs);
    if (m_text)
        body = m_text->heightForWidth(f.inner);
    return chromeHeight(m_inputs, attachmentSize(m_inputs, f, m_attachments)) + body;
}

namespace {

struct Boxes {
    QRectF box;
    QRectF avatar;
    QRectF retry;
    QRectF label;
    QRectF attachments;
    QRectF copy;
    QRectF body;
    QRectF footer;
};

Boxes boxesOf(const AskBubbleInputs &in, int width, int bodyHeight, qreal contentWidth,
              QSize attachments)
{
    const Frame f = frameAt(in, width);
    const bool me = in.message.isMe;
    int boxWidth = f.boxMax;
    if (in.message.type == MessageType::Text || in.message.type == MessageType::System)
        boxWidth = std::clamp(
            std::max(int(std::ceil(contentWidth)), attachments.width()) + 2 * kPad, 180, f.boxMax);
    const int height = chromeHeight(in, attachments) + bodyHeight - 2 * kOuterV;
    Boxes b;
    if (me) {
        b.avatar = QRectF(width - f.margin - kAvatar, kOuterV + height - kAvatar, kAvatar, kAvatar);
        b.box = QRectF(b.avatar.left() - kGap - boxWidth, kOuterV, boxWidth, height);
        if (isFailed(in.message))
            b.retry = QRectF(b.box.left() - kGap - kRetry, b.box.bottom() - kRetry, kRetry, kRetry);
    } else {
        b.avatar = QRectF(f.margin, kOuterV + height - kAvatar, kAvatar, kAvatar);
        b.box = QRectF(b.avatar.right() + kGap, kOuterV, boxWidth, height);
    }
    qreal y = b.box.top() + kPad;
    const qreal x = b.box.left() + kPad;
    const qreal w = b.box.width() - 2 * kPad;
    if (!me) {
        b.label = QRectF(x, y, w, kLabel);
        y += kLabel + 4;
    }
    if (!attachments.isEmpty()) {
        b.attachments = QRectF(QPointF(x, y), QSizeF(attachments));
        y += attachments.height() + kGap;
    }
    if (isFinishedText(in)) {
        b.copy = QRectF(b.box.right() - kPad - kCopy, y, kCopy, kCopy);
        y += kCopy;
    }
    b.body = QRectF(x, y, w, bodyHeight);
    y += bodyHeight;
    if (!me)
        b.footer = QRectF(x, y + 6, w, kFooter);
    return b;
}

Boxes boxesOfBubble(const AskBubbleInputs &in, int width, AnswerTextView *text,
                    AskAttachmentViews *views)
{
    const Frame f = frameAt(in, width);
    const int body = text ? text->heightForWidth(f.inner) : mediaHeight(in);
    const qreal natural = text ? text->document().contentWidth() : f.inner;
    return boxesOf(in, width, body, natural, attachmentSize(in, f, views));
}

} // namespace

void AskMessageBubble::place()
{
    const Frame f = frameAt(m_inputs, width());
    const Boxes b = boxesOfBubble(m_inputs, width(), m_text, m_attachments);
    const int body = int(b.body.height());
    if (m_text)
        m_text->setGeometry(QRect(int(b.body.left()), int(b.body.top()), f.inner, body));
    if (m_media)
        m_media->setGeometry(b.body.toRect());
}

AnswerTextView *AskMessageBubble::textView() const
{
    return m_text;
}

QRectF AskMessageBubble::retryRect() const
{
    return boxesOfBubble(m_inputs, width(), m_text, m_attachments).retry;
}

QRectF AskMessageBubble::copyRect() const
{
    return boxesOfBubble(m_inputs, width(), m_text, m_attachments).copy;
}

QRectF AskMessageBubble::attachmentsRect() const
{
    return boxesOfBubble(m_inputs, width(), m_text, m_attachments).attachments;
}

void AskMessageBubble::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void AskMessageBubble::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    const Frame f = frameAt(m_inputs, width());
    const Boxes b = boxesOfBubble(m_inputs, width(), m_text, m_attachments);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool failed = isFailed(m_inputs.message);
    if (failed) {
        QPainterPath tint;
        tint.addRoundedRect(QRectF(rect()).adjusted(f.margin, 0, -f.margin, 0), 12, 12);
        painter.fillPath(tint, AppColors::withAlpha(t.scheme.error, 0.08));
    }
    QPainterPath box;
    box.addRoundedRect(b.box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(box, t.scheme.surface);
    if (m_inputs.message.type != MessageType::Audio) {
        painter.setPen(QPen(failed ? t.scheme.error : t.colors.border, 1));
        painter.drawPath(box);
    }
    if (m_inputs.message.isMe) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.colors.brand);
        painter.drawEllipse(b.avatar);
        const QString name =
            m_inputs.message.senderName.isEmpty() ? m_inputs.userName : m_inputs.message.senderName;
        painter.setPen(answerColors().onAvatar);
        painter.setFont(t.font(t.text.labelLarge));
        painter.drawText(b.avatar, Qt::AlignCenter, name.left(1).toUpper());
    } else {
        const QString avatar = m_inputs.aiAvatarUrl.value_or(QString()).isEmpty() ||
                                       m_inputs.aiAvatarUrl->startsWith(u"http")
                                   ? u"assets/svgs/ai_avatar/default.svg"_s
                                   : *m_inputs.aiAvatarUrl;
        CommonSvg::paint(painter, b.avatar, avatar, std::nullopt);
        painter.setPen(t.colors.primaryText);
        painter.setFont(t.font(t.text.labelMedium));
        painter.drawText(b.label, Qt::AlignLeft | Qt::AlignVCenter, senderLabel(m_inputs));
        painter.setFont(t.font(t.text.labelSmall));
        if (isFinishedText(m_inputs)) {
            const QColor green = t.colors.success;
            CommonSvg::paint(painter, QRectF(b.footer.left(), b.footer.top() + 2, 14, 14),
                             u"assets/svgs/check_circle_icon.svg"_s, green);
            painter.setPen(green);
            const QString done = AppLocalizations::of(this).askCompleted();
            painter.drawText(b.footer.adjusted(18, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             done);
            painter.setPen(t.scheme.onSurfaceVariant);
            painter.drawText(
                b.footer.adjusted(22 + painter.fontMetrics().horizontalAdvance(done), 0, 0, 0),
                Qt::AlignLeft | Qt::AlignVCenter, u" \u00B7 "_s + timeLabel(m_inputs.message));
        } else {
            painter.setPen(t.scheme.onSurfaceVariant);
            painter.drawText(b.footer, Qt::AlignLeft | Qt::AlignVCenter,
                             timeLabel(m_inputs.message));
        }
    }
    if (!b.attachments.isEmpty()) {
        painter.save();
        m_attachments->paint(painter, b.attachments.toRect(), attachmentFacts(m_inputs), m_hovered);
        painter.restore();
    }
    if (!b.copy.isEmpty())
        CommonSvg::paint(painter, b.copy.adjusted(2, 2, -2, -2), u"assets/svgs/copy_icon.svg"_s,
                         t.scheme.onSurfaceVariant);
    if (!b.retry.isEmpty())
        CommonSvg::paint(painter, b.retry, u"assets/svgs/refresh_icon.svg"_s, t.scheme.error);
}

void AskMessageBubble::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    if (retryRect().contains(event->position())) {
        emit retryRequested(m_inputs.message.id);
        return;
    }
    if (copyRect().contains(event->position())) {
        copyMessage();
        return;
    }
    if (const QRectF area = attachmentsRect();
        area.contains(event->position()) &&
        m_attachments->activate(this, area.toRect(), attachmentFacts(m_inputs),
                                event->position().toPoint()))
        return;
    QWidget::mouseReleaseEvent(event);
}

void AskMessageBubble::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void AskMessageBubble::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void AskMessageBubble::copyMessage()
{
    const QString text = m_inputs.message.content.trimmed();
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text);
    AppToast::show(AppLocalizations::of(this).askMessageCopied());
}

} // namespace tavrin::ai_assistant

#include "moc_ask_message_bubble.cpp"
