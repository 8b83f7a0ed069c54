/*
 * Runs the memory editor with the real repositories and upload use case against a fake service.
 * SetUp installs the routes and fills the stores behind them, and extraOverrides() points the
 * providers at repositories that talk to that service. A test then takes a notifier from editor(),
 * a stored memory from item() and a file to upload from writeFile(). The stores are shared with
 * the routes, so a test can change what the service answers or look at what it received. Editors
 * live as long as their subscriptions, which TearDown drops first.
 */
#pragma once

#include "features/member/data/member_remote_datasource.h"
#include "features/member/data/member_repository_impl.h"
#include "features/member/domain/member_providers.h"
#include "features/memories/domain/core_memory_editor_providers.h"
#include "features/organization_chart/data/organization_remote_datasource.h"
#include "features/organization_chart/domain/organization_providers.h"
#include "features/uploads/data/file_upload_repository_impl.h"
#include "features/uploads/data/qx_init_auth_interceptor.h"
#include "features/uploads/data/qx_uploader.h"
#include "features/uploads/domain/upload_file_use_case.h"
#include "features/uploads/domain/upload_providers.h"

#include "core_memory_list_fixture.h"
#include "fake_service/department_routes.h"
#include "fake_service/member_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/upload_routes.h"

#include <QFile>

#include <tuple>

#include <memory>
#include <vector>

namespace tavrin::test {

/// The memory editor over the fake service: the lists' fixture with the
/// upload, member and department routes and the repositories on them. The
/// session's company has three active members and one who left, and four
/// departments listed out of tree order.
class CoreMemoryEditorFixture : public CoreMemoryListFixture {
protected:
    void SetUp() override
    {
        // Comes first because the routes below are added to what the base has prepared.
        CoreMemoryListFixture::SetUp();
        m_uploads = installUploadRoutes(m_service);
        m_roles = installRoleRoutes(m_service);
        // Returns the id of the seeded role. The same role goes to the session's user and, as
        // JSON, into each member row below.
        const QString owner = m_roles->seedCompany(kSessionCompany);
        m_roles->assign(kSessionUser, kSessionCompany, owner);
        m_members = std::make_shared<FakeMemberStore>();
        const QJsonObject role = fakeMemberRole(*m_roles->role(owner));
        // u2 and u5 both start with "Aye" but only u2 is active, so a search for that name can
        // show whether members who left are kept out.
        for (const auto &[id, name, status] :
             {std::tuple{QStringLiteral("u2"), QStringLiteral("Aye Aye"), QStringLiteral("active")},
              std::tuple{QStringLiteral("u3"), QStringLiteral("Aung Min"),
                         QStringLiteral("active")},
              std::tuple{QStringLiteral("u4"), QStringLiteral("Bo Bo"), QStringLiteral("active")},
              std::tuple{QStringLiteral("u5"), QStringLiteral("Aye Left"),
                         QStringLiteral("banned")}})
            m_members->put(kSessionCompany, fakeMemberRow(id, name, status, role));
        installMemberRoutes(m_service, m_members, m_roles);
        m_departments = std::make_shared<FakeDepartmentStore>();
        // add() returns the new id, so a parent has to be added before its children. Finance comes
        // between Operations and Field Teams, which puts the flat list out of tree order. The
        // picker tests name departments by id, so an entry inserted earlier would shift the ids
        // they use.
        const QString top =
            m_departments->add(kSessionCompany, QStringLiteral("Operations"), std::nullopt);
        m_departments->add(kSessionCompany, QStringLiteral("Finance"), std::nullopt);
        const QString field =
            m_departments->add(kSessionCompany, QStringLiteral("Field Teams"), top);
        m_departments->add(kSessionCompany, QStringLiteral("Field Finance"), field);
        // Answers for the session's company whatever the request says, so these routes do not
        // depend on how the company is sent.
        m_departments->companyOf = [](const FakeRequest &) { return kSessionCompany; };
        installDepartmentRoutes(m_service, m_departments);
    }

