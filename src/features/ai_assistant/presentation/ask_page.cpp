/*
 * Shows one of four stacked pages: no company, initializing, failed, or the chat with its toolbar.
 * The binding made in the constructor runs render, which picks the page from provider state and
 * then hands over to showProvider or showBuiltIn. Those build a chat view when the shown key
 * changes and otherwise only refresh it; the view's signals go to the matching message notifier,
 * whose state comes back through m_chatState into renderProvider or renderBuiltIn. Channel
 * subscriptions and error toasts run on listeners of their own, so they do not depend on which
 * page is visible.
 */
#include "features/ai_assistant/presentation/ask_page.h"

#include "core/async/detached_task.h"
#include "core/socket/reverb_providers.h"
#include "core/state/provider_container.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "features/ai_assistant/domain/llm_chat_providers.h"
#include "features/ai_assistant/presentation/ask_attachment_policy.h"
#include "features/ai_assistant/presentation/ask_chat_metrics.h"
#include "features/ai_assistant/presentation/ask_chat_parts.h"
#include "features/ai_assistant/presentation/ask_chat_view.h"
#include "features/ai_assistant/presentation/ask_pickers.h"
#include "features/ai_settings/domain/ai_settings_providers.h"
#include "features/ai_settings/domain/behaviours/persona_providers.h"
#include "features/auth/domain/session_providers.h"
#include "features/chat/domain/chat_message.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_ext.h"
#include "shared/controls/common_svg.h"
#include "shared/feedback/app_toast.h"
#include "shared/states/app_loading_indicator.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

namespace {

Q_LOGGING_CATEGORY(lcAskPage, "tavrin.ai_assistant.ask_page")

QWidget *centredColumn(QWidget *parent, const QList<QWidget *> &children)
{
    auto *page = new QWidget(parent);
    auto *column = new QVBoxLayout(page);
    // Equal stretches above and below hold the children in the vertical middle. Children arrive
    // without a parent and belong to the page from here on.
    column->addStretch(1);
    for (QWidget *child : children) {
        child->setParent(page);
        column->addWidget(child, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    return page;
}

// Made without text: the binding's callback in the constructor fills it in, so the caller has to
// keep the pointer for that.
QLabel *label(const QString &objectName, const TextStyle &style)
{
    auto *text = new QLabel;
    text->setObjectName(objectName);
    text->setFont(theme().font(style));
    text->setAlignment(Qt::AlignCenter);
    return text;
}

} // namespace

// Builds all pages once, then starts the listeners, and binds render last because it touches
// nearly every widget made before it.
AskPage::AskPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_stack = new QStackedWidget(this);
    column->addWidget(m_stack);

    // "No company selected" is English in both languages.
    m_noCompany = new QLabel(u"No company selected"_s, m_stack); // English in both languages
    m_noCompany->setObjectName(u"askNoCompany"_s);
    m_noCompany->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_noCompany);

    auto *initTitle = label(u"askInitializingTitle"_s, theme().text.titleMedium);
    auto *initSub = label(u"askInitializingSub"_s, theme().text.caption);
    m_initializing =
        centredColumn(m_stack, {new AppLoadingIndicator(35, std::nullopt), initTitle, initSub});
    m_initializing->setObjectName(u"askInitializing"_s);
    m_stack->addWidget(m_initializing);

    auto *errorTitle = label(u"askInitErrorTitle"_s, theme().text.titleMedium);
    auto *errorSub = label(u"askInitErrorSub"_s, theme().text.caption);
    auto *retry = new QPushButton;
    retry->setObjectName(u"askInitRetry"_s);
    // Only invalidates the init state; the page itself does not change here. The binding watches
    // the same provider and render decides what to show from the new state.
    connect(retry, &QPushButton::clicked, this,
            [this] { m_container.invalidate(personalChatInitProvider); });
    m_initError = centredColumn(m_stack, {errorTitle, errorSub, retry});
    m_initError->setObjectName(u"askInitError"_s);
    m_stack->addWidget(m_initError);

