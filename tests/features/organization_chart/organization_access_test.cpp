/*
 * Tests the organisation feature against a fake service, first at the level of requests and
 * answers, then through the notifier that keeps the department list. A scripted answer is used up
 * by one matching request, after which the service answers from its store again, so a script has
 * to be set just before the call it is meant for. The state tests follow a change through its
 * request and the reload after it, and check that the reported outcome tells apart a refused
 * change, a change whose reload failed and one the service took only in part.
 */
#include "organization_service_fixture.h"

#include "fake_service/fake_answer.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

using test::FakeAnswer;
using test::FakeResponse;

class OrganizationAccess : public test::OrganizationServiceFixture {
protected:
    // A new source each time, working on the fixture's connection.
    OrganizationRemoteDatasource remote() { return OrganizationRemoteDatasource(*m_api); }

    // Updates are looked up as POST too, on the path of the single department. Fields come as a
    // list of pairs because "user_ids[]" can repeat and the order is part of the check. Without a
    // matching request the list is empty, so the comparison fails instead of crashing.
    QList<QPair<QString, QString>> lastForm(const QString &path) const
    {
        const std::optional<test::FakeRequest> request = m_service.lastRequest("POST", path);
        return request ? test::fakeMultipartFields(*request) : QList<QPair<QString, QString>>();
    }
};

TEST_F(OrganizationAccess, WritesAreMultipartFormsInTheServicesFieldOrder)
{
    OrganizationRemoteDatasource source = remote();
    // No colour is sent as an empty field, while no members and no parent leave their fields out
    // altogether.
    const Result<Department> root = test::runTask(source.createDepartment(
        DepartmentWrite{std::nullopt, false, u"Board"_s, {}}, std::nullopt));
    ASSERT_TRUE(root.isSuccess());
    using Fields = QList<QPair<QString, QString>>;
    EXPECT_EQ(lastForm(u"/departments"_s), (Fields{{u"name"_s, u"Board"_s},
                                                   {u"status"_s, u"active"_s},
                                                   {u"members_share_reports"_s, u"0"_s},
                                                   {u"color"_s, QString()}}));

    // Members go out in the order given, one field for each, and the parent follows them. m2
    // before m1 shows that they are not sorted.
    const Result<Department> child = test::runTask(source.createDepartment(
        DepartmentWrite{u"#E53935"_s, true, u"Sales"_s, {u"m2"_s, u"m1"_s}}, root.data()->id));
    ASSERT_TRUE(child.isSuccess());
    EXPECT_EQ(lastForm(u"/departments"_s), (Fields{{u"name"_s, u"Sales"_s},
                                                   {u"status"_s, u"active"_s},
                                                   {u"members_share_reports"_s, u"1"_s},
                                                   {u"color"_s, u"#E53935"_s},
                                                   {u"user_ids[]"_s, u"m2"_s},
                                                   {u"user_ids[]"_s, u"m1"_s},
                                                   {u"parent_ids[]"_s, root.data()->id}}));
    // These come from the service's answer, so the form was understood as well as sent.
    EXPECT_EQ(child.data()->parentId, root.data()->id);
    EXPECT_EQ(child.data()->memberIds, (QStringList{u"m2"_s, u"m1"_s}));

    // An update never sends the parent.
    const QString path = u"/departments/"_s + child.data()->id;
    ASSERT_TRUE(test::runTask(source.updateDepartment(
                                  child.data()->id,
                                  DepartmentWrite{std::nullopt, true, u"Sales Team"_s, {u"m1"_s}}))
                    .isSuccess());
    EXPECT_EQ(lastForm(path), (Fields{{u"name"_s, u"Sales Team"_s},
                                      {u"status"_s, u"active"_s},
                                      {u"members_share_reports"_s, u"1"_s},
                                      {u"color"_s, QString()},
                                      {u"user_ids[]"_s, u"m1"_s}}));
}

