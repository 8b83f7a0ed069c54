/*
 * Pins down the rules that decide which notifications are shown and where a tap on one leads. Most
 * are checked as plain functions from input to result, laid out as tables whose rows become
 * separately named tests. The filter is also followed through its notifier into stored preferences
 * and back, the one place here that touches the disk. Routing is covered from three sides: a
 * notification in the list, a push message with its loose fields, and an invitation link.
 */
#include "features/notification/domain/notification_event_filter.h"
#include "features/notification/domain/notification_filter.h"
#include "features/notification/domain/notification_routing.h"

#include "app/services/temp_prefs.h"
#include "support/case_name.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The events taken as loaded; a selection that covers all of them is the same as no filter.
const QSet<QString> kAbc{u"a"_s, u"b"_s, u"c"_s};

// An empty `current` or `expected` means no filter, so everything is shown. An empty `all` means
// the events have not been loaded, and a selection cannot then be recognised as complete.
struct ToggleCase {
    const char *name;
    NotificationFilterSet current;
    QString code;
    QSet<QString> all;
    NotificationFilterSet expected;
};

class FilterToggle : public ::testing::TestWithParam<ToggleCase> {};

TEST_P(FilterToggle, FollowsTheRules)
{
    const ToggleCase &row = GetParam();
    EXPECT_EQ(toggledNotificationFilter(row.current, row.code, row.all), row.expected);
}

// With no filter each event counts as selected, so toggling a out of a, b, c leaves b and c.
// Toggling a back in makes the selection complete, and it collapses to no filter; taking out the
// only selected event collapses too. With no events loaded there are no others to select, so the
// empty filter stays empty, while a plus b stays a and b since completeness is unknown.
INSTANTIATE_TEST_SUITE_P(
    Rules, FilterToggle,
    ::testing::Values(
        ToggleCase{"fromNoFilterSelectsTheOthers", {}, u"a"_s, kAbc, {u"b"_s, u"c"_s}},
        ToggleCase{"selectingTheLastCollapses", {u"b"_s, u"c"_s}, u"a"_s, kAbc, {}},
        ToggleCase{"removingTheOnlyOneCollapses", {u"b"_s}, u"b"_s, kAbc, {}},
        ToggleCase{"addsKeepingOrder", {u"c"_s}, u"a"_s, kAbc, {u"c"_s, u"a"_s}},
        ToggleCase{"noEventsLoadedNoFilterStays", {}, u"a"_s, {}, {}},
        ToggleCase{"noEventsLoadedFlipsWithoutCollapse", {u"a"_s}, u"b"_s, {}, {u"a"_s, u"b"_s}}),
    test::CaseName{});

TEST(NotificationFilter, SurvivesARestartAndABadStoredValueIsNoFilter)
{
    QTemporaryDir dir;
    auto prefs = test::openTempPrefs(dir);
    {
        // The notifier works on a raw pointer to the preferences, so this scope ends it before
        // they are reset.
        NotificationFilterNotifier filter(prefs.get());
        EXPECT_TRUE(filter.state().isEmpty());
        filter.toggle(u"a"_s, kAbc);
    }
    // Writes are finished before the preferences are closed. Opening the same folder again then
    // has to read the value back from storage, as a restart would.
    prefs->finishWrites();
    prefs.reset();
    prefs = test::openTempPrefs(dir);
    NotificationFilterNotifier again(prefs.get());
    // Toggling a from no filter stored the other two, b and c.
    EXPECT_EQ(again.state(), (NotificationFilterSet{u"b"_s, u"c"_s}));
    again.clear();
    // Clearing stores an empty list under the key.
    EXPECT_EQ(prefs->getString(u"notification_filter_events"_s), u"[]"_s);

    // Text that is not JSON and a list of numbers both give no filter, and a repeated code is kept
    // once.
    EXPECT_TRUE(decodeNotificationFilter(u"not json"_s).isEmpty());
    EXPECT_TRUE(decodeNotificationFilter(u"[1,2]"_s).isEmpty());
    EXPECT_EQ(decodeNotificationFilter(u"[\"x\",\"x\"]"_s), NotificationFilterSet{u"x"_s});
}

