/*
 * Checks how meeting-minute templates get from the service's JSON into the library that a template
 * is picked from. The first tests hand single JSON objects straight to the reading functions and
 * look at which are kept, dropped or refused, and at how the two bodies are decoded. The fixture
 * tests load through the repository against the fake service: m_store holds the templates, and the
 * request log of m_service shows how many pages were asked for. The last test reads the library
 * through the container's providers instead.
 */
#include "features/meeting_minutes/domain/meeting_minute_template.h"
#include "features/meeting_minutes/domain/meeting_minute_template_providers.h"

#include "meeting_minute_list_fixture.h"
#include "support/case_name.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::runTask;

const QString kTemplates = u"/meeting-minutes/templates"_s;

struct TemplateCase {
    const char *name;
    const char *json;
    /// Kept in the library, dropped, or no answer at all.
    enum class Outcome { kept, dropped, unreadable } outcome;
};

class TemplateReading : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(TemplateReading, KeepsActiveTemplatesDropsOthersAndRefusesWrongTypes)
{
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(GetParam().json)).object();
    const std::optional<bool> active = isActiveMeetingMinuteTemplate(object);
    const std::optional<MeetingMinuteTemplate> read = readMeetingMinuteTemplate(object);
    switch (GetParam().outcome) {
    case TemplateCase::Outcome::kept:
        // Comparing the optional itself with true also fails when it is empty, so an unreadable
        // status cannot pass for an active one.
        EXPECT_EQ(active, true);
        EXPECT_TRUE(read);
        break;
    case TemplateCase::Outcome::dropped: EXPECT_EQ(active, false); break;
    // Either function may be the one that refuses; one missing answer is enough.
    case TemplateCase::Outcome::unreadable: EXPECT_TRUE(!active || !read); break;
    }
}

// A missing or null status counts as active. A text must match exactly, so "Active" and the empty
// text are dropped, while a number is refused.
INSTANTIATE_TEST_SUITE_P(
    Statuses, TemplateReading,
    ::testing::Values(
        TemplateCase{"NoStatus", R"({"id":1})", TemplateCase::Outcome::kept},
        TemplateCase{"NullStatus", R"({"id":1,"status":null})", TemplateCase::Outcome::kept},
        TemplateCase{"Active", R"({"id":1,"status":"active"})", TemplateCase::Outcome::kept},
        TemplateCase{"Capitalised", R"({"id":1,"status":"Active"})",
                     TemplateCase::Outcome::dropped},
        TemplateCase{"EmptyStatus", R"({"id":1,"status":""})", TemplateCase::Outcome::dropped},
        TemplateCase{"Archived", R"({"id":1,"status":"archived"})", TemplateCase::Outcome::dropped},
        TemplateCase{"NumberStatus", R"({"id":1,"status":1})", TemplateCase::Outcome::unreadable},
        TemplateCase{"NumberName", R"({"id":1,"name":2})", TemplateCase::Outcome::unreadable}),
    test::CaseName{});

TEST(TemplateBodies, DecodeTheServicesEscapesAndFallBackToTheDesktopBody)
{
    // The number 7 is read as the text "7", %23 becomes # and %26 becomes &. A mobile body of
    // blanks counts as absent.
    const std::optional<MeetingMinuteTemplate> blanks = readMeetingMinuteTemplate(QJsonObject{
        {u"id"_s, 7}, {u"content"_s, u"%23%23 Plan %26 do"_s}, {u"mobile_content"_s, u"   "_s}});
    ASSERT_TRUE(blanks);
    EXPECT_EQ(blanks->id, u"7"_s);
    EXPECT_EQ(blanks->content, u"## Plan & do"_s);
    EXPECT_EQ(blanks->mobileContent, std::nullopt);
    // With false the mobile body is preferred, and the desktop one steps in here because there is
    // none. With true the desktop body is taken even beside a mobile one, as the second template
    // shows.
    EXPECT_EQ(blanks->bodyFor(false), u"## Plan & do"_s);
    const std::optional<MeetingMinuteTemplate> mobile = readMeetingMinuteTemplate(
        QJsonObject{{u"content"_s, u"wide"_s}, {u"mobile_content"_s, u" %23 narrow"_s}});
    // A missing id reads as an empty text and does not refuse the template.
    EXPECT_EQ(mobile->id, QString());
    EXPECT_EQ(mobile->bodyFor(false), u" # narrow"_s);
    EXPECT_EQ(mobile->bodyFor(true), u"wide"_s);
}

