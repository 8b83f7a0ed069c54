/*
 * Sizes, places, paints and handles clicks for one message of the AI chat. Geometry comes from
 * free functions: frameAt() gives the widths, chromeHeight() the height around the body, and
 * boxesOf() the rectangles, which placing, painting and hit testing each compute afresh from the
 * current inputs. Child widgets carry the avatar, the text and the picture; file, voice and system
 * bodies, labels and icons are painted. setInputs() either updates the text view in place or
 * rebuilds the body. measure() works out the height without a widget and has to agree with
 * heightAt(), so both share the same helpers.
 */
#include "features/ai_assistant/presentation/ask_message_bubble.h"

#include "base_repositories/local_persistence/file_cache_providers.h"
#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_assistant/presentation/answer_text_view.h"
#include "features/ai_assistant/presentation/ask_attachment_port.h"
#include "features/chat/domain/chat_audio_errors.h"
#include "features/chat/domain/chat_audio_player_notifier.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/images/common_cached_avatar.h"
#include "shared/images/common_cached_image.h"
#include "shared/images/image_painting.h"
#include "shared/message_body/delta_content.h"
#include "shared/message_body/delta_content_context.h"
#include "shared/message_body/delta_content_layout.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/answer_colors.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"
#include "utils/mention/mention_tokens.h"
#include "utils/rich_text/delta_text.h"
#include "utils/text/text_helpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <array>

#include <cmath>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

// Sizes are in logical pixels. kPad is the box's inner padding on each side.
constexpr int kPad = 12;
constexpr int kAvatar = 32;
constexpr int kGap = 8;
constexpr int kLabel = 18;
constexpr int kCopy = 20;
constexpr int kFooter = 18;
// The space above and below the box. chromeHeight() counts it twice and boxesOf() takes it off
// again to get the height of the box itself.
constexpr int kOuterV = 4;
constexpr int kRetry = 24;
constexpr int kImage = 200;
// The loading and failed states fill the top 100 of the 200 pixels a picture reserves, so the
// bubble keeps its height when the picture arrives or fails.
constexpr int kImageWaiting = 100;
constexpr int kMediaPad = 8;
constexpr int kFileIcon = 20;
// Row heights follow from their icon: a file row is 20 + 2 * 8 = 36, a voice row 32 + 2 * 8 = 48.
constexpr int kFileRow = kFileIcon + 2 * kMediaPad;
constexpr int kPlay = 32;
constexpr int kVoiceRow = kPlay + 2 * kMediaPad;
constexpr int kEqualiser = 20;

bool isFailed(const ChatMessage &m)
{
    // Failure counts for the member's own messages alone; an answer with that status gets no tint,
    // no red border and no retry icon.
    return m.isMe && m.status == MessageStatus::Failed;
}

// Decides the copy row and the "completed" footer. chromeHeight(), boxesOf() and paintEvent() all
// ask this one function, which keeps the reserved height and the drawn parts in step.
bool isFinishedText(const AskBubbleInputs &in)
{
    return in.message.type == MessageType::Text && !in.message.content.isEmpty() && !in.isStreaming;
}

// An empty text still counts while it streams, so the streaming view exists before the first words
// arrive. An empty text that does not stream has no body at all.
bool showsText(const AskBubbleInputs &in)
{
    return in.message.type == MessageType::Text &&
           (!in.message.content.isEmpty() || in.isStreaming);
}

// The widths a bubble works within: the margin at each side, the greatest width of the box, and
// what that leaves for the body inside the padding.
struct Frame {
    int margin = 0;
    int boxMax = 0;
    int inner = 0;
};

// At width 400 the room is 400 - 32 - 8 = 360 and 85 % is 340, so boxMax is 340 and inner 316. At
// 1000 the margins leave 840 and 70 % is 700, so inner is 676. The floor of 80 keeps inner at 56
// or more, even at width 0.
Frame frameAt(const AskBubbleInputs &in, int width)
{
    const bool narrow = width < 600;
    Frame f;
    f.margin = narrow ? 0 : 60;
    int avail = width - 2 * f.margin - kAvatar - kGap;
    // Room for the retry icon and its gap. At width 400 the 360 shrinks to 328, which is now below
    // the 340 and becomes boxMax.
    if (isFailed(in.message))
        avail -= kRetry + kGap;
    f.boxMax = std::max(80, std::min(avail, int(width * (narrow ? 0.85 : 0.7))));
    f.inner = f.boxMax - 2 * kPad;
    return f;
}

