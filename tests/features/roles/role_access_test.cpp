/*
 * Checks which role and permission set are in force by driving the providers in m_container and
 * the repository against a scripted HTTP service. A test arranges connection, company and canned
 * answers first, then runs a provider's future and compares the result with the recorded requests.
 * Current permissions come from the fetched role when there is one, and otherwise from the role
 * stored with the company. Later tests cover the catalogue, role list, options, detail and write
 * calls, where the exact failure text is part of what is checked. Search timing is stepped by hand
 * through m_clock.
 */
#include "role_service_fixture.h"
#include "support/case_name.h"

#include "core/types/api_message_exception.h"
#include "fake_service/wait_until.h"
#include "shared/menus/system_role_type.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeAnswer;
using test::FakeResponse;

class RoleAccess : public test::RoleServiceFixture {
protected:
    std::shared_ptr<RolePermissionRepository> repository()
    {
        return m_container->read(rolePermissionRepositoryProvider);
    }

    // Returned as a set so that comparisons ignore the order of the slugs and repeats among them.
    QSet<QString> ownerDefaults() const
    {
        const QStringList slugs = test::fakeDefaultPermissions(u"owner"_s);
        return QSet<QString>(slugs.cbegin(), slugs.cend());
    }
};

TEST_F(RoleAccess, OnlineTheFetchedRoleServesAfterOneRequest)
{
    // Settling the set triggers the fetch; the reads below reuse its result, which is why the
    // request count stays at one.
    EXPECT_EQ(settledPermissions(), ownerDefaults());
    EXPECT_TRUE(m_container->read(currentPermissionsProvider).contains(u"view_company_setting"_s));
    EXPECT_EQ(requestCount("GET", u"/role/current"_s), 1);
    EXPECT_EQ(m_container->read(currentRoleNameProvider), u"Owner"_s);
}

TEST_F(RoleAccess, UnknownConnectionCountsAsOnline)
{
    // An unset connection state is neither online nor offline; the full owner set and the single
    // request show that it takes the fetching path.
    setOnline(std::nullopt);
    EXPECT_EQ(settledPermissions(), ownerDefaults());
    EXPECT_EQ(requestCount("GET", u"/role/current"_s), 1);
}

TEST_F(RoleAccess, OfflineTheStoredRoleServesWithoutARequest)
{
    setOnline(false);
    // The stored role holds just view_note while the fetched one has the owner defaults, so the
    // set alone tells which source served it.
    EXPECT_EQ(settledPermissions(), QSet<QString>{u"view_note"_s});
    EXPECT_EQ(requestCount("GET", u"/role/current"_s), 0);
    const Result<std::optional<RoleDetail>> role =
        test::runTask(m_container->future(currentRoleProvider));
    ASSERT_TRUE(role.isSuccess() && role.data()->has_value());
    EXPECT_EQ((*role.data())->systemType, std::optional<QString>(u"staff"_s));

    // Without a company there is no stored role to fall back on. Invalidating forces a new
    // evaluation, which has to end in an empty set, still without a request because the connection
    // is offline.
    setCompany(std::nullopt);
    m_container->invalidate(currentRoleProvider);
    EXPECT_TRUE(settledPermissions().isEmpty());
    EXPECT_EQ(requestCount("GET", u"/role/current"_s), 0);
}

// One answer to the current-role request and how the provider's future should end. A filled
// failure is the exact message expected; either way the permission set has to fall back to the
// stored role.
struct CurrentRoleAnswer {
    const char *name;
    FakeResponse answer;
    std::optional<QString> failure; ///< none: a success without a role
};

class CurrentRoleFallback
    : public RoleAccess
    , public ::testing::WithParamInterface<CurrentRoleAnswer> {};

