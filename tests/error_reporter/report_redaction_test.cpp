#include "error_reporter/model/report_json.h"
#include "error_reporter/model/report_redaction.h"
#include "error_reporter/store/report_service.h"
#include "error_reporter/transport/http_report_sender.h"
#include "error_reporter/transport/store_report_transport.h"

#include "core/time/fake_clock.h"
#include "fake_service/fake_service.h"
#include "fake_service/wait_until.h"
#include "report_test_support.h"
#include "support/case_name.h"
#include "support/run_task.h"

#include <QFile>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::ErrorReportEndpoint;
using test::runTask;

struct PlantCase {
    const char *name;
    const char *secret; ///< must appear nowhere on disk or on the wire
    std::function<void(ReportEvent &, const QString &secret)> plant;
    const char *kept = nullptr; ///< text around the secret that stays
};

ReportBreadcrumb crumbWith(const QString &message, ReportMap data)
{
    ReportBreadcrumb b;
    b.type = u"http"_s;
    b.message = message;
    b.data = std::move(data);
    return b;
}

class Redaction : public ::testing::TestWithParam<PlantCase> {};

TEST_P(Redaction, NeitherStoredNorUploaded)
{
    test::FakeService fake;
    ASSERT_TRUE(fake.start());
    ErrorReportEndpoint &endpoint = fake.installErrorReportEndpoint();
    test::TempReportDatabase db;
    FakeClock clock;
    QNetworkAccessManager network;
    ReportServiceImpl service(db.db(), clock);
    ReportRepository repository(service);
    StoreReportTransport transport(
        repository,
        std::make_unique<HttpReportSender>(
            endpoint.url(), QString::fromLatin1(ErrorReportEndpoint::kProjectKey), network, clock));

    const QString secret = QString::fromLatin1(GetParam().secret);
    ReportEvent event = test::sampleEvent(clock.now());
    GetParam().plant(event, secret);
    ASSERT_TRUE(runTask(transport.sendEvent(event, std::nullopt)));
    ASSERT_TRUE(test::waitUntil([&] { return endpoint.eventIds().size() == 1; }));
    const QByteArray body = endpoint.events().value(event.eventId.value());
    EXPECT_FALSE(body.contains(secret.toUtf8())) << body.constData();
    EXPECT_TRUE(body.contains("aye@example.test")); // the user's e-mail is kept on purpose
    if (GetParam().kept) {
        EXPECT_TRUE(body.contains(GetParam().kept)) << body.constData();
    }
    db.close();
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s}) {
        QFile file(db.file() + suffix);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(secret.toUtf8()))
            << "in faultbook.sqlite" << suffix.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plants, Redaction,
    ::testing::Values(
        PlantCase{"bearer_in_exception_value", "eyJhbGciOiJIUzI1NiJ9.tok",
                  [](ReportEvent &e, const QString &s) {
                      e.exceptions[0].value = u"401 with Authorization: Bearer "_s + s;
                  },
                  "401 with"},
        PlantCase{"query_value_in_exception_value", "q5ecr3tQuery",
                  [](ReportEvent &e, const QString &s) {
                      e.exceptions[0].value =
                          u"GET https://api.example.test/files?sig="_s + s + u"&size=2 failed"_s;
                  },
                  "https://api.example.test/files?sig="},
        PlantCase{"password_in_breadcrumb_message", "hunter2hunter2",
                  [](ReportEvent &e, const QString &s) {
                      e.breadcrumbs.push_back(
                          crumbWith(u"login password="_s + s, ReportMap::object()));
                  },
                  "login password="},
        PlantCase{"api_key_in_breadcrumb_data", "ak_live_9f8e7d",
                  [](ReportEvent &e, const QString &s) {
                      e.breadcrumbs.push_back(crumbWith(
                          u"request"_s, ReportMap{{"x-api-key", utf8(s)}, {"path", "/v1"}}));
                  },
                  "/v1"},
        PlantCase{"token_in_tag", "tok_4f3e2d1c",
                  [](ReportEvent &e, const QString &s) { e.tags.set(u"access_token"_s, s); },
                  "access_token"},
        PlantCase{"url_in_tag_value", "q5ecr3tTag",
                  [](ReportEvent &e, const QString &s) {
                      e.tags.set(u"last_url"_s, u"https://x.example.test/a?code="_s + s);
                  }},
        PlantCase{"secret_in_context", "s3cr3t-context-value",
                  [](ReportEvent &e, const QString &s) {
                      e.contexts.contexts.set(u"auth"_s,
                                              ReportMap{{"client_secret", utf8(s)}, {"ok", true}});
                  }},
        PlantCase{"otp_nested_in_context", "493817",
                  [](ReportEvent &e, const QString &s) {
                      e.contexts.app = ReportMap{{"form", {{"otp", utf8(s)}}}};
                  }},
        PlantCase{"basic_credential_in_mechanism_data", "dXNlcjpwYXNzd29yZA==",
                  [](ReportEvent &e, const QString &s) {
                      e.exceptions[0].mechanism.data = ReportMap{{"header", utf8(u"Basic "_s + s)}};
                  }}),
    test::CaseName{});

TEST(RedactionRules, OrdinaryTextStays)
{
    EXPECT_EQ(ReportRedaction::redactText(u"Basic settings could not be saved"_s),
              u"Basic settings could not be saved"_s);
    EXPECT_EQ(ReportRedaction::redactText(u"see https://example.test/help"_s),
              u"see https://example.test/help"_s);
    EXPECT_FALSE(ReportRedaction::isSecretKey(u"footprint"_s));
    EXPECT_TRUE(ReportRedaction::isSecretKey(u"X-API-KEY"_s));
    EXPECT_TRUE(ReportRedaction::isSecretKey(u"refresh_token"_s));
}

} // namespace
} // namespace tavrin