QString shownText(const ChatMessage &m);

// A finished text that mentions a member or a keyword shows as the
// conversations' body, with its chips; any other as Markdown.
bool showsMentions(const AskBubbleInputs &in)
{
    // A streaming text stays in the streaming view even when it already holds a mention; the chips
    // appear once the stream has ended.
    if (!showsText(in) || in.isStreaming)
        return false;
    const QList<MentionSegment> segments = parseMentions(shownText(in.message));
    return std::any_of(segments.cbegin(), segments.cend(),
                       [](const MentionSegment &segment) { return segment.isMention(); });
}

// Used both to measure the mention body and to build its widget. The two must get the same inputs,
// or the reserved height would not fit what is shown.
DeltaContentInputs mentionInputs(const AskBubbleInputs &in)
{
    DeltaContentInputs inputs;
    inputs.text = shownText(in.message);
    inputs.messageId = in.message.id;
    inputs.style.role = theme().text.bodyMedium;
    return inputs;
}

// Read afresh at each call, so a measurement follows the current theme, text scale and member.
DeltaContentEnvironment mentionEnvironment()
{
    const AppTheme &t = theme();
    DeltaContentEnvironment environment;
    environment.dark = t.isDark();
    environment.textScale = t.textScaleFactor;
    environment.selfId = deltaContentContext().selfId();
    return environment;
}

// This font and fileFont() serve both mediaSize() and paintMedia(); measuring with another font
// than the one painted would cut or misplace the text.
QFont systemFont(const AppTheme &t)
{
    QFont font = t.font(t.text.bodySmall);
    font.setItalic(true);
    return font;
}

QFont fileFont(const AppTheme &t)
{
    QFont font = t.font(t.text.bodyMedium);
    font.setUnderline(true);
    return font;
}

// The label beside the player; a voice the bubble may not play says so.
QString voiceLabel(const ChatMessage &m, const AppLocalizations &texts)
{
    if (!AskMessageBubble::voiceSource(m.content))
        return texts.askVoiceUnavailable();
    return u"Voice message"_s; // the same in both languages
}

// The natural size of an image, file, voice or system body at most `inner`
// wide; text bodies measure themselves.
QSize mediaSize(const AskBubbleInputs &in, int inner)
{
    const AppTheme &t = theme();
    const ChatMessage &m = in.message;
    switch (m.type) {
    // The height stays 200 even where the width is cut: an inner width of 56 gives 56 x 200.
    case MessageType::Image: return {std::min(kImage, inner), kImage};
    case MessageType::File: {
        const int text = QFontMetrics(fileFont(t)).horizontalAdvance(m.content);
        // Three pads: before the icon, between icon and name, after the name. A name 100 wide
        // gives 24 + 20 + 100 = 144; a name too long for `inner` is elided when painted.
        return {std::min(inner, kMediaPad * 3 + kFileIcon + text), kFileRow};
    }
    case MessageType::Audio: {
        const int label = QFontMetrics(t.font(t.text.labelMedium))
                              .horizontalAdvance(voiceLabel(m, AppLocalizations::of(nullptr)));
        // Without a playable address the button and its gap take no room, and the equaliser moves
        // to the left edge.
        const int play = AskMessageBubble::voiceSource(m.content) ? kPlay + kMediaPad : 0;
        // With a button and a label 80 wide: 24 + 40 + 20 + 80 + 4 = 168. paintMedia() steps
        // through the same widths, so a change here needs one there.
        return {std::min(inner, kMediaPad * 3 + play + kEqualiser + label + 4), kVoiceRow};
    }
    case MessageType::System: {
        // The very tall rectangle lets the text wrap to as many lines as it needs; just the width
        // limits it. The padding left out here is added back below.
        const QRect text =
            QFontMetrics(systemFont(t))
                .boundingRect(QRect(0, 0, std::max(1, inner - 2 * kMediaPad), 100000),
                              Qt::AlignHCenter | Qt::TextWordWrap, m.content);
        return {std::min(inner, text.width() + 2 * kMediaPad), text.height() + 2 * kMediaPad};
    }
    case MessageType::Text: {
        // Zero tells the callers that the height comes from elsewhere: the live text view, or the
        // document that measure() lays out.
        if (!showsMentions(in))
            return {0, 0};
        const QSizeF size = deltaContentContext()
                                .cache()
                                .layoutFor(mentionInputs(in), mentionEnvironment(), inner)
                                ->size();
        // Rounded up, since cutting a fraction could clip the last line or the last glyph.
        return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
    }
    }
    return {0, 0};
}

