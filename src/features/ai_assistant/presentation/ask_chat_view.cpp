/*
 * Shows one AI conversation by drawing a whole AskChatViewState at a time. The askChatViewState()
 * overloads flatten either kind of conversation state into that value, and render() picks the
 * loading, greeting or list page from it and updates the banner, composer and thinking row. There
 * is one composer, moved between the greeting and the bottom bar as the window's size and the rows
 * require. User actions leave as signals; the view changes no conversation itself.
 */
#include "features/ai_assistant/presentation/ask_chat_view.h"

#include "features/ai_assistant/domain/ask_message_state.h"
#include "features/ai_assistant/domain/llm_message_state.h"
#include "features/ai_assistant/presentation/ask_attachment_policy.h"
#include "features/ai_assistant/presentation/ask_chat_metrics.h"
#include "features/ai_assistant/presentation/ask_chat_parts.h"
#include "features/ai_assistant/presentation/ask_message_list.h"
#include "shared/layout/screen_size_util.h"
#include "shared/states/app_loading_indicator.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

// Either kind of conversation; the answer being typed out is `streamingId`.
template <class State>
AskChatViewState viewOf(const State &state, const AskSpeakers &speakers,
                        const std::optional<QString> &streamingId)
{
    AskChatViewState view;
    view.userName = speakers.userName;
    // An empty streamingId compares unequal to every message id, so then no row is marked as
    // streaming.
    for (const ChatMessage &message : state.messages)
        view.rows.append(AskBubbleInputs{message, speakers.aiName, speakers.aiAvatarUrl,
                                         speakers.userName, speakers.userAvatarUrl,
                                         streamingId == message.id});
    view.hasLoadedOnce = state.hasLoadedOnce;
    // With several indicators the first one wins, as there is a single thinking row.
    if (!state.typingIndicators.isEmpty())
        view.thinking = state.typingIndicators.first();
    view.error = state.error;
    view.isSending = state.isSending;
    return view;
}

} // namespace

AskChatViewState askChatViewState(const MessageState &state, const AskSpeakers &speakers)
{
    return viewOf(state, speakers, std::nullopt);
}

AskChatViewState askChatViewState(const LlmMessageState &state, const AskSpeakers &speakers)
{
    return viewOf(state, speakers, state.streamingMessageId);
}

AskChatView::AskChatView(ProviderContainer &container, bool bannerOffersRetry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"askChatView"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_banner = new AskErrorBanner(bannerOffersRetry, this);
    m_banner->hide();
    connect(m_banner, &AskErrorBanner::dismissRequested, this, &AskChatView::dismissErrorRequested);
    connect(m_banner, &AskErrorBanner::retryRequested, this, &AskChatView::retryLastSendRequested);
    column->addWidget(m_banner);

    // One page shows at a time; render() chooses which.
    m_center = new QStackedWidget(this);
    m_loading = new QWidget(m_center);
    auto *loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addWidget(new AppLoadingIndicator(35, std::nullopt, 3, m_loading), 0,
                             Qt::AlignCenter);
    m_center->addWidget(m_loading);

    m_greetingPage = new QWidget(m_center);
    m_greetingPage->setObjectName(u"askGreetingPage"_s);
    auto *greetingRow = new QHBoxLayout(m_greetingPage);
    auto *greetingBox = new QWidget(m_greetingPage);
    greetingBox->setMaximumWidth(askChatMetrics().greetingMaxWidth);
    m_greetingColumn = new QVBoxLayout(greetingBox);
    m_greetingColumn->addStretch(1);
    m_greeting = new AskGreeting(greetingBox);
    m_greetingColumn->addWidget(m_greeting);
    m_greetingColumn->addSpacing(askChatMetrics().greetingGap);
    m_greetingColumn->addStretch(1);
    greetingRow->addWidget(greetingBox);
    m_center->addWidget(m_greetingPage);

    m_list = new AskMessageList(container, m_center);
    connect(m_list, &AskMessageList::retryRequested, this, &AskChatView::retryMessageRequested);
    connect(m_list, &AskMessageList::nearOldestEnd, this, &AskChatView::olderRequested);
    m_center->addWidget(m_list);
    column->addWidget(m_center, 1);

    m_thinking = new AskThinkingRow(this);
    m_thinking->hide();
    column->addWidget(m_thinking);

    m_bottom = new QWidget(this);
    m_bottomColumn = new QVBoxLayout(m_bottom);
    m_bottomColumn->setContentsMargins(askChatMetrics().bottomComposer);
    column->addWidget(m_bottom);

    // Until setComposerSettings() is called, the composer accepts no attachments.
    m_settings.attachmentPolicy = nothingAttachable();
    // The factory may be empty and may return null, so later uses of m_composer test it first.
    if (const AskComposerFactory make = container.read(askComposerFactoryProvider))
        m_composer = make(container, m_bottom);
    if (m_composer) {
        m_composer->setObjectName(u"askComposer"_s);
        m_bottomColumn->addWidget(m_composer);
        connect(m_composer, &AskComposerPort::sendRequested, this,
                [this](const AskOutgoing &question) {
                    // A receiver of sendRequested may destroy this view, so m_list is touched only
                    // if the view is still there after the emit.
                    const QPointer<AskChatView> self(this);
                    emit sendRequested(question);
                    if (self)
                        m_list->scrollToNewest();
                });
        connect(m_composer, &AskComposerPort::stopRequested, this, &AskChatView::stopRequested);
    }
}

