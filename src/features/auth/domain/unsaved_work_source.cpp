/*
 * Supplies the default answers, nothing unsaved and nothing to offer, for programs that install no
 * real source.
 */
#include "features/auth/domain/unsaved_work_source.h"

namespace tavrin {

UnsavedWorkSource::~UnsavedWorkSource() = default;

QCoro::Task<LogoutUnsavedWork> UnsavedWorkSource::query()
{
    co_return LogoutUnsavedWork{};
}

void UnsavedWorkSource::offerTranscriptDraft() {}

} // namespace tavrin
