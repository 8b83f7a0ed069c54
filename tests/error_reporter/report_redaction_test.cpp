/*
 * Checks that a secret planted in an error report reaches neither the uploaded body nor the
 * database files, and that redaction leaves ordinary text readable. The first suite runs end to
 * end: a case alters a sample event, a transport backed by a report database and an HTTP sender
 * sends it, and the test then searches what the fake endpoint received and what lies on disk. The
 * second suite calls the text redaction directly and compares whole strings, which pins the
 * replacement and where it stops. The last test covers unchanged text and the matching of key
 * names.
 */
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

// One spot in an event where a secret can sit. The secret is handed to `plant` as an argument, so
// the text planted and the text searched for cannot drift apart.
struct PlantCase {
    const char *name;
    const char *secret; ///< must appear nowhere on disk or on the wire
    std::function<void(ReportEvent &, const QString &secret)> plant;
    // Null skips the check. A value guards against a redaction that passes by dropping the whole
    // field.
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

// The positive checks on the body matter as much as the negative one, because an empty body would
// contain no secret either.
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
    // A QNetworkAccessManager cannot be copied, so the sender depends on the one declared above,
    // which is destroyed after the transport.
    StoreReportTransport transport(
        repository,
        std::make_unique<HttpReportSender>(
            endpoint.url(), QString::fromLatin1(ErrorReportEndpoint::kProjectKey), network, clock));

    const QString secret = QString::fromLatin1(GetParam().secret);
    // Several cases write to `exceptions[0]`, so the sample event must come with at least one
    // exception.
    ReportEvent event = test::sampleEvent(clock.now());
    GetParam().plant(event, secret);
    ASSERT_TRUE(runTask(transport.sendEvent(event, std::nullopt)));
    // The body may be read only after the endpoint has recorded the event; a wait that fails ends
    // the test here.
    ASSERT_TRUE(test::waitUntil([&] { return endpoint.eventIds().size() == 1; }));
    const QByteArray body = endpoint.events().value(event.eventId.value());
    EXPECT_FALSE(body.contains(secret.toUtf8())) << body.constData();
    EXPECT_TRUE(body.contains("aye@example.test")); // the user's e-mail is kept on purpose
    if (GetParam().kept) {
        EXPECT_TRUE(body.contains(GetParam().kept)) << body.constData();
    }
    db.close();
    // SQLite in WAL mode can hold recent pages in the side files, so the main file alone would not
    // be enough to search.
    for (const QString &suffix : {QString(), u"-wal"_s, u"-shm"_s}) {
        QFile file(db.file() + suffix);
        // The side files normally vanish when the last connection closes, so failing to open one
        // is not an error.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Raw bytes are searched rather than queried rows, so text left behind in free pages would
        // be found too.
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
                      // Only the value of `sig` has to go. The address up to the equals sign must
                      // survive, so the failed request can still be recognised.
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
                      // The value has no scheme or `name=` in front of it, so the clue is its key.
                      // The neighbouring `path` entry must stay.
                      e.breadcrumbs.push_back(crumbWith(
                          u"request"_s, ReportMap{{"x-api-key", utf8(s)}, {"path", "/v1"}}));
                  },
                  "/v1"},
        PlantCase{"token_in_tag", "tok_4f3e2d1c",
                  [](ReportEvent &e, const QString &s) { e.tags.set(u"access_token"_s, s); },
                  "access_token"},
        PlantCase{"url_in_tag_value", "q5ecr3tTag",
                  [](ReportEvent &e, const QString &s) {
                      // The tag's own key is harmless here; the secret is a query value inside the
                      // address.
                      e.tags.set(u"last_url"_s, u"https://x.example.test/a?code="_s + s);
                  }},
        PlantCase{"secret_in_context", "s3cr3t-context-value",
                  [](ReportEvent &e, const QString &s) {
                      e.contexts.contexts.set(u"auth"_s,
                                              ReportMap{{"client_secret", utf8(s)}, {"ok", true}});
                  }},
        PlantCase{"otp_nested_in_context", "493817",
                  [](ReportEvent &e, const QString &s) {
                      // The secret key lies two levels down, `app` to `form` to `otp`. A pass over
                      // the top-level keys alone would see `form` and miss it.
                      e.contexts.app = ReportMap{{"form", {{"otp", utf8(s)}}}};
                  }},
        PlantCase{"id_and_secret_after_bearer_in_exception_value", "AbCdEfGhIjKlMnOpQrSt",
                  [](ReportEvent &e, const QString &s) {
                      // An id and a pipe come before the secret. A match that ended at the pipe
                      // would remove `12` and leave the secret itself.
                      e.exceptions[0].value = u"Authorization: Bearer 12|"_s + s;
                  },
                  "Authorization: Bearer"},
        PlantCase{"letters_only_bearer_in_breadcrumb", "abcdefghijklmnopqrst",
                  [](ReportEvent &e, const QString &s) {
                      // The token has no digit or punctuation to mark it as one, so the word
                      // before it has to be enough.
                      e.breadcrumbs.push_back(
                          crumbWith(u"retry with Bearer "_s + s, ReportMap::object()));
                  },
                  "retry with Bearer"},
        PlantCase{"json_access_token_in_tag_value", "tok en with spaces",
                  [](ReportEvent &e, const QString &s) {
                      // The value is JSON held as plain text under an ordinary key. The secret
                      // contains spaces, so its end is the closing quote, not the first space.
                      e.tags.set(u"answer"_s, u"{\"access_token\": \""_s + s + u"\"}"_s);
                  },
                  "access_token"},
        PlantCase{"basic_credential_in_mechanism_data", "dXOdmcazLCVlf29zKA==",
                  [](ReportEvent &e, const QString &s) {
                      // The key `header` gives nothing away, so the scheme word inside the value
                      // has to.
                      e.exceptions[0].mechanism.data = ReportMap{{"header", utf8(u"Basic "_s + s)}};
                  }}),
    test::CaseName{});