// The stray 3 is skipped but keeps its place in the count: a gets position 0 and b gets 2, not 1.
TEST_F(OrganizationAccess, ListsKeepPositionsAndMalformedAnswersFail)
{
    OrganizationRemoteDatasource source = remote();
    m_service.script("GET", u"/departments/tree"_s,
                     FakeAnswer(FakeResponse::json(
                         QJsonObject{{u"data"_s, QJsonArray{QJsonObject{{u"id"_s, u"a"_s}}, 3,
                                                            QJsonObject{{u"id"_s, u"b"_s}}}}})));
    const Result<QList<Department>> list = test::runTask(source.getDepartments());
    ASSERT_TRUE(list.isSuccess());
    ASSERT_EQ(list.data()->size(), 2);
    EXPECT_EQ(list.data()->at(0).createdAt.toMSecsSinceEpoch(), 0);
    EXPECT_EQ(list.data()->at(1).createdAt.toMSecsSinceEpoch(), 2);

    // No list where the departments should be: a failure with retry, never
    // the empty organisation.
    for (const QJsonObject &body :
         {QJsonObject{{u"data"_s, QJsonObject()}}, QJsonObject{{u"message"_s, u"ok"_s}},
          QJsonObject{{u"data"_s, u"none"_s}}}) {
        m_service.script("GET", u"/departments/tree"_s, FakeAnswer(FakeResponse::json(body)));
        const Result<QList<Department>> noList = test::runTask(source.getDepartments());
        ASSERT_FALSE(noList.isSuccess()) << QJsonDocument(body).toJson().toStdString();
        EXPECT_EQ(noList.failure()->message, u"Something went wrong. Please try again."_s);
    }

    // A row that is an object with a wrongly typed id fails the whole list, unlike the stray
    // number above, which was just passed over.
    m_service.script("GET", u"/departments/tree"_s,
                     FakeAnswer(FakeResponse::json(
                         QJsonObject{{u"data"_s, QJsonArray{QJsonObject{{u"id"_s, 9}}}}})));
    const Result<QList<Department>> badRow = test::runTask(source.getDepartments());
    ASSERT_FALSE(badRow.isSuccess());
    EXPECT_EQ(badRow.failure()->message, u"Something went wrong. Please try again."_s);

    // The script is set for the path pattern, so it answers the request for x. An array stands
    // where one department object is needed.
    m_service.script("GET", u"/departments/{id}"_s,
                     FakeAnswer(FakeResponse::json(QJsonObject{{u"data"_s, QJsonArray()}})));
    const Result<Department> detail = test::runTask(source.getDepartmentDetail(u"x"_s));
    ASSERT_FALSE(detail.isSuccess());
    EXPECT_EQ(detail.failure()->message, u"Something went wrong. Please try again."_s);

    // The active list asks for the status.
    (void)test::runTask(source.getActiveDepartments());
    // The result was dropped because the request alone matters here: the filter has to reach the
    // service as a query item.
    const std::optional<test::FakeRequest> active = m_service.lastRequest("GET", u"/departments"_s);
    ASSERT_TRUE(active.has_value());
    EXPECT_EQ(active->query.queryItemValue(u"status"_s), u"active"_s);
}

class OrganizationStateTest : public test::OrganizationServiceFixture {
protected:
    OrganizationNotifier &notifier() { return m_container->read(organizationProvider.notifier()); }

    // Runs the coroutine to its end and returns its value, so the tests can read as plain calls.
    template <class T>
    T run(QCoro::Task<T> task)
    {
        return test::runTask(std::move(task));
    }
};

// The empty check must be false in both states, loading and failed, or the user would be shown an
// empty organisation that may well have departments.
TEST_F(OrganizationStateTest, AFailedFirstLoadIsAnErrorNotAnEmptyOrganisation)
{
    m_service.script("GET", u"/departments/tree"_s,
                     FakeAnswer(FakeResponse::json(QJsonObject(), 500)));
    container();
    EXPECT_EQ(m_container->read(organizationProvider).load, OrganizationLoad::loading);
    EXPECT_FALSE(m_container->read(isOrganizationEmptyProvider)) << "not empty while loading";
    const OrganizationState &failed = loaded();
    EXPECT_EQ(failed.load, OrganizationLoad::failed);
    EXPECT_TRUE(failed.loadError.has_value());
    EXPECT_FALSE(m_container->read(isOrganizationEmptyProvider));

    // The scripted failure is spent by now, so this load reads the store and finds the one
    // department added here.
    m_store->add(QString(), u"Board"_s, std::nullopt);
    run(notifier().loadInitial());
    EXPECT_EQ(m_container->read(organizationProvider).load, OrganizationLoad::loaded);
    EXPECT_EQ(m_container->read(organizationProvider).departments.size(), 1);
}