TEST_P(CurrentRoleFallback, StoredRoleServesTheSet)
{
    m_service.script("GET", u"/role/current"_s, FakeAnswer(GetParam().answer));
    openContainer();
    const Result<std::optional<RoleDetail>> role =
        test::runTask(m_container->future(currentRoleProvider));
    // A success without a role and a failure are distinct outcomes here, yet both have to meet the
    // expectations after the branch.
    if (GetParam().failure) {
        ASSERT_TRUE(role.isFailure());
        EXPECT_EQ(role.failure()->message, *GetParam().failure);
        EXPECT_TRUE(role.failure()->is<ApiMessageException>());
    } else {
        ASSERT_TRUE(role.isSuccess());
        EXPECT_FALSE(role.data()->has_value());
    }
    EXPECT_EQ(m_container->read(currentPermissionsProvider), QSet<QString>{u"view_note"_s});
    EXPECT_EQ(m_container->read(currentRoleNameProvider), u"Stored"_s);
}

// The two bodies without a role are successes, whereas 204 fails although it is a 2xx status. In
// the last case the number 1 among the permissions rejects the entire role instead of being
// skipped or turned into text.
INSTANTIATE_TEST_SUITE_P(
    Answers, CurrentRoleFallback,
    ::testing::Values(
        CurrentRoleAnswer{"empty_data", FakeResponse::json(QJsonObject{{u"data"_s, QJsonObject()}}),
                          std::nullopt},
        CurrentRoleAnswer{"null_data",
                          FakeResponse::json(QJsonObject{{u"data"_s, QJsonValue::Null}}),
                          std::nullopt},
        CurrentRoleAnswer{"no_content", FakeResponse::raw(204, {}),
                          u"Failed to fetch current role"_s},
        CurrentRoleAnswer{"server_error", FakeResponse::json(QJsonObject(), 500),
                          u"Something went wrong on our side. Please try again."_s},
        CurrentRoleAnswer{
            "numeric_permission",
            FakeResponse::json(QJsonObject{
                {u"data"_s, QJsonObject{{u"id"_s, u"r"_s}, {u"permissions"_s, QJsonArray{1}}}}}),
            u"Something went wrong. Please try again."_s}),
    test::CaseName{});

TEST_F(RoleAccess, DuplicateSlugsCountOnce)
{
    m_roles->setPermissions(m_ownerRole, {u"view_note"_s, u"view_note"_s, u"create_roles"_s});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    // Three slugs go in and two distinct ones come out.
    EXPECT_EQ(settledPermissions(), (QSet<QString>{u"view_note"_s, u"create_roles"_s}));
}

TEST_F(RoleAccess, RefreshKeepsTheOldSetUntilTheAnswer)
{
    ASSERT_EQ(settledPermissions(), ownerDefaults());
    m_roles->setPermissions(m_ownerRole, {u"view_note"_s});
    m_service.script(
        "GET", u"/role/current"_s,
        FakeAnswer(FakeResponse::json(QJsonObject{
            {u"data"_s, QJsonObject{{u"id"_s, m_ownerRole},
                                    {u"permissions"_s, QJsonArray{u"view_note"_s}}}}})));
    m_container->invalidate(currentRoleProvider);
    // Read straight after the invalidation, with no task run in between, so the second answer has
    // not been taken in yet. An empty set here would briefly take away the user's permissions.
    EXPECT_EQ(m_container->read(currentPermissionsProvider), ownerDefaults())
        << "the previous role stays in force while it is fetched again";
    EXPECT_EQ(settledPermissions(), QSet<QString>{u"view_note"_s});

    // A failed refresh falls back to the stored role.
    m_service.script("GET", u"/role/current"_s, FakeAnswer(FakeResponse::message(500, u"x"_s)));
    m_container->invalidate(currentRoleProvider);
    EXPECT_EQ(settledPermissions(), QSet<QString>{u"view_note"_s});
    // The fetched and the stored set were both view_note up to here. Storing create_roles with the
    // company separates them: the set changes without another invalidation, so after a failed
    // fetch it follows the stored role.
    setCompany(storedCompany({u"create_roles"_s}));
    EXPECT_EQ(m_container->read(currentPermissionsProvider), QSet<QString>{u"create_roles"_s});
}

