#pragma once

#include "core/state/provider_container.h"
#include "features/ai_settings/domain/ai_mention_repository.h"
#include "features/ai_settings/domain/keyword_mention_input_notifier.h"
#include "features/ai_settings/in_memory_keyword_repository.h"
#include "features/chat/domain/link_previews.h"
#include "features/chat/presentation/composer/audio_recorder_notifier.h"
#include "features/chat/presentation/composer/composer_ports.h"
#include "features/chat/presentation/composer/message_input_host.h"
#include "features/chat/presentation/composer/message_input_widget.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "features/uploads/domain/upload_providers.h"
#include "features/uploads/upload_fixture.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tavrin::test {

/// The page side of the composer: records what it was handed and answers
/// as told.
class FakeComposerHost final : public MessageInputHost {
public:
    MessageInputConfig config;
    std::optional<ChatMessage> edit;
    QList<ComposerOutgoingMessage> submitted;
    bool accept = true;
    int editsEnded = 0;
    int stops = 0;

    [[nodiscard]] MessageInputConfig composerConfig() const override { return config; }
    [[nodiscard]] std::optional<ChatMessage> replyTarget() const override { return {}; }
    [[nodiscard]] std::optional<ChatMessage> editTarget() const override { return edit; }
    [[nodiscard]] QCoro::Task<bool> submitMessage(ComposerOutgoingMessage message) override
    {
        submitted.append(std::move(message));
        co_return accept;
    }
    void editEnded() override
    {
        ++editsEnded;
        edit.reset();
    }
    void stopGenerating() override { ++stops; }
};

/// What the fake microphone was told, and what it gives back.
struct FakeMicrophone {
    std::function<void(double)> level;
    QString path;
    int starts = 0;
    int cancels = 0;
    std::optional<QString> startError;
};

/// A microphone that writes a small file instead of recording.
class FakeRecorderGateway final : public AudioRecorderGateway {
public:
    explicit FakeRecorderGateway(std::shared_ptr<FakeMicrophone> mic)
        : m_mic(std::move(mic))
    {
    }
    std::optional<QString> start(QString path, std::function<void(double)> onLevel) override
    {
        if (m_mic->startError)
            return m_mic->startError;
        ++m_mic->starts;
        m_mic->path = path;
        m_mic->level = std::move(onLevel);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(2048, '\x11'));
        return std::nullopt;
    }
    QCoro::Task<std::optional<RecordedClip>> stop() override
    {
        co_return RecordedClip{m_mic->path, std::chrono::milliseconds(3000)};
    }
    void cancel() override
    {
        ++m_mic->cancels;
        QFile::remove(m_mic->path);
    }

private:
    std::shared_ptr<FakeMicrophone> m_mic;
};

/// Pages' Open Graph records by address; anything else has none.
class FakeOpenGraph final : public OpenGraphFetcher {
public:
    QHash<QString, OpenGraphRecord> pages;
    int fetches = 0;
    QCoro::Task<Result<std::optional<OpenGraphRecord>>> fetchOpenGraph(QString address) override
    {
        ++fetches;
        if (pages.contains(address))
            co_return Success{std::optional<OpenGraphRecord>(pages.value(address))};
        co_return Success{std::optional<OpenGraphRecord>()};
    }
    QCoro::Task<VoidResult> fetchPicture(QString, QString) override
    {
        co_return VoidResult(Failure{QStringLiteral("no pictures here")});
    }
    [[nodiscard]] bool isTimeout(const Failure &) const override { return false; }
};

/// A composer in a window, over the real upload list and the in-process
/// service, on the test clock; typing notices are recorded.
class ComposerFixture : public UploadFixture {
protected:
    void SetUp() override
    {
        UploadFixture::SetUp();
        // The composer's temporary files go to a folder of this test only:
        // its cache folder, as on a machine without a runtime folder.
        m_savedTmp = qgetenv("TMPDIR");
        m_savedCache = qgetenv("XDG_CACHE_HOME");
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", m_dir.filePath(QStringLiteral("tmp")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toLocal8Bit());
        qunsetenv("XDG_RUNTIME_DIR");
        AppToast::reset();
        setKitClock(&m_clock);
        m_host.config.slug = QStringLiteral("room-a");
        m_host.config.conversationId = QStringLiteral("c-1");
        // The member list needs the room's repository; its own tests cover it.
        m_host.config.enableMemberMentions = false;
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(720, 560);
        // A page of the navigator, as a conversation page is.
        m_page = new QWidget;
        m_pushed = m_window->push(m_page);
        m_scope = new LocalizationScope(m_window.get(), AppLocalizations::forLanguageCode(u"en"));
    }

