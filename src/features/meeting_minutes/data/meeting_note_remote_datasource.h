#pragma once

#include "base_repositories/api/base_api_repo.h"
#include "features/meeting_minutes/domain/meeting_note.h"

namespace tavrin {

/// The service's routes of the signed-in user's own key note.
class MeetingNoteRemoteDatasource final : public BaseAPIRepo {
public:
    using BaseAPIRepo::BaseAPIRepo;

    /// A 404 is no note yet (an empty note); only an exact 200 is success,
    /// and a body that is no object also reads as no note yet.
    [[nodiscard]] QCoro::Task<Result<MeetingNote>> getMyNote(QString minuteId);
    /// 200 or 201 is success; the sent note when the body is no object.
    [[nodiscard]] QCoro::Task<Result<MeetingNote>> saveMyNote(QString keyNote, QString minuteId,
                                                              MeetingNoteStatus status);
};

/// Forwards to the data source, results unchanged.
class MeetingNoteRepositoryImpl final : public MeetingNoteRepository {
public:
    explicit MeetingNoteRepositoryImpl(std::unique_ptr<MeetingNoteRemoteDatasource> remote);
    ~MeetingNoteRepositoryImpl() override;

    [[nodiscard]] QCoro::Task<Result<MeetingNote>> getMyNote(QString minuteId) override;
    [[nodiscard]] QCoro::Task<Result<MeetingNote>> saveMyNote(QString keyNote, QString minuteId,
                                                              MeetingNoteStatus status) override;

private:
    std::unique_ptr<MeetingNoteRemoteDatasource> m_remote;
};

} // namespace tavrin
