/*
 * Checks the request paths built from identifiers, at run time and at compile time. The table
 * compares each builder's result with the exact path, first with plain identifiers and then with
 * ones that hold reserved characters. The static assertions fix how many identifiers a builder
 * takes, of which type, and how the holes in a template are counted. The last test joins a path to
 * a base URL and parses it, to show that the encoding survives in a real URL.
 */
#include "core/constants/api_constants.h"

#include "support/case_name.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

// One call and the exact path it must give. The call is wrapped in a function without parameters,
// so that builders taking one, two or three identifiers fit the same table.
struct BuilderCase {
    const char *name;
    std::function<QString()> build;
    QString path;
};

class ApiPathBuilders : public ::testing::TestWithParam<BuilderCase> {};

// The path is built here, while the test runs, and not when the table is set up, so a wrong result
// is reported under its case name.
TEST_P(ApiPathBuilders, BuildsThePath)
{
    EXPECT_EQ(GetParam().build(), GetParam().path);
}

using A = ApiConstants;

// Builders with several identifiers get distinct values, so a swapped pair shows: 1, 2, 3 must
// give /message/1/comments/2/react/3. A slash, question mark, hash, equals sign or space is
// percent-encoded, as is the percent sign itself, so identifiers are taken as plain text. Other
// scripts are encoded by UTF-8 byte: five Burmese characters of three bytes give fifteen escapes.
// Dots are encoded only when the whole identifier is one or two dots; in a..b or ../../logout they
// stay, and the encoded slashes keep the latter a single segment.
INSTANTIATE_TEST_SUITE_P(
    Paths, ApiPathBuilders,
    ::testing::Values(
        BuilderCase{"user_device", [] { return A::userDevice(u"d-1"); }, u"/users/devices/d-1"_s},
        BuilderCase{"update_company", [] { return A::updateCompany(u"42"); },
                    u"/company/update-detail/42"_s},
        BuilderCase{"cancel_company", [] { return A::cancelCompanyRegistration(u"42"); },
                    u"/company/42"_s},
        BuilderCase{"member_profile", [] { return A::updateCompanyMemberProfile(u"m7"); },
                    u"/company/member-list/m7/profile"_s},
        BuilderCase{"ban_member", [] { return A::banConversationMember(u"general", u"m7"); },
                    u"/conversation/general/members/m7/ban"_s},
        BuilderCase{"external_resend", [] { return A::resendExternalInvitation(u"c", u"i9"); },
                    u"/conversation/c/external-invitations/i9/resend"_s},
        BuilderCase{"clear_by_time", [] { return A::conversationClearByTime(u"c"); },
                    u"/conversation/c/messages/clear-by-time"_s},
        BuilderCase{"message_edit", [] { return A::messageEdit(u"123"); }, u"/message/123/edit"_s},
        BuilderCase{"message_seen", [] { return A::messageSeen(u"123"); }, u"/message/seen/123"_s},
        BuilderCase{"comment_react_remove",
                    [] { return A::messageCommentReactRemove(u"1", u"2", u"3"); },
                    u"/message/1/comments/2/react/3"_s},
        BuilderCase{"auto_delete", [] { return A::messageAutoDelete(u"5"); },
                    u"/message/5/auto-delete"_s},
        BuilderCase{"draft_send", [] { return A::messageDraftSend(u"d"); },
                    u"/message-drafts/d/send"_s},
        BuilderCase{"llm_individual", [] { return A::llmIndividualConfigByProvider(u"openai"); },
                    u"/llm/individual-configs/provider/openai"_s},
        BuilderCase{"llm_history_sync", [] { return A::llmChatHistoryMessagesSync(u"s1"); },
                    u"/llm/chat-histories/s1/sync"_s},
        BuilderCase{"gem_detach", [] { return A::aiBehaviorDetachUser(u"g", u"u"); },
                    u"/gems/g/users/u"_s},
        BuilderCase{"keywords_check", [] { return A::mentionableKeywordsCheck(u"c"); },
                    u"/conversation/c/mentionable-keywords/check"_s},
        BuilderCase{"minute_member_note", [] { return A::meetingMinuteMemberNote(u"m", u"u"); },
                    u"/meeting-minutes/m/members/u/note"_s},
        BuilderCase{"memory_seen", [] { return A::markCoreMemorySeen(u"9"); },
                    u"/my-company-memories/9/seen"_s},
        BuilderCase{"notification_read", [] { return A::notificationRead(u"n"); },
                    u"/notification/n/read"_s},
        BuilderCase{"work_request_reopen", [] { return A::workRequestReopenTask(u"w"); },
                    u"/work-requests/w/reopen-task"_s},
        BuilderCase{"work_request_history", [] { return A::workRequestCommentsHistory(u"w"); },
                    u"/work-requests/w/comments/history"_s},
        BuilderCase{"template_actor_preview",
                    [] { return A::workRequestTemplateActorPreview(u"t"); },
                    u"/work-request-templates/t/actor-preview"_s},
        BuilderCase{"approver_restore", [] { return A::restoreExpenseApprover(u"a"); },
                    u"/expense-approvers/a/restore"_s},
        BuilderCase{"task_comment", [] { return A::taskComment(u"t", u"c"); },
                    u"/tasks/t/comments/c"_s},
        BuilderCase{"calendar_cancel_series", [] { return A::calendarEventCancelSeries(u"e"); },
                    u"/calendar/events/e/cancel-series"_s},
        BuilderCase{"note_password_remove", [] { return A::removeNotePassword(u"n"); },
                    u"/notes/n/password/remove"_s},
        BuilderCase{"invite_chat_resend", [] { return A::contactInviteChatResend(u"c"); },
                    u"/contacts/c/invite-chat/resend"_s},
        BuilderCase{"collection_conversation", [] { return A::collectionConversation(u"k", u"c"); },
                    u"/collections/k/conversations/c"_s},
        BuilderCase{"token_consumption", [] { return A::tokenUsageMemberConsumption(u"u"); },
                    u"/token-usage/members/u/consumption"_s},
        // Every identifier is one encoded segment.
        BuilderCase{"sound_space", [] { return A::callSoundByName(u"ring tone"); },
                    u"/call-sounds/ring%20tone"_s},
        BuilderCase{"sound_slash", [] { return A::callSoundAudio(u"a/b"); },
                    u"/call-sounds/a%2Fb/audio"_s},
        BuilderCase{"sound_keeps_dot", [] { return A::callSoundByName(u"bell.mp3"); },
                    u"/call-sounds/bell.mp3"_s},
        BuilderCase{"number_unicode", [] { return A::callNumberById(u"ဖုန်း"); },
                    u"/call-numbers/%E1%80%96%E1%80%AF%E1%80%94%E1%80%BA%E1%80%B8"_s},
        BuilderCase{"edit_slash", [] { return A::messageEdit(u"1/delete"); },
                    u"/message/1%2Fdelete/edit"_s},
        BuilderCase{"edit_query", [] { return A::messageEdit(u"1?all=1"); },
                    u"/message/1%3Fall%3D1/edit"_s},
        BuilderCase{"edit_fragment_percent", [] { return A::messageEdit(u"1#x%"); },
                    u"/message/1%23x%25/edit"_s},
        BuilderCase{"dot_dot", [] { return A::messageEdit(u".."); }, u"/message/%2E%2E/edit"_s},
        BuilderCase{"single_dot", [] { return A::taskDetail(u"."); }, u"/tasks/%2E"_s},
        BuilderCase{"dots_inside_kept", [] { return A::taskDetail(u"a..b"); }, u"/tasks/a..b"_s},
        BuilderCase{"traversal", [] { return A::userCard(u"../../logout"); },
                    u"/users/..%2F..%2Flogout/card"_s}),
    CaseName{});