// wrap puts the catalogue rows into one of the JSON bodies the reader has to accept; the rows stay
// the same, so one set of expectations fits the three shapes.
struct CatalogueShape {
    const char *name;
    std::function<QJsonValue(QJsonArray)> wrap;
};

class CatalogueShapes
    : public RoleAccess
    , public ::testing::WithParamInterface<CatalogueShape> {};

TEST_P(CatalogueShapes, ReadTheSameCatalogue)
{
    m_service.script(
        "GET", u"/permission/list"_s,
        FakeAnswer(FakeResponse::json(GetParam().wrap(test::fakePermissionCatalogue()))));
    const Result<PermissionCatalogue> catalogue =
        test::runTask(m_container->future(permissionGroupsProvider));
    // The streamed error text is evaluated just when the assertion fails, so error() is not
    // touched on success.
    ASSERT_TRUE(catalogue.isSuccess()) << catalogue.error()->toStdString();
    ASSERT_EQ(catalogue.data()->size(), 3);
    EXPECT_EQ(catalogue.data()->first().name, u"Workspace"_s);
    EXPECT_EQ(catalogue.data()->first().allPermissions().first().slug, u"view_company_setting"_s);
}

// With R standing for the rows, the bodies are R, {"data": R} and {"data": {"data": R}}.
INSTANTIATE_TEST_SUITE_P(
    Bodies, CatalogueShapes,
    ::testing::Values(
        CatalogueShape{"bare_list", [](QJsonArray rows) { return QJsonValue(rows); }},
        CatalogueShape{"under_data",
                       [](QJsonArray rows) {
                           return QJsonValue(QJsonObject{{u"data"_s, rows}});
                       }},
        CatalogueShape{
            "under_data_data",
            [](QJsonArray rows) {
                return QJsonValue(QJsonObject{{u"data"_s, QJsonObject{{u"data"_s, rows}}}});
            }}),
    test::CaseName{});

TEST_F(RoleAccess, MalformedRowsFailTheWholeRead)
{
    QJsonArray catalogue = test::fakePermissionCatalogue();
    // The added row has a name and nothing else. One bad row behind the good ones is enough to
    // fail the read instead of yielding a shorter catalogue.
    catalogue.append(QJsonObject{{u"name"_s, u"Broken"_s}});
    m_service.script("GET", u"/permission/list"_s,
                     FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, catalogue}})));
    const Result<PermissionCatalogue> groups =
        test::runTask(m_container->future(permissionGroupsProvider));
    ASSERT_TRUE(groups.isFailure());
    EXPECT_EQ(groups.failure()->message, u"Something went wrong. Please try again."_s);

    // Starts from a row the service already holds and spoils one field, so the date text is what
    // makes the list fail.
    QJsonObject row = m_roles->rolesOf(kCompany).first();
    row.insert(u"created_at"_s, u"yesterday"_s);
    m_service.script("GET", u"/role/list"_s,
                     FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray{row}}})));
    const Result<QList<RoleListItem>> list = test::runTask(m_container->future(roleListProvider));
    ASSERT_TRUE(list.isFailure());
    EXPECT_EQ(list.failure()->message, u"Something went wrong. Please try again."_s);
}

