/*
 * Stands in for a real audio player behind ChatAudioGateway, so a test can check what it was told
 * and script how it answers. setUrl and setFile both go through load, which logs the source, may
 * wait on the hold, and then makes it the loaded one. resume and duration look up their scripted
 * answers by that loaded source.
 */
#pragma once

#include "core/async/wake_once.h"
#include "features/chat/domain/chat_audio_player_notifier.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavrin::test {

/// A player that records what it is told. Loads of a held source wait until
/// released; a source listed in `failures` fails its resume.
class ScriptedAudioGateway final : public ChatAudioGateway {
public:
    Events events;
    QStringList calls;
    // Keyed by the prefixed source, as load receives it: setUrl("a") is matched by "url:a", not
    // "a". The same holds for lengths and heldSource.
    QHash<QString, Failure> failures;
    QHash<QString, std::chrono::milliseconds> lengths;
    QString heldSource;
    std::shared_ptr<WakeOnce> hold;
    QString loaded;

    void setEvents(Events e) override { events = std::move(e); }
    QCoro::Task<VoidResult> setUrl(QString url) override
    {
        return load(QStringLiteral("url:") + url);
    }
    QCoro::Task<VoidResult> setFile(QString path) override
    {
        return load(QStringLiteral("file:") + path);
    }
    QCoro::Task<VoidResult> resume() override
    {
        calls.append(QStringLiteral("resume"));
        if (const auto f = failures.constFind(loaded); f != failures.constEnd())
            co_return VoidResult(*f);
        co_return VoidResult::success();
    }
    QCoro::Task<VoidResult> pause() override
    {
        calls.append(QStringLiteral("pause"));
        co_return VoidResult::success();
    }
    QCoro::Task<VoidResult> stop() override
    {
        calls.append(QStringLiteral("stop"));
        co_return VoidResult::success();
    }
    QCoro::Task<std::optional<std::chrono::milliseconds>> duration() override
    {
        std::optional<std::chrono::milliseconds> length;
        if (lengths.contains(loaded))
            length = lengths.value(loaded);
        co_return length;
    }

private:
    QCoro::Task<VoidResult> load(QString source)
    {
        calls.append(source);
        if (source == heldSource && hold) {
            // The local copy keeps the WakeOnce alive while this load is suspended, even if a test
            // replaces or clears hold meanwhile.
            const std::shared_ptr<WakeOnce> wait = hold;
            co_await *wait;
        }
        // Set only after the wait, so during a held load resume and duration still answer for the
        // previous source.
        loaded = source;
        co_return VoidResult::success();
    }
};

} // namespace tavrin::test
