// The AI chat page's cleanup of the built-in assistant's conversation: the
// menu under the app bar's button, the confirmation, the blocking overlay and
// the request, then the list reloaded from the service.

#include "features/ai_assistant/presentation/ask_page.h"

#include "core/async/detached_task.h"
#include "core/state/provider_container.h"
#include "features/ai_assistant/domain/ai_assistant_providers.h"
#include "shared/dialogs/blocking_progress_route.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/feedback/app_toast.h"
#include "shared/theme/answer_colors.h"
#include "shared/theme/theme_controller.h"

#include <QMenu>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {

QString AskPage::cleanupIcon(CleanupOption option)
{
    switch (option) {
    case CleanupOption::None: return u"assets/svgs/clock.svg"_s;
    case CleanupOption::Week: return u"assets/svgs/1W.svg"_s;
    case CleanupOption::Month: return u"assets/svgs/1M.svg"_s;
    }
    return u"assets/svgs/clock.svg"_s;
}

void AskPage::openCleanupMenu()
{
    if (m_cleanupRunning)
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(u"askCleanupMenu"_s);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<CleanupChoice, QString> entries[] = {
        {CleanupChoice::Now, u"Clean Now"_s},
        {CleanupChoice::Week, u"Every 7 days"_s},
        {CleanupChoice::Month, u"Every 30 days"_s}};
    const CleanupOption current = m_container.read(cleanupOptionProvider);
    // A provider's sessions are only deleted now; no schedule applies to them.
    const std::optional<QString> providerKey = m_container.read(selectedAiProviderProvider);
    for (const auto &[choice, text] : entries) {
        if (providerKey && choice != CleanupChoice::Now)
            continue;
        QAction *entry = menu->addAction(text);
        entry->setObjectName(choice == CleanupChoice::Now    ? u"askCleanupNow"_s
                             : choice == CleanupChoice::Week ? u"askCleanupWeek"_s
                                                             : u"askCleanupMonth"_s);
        entry->setCheckable(choice != CleanupChoice::Now);
        entry->setChecked((choice == CleanupChoice::Week && current == CleanupOption::Week) ||
                          (choice == CleanupChoice::Month && current == CleanupOption::Month));
        const CleanupChoice picked = choice;
        connect(entry, &QAction::triggered, this, [this, picked, providerKey] {
            if (providerKey)
                startDetached(runLlmCleanup(*providerKey), this, [] {});
            else
                startDetached(runCleanup(picked), this, [] {});
        });
    }
    menu->popup(m_cleanupButton->mapToGlobal(QPoint(0, m_cleanupButton->height())));
}

void AskPage::hideCleanupOverlay()
{
    if (m_overlay)
        m_overlay->close();
    m_overlay = nullptr;
}

QCoro::Task<> AskPage::runCleanup(CleanupChoice choice)
{
    // One cleanup at a time: a second tap while one is asked or runs is ignored.
    if (m_cleanupRunning)
        co_return;
    const QString slug =
        m_container.read(selectedChatProvider)
            .value_or(m_container.read(personalChatSlugProvider).value_or(QString()));
    AppToast::Options error;
    error.isError = true;
    if (slug.isEmpty()) {
        AppToast::show(u"No conversation selected"_s, error);
        co_return;
    }
    m_cleanupRunning = true;
    QPointer<AskPage> self(this);
    const QString message = choice == CleanupChoice::Now
                                ? u"Do you want to delete all chat records."_s
                            : choice == CleanupChoice::Week
                                ? u"Chat records will be automatically cleared every 7 days."_s
                                : u"Chat records will be automatically cleared every 30 days."_s;
    ConfirmDialogOptions options;
    options.showCancel = false;
    options.icon = u"assets/svgs/ai_assistance_chat_delete.svg"_s;
    options.titleColor = answerColors().brand;
    options.confirmBgColor = theme().scheme.error;
    auto asking =
        confirmThenBlock(u"Are you sure to Cleanup Records?"_s, message, u"Confirm"_s, options);
    if (!co_await std::move(asking) || !self)
        co_return;
    std::shared_ptr<AssistantSetupRepository> repository =
        m_container.read(assistantSetupRepositoryProvider);
    Result<bool> done = Failure{u"Invalid cleanup option"_s};
    switch (choice) {
    case CleanupChoice::Now: {
        const ClearRange range = clearNowRange(m_container.clock().now());
        auto clearing = repository->clearMessagesByTime(slug, range.from, range.to);
        done = co_await std::move(clearing);
        break;
    }
    case CleanupChoice::Week:
    case CleanupChoice::Month: {
        auto setting = repository->setRetention(slug, choice == CleanupChoice::Week ? 7 : 30);
        done = co_await std::move(setting);
        break;
    }
    }
    if (!self)
        co_return; // the page's destructor closed the overlay
    hideCleanupOverlay();
    m_cleanupRunning = false;
    if (const Failure *failure = done.failure()) {
        AppToast::show(failure->message, error);
        co_return;
    }
    AppToast::Options success;
    success.isSuccess = true;
    switch (choice) {
    case CleanupChoice::Now: {
        AppToast::show(u"Chat history cleared"_s, success);
        MessageNotifier &notifier = m_container.read(messageListProvider(slug).notifier());
        auto emptying = notifier.clearCachedAndEmpty();
        co_await std::move(emptying);
        if (!self)
            co_return;
        // What the service kept, if anything, comes back rather than an
        // assumed empty conversation.
        auto reloading = m_container.read(messageListProvider(slug).notifier()).loadMessages(true);
        co_await std::move(reloading);
        break;
    }
    case CleanupChoice::Week:
        AppToast::show(u"Cleanup scheduled \u2014 chats will clear every 7 days"_s, success);
        m_container.read(cleanupOptionProvider.notifier()).setState(CleanupOption::Week);
        break;
    case CleanupChoice::Month:
        AppToast::show(u"Cleanup scheduled \u2014 chats will clear every 30 days"_s, success);
        m_container.read(cleanupOptionProvider.notifier()).setState(CleanupOption::Month);
        break;
    }
}

} // namespace tavrin::ai_assistant