    m_resolved = new QWidget(m_stack);
    m_resolved->setObjectName(u"askResolved"_s);
    auto *resolvedColumn = new QVBoxLayout(m_resolved);
    resolvedColumn->setContentsMargins(0, 0, 0, 0);
    resolvedColumn->setSpacing(0);
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(askChatMetrics().appBar);
    m_modelButton = new QPushButton(m_resolved);
    m_modelButton->setObjectName(u"askModelMenu"_s);
    m_modelButton->setFlat(true);
    m_modelButton->setFont(theme().font(theme().text.titleMedium));
    connect(m_modelButton, &QPushButton::clicked, this, &AskPage::openModelMenu);
    bar->addWidget(m_modelButton);
    bar->addStretch(1);
    m_newChat = new QPushButton(m_resolved);
    m_newChat->setObjectName(u"askNewChat"_s);
    connect(m_newChat, &QPushButton::clicked, this, &AskPage::startNewChat);
    bar->addWidget(m_newChat);
    m_historyButton = new QPushButton(m_resolved);
    m_historyButton->setObjectName(u"askHistoryButton"_s);
    m_historyButton->setFlat(true);
    connect(m_historyButton, &QPushButton::clicked, this, &AskPage::openHistoryPage);
    bar->addWidget(m_historyButton);
    m_behaviorButton = new QPushButton(m_resolved);
    m_behaviorButton->setObjectName(u"askBehaviorButton"_s);
    connect(m_behaviorButton, &QPushButton::clicked, this, &AskPage::openBehaviorSelector);
    bar->addWidget(m_behaviorButton);
    m_overflowButton = new QPushButton(m_resolved);
    m_overflowButton->setObjectName(u"askOverflowButton"_s);
    m_overflowButton->setFlat(true);
    connect(m_overflowButton, &QPushButton::clicked, this, &AskPage::openOverflowSheet);
    bar->addWidget(m_overflowButton);
    m_cleanupButton = new QPushButton(m_resolved);
    m_cleanupButton->setObjectName(u"askCleanupButton"_s);
    m_cleanupButton->setFlat(true);
    connect(m_cleanupButton, &QPushButton::clicked, this, &AskPage::openCleanupMenu);
    bar->addWidget(m_cleanupButton);
    resolvedColumn->addLayout(bar);
    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_sidebarSlot = new QWidget(m_resolved);
    auto *sidebarColumn = new QVBoxLayout(m_sidebarSlot);
    sidebarColumn->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_sidebarSlot);
    // Starts empty and gets its AskChatView from showBuiltIn or showProvider. The stretch of 1
    // gives the chat the width the sidebar slot leaves.
    m_chatSlot = new QWidget(m_resolved);
    auto *slotColumn = new QVBoxLayout(m_chatSlot);
    slotColumn->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_chatSlot, 1);
    resolvedColumn->addLayout(body, 1);
    m_stack->addWidget(m_resolved);

    m_initListener = m_container.listen(
        personalChatInitProvider, [this](const AsyncValue<std::optional<QString>> &value) {
            // While a reload is under way the value may still carry the earlier error, so only a
            // settled one is logged.
            if (value.hasError() && !value.isLoading())
                qCWarning(lcAskPage) << "Personal chat init error";
            // Three things are checked in turn: that there is a value, that it holds a slug, and
            // that the slug is not empty. Only then is it compared with the channel already
            // joined.
            if (const std::optional<QString> *slug = value.value();
                slug && *slug && !(*slug)->isEmpty() && *slug != m_subscribedSlug)
                subscribeSlug(**slug);
        });
    m_selectionListener = m_container.listen(
        selectedChatProvider, [this](const std::optional<QString> &next) { onSelectedChat(next); });

    // Texts are set inside the callback and not at construction, so each run reads the
    // localizations in force at that moment. The providers listed after it are the ones whose
    // changes call for a new render.
    m_binding = bindView(
        this, m_container,
        [this, initTitle, initSub, errorTitle, errorSub, retry] {
            const AppLocalizations &texts = AppLocalizations::of(this);
            initTitle->setText(texts.askInitializing());
            initSub->setText(texts.askCreatingRoom());
            errorTitle->setText(texts.askInitFailed());
            errorSub->setText(texts.askInitFailedHint());
            retry->setText(texts.askRetry());
            m_newChat->setText(texts.askNewChat());
            m_historyButton->setToolTip(texts.askHistory());
            m_overflowButton->setToolTip(texts.askMoreActions());
            render();
        },
        aiChatCompanyIdProvider, personalChatInitProvider, selectedAiProviderProvider,
        selectedChatProvider, personalChatSlugProvider, aiChatProvidersProvider,
        botBehaviorProvider, cleanupOptionProvider);
    // The listener above is there for changes; this covers a slug that was already resolved when
    // the page was made. If the listener got there first, subscribeSlug sees the same slug and
    // returns.
    if (const std::optional<QString> *slug = m_container.read(personalChatInitProvider).value();
        slug && *slug && !(*slug)->isEmpty())
        subscribeSlug(**slug);
}

