/*
 * Gives tests an in-memory settings service and application language that they can script and read
 * back. A repository call logs itself first, then waits if a hold was armed, and only then picks
 * its answer, so answers queued while a save is held still reach it. The language sink switches at
 * once and keeps each code it was given.
 */
#pragma once

#include "features/settings/domain/app_language_sink.h"
#include "features/settings/domain/settings_repository.h"

#include <QFuture>
#include <QPromise>
#include <QStringList>

#include <QCoroFuture>

#include <memory>
#include <optional>
#include <vector>

namespace tavrin::test {

/// The account settings with scripted answers: saves succeed unless a
/// failure is queued; a held call waits until the test releases it.
class FakeSettingsRepository final : public SettingsRepository {
public:
    QCoro::Task<Result<AppSettings>> fetchSettings() override
    {
        ++fetches;
        auto waiting = holdNext();
        co_await std::move(waiting);
        if (fetchFailure)
            co_return *fetchFailure;
        co_return Result<AppSettings>::success(remote);
    }

    QCoro::Task<VoidResult> updateSetting(QString key, QString value) override
    {
        saved.push_back({key, value});
        auto waiting = holdNext();
        co_await std::move(waiting);
        co_return takeAnswer();
    }

    QCoro::Task<VoidResult> updateListSetting(QString key, QStringList values) override
    {
        saved.push_back({key, values.join(u',')});
        auto waiting = holdNext();
        co_await std::move(waiting);
        co_return takeAnswer();
    }

    /// The next call waits until release().
    void holdNextCall() { m_holdNext = true; }
    void release()
    {
        if (!m_gate)
            return;
        // The member is cleared before the promise finishes, so a resumed call finds no old gate
        // in its way.
        auto gate = std::move(m_gate);
        gate->addResult(true);
        gate->finish();
    }

    std::optional<Failure> fetchFailure;
    AppSettings remote;
    std::vector<std::optional<Failure>> answers; ///< front first; empty: success
    std::vector<std::pair<QString, QString>> saved;
    int fetches = 0;

private:
    QCoro::Task<> holdNext()
    {
        if (!m_holdNext)
            co_return;
        // One call uses up the flag: calls made while it waits pass straight through.
        m_holdNext = false;
        m_gate = std::make_shared<QPromise<bool>>();
        m_gate->start();
        QFuture<bool> released = m_gate->future();
        (void)co_await released;
    }

    VoidResult takeAnswer()
    {
        // Each save uses up one entry, and a queued nullopt is a success: {nullopt, failure}
        // accepts the first save and refuses the second.
        if (answers.empty())
            return VoidResult::success();
        std::optional<Failure> answer = answers.front();
        answers.erase(answers.begin());
        if (answer)
            return *answer;
        return VoidResult::success();
    }

    bool m_holdNext = false;
    std::shared_ptr<QPromise<bool>> m_gate;
};

/// The application's language as a plain value with a log of changes.
class RecordingLanguageSink final : public AppLanguageSink {
public:
    QString currentLanguageCode() const override { return code; }
    QCoro::Task<bool> applyLanguageCode(QString next) override
    {
        applied.append(next);
        code = next;
        co_return true;
    }

    QString code = QStringLiteral("en");
    QStringList applied;
};

} // namespace tavrin::test
