/*
 * Draws a side sheet that searches one conversation by text across four tabs and hands back the id
 * of the message the user picks. Query and tab are the shared state: each change stores them in
 * the last-view provider, then asks the notifier keyed by slug and tab to load, typed text mostly
 * after a pause. Loads are not awaited; the subscription to the active tab's provider calls
 * render(), which rebuilds the cards and chooses which page of the stack shows. Handlers also call
 * render() themselves, because the pending flag lives in the sheet and the provider does not
 * report it.
 */
#include "features/chat/presentation/chat_page/message_search_side_sheet.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "core/time/clock.h"
#include "features/chat/domain/chat_message.h"
#include "features/chat/presentation/chat_metrics.h"
#include "features/chat/presentation/chat_page/chat_side_sheet_parts.h"
#include "features/chat/presentation/chat_page/plain_chat_row_renderer.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_tab_bar.h"
#include "shared/controls/tab_controller.h"
#include "shared/fields/common_search_field.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/theme_controller.h"
#include "utils/datetime/util_date_time_parser.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <chrono>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Quiet time after the last edit before a search starts: with "a" typed at 0 ms and "ab" at 300
// ms, a single search for "ab" starts at 800 ms.
constexpr std::chrono::milliseconds kSearchSheetDebounce{500};
// The next page is asked for this close to the end of the list.
constexpr int kSearchSheetPagingSlack = 200;

// Without a sender name only the time is returned, so no separator stands alone at the front.
QString searchSheetSenderLine(const ChatMessage &message)
{
    const QString time = UtilDateTimeParser::formatDateWithAmPm(message.createdAt.toDateTime());
    return message.senderName.isEmpty() ? time : message.senderName + u" · "_s + time;
}

} // namespace

// Judges by extension alone, from the file name when there is one, else from the URL. A name
// without an extension gives false even if the URL has one.
bool isVideoAttachment(const Attachment &attachment)
{
    // Lower-casing lets the list below hold one spelling of each extension: "Clip.MP4?x=1" becomes
    // "clip.mp4?x=1", is cut to "clip.mp4", and its part after the last dot, "mp4", matches.
    QString name = attachment.fileName.value_or(attachment.fileUrl).toLower();
    if (const qsizetype query = name.indexOf(u'?'); query >= 0)
        name.truncate(query);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    static const std::array<QStringView, 7> videoExtensions{u"mp4",  u"mov", u"avi", u"mkv",
                                                            u"webm", u"m4v", u"3gp"};
    const QStringView extension = QStringView(name).mid(dot + 1);
    for (QStringView known : videoExtensions)
        if (extension == known)
            return true;
    return false;
}