TEST_F(RoleAccess, RoleListAsksForTheCompanyAndDebouncesTheSearch)
{
    const Result<QList<RoleListItem>> all = test::runTask(m_container->future(roleListProvider));
    ASSERT_TRUE(all.isSuccess());
    EXPECT_EQ(all.data()->size(), 4);
    const std::optional<test::FakeRequest> first = m_service.lastRequest("GET", u"/role/list"_s);
    ASSERT_TRUE(first);
    // Comparing the entire query string also proves that no name parameter is sent while the
    // search is empty.
    EXPECT_EQ(first->query.toString(), u"company_id=c1"_s);

    // The handle is held to the end of the test so that the list keeps a listener while the search
    // text changes.
    auto list = m_container->listen(roleListProvider, [](const auto &) {});
    auto &search = m_container->read(roleSearchQueryProvider.notifier());
    search.setState(u"Man"_s);
    // The second text restarts the one-second wait. After 600 + 999 ms the first text is 1599 ms
    // old but "Manager" just 999 ms, so there is still one request; a millisecond later the second
    // goes out. "Man" is not sent at all, as the total of two shows.
    m_clock.advance(std::chrono::milliseconds(600));
    search.setState(u"Manager"_s);
    m_clock.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(requestCount("GET", u"/role/list"_s), 1) << "the text has not rested yet";
    m_clock.advance(std::chrono::milliseconds(1));
    const Result<QList<RoleListItem>> found = test::runTask(m_container->future(roleListProvider));
    ASSERT_TRUE(found.isSuccess());
    EXPECT_EQ(requestCount("GET", u"/role/list"_s), 2);
    EXPECT_EQ(m_service.lastRequest("GET", u"/role/list"_s)->query.queryItemValue(u"name"_s),
              u"Manager"_s);
    ASSERT_EQ(found.data()->size(), 1);

    // No clock step follows, so an empty text has to bypass the wait.
    search.setState(QString());
    (void)test::runTask(m_container->future(roleListProvider));
    EXPECT_EQ(requestCount("GET", u"/role/list"_s), 3) << "a cleared search asks at once";
}

TEST_F(RoleAccess, RoleListWithoutACompanyAsksNothing)
{
    // The missing company has to be noticed before the call goes out: the read ends in a failure,
    // not in an empty list, and the service sees no request.
    setCompany(std::nullopt);
    const Result<QList<RoleListItem>> list = test::runTask(m_container->future(roleListProvider));
    ASSERT_TRUE(list.isFailure());
    EXPECT_EQ(list.failure()->message, u"company_information_not_available"_s);
    EXPECT_EQ(requestCount("GET", u"/role/list"_s), 0);
}

TEST_F(RoleAccess, RoleOptionsFollowTheCompany)
{
    auto options = m_container->listen(roleOptionsProvider, [](const auto &) {});
    const Result<QList<RoleOption>> first = test::runTask(m_container->future(roleOptionsProvider));
    ASSERT_TRUE(first.isSuccess());
    EXPECT_EQ(first.data()->first().name, u"Owner"_s);
    Company other = storedCompany({});
    // Switching to company c2 makes the options already read stale, so the second run has to ask
    // again, giving two requests in total.
    other.id = u"c2"_s;
    setCompany(other);
    (void)test::runTask(m_container->future(roleOptionsProvider));
    EXPECT_EQ(requestCount("GET", u"/role/options"_s), 2);
}

