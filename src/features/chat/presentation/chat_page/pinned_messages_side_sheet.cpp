/*
 * Shows one conversation's pinned messages and redraws them from provider state. The constructor
 * builds a stack of four pages and then subscribes; each state it receives goes to render(), which
 * picks the page and rebuilds the whole list. Scrolling, the retry button and unpinning act the
 * other way, through the notifier, and leave the list widgets to render(). Jumping closes the
 * sheet with a message id. Unpinning is a free coroutine that can outlast the widget it started
 * from, so it holds that widget weakly and checks it after each wait.
 */
#include "features/chat/presentation/chat_page/pinned_messages_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/chat_page/chat_side_sheet_parts.h"
#include "features/chat/presentation/chat_page/plain_chat_row_renderer.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The next page is asked for this close to the end of the list.
constexpr int kPinnedSheetPagingSlack = 200;

// Attachments without a file name are dropped before joining, so "a.png", no name and "b.pdf" give
// "a.png, b.pdf" with no stray separator. If none has a name the result is empty and the card
// leaves the line out.
QString pinnedSheetAttachmentLine(const ChatMessage &message)
{
    QStringList names;
    for (const Attachment &a : message.attachments)
        names.append(a.fileName.value_or(QString()));
    names.removeAll(QString());
    return names.join(u", "_s);
}

} // namespace

PinnedMessagesSideSheet::PinnedMessagesSideSheet(ProviderContainer &container, QString slug,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
{
    setObjectName(u"pinnedMessagesSheet"_s);
    const AppTheme &t = theme();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::symmetric(t.spacing.lg, t.spacing.md));
    column->setSpacing(chatMetrics(t).sheetGap);

    auto *header = new QHBoxLayout;
    QLabel *title = chatSheetLabel(this, u"pinnedTitle"_s);
    title->setText(AppLocalizations::of(this).chatPinnedMessage());
    QFont titleFont = t.font(t.text.titleMedium);
    titleFont.setBold(true);
    title->setFont(titleFont);
    chatSheetTextColor(title, t.scheme.onSurface);
    header->addWidget(title, 1);
    CommonButton *close = CommonButton::square(
        u"assets/svgs/cross_icon.svg"_s, syncAction([this] { closeChatSheet(this); }), 30,
        std::nullopt, false, AppLocalizations::of(this).imageViewerClose(), this);
    close->setObjectName(u"pinnedClose"_s);
    header->addWidget(close);
    column->addLayout(header);

    // The pages must be added in the order of Body (Loading 0, Error 1, Empty 2, List 3), because
    // render() casts m_body straight to the page index. Reordering only one of the two would show
    // the wrong page.
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);
    QWidget *loading = AppLoadingIndicator::centered(35, m_stack);
    loading->setObjectName(u"pinnedLoading"_s);
    m_stack->addWidget(loading);
    m_errorText = chatSheetLabel(m_stack, u"pinnedError"_s);
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    chatSheetTextColor(m_errorText, t.scheme.error);
    m_stack->addWidget(m_errorText);
    QLabel *empty = chatSheetLabel(m_stack, u"pinnedEmpty"_s);
    empty->setAlignment(Qt::AlignCenter);
    empty->setText(AppLocalizations::of(this).chatNoPinnedMessagesYet());
    QFont emptyFont = t.font(t.text.titleMedium);
    emptyFont.setBold(true);
    empty->setFont(emptyFont);
    chatSheetTextColor(empty, t.scheme.onSurface);
    m_stack->addWidget(empty);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(u"pinnedList"_s);
    // Makes m_items follow the viewport's width, which the word-wrapped card texts need in order
    // to reflow when the sheet is resized.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_items = new QWidget(m_scroll);
    m_itemsLayout = new QVBoxLayout(m_items);
    m_itemsLayout->setContentsMargins(0, 0, 0, 0);
    m_itemsLayout->setSpacing(t.spacing.lg);
    m_scroll->setWidget(m_items);
    chatSheetSurface(m_scroll, m_items, t);
    m_stack->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { onScroll(value); });

    // Has to stay the last step: the immediate first call runs render() during construction, and
    // render() already uses m_errorText, m_items, m_itemsLayout and m_stack.
    m_pinsSub = m_container.listen(
        pinnedMessagesProvider(m_slug), [this](const PinnedMessagesState &s) { render(s); },
        FireImmediately::Yes);
}