// The same facts go to the attachment views for measuring, painting and clicks, so all three see
// one state of the message.
AskAttachmentFacts attachmentFacts(const AskBubbleInputs &in)
{
    return AskAttachmentFacts{in.message.id, in.message.attachments, in.message.isMe,
                              in.message.status == MessageStatus::Sending};
}

// The attachments' space inside the box; empty when there are none to show.
QSize attachmentSize(const AskBubbleInputs &in, const Frame &f, AskAttachmentViews *views)
{
    // No views means no space reserved. paintEvent() and mouseReleaseEvent() rely on this: a
    // non-empty attachment rectangle implies that the views exist.
    if (!views || in.message.attachments.isEmpty())
        return {};
    return views->measure(attachmentFacts(in), f.inner);
}

// Everything in the bubble's height except the body. A finished answer without attachments has 8 +
// 24, then 18 + 4 + 6 + 18 for label and footer, then 20 for the copy row: 98. The member's own
// finished text has 8 + 24 + 20 = 52. boxesOf() walks down the same parts, so the two must change
// together.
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

// A blank AI name falls through to the message's sender name, and an empty one of those to the
// fixed label.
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

// The box of a picture that did not load: the broken-picture sign, the
// reason and a retry.
class AskBrokenImage final : public QWidget {
public:
    // `retry` runs inside the button's own click, so a callback that deletes this widget has to
    // defer the deletion.
    explicit AskBrokenImage(std::function<void()> retry)
    {
        CommonOutlinedButton::Options options;
        options.label = AppLocalizations::of(this).askRetry();
        m_retry = new CommonOutlinedButton(options, std::move(retry), this);
        m_retry->setObjectName(u"askImageRetry"_s);
    }

    static constexpr QStringView kReason = u"Failed to load image"; // the same in both languages

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QSize hint = m_retry->sizeHint();
        // Centred, with its lower edge 8 above the end of the 100 pixel box: a button 32 high
        // starts at 100 - 8 - 32 = 60. The widget itself may be taller than the box.
        m_retry->setGeometry((width() - hint.width()) / 2,
                             kImageWaiting - kMediaPad - hint.height(), hint.width(),
                             hint.height());
    }

    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(0, 0, width(), kImageWaiting), 8, 8);
        painter.fillPath(box, imagePlaceholderColor());
        const QRectF icon(width() / 2.0 - kFileIcon / 2.0, kMediaPad, kFileIcon, kFileIcon);
        CommonSvg::paint(painter, icon, u"assets/svgs/image_load_error.svg"_s,
                         AppColors::lightHint());
        // On the placeholder's grey, which is the same in both themes.
        painter.setPen(AppColors::greyText());
        painter.setFont(t.font(t.text.bodySmall));
        // The icon ends at 8 + 20 = 28, so the reason starts at 30. The line height is read after
        // setFont(), because it depends on that font.
        painter.drawText(QRectF(0, icon.bottom() + 2, width(), painter.fontMetrics().height()),
                         Qt::AlignHCenter | Qt::AlignTop, kReason.toString());
    }

private:
    CommonOutlinedButton *m_retry = nullptr;
};

// Rich-text delta bodies read as their plain text; other text as it is.
QString shownText(const ChatMessage &m)
{
    return deltaPreviewText(m.content);
}

// What the voice body hands the shared player: a web address only.
Attachment voiceClip(const ChatMessage &m, const QUrl &source)
{
    // The id is the key to the playback state: message "42" becomes "askVoice:42". isPlaying()
    // builds the same string, so the prefix must match in both places.
    Attachment clip;
    clip.id = u"askVoice:"_s + m.id;
    clip.type = AttachmentType::Audio;
    clip.fileUrl = source.toString();
    return clip;
}

} // namespace