AskPage::~AskPage()
{
    // A cleanup still running must not leave the window blocked.
    hideCleanupOverlay();
    // The channel was joined through a notifier held by the container, not by this page, so it has
    // to be given back here.
    unsubscribe();
}

AskChatView *AskPage::chatView() const
{
    return m_chat;
}

// Decides from the outside in: company, then init state, then selected provider, then slug. Each
// early exit that leaves no chat to show also calls clearChat, so no view goes on listening behind
// another page. It can run often, and therefore has to be cheap and repeatable when nothing
// relevant changed.
void AskPage::render()
{
    const std::optional<QString> company = m_container.read(aiChatCompanyIdProvider);
    if (!company || company->isEmpty()) {
        clearChat();
        renderHistory(std::nullopt);
        m_stack->setCurrentWidget(m_noCompany);
        return;
    }
    const AsyncValue<std::optional<QString>> init = m_container.read(personalChatInitProvider);
    // Loading again after a retry keeps the previous outcome on screen.
    if (!init.hasValue()) {
        clearChat();
        renderHistory(std::nullopt);
        // Without a value there are two cases: an error shows the retry page, anything else counts
        // as still initializing.
        m_stack->setCurrentWidget(init.hasError() ? m_initError : m_initializing);
        return;
    }
    m_stack->setCurrentWidget(m_resolved);
    const std::optional<QString> providerKey = m_container.read(selectedAiProviderProvider);
    m_modelButton->setText(providerKey ? *providerKey + u"  \u25BE"_s
                                       : AppLocalizations::of(this).askMiravelAi() + u"  \u25BE"_s);
    // Starting over applies to provider chats; the built-in chat has no such button.
    m_newChat->setVisible(providerKey.has_value());
    renderHistory(providerKey);
    const QString icon = cleanupIcon(m_container.read(cleanupOptionProvider));
    m_cleanupButton->setProperty("iconPath", icon);
    const QSize iconSize(askChatMetrics().cleanupIcon, askChatMetrics().cleanupIcon);
    // Drawn at the screen's pixel ratio to stay sharp, and tinted with the theme's error colour.
    // It is made again at each render, so it picks up the current icon, ratio and colour.
    m_cleanupButton->setIcon(
        QIcon(CommonSvg::pixmap(icon, iconSize, devicePixelRatioF(), theme().scheme.error)));
    m_cleanupButton->setIconSize(iconSize);
    // A selected provider wins over any selected chat slug, which is not even read in that case.
    if (providerKey) {
        showProvider(*providerKey);
        return;
    }
    // The selected chat comes first, then the personal one. With nothing selected and a personal
    // slug of "abc" the result is "abc"; with neither it is empty and the chat area is cleared.
    // value_or steps in only for a missing value, so a selected but empty slug also ends up empty.
    const QString slug =
        m_container.read(selectedChatProvider)
            .value_or(m_container.read(personalChatSlugProvider).value_or(QString()));
    if (slug.isEmpty()) {
        clearChat();
        return;
    }
    showBuiltIn(slug);
}

// Returns the page to having no chat. The state listener goes first, so no update can reach a view
// on its way out, and the keys go too, so the next show call builds a new view even for the same
// chat. The stream error listeners stay.
void AskPage::clearChat()
{
    m_chatState = {};
    if (m_chat) {
        // deleteLater waits for the event loop, which is needed because a signal of this very view
        // may have led here. Until then hiding keeps the old view from showing beside its
        // successor.
        m_chat->hide();
        m_chat->deleteLater();
    }
    m_chat = nullptr;
    m_shownKey.clear();
    m_shownSlug.reset();
    m_shownConfigId.reset();
}