// m_pinsSub is the last member declared, so it is destroyed first, before the QWidget base deletes
// the child widgets that render() works on.
PinnedMessagesSideSheet::~PinnedMessagesSideSheet() = default;

// Looked up anew on each use, so the sheet keeps no reference to the notifier between calls.
PinnedMessagesNotifier &PinnedMessagesSideSheet::pins() const
{
    return m_container.read(pinnedMessagesProvider(m_slug).notifier());
}

void PinnedMessagesSideSheet::jumpTo(const QString &messageId)
{
    closeChatSheet(this, messageId);
}

// Not a coroutine itself: it only passes the task on, so nothing here touches `this` after a wait.
// The QPointer lets the flow notice that the sheet has gone.
QCoro::Task<> PinnedMessagesSideSheet::unpin(QString messageId)
{
    return confirmUnpinMessage(m_container, QPointer<QWidget>(this), m_slug, std::move(messageId));
}

// The context, slug and message id are taken by value so that they live in the coroutine's frame
// across both waits. The container is only a reference, which is why each use of it after a wait
// comes behind a check of `context`.
QCoro::Task<> confirmUnpinMessage(ProviderContainer &container, QPointer<QWidget> context,
                                  QString slug, QString messageId)
{
    if (!context)
        co_return;
    ConfirmDialogOptions options;
    options.cancelText = AppLocalizations::of(context).cancel();
    auto asking =
        showCommonConfirmDialog(context, AppLocalizations::of(context).chatAreYouSureToUnpin(),
                                QString(), AppLocalizations::of(context).uiKitConfirm(), options);
    const bool confirmed = co_await std::move(asking);
    // The context lives inside the session: while it stands, so does the container.
    if (!confirmed || !context)
        co_return;
    // Fetched only once the user has confirmed, and not used again after the next wait; the
    // failure branch reads the state afresh.
    PinnedMessagesNotifier *pins = &container.read(pinnedMessagesProvider(slug).notifier());
    auto unpinning = pins->unpin(std::move(messageId));
    const bool done = co_await std::move(unpinning);
    // If the context closed during the request, the unpin call has already run its course and only
    // the toast is dropped.
    if (!context)
        co_return;
    if (done) {
        AppToast::show(AppLocalizations::of(context).chatMessageUnpinned());
        co_return;
    }
    AppToast::Options failed;
    failed.isError = true;
    AppToast::show(container.read(pinnedMessagesProvider(slug))
                       .error.value_or(AppLocalizations::of(context).chatFailedToUnpinMessage()),
                   failed);
}

void PinnedMessagesSideSheet::onScroll(int value)
{
    // Position 0 is ignored, so a list resting at the top, or one too short to scroll, does not
    // ask for a page from here.
    if (value <= 0 || m_body != Body::List)
        return;
    // With a scroll maximum of 1000, paging starts at 800; with a maximum of 200 or less, any
    // positive position is close enough. Scroll signals keep arriving inside this zone, so
    // canLoadMore() is asked each time before a load starts.
    if (value >= m_scroll->verticalScrollBar()->maximum() - kPinnedSheetPagingSlack &&
        pins().state().canLoadMore())
        startDetached(pins().loadMore());
}