TEST_F(RoleAccess, WritesAcceptCreatedAndSendTheirBodies)
{
    auto store = repository()->storeRole(
        RoleStoreRequest{kCompany, u"Auditor"_s, std::nullopt, {u"view_note"_s}});
    // The task is moved into runTask, so store must not be used afterwards.
    const Result<RolePermissionResponse> stored = test::runTask(std::move(store));
    ASSERT_TRUE(stored.isSuccess()) << stored.error()->toStdString();
    EXPECT_EQ(stored.data()->message, u"Role created"_s);
    const QJsonObject body = m_service.lastRequest("POST", u"/role/store"_s)->json();
    // An unset system type is left out of the body altogether, not sent as null.
    EXPECT_FALSE(body.contains(u"system_type"_s));
    EXPECT_EQ(body.value(u"permissions"_s).toArray(), QJsonArray{u"view_note"_s});

    // A 201 with no message still counts as success. The message then equals QString(), which in
    // Qt holds for a null and an empty string alike.
    m_service.script("POST", u"/role/store"_s,
                     FakeAnswer(FakeResponse::json(QJsonObject{{u"success"_s, true}}, 201)));
    auto bare = repository()->storeRole(
        RoleStoreRequest{kCompany, u"Auditor"_s, u"staff"_s, {u"view_note"_s}});
    const Result<RolePermissionResponse> empty = test::runTask(std::move(bare));
    ASSERT_TRUE(empty.isSuccess());
    EXPECT_EQ(empty.data()->message, QString());

    const QString id = m_roles->rolesOf(kCompany).last().value(u"id"_s).toString();
    // RoleUpdateRequest takes the name before the company, the reverse of RoleStoreRequest above;
    // mixing them up would put the values into the wrong fields.
    auto update = repository()->updateRole(
        id, RoleUpdateRequest{u"Auditors"_s, kCompany, {u"view_task"_s}, u"staff"_s});
    ASSERT_TRUE(test::runTask(std::move(update)).isSuccess());
    // Requests are looked up by the route pattern with {role}, while path holds the real id, so
    // this checks that the id was filled in.
    EXPECT_EQ(m_service.lastRequest("POST", u"/role/update/{role}"_s)->path,
              m_service.apiPath(u"/role/update/"_s + id));
    EXPECT_EQ(m_roles->role(id)->value(u"name"_s).toString(), u"Auditors"_s);

    // The service's own message comes through unchanged on 403, unlike in CurrentRoleFallback,
    // where the empty body of a 500 yields a general text.
    m_service.script("POST", u"/role/store"_s,
                     FakeAnswer(FakeResponse::message(403, u"permission_denied"_s)));
    auto denied = repository()->storeRole(
        RoleStoreRequest{kCompany, u"Auditor"_s, std::nullopt, {u"view_note"_s}});
    const Result<RolePermissionResponse> refused = test::runTask(std::move(denied));
    ASSERT_TRUE(refused.isFailure());
    EXPECT_EQ(refused.failure()->message, u"permission_denied"_s);
}

TEST_F(RoleAccess, DetailAndSystemRoles)
{
    const Result<RoleDetail> detail =
        test::runTask(m_container->future(roleDetailProvider(m_ownerRole)));
    ASSERT_TRUE(detail.isSuccess());
    EXPECT_EQ(detail.data()->name, u"Owner"_s);
    EXPECT_EQ(m_service.lastRequest("GET", u"/role/detail/{role}"_s)
                  ->query.queryItemValue(u"company_id"_s),
              kCompany);

    auto types = repository()->getSystemRoleList();
    const Result<QList<SystemRoleType>> list = test::runTask(std::move(types));
    ASSERT_TRUE(list.isSuccess());
    EXPECT_EQ(*list.data(), SystemRoleType::builtIns());

    // This read is stricter than the writes: 201 is accepted from storeRole but refused here, even
    // with a well-formed empty list as its body.
    m_service.script("GET", u"/system-role/list"_s,
                     FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray()}}, 201)));
    auto created = repository()->getSystemRoleList();
    const Result<QList<SystemRoleType>> refused = test::runTask(std::move(created));
    ASSERT_TRUE(refused.isFailure());
    EXPECT_EQ(refused.failure()->message, u"Failed to fetch system role list"_s);
}

TEST(RoleDateForApi, PadsFields)
{
    EXPECT_EQ(formatRoleDateForApi(QDate(2026, 3, 7)), std::optional<QString>(u"2026-03-07"_s));
    // Year 987 is padded to four digits, as month 3 and day 7 above are to two, so the text keeps
    // a width of ten characters. An unset date stays unset instead of becoming an empty string.
    EXPECT_EQ(formatRoleDateForApi(QDate(987, 11, 21)), std::optional<QString>(u"0987-11-21"_s));
    EXPECT_EQ(formatRoleDateForApi(std::nullopt), std::nullopt);
}

} // namespace
} // namespace tavrin