// Builds all pages before the first subscription, since render() uses the stack, the labels and
// the card area without null checks. The remembered query and tab are read first because the tab
// controller, the field and the provider key start from them.
MessageSearchSideSheet::MessageSearchSideSheet(ProviderContainer &container, QString slug,
                                               QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_slug(std::move(slug))
{
    setObjectName(u"messageSearchSheet"_s);
    const LastSearchView last = m_container.read(lastSearchViewProvider(m_slug));
    m_query = last.query;
    m_tab = last.tab;
    const AppTheme &t = theme();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(SpacingTokens::symmetric(t.spacing.lg, t.spacing.md));
    column->setSpacing(chatMetrics(t).sheetGap);

    auto *header = new QHBoxLayout;
    QLabel *title = chatSheetLabel(this, u"searchTitle"_s);
    title->setText(AppLocalizations::of(this).chatSearchMessage());
    title->setFont(t.font(t.text.titleMedium));
    chatSheetTextColor(title, t.scheme.onSurface);
    header->addWidget(title, 1);
    CommonButton *close = CommonButton::square(
        u"assets/svgs/cross_icon.svg"_s, syncAction([this] { closeChatSheet(this); }), 30,
        std::nullopt, false, AppLocalizations::of(this).imageViewerClose(), this);
    close->setObjectName(u"searchClose"_s);
    header->addWidget(close);
    column->addLayout(header);

    CommonSearchField::Options fieldOptions;
    fieldOptions.hintText = AppLocalizations::of(this).chatSearchMessage();
    fieldOptions.autofocus = true;
    fieldOptions.onChanged = [this](const QString &text) { performSearch(text); };
    fieldOptions.onClear = [this] { clearSearch(); };
    m_field = new CommonSearchField(std::move(fieldOptions), this);
    m_field->setObjectName(u"searchField"_s);
    column->addWidget(m_field);

    // Tab positions are cast to and from MessageSearchTab, so the labels below must stand in the
    // order of that enum's values.
    m_tabs = new TabController(4, int(m_tab), this);
    auto *tabBar = new CommonTabBar(m_tabs,
                                    {AppLocalizations::of(this).chatMessage(),
                                     AppLocalizations::of(this).attachmentFileFallbackName(),
                                     AppLocalizations::of(this).chatImageVideo(),
                                     AppLocalizations::of(this).chatLink()},
                                    this);
    tabBar->setObjectName(u"searchTabs"_s);
    connect(tabBar, &CommonTabBar::tabTapped, this,
            [this](int index) { selectTab(MessageSearchTab(index)); });
    column->addWidget(tabBar);

    // render() uses the Body value as the page index, so pages must be added in that enum's order:
    // prompt 0, loading 1, error 2, empty 3, results 4.
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack, 1);

    // Adds a page with its text held in the vertical middle by two equal stretches. A null
    // `second` leaves the subtitle out.
    auto centred = [this](const QString &name, QLabel **first, QLabel **second) {
        auto *page = new QWidget(m_stack);
        page->setObjectName(name);
        auto *box = new QVBoxLayout(page);
        box->addStretch(1);
        *first = chatSheetLabel(page, name + u"Text"_s);
        (*first)->setAlignment(Qt::AlignCenter);
        (*first)->setWordWrap(true);
        box->addWidget(*first);
        if (second) {
            *second = chatSheetLabel(page, name + u"Subtitle"_s);
            (*second)->setAlignment(Qt::AlignCenter);
            (*second)->setWordWrap(true);
            box->addWidget(*second);
        }
        box->addStretch(1);
        m_stack->addWidget(page);
    };
    centred(u"searchPrompt"_s, &m_promptText, nullptr);
    m_promptText->setText(AppLocalizations::of(this).chatTypeSomethingToSearchMessages());
    chatSheetTextColor(m_promptText, t.scheme.onSurfaceVariant);
    QWidget *loading = AppLoadingIndicator::centered(35, m_stack);
    loading->setObjectName(u"searchLoading"_s);
    m_stack->addWidget(loading);
    centred(u"searchError"_s, &m_errorText, nullptr);
    chatSheetTextColor(m_errorText, t.scheme.error);
    centred(u"searchEmpty"_s, &m_emptyTitle, &m_emptySubtitle);
    m_emptyTitle->setText(AppLocalizations::of(this).rolesNoData());
    m_emptyTitle->setFont(t.font(t.text.titleMedium));
    chatSheetTextColor(m_emptyTitle, t.scheme.onSurface);
    chatSheetTextColor(m_emptySubtitle, t.scheme.onSurfaceVariant);

    m_scroll = new QScrollArea(m_stack);
    m_scroll->setObjectName(u"searchResults"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_cards = new QWidget(m_scroll);
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(t.spacing.xs);
    m_cardsLayout->addStretch(1);
    m_scroll->setWidget(m_cards);
    chatSheetSurface(m_scroll, m_cards, t);
    m_stack->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { onScroll(value); });

    // m_query already holds this text, so when the field reports it, performSearch returns early
    // and no debounce starts.
    m_field->setText(m_query);
    listenToTab();
    // The remembered view loads after the first frame, if the sheet still stands.
    QTimer::singleShot(0, this, [this] { startDetached(activeNotifier().ensureLoaded(m_query)); });
}

MessageSearchSideSheet::~MessageSearchSideSheet() = default;

// Looked up anew on each call, so the result follows m_tab; a reference kept across a tab change
// would still point to the former tab's notifier.
MessageSearchNotifier &MessageSearchSideSheet::activeNotifier() const
{
    return m_container.read(messageSearchProvider(MessageSearchKey{m_slug, m_tab}).notifier());
}

// Must run after every change of m_tab, as the key is fixed when listening starts. The callback
// ignores the state it is given, because render() reads the active notifier itself.
void MessageSearchSideSheet::listenToTab()
{
    m_searchSub = m_container.listen(
        messageSearchProvider(MessageSearchKey{m_slug, m_tab}),
        [this](const MessageState &) { render(); }, FireImmediately::Yes);
}

// Called before any load or delay, so a sheet closed during the debounce still reopens with the
// latest text and tab.
void MessageSearchSideSheet::rememberView()
{
    m_container.read(lastSearchViewProvider(m_slug).notifier())
        .setState(LastSearchView{m_query, m_tab});
}