// Gathers names and avatars anew for each render. Without a signed-in user or a behaviour the
// fields stay at their defaults, and the chat has to cope with empty names.
AskSpeakers AskPage::speakers()
{
    AskSpeakers speakers;
    const SessionState &session = m_container.read(sessionProvider);
    if (session.user) {
        // Collapses inner whitespace as well as trimming the ends: "  Ann   Lee " becomes "Ann
        // Lee".
        speakers.userName = session.user->name.simplified();
        speakers.userAvatarUrl = session.user->profilePhoto;
    }
    const std::optional<BotBehavior> &behavior = m_container.read(botBehaviorProvider);
    if (behavior) {
        speakers.aiName = behavior->name.value_or(QString());
        if (behavior->profile)
            speakers.aiAvatarUrl = behavior->profile->url;
    }
    return speakers;
}

void AskPage::showBuiltIn(const QString &slug)
{
    // The same chat keeps its view and only gets fresh state; rebuilding would throw away whatever
    // the widget holds. The prefix keeps slugs and config ids apart: a slug "5" gives "ask:5", a
    // config id "5" gives "llm:5".
    if (m_shownKey == u"ask:"_s + slug) {
        renderBuiltIn();
        return;
    }
    // Must come before the new key and slug are stored, since it resets both.
    clearChat();
    m_shownKey = u"ask:"_s + slug;
    m_shownSlug = slug;
    listenForStreamErrors(slug);
    m_chat = new AskChatView(m_container, false, m_chatSlot);
    m_chatSlot->layout()->addWidget(m_chat);
    m_chat->setComposerSettings(builtInComposerSettings(slug));
    m_chat->setComposerControl(new AskScanTypePicker(m_container, slug));
    connect(m_chat, &AskChatView::sendRequested, this, [this, slug](const AskOutgoing &question) {
        // Read when the question is sent, not when the view is built, so a change in the picker
        // counts for the next question. No choice is passed on as an empty list. The slug, by
        // contrast, is captured, which ties the view's requests to the chat it was built for.
        const std::optional<QStringList> types = m_container.read(effectiveAskTypesProvider(slug));
        m_container.read(messageListProvider(slug).notifier())
            .sendMessage(types.value_or(QStringList()), question.text, MessageType::Text,
                         buildOptimisticAttachments(question.previews), question.uploadIds);
    });
    connect(m_chat, &AskChatView::stopRequested, this,
            [this, slug] { m_container.read(messageListProvider(slug).notifier()).stopAsking(); });
    connect(m_chat, &AskChatView::retryMessageRequested, this, [this, slug](const QString &id) {
        // A retry goes out with the types selected now, which may differ from those of the first
        // attempt.
        const std::optional<QStringList> types = m_container.read(effectiveAskTypesProvider(slug));
        m_container.read(messageListProvider(slug).notifier())
            .retryMessage(types.value_or(QStringList()), id);
    });
    connect(m_chat, &AskChatView::dismissErrorRequested, this,
            [this, slug] { m_container.read(messageListProvider(slug).notifier()).clearError(); });
    connect(m_chat, &AskChatView::olderRequested, this, [this, slug] {
        const MessageState &state = m_container.read(messageListProvider(slug));
        // The request may come again while a page is still loading, so it is dropped then, and
        // also when nothing older is left.
        if (state.hasMore && !state.isLoading)
            startDetached(
                m_container.read(messageListProvider(slug).notifier()).loadMoreMessages());
    });
    m_chatState = m_container.listen(messageListProvider(slug),
                                     [this](const MessageState &) { renderBuiltIn(); });
    m_chat->show();
    // Draws the state the list already holds; the listener above takes care of what changes later.
    renderBuiltIn();
}