// The content is a playable voice when it parses strictly, has a host and uses http or https; a
// bare file path has no scheme and gives nullopt. The label, the play button, its click area and
// the player all depend on this one answer.
std::optional<QUrl> AskMessageBubble::voiceSource(const QString &content)
{
    const QUrl url(content.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url;
}

// Gives the height of a bubble that has no widget yet. It lays the text out in a temporary
// document at the same inner width that heightAt() uses on the live view.
int AskMessageBubble::measure(const AskBubbleInputs &inputs, int width,
                              AskAttachmentViews *attachments)
{
    const Frame f = frameAt(inputs, width);
    int body = mediaSize(inputs, f.inner).height();
    // A body with mentions was already measured by mediaSize(), so just the other texts are laid
    // out here.
    if (showsText(inputs) && !showsMentions(inputs)) {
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
    // The play button is painted rather than a child widget, so a change in the player's state
    // needs no more than a repaint.
    if (m_inputs.message.type == MessageType::Audio)
        m_player =
            container.listen(chatAudioPlayerProvider, [this](const ChatAudioState &) { update(); });
    // This calls place() before a body exists, which is why placing has to cope with a missing
    // text view and a missing picture.
    rebuildAvatar();
    rebuildBody();
}

AskMessageBubble::~AskMessageBubble() = default;

// Equal inputs cost nothing. Otherwise the body takes one of three ways: new text into the
// streaming view, new text into the finished view, or a full rebuild, which pictures, mentions and
// painted bodies go through as well.
void AskMessageBubble::setInputs(AskBubbleInputs inputs)
{
    if (inputs == m_inputs)
        return;
    // Both comparisons need the old inputs, so they must stand before the move below.
    const bool sameShape = inputs.isStreaming == m_inputs.isStreaming &&
                           inputs.message.type == m_inputs.message.type &&
                           inputs.message.id == m_inputs.message.id &&
                           showsMentions(inputs) == showsMentions(m_inputs);
    // The avatar is rebuilt apart from the body, so text that grows while streaming does not
    // recreate it each time.
    const bool sameAvatar = inputs.aiAvatarUrl == m_inputs.aiAvatarUrl &&
                            inputs.userAvatarUrl == m_inputs.userAvatarUrl &&
                            inputs.userName == m_inputs.userName &&
                            inputs.message.senderAvatar == m_inputs.message.senderAvatar &&
                            inputs.message.senderName == m_inputs.message.senderName;
    m_inputs = std::move(inputs);
    if (!sameAvatar)
        rebuildAvatar();
    // No place() here: the contentChanged connection made in rebuildBody() does that and reports
    // the new height.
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

// Replaces the body's child widget with the one the current inputs call for. The checks further
// down count on m_text and m_media reading null once deleted.
void AskMessageBubble::rebuildBody()
{
    delete m_text;
    delete m_media;
    // While streaming, m_streaming and m_text point to the same object, which has just been
    // deleted, so this second pointer must be cleared too.
    m_streaming = nullptr;
    const ChatMessage &m = m_inputs.message;
    // Asked first, because showsText() is true for these messages as well and would give them the
    // Markdown view.
    if (showsMentions(m_inputs)) {
        auto *body = new DeltaContent(mentionInputs(m_inputs), deltaContentContext(), this);
        body->setObjectName(u"askBubbleMentions"_s);
        m_media = body;
    } else if (showsText(m_inputs)) {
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
        // The view gets its new geometry before heightChanged goes out, so a listener that asks
        // for the height finds the bubble already laid out.
        connect(m_text, &AnswerTextView::contentChanged, this, [this] {
            place();
            emit heightChanged();
        });
    } else if (m.type == MessageType::Image) {
        m_media = makeImage();
    }
    // Qt does not show a child added to a parent that is already visible, hence the explicit
    // show().
    if (m_text)
        m_text->show();
    if (m_media)
        m_media->show();
    place();
    updateGeometry();
    update();
}

QWidget *AskMessageBubble::makeImage()
{
    CommonCachedImage::Options options;
    options.filePath = m_inputs.message.content;
    options.width = kImage;
    options.height = kImage;
    options.fit = ImageFit::Cover;
    options.borderRadius = 8;
    options.placeholder = [] {
        auto *box = new QWidget;
        box->setObjectName(u"askImageLoading"_s);
        auto *column = new QVBoxLayout(box);
        // The bottom margin of 200 - 100 keeps the indicator centred in the upper 100 pixels,
        // where the failed state is drawn too.
        column->setContentsMargins(0, 0, 0, kImage - kImageWaiting);
        column->addWidget(new AppLoadingIndicator(), 0, Qt::AlignCenter);
        return box;
    };
    options.errorView = [this] {
        // Queued: the retry replaces the image that holds the button.
        auto *broken = new AskBrokenImage([bubble = QPointer<AskMessageBubble>(this)] {
            QMetaObject::invokeMethod(
                bubble, [bubble] { bubble->retryImage(); }, Qt::QueuedConnection);
        });
        broken->setObjectName(u"askImageFailed"_s);
        return broken;
    };
    return new CommonCachedImage(m_container, std::move(options), this);
}

void AskMessageBubble::retryImage()
{
    // The failed fetch is forgotten, so the picture is asked for again.
    auto *image = qobject_cast<CommonCachedImage *>(m_media.data());
    // The call arrives queued, so the body may have been replaced by another kind in the meantime.
    if (!image)
        return;
    // The address has to be read before the image is deleted, and the cache entry dropped before
    // the new image asks for it.
    if (!image->fullUrl().isEmpty())
        m_container.invalidate(cachedFileProvider(image->fullUrl()));
    delete m_media;
    m_media = makeImage();
    m_media->show();
    place();
}

void AskMessageBubble::rebuildAvatar()
{
    delete m_avatar;
    const AskBubbleInputs &in = m_inputs;
    if (in.message.isMe) {
        // Photo and name come from the same source: both from the message when it carries a photo,
        // else both from the inputs. Mixing them could put one person's initial under another's
        // picture.
        const bool own = in.message.senderAvatar && !in.message.senderAvatar->isEmpty();
        CommonCachedAvatar::Options options;
        options.profile = own ? in.message.senderAvatar : in.userAvatarUrl;
        // No photo at all: the initial, not a photo that never comes.
        if (options.profile && options.profile->trimmed().isEmpty())
            options.profile.reset();
        options.userName = own ? in.message.senderName : in.userName;
        options.radius = kAvatar / 2.0;
        // The colour derives from the name just chosen, so this must follow the userName line and
        // precede the move of the options.
        options.backgroundColor = senderAvatarColor(options.userName);
        m_avatar = new CommonCachedAvatar(m_container, std::move(options), this);
    } else {
        const QString url = in.aiAvatarUrl.value_or(QString());
        // Web pictures go through the cached image. Anything else, an asset path or an address
        // ending in .svg, goes to CommonSvg, and an empty one becomes the default picture.
        if (url.startsWith(u"http") && !url.endsWith(u".svg")) {
            m_avatar = new CommonCachedImage(m_container,
                                             CommonCachedImage::roundPicture(url, kAvatar), this);
        } else {
            m_avatar = new CommonSvg(url.isEmpty() ? u"assets/svgs/ai_avatar/default.svg"_s : url,
                                     QSize(kAvatar, kAvatar), std::nullopt, this);
        }
    }
    m_avatar->setObjectName(u"askBubbleAvatar"_s);
    m_avatar->show();
    place();
}

// Asks the live text view for its height where there is one. Mentions, pictures and painted bodies
// leave m_text null and keep the height from mediaSize().
int AskMessageBubble::heightAt(int width) const
{
    const Frame f = frameAt(m_inputs, width);
    int body = mediaSize(m_inputs, f.inner).height();
    if (m_text)
        body = m_text->heightForWidth(f.inner);
    return chromeHeight(m_inputs, attachmentSize(m_inputs, f, m_attachments)) + body;
}

namespace {

// Rectangles in the bubble's own coordinates. A part that is not shown stays empty; painting skips
// it, and since an empty QRectF contains no point, clicks miss it too.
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
    // The least width yields to the room there is (a bubble laid out before
    // its list has a width): the box never leaves the frame.
    const int least = std::min(in.message.type == MessageType::Text ? 180 : 120, f.boxMax);
    // At width 400 a text 100 wide needs 124 and is raised to 180, while one 400 wide needs 424
    // and is held at 340. std::clamp requires the lower bound not to exceed the upper, which the
    // min() above ensures.
    const int boxWidth = std::clamp(
        std::max(int(std::ceil(contentWidth)), attachments.width()) + 2 * kPad, least, f.boxMax);
    const int height = chromeHeight(in, attachments) + bodyHeight - 2 * kOuterV;
    Boxes b;
    if (me) {
        // The avatar's lower edge lines up with that of the box, so on long messages it sits
        // beside the last lines.
        b.avatar = QRectF(width - f.margin - kAvatar, kOuterV + height - kAvatar, kAvatar, kAvatar);
        b.box = QRectF(b.avatar.left() - kGap - boxWidth, kOuterV, boxWidth, height);
        // frameAt() kept this room free. At width 400 a box of the full 328 starts at 400 - 32 - 8
        // - 328 = 32, and the icon at 32 - 8 - 24 = 0, just inside the bubble.
        if (isFailed(in.message))
            b.retry = QRectF(b.box.left() - kGap - kRetry, b.box.bottom() - kRetry, kRetry, kRetry);
    } else {
        b.avatar = QRectF(f.margin, kOuterV + height - kAvatar, kAvatar, kAvatar);
        b.box = QRectF(b.avatar.right() + kGap, kOuterV, boxWidth, height);
    }
    // From here y walks down the box, and each step matches one term of chromeHeight().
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
        // The copy icon has a row of its own at the right, so the text below can use the full
        // width.
        b.copy = QRectF(b.box.right() - kPad - kCopy, y, kCopy, kCopy);
        y += kCopy;
    }
    b.body = QRectF(x, y, w, bodyHeight);
    y += bodyHeight;
    if (!me)
        b.footer = QRectF(x, y + 6, w, kFooter);
    return b;
}

// The shared way to the rectangles for placing, painting and hit testing. A live text view
// supplies height and natural width; without one both come from mediaSize().
Boxes boxesOfBubble(const AskBubbleInputs &in, int width, AnswerTextView *text,
                    AskAttachmentViews *views)
{
    const Frame f = frameAt(in, width);
    const QSize media = mediaSize(in, f.inner);
    const int body = text ? text->heightForWidth(f.inner) : media.height();
    const qreal natural = text ? text->document().contentWidth() : media.width();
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
    if (m_avatar)
        m_avatar->setGeometry(b.avatar.toRect());
}

QRectF AskMessageBubble::playRect() const
{
    // An empty rectangle stands for "no button": paintMedia() then draws none and a click cannot
    // hit it.
    if (m_inputs.message.type != MessageType::Audio || !voiceSource(m_inputs.message.content))
        return {};
    const QRectF body = boxesOfBubble(m_inputs, width(), m_text, m_attachments).body;
    return {body.left() + kMediaPad, body.top() + kMediaPad, kPlay, kPlay};
}

bool AskMessageBubble::isPlaying() const
{
    const ChatAudioView view =
        m_container.read(chatAudioPlayerProvider).viewFor(u"askVoice:"_s + m_inputs.message.id);
    // Loading counts as playing, so the button already shows the pause bars while the clip is
    // being fetched.
    return view.isPlaying || view.isLoading;
}

void AskMessageBubble::playVoice()
{
    const std::optional<QUrl> source = voiceSource(m_inputs.message.content);
    if (!source)
        return;
    const Attachment clip = voiceClip(m_inputs.message, *source);
    startDetached(m_container.read(chatAudioPlayerProvider.notifier()).toggle(clip), this,
                  [this, id = clip.id] {
                      // A failure is read from the player's state under the clip's id once the
                      // toggle has finished, so another clip's failure raises no message here.
                      const std::optional<ChatAudioPlaybackError> failure =
                          m_container.read(chatAudioPlayerProvider).viewFor(id).failure;
                      if (!failure)
                          return;
                      const AppLocalizations &texts = AppLocalizations::of(this);
                      AppToast::Options options;
                      options.isError = true;
                      AppToast::show(texts.askVoicePlayFailed() +
                                         chatAudioFailureMessage(texts, *failure),
                                     options);
                  });
}

// Null for mentions, pictures, painted bodies and an empty text that is not streaming.
AnswerTextView *AskMessageBubble::textView() const
{
    return m_text;
}

// Worked out anew at each call from the current width and inputs, so it matches what paintEvent()
// draws. Empty unless the member's own message failed.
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
    // A new width changes the line breaks and with them the rectangles, so the children must be
    // placed again.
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
    // The tint covers the bubble's full height between the margins, avatar and retry icon
    // included, and is painted first so that everything else lies on top.
    if (failed) {
        QPainterPath tint;
        tint.addRoundedRect(QRectF(rect()).adjusted(f.margin, 0, -f.margin, 0), 12, 12);
        painter.fillPath(tint, AppColors::withAlpha(t.scheme.error, 0.08));
    }
    QPainterPath box;
    // Half a pixel inwards puts the 1 pixel border on pixel centres, where it stays sharp and is
    // not cut at the edge.
    box.addRoundedRect(b.box.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(box, t.scheme.surface);
    if (m_inputs.message.type != MessageType::Audio) {
        painter.setPen(QPen(failed ? t.scheme.error : t.colors.border, 1));
        painter.drawPath(box);
    }
    if (!m_inputs.message.isMe) {
        painter.setPen(t.colors.primaryText);
        painter.setFont(t.font(t.text.labelMedium));
        painter.drawText(b.label, Qt::AlignLeft | Qt::AlignVCenter, senderLabel(m_inputs));
        painter.setFont(t.font(t.text.labelSmall));
        // A finished text shows the tick, the "completed" label and the time; a streaming one and
        // the other kinds show the time alone.
        if (isFinishedText(m_inputs)) {
            const QColor green = t.colors.success;
            CommonSvg::paint(painter, QRectF(b.footer.left(), b.footer.top() + 2, 14, 14),
                             u"assets/svgs/check_circle_icon.svg"_s, green);
            painter.setPen(green);
            const QString done = AppLocalizations::of(this).askCompleted();
            // 18 is the 14 wide tick plus a gap of 4. The time starts at 22 plus the label's
            // width, so a label 60 wide puts it at 82.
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
    paintMedia(painter, b.body);
    if (!b.attachments.isEmpty()) {
        painter.save();
        // The painter is saved around this call, so whatever pen, font or clip the views set does
        // not reach the icons drawn below.
        m_attachments->paint(painter, b.attachments.toRect(), attachmentFacts(m_inputs), m_hovered);
        painter.restore();
    }
    if (!b.copy.isEmpty())
        CommonSvg::paint(painter, b.copy.adjusted(2, 2, -2, -2), u"assets/svgs/copy_icon.svg"_s,
                         t.scheme.onSurfaceVariant);
    if (!b.retry.isEmpty())
        CommonSvg::paint(painter, b.retry, u"assets/svgs/refresh_icon.svg"_s, t.scheme.error);
}

// Draws the kinds that have no child widget. Text and pictures match no branch and draw nothing
// here.
void AskMessageBubble::paintMedia(QPainter &painter, const QRectF &body) const
{
    const AppTheme &t = theme();
    const ChatMessage &m = m_inputs.message;
    if (m.type == MessageType::System) {
        QPainterPath box;
        box.addRoundedRect(body, 8, 8);
        painter.fillPath(box, t.scheme.surfaceContainer);
        painter.setPen(t.scheme.onSurfaceVariant);
        painter.setFont(systemFont(t));
        // Same padding, font and wrapping as in mediaSize(), so the lines break where they were
        // measured.
        painter.drawText(body.adjusted(kMediaPad, kMediaPad, -kMediaPad, -kMediaPad),
                         Qt::AlignHCenter | Qt::TextWordWrap, m.content);
    } else if (m.type == MessageType::File) {
        QPainterPath box;
        box.addRoundedRect(body, 8, 8);
        painter.fillPath(box, t.scheme.surfaceContainer);
        const QRectF icon(body.left() + kMediaPad, body.top() + kMediaPad, kFileIcon, kFileIcon);
        CommonSvg::paint(painter, icon, u"assets/svgs/file_attachment_icon.svg"_s,
                         t.colors.primaryText);
        painter.setPen(t.colors.primaryText);
        painter.setFont(fileFont(t));
        // The name starts at 8 + 20 + 8 = 36 and stops 8 before the right edge; the rest is
        // elided.
        const QRectF text = body.adjusted(kMediaPad * 2 + kFileIcon, 0, -kMediaPad, 0);
        painter.drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(m.content, Qt::ElideRight, int(text.width())));
    } else if (m.type == MessageType::Audio) {
        const bool me = m.isMe;
        QPainterPath box;
        box.addRoundedRect(body, 8, 8);
        // Both sides on the container colour: the bubbles share one surface,
        // where a translucent white box and a white button would not show.
        painter.fillPath(box, t.scheme.surfaceContainer);
        qreal x = body.left() + kMediaPad;
        const qreal mid = body.center().y();
        if (const QRectF play = playRect(); !play.isEmpty()) {
            // The member's own voice has a white disc with a brand outline and sign; the other
            // side has the colours the other way round.
            painter.setPen(me ? QPen(t.colors.brand, 1) : QPen(Qt::NoPen));
            painter.setBrush(me ? AppColors::white() : t.colors.brand);
            painter.drawEllipse(play.adjusted(0.5, 0.5, -0.5, -0.5));
            painter.setPen(Qt::NoPen);
            painter.setBrush(me ? t.colors.brand : AppColors::white());
            const QPointF c = play.center();
            if (isPlaying()) {
                // Two bars, from -5 to -1.5 and from 1.5 to 5, so the pause sign is symmetric
                // about the centre.
                painter.drawRect(QRectF(c.x() - 5, c.y() - 6, 3.5, 12));
                painter.drawRect(QRectF(c.x() + 1.5, c.y() - 6, 3.5, 12));
            } else {
                // The triangle reaches from -4 to 7, which puts its centre of mass within a third
                // of a pixel of the disc's centre.
                painter.drawPolygon(QPolygonF{QPointF(c.x() - 4, c.y() - 7),
                                              QPointF(c.x() + 7, c.y()),
                                              QPointF(c.x() - 4, c.y() + 7)});
            }
            // Moves on just when a button was drawn; otherwise the bars start at the left pad, as
            // mediaSize() assumed.
            x = play.right() + kMediaPad;
        }
        // The equaliser: five bars of set heights.
        painter.setPen(Qt::NoPen);
        painter.setBrush(t.scheme.onSurfaceVariant);
        constexpr std::array<qreal, 5> bars{6, 12, 16, 10, 5};
        // Bars stand 4 apart and are centred on the middle line. The last one ends at 16 + 2.5 =
        // 18.5, within the 20 reserved.
        for (std::size_t i = 0; i < bars.size(); ++i)
            painter.drawRoundedRect(QRectF(x + qreal(i) * 4, mid - bars[i] / 2, 2.5, bars[i]), 1,
                                    1);
        x += kEqualiser + kMediaPad;
        painter.setPen(t.colors.primaryText);
        painter.setFont(t.font(t.text.labelMedium));
        painter.drawText(QRectF(x, body.top(), body.right() - x, body.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         voiceLabel(m, AppLocalizations::of(this)));
    }
}

// A left click goes to the first part that contains it: play, retry, copy, then attachments.
// Whatever none of them takes passes to QWidget.
void AskMessageBubble::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    if (playRect().contains(event->position())) {
        playVoice();
        return;
    }
    if (retryRect().contains(event->position())) {
        emit retryRequested(m_inputs.message.id);
        return;
    }
    if (copyRect().contains(event->position())) {
        copyMessage();
        return;
    }
    // The rectangle is tested first, since a hit proves that m_attachments is set. When activate()
    // returns false the click goes on to the base class.
    if (const QRectF area = attachmentsRect();
        area.contains(event->position()) &&
        m_attachments->activate(this, area.toRect(), attachmentFacts(m_inputs),
                                event->position().toPoint()))
        return;
    QWidget::mouseReleaseEvent(event);
}

void AskMessageBubble::enterEvent(QEnterEvent *event)
{
    // The hover state is handed to the attachment views when they paint, so entering and leaving
    // each need a repaint.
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
    // The clipboard gets what a reader sees: rich text is flattened to plain text first, then the
    // mention tokens are stripped.
    const QString text = deltaPreviewText(m_inputs.message.content.trimmed());
    // With nothing to copy the clipboard keeps its old content and no toast appears.
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(stripMentionTokens(text));
    AppToast::show(AppLocalizations::of(this).askMessageCopied());
}

} // namespace tavrin::ai_assistant

#include "moc_ask_message_bubble.cpp"