// A call with the wrong number of identifiers, or a template whose holes differ
// from its count, does not compile.
using EditPath = decltype(ApiConstants::messageEdit);
// These assertions look only at the builder's type, so nothing is called and a violation stops the
// build.
static_assert(std::is_invocable_r_v<QString, EditPath, QStringView>);
// A QString is accepted as well as a view, so callers need no conversion of their own.
static_assert(std::is_invocable_r_v<QString, EditPath, QString>);
static_assert(!std::is_invocable_v<EditPath>);
static_assert(!std::is_invocable_v<EditPath, QStringView, QStringView>);
// A number is not silently turned into text; the caller has to convert it first.
static_assert(!std::is_invocable_v<EditPath, int>);
// This builder has three holes, so two identifiers must not be enough.
static_assert(!std::is_invocable_v<decltype(ApiConstants::messageCommentReactRemove), QStringView,
                                   QStringView>);
// Counts the holes, not their names: {x} and {y} give 2.
static_assert(detail::pathTemplateHoles(u"/a/{x}/b/{y}") == 2);
// The largest size_t value marks a malformed template. It can't equal a real number of
// identifiers, so such a template never passes a comparison of counts. An unclosed brace, a
// closing brace without an opening one and nested braces are all malformed.
static_assert(detail::pathTemplateHoles(u"/a/{x") == std::size_t(-1));
static_assert(detail::pathTemplateHoles(u"/a/x}") == std::size_t(-1));
static_assert(detail::pathTemplateHoles(u"/a/{{x}}") == std::size_t(-1));

// An encoded identifier stays in its segment once joined to the base URL.
TEST(ApiPathEncoding, SurvivesUrlParsing)
{
    // The text is parsed as already encoded, so the escapes made by the builder are kept and not
    // encoded a second time. The identifier ../1?x=1 arrives as ..%2F1%3Fx%3D1.
    const QUrl url = QUrl::fromEncoded("https://api.example.test/api" +
                                       ApiConstants::messageEdit(u"../1?x=1").toUtf8());
    // The replacement turns the only equals sign of the expected text into %3D, which gives
    // /api/message/..%2F1%3Fx%3D1/edit.
    EXPECT_EQ(url.path(QUrl::FullyEncoded),
              u"/api/message/..%2F1%3Fx=1/edit"_s.replace(u"="_s, u"%3D"_s));
    // A bare question mark would have ended the path and made the rest a query.
    EXPECT_FALSE(url.hasQuery());
    // Normalizing resolves segments that are exactly two dots. Here the dots are followed by an
    // encoded slash in the same segment, so nothing is removed and the path stays under
    // /api/message.
    EXPECT_EQ(url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded),
              url.path(QUrl::FullyEncoded));
}

} // namespace

} // namespace tavrin::test
