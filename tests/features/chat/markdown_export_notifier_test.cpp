/*
 * Exports a chat message as a Markdown file through a notifier, with a scripted message source and
 * a real file saver that writes below a folder chosen by the test. The notifier looks the message
 * up by id, asks for the full text when the loaded body is cut short, and passes the bytes to a
 * save callback. Its progress and outcome are read from state() until acknowledgeResult() clears
 * them. A WakeOnce shared with the callback can hold a save half way, so that the running state
 * can be observed.
 */
#include "core/async/wake_once.h"
#include "core/time/fake_clock.h"
#include "features/chat/domain/message_markdown_export_notifier.h"
#include "support/run_task.h"
#include "utils/files/save_file_util.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

class ScriptedMessageSource final : public MarkdownExportMessageSource {
public:
    QHash<QString, ChatMessage> loaded;
    std::optional<ChatMessage> full;

    std::optional<ChatMessage> loadedMessage(const QString &id) override
    {
        // QHash::value() gives a default-built message for a missing key, so the key is tested
        // first to keep "not loaded" apart from "loaded but empty".
        if (!loaded.contains(id))
            return std::nullopt;
        return loaded.value(id);
    }
    QCoro::Task<std::optional<ChatMessage>> fullMessage(QString) override
    {
        // The requested id is not looked at: whatever the test put in full is the answer, and an
        // unset full stands for a text that cannot be had.
        std::optional<ChatMessage> out = full;
        co_return out;
    }
};

// A coroutine that takes its arguments by value, so that its frame owns the saver, the hold and
// the bytes while it is suspended and the calling lambda has long returned.
QCoro::Task<bool> saveInto(std::shared_ptr<const SaveFileUtil> saver,
                           std::shared_ptr<WakeOnce> hold, QByteArray bytes, QString extension,
                           QString identifier)
{
    // A null hold means the save goes ahead without a pause.
    if (hold)
        co_await *hold;
    auto save =
        saver->saveFileSilently(std::move(bytes), std::move(extension), std::move(identifier));
    const bool saved = co_await std::move(save);
    co_return saved;
}

class MarkdownExport : public ::testing::Test {
protected:
    std::unique_ptr<MessageMarkdownExportNotifier> notifierSavingTo(const QString &folder)
    {
        // The saver and the present value of m_hold are copied into the callback. A test that
        // wants a held save must therefore set m_hold before it calls this.
        auto saver = std::make_shared<const SaveFileUtil>(folder, m_clock, QTimeZone::utc());
        return std::make_unique<MessageMarkdownExportNotifier>(
            m_source,
            [saver, hold = m_hold](QByteArray bytes, QString extension, QString identifier) {
                return saveInto(saver, hold, std::move(bytes), std::move(extension),
                                std::move(identifier));
            },
            u"report-1"_s);
    }

    FakeClock m_clock;
    QTemporaryDir m_dir;
    std::shared_ptr<ScriptedMessageSource> m_source = std::make_shared<ScriptedMessageSource>();
    /// Holds every save until woken, when a test sets it.
    std::shared_ptr<WakeOnce> m_hold;
};

TEST_F(MarkdownExport, WritesAMarkdownFileIntoFiles)
{
    ChatMessage message;
    message.id = u"m1"_s;
    message.senderName = u"a/b:c"_s;
    message.message = u"Hi *there*"_s;
    // The loaded copy is marked as cut short, which sends the notifier to fullMessage() for the
    // whole text checked at the end.
    message.seeMore = true;
    m_source->loaded.insert(message.id, message);
    ChatMessage full = message;
    full.seeMore = false;
    full.message = u"Hi *there*, the whole text"_s;
    m_source->full = full;

    m_hold = std::make_shared<WakeOnce>();
    auto exporter = notifierSavingTo(m_dir.path());
    // A QCoro task starts running when it is called, so the export has already reached the hold
    // here and the state names the message before anything waits for the task.
    auto running = exporter->exportMessage(u"Attachments"_s, u"m1"_s);
    EXPECT_EQ(exporter->state().exportingMessageId, u"m1"_s);
    test::runTask(exporter->exportMessage(u"Attachments"_s, u"m1"_s)); // ignored while running
    m_hold->wake();
    test::runTask(std::move(running));
    EXPECT_TRUE(exporter->state().justSaved);
    EXPECT_EQ(exporter->state().exportingMessageId, std::nullopt);
    const QDir files(m_dir.path() + u"/myMiravelDownloads/Files"_s);
    const QStringList written = files.entryList(QDir::Files);
    // One file after two calls shows that the second export wrote nothing.
    ASSERT_EQ(written.size(), 1);
    // The slash and the colon of the sender name "a/b:c" each become an underscore in the file
    // name.
    EXPECT_TRUE(written.first().startsWith(u"a_b_c "_s));
    EXPECT_TRUE(written.first().endsWith(u".md"_s));
    QFile file(files.filePath(written.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The text comes from the full message, not the loaded one, and its asterisks are escaped so
    // that Markdown shows them literally.
    EXPECT_TRUE(file.readAll().contains("Hi \\*there\\*, the whole text\n"));
    exporter->acknowledgeResult();
    EXPECT_EQ(exporter->state(), MessageMarkdownExportState{});
}

TEST_F(MarkdownExport, FailuresAreToldOnce)
{
    // Folders cannot be made by ordinary means under /sys, so a save that gets as far as the disk
    // fails.
    auto exporter = notifierSavingTo(u"/sys/tavrin-markdown-export-test"_s);
    test::runTask(exporter->exportMessage(u"Attachments"_s, u"absent"_s));
    EXPECT_EQ(exporter->state().failure, MessageMarkdownExportFailure::contentUnavailable);

    ChatMessage message;
    message.id = u"m2"_s;
    message.senderName = u"Ann"_s;
    m_source->loaded.insert(message.id, message);
    test::runTask(exporter->exportMessage(u"Attachments"_s, u"m2"_s));
    EXPECT_EQ(exporter->state().failure, MessageMarkdownExportFailure::writeFailed);
    EXPECT_FALSE(exporter->state().justSaved);
    exporter->acknowledgeResult();
    EXPECT_EQ(exporter->state().failure, std::nullopt);

    // A cut-short body whose full text cannot be had: the export just ends.
    message.seeMore = true;
    // Inserting under an id that is already there replaces the earlier message.
    m_source->loaded.insert(message.id, message);
    m_source->full.reset();
    // Compared with the default state as a whole: neither a failure nor a success is left to show.
    test::runTask(exporter->exportMessage(u"Attachments"_s, u"m2"_s));
    EXPECT_EQ(exporter->state(), MessageMarkdownExportState{});
}

} // namespace
} // namespace tavrin