TEST(NotificationEventFilter, GroupsIconsAndFallbackLabels)
{
    EXPECT_EQ(notificationFilterGroup(u"company_invitation_accepted"_s),
              NotificationFilterGroup::communityChat);
    EXPECT_EQ(notificationFilterGroup(u"message_buzzed"_s),
              NotificationFilterGroup::mentionsMessages);
    EXPECT_EQ(notificationFilterGroup(u"calendar_reminder"_s),
              NotificationFilterGroup::systemTasks);
    // Codes are matched by exact case, so the capitalised form of a known one lands in `other`.
    EXPECT_EQ(notificationFilterGroup(u"Calendar_Reminder"_s), NotificationFilterGroup::other);
    EXPECT_EQ(notificationFilterIcon(u"work_request_decided"_s), u"assets/svgs/ticket_icon.svg"_s);
    // A code without an icon of its own gets the general notification icon.
    EXPECT_EQ(notificationFilterIcon(u"anything"_s), u"assets/svgs/nav/notification_icon.svg"_s);
    // With no title given, the label is made from the code: underscores become spaces and the
    // first letter a capital. A given title wins over that.
    EXPECT_EQ(fallbackNotificationFilterLabel(u"some_new_event"_s, {}), u"Some new event"_s);
    EXPECT_EQ(fallbackNotificationFilterLabel(u"some_new_event"_s, u"Given"_s), u"Given"_s);
}

// The fixed id n1 turns up again in the reason texts expected for ignored taps.
NotificationItem itemOf(NotificationType type)
{
    NotificationItem item;
    item.id = u"n1"_s;
    item.type = type;
    return item;
}

// The expected route carries its ids or its reason text, not just its kind.
struct RouteCase {
    const char *name;
    NotificationItem item;
    NotificationRoute expected;
};

class Routes : public ::testing::TestWithParam<RouteCase> {};

TEST_P(Routes, LeadWhereTheTypeSays)
{
    EXPECT_EQ(decideNotificationRoute(GetParam().item), GetParam().expected);
}

// Taking the changes as a function lets a table row build its item in a single expression.
NotificationItem with(NotificationType type, const std::function<void(NotificationItem &)> &set)
{
    NotificationItem item = itemOf(type);
    set(item);
    return item;
}

namespace r = notification_route;
// Fixed in UTC, so the comparison does not depend on the machine's time zone.
const QDateTime kStarts(QDate(2026, 1, 6), QTime(9, 0), QTimeZone::utc());

// What a missing id leads to depends on the type. A chat, ticket or ticket task without one does
// nothing and gives a reason that names the notification, while a reminder or an announcement
// still opens its section without a target.
INSTANTIATE_TEST_SUITE_P(
    ByType, Routes,
    ::testing::Values(
        RouteCase{"replyScrollsToItsMessage",
                  with(NotificationType::messageReplied,
                       [](NotificationItem &i) {
                           i.conversationSlug = u"ops"_s;
                           // Only a mentionable of type `message` supplies the message to scroll
                           // to, here m9.
                           i.mentionableType = u"message"_s;
                           i.mentionableId = u"m9"_s;
                           // An explicit false is passed on as false; the rows that leave it unset
                           // expect no value.
                           i.isExternalEnabled = false;
                       }),
                  r::Conversation{u"ops"_s, u"m9"_s, false}},
        RouteCase{"mentionOfAnotherKindOpensWithoutScroll",
                  with(NotificationType::mention,
                       [](NotificationItem &i) {
                           i.conversationSlug = u"ops"_s;
                           // The id c1 belongs to a comment, so it must not be passed on as a
                           // message id.
                           i.mentionableType = u"comment"_s;
                           i.mentionableId = u"c1"_s;
                       }),
                  r::Conversation{u"ops"_s, std::nullopt, std::nullopt}},
        RouteCase{"taskAssignedIsAChatNotification",
                  with(NotificationType::taskAssigned,
                       [](NotificationItem &i) { i.conversationSlug = u"ops"_s; }),
                  r::Conversation{u"ops"_s, std::nullopt, std::nullopt}},
        RouteCase{"chatWithoutSlugDoesNothing", itemOf(NotificationType::privateMessage),
                  r::Nothing{u"Notification n1 names no conversation — tap ignored"_s}},
        RouteCase{"reminderWithEvent",
                  with(NotificationType::calendarReminder,
                       [](NotificationItem &i) {
                           // Both the event id and the start are needed. The next row has only the
                           // id, and the expected route drops it.
                           i.eventId = u"e1"_s;
                           i.startsAt = kStarts;
                       }),
                  r::Calendar{u"e1"_s, kStarts}},
        RouteCase{"reminderWithoutStartOpensTheTabOnly",
                  with(NotificationType::calendarReminder,
                       [](NotificationItem &i) { i.eventId = u"e1"_s; }),
                  r::Calendar{}},
        RouteCase{"announcementWithoutId", itemOf(NotificationType::companyMemory),
                  r::Announcement{}},
        RouteCase{"externalInvitation", itemOf(NotificationType::directChatExternalInvitation),
                  r::ExternalInvitation{}},
        RouteCase{"ticket",
                  with(NotificationType::workRequestDecided,
                       [](NotificationItem &i) { i.workRequestId = u"w1"_s; }),
                  r::Ticket{u"w1"_s}},
        RouteCase{"ticketWithoutIdDoesNothing", itemOf(NotificationType::workRequestStatusChanged),
                  r::Nothing{u"Ticket notification n1 has no work_request_id — tap ignored"_s}},
        RouteCase{"ticketTask",
                  with(NotificationType::workRequestTaskAssigned,
                       [](NotificationItem &i) { i.taskId = u"t1"_s; }),
                  r::TicketTask{u"t1"_s}},
        RouteCase{"ticketTaskWithoutId", itemOf(NotificationType::workRequestTaskAssigned),
                  r::Nothing{u"Task notification n1 has no task_id — tap ignored"_s}}),
    test::CaseName{});