AskComposerSettings AskPage::builtInComposerSettings(const QString &slug)
{
    AskComposerSettings config;
    config.hint = AppLocalizations::of(this).askHint();
    config.slug = slug;
    config.uploadType = FileUploadType::llmAskImage;
    const std::optional<QString> company = m_container.read(aiChatCompanyIdProvider);
    const std::optional<AssistantConversation> &personal =
        m_container.read(personalConversationProvider);
    // Vision counts only if the personal conversation is the one on show. For any other slug, or
    // before that conversation is known, it is false and the policy is worked out without it.
    const bool vision = personal && personal->slug == slug && personal->supportsVision;
    // These settings are rebuilt at each render, so the last result is remembered and a line is
    // logged only when it changes.
    if (m_resolvedVision != vision) {
        m_resolvedVision = vision;
        qCInfo(lcAskPage).noquote() << "Resolved supportsVision=" << vision << " for slug=" << slug;
    }
    config.attachmentPolicy = askAttachmentPolicy(company && !company->isEmpty(), vision);
    return config;
}

AskComposerSettings AskPage::providerComposerSettings(const QString &configId)
{
    AskComposerSettings config;
    config.hint = AppLocalizations::of(this).askHint();
    config.uploadType = FileUploadType::llmAsk;
    config.memberMentions = false;
    // Stays empty when the config id is not in the list, and the policy function is handed that
    // empty value as it is.
    std::optional<AiChatProvider> entry;
    for (const AiChatProvider &provider : m_container.read(aiChatProvidersProvider))
        if (provider.configId == configId) {
            entry = provider;
            break;
        }
    const std::optional<QString> &session =
        m_container.read(llmMessageListProvider(configId)).sessionId;
    // Files need a session to belong to. Until the state holds a non-empty session id nothing can
    // be attached; afterwards the provider's entry decides.
    config.attachmentPolicy =
        session && !session->isEmpty() ? llmAttachmentPolicyFor(entry) : nothingAttachable();
    return config;
}

void AskPage::renderBuiltIn()
{
    // Both are unset after clearChat, so a late call ends here instead of touching a missing view.
    if (!m_chat || !m_shownSlug)
        return;
    const MessageState &state = m_container.read(messageListProvider(*m_shownSlug));
    AskChatViewState view = askChatViewState(state, speakers());
    // Loading with no messages yet is the first load; it counts as loading older ones only when
    // some are already shown.
    view.loadingOlder = state.isLoading && !state.messages.isEmpty();
    // Set again with each state, because vision support can become known after the view was built.
    m_chat->setComposerSettings(builtInComposerSettings(*m_shownSlug));
    m_chat->render(view);
}

// False also when there is no session company, so callers fall back to the mode without a model
// choice.
bool AskPage::isIndividualMode()
{
    const SessionState &session = m_container.read(sessionProvider);
    return session.currentCompany && session.currentCompany->llmConfigMode == u"individual"_s;
}

// Needs both a selected provider and a config id for it; lacking either, it logs and leaves the
// current chat alone. The selected session is cleared before the notifier starts over, so the old
// session is no longer selected when the new chat begins.
void AskPage::startNewChat()
{
    const std::optional<QString> key = m_container.read(selectedAiProviderProvider);
    if (!key) {
        qCInfo(lcAskPage) << "New Chat tapped but no provider selected";
        return;
    }
    const std::optional<QString> configId = resolveConfigId(*key);
    if (!configId) {
        qCInfo(lcAskPage).noquote() << "New Chat tapped but no configId for" << *key;
        return;
    }
    qCInfo(lcAskPage).noquote() << "Starting new LLM chat for provider:" << *key;
    m_container.read(selectedLlmSessionProvider.notifier()).setState(std::nullopt);
    m_container.read(llmMessageListProvider(*configId).notifier()).startNewChat();
}

void AskPage::openBehaviorSelector()
{
    // The provider may hold an empty function, in which case the button does nothing.
    if (const std::function<void(QWidget *)> open =
            m_container.read(openBotBehaviorSelectorProvider))
        open(this);
}

void AskPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The history's form follows the window's width.
    m_binding.schedule();
}

// The first entry with this key decides: if its config id is empty the result is nullopt, even if
// a later entry has the same key. Callers take nullopt as having no chat to open.
std::optional<QString> AskPage::resolveConfigId(const QString &providerKey)
{
    for (const AiChatProvider &provider : m_container.read(aiChatProvidersProvider)) {
        if (provider.providerKey == providerKey)
            return provider.configId.isEmpty() ? std::nullopt
                                               : std::optional<QString>(provider.configId);
    }
    return std::nullopt;
}

