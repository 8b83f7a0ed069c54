#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "core/state/override.h"
#include "features/chat/domain/chat_repositories.h"

namespace tavrin {

class Clock;

/// The report drafts on the service ("/message-drafts") over the shared
/// client. Create, update and send go as multipart forms with one
/// "upload_ids[]" field per upload id; lists ask 30 a page. Failures carry the
/// service's message for a transport fault and the operation's own text for a
/// success status it does not accept. Keeps no state.
class MessageDraftRepositoryImpl final
    : public MessageDraftRepository
    , private BaseAPIRepo {
public:
    static constexpr int kDraftPageSize = 30;

    /// `service` and `clock` must outlive the repository.
    MessageDraftRepositoryImpl(BaseAPIService &service, Clock &clock);

    [[nodiscard]] QCoro::Task<Result<PaginatedMessageDrafts>>
    getMessageDrafts(std::optional<int> page, std::optional<int> perPage,
                     std::optional<QString> slug) override;
    [[nodiscard]] QCoro::Task<Result<MessageDraft>> createMessageDraft(DraftWrite draft) override;
    [[nodiscard]] QCoro::Task<Result<MessageDraft>> updateMessageDraft(QString draftId,
                                                                       DraftWrite draft) override;
    [[nodiscard]] QCoro::Task<Result<QString>> sendMessageDraft(QString draftId,
                                                                DraftWrite draft) override;
    [[nodiscard]] QCoro::Task<Result<QString>> deleteMessageDraft(QString draftId) override;

private:
    [[nodiscard]] QCoro::Task<Result<MessageDraft>> writeDraft(QString path, DraftWrite draft,
                                                               QString refusedText);

    Clock &m_clock;
};

/// The form fields of a draft write, in the order the service documents.
[[nodiscard]] QList<MultipartField>
messageDraftForm(const MessageDraftRepository::DraftWrite &draft);

/// Makes messageDraftRepositoryProvider answer this repository on the service
/// at `baseUrl` (DEFAULT_URL).
[[nodiscard]] Override messageDraftRepositoryImplOverride(QString baseUrl);

} // namespace tavrin
