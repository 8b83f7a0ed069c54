/*
 * Searches three conversation lists at once for the typed text and shows the combined outcome on
 * one page. Each edit stores the text, starts a search per list and renders; a change in a bound
 * search state renders again. The render step works out the visible body afresh from the stored
 * text and the three states: idle, loading, results, error or nothing found. Titles, headers,
 * lists, keys and states share one index order (chats, clients, reports), so a change to that
 * order must be made in all of them.
 */
#include "features/conversations/presentation/home/chat_search_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/company/domain/company_providers.h"
#include "features/conversations/presentation/conversation_list_providers.h"
#include "features/conversations/presentation/conversation_search.h"
#include "features/conversations/presentation/conversations_metrics.h"
#include "features/conversations/presentation/home/chat_home_chrome.h"
#include "features/conversations/presentation/home/chat_home_providers.h"
#include "features/conversations/presentation/home/conversation_list_view.h"
#include "features/conversations/presentation/home/home_pages.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_svg.h"
#include "shared/dialogs/dialog_parts.h"
#include "shared/layout/common_app_bar.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/app_colors.h"
#include "shared/theme/theme_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Equal stretches above and below keep the child in the vertical middle. Adding it to the layout
// also reparents it to the holder, so callers may pass a child built without a parent.
QWidget *searchPageCentred(QWidget *child, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->addStretch();
    column->addWidget(child, 0, Qt::AlignHCenter);
    column->addStretch();
    return holder;
}

CommonAppBar::Options searchPageBar(const QString &title)
{
    CommonAppBar::Options options;
    options.title = title;
    return options;
}

} // namespace

ChatSearchPage::ChatSearchPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    setObjectName(u"chatSearchPage"_s);
    const AppTheme &t = theme();
    const AppLocalizations &l10n = AppLocalizations::of(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins());
    column->setSpacing(0);
    column->addWidget(new CommonAppBar(searchPageBar(l10n.searchPageTitle()), this));
    m_field = new QLineEdit(this);
    m_field->setObjectName(u"chatSearchField"_s);
    m_field->setPlaceholderText(l10n.homeSearchHint());
    m_field->setFont(t.font(t.text.bodyMedium));
    m_field->setTextMargins(t.spacing.lg, t.spacing.md, t.spacing.lg, t.spacing.md);
    m_field->setFrame(false);
    column->addWidget(m_field);
    column->addWidget(homeRule(this, Qt::Horizontal));

    homeFill(this, t.scheme.surface);
    // The order in which pages are added matters: render() reaches the results page by its index,
    // 2, after idle at 0 and loading at 1. A page inserted before it would make that lookup show
    // the wrong body.
    m_body = new QStackedWidget(this);
    m_idle = searchPageCentred(new CommonSvg(u"assets/svgs/search.svg"_s,
                                             conversationsMetrics(t).searchIdleIcon, t.hintColor),
                               m_body);
    m_idle->setObjectName(u"chatSearchIdle"_s);
    m_body->addWidget(m_idle);
    m_loading = AppLoadingIndicator::centered(35, m_body);
    m_loading->setObjectName(u"chatSearchLoading"_s);
    m_body->addWidget(m_loading);

    auto *scroll = new QScrollArea(m_body);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_results = new QWidget(scroll);
    m_results->setObjectName(u"chatSearchResults"_s);
    auto *sections = new QVBoxLayout(m_results);
    sections->setContentsMargins(QMargins());
    sections->setSpacing(0);
    const std::array<QString, 3> titles{l10n.searchAllChats(), l10n.searchAllClients(),
                                        l10n.searchAllReports()};
    for (int i = 0; i < 3; ++i) {
        QLabel *header = kitLabel(titles[size_t(i)], t.text.labelMedium.withWeight(QFont::DemiBold),
                                  t.brandAccent(AppColors::brandLight()), m_results);
        header->setObjectName(u"chatSearchSection_"_s + QString::number(i));
        header->setContentsMargins(t.spacing.lg, t.spacing.sm, t.spacing.lg, t.spacing.sm);
        // A plain child widget doesn't paint its palette's Window colour by itself, so without
        // this the tint set below would not appear.
        header->setAutoFillBackground(true);
        QPalette palette = header->palette();
        palette.setColor(QPalette::Window, appColors(t).tintedSurface);
        header->setPalette(palette);
        sections->addWidget(header);
        auto *list = new ConversationListView(m_results);
        list->setObjectName(u"chatSearchList_"_s + QString::number(i));
        // render() makes each list as tall as all its rows, so the surrounding scroll area moves
        // the three sections together as one page.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Index 2 is the report section. Its rows open with no collection id, while chat and
        // client rows pass on the conversation's own.
        const bool isReport = i == 2;
        list->onOpen = [this, isReport](const Conversation &conversation) {
            pushHomeConversation(m_container, this, conversation, isReport,
                                 isReport ? std::nullopt : conversation.collectionId);
        };
        sections->addWidget(list);
        m_headers[size_t(i)] = header;
        m_sections[size_t(i)] = list;
    }
    // Takes up the spare height, so that a few short sections stay at the top and don't spread
    // over the page.
    sections->addStretch();
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(m_results);
    m_body->addWidget(scroll);
    m_errorHolder = new QWidget(m_body);
    // Left empty here, but it has to exist: render() adds the error view through the holder's
    // layout().
    new QVBoxLayout(m_errorHolder);
    m_body->addWidget(m_errorHolder);
    auto *noneLabel =
        kitLabel(l10n.searchNoResults(), t.text.bodyMedium, t.scheme.onSurfaceVariant);
    m_none = searchPageCentred(noneLabel, m_body);
    m_none->setObjectName(u"chatSearchNone"_s);
    m_body->addWidget(m_none);
    column->addWidget(m_body, 1);

    connect(m_field, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Stored before render() runs, because render() reads the member and not the signal's
        // argument.
        m_query = text;
        runSearch(text);
        render();
    });
    std::array<ConversationListKey, 3> all = keys();
    m_binding = bindView(
        this, m_container, [this] { render(); }, conversationSearchProvider(all[0]),
        conversationSearchProvider(all[1]), conversationSearchProvider(all[2]));
    // The offline search filters the loaded lists: load each once.
    QTimer::singleShot(0, this, [this] {
        for (const ConversationListKey &key : keys())
            startDetached(m_container.read(conversationListProvider(key).notifier()).ensureLoaded(),
                          this, [] {});
    });
}

