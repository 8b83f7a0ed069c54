#include "fake_service/dev_seed.h"

#include "fake_service/ai_assistant_routes.h"
#include "fake_service/ai_behaviour_routes.h"
#include "fake_service/ai_keyword_routes.h"
#include "fake_service/ai_routes.h"
#include "fake_service/app_routes.h"
#include "fake_service/auth_routes.h"
#include "fake_service/calendar_routes.h"
#include "fake_service/chat_routes.h"
#include "fake_service/company_routes.h"
#include "fake_service/core_memory_routes.h"
#include "fake_service/department_routes.h"
#include "fake_service/document_routes.h"
#include "fake_service/download_routes.h"
#include "fake_service/draft_routes.h"
#include "fake_service/meeting_minute_detail_routes.h"
#include "fake_service/meeting_minute_routes.h"
#include "fake_service/meeting_recording_files.h"
#include "fake_service/member_routes.h"
#include "fake_service/notification_routes.h"
#include "fake_service/profile_routes.h"
#include "fake_service/realtime_routes.h"
#include "fake_service/role_routes.h"
#include "fake_service/room_routes.h"
#include "fake_service/upload_routes.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// The dev user owns the first company; 45 more people work there: active
// ones in every role, invitations still pending and a few removed.
std::shared_ptr<FakeMemberStore> devSeedMembers(const FakeRoleStore &roles, const DevSeed &seed)
{
    auto members = std::make_shared<FakeMemberStore>();
    const QString first = seed.companies.at(0).toObject().value(u"id"_s).toString();
    const QList<QJsonObject> companyRoles = roles.rolesOf(first);
    members->put(first, fakeMemberRow(seed.user.id, u"Dev User"_s, u"active"_s,
                                      fakeMemberRole(companyRoles.at(0)), u"Dev Workstation"_s,
                                      u"192.0.2.10"_s));
    const char *const givenNames[] = {"Aung",   "Su",   "Kyaw", "Mya", "Thida",
                                      "Zaw",    "Hnin", "Min",  "Ei",  "Htet",
                                      "Nandar", "Ko",   "Phyu", "Win", "Yadanar"};
    const char *const familyNames[] = {"Lin", "Mon", "Zin"};
    const char *const devices[] = {"Windows Desktop", "Pixel 7", "MacBook Air", "iPhone 15"};
    for (int i = 0; i < 45; ++i) {
        const QString name = QString::fromLatin1(givenNames[i % 15]) + u' ' +
                             QString::fromLatin1(familyNames[i / 15]);
        // 34 active, 7 pending, 4 removed; the roles cycle past the owner.
        const QString status = i < 34 ? u"active"_s : i < 41 ? u"pending"_s : u"banned"_s;
        const QJsonObject role = fakeMemberRole(companyRoles.at(1 + i % 3));
        const bool signedIn = status != u"pending"_s;
        members->put(
            first, fakeMemberRow(QString::number(200 + i), name, status, role,
                                 signedIn ? std::optional(QString::fromLatin1(devices[i % 4]))
                                          : std::nullopt,
                                 signedIn ? std::optional(u"198.51.100."_s + QString::number(i + 1))
                                          : std::nullopt));
    }
    return members;
}

} // namespace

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
        {u"profile_photo"_s, u"https://picsum.example.test/dev-user.png"_s},
        {u"active_devices"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"d1"_s},
                                {u"platform"_s, u"desktop"_s},
                                {u"device"_s, u"Dev Workstation"_s},
                                {u"device_id"_s, u"dev-workstation"_s},
                                {u"ip_address"_s, u"192.0.2.10"_s},
                                {u"os"_s, u"Linux"_s},
                                {u"is_current"_s, true},
                                {u"last_used_at"_s, u"2024-05-01T08:00:00.000000Z"_s}},
                    QJsonObject{{u"id"_s, u"d2"_s},
                                {u"platform"_s, u"android"_s},
                                {u"device"_s, u"Pixel 7"_s},
                                {u"device_id"_s, u"dev-phone"_s},
                                {u"ip_address"_s, u"198.51.100.7"_s},
                                {u"os"_s, u"Android 14"_s},
                                {u"is_current"_s, false},
                                {u"last_used_at"_s, u"2024-04-28T17:30:00.000000Z"_s}}}},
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
    // Each company gets the four seed roles; the user owns every company.
    const std::shared_ptr<FakeRoleStore> roles = installRoleRoutes(service);
    QJsonArray companies;
    for (const QJsonValue &entry : seed.companies) {
        QJsonObject company = entry.toObject();
        const QString owner = roles->seedCompany(company.value(u"id"_s).toString());
        roles->assign(seed.user.id, company.value(u"id"_s).toString(), owner);
        company.insert(u"role"_s, FakeRoleStore::companyRole(*roles->role(owner)));
        company.insert(u"role_name"_s, u"Owner"_s);
        companies.append(company);
    }
    installAuthRoutes(service, {FakeAccount{seed.userJson, seed.user.token, companies}});
    const std::shared_ptr<FakeMemberStore> members = devSeedMembers(*roles, seed);
    installMemberRoutes(service, members, roles);
    (void)installUpdateManifestRoutes(service);
    installCalendarRoutes(service, std::make_shared<FakeCalendarStore>());
    (void)installDocumentRoutes(service);
    const auto feed = std::make_shared<FakeCheckFeed>();
    installRealtimeRoutes(service, feed);
    installCompanyRoutes(service, seed.directory);
    auto profiles = std::make_shared<FakeProfileStore>();
    profiles->users.insert(seed.user.id, seed.userJson);
    QList<FakeSetting> chosen = FakeProfileStore::defaultSettings();
    chosen[0] = FakeSetting{u"theme"_s, u"dark"_s, u"user"_s};
    chosen[3] = FakeSetting{u"font_size"_s, u"large"_s, u"user"_s};
    chosen[4] = FakeSetting{u"auto_download"_s, QJsonArray{u"photo"_s, u"file"_s}, u"user"_s};
    profiles->settings.insert(seed.user.id, chosen);
    installProfileRoutes(service, profiles);
    // The upload host; a finished upload may then be linked as the profile photo.
    const std::shared_ptr<FakeUploadStore> uploads = installUploadRoutes(service);
    uploads->onCompleted.push_back(
        [profiles](const QString &id) { profiles->completedUploads.append(id); });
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
    // The dev user can be mentioned in every room; the welcome is pinned.
    for (const QString &slug : {u"dev-room-1"_s, u"dev-room-2"_s, u"dev-room-3"_s})
        chat->mentionCandidates[slug] = {QJsonObject{{u"id"_s, seed.user.id},
                                                     {u"name"_s, u"Dev User"_s},
                                                     {u"email"_s, seed.userJson.value(u"email"_s)},
                                                     {u"is_removed"_s, false}}};
    const QList<QJsonObject> welcome = chat->messages(u"dev-room-1"_s);
    if (!welcome.isEmpty())
        chat->pins[u"dev-room-1"_s] = {
            {welcome.first().value(u"id"_s).toString(), chat->nextTime()}};
    // The chat home, clickable by hand: unread rows (one past 99), an
    // invitation waiting, a report of the user's own, a client with unread
    // messages and an archived room; every room also has the seed's members.
    {
        const auto homeRoom = [&room](const QString &id, const QString &name, bool external,
                                      qint64 unread) {
            QJsonObject row = room(id, name, external);
            row.insert(u"unseen_messages_count"_s, unread);
            row.insert(u"participant_count"_s, 4);
            return row;
        };
        const QStringList homeMembers{seed.user.id, u"dev-member-1"_s, u"dev-member-2"_s};
        chat->putConversation(homeRoom(u"11"_s, u"Sales floor"_s, false, 120), homeMembers);
        chat->putConversation(homeRoom(u"12"_s, u"Warehouse"_s, false, 3), homeMembers);
        QJsonObject invited = homeRoom(u"13"_s, u"Planning"_s, false, 0);
        invited.insert(u"participant_status"_s, u"pending"_s);
        chat->putConversation(invited, homeMembers);
        QJsonObject report = homeRoom(u"14"_s, u"Daily report"_s, false, 1);
        report.insert(u"ai_action"_s, u"feed"_s);
        report.insert(u"is_chat_role_participant"_s, true);
        chat->putConversation(report, homeMembers);
        chat->putConversation(homeRoom(u"15"_s, u"Partner desk"_s, true, 7), homeMembers);
        QJsonObject archived = homeRoom(u"16"_s, u"Old launch"_s, false, 0);
        archived.insert(u"is_archived"_s, true);
        archived.insert(u"archived_at"_s, u"2026-01-05T09:00:00.000000Z"_s);
        chat->putConversation(archived, homeMembers);
    }
    // A long conversation to scroll: 600 messages of two people, of several
    // lengths, with join notices, a deleted one and files now and then.
    chat->putConversation(room(u"4"_s, u"Long history"_s, false), {seed.user.id, u"dev-peer"_s});
    chat->putMessage(u"dev-room-4"_s, QJsonObject{{u"sender_id"_s, u"dev-peer"_s},
                                                  {u"message"_s, u"Aung Lin joined"_s},
                                                  {u"message_type"_s, u"system"_s},
                                                  {u"system_message_type"_s, u"member_joined"_s}});
    chat->putMessage(u"dev-room-4"_s, QJsonObject{{u"sender_id"_s, u"dev-peer"_s},
                                                  {u"message"_s, u"Su Mon joined"_s},
                                                  {u"message_type"_s, u"system"_s},
                                                  {u"system_message_type"_s, u"member_joined"_s}});
    for (int i = 0; i < 600; ++i) {
        const bool own = i % 3 == 0;
        QJsonObject message{
            {u"sender_id"_s, own ? seed.user.id : u"dev-peer"_s},
            {u"sender"_s, own ? u"Dev User"_s : u"Aung Lin"_s},
            {u"message"_s, u"Note %1: "_s.arg(i + 1) +
                               QString(u"the plan for the week stands. "_s).repeated(1 + i % 5)},
            {u"message_type"_s, u"text"_s},
            {u"type"_s, own ? u"send"_s : u"receive"_s},
            {u"is_seen"_s, true},
            {u"is_deleted"_s, i % 97 == 0}};
        if (i % 25 == 0)
            message.insert(u"attachments"_s, QJsonArray{QJsonObject{
                                                 {u"id"_s, u"dev-file-%1"_s.arg(i)},
                                                 {u"data_type"_s, u"file"_s},
                                                 {u"file_url"_s, u"dev-files/plan-%1.pdf"_s.arg(i)},
                                                 {u"file_name"_s, u"plan-%1.pdf"_s.arg(i)},
                                                 {u"size"_s, 1024 + i}}});
        chat->putMessage(u"dev-room-4"_s, message);
    }
    // The report conversation: a year of reports, two a day, with edits,
    // comments, the user's last seen report near the end and saved drafts,
    // one of them scheduled.
    {
        const QString reportSlug = u"dev-room-14"_s;
        const QDateTime yearAgo(QDate(2025, 12, 1), QTime(8, 0), QTimeZone::utc());
        QStringList reportIds;
        for (int i = 0; i < 2000; ++i) {
            const bool own = i % 5 == 0;
            const QString at = yearAgo.addSecs(qint64(i) * 4 * 3600 + 600)
                                   .toString(u"yyyy-MM-ddTHH:mm:ss.zzz000Z"_s);
            const QJsonObject made = chat->putMessage(
                reportSlug,
                QJsonObject{
                    {u"sender_id"_s, own ? seed.user.id : u"dev-member-1"_s},
                    {u"sender"_s, own ? u"Dev User"_s : u"Aung Lin"_s},
                    {u"message"_s, u"[{\"insert\":\"Report %1: \"},"
                                   u"{\"insert\":\"sales, stock and visits\","
                                   u"\"attributes\":{\"bold\":true}},"
                                   u"{\"insert\":\"\\n%2\\n\"}]"_s.arg(i + 1)
                                       .arg(QString(u"Shelves filled. "_s).repeated(1 + i % 6))},
                    {u"message_type"_s, u"text"_s},
                    {u"type"_s, own ? u"send"_s : u"receive"_s},
                    {u"is_seen"_s, i < 1990},
                    {u"comment_count"_s, i % 40 == 0 ? 2 : 0},
                    {u"created_at"_s, at},
                    {u"updated_at"_s, at}});
            reportIds.append(made.value(u"id"_s).toString());
        }
        for (int i = 0; i < 2000; i += 40) {
            const QString id = reportIds[i];
            chat->editLogs[id].append(
                QJsonObject{{u"id"_s, QString::number(chat->nextSideId++)},
                            {u"edited_by"_s,
                             QJsonObject{{u"id"_s, u"dev-member-1"_s}, {u"name"_s, u"Aung Lin"_s}}},
                            {u"from"_s, u"[{\"insert\":\"First count, to be checked\\n\"}]"_s},
                            {u"created_at"_s, chat->nextTime()}});
            for (const QString &text : {u"Thanks, noted."_s, u"Please add the visit times."_s}) {
                const QString at = chat->nextTime();
                chat->comments[id].append(
                    QJsonObject{{u"id"_s, QString::number(chat->nextSideId++)},
                                {u"user_id"_s, u"dev-member-1"_s},
                                {u"user_name"_s, u"Aung Lin"_s},
                                {u"content"_s, text},
                                {u"reacts"_s, QJsonArray{}},
                                {u"created_at"_s, at},
                                {u"updated_at"_s, at}});
            }
        }
        chat->lastSeen.insert(reportSlug + u'|' + seed.user.id, reportIds[1989]);
    }
    installChatRoutes(service, chat);
    installRoomRoutes(service, chat);
    const std::shared_ptr<FakeDraftStore> drafts = installDraftRoutes(service, chat);
    drafts->put(u"dev-room-14"_s, seed.user.id, u"[{\"insert\":\"Visits of the week\\n\"}]"_s);
    drafts->put(u"dev-room-14"_s, seed.user.id, u"[{\"insert\":\"Monthly stock summary\\n\"}]"_s);
    drafts->drafts.last().insert(u"scheduled_at"_s, u"2026-12-31T02:30:00.000000Z"_s);
    // The built-in assistant: canned answers; its conversation lives in the chat's model.
    auto askChat = std::make_shared<FakeAiAssistantStore>();
    seedDevAskConversation(*askChat, chat, seed.user.id, u"101"_s, QDateTime::currentDateTimeUtc());
    installAskRoutes(service, askChat, AskReads::Shared);
    installDevDepartments(service, seed, *members);
    // AI behaviours: three behaviours (one inactive) with per-line quotas, the
    // models, quota options and the user's persona; assignments show on the
    // members of the first company.
    auto behaviours = std::make_shared<FakeAiBehaviourStore>();
    behaviours->seedSamples();
    behaviours->members = members;
    behaviours->companyOf = [roles](const FakeRequest &request) {
        return roles->currentCompanyOf(request.userId.value_or(QString())).value_or(QString());
    };
    installAiBehaviourRoutes(service, behaviours);
    seedAiKeywords(*installAiKeywordRoutes(service));
    (void)installDevCoreMemories(service, seed.user.id, feed);
    // Notifications: three thousand of every type over the last month.
    auto notifications = std::make_shared<FakeNotificationStore>();
    notifications->availableEvents = FakeNotificationStore::everyGroupsEvents();
    seedFakeNotifications(*notifications, 3000, QDateTime::currentDateTimeUtc());
    installNotificationRoutes(service, notifications);
    // Meeting minutes around today, and their summary templates.
    auto minutes = std::make_shared<FakeMeetingMinuteStore>();
    seedDevMeetingMinutes(*minutes, QDate::currentDate());
    // This morning's kickoff was recorded in three short parts: tones made
    // here, served from the content host once its address is known.
    auto recordings = std::make_shared<FakeAttachmentFiles>();
    installDownloadRoutes(service, recordings);
    QString kickoff;
    for (const QJsonObject &minute : minutes->minutes()) {
        if (minute.value(u"title"_s).toString() == u"Sprint kickoff"_s)
            kickoff = minute.value(u"id"_s).toString();
    }
    QObject::connect(
        &service, &FakeService::started, &service, [&service, minutes, recordings, kickoff] {
            (void)addFakeMeetingRecording(
                *minutes, *recordings, service, kickoff,
                {std::chrono::seconds(3), std::chrono::seconds(3), std::chrono::seconds(3)});
        });
    installMeetingMinuteRoutes(service, minutes);
    // Summaries stream in a few pieces, out of order once, as the service does.
    auto details = std::make_shared<FakeMeetingMinuteDetailStore>(minutes);
    details->everyStream = {
        FakeSummaryEvent::started(),
        FakeSummaryEvent::delta(u"# Meeting summary\n\n## 1. Key Decisions\n\n"_s, 1),
        FakeSummaryEvent::delta(u"- Ship the pilot in May.\n\n"_s, 3),
        FakeSummaryEvent::delta(u"**Decision:** Start with two regions.\n\n"_s, 2),
        FakeSummaryEvent::delta(u"## 2. Action Items\n\n- Thida drafts the plan.\n"_s, 4),
        FakeSummaryEvent::summarized(4)};
    installMeetingMinuteDetailRoutes(service, details);
}

