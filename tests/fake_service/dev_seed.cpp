#include "fake_service/dev_seed.h"

#include "fake_service/app_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/company_routes.h"
#include "fake_service/realtime_routes.h"

using namespace Qt::StringLiterals;

namespace tavrin::test {

DevSeed makeDevSeed(const QString &token)
{
    DevSeed seed;
    seed.userJson = {
        {u"id"_s, u"1"_s},
        {u"name"_s, u"Dev User"_s},
        {u"phone"_s, u"+959000000001"_s},
        {u"email"_s, u"dev.user@example.test"_s},
        {u"active"_s, true},
        {u"role"_s, u"owner"_s},
        {u"member_since"_s, u"2024-01-01T00:00:00.000000Z"_s},
        {u"last_login"_s, u"2024-01-01T00:00:00.000000Z"_s},
        {u"active_devices"_s, QJsonArray()},
    };
    seed.user = FakeUser{u"1"_s, token, QJsonObject{{u"id"_s, u"1"_s}, {u"name"_s, u"Dev User"_s}}};
    // The user owns the first company, is staff in the second and has a
    // registration in the third that may still be cancelled.
    seed.directory = std::make_shared<FakeCompanyDirectory>();
    const auto company = [](const QString &id, const QString &name, const QString &slug) {
        return QJsonObject{
            {u"id"_s, id},          {u"name"_s, name},
            {u"slug"_s, slug},      {u"owner_name"_s, u"Dev User"_s},
            {u"member_count"_s, 3}, {u"created_at"_s, u"2024-01-01T00:00:00.000000Z"_s}};
    };
    seed.directory->putCompany(company(u"101"_s, u"Dev Company"_s, u"dev-company"_s));
    seed.directory->putCompany(company(u"102"_s, u"Second Company"_s, u"second-company"_s));
    seed.directory->putCompany(company(u"103"_s, u"Pending Company"_s, u"pending-company"_s));
    seed.directory->addMember(
        u"1"_s, u"101"_s,
        FakeCompanyDirectory::role(u"owner"_s, FakeCompanyDirectory::ownerPermissions()));
    seed.directory->addMember(u"1"_s, u"102"_s,
                              FakeCompanyDirectory::role(u"staff"_s, {u"view_note"_s}));
    seed.directory->addMember(u"1"_s, u"103"_s, FakeCompanyDirectory::role(u"entry"_s, {}), true);
    seed.companies = seed.directory->companiesOf(u"1"_s);
    return seed;
}

void installDevSeed(FakeService &service, const DevSeed &seed)
{
    service.addUser(seed.user);
    installAuthRoutes(service, {FakeAccount{seed.userJson, seed.user.token, seed.companies}});
    (void)installUpdateManifestRoutes(service);
    installCalendarStatusRoute(service, std::make_shared<FakeCalendarLinks>());
    installRealtimeRoutes(service, std::make_shared<FakeCheckFeed>());
    installCompanyRoutes(service, seed.directory);
    // Two rooms of the first company with a few messages, and a client talk.
    auto chat = std::make_shared<FakeChatModel>();
    const auto room = [](const QString &id, const QString &name, bool external) {
        return QJsonObject{{u"id"_s, id},
                           {u"slug"_s, u"dev-room-"_s + id},
                           {u"name"_s, name},
                           {u"type"_s, u"group"_s},
                           {u"company_id"_s, external ? QString() : u"101"_s},
                           {u"ai_action"_s, u"none"_s},
                           {u"is_external_enabled"_s, external},
                           {u"unseen_messages_count"_s, 0}};
    };
    chat->putConversation(room(u"1"_s, u"General"_s, false), {seed.user.id});
    chat->putConversation(room(u"2"_s, u"Design"_s, false), {seed.user.id});
    chat->putConversation(room(u"3"_s, u"Client talk"_s, true), {seed.user.id});
    for (const QString &text : {u"Welcome to the dev service."_s, u"Messages come in id order."_s})
        chat->putMessage(u"dev-room-1"_s, QJsonObject{{u"sender_id"_s, seed.user.id},
                                                      {u"sender"_s, u"Dev User"_s},
                                                      {u"message"_s, text},
                                                      {u"message_type"_s, u"text"_s},
                                                      {u"type"_s, u"send"_s}});
    installChatRoutes(service, chat);
}

} // namespace tavrin::test
