/*
 * Keeps departments as JSON objects in memory, one list per company, and answers HTTP-style
 * requests to list, read, create, update and delete them. The store holds raw objects with member
 * ids only; the embedded members are worked out anew on each read, so a change to the known
 * members shows up in the next answer. A write request goes through the multipart parser and the
 * form reader, then changes the store, then reads the department back for the answer. The handlers
 * share one store and ask it for the request's company before touching any list.
 */
#include "fake_service/department_routes.h"

#include <QJsonArray>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// Takes the first letter of at most two words, in upper case: "human  resources team" gives "HR".
// A blank name gives "?", so the result is never empty.
QString departmentInitialsOf(const QString &name)
{
    const QStringList words = name.simplified().split(u' ', Qt::SkipEmptyParts);
    QString initials;
    for (const QString &word : words.mid(0, 2))
        initials += word.left(1).toUpper();
    return initials.isEmpty() ? u"?"_s : initials;
}

// Accepts ids as JSON strings or numbers, so ["4", 7] becomes "4", "7" and later comparisons can
// work on text alone.
QStringList departmentIdsOf(const QJsonArray &array)
{
    QStringList ids;
    for (const QJsonValue &value : array)
        ids.append(value.isString() ? value.toString() : QString::number(value.toInteger()));
    return ids;
}

} // namespace

QString FakeDepartmentStore::add(const QString &companyId, const QString &name,
                                 const std::optional<QString> &parentId,
                                 const QStringList &memberIds, const std::optional<QString> &color,
                                 bool shareReports)
{
    // One counter serves all companies, so two companies never get the same id from here.
    const QString id = QString::number(m_nextId++);
    QJsonArray ancestry;
    if (parentId) {
        // The ancestry is the parent's own ancestry plus the parent, root first: with 2 under 1, a
        // new department under 2 gets ["1", "2"]. A parent that is not found leaves it empty,
        // which makes the new department a root.
        if (const std::optional<QJsonObject> parent = department(companyId, *parentId)) {
            ancestry = parent->value(u"parent_ids"_s).toArray();
            ancestry.append(*parentId);
        }
    }
    m_departments[companyId].append(
        QJsonObject{{u"id"_s, id},
                    {u"name"_s, name},
                    {u"status"_s, u"active"_s},
                    {u"parent_ids"_s, ancestry},
                    {u"member_ids"_s, QJsonArray::fromStringList(memberIds)},
                    {u"members_share_reports"_s, shareReports},
                    {u"color"_s, color ? QJsonValue(*color) : QJsonValue(QJsonValue::Null)}});
    return id;
}

// Replaces in place so that the department keeps its position in the list; an id not yet in the
// list is appended. The id is read before the object is moved from, and may be a string or a
// number.
void FakeDepartmentStore::put(const QString &companyId, QJsonObject department)
{
    QList<QJsonObject> &list = m_departments[companyId];
    const QString id = department.value(u"id"_s).toVariant().toString();
    for (QJsonObject &existing : list) {
        if (existing.value(u"id"_s).toVariant().toString() == id) {
            existing = std::move(department);
            return;
        }
    }
    list.append(std::move(department));
}

// Works on a copy, so the stored object stays raw. Without a "member_ids" array the object is
// returned untouched, which lets malformed objects reach the client as they were put.
QJsonObject FakeDepartmentStore::withMembers(QJsonObject department) const
{
    if (!department.value(u"member_ids"_s).isArray())
        return department;
    const QStringList ids = departmentIdsOf(department.value(u"member_ids"_s).toArray());
    QJsonArray embedded;
    for (const QString &id : ids) {
        // Ids without a known member are left out of "members" but still count in "member_count":
        // for ["u1", "u9"] with only u1 known, one member is embedded and the count is 2.
        const auto found = members.constFind(id);
        if (found == members.cend())
            continue;
        embedded.append(QJsonObject{
            {u"id"_s, found->id},
            {u"name"_s, found->name},
            {u"initials"_s, departmentInitialsOf(found->name)},
            {u"profile"_s, found->profile ? QJsonValue(*found->profile) : QJsonValue()}});
    }
    department.insert(u"members"_s, embedded);
    department.insert(u"member_count"_s, int(ids.size()));
    return department;
}