class TemplateLibrary : public test::MeetingMinuteListFixture {
protected:
    Result<QList<MeetingMinuteTemplate>> load() { return runTask(repository().getTemplates()); }
};

TEST_F(TemplateLibrary, ReadsEveryPageInOrderUntilTheLastOrAnEmptyOneOrTheCap)
{
    for (int i = 0; i < 25; ++i)
        m_store->addTemplate(i == 3 ? QJsonObject{{u"status"_s, u"draft"_s}} : QJsonObject{});
    const Result<QList<MeetingMinuteTemplate>> three = load();
    ASSERT_TRUE(three.isSuccess());
    // Of 25 templates the draft at index 3 is dropped. The rest close up, so index 3 now holds
    // tpl5.
    EXPECT_EQ(three.data()->size(), 24);
    EXPECT_EQ(three.data()->first().id, u"tpl1"_s);
    EXPECT_EQ(three.data()->at(3).id, u"tpl5"_s);
    EXPECT_EQ(m_service.requests("GET", kTemplates).size(), 3);

    // A service that always claims more ends at its first empty page...
    m_store->endlessTemplatePages = true;
    ASSERT_TRUE(load().isSuccess());
    // The log runs on through the test: three requests from before, then three filled pages and
    // the empty fourth.
    EXPECT_EQ(m_service.requests("GET", kTemplates).size(), 3 + 4);
    // ...or, when no page is ever empty, at the cap.
    for (int i = 0; i < 500; ++i)
        m_store->addTemplate();
    const Result<QList<MeetingMinuteTemplate>> capped = load();
    ASSERT_TRUE(capped.isSuccess());
    // Fifty pages of ten reach 500 of the 525 templates, and the draft among them is dropped: 499.
    EXPECT_EQ(capped.data()->size(), 499);
    EXPECT_EQ(m_service.requests("GET", kTemplates).size(), 7 + 50);
}

TEST_F(TemplateLibrary, AFailedOrMisshapenPageFailsTheWholeLibrary)
{
    for (int i = 0; i < 15; ++i)
        m_store->addTemplate();
    m_store->misshapenTemplatePage = 2;
    const Result<QList<MeetingMinuteTemplate>> failed = load();
    ASSERT_TRUE(failed.isFailure());
    EXPECT_EQ(failed.failure()->message, u"Failed to load templates"_s);
    EXPECT_EQ(m_service.requests("GET", kTemplates).size(), 2);
    m_store->misshapenTemplatePage = 0;
    // The page shape is normal again and the list is well formed, so the status 201 alone makes
    // this load fail.
    m_service.script("GET", kTemplates,
                     test::FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray()}}, 201));
    EXPECT_EQ(load().failure()->message, u"Failed to load templates"_s);
}

TEST_F(TemplateLibrary, TheBrowsedTemplateDefaultsToTheFirstAndTheChosenOneStartsEmpty)
{
    m_store->addTemplate({{u"name"_s, u"Board"_s}});
    m_store->addTemplate({{u"name"_s, u"Standup"_s}});
    const Subscription watching =
        m_container->listen(meetingMinuteTemplatesProvider, [](const auto &) {});
    ASSERT_TRUE(test::waitUntil(
        [&] { return m_container->read(meetingMinuteTemplatesProvider).hasValue(); }));
    const QList<MeetingMinuteTemplate> *library =
        m_container->read(meetingMinuteTemplatesProvider).value();
    EXPECT_EQ(selectedMeetingMinuteTemplate(std::nullopt, library)->name, u"Board"_s);
    EXPECT_EQ(selectedMeetingMinuteTemplate(u"tpl2"_s, library)->name, u"Standup"_s);
    // An id the library lacks gives nothing; only a missing id falls back to the first template.
    EXPECT_EQ(selectedMeetingMinuteTemplate(u"gone"_s, library), std::nullopt);
    const QList<MeetingMinuteTemplate> empty;
    // An empty library and a null one both leave nothing to default to.
    EXPECT_EQ(effectiveMeetingMinuteTemplateId(std::nullopt, &empty), std::nullopt);
    EXPECT_EQ(effectiveMeetingMinuteTemplateId(std::nullopt, nullptr), std::nullopt);
    EXPECT_EQ(m_container->read(currentMeetingMinuteTemplateIdProvider), std::nullopt);
    // Loaded once for the session: reading again asks nothing.
    (void)m_container->read(meetingMinuteTemplatesProvider);
    EXPECT_EQ(m_service.requests("GET", kTemplates).size(), 1);
}

} // namespace
} // namespace tavrin