TEST(PushNavigation, OpensOnlyMessageEventsWithASlug)
{
    // The event name is accepted in capitals, and an empty message id becomes no id, so the
    // conversation opens without a scroll target.
    const PushNavigationDecision decided =
        decidePushNavigation(u"ops"_s, u"MESSAGE_REPLIED"_s, std::nullopt, u""_s);
    EXPECT_EQ(decided.slug, u"ops"_s);
    EXPECT_EQ(decided.messageId, std::nullopt);
    // A reaction is a message event by name but opens nothing. The same empty decision is expected
    // for an empty slug and for a missing event name.
    EXPECT_EQ(decidePushNavigation(u"ops"_s, u"message_reacted"_s, true, u"m"_s),
              PushNavigationDecision{});
    EXPECT_EQ(decidePushNavigation(u""_s, u"user_mentioned"_s, true, u"m"_s),
              PushNavigationDecision{});
    EXPECT_EQ(decidePushNavigation(u"ops"_s, std::nullopt, true, u"m"_s), PushNavigationDecision{});
    EXPECT_EQ(decidePushNavigation(u"ops"_s, u"message_buzzed"_s, true, u"m2"_s).isExternal, true);
}

struct LinkCase {
    const char *name;
    QString link;
    InvitationLinkUse use;
};

class InvitationLinks : public ::testing::TestWithParam<LinkCase> {};

TEST_P(InvitationLinks, OpenOnlyWhatTheUserExpects)
{
    // The second argument is the app's own address, against which the scheme, host and port of
    // each link are weighed.
    EXPECT_EQ(invitationLinkUse(GetParam().link, QUrl(u"https://app.example.test"_s)),
              GetParam().use);
}

// Letter case in scheme and host makes no difference. Another host or port over https is put to
// the user first; the lookalike row begins with the app's host but names a different one, so the
// whole host has to be compared. Other schemes are refused even on the app's own host, as are
// links without a host. In the userInfo row the text before the @ is a user name, not the host,
// and such links are refused as well.
INSTANTIATE_TEST_SUITE_P(
    Links, InvitationLinks,
    ::testing::Values(
        LinkCase{"ownOrigin", u"https://app.example.test/invite/abc"_s, InvitationLinkUse::open},
        LinkCase{"ownOriginOtherCase", u"HTTPS://APP.example.test/i"_s, InvitationLinkUse::open},
        LinkCase{"foreignHost", u"https://elsewhere.test/join"_s, InvitationLinkUse::askFirst},
        LinkCase{"lookalikeHost", u"https://app.example.test.evil.test/j"_s,
                 InvitationLinkUse::askFirst},
        LinkCase{"otherPort", u"https://app.example.test:8443/j"_s, InvitationLinkUse::askFirst},
        LinkCase{"plainHttp", u"http://app.example.test/j"_s, InvitationLinkUse::refuse},
        LinkCase{"file", u"file:///etc/passwd"_s, InvitationLinkUse::refuse},
        LinkCase{"smb", u"smb://host/share"_s, InvitationLinkUse::refuse},
        LinkCase{"customHandler", u"mailto:a@b.test"_s, InvitationLinkUse::refuse},
        LinkCase{"userInfo", u"https://app.example.test@evil.test/"_s, InvitationLinkUse::refuse},
        LinkCase{"noHost", u"https:///path"_s, InvitationLinkUse::refuse},
        LinkCase{"empty", u""_s, InvitationLinkUse::refuse}),
    test::CaseName{});

} // namespace
} // namespace tavrin