// An input with the complete text expected from it. Whole-string comparison shows leftovers as
// well as text removed beyond the secret.
struct TextCase {
    const char *name;
    const char *text;
    const char *expected;
};

class RedactionOfText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RedactionOfText, HostileForms)
{
    EXPECT_EQ(ReportRedaction::redactText(QString::fromUtf8(GetParam().text)),
              QString::fromUtf8(GetParam().expected));
}

// Many cases fix where a secret ends: at the quote after a bearer token, at `&` or `;` after
// `name=`, at the closing quote in JSON, escaped or not. A bare `null` is replaced without quotes
// being added. Text that is already redacted comes back the same, so a second pass does no harm.
// The last two mark the other limit: `Basic settings` is not a credential, and `12|short` stays
// although a digit, a pipe and a long mixed run are replaced.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedactionOfText,
    ::testing::Values(
        TextCase{"header_with_id_and_secret", "Authorization: Bearer 12|AbCdEfGhIjKlMnOpQrSt",
                 "Authorization: Bearer [redacted]"},
        TextCase{"bearer_of_letters_only", "Bearer abcdefghijklmnopqrst", "Bearer [redacted]"},
        TextCase{"bearer_of_any_signs_up_to_a_quote", "auth 'Bearer a%2Fb|c!d~e' rejected",
                 "auth 'Bearer [redacted]' rejected"},
        TextCase{"lower_case_scheme", "authorization=bearer xyz.123 then",
                 "authorization=bearer [redacted] then"},
        TextCase{"basic_in_base64", "sent Basic dXNlcjpwYXNz", "sent Basic [redacted]"},
        TextCase{"id_and_secret_alone", "token 7|x9Y8z7W6v5U4t3S2r1Q0 expired",
                 "token [redacted] expired"},
        TextCase{"token_equals", "reload?x token=abc123&y=2", "reload?x token=[redacted]&y=2"},
        TextCase{"access_token_equals", "access_token=eyJ.a.b; path=/",
                 "access_token=[redacted]; path=/"},
        TextCase{"api_key_equals", "api_key=k-1 failed", "api_key=[redacted] failed"},
        TextCase{"json_token", R"({"token":"abc def","id":3})", R"({"token":"[redacted]","id":3})"},
        TextCase{"json_access_token_spaced", R"({"access_token" : "a b"})",
                 R"({"access_token" : "[redacted]"})"},
        TextCase{"json_api_key_single_quotes", "{'api_key': 'k1'}", "{'api_key': '[redacted]'}"},
        TextCase{"json_inside_a_string", R"(body {\"token\":\"abc\"} bad)",
                 R"(body {\"token\":\"[redacted]\"} bad)"},
        TextCase{"json_bearer_value", R"({"authorization":"Bearer 5|QwErTyUiOpAsDfGhJkLz"})",
                 R"({"authorization":"Bearer [redacted]"})"},
        TextCase{"json_null_token", R"({"token":null})", R"({"token":[redacted]})"},
        TextCase{"already_redacted_stays", "Bearer [redacted] and token=[redacted]",
                 "Bearer [redacted] and token=[redacted]"},
        TextCase{"basic_word_stays", "Basic settings could not be saved",
                 "Basic settings could not be saved"},
        TextCase{"pipe_in_ordinary_text_stays", "a|b 12|short", "a|b 12|short"}),
    test::CaseName{});

TEST(RedactionRules, OrdinaryTextStays)
{
    EXPECT_EQ(ReportRedaction::redactText(u"Basic settings could not be saved"_s),
              u"Basic settings could not be saved"_s);
    EXPECT_EQ(ReportRedaction::redactText(u"see https://example.test/help"_s),
              u"see https://example.test/help"_s);
    // `footprint` contains the letters `otp`, a key whose value must be redacted in the nested
    // context case, so a plain substring search would flag it wrongly.
    EXPECT_FALSE(ReportRedaction::isSecretKey(u"footprint"_s));
    // Key matching ignores case: the breadcrumb case above uses the same key in lower case.
    EXPECT_TRUE(ReportRedaction::isSecretKey(u"X-API-KEY"_s));
    EXPECT_TRUE(ReportRedaction::isSecretKey(u"refresh_token"_s));
}

} // namespace
} // namespace tavrin
