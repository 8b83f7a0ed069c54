#pragma once

#include "fake_service/fake_service.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tavrin::test {

/// A member a department can hold, as the department objects embed them.
struct FakeDepartmentMember {
    QString id;
    QString name;
    std::optional<QString> profile;
};

/// The departments of every company, in creation order, as the routes serve
/// them. A department keeps its full ancestry in "parent_ids".
class FakeDepartmentStore final {
public:
    /// The company a request works in; by default one organisation for all.
    std::function<QString(const FakeRequest &)> companyOf = [](const FakeRequest &) {
        return QString();
    };
    /// The members known by id, for the embedded "members" of a department.
    QHash<QString, FakeDepartmentMember> members;

    /// Adds a department; its id. `parentId` must be in the same company.
    QString add(const QString &companyId, const QString &name,
                const std::optional<QString> &parentId, const QStringList &memberIds = {},
                const std::optional<QString> &color = std::nullopt, bool shareReports = false);
    /// The department objects of a company in creation order.
    [[nodiscard]] QList<QJsonObject> departmentsOf(const QString &companyId) const;
    [[nodiscard]] std::optional<QJsonObject> department(const QString &companyId,
                                                        const QString &id) const;
    /// Removes the department and every department below it; how many went.
    int remove(const QString &companyId, const QString &id);

    /// Replaces a department's raw object (for malformed or cyclic lists).
    void put(const QString &companyId, QJsonObject department);

private:
    friend void installDepartmentRoutes(FakeService &service,
                                        std::shared_ptr<FakeDepartmentStore> store);
    [[nodiscard]] QJsonObject withMembers(QJsonObject department) const;

    QHash<QString, QList<QJsonObject>> m_departments;
    int m_nextId = 1;
};

/// The fields of a multipart form body in order; empty when it is not one.
[[nodiscard]] QList<QPair<QString, QString>> fakeMultipartFields(const FakeRequest &request);

/// GET "/departments/tree" and "/departments" ("status" filters) → {"data":
/// [department]}; GET "/departments/{id}" → {"data": department}; POST
/// "/departments" and "/departments/{id}" as multipart forms → {"data":
/// department} (422 for a blank name, 404 for an unknown id or parent); an
/// update without any "user_ids[]" field keeps the members, as the hosted
/// service does; DELETE "/departments/{id}" removes its descendants with it.
void installDepartmentRoutes(FakeService &service, std::shared_ptr<FakeDepartmentStore> store);

} // namespace tavrin::test
