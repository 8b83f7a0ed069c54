#include "base_repositories/local_persistence/sql_connection.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::ErrorReportEndpoint;
using test::waitUntil;

struct StoredState {
    QSet<QString> sent;
    QSet<QString> waiting;
    QHash<QString, int> exceptionRows;
    QString integrity;
};

StoredState readStore(const QString &file)
{
    StoredState state;
    SqlConnection db;
    if (db.open(file).isFailure())
        return state;
    auto rows = db.select<std::pair<QString, bool>>(
        u"SELECT event_id, sent_at IS NOT NULL FROM report_events;"_s, {}, [](const SqlRow &r) {
            return std::pair{r.text(0), r.boolean(1)};
        });
    for (const auto &[id, sent] : *rows.data())
        (sent ? state.sent : state.waiting).insert(id);
    auto children = db.select<std::pair<QString, qint64>>(
        u"SELECT event_id, count(*) FROM report_exceptions GROUP BY event_id;"_s, {},
        [](const SqlRow &r) {
            return std::pair{r.text(0), r.int64(1)};
        });
    for (const auto &[id, count] : *children.data())
        state.exceptionRows.insert(id, int(count));
    auto check = db.select<QString>(u"PRAGMA integrity_check;"_s, {},
                                    [](const SqlRow &r) { return r.text(0); });
    state.integrity = check.data()->empty() ? QString() : check.data()->front();
    return state;
}

class Helper final {
public:
    Helper(const QString &folder, const QUrl &endpoint, bool idle)
    {
        QStringList args{folder, endpoint.toString(),
                         QString::fromLatin1(ErrorReportEndpoint::kProjectKey)};
        if (idle)
            args << u"--idle"_s;
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            m_buffer += m_process.readAllStandardOutput();
            qsizetype newline;
            while ((newline = m_buffer.indexOf('\n')) >= 0) {
                printed << QString::fromLatin1(m_buffer.left(newline));
                m_buffer.remove(0, newline + 1);
            }
        });
        m_process.start(QStringLiteral(TAVRIN_REPORT_KILL_HELPER), args);
    }
    ~Helper() { kill(); }

    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill(); // SIGKILL
        m_process.waitForFinished();
    }

    QStringList printed;

private:
    QProcess m_process;
    QByteArray m_buffer;
};

// No event that was printed is lost or half-stored, every one reaches the
// endpoint, and the endpoint stores none twice; a repeat post only follows a
// kill that fell between the endpoint's 2xx and the mark.
TEST(ReportKill, TwentyKillsLoseNothingAndRepostOnlyWhatWasUnmarked)
{
    test::FakeService fake;
    ASSERT_TRUE(fake.start());
    ErrorReportEndpoint &endpoint = fake.installErrorReportEndpoint();
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(u"faultbook.sqlite"_s);

    std::mt19937 random(20261215);
    QSet<QString> printed;
    QHash<QString, int> allowedRepeats;
    for (int round = 0; round < 20; ++round) {
        const int target = std::uniform_int_distribution<int>(1, 6)(random);
        const bool onAccept = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        Helper helper(folder.path(), endpoint.url(), false);
        ASSERT_TRUE(
            waitUntil([&] { return helper.printed.size() >= target; }, std::chrono::seconds(60)))
            << "round " << round;
        if (onAccept) {
            // Kill right when the endpoint accepts a post: often before the mark.
            const qsizetype accepted = endpoint.acceptedLog().size();
            waitUntil([&] { return endpoint.acceptedLog().size() > accepted; },
                      std::chrono::seconds(2));
        }
        helper.kill();
        // What the helper sent before it died is still read and answered: the
        // endpoint's 2xx can come after the kill. Count it once every connection is gone.
        ASSERT_TRUE(waitUntil([&] { return fake.content().openConnections() == 0; }));
        for (const QString &id : helper.printed)
            printed.insert(id);
        const StoredState state = readStore(file);
        ASSERT_EQ(state.integrity, u"ok"_s) << "round " << round;
        const QStringList acceptedLog = endpoint.acceptedLog();
        const QSet<QString> accepted(acceptedLog.begin(), acceptedLog.end());
        for (const QString &id : state.waiting) {
            if (accepted.contains(id))
                ++allowedRepeats[id]; // the 2xx came, the mark did not
        }
    }

    Helper drainer(folder.path(), endpoint.url(), true);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QStringList ids = endpoint.eventIds();
            const QSet<QString> received(ids.begin(), ids.end());
            return received.contains(printed);
        },
        std::chrono::seconds(60)))
        << "printed " << printed.size() << ", received " << endpoint.eventIds().size()
        << ", waiting " << readStore(file).waiting.size() << ", sent "
        << readStore(file).sent.size();
    ASSERT_TRUE(
        waitUntil([&] { return readStore(file).waiting.isEmpty(); }, std::chrono::seconds(60)));
    drainer.kill();

    const StoredState state = readStore(file);
    EXPECT_EQ(state.integrity, u"ok"_s);
    EXPECT_GE(printed.size(), 20);
    for (const QString &id : printed) {
        EXPECT_TRUE(state.sent.contains(id)) << id.toStdString();
        EXPECT_EQ(state.exceptionRows.value(id), 1) << id.toStdString();
    }
    // The endpoint keeps each event once; every repeat is one the store could not mark.
    const QStringList stored = endpoint.eventIds();
    EXPECT_EQ(QSet<QString>(stored.begin(), stored.end()).size(), stored.size());
    const QHash<QString, int> repeats = endpoint.repeats();
    for (auto it = repeats.begin(); it != repeats.end(); ++it)
        EXPECT_LE(it.value(), allowedRepeats.value(it.key())) << it.key().toStdString();
    RecordProperty("printed_events", int(printed.size()));
    RecordProperty("repeat_posts", endpoint.repeatCount());
}

} // namespace
} // namespace tavrin