ChatSearchPage::~ChatSearchPage() = default;

// Valid indexes are 0 to 2; anything else gives null, so callers must check.
ConversationListView *ChatSearchPage::section(int index) const
{
    return index >= 0 && index < 3 ? m_sections[size_t(index)] : nullptr;
}

// Reads the current company on every call. Without a company, or with one that has no id, the chat
// and report keys carry an empty id; the client key has an empty id in every case.
std::array<ConversationListKey, 3> ChatSearchPage::keys() const
{
    const std::optional<Company> company = m_container.read(currentCompanyProvider);
    const QString id = company ? company->id.value_or(QString()) : QString();
    return {ConversationListKey{id, ConversationListType::Chat},
            ConversationListKey{QString(), ConversationListType::Client},
            ConversationListKey{id, ConversationListType::Report}};
}

void ChatSearchPage::runSearch(const QString &query)
{
    for (const ConversationListKey &key : keys())
        m_container.read(conversationSearchProvider(key).notifier()).search(query);
}

void ChatSearchPage::render()
{
    // Spaces around the text don't count: " ann " is compared as "ann", and a field holding only
    // spaces shows the idle page.
    const QString query = m_query.trimmed();
    if (query.isEmpty()) {
        m_body->setCurrentWidget(m_idle);
        return;
    }
    const std::array<ConversationListKey, 3> all = keys();
    std::array<ConversationSearchState, 3> states;
    bool settled = true;
    bool anyHits = false;
    for (size_t i = 0; i < 3; ++i) {
        states[i] = m_container.read(conversationSearchProvider(all[i]));
        // A state counts only if it answers this very query. After "an" becomes "ann", a finished
        // state still holding "an" keeps the loading page up, so old hits aren't shown under new
        // text. One unsettled list holds back all three.
        settled = settled && states[i].query == query && !states[i].isSearching;
        anyHits = anyHits || !states[i].results.isEmpty();
    }
    if (!settled) {
        m_body->setCurrentWidget(m_loading);
        return;
    }
    // Hits take precedence over errors: if chats return two rows and clients fail, the two rows
    // are shown and the error is not.
    if (anyHits) {
        for (size_t i = 0; i < 3; ++i) {
            const bool shown = !states[i].results.isEmpty();
            m_headers[i]->setVisible(shown);
            m_sections[i]->setVisible(shown);
            QList<ConversationRowData> rows;
            for (const ConversationModel &hit : states[i].results) {
                ConversationRowData data;
                data.conversation = hit;
                rows.append(std::move(data));
            }
            ConversationListItem::Options options;
            options.isReportRow = i == 2;
            // The height is taken before the rows are moved away in the next call. Four hits give
            // four times kRowHeight, and an empty section gets zero.
            m_sections[i]->setFixedHeight(int(rows.size()) * ConversationListItem::kRowHeight);
            m_sections[i]->setRows(std::move(rows), options);
        }
        m_body->setCurrentWidget(m_body->widget(2));
        return;
    }
    // With no hits at all, the first error in chat, client, report order is the one shown.
    for (const ConversationSearchState &state : states) {
        if (!state.error)
            continue;
        const AppLocalizations &l10n = AppLocalizations::of(this);
        // The view is rebuilt only when the error differs or none exists yet, so repeated renders
        // of the same failure keep the current widget.
        if (m_errorText != *state.error || !m_errorView) {
            m_errorText = *state.error;
            delete m_errorView;
            m_errorView = conversationErrorView(
                l10n, AppLocalizationsExt::resolve_api_error(l10n, *state.error),
                [this] {
                    // Retries with the trimmed text, the same form render() compares with each
                    // state's query.
                    runSearch(m_query.trimmed());
                    render();
                },
                m_errorHolder);
            m_errorHolder->layout()->addWidget(m_errorView);
        }
        m_body->setCurrentWidget(m_errorHolder);
        return;
    }
    // Reached only once all three searches have settled with neither a hit nor an error.
    m_body->setCurrentWidget(m_none);
}

} // namespace tavrin

#include "moc_chat_search_page.cpp"