QList<QJsonObject> FakeDepartmentStore::departmentsOf(const QString &companyId) const
{
    QList<QJsonObject> list;
    for (const QJsonObject &department : m_departments.value(companyId))
        list.append(withMembers(department));
    return list;
}

std::optional<QJsonObject> FakeDepartmentStore::department(const QString &companyId,
                                                           const QString &id) const
{
    // Reading with value() instead of operator[] leaves no empty list behind for an unknown
    // company, and works in a const method.
    for (const QJsonObject &department : m_departments.value(companyId)) {
        if (department.value(u"id"_s).toVariant().toString() == id)
            return withMembers(department);
    }
    return std::nullopt;
}

int FakeDepartmentStore::remove(const QString &companyId, const QString &id)
{
    QList<QJsonObject> &list = m_departments[companyId];
    const qsizetype before = list.size();
    // One pass is enough because each department made by add() lists its whole ancestry. Removing
    // "1" also takes 2 with ["1"] and 3 with ["1", "2"], and the result is 3. A department whose
    // "parent_ids" named only its direct parent would survive the removal of a grandparent.
    list.removeIf([&id](const QJsonObject &department) {
        return department.value(u"id"_s).toVariant().toString() == id ||
               departmentIdsOf(department.value(u"parent_ids"_s).toArray()).contains(id);
    });
    return int(before - list.size());
}

// Repeated names stay separate entries in body order, which the form reader needs to collect lists
// such as "user_ids[]".
QList<QPair<QString, QString>> fakeMultipartFields(const FakeRequest &request)
{
    QList<QPair<QString, QString>> fields;
    const QByteArray type = request.header("Content-Type").value_or(QByteArray());
    const qsizetype at = type.indexOf("boundary=");
    if (!type.startsWith("multipart/form-data") || at < 0)
        return fields;
    // The 9 is the length of "boundary=". For a quoted value such as "abc", the closing quote is
    // at index 4, so three characters are taken from index 1.
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    static const QRegularExpression nameRule(u"name=\"([^\"]*)\""_s);
    qsizetype from = request.body.indexOf(delimiter);
    while (from >= 0) {
        from += delimiter.size();
        // A delimiter followed by "--" closes the body.
        if (request.body.mid(from, 2) == "--")
            break;
        // A part counts only when another delimiter follows it, so a body cut off midway loses its
        // last part.
        const qsizetype next = request.body.indexOf(delimiter, from);
        if (next < 0)
            break;
        QByteArray part = request.body.mid(from, next - from);
        // The line break after the delimiter and the one before the next delimiter belong to the
        // framing, not to the value. Just one is cut at each end, so line breaks inside the value
        // survive.
        if (part.startsWith("\r\n"))
            part.remove(0, 2);
        if (part.endsWith("\r\n"))
            part.chop(2);
        // The first blank line parts headers from value; its four bytes are skipped below. A part
        // without one, or without a name, is dropped.
        const qsizetype split = part.indexOf("\r\n\r\n");
        if (split >= 0) {
            const QString headers = QString::fromUtf8(part.left(split));
            const QRegularExpressionMatch match = nameRule.match(headers);
            if (match.hasMatch())
                fields.append({match.captured(1), QString::fromUtf8(part.mid(split + 4))});
        }
        from = next;
    }
    return fields;
}