void AskChatView::setComposerSettings(AskComposerSettings settings)
{
    // The generating flag belongs to render(), which takes it from isSending; the caller's value
    // is dropped so that new settings cannot reset it in mid-answer.
    settings.generating = m_settings.generating;
    m_settings = std::move(settings);
    if (m_composer)
        m_composer->setSettings(m_settings);
}

// Takes over the control: it goes to the composer, or is deleted when there is none, so the caller
// must not use it afterwards without a composer.
void AskChatView::setComposerControl(QWidget *control)
{
    if (m_composer)
        m_composer->setTrailingAction(control);
    else
        delete control;
}

AskChatView::~AskChatView() = default;

// Does nothing when the composer is already in the wanted host, so repeated renders leave it in
// place.
void AskChatView::placeComposer(bool inGreeting)
{
    QWidget *host = inGreeting ? m_greetingColumn->parentWidget() : m_bottom;
    if (!m_composer || m_composer->parentWidget() == host)
        return;
    // The column holds stretch, greeting, gap, stretch at 0 to 3; inserting at 3 puts the composer
    // below the gap and above the lower stretch, which keeps the group centred.
    if (inGreeting)
        m_greetingColumn->insertWidget(3, m_composer);
    else
        m_bottomColumn->addWidget(m_composer);
    // Changing a widget's parent hides it, so it has to be shown again.
    m_composer->show();
}

void AskChatView::render(const AskChatViewState &state)
{
    // Kept for resizeEvent(), which has to judge and redraw the layout without a new state.
    m_state = state;
    const bool desktop = ScreenSizeUtil::isDesktopSize(this);
    const bool notLoaded = !state.hasLoadedOnce;
    const bool empty = state.rows.isEmpty();
    // True for a loaded, empty chat at desktop size. A narrow empty chat shows the greeting too,
    // but its composer stays at the bottom.
    const bool greetingWithComposer = desktop && !notLoaded && empty;

    m_banner->setVisible(state.error.has_value());
    if (state.error)
        m_banner->setError(*state.error);
    m_greeting->setUserName(state.userName);
    if (notLoaded) {
        m_center->setCurrentWidget(m_loading);
    } else if (empty) {
        m_center->setCurrentWidget(m_greetingPage);
    } else {
        // The list is given rows in this branch alone; behind the loading or greeting page it
        // keeps its previous ones.
        m_list->setRows(state.rows, state.loadingOlder);
        m_center->setCurrentWidget(m_list);
    }
    placeComposer(greetingWithComposer);
    // While loading, the composer sits in the hidden bottom bar, so nothing can be typed before
    // the chat is there.
    m_bottom->setVisible(!notLoaded && !greetingWithComposer);
    // Settings are pushed just when the flag flips, not on each render, which can come with every
    // piece of a streamed answer.
    if (m_settings.generating != state.isSending) {
        m_settings.generating = state.isSending;
        if (m_composer)
            m_composer->setSettings(m_settings);
    }
    // An empty chat shows no thinking row, even with an indicator present, so the greeting stays
    // undisturbed.
    const bool thinking = !empty && state.thinking.has_value();
    if (thinking)
        m_thinking->setStatus(state.thinking->message);
    m_thinking->setVisible(thinking);
}

// Compares where the composer is with where render() would put it, and renders again only when the
// two differ, as when the width crosses the desktop limit. The timer is tied to this view, so a
// view destroyed before the next turn gets no call, and render() measures the size anew by then.
void AskChatView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool desktop = ScreenSizeUtil::isDesktopSize(this);
    const bool greetingWithComposer = desktop && m_state.hasLoadedOnce && m_state.rows.isEmpty();
    // Moved on the next turn: never reparent a child inside the resize it caused.
    if (m_composer && (m_composer->parentWidget() != m_bottom) != greetingWithComposer)
        QTimer::singleShot(0, this, [this] { render(m_state); });
}

} // namespace tavrin::ai_assistant

#include "moc_ask_chat_view.cpp"