    void TearDown() override
    {
        m_composer = nullptr;
        AppToast::reset();
        m_window.reset();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        m_container.reset();
        // An upload still on its way keeps its repository, which reads this
        // fixture's clock and random source: let it end first.
        EXPECT_TRUE(advanceUntil([this] {
            return std::ranges::all_of(m_repositories, [](const auto &r) { return r.expired(); });
        }));
        setKitClock(nullptr);
        AppToast::reset();
        qputenv("TMPDIR", m_savedTmp);
        restoreEnvironment("XDG_CACHE_HOME", m_savedCache);
        restoreEnvironment("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    static void restoreEnvironment(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    std::unique_ptr<ProviderContainer> makeContainer()
    {
        std::vector<Override> overrides;
        std::shared_ptr<FileUploadRepositoryImpl> repository = makeRepository();
        m_repositories.push_back(repository);
        overrides.push_back(uploadFileUseCaseProvider.overrideWithValue(
            std::make_shared<UploadFileUseCase>(std::move(repository))));
        overrides.push_back(composerTypingSenderProvider.overrideWithValue(
            ComposerTypingSender([this](bool typing, QString slug) {
                m_typing.append({typing, slug});
            })));
        overrides.push_back(openGraphFetcherProvider.overrideWithValue(
            std::shared_ptr<OpenGraphFetcher>(m_openGraph)));
        const std::shared_ptr<FakeMicrophone> mic = m_mic;
        overrides.push_back(
            audioRecorderGatewayProvider.overrideWithValue(AudioRecorderGatewayFactory(
                [mic] { return std::make_unique<FakeRecorderGateway>(mic); })));
        overrides.push_back(aiMentionRepositoryProvider.overrideWithValue(
            std::shared_ptr<AiMentionRepository>(m_keywords)));
        overrides.push_back(keywordCheckUserIdProvider.overrideWithValue(QStringLiteral("u1")));
        for (const Override &extra : m_extraOverrides)
            overrides.push_back(extra);
        return std::make_unique<ProviderContainer>(std::move(overrides), m_clock);
    }

    MessageInputWidget &composer()
    {
        if (!m_container)
            m_container = makeContainer();
        if (!m_composer) {
            m_composer = new MessageInputWidget(*m_container, m_host, m_page);
            m_composer->setGeometry(0, 0, 720, 300);
            m_window->show();
            m_composer->show();
        }
        return *m_composer;
    }

    void closeComposer()
    {
        delete m_composer;
        m_composer = nullptr;
    }

    template <class W>
    W *child(const char *name)
    {
        W *found = composer().findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    /// Runs the loop until `done`. With `advanceBackoff`, a due wait of up
    /// to 8 s (the uploads' retry back-off) is advanced on the test clock once
    /// the loop has had a turn; the 10 s request time-outs never fall due.
    bool settle(const std::function<bool()> &done, bool advanceBackoff = false, int guardMs = 30000)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done()) {
            if (elapsed.elapsed() > guardMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (!advanceBackoff)
                continue;
            const auto due = m_clock.nextDueIn();
            if (due && *due <= std::chrono::seconds(8))
                m_clock.advance(*due);
        }
        return true;
    }

    struct TypingNotice {
        bool typing;
        QString slug;
        bool operator==(const TypingNotice &) const = default;
    };

    FakeComposerHost m_host;
    std::unique_ptr<Navigator> m_window;
    QWidget *m_page = nullptr;
    std::optional<QCoro::Task<std::optional<QVariant>>> m_pushed;
    LocalizationScope *m_scope = nullptr;
    std::unique_ptr<ProviderContainer> m_container;
    std::vector<std::weak_ptr<FileUploadRepositoryImpl>> m_repositories;
    MessageInputWidget *m_composer = nullptr;
    QList<TypingNotice> m_typing;
    std::shared_ptr<FakeMicrophone> m_mic = std::make_shared<FakeMicrophone>();
    std::shared_ptr<FakeOpenGraph> m_openGraph = std::make_shared<FakeOpenGraph>();
    QByteArray m_savedTmp;
    QByteArray m_savedCache;
    QByteArray m_savedRuntime;
    /// Set before the first composer(): ports a test replaces.
    std::vector<Override> m_extraOverrides;
    /// The conversation's AI keywords; none unless a test adds some.
    std::shared_ptr<InMemoryKeywordRepository> m_keywords =
        std::make_shared<InMemoryKeywordRepository>();
};

} // namespace tavrin::test