void installDepartmentRoutes(FakeService &service, std::shared_ptr<FakeDepartmentStore> store)
{
    const auto list = [store](const FakeRequest &request) -> FakeAnswer {
        // A missing "status" reads as empty and lets every department through.
        const QString status = request.query.queryItemValue(u"status"_s);
        QJsonArray data;
        for (const QJsonObject &department : store->departmentsOf(store->companyOf(request))) {
            if (status.isEmpty() || department.value(u"status"_s).toString() == status)
                data.append(department);
        }
        return FakeResponse::json(QJsonObject{{u"data"_s, data}});
    };
    // Both paths give the same flat list; the hierarchy is carried by "parent_ids" alone.
    service.route("GET", u"/departments/tree"_s, list);
    service.route("GET", u"/departments"_s, list);

    service.route("GET", u"/departments/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
        const std::optional<QJsonObject> department =
            store->department(store->companyOf(request), request.params.value(u"id"_s));
        if (!department)
            return FakeResponse::message(404, u"Department not found."_s);
        return FakeResponse::json(QJsonObject{{u"data"_s, *department}});
    });

    // name, status, members_share_reports, color, user_ids[]..., parent_ids[]
    struct DepartmentForm {
        QString name;
        // True only for the value "1"; an absent field reads as false.
        bool share = false;
        // Unset for both an absent and an empty field, and stored as null either way.
        std::optional<QString> color;
        // Unset when no such field came, which an update must tell apart from a given list.
        std::optional<QStringList> userIds;
        // The last "parent_ids[]" wins, so a full ancestry sent root first, such as 1 then 2,
        // gives the direct parent 2.
        std::optional<QString> parentId;
    };
    const auto readForm = [](const FakeRequest &request) {
        DepartmentForm form;
        for (const auto &[name, value] : fakeMultipartFields(request)) {
            if (name == u"name"_s)
                form.name = value.trimmed();
            else if (name == u"members_share_reports"_s)
                form.share = value == u"1"_s;
            else if (name == u"color"_s)
                form.color = value.isEmpty() ? std::nullopt : std::optional<QString>(value);
            else if (name == u"user_ids[]"_s)
                form.userIds = form.userIds.value_or(QStringList()) << value;
            else if (name == u"parent_ids[]"_s)
                form.parentId = value;
        }
        return form;
    };

    service.route("POST", u"/departments"_s,
                  [store, readForm](const FakeRequest &request) -> FakeAnswer {
                      const DepartmentForm form = readForm(request);
                      if (form.name.isEmpty())
                          return FakeResponse::message(422, u"The name field is required."_s);
                      const QString company = store->companyOf(request);
                      // Checked here because add() would quietly create a root for an unknown
                      // parent.
                      if (form.parentId && !store->department(company, *form.parentId))
                          return FakeResponse::message(404, u"Parent department not found."_s);
                      const QString id =
                          store->add(company, form.name, form.parentId,
                                     form.userIds.value_or(QStringList()), form.color, form.share);
                      return FakeResponse::json(
                          QJsonObject{{u"data"_s, *store->department(company, id)}}, 201);
                  });

    service.route(
        "POST", u"/departments/{id}"_s,
        [store, readForm](const FakeRequest &request) -> FakeAnswer {
            const DepartmentForm form = readForm(request);
            const QString company = store->companyOf(request);
            const QString id = request.params.value(u"id"_s);
            // Looked up before the name is checked, so an unknown id gives 404 even with a blank
            // name; creation checks the name first.
            std::optional<QJsonObject> department = store->department(company, id);
            if (!department)
                return FakeResponse::message(404, u"Department not found."_s);
            if (form.name.isEmpty())
                return FakeResponse::message(422, u"The name field is required."_s);
            // Name, sharing and colour are overwritten from the form even when the latter two are
            // absent, which resets them to false and null. "parent_ids" stays as stored, so the
            // ancestry held by departments below remains valid.
            department->insert(u"name"_s, form.name);
            department->insert(u"members_share_reports"_s, form.share);
            department->insert(u"color"_s,
                               form.color ? QJsonValue(*form.color) : QJsonValue(QJsonValue::Null));
            // No "user_ids[]" at all reads as "members unchanged".
            if (form.userIds)
                department->insert(u"member_ids"_s, QJsonArray::fromStringList(*form.userIds));
            // These two were added by the lookup above and are derived from "member_ids"; they are
            // taken out so that the store keeps only raw fields.
            department->remove(u"members"_s);
            department->remove(u"member_count"_s);
            store->put(company, *department);
            return FakeResponse::json(QJsonObject{{u"data"_s, *store->department(company, id)}});
        });

    service.route(
        "DELETE", u"/departments/{id}"_s, [store](const FakeRequest &request) -> FakeAnswer {
            // A count of zero means nothing matched, so deleting the same id twice gives 404 the
            // second time.
            if (store->remove(store->companyOf(request), request.params.value(u"id"_s)) == 0)
                return FakeResponse::message(404, u"Department not found."_s);
            return FakeResponse::json(QJsonObject{{u"message"_s, u"Deleted"_s}});
        });
}

} // namespace tavrin::test