void installDevDepartments(FakeService &service, const DevSeed &seed,
                           const FakeMemberStore &memberSeed)
{
    // The first company's organisation: eight departments on three levels.
    auto departments = std::make_shared<FakeDepartmentStore>();
    const std::shared_ptr<FakeCompanyDirectory> directory = seed.directory;
    departments->companyOf = [directory](const FakeRequest &request) {
        return directory->currentCompanyId(request.userId.value_or(QString())).value_or(QString());
    };
    // The staff are the member seed's people of the first company.
    const QString company = u"101"_s;
    for (const QJsonObject &member : memberSeed.membersOf(company)) {
        const QString id = member.value(u"id"_s).toVariant().toString();
        const QString photo = member.value(u"profile"_s).toString();
        departments->members.insert(
            id, FakeDepartmentMember{id, member.value(u"name"_s).toString(),
                                     photo.isEmpty() ? std::nullopt : std::optional(photo)});
    }
    const QString board = departments->add(company, u"Board of Directors"_s, std::nullopt,
                                           {seed.user.id, u"201"_s}, u"#2437E0"_s, true);
    const QString operations =
        departments->add(company, u"Operations"_s, board, {u"202"_s, u"203"_s, u"204"_s, u"205"_s},
                         u"#4CAF50"_s, true);
    const QString finance =
        departments->add(company, u"Finance"_s, board, {u"203"_s}, u"#FF9800"_s, false);
    const QString people =
        departments->add(company, u"People and Culture"_s, board, {}, std::nullopt, true);
    departments->add(company, u"Logistics"_s, operations, {u"204"_s}, u"#00BFA5"_s, false);
    departments->add(company, u"Customer Support"_s, operations, {u"205"_s, u"202"_s}, u"#7C4DFF"_s,
                     true);
    departments->add(company, u"Accounting"_s, finance, {u"203"_s}, u"#E91E63"_s, false);
    departments->add(company, u"Recruiting"_s, people, {u"201"_s}, std::nullopt, false);
    installDepartmentRoutes(service, departments);

    // AI providers: two company keys (made-up test keys) and a voice key.
    auto aiKeys = std::make_shared<FakeAiStore>();
    aiKeys->addCompanyKey(u"chatgpt"_s, u"sk-devseed000000000000000000000001"_s);
    aiKeys->addCompanyKey(u"claude"_s, u"sk-ant-devseed0000000000000000002"_s);
    aiKeys->addVoiceKey(u"gemini"_s, u"AIzaDevSeed00000000000000000003"_s);
    aiKeys->avatars = {QJsonObject{{u"id"_s, u"av-1"_s},
                                   {u"name"_s, u"Spark"_s},
                                   {u"url"_s, u"assets/svgs/miravel_ai.svg"_s}},
                       QJsonObject{{u"id"_s, u"av-2"_s},
                                   {u"name"_s, u"Logo"_s},
                                   {u"url"_s, u"assets/images/tavrin_logo_v2.svg"_s}}};
    installAiRoutes(service, aiKeys);

    // The AI chat's provider chats: canned answers and each connected
    // provider's session history.
    QHash<QString, QString> providerOfConfig;
    for (const FakeAiKey &key : aiKeys->companyKeys())
        providerOfConfig.insert(key.id, key.provider);
    auto providerChats = std::make_shared<FakeAiAssistantStore>();
    seedDevProviderChats(*providerChats, providerOfConfig, QDateTime::currentDateTimeUtc());
    installLlmRoutes(service, providerChats);
}

} // namespace tavrin::test
