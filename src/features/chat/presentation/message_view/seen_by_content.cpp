/*
 * Builds the card that lists who has and has not seen a message, and the banner shown for a reply
 * in progress. A message becomes Options through seenByContentOptions, and the SeenByContent
 * constructor lays the card out from them once, as two headed columns of painted rows. The popover
 * settings ask SeenByContent::opensAbove which side to open on. The banner has no child widgets:
 * it paints itself from the quoted message it holds, and its text width, its painting and its
 * click test share crossRect.
 */
#include "features/chat/presentation/message_view/seen_by_content.h"

#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/message_view/bubble_metrics.h"
#include "features/chat/presentation/message_view/bubble_painting.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_svg.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"
#include "utils/icons/file_extension_icon_util.h"
#include "utils/rich_text/delta_text.h"
#include "utils/text/text_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace tavrin {

namespace {

// One reader: avatar (radius 15) and name.
class SeenByRow final : public QWidget {
public:
    SeenByRow(QString name, std::optional<QString> profile, QWidget *parent)
        : QWidget(parent)
        , m_name(std::move(name))
        , m_profile(std::move(profile))
    {
        setObjectName(QStringLiteral("seenByRow"));
        setFixedHeight(chatMetrics(theme()).seenByAvatar + theme().spacing.md);
        setAccessibleName(m_name);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AppTheme &t = theme();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        paintBubbleAvatar(p, QRect(0, 6, 30, 30), m_name, m_profile, BubbleLayoutContext{});
        const QFont font = t.font(t.text.caption.withWeight(QFont::Medium));
        p.setFont(font);
        p.setPen(t.colors.brand);
        // 30 for the avatar and 10 of gap: a row 200 wide leaves 160 for the name, which is elided
        // to that width.
        const int x = 40;
        p.drawText(QRect(x, 6, width() - x, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(font).elidedText(m_name, Qt::ElideRight, width() - x));
    }

private:
    QString m_name;
    std::optional<QString> m_profile;
};

} // namespace

// The values go in by position, so their order has to match the fields of Options; swapping the
// two lists or the two counts would still compile and put people under the wrong heading.
SeenByContent::Options seenByContentOptions(const ChatMessage &message)
{
    return {message.seenBy, message.unseenBy, message.seenCount, message.unseenCount,
            message.reactsCount};
}

HoverPopover::Options seenByPopoverOptions()
{
    const ChatMetrics m = chatMetrics(theme());
    HoverPopover::Options options;
    options.direction = TooltipDirection::Up;
    options.directionResolver = [](QPoint targetTopLeft, QSize window) {
        return SeenByContent::opensAbove(targetTopLeft.y(), window.height())
                   ? TooltipDirection::Up
                   : TooltipDirection::Down;
    };
    options.maxWidth = m.seenByMax.width();
    options.maxHeight = m.seenByMax.height();
    options.padding = m.seenByPadding;
    options.tapToToggle = true;
    return options;
}

// Looks at the body first and the attachments second. Text of the message's own gives an empty
// label, which tells quotedLine to show the body; a blank body or the bare voice placeholder lets
// the first attachment stand for the message.
QString replyQuoteMediaLabel(const QList<Attachment> &attachments, const QString &body,
                             const AppLocalizations &texts)
{
    const QString trimmed = body.trimmed();
    // Trimming lets a placeholder with blanks around it still count, while one with further words
    // is the sender's text. It is matched literally, not through the localized texts.
    if (!trimmed.isEmpty() && trimmed != QStringLiteral(u"🎤 Voice message"))
        return {};
    if (attachments.isEmpty())
        return {};
    const Attachment &a = attachments.first();
    switch (a.type) {
    case AttachmentType::Image: return texts.messageViewImage();
    case AttachmentType::Audio: return texts.messageViewVoiceMessage();
    case AttachmentType::File:
    case AttachmentType::Video:
    case AttachmentType::Unknown:
        return a.fileName && !a.fileName->isEmpty() ? *a.fileName : texts.messageViewFile();
    }
    return {};
}

SeenByContent::SeenByContent(Options options, QWidget *parent)
    : QWidget(parent)
    , m_o(std::move(options))
{
    setObjectName(QStringLiteral("seenByContent"));
    const AppTheme &t = theme();
    const AppLocalizations &texts = AppLocalizations::of(parent ? parent : this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(SpacingTokens::symmetric(t.spacing.xl, t.spacing.lg));
    auto *row = new QHBoxLayout;
    row->setSpacing(chatMetrics(t).sheetGap);
    // Serves both columns. The widgets get this card as parent, while the returned layout has no
    // owner until addLayout takes it.
    const auto column = [&](const QString &label, const QList<SeenBy> &list, qint64 count,
                            const QString &name) {
        auto *col = new QVBoxLayout;
        col->setSpacing(0);
        auto *head = new QLabel(heading(count, label), this);
        head->setObjectName(name);
        head->setFont(bubbleTextStyles(t).heading15);
        QPalette pal = head->palette();
        pal.setColor(QPalette::WindowText, t.colors.brand);
        head->setPalette(pal);
        col->addWidget(head);
        col->addSpacing(t.spacing.md);
        for (const SeenBy &entry : list)
            col->addWidget(new SeenByRow(rowName(entry), entry.profile, this));
        col->addStretch();
        return col;
    };
    // The same stretch of 1 here and for the unseen column shares the width evenly around the
    // fixed-width rule.
    row->addLayout(
        column(texts.messageViewSeen(), m_o.seenBy, m_o.seenCount, QStringLiteral("seenHeading")),
        1);
    auto *rule = new QWidget(this);
    rule->setFixedWidth(int(t.components.dividerThickness));
    // A plain child widget does not fill itself with its Window colour; without this the rule
    // would not show.
    rule->setAutoFillBackground(true);
    QPalette rp = rule->palette();
    rp.setColor(QPalette::Window, t.dividerColor);
    rule->setPalette(rp);
    row->addWidget(rule);
    row->addLayout(column(texts.messageViewUnseen(), m_o.unseenBy, m_o.unseenCount,
                          QStringLiteral("unseenHeading")),
                   1);
    outer->addLayout(row);
    if (m_o.reactsCount > 0) {
        outer->addSpacing(t.spacing.md);
        auto *closing = new QWidget(this);
        closing->setObjectName(QStringLiteral("reactionsRule"));
        closing->setFixedHeight(int(t.components.dividerThickness));
        closing->setAutoFillBackground(true);
        closing->setPalette(rp);
        outer->addWidget(closing);
    }
    // A literal cap on the card itself. seenByPopoverOptions takes its limits from the chat
    // metrics, so a change of size concerns both places.
    setMaximumSize(520, 360);
}

SeenByContent::~SeenByContent() = default;

QString SeenByContent::heading(qint64 count, const QString &label)
{
    return QString::number(count) + QLatin1Char(' ') + label + QLatin1Char(' ');
}

QString SeenByContent::rowName(const SeenBy &entry) const
{
    return entry.name.isEmpty() ? AppLocalizations::of(this).messageViewUnknownMember()
                                : entry.name;
}

bool SeenByContent::opensAbove(int targetTop, int windowHeight)
{
    // The halving is in integers: in a window 601 high the middle is 300, so a target at 300 opens
    // above and one at 299 below.
    return targetTop >= windowHeight / 2;
}

ReplyPreviewBanner::ReplyPreviewBanner(ChatMessage quoted, std::function<void()> onCancel,
                                       QWidget *parent)
    : QWidget(parent)
    , m_quoted(std::move(quoted))
    , m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("replyPreviewBanner"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ReplyPreviewBanner::~ReplyPreviewBanner() = default;

QString ReplyPreviewBanner::title() const
{
    return AppLocalizations::of(this).messageViewReplyingTo(m_quoted.senderName);
}

QString ReplyPreviewBanner::quotedLine() const
{
    const QString label =
        replyQuoteMediaLabel(m_quoted.attachments, m_quoted.message, AppLocalizations::of(this));
    if (!label.isEmpty())
        return label;
    QString text = deltaToReadableText(m_quoted.message);
    // The banner paints a single line, so line breaks become blanks before the text is elided.
    text.replace(u'\n', u' ');
    return text;
}

QSize ReplyPreviewBanner::sizeHint() const
{
    // The top rule takes 1, then 10 lie above and below the 40-pixel content: 61 in all, binding
    // through the Fixed vertical policy.
    return {400, 1 + 10 + 40 + 10};
}

QRect ReplyPreviewBanner::crossRect() const
{
    // 16 in from the right edge and centred in the height: at 400 by 61 the cross starts at (369,
    // 23).
    return {width() - 16 - 15, (height() - 15) / 2, 15, 15};
}

// Works from left to right with x as the running edge: 16 for the bar, 29 after it, 79 after a
// media box. The text gets what is left up to 10 before the cross, so at 400 wide it has 330
// without a box and 280 with one.
void ReplyPreviewBanner::paintEvent(QPaintEvent *)
{
    const AppTheme &t = theme();
    QPainter p(this);
    p.fillRect(rect(), t.scheme.surface);
    p.fillRect(QRect(0, 0, width(), 1), t.colors.tintedDivider);
    p.setRenderHint(QPainter::Antialiasing, true);
    int x = 16;
    const int top = 1 + 10;
    p.setPen(Qt::NoPen);
    p.setBrush(t.isDark() ? t.scheme.onSurface : t.colors.brand);
    p.drawRoundedRect(QRectF(x, top, 3, 40), 2, 2);
    x += 3 + 10;
    if (!m_quoted.attachments.isEmpty()) {
        const Attachment &a = m_quoted.attachments.first();
        const QRect box(x, top, 40, 40);
        p.setBrush(bubbleSurfaceContainer(t));
        p.drawRoundedRect(QRectF(box), 6, 6);
        const QString icon = a.type == AttachmentType::Audio
                                 ? QStringLiteral("assets/svgs/microphone_icon.svg")
                                 : FileExtensionIconUtil::iconFor(a.fileName);
        // QRect::center rounds down: for a 40-pixel box at x it is x + 19, so the 22-pixel icon
        // covers x + 8.5 to x + 30.5.
        CommonSvg::paint(p, QRectF(box.center().x() - 10.5, box.center().y() - 10.5, 22, 22), icon,
                         a.type == AttachmentType::Audio
                             ? std::optional<QColor>(bubbleOnSurfaceVariant(t))
                             : std::nullopt);
        x += 40 + 10;
    }
    const int textW = crossRect().left() - 10 - x;
    const QFont titleFont = t.font(t.text.caption.withWeight(QFont::DemiBold));
    const QFont lineFont = t.font(t.text.caption);
    const QFontMetrics tf(titleFont), lf(lineFont);
    p.setFont(titleFont);
    p.setPen(t.scheme.onSurface);
    p.drawText(QRect(x, top, textW, tf.height()), Qt::AlignLeft | Qt::AlignVCenter,
               tf.elidedText(title(), Qt::ElideRight, textW));
    p.setFont(lineFont);
    p.setPen(bubbleOnSurfaceVariant(t));
    p.drawText(QRect(x, top + tf.height() + 2, textW, lf.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               lf.elidedText(quotedLine(), Qt::ElideRight, textW));
    CommonSvg::paint(p, QRectF(crossRect()), QStringLiteral("assets/svgs/cross_icon.svg"),
                     t.isDark() ? std::optional<QColor>(t.scheme.error) : std::nullopt);
}

void ReplyPreviewBanner::mouseReleaseEvent(QMouseEvent *event)
{
    // The hit area reaches 8 beyond the drawn cross on every side, 31 by 31; with an empty
    // callback a click does nothing.
    if (crossRect().adjusted(-8, -8, 8, 8).contains(event->position().toPoint()) && m_onCancel)
        m_onCancel();
}

} // namespace tavrin

#include "moc_seen_by_content.cpp"