void AskPage::showProvider(const QString &providerKey)
{
    const std::optional<QString> configId = resolveConfigId(providerKey);
    if (!configId) {
        // The key may be selected while the provider list has no usable entry for it. The chat
        // area stays empty then, and a change of the list runs render again.
        clearChat();
        return;
    }
    if (m_shownKey == u"llm:"_s + *configId) {
        renderProvider();
        return;
    }
    clearChat();
    m_shownKey = u"llm:"_s + *configId;
    m_shownConfigId = configId;
    listenForLlmStreamErrors(*configId);
    const QString id = *configId;
    m_chat = new AskChatView(m_container, true, m_chatSlot);
    m_chatSlot->layout()->addWidget(m_chat);
    // Read once for this view and captured by the send handler, so the picker and the model sent
    // with a question agree for as long as the view lives.
    const bool individual = isIndividualMode();
    m_chat->setComposerSettings(providerComposerSettings(id));
    if (individual)
        m_chat->setComposerControl(new LlmModelPicker(m_container, providerKey));
    connect(m_chat, &AskChatView::sendRequested, this,
            [this, id, providerKey, individual](const AskOutgoing &question) {
                // Only members with their own keys choose the model.
                const std::optional<QString> model =
                    individual ? LlmModelPicker::effectiveModel(m_container, providerKey)
                               : std::nullopt;
                m_container.read(llmMessageListProvider(id).notifier())
                    .sendMessage(question.text, model, question.uploadIds,
                                 buildOptimisticAttachments(question.previews));
            });
    connect(m_chat, &AskChatView::stopRequested, this, [this, id] {
        m_container.read(llmMessageListProvider(id).notifier()).stopStreaming();
    });
    connect(m_chat, &AskChatView::retryMessageRequested, this, [this, id](const QString &message) {
        m_container.read(llmMessageListProvider(id).notifier()).retryMessage(message);
    });
    connect(m_chat, &AskChatView::dismissErrorRequested, this,
            [this, id] { m_container.read(llmMessageListProvider(id).notifier()).clearError(); });
    connect(m_chat, &AskChatView::retryLastSendRequested, this, [this, id] {
        m_container.read(llmMessageListProvider(id).notifier()).retryLastSend();
    });
    // Assigned to the same member the built-in chat uses, so only the chat on show drives
    // rendering.
    m_chatState = m_container.listen(llmMessageListProvider(id),
                                     [this](const LlmMessageState &) { renderProvider(); });
    m_chat->show();
    renderProvider();
}

void AskPage::renderProvider()
{
    if (!m_chat || !m_shownConfigId)
        return;
    const LlmMessageState &state = m_container.read(llmMessageListProvider(*m_shownConfigId));
    // Files may go once the first answer has named the session.
    m_chat->setComposerSettings(providerComposerSettings(*m_shownConfigId));
    m_chat->render(askChatViewState(state, speakers()));
}

// Does nothing if this slug is already joined. Without a service it returns before storing the
// slug, which leaves a later call free to try again.
void AskPage::subscribeSlug(const QString &slug)
{
    if (m_subscribedSlug == slug)
        return;
    const std::shared_ptr<ReverbService> reverb = m_container.read(reverbServiceProvider);
    if (!reverb)
        return;
    // Stored before the task starts, so a second call for the same slug in the meantime does not
    // join twice.
    m_subscribedSlug = slug;
    startDetached(
        m_container.read(messageListProvider(slug).notifier()).subscribeToChannel(*reverb), this,
        [](const VoidResult &) {});
}

void AskPage::unsubscribe()
{
    if (!m_subscribedSlug)
        return;
    // Asks the container first, so a message list that is no longer there is not read just to
    // leave its channel. The slug is reset either way.
    if (m_container.exists(messageListProvider(*m_subscribedSlug)))
        m_container.read(messageListProvider(*m_subscribedSlug).notifier())
            .unsubscribeFromChannel();
    m_subscribedSlug.reset();
}