void PinnedMessagesSideSheet::render(const PinnedMessagesState &state)
{
    const AppTheme &t = theme();
    // Messages take precedence: once there are some, the list stays up even if the state is
    // loading or carries an error. Without messages, loading wins over an error, and an error over
    // the empty text.
    if (state.messages.isEmpty())
        m_body = state.isLoading ? Body::Loading : state.error ? Body::Error : Body::Empty;
    else
        m_body = Body::List;
    if (state.error)
        m_errorText->setText(*state.error);

    // takeAt() hands over the layout item but does not delete its widget, so both are deleted
    // here. The trailing stretch has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_itemsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_itemCount = 0;
    for (const ChatMessage &message : state.messages) {
        auto *item = new QWidget(m_items);
        item->setObjectName(u"pinnedItem"_s);
        auto *box = new QVBoxLayout(item);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(chatMetrics(theme()).itemGap);
        auto *head = new QHBoxLayout;
        QLabel *sender = chatSheetLabel(item, u"pinnedSender"_s);
        sender->setText(message.senderName);
        sender->setFont(t.font(t.text.bodyMedium));
        head->addWidget(sender, 1);
        // Copied for the lambdas below, which run on later taps, when `message`, a reference into
        // the state being rendered, may no longer be valid.
        const QString id = message.id;
        CommonButton *jump = CommonButton::square(
            u"assets/svgs/redirect_message_icon.svg"_s, syncAction([this, id] { jumpTo(id); }), 28,
            std::nullopt, false, AppLocalizations::of(this).chatJumpToMessage(), item);
        jump->setObjectName(u"pinnedJump"_s);
        head->addWidget(jump);
        CommonButton *unpinButton = CommonButton::square(
            u"assets/svgs/pin_chat_icon.svg"_s,
            syncAction([this, id] { startDetached(unpin(id)); }), 28, std::nullopt, false,
            AppLocalizations::of(this).messageViewUnpin(), item);
        unpinButton->setObjectName(u"pinnedUnpin"_s);
        unpinButton->setAccessibleDescription(id);
        head->addWidget(unpinButton);
        box->addLayout(head);

        auto *card = new ChatSheetTapCard([this, id] { jumpTo(id); }, item);
        card->setObjectName(u"pinnedItemCard"_s);
        card->setAutoFillBackground(true);
        QPalette palette = card->palette();
        palette.setColor(QPalette::Window, t.scheme.surfaceContainerLow);
        card->setPalette(palette);
        auto *cardBox = new QVBoxLayout(card);
        cardBox->setContentsMargins(chatMetrics(theme()).pinnedCardPadding);
        const QString body = PlainChatRowRenderer::readableBody(message.message);
        // A message with attachments only gets no text label, so its card starts with the file
        // names instead of a blank line.
        if (!body.isEmpty()) {
            QLabel *text = chatSheetLabel(card, u"pinnedText"_s);
            text->setText(body);
            text->setWordWrap(true);
            text->setFont(t.font(t.text.bodyMedium));
            cardBox->addWidget(text);
        }
        if (const QString files = pinnedSheetAttachmentLine(message); !files.isEmpty()) {
            QLabel *attachments = chatSheetLabel(card, u"pinnedAttachments"_s);
            attachments->setText(files);
            attachments->setFont(t.font(t.text.bodySmall));
            cardBox->addWidget(attachments);
        }
        QString footer = UtilDateTimeParser::formatDateWithAmPm(message.createdAt.toDateTime());
        if (message.isEdited)
            footer += u"  "_s + AppLocalizations::of(this).messageViewEdited();
        QLabel *time = chatSheetLabel(card, u"pinnedTime"_s);
        time->setText(footer);
        time->setAlignment(Qt::AlignRight);
        time->setFont(t.font(t.text.bodySmall));
        chatSheetTextColor(time, t.scheme.onSurfaceVariant);
        cardBox->addWidget(time);
        box->addWidget(card);
        m_itemsLayout->addWidget(item);
        // Counts messages only; the spinner and the retry button added below are not included.
        ++m_itemCount;
    }
    // At most one of the two is shown: while a page is loading, the retry button of an earlier
    // failure stays hidden.
    if (state.isLoadingMore)
        m_itemsLayout->addWidget(AppLoadingIndicator::centered(24, m_items));
    else if (state.loadMoreError) {
        CommonButton::Options retryOptions;
        retryOptions.label = AppLocalizations::of(this).uiKitRetry();
        auto *retry = new CommonButton(
            std::move(retryOptions), syncAction([this] { startDetached(pins().retryLoadMore()); }),
            m_items);
        retry->setObjectName(u"pinnedRetry"_s);
        m_itemsLayout->addWidget(retry, 0, Qt::AlignHCenter);
    }
    // Takes up the spare height, so that a few items stay together at the top instead of being
    // spread over the viewport.
    m_itemsLayout->addStretch(1);
    m_stack->setCurrentIndex(int(m_body));
}

QCoro::Task<std::optional<QString>> showPinnedMessagesSideSheet(ProviderContainer &container,
                                                                QString slug, QWidget *context)
{
    return showChatSideSheet(new PinnedMessagesSideSheet(container, std::move(slug)), context);
}

} // namespace tavrin

#include "moc_pinned_messages_side_sheet.cpp"
