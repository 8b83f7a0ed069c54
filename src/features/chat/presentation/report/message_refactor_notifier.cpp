/*
 * Decides whether a text may be rewritten and runs the rewrite through the use case.
 * rewriteRefusal is a check for the caller; refactor does not apply it itself. refactor marks the
 * state as loading, waits, records the outcome in the state if the notifier still lives, and
 * returns the text in either case. The translation notifier beside it holds a state that nothing
 * here changes.
 */
#include "features/chat/presentation/report/message_refactor_notifier.h"

#include "core/logging/dev_log.h"
#include "core/network/failure_log.h"
#include "features/chat/presentation/report/report_logging.h"
#include "features/chat/presentation/report/sub_report_side_sheet_notifier.h"

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

constexpr QStringView kRefactorComponent = u"MessageRefactorNotifier";

} // namespace

std::optional<RewriteRefusal> rewriteRefusal(const QString &plainText, bool applyWordLimit)
{
    if (plainText.trimmed().isEmpty())
        return RewriteRefusal::EmptyText;
    // Exactly 800 words pass and 801 are refused. With `applyWordLimit` false the words are not
    // counted at all.
    if (applyWordLimit && reportWordCount(plainText) > kReportRewriteWordLimit)
        return RewriteRefusal::OverWordLimit;
    return std::nullopt;
}

MessageRefactorNotifier::MessageRefactorNotifier(std::shared_ptr<RefactorMessageUseCase> refactor)
    : StateNotifier(MessageRefactorState{})
    , m_refactor(std::move(refactor))
{
}

MessageRefactorNotifier::~MessageRefactorNotifier() = default;

QCoro::Task<std::optional<QString>> MessageRefactorNotifier::refactor(QString text)
{
    if (state().isLoading)
        co_return std::nullopt;
    const AliveToken refactorAlive = m_alive.token();
    devLog(lcReportState(), kRefactorComponent, u"refactor start"_s);
    auto next = state();
    next.error.reset();
    next.isLoading = true;
    setState(std::move(next));
    std::shared_ptr<RefactorMessageUseCase> useCase = m_refactor;
    auto rewriting = useCase->call(std::move(text));
    const Result<QString> answer = co_await std::move(rewriting);
    if (const Failure *failure = answer.failure()) {
        devWarn(lcReportState(), kRefactorComponent, u"error — "_s + failureLogText(*failure));
        // Only the state needs the notifier; the log line and the return value use locals, so they
        // work after it is gone.
        if (refactorAlive) {
            auto failed = state();
            failed.error = failure->message;
            failed.isLoading = false;
            setState(std::move(failed));
        }
        co_return std::nullopt;
    }
    devLog(lcReportState(), kRefactorComponent, u"success"_s);
    QString rewritten = *answer.data();
    if (refactorAlive) {
        auto done = state();
        done.error.reset();
        done.isLoading = false;
        // Nothing here sets this back: a later failure leaves it true.
        done.hasRefactoredOnce = true;
        setState(std::move(done));
    }
    co_return rewritten;
}

void MessageRefactorNotifier::clearError()
{
    auto next = state();
    next.error.reset();
    setState(std::move(next));
}

DraftTranslationNotifier::DraftTranslationNotifier()
    : StateNotifier(DraftTranslationState{})
{
}

void DraftTranslationNotifier::toggle() {}

} // namespace tavrin