// Text on any tab, and blank text on tabs other than Message, waits for the debounce. Blank text
// on the Message tab skips it, since render() shows the prompt there whatever the provider holds.
void MessageSearchSideSheet::performSearch(const QString &text)
{
    // The field also reports the text this sheet put into it.
    if (text == m_query)
        return;
    m_query = text;
    rememberView();
    m_debounce.cancel();
    if (!m_query.trimmed().isEmpty() || m_tab != MessageSearchTab::Message) {
        // Counts as busy in render(), so the wait already shows as loading before the notifier has
        // been asked for anything.
        m_pending = true;
        render();
        // The search goes to the tab that was shown when the text changed.
        const MessageSearchKey key{m_slug, m_tab};
        m_debounce = m_container.clock().startTimer(kSearchSheetDebounce, [this, key] {
            // Cleared before the load starts, so that a render caused by the notifier goes by its
            // own loading state and not by the finished wait.
            m_pending = false;
            startDetached(
                m_container.read(messageSearchProvider(key).notifier()).ensureLoaded(m_query));
            // Needed even if the load changes nothing in the provider: no listener call would then
            // remove the busy look.
            render();
        });
        return;
    }
    m_pending = false;
    startDetached(activeNotifier().ensureLoaded(m_query));
    render();
}

// The query is emptied before the field, so the field's own report finds equal text and
// performSearch does not run a second time.
void MessageSearchSideSheet::clearSearch()
{
    m_debounce.cancel();
    m_pending = false;
    m_query.clear();
    m_field->setText(QString());
    rememberView();
    MessageSearchNotifier &notifier = activeNotifier();
    notifier.clearSearch();
    startDetached(notifier.ensureLoaded(QString()));
    render();
}

// Loads at once with the current query, so text typed less than 500 ms earlier is searched on the
// new tab and the cancelled timer never searches the old one. Tapping the current tab returns
// first and leaves a running debounce alone.
void MessageSearchSideSheet::selectTab(MessageSearchTab tab)
{
    if (tab == m_tab)
        return;
    m_debounce.cancel();
    m_pending = false;
    // Set before the calls below: rememberView, listenToTab, activeNotifier and render all read
    // it.
    m_tab = tab;
    m_tabs->setIndex(int(tab));
    rememberView();
    listenToTab();
    startDetached(activeNotifier().ensureLoaded(m_query));
    render();
}

void MessageSearchSideSheet::pick(const QString &messageId)
{
    closeChatSheet(this, messageId);
}

// Asks for more only while results show and no edit is waiting, since during the wait the cards
// still belong to the earlier text.
void MessageSearchSideSheet::onScroll(int value)
{
    if (m_pending || value <= 0 || m_body != Body::Results)
        return;
    // With a maximum of 1000 this holds from 800 on. With a maximum of 200 or less, any scroll
    // away from the top is enough.
    if (value >= m_scroll->verticalScrollBar()->maximum() - kSearchSheetPagingSlack)
        startDetached(activeNotifier().loadMore(m_query));
}

// Blank text gets the general wording; otherwise the query is quoted as typed, untrimmed, after a
// lead that the Message and Link tabs share.
QString MessageSearchSideSheet::noResultsSubtitle() const
{
    if (m_query.trimmed().isEmpty())
        return AppLocalizations::of(this).searchNoResults();
    QString lead;
    switch (m_tab) {
    case MessageSearchTab::File: lead = AppLocalizations::of(this).chatNoFilesFoundFor(); break;
    case MessageSearchTab::Media: lead = AppLocalizations::of(this).chatNoMediaFoundFor(); break;
    case MessageSearchTab::Message:
    case MessageSearchTab::Link: lead = AppLocalizations::of(this).chatNoMessagesFoundFor(); break;
    }
    return lead + u" \""_s + m_query + u"\""_s;
}

// Picks the page by the first case that fits, so the order matters: the prompt wins over leftover
// messages, and loading or an error takes the whole page only while there are no messages to keep
// on show.
void MessageSearchSideSheet::render()
{
    const MessageState &state = activeNotifier().state();
    const bool busy = m_pending || state.isLoading;
    // Comes first because it sets m_cardCount, read below, and creates the m_moreIndicator that is
    // shown or hidden at the end.
    rebuildCards(state);
    if (m_query.trimmed().isEmpty() && m_tab == MessageSearchTab::Message)
        m_body = Body::Prompt;
    else if (busy && state.messages.isEmpty())
        m_body = Body::Loading;
    else if (state.error && state.messages.isEmpty())
        m_body = Body::Error;
    else if (m_cardCount == 0)
        m_body = Body::Empty;
    else
        m_body = Body::Results;
    // Without an error the label keeps its old text, which stays unseen because the error page
    // needs state.error.
    if (state.error)
        m_errorText->setText(*state.error);
    m_emptySubtitle->setText(noResultsSubtitle());
    m_moreIndicator->setVisible(busy);
    m_stack->setCurrentIndex(int(m_body));
}