void AskPage::onSelectedChat(const std::optional<QString> &next)
{
    if (next == m_subscribedSlug)
        return;
    // Has to run before subscribeSlug, which overwrites the slug this call needs. A missing or
    // empty selection ends with no channel joined.
    unsubscribe();
    if (!next || next->isEmpty())
        return;
    subscribeSlug(*next);
}

// Shows an error once per change, with `last` as the caller's memory of it. Going from none to "x"
// shows a toast and a second "x" does not; once the error is cleared, a new "x" shows again
// because the empty value was stored too.
void AskPage::toastStreamError(std::optional<QString> &last, const std::optional<QString> &next)
{
    if (next == last)
        return;
    last = next;
    if (!next)
        return;
    AppToast::Options options;
    options.isError = true;
    AppToast::show(AppLocalizationsExt::resolve_api_error(AppLocalizations::of(this), *next),
                   options);
}

// Listens once per slug, however often the chat is opened. The subscription is kept apart from
// m_chatState, so an error in a chat that is no longer on show still brings up a toast.
void AskPage::listenForStreamErrors(const QString &slug)
{
    if (m_shownSlugs.contains(slug))
        return;
    m_shownSlugs.insert(slug);
    const QString key = u"ask:"_s + slug;
    // Starts from the error the state holds now, so one left from earlier is not announced again
    // when the chat opens. It has to be stored before the listener can compare against it.
    m_lastStreamErrors.insert(key, m_container.read(messageListProvider(slug)).streamError);
    m_streamErrorSubs.push_back(
        m_container.listen(messageListProvider(slug), [this, key](const MessageState &state) {
            toastStreamError(m_lastStreamErrors[key], state.streamError);
        }));
}

// The counterpart for provider chats. It shares the error map and the subscription list with the
// built-in chats, and the "llm:" prefix keeps its entries separate there.
void AskPage::listenForLlmStreamErrors(const QString &configId)
{
    if (m_shownConfigIds.contains(configId))
        return;
    m_shownConfigIds.insert(configId);
    const QString key = u"llm:"_s + configId;
    m_lastStreamErrors.insert(key, m_container.read(llmMessageListProvider(configId)).streamError);
    m_streamErrorSubs.push_back(m_container.listen(
        llmMessageListProvider(configId), [this, key](const LlmMessageState &state) {
            toastStreamError(m_lastStreamErrors[key], state.streamError);
        }));
}

void AskPage::openModelMenu()
{
    // Built anew at each opening, so entries and check marks match the current state, and it
    // deletes itself on closing.
    auto *menu = new QMenu(this);
    menu->setObjectName(u"askModelMenuPopup"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::optional<QString> current = m_container.read(selectedAiProviderProvider);
    QAction *builtIn = menu->addAction(AppLocalizations::of(this).askMiravelAi());
    builtIn->setCheckable(true);
    // No selected provider means the built-in chat, so exactly then this entry is the checked one.
    builtIn->setChecked(!current);
    connect(builtIn, &QAction::triggered, this, [this] {
        m_container.read(selectedAiProviderProvider.notifier()).setState(std::nullopt);
    });
    for (const AiChatProvider &provider : m_container.read(aiChatProvidersProvider)) {
        QAction *entry = menu->addAction(provider.providerKey);
        entry->setCheckable(true);
        entry->setChecked(current == provider.providerKey);
        // Copied for the handler, because the provider list behind the loop's reference may have
        // changed by the time the entry is picked.
        const QString key = provider.providerKey;
        connect(entry, &QAction::triggered, this, [this, key] {
            m_container.read(selectedAiProviderProvider.notifier()).setState(key);
            // Choosing a provider also drops the selected session, so one picked earlier does not
            // carry over to it.
            m_container.read(selectedLlmSessionProvider.notifier()).setState(std::nullopt);
        });
    }
    // Opens under the button's lower left corner and returns at once; the choice arrives later
    // through the actions' handlers, which is why the menu lives on the heap.
    menu->popup(m_modelButton->mapToGlobal(QPoint(0, m_modelButton->height())));
}

} // namespace tavrin::ai_assistant

#include "moc_ask_page.cpp"
