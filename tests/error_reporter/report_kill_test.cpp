#include "base_repositories/local_persistence/sql_connection.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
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

// Waits while `progress()` keeps changing and gives up only once it stood
// still for `stall` with `done()` still false: a loaded machine makes the work
// slow, and only work that stopped may fail the test.
template <class Done, class Progress>
bool waitWhileProgressing(Done done, Progress progress, std::chrono::seconds stall)
{
    for (auto seen = progress();;) {
        if (!waitUntil([&] { return done() || progress() != seen; }, stall))
            return false;
        if (done())
            return true;
        seen = progress();
    }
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
    // After a kill: what the helper sent before it died is still read and
    // answered, so the endpoint's 2xx can come after the kill. Once every
    // connection is gone, an event the endpoint took but the store does not
    // mark may be posted once more.
    const auto noteUnmarkedPosts = [&] {
        ASSERT_TRUE(waitUntil([&] { return fake.content().openConnections() == 0; },
                              std::chrono::seconds(60)));
        const StoredState state = readStore(file);
        ASSERT_EQ(state.integrity, u"ok"_s);
        const QStringList acceptedLog = endpoint.acceptedLog();
        const QSet<QString> accepted(acceptedLog.begin(), acceptedLog.end());
        for (const QString &id : state.waiting) {
            if (accepted.contains(id))
                ++allowedRepeats[id]; // the 2xx came, the mark did not
        }
    };
    for (int round = 0; round < 20; ++round) {
        const int target = std::uniform_int_distribution<int>(1, 6)(random);
        const bool onAccept = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        Helper helper(folder.path(), endpoint.url(), false);
        ASSERT_TRUE(waitWhileProgressing([&] { return helper.printed.size() >= target; },
                                         [&] { return helper.printed.size(); },
                                         std::chrono::seconds(120)))
            << "round " << round;
        if (onAccept) {
            // Kill right when the endpoint accepts a post: often before the mark.
            const qsizetype accepted = endpoint.acceptedLog().size();
            waitUntil([&] { return endpoint.acceptedLog().size() > accepted; },
                      std::chrono::seconds(2));
        }
        helper.kill();
        for (const QString &id : helper.printed)
            printed.insert(id);
        ASSERT_NO_FATAL_FAILURE(noteUnmarkedPosts()) << "round " << round;
    }

    // An idle start drains what waits. Under load a post can outlast its time-out,
    // and an idle run retries nothing: a drain that stood still is replaced by
    // a fresh start (its kill counted like the rounds' kills).
    const auto allReceived = [&] {
        const QStringList ids = endpoint.eventIds();
        return QSet<QString>(ids.begin(), ids.end()).contains(printed);
    };
    const auto allMarked = [&] { return readStore(file).waiting.isEmpty(); };
    for (int stalledDrains = 0;; ++stalledDrains) {
        ASSERT_LT(stalledDrains, 4)
            << "printed " << printed.size() << ", received " << endpoint.eventIds().size()
            << ", waiting " << readStore(file).waiting.size() << ", sent "
            << readStore(file).sent.size();
        Helper drainer(folder.path(), endpoint.url(), true);
        const bool drained =
            waitWhileProgressing(
                allReceived, [&] { return endpoint.eventIds().size(); },
                std::chrono::seconds(30)) &&
            waitWhileProgressing(
                allMarked, [&] { return readStore(file).sent.size(); }, std::chrono::seconds(30));
        drainer.kill();
        ASSERT_NO_FATAL_FAILURE(noteUnmarkedPosts());
        if (drained)
            break;
    }

    const StoredState state = readStore(file);
    EXPECT_EQ(state.integrity, u"ok"_s);
    EXPECT_GE(printed.size(), 20);
    for (const QString &id : printed) {
        EXPECT_TRUE(state.sent.contains(id)) << id.toStdString();
        EXPECT_EQ(state.exceptionRows.value(id), 1) << id.toStdString();
    }
    // What a person reading the reports sees: every fault once. The endpoint
    // keeps one body per event id, so a fault stored again under another id
    // (a capture replayed after a kill) shows as a second event of one text.
    static const QRegularExpression faultText(u"run \\d+ event \\d+"_s);
    QHash<QString, QStringList> eventsOfFault;
    const QHash<QString, QByteArray> bodies = endpoint.events();
    for (auto it = bodies.begin(); it != bodies.end(); ++it) {
        const QRegularExpressionMatch fault = faultText.match(QString::fromUtf8(it.value()));
        ASSERT_TRUE(fault.hasMatch()) << it.key().toStdString();
        eventsOfFault[fault.captured()].append(it.key());
    }
    for (auto it = eventsOfFault.begin(); it != eventsOfFault.end(); ++it)
        EXPECT_EQ(it.value().size(), 1)
            << it.key().toStdString() << " in " << it.value().join(u", "_s).toStdString();
    // Every repeat post is one the store could not mark.
    const QHash<QString, int> repeats = endpoint.repeats();
    for (auto it = repeats.begin(); it != repeats.end(); ++it)
        EXPECT_LE(it.value(), allowedRepeats.value(it.key())) << it.key().toStdString();
    RecordProperty("printed_events", int(printed.size()));
    RecordProperty("repeat_posts", endpoint.repeatCount());
}

} // namespace
} // namespace tavrin