TEST_F(OrganizationStateTest, ChangesReloadAndTellHowTheyEnded)
{
    // Board is top level and Sales sits below it. Their ids are kept because the calls below name
    // departments by id.
    const QString board = m_store->add(QString(), u"Board"_s, std::nullopt);
    const QString sales = m_store->add(QString(), u"Sales"_s, board, {u"m1"_s});
    container();
    ASSERT_EQ(loaded().departments.size(), 2);

    // Beside a top-level department, and beside one not in the list: top-level.
    EXPECT_EQ(
        run(notifier().addSameLevel(DepartmentWrite{{}, true, u"Audit"_s, {}}, board)).outcome,
        OrganizationChangeOutcome::applied);
    EXPECT_EQ(
        run(notifier().addSameLevel(DepartmentWrite{{}, true, u"Loose"_s, {}}, u"nope"_s)).outcome,
        OrganizationChangeOutcome::applied);
    EXPECT_EQ(
        run(notifier().addSameLevel(DepartmentWrite{{}, true, u"Support"_s, {}}, sales)).outcome,
        OrganizationChangeOutcome::applied);
    // New departments come after the two that were there, so 2, 3 and 4 are Audit, Loose and
    // Support, in the order they were added.
    const QList<Department> &list = m_container->read(organizationProvider).departments;
    ASSERT_EQ(list.size(), 5) << "true comes only once the reloaded list is in";
    EXPECT_EQ(list[2].parentId, std::nullopt);
    EXPECT_EQ(list[3].parentId, std::nullopt);
    EXPECT_EQ(list[4].parentId, board);
    // Sales and Support. Audit was added beside Board, not below it, and does not count.
    EXPECT_EQ(m_container->read(descendantCountProvider(board)), 2);
    EXPECT_EQ(m_container->read(childrenOfProvider(board)).size(), 2);

    // A refused change leaves the list as it was.
    m_service.script("POST", u"/departments"_s,
                     FakeAnswer(FakeResponse::message(422, u"The name field is required."_s)));
    // The outcome carries a message for the user, and the list still has its five entries.
    const OrganizationChangeResult refused =
        run(notifier().addSubDepartment(DepartmentWrite{{}, true, u"X"_s, {}}, board));
    EXPECT_EQ(refused.outcome, OrganizationChangeOutcome::refused);
    EXPECT_FALSE(refused.message.isEmpty());
    EXPECT_EQ(m_container->read(organizationProvider).departments.size(), 5);

    // A failed delete is reported too.
    m_service.script("DELETE", u"/departments/{id}"_s,
                     FakeAnswer(FakeResponse::json(QJsonObject(), 500)));
    // The service turned this delete down, so Sales is still there for the delete that follows.
    EXPECT_EQ(run(notifier().deleteDepartment(sales)).outcome, OrganizationChangeOutcome::refused);

    // The change went through but the list could not be read again.
    m_service.script("GET", u"/departments/tree"_s,
                     FakeAnswer(FakeResponse::json(QJsonObject(), 500)));
    // The delete reaches the store, and the reload after it takes the scripted failure. Reporting
    // this as refused would invite the user to delete again something already gone.
    EXPECT_EQ(run(notifier().deleteDepartment(sales)).outcome,
              OrganizationChangeOutcome::appliedButStale);
    EXPECT_TRUE(m_container->read(organizationProvider).isStale);
    EXPECT_EQ(m_container->read(organizationProvider).departments.size(), 5)
        << "previous list kept";
    // A later reload clears the stale mark and brings the list to four, without Sales.
    EXPECT_TRUE(run(notifier().reload()));
    EXPECT_FALSE(m_container->read(organizationProvider).isStale);
    EXPECT_EQ(m_container->read(organizationProvider).departments.size(), 4);
}

// Whether an edit was taken is judged by comparing the members sent with those read back. Order
// does not count, since m2, m1 against a stored m1, m2 still passes as applied.
TEST_F(OrganizationStateTest, AnEditThatEmptiesTheStaffIsNotTakenAsSaved)
{
    const QString board = m_store->add(QString(), u"Board"_s, std::nullopt, {u"m1"_s, u"m2"_s});
    container();
    ASSERT_EQ(loaded().departments.size(), 1);
    // The same members in another order are what was sent.
    EXPECT_EQ(run(notifier().editDepartment(
                      board, DepartmentWrite{{}, true, u"Board"_s, {u"m2"_s, u"m1"_s}}))
                  .outcome,
              OrganizationChangeOutcome::applied);
    // No "user_ids[]" field at all: the service keeps the members.
    EXPECT_EQ(
        run(notifier().editDepartment(board, DepartmentWrite{{}, true, u"Board"_s, {}})).outcome,
        OrganizationChangeOutcome::membersNotApplied);
}

// The provider is awaited directly, without waiting for the organisation list first, so a feature
// that needs just the active departments can use it alone.
TEST_F(OrganizationStateTest, ActiveDepartmentsServeOtherFeatures)
{
    m_store->add(QString(), u"Board"_s, std::nullopt);
    container();
    const Result<QList<Department>> active =
        test::runTask(m_container->future(activeDepartmentsProvider));
    ASSERT_TRUE(active.isSuccess());
    ASSERT_EQ(active.data()->size(), 1);
    EXPECT_EQ(active.data()->at(0).name, u"Board"_s);
}

} // namespace
} // namespace tavrin
