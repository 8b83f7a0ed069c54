#include "features/chat/presentation/chat_page/chat_page_composer.h"

#include "core/state/provider_container.h"
#include "features/chat/presentation/chat_page/chat_detail_page.h"
#include "features/chat/presentation/composer/message_input_host.h"
#include "features/chat/presentation/composer/message_input_widget.h"
#include "features/chat/presentation/room_providers.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

class ChatPageComposerHost final : public MessageInputHost {
public:
    ChatPageComposerHost(ProviderContainer &container, ChatDetailPage &page)
        : m_container(container)
        , m_page(&page)
    {
    }

    [[nodiscard]] MessageInputConfig composerConfig() const override
    {
        MessageInputConfig config;
        if (!m_page)
            return config;
        const ChatDetailPageConfig &page = m_page->config();
        config.slug = page.slug;
        config.conversationId = page.conversation ? page.conversation->id : QString();
        config.enableMemberMentions =
            !(page.conversation && page.conversation->type == u"private"_s);
        config.enableKeywordMentions = !page.isExternal;
        return config;
    }

    [[nodiscard]] std::optional<ChatMessage> replyTarget() const override
    {
        return m_page ? m_container.read(replyToMessageProvider(m_page->slug())) : std::nullopt;
    }

    [[nodiscard]] std::optional<ChatMessage> editTarget() const override
    {
        return m_container.read(editingMessageProvider);
    }

    [[nodiscard]] QCoro::Task<bool> submitMessage(ComposerOutgoingMessage message) override
    {
        return submit(m_page, std::move(message));
    }

    void editEnded() override
    {
        m_container.read(editingMessageProvider.notifier()).setState(std::optional<ChatMessage>());
    }

private:
    [[nodiscard]] static QCoro::Task<bool> submit(QPointer<ChatDetailPage> page,
                                                  ComposerOutgoingMessage message)
    {
        if (!page)
            co_return false;
        ChatSendArgs args;
        args.attachmentPreviews = message.attachmentPreviews;
        args.expirySeconds = message.expiry ? message.expiry->seconds : std::nullopt;
        args.spotlightUploadIds = message.spotlightUploadIds;
        args.uploadIds = message.uploadIds;
        auto sending = page->send(std::move(message.body), message.type, std::move(args));
        co_return co_await std::move(sending);
    }

    ProviderContainer &m_container;
    QPointer<ChatDetailPage> m_page;
};

} // namespace

void attachChatPageComposer(ProviderContainer &container, ChatDetailPage &page)
{
    auto host = std::make_shared<ChatPageComposerHost>(container, page);
    auto *composer = new MessageInputWidget(container, *host);
    composer->setObjectName(u"messageInput"_s);
    const QPointer<MessageInputWidget> input(composer);
    page.setComposer(composer, host);
    page.onFilesDropped = [input](QList<QUrl> urls) {
        QStringList paths;
        for (const QUrl &url : urls) {
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        }
        if (input && !paths.isEmpty())
            input->handleDroppedFiles(paths);
    };
    page.onSlugChanged = [input] {
        if (input)
            input->refreshFromHost();
    };
    page.onEditTargetChanged = [input](std::optional<ChatMessage> target) {
        if (!input)
            return;
        if (target)
            input->loadContentForEdit(std::move(*target));
        else
            input->clearInputsForEdit();
    };
}

} // namespace tavrin