void MessageSearchSideSheet::rebuildCards(const MessageState &state)
{
    // Deleting a layout item does not delete its widget, so both go. Stretches have no widget, and
    // deleting null does nothing. The old more-indicator goes here too.
    while (QLayoutItem *item = m_cardsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_cardCount = 0;
    const AppTheme &t = theme();
    // Adds one card and counts it. A message with three files gives three cards on the File tab,
    // all picking the same message.
    auto addCard = [&](const ChatMessage &message, const QString &firstLine,
                       const QString &secondLine, int secondLines) {
        const QPointer<MessageSearchSideSheet> self(this);
        // The id is copied, so a click does not depend on the state the card was built from, and
        // the guarded pointer makes the click do nothing once the sheet is gone.
        auto *card = new ChatSheetTapCard(
            [self, id = message.id] {
                if (self)
                    self->pick(id);
            },
            m_cards);
        card->setObjectName(u"searchResultCard"_s);
        card->setAccessibleName(message.id);
        auto *box = new QVBoxLayout(card);
        box->setContentsMargins(chatMetrics(t).resultCardPadding);
        box->setSpacing(t.spacing.xxs);
        QLabel *top = chatSheetLabel(card, u"searchCardSender"_s);
        top->setText(firstLine);
        top->setFont(t.font(t.text.bodySmall));
        chatSheetTextColor(top, t.scheme.onSurfaceVariant);
        QLabel *body = chatSheetLabel(card, u"searchCardText"_s);
        const QFontMetrics metrics(t.font(t.text.bodyMedium));
        // Two lines at most, elided at the end.
        QString shown = secondLine.simplified();
        // The text is elided as one run as long as all its lines together: a viewport of 324 gives
        // 300 per line, so 600 for two lines. The floor of 120 keeps a viewport not yet laid out
        // from cutting nearly everything.
        const int width = std::max(120, m_scroll->viewport()->width() - 24);
        shown = metrics.elidedText(shown, Qt::ElideRight, width * secondLines);
        body->setText(shown);
        body->setWordWrap(secondLines > 1);
        body->setFont(t.font(t.text.bodyMedium));
        box->addWidget(top);
        box->addWidget(body);
        m_cardsLayout->addWidget(card);
        ++m_cardCount;
    };
    for (const ChatMessage &message : state.messages) {
        switch (m_tab) {
        case MessageSearchTab::Message:
        case MessageSearchTab::Link:
            addCard(message, searchSheetSenderLine(message),
                    PlainChatRowRenderer::readableBody(message.message), 2);
            break;
        case MessageSearchTab::File:
            for (const Attachment &a : message.attachments)
                addCard(
                    message, searchSheetSenderLine(message),
                    a.fileName.value_or(AppLocalizations::of(this).attachmentFileFallbackName()),
                    1);
            break;
        case MessageSearchTab::Media:
            for (const Attachment &a : message.attachments) {
                // Only chooses the fallback label. An attachment without a file name is judged by
                // its URL here.
                const bool video = isVideoAttachment(a);
                addCard(message, searchSheetSenderLine(message),
                        a.fileName.value_or(video
                                                ? AppLocalizations::of(this).richTextAttachFiles()
                                                : AppLocalizations::of(this).richTextAttachImage()),
                        1);
            }
            break;
        }
    }
    // Made anew on each rebuild, as the loop above deleted the last one. It follows the cards, and
    // the closing stretch keeps a short list at the top.
    m_moreIndicator = AppLoadingIndicator::centered(24, m_cards);
    m_moreIndicator->setObjectName(u"searchMoreLoading"_s);
    m_cardsLayout->addWidget(m_moreIndicator);
    m_cardsLayout->addStretch(1);
}

// pick() closes the sheet with the message id, while the header's close button passes none, so
// callers must handle an empty result.
QCoro::Task<std::optional<QString>> showMessageSearchSideSheet(ProviderContainer &container,
                                                               QString slug, QWidget *context)
{
    return showChatSideSheet(new MessageSearchSideSheet(container, std::move(slug)), context);
}

} // namespace tavrin

#include "moc_message_search_side_sheet.cpp"