    void TearDown() override
    {
        // The subscriptions must end while the container they listen to still exists, so they go
        // before the base teardown.
        m_editors.clear();
        CoreMemoryListFixture::TearDown();
    }

    std::vector<Override> extraOverrides() override
    {
        std::vector<Override> overrides = CoreMemoryListFixture::extraOverrides();
        // The factory captures the fixture and reads m_api only when it runs, so this list can be
        // built before the api is used. The same holds for the factories below.
        overrides.push_back(memberRepositoryProvider.overrideWith(
            [this](Ref &ref) -> std::shared_ptr<MemberRepository> {
                return std::make_shared<MemberRepositoryImpl>(
                    std::make_unique<MemberRemoteDatasource>(*m_api, ref.clock(), m_random));
            }));
        overrides.push_back(organizationRepositoryProvider.overrideWith(
            [this](Ref &) -> std::shared_ptr<OrganizationRepository> {
                return std::make_shared<OrganizationRepositoryImpl>(
                    std::make_unique<OrganizationRemoteDatasource>(*m_api));
            }));
        // Both addresses lead to the fake service, and the key is taken from its own options so
        // that the two sides agree.
        overrides.push_back(uploadFileUseCaseProvider.overrideWith([this](Ref &ref) {
            QxUploaderConfig config;
            config.webServerUrl = m_service.webOrigin().toString();
            config.uploadServerUrl = m_service.contentUrl().toString();
            QxInitAuthConfig auth;
            auth.apiKey = m_service.options().apiKey;
            auth.sessionToken = [] { return QStringLiteral("token-7"); };
            // The uploader expects an asynchronous lookup. This one finishes at once, so no test
            // waits for a device id.
            auth.deviceId = []() -> QCoro::Task<Result<QString>> {
                co_return Success{QStringLiteral("d1")};
            };
            auto uploader = std::make_unique<QxUploader>(
                config, std::make_shared<QxInitAuthInterceptor>(std::move(auth)), ref.clock());
            return std::make_shared<UploadFileUseCase>(std::make_shared<FileUploadRepositoryImpl>(
                std::move(uploader), ref.clock(), m_random));
        }));
        return overrides;
    }

    /// A fresh editor, kept open as a sheet keeps it.
    CreateCoreMemoryNotifier &editor(const QString &key = QStringLiteral("sheet"))
    {
        // The subscription is stored before the notifier is read, so the editor has a listener
        // from the start. Another key gives a separate editor, while the same key leads to the
        // same one. The returned reference must not be used after TearDown.
        m_editors.push_back(m_container->listen(createCoreMemoryProvider(key),
                                                [](const CreateCoreMemoryState &) {}));
        return m_container->read(createCoreMemoryProvider(key).notifier());
    }

    /// An item of the store, read as the page would hand it to the editor.
    CoreMemory item(const QJsonObject &fields)
    {
        // Parses what the store returns, not the given fields, so values added by the store are
        // included. The result is used unchecked, so the fields must make an item that fromJson
        // accepts.
        const QJsonObject stored = m_store->add(fields);
        return CoreMemoryModel::fromJson(stored, m_clock.now())->memory;
    }

    // Writes 64 bytes into the fixture's temporary folder, replacing a file of the same name. The
    // file is closed on return, so the caller finds all its bytes on disk.
    QString writeFile(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64, 'x'));
        return path;
    }

    // The stores are shared with the installed routes: a change made through these pointers shows
    // in later answers.
    std::shared_ptr<FakeUploadStore> m_uploads;
    std::shared_ptr<FakeRoleStore> m_roles;
    std::shared_ptr<FakeMemberStore> m_members;
    std::shared_ptr<FakeDepartmentStore> m_departments;
    std::vector<Subscription> m_editors;
};

} // namespace tavrin::test
