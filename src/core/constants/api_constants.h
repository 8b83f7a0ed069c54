#pragma once

#include "core/constants/path_template.h"

#include <QString>
#include <QStringView>

namespace tavrin {

/// The service's REST paths, relative to DEFAULT_URL. Fixed paths are constants;
/// paths with identifiers are templates, called like functions
/// (`ApiConstants::messageEdit(id)`), which percent-encode every identifier as
/// exactly one path segment (so "/", "?", "#", "%" and the dot segments "." and
/// ".." can never change which resource a credentialed request reaches).
class ApiConstants final {
public:
    ApiConstants() = delete;

    /// One identifier as one path segment: everything but A-Z a-z 0-9 - . _ ~ is
    /// percent-encoded (UTF-8), and a segment made only of dots has its dots encoded.
    static QString encodeSegment(QStringView identifier);

    // Sign-in, profile, devices and settings
    static inline const QString kLogin = QStringLiteral("/login");
    static inline const QString kRegister = QStringLiteral("/register");
    static inline const QString kRequestOtp = QStringLiteral("/request-otp");
    static inline const QString kLogout = QStringLiteral("/logout");
    static inline const QString kUserProfile = QStringLiteral("/users/profile");
    static inline const QString kSettings = QStringLiteral("/settings");
    static constexpr PathTemplate<1> userDevice{u"/users/devices/{device}"};
    static constexpr PathTemplate<1> userCard{u"/users/{user}/card"};

    // Companies, company settings and departments
    static inline const QString kCompanyList = QStringLiteral("/company/list");
    static inline const QString kCompanyRegister = QStringLiteral("/company/register");
    static inline const QString kCompanySwitch = QStringLiteral("/company/switch");
    static inline const QString kCompanySettings = QStringLiteral("/company/settings");
    static inline const QString kDepartmentsTree = QStringLiteral("/departments/tree");
    static inline const QString kDepartments = QStringLiteral("/departments");
    static constexpr PathTemplate<1> updateCompany{u"/company/update-detail/{company}"};
    static constexpr PathTemplate<1> cancelCompanyRegistration{u"/company/{company}"};
    static constexpr PathTemplate<1> department{u"/departments/{department}"};

    // Company members, invitations, roles and permissions
    static inline const QString kCompanyMemberList = QStringLiteral("/company/member-list");
    static inline const QString kCompanyMemberListSelect =
        QStringLiteral("/company/member-list/select");
    static inline const QString kCompanyMemberSummary = QStringLiteral("/company/member-summary");
    static inline const QString kCompanyUpdateMemberRole =
        QStringLiteral("/company/update-member-role");
    static inline const QString kCompanyInvite = QStringLiteral("/company/invite");
    static inline const QString kConversationInvite = QStringLiteral("/conversation/invite");
    static inline const QString kCompanyCheckInvite = QStringLiteral("/company/check-invite");
    static inline const QString kCompanyCancelInvitation =
        QStringLiteral("/company/cancel-invitation");
    static inline const QString kCompanyResendInvitation =
        QStringLiteral("/company/resend-invitation");
    static inline const QString kChatRolesList = QStringLiteral("/chat-roles/list");
    static inline const QString kRoleCurrent = QStringLiteral("/role/current");
    static inline const QString kRoleList = QStringLiteral("/role/list");
    static inline const QString kRoleOptions = QStringLiteral("/role/options");
    static inline const QString kSystemRoleList = QStringLiteral("/system-role/list");
    static inline const QString kPermissionList = QStringLiteral("/permission/list");
    static inline const QString kRoleStore = QStringLiteral("/role/store");
    static constexpr PathTemplate<1> updateCompanyMemberProfile{
        u"/company/member-list/{member}/profile"};
    static constexpr PathTemplate<1> blockCompanyMember{u"/company/block-member/{user}"};
    static constexpr PathTemplate<1> unblockCompanyMember{u"/company/unblock-member/{user}"};
    static constexpr PathTemplate<1> roleDetail{u"/role/detail/{role}"};
    static constexpr PathTemplate<1> roleUpdate{u"/role/update/{role}"};

    // Conversations
    static inline const QString kConversationList = QStringLiteral("/conversation/list");
    static inline const QString kConversationArchived = QStringLiteral("/conversation/archived");
    static inline const QString kConversationCheck = QStringLiteral("/conversation/check");
    static inline const QString kConversationSync = QStringLiteral("/conversation/sync");
    static inline const QString kConversationCreate = QStringLiteral("/conversation/create");
    static inline const QString kConversationForwardTargets =
        QStringLiteral("/conversation/forward-targets");
    static constexpr PathTemplate<1> updateConversationInfo{u"/conversation/{conversation}"};
    static constexpr PathTemplate<1> conversationArchive{u"/conversation/{conversation}/archive"};
    static constexpr PathTemplate<1> conversationUnarchive{
        u"/conversation/{conversation}/unarchive"};
    static constexpr PathTemplate<1> conversationConfidential{
        u"/conversation/{conversation}/confidential"};
    static constexpr PathTemplate<1> acceptInvitation{
        u"/conversation/accept-invitation/{invitation}"};
    static constexpr PathTemplate<1> declineInvitation{
        u"/conversation/decline-invitation/{invitation}"};
    static constexpr PathTemplate<1> conversationMembers{u"/conversation/{conversation}/members"};
    static constexpr PathTemplate<2> banConversationMember{
        u"/conversation/{conversation}/members/{member}/ban"};
    static constexpr PathTemplate<2> unbanConversationMember{
        u"/conversation/{conversation}/members/{member}/unban"};
    static constexpr PathTemplate<2> changeConversationMemberRole{
        u"/conversation/{conversation}/members/{member}/change-role"};
    static constexpr PathTemplate<1> cancelConversationInvitation{
        u"/conversation/{conversation}/cancel-invitation"};
    static constexpr PathTemplate<1> resendConversationInvitation{
        u"/conversation/{conversation}/resend-invitation"};
    static constexpr PathTemplate<1> externalInviteMember{
        u"/conversation/{conversation}/external-invite"};
    static constexpr PathTemplate<1> conversationExternalInvitations{
        u"/conversation/{conversation}/external-invitations"};
    static constexpr PathTemplate<2> cancelExternalInvitation{
        u"/conversation/{conversation}/external-invitations/{invitation}/cancel"};
    static constexpr PathTemplate<2> resendExternalInvitation{
        u"/conversation/{conversation}/external-invitations/{invitation}/resend"};
    static constexpr PathTemplate<1> mentionableUsers{
        u"/conversation/{conversation}/mentionable-users"};
    static constexpr PathTemplate<1> mentionableUsersCheck{
        u"/conversation/{conversation}/mentionable-users/check"};
    static constexpr PathTemplate<1> mentionableUsersSync{
        u"/conversation/{conversation}/mentionable-users/sync"};
    static constexpr PathTemplate<1> conversationClearByTime{
        u"/conversation/{conversation}/messages/clear-by-time"};
    static constexpr PathTemplate<1> conversationRetention{
        u"/conversation/{conversation}/retention"};

    // Messages, comments and drafts
    static inline const QString kMessageList = QStringLiteral("/message/list");
    static inline const QString kMessageSearch = QStringLiteral("/message/search");
    static inline const QString kMessageCheck = QStringLiteral("/message/check");
    static inline const QString kMessageSync = QStringLiteral("/message/sync");
    static inline const QString kMessageSend = QStringLiteral("/message/send");
    static inline const QString kMessageDeleteBulk = QStringLiteral("/message/delete-bulk");
    static inline const QString kMessageForwardBulk = QStringLiteral("/message/forward-bulk");
    static inline const QString kMessagePinnedList = QStringLiteral("/message/pinned-list");
    static inline const QString kMessagePinnedListCheck =
        QStringLiteral("/message/pinned-list/check");
    static inline const QString kMessagePinnedListSync =
        QStringLiteral("/message/pinned-list/sync");
    static inline const QString kMessageRefactor = QStringLiteral("/message/refactor");
    static inline const QString kMessageTranslatableLocales =
        QStringLiteral("/message/translatable-locales");
    static inline const QString kMessageTranslate = QStringLiteral("/message/translate");
    static inline const QString kMessageDrafts = QStringLiteral("/message-drafts");
    static constexpr PathTemplate<1> messageDetail{u"/message/{message}"};
    static constexpr PathTemplate<1> messageEdit{u"/message/{message}/edit"};
    static constexpr PathTemplate<1> messageEditLogs{u"/message/{message}/edit-logs"};
    static constexpr PathTemplate<1> messagePin{u"/message/{message}/pin"};
    static constexpr PathTemplate<1> messageUnpin{u"/message/{message}/unpin"};
    static constexpr PathTemplate<1> messageBuzz{u"/message/{message}/buzz"};
    static constexpr PathTemplate<1> messageForward{u"/message/{message}/forward"};
    static constexpr PathTemplate<1> messageSeeMore{u"/message/{message}/see-more"};
    static constexpr PathTemplate<1> messageReact{u"/message/{message}/react"};
    static constexpr PathTemplate<2> messageReactRemove{u"/message/{message}/react/{reaction}"};
    static constexpr PathTemplate<1> messageSeen{u"/message/seen/{message}"};
    static constexpr PathTemplate<1> messageAutoDeleteStart{
        u"/message/{message}/auto-delete/start"};
    static constexpr PathTemplate<1> messageAutoDelete{u"/message/{message}/auto-delete"};
    static constexpr PathTemplate<1> messageComments{u"/message/{message}/comments"};
    static constexpr PathTemplate<2> messageComment{u"/message/{message}/comments/{comment}"};
    static constexpr PathTemplate<2> messageCommentReact{
        u"/message/{message}/comments/{comment}/react"};
    static constexpr PathTemplate<3> messageCommentReactRemove{
        u"/message/{message}/comments/{comment}/react/{reaction}"};
    static constexpr PathTemplate<1> messageDraft{u"/message-drafts/{draft}"};
    static constexpr PathTemplate<1> messageDraftSend{u"/message-drafts/{draft}/send"};

    // Built-in assistant, language models, AI behaviours, keywords and voices
    static inline const QString kConversationCreateAsk = QStringLiteral("/conversation/create/ask");
    static inline const QString kMessageAsk = QStringLiteral("/message/ask");
    static inline const QString kMessageAskTypes = QStringLiteral("/message/ask-types");
    static inline const QString kLlmAsk = QStringLiteral("/llm/ask");
    static inline const QString kLlmConfigs = QStringLiteral("/llm/configs");
    static inline const QString kLlmModels = QStringLiteral("/llm/models");
    static inline const QString kLlmQuotaOptions = QStringLiteral("/llm/quota-options");
    static inline const QString kLlmBotBehaviorOptions =
        QStringLiteral("/llm/bot-behavior-options");
    static inline const QString kLlmCompanyConfigProvider =
        QStringLiteral("/llm/company-config/provider");
    static inline const QString kLlmIndividualConfigsProvider =
        QStringLiteral("/llm/individual-configs/provider");
    static inline const QString kLlmChatHistories = QStringLiteral("/llm/chat-histories");
    static inline const QString kLlmChatHistoriesCheck =
        QStringLiteral("/llm/chat-histories/check");
    static inline const QString kLlmSessionsByProvider =
        QStringLiteral("/llm/sessions/by-provider");
    static inline const QString kGems = QStringLiteral("/gems");
    static inline const QString kGemsOptions = QStringLiteral("/gems/options");
    static inline const QString kBotBehaviors = QStringLiteral("/bot-behaviors");
    static inline const QString kAvatars = QStringLiteral("/avatars");
    static inline const QString kKeywords = QStringLiteral("/keywords");
    static inline const QString kMentionableKeywords = QStringLiteral("/mentionable-keywords");
    static inline const QString kVoicesConfigs = QStringLiteral("/voices/configs");
    static inline const QString kVoicesCompanyConfigProvider =
        QStringLiteral("/voices/company-config/provider");
    static constexpr PathTemplate<1> llmCompanyConfigByProvider{
        u"/llm/company-config/provider/{provider}"};
    static constexpr PathTemplate<1> llmIndividualConfigByProvider{
        u"/llm/individual-configs/provider/{provider}"};
    static constexpr PathTemplate<1> llmChatHistoryDetail{u"/llm/chat-histories/{session}"};
    static constexpr PathTemplate<1> llmChatHistoryMessagesCheck{
        u"/llm/chat-histories/{session}/check"};
    static constexpr PathTemplate<1> llmChatHistoryMessagesSync{
        u"/llm/chat-histories/{session}/sync"};
    static constexpr PathTemplate<1> llmChatMessage{u"/llm/chat-messages/{message}"};
    static constexpr PathTemplate<1> llmDeleteSession{u"/llm/delete-session/{session}"};
    static constexpr PathTemplate<1> aiBehaviorDetail{u"/gems/{behaviour}"};
    static constexpr PathTemplate<1> aiBehaviorAttachUsers{u"/gems/{behaviour}/users"};
    static constexpr PathTemplate<2> aiBehaviorDetachUser{u"/gems/{behaviour}/users/{user}"};
    static constexpr PathTemplate<1> updateKeyword{u"/keywords/{keyword}"};
    static constexpr PathTemplate<1> mentionableKeywords{
        u"/conversation/{conversation}/mentionable-keywords"};
    static constexpr PathTemplate<1> mentionableKeywordsCheck{
        u"/conversation/{conversation}/mentionable-keywords/check"};
    static constexpr PathTemplate<1> mentionableKeywordsSync{
        u"/conversation/{conversation}/mentionable-keywords/sync"};
    static constexpr PathTemplate<1> voiceCompanyConfigByProvider{
        u"/voices/company-config/provider/{provider}"};

    // Meeting minutes
    static inline const QString kMeetingMinutes = QStringLiteral("/meeting-minutes");
    static inline const QString kMeetingMinutesCheck = QStringLiteral("/meeting-minutes/check");
    static inline const QString kMeetingMinutesSync = QStringLiteral("/meeting-minutes/sync");
    static inline const QString kMeetingMinutesTemplates =
        QStringLiteral("/meeting-minutes/templates");
    static constexpr PathTemplate<1> meetingMinuteDetail{u"/meeting-minutes/{minute}"};
    static constexpr PathTemplate<1> meetingMinuteSummarize{u"/meeting-minutes/{minute}/summarize"};
    static constexpr PathTemplate<1> meetingMinuteSummary{u"/meeting-minutes/{minute}/summary"};
    static constexpr PathTemplate<1> meetingMinuteSummaryEdit{
        u"/meeting-minutes/{minute}/summary/edit"};
    static constexpr PathTemplate<1> meetingMinuteMyNote{u"/meeting-minutes/{minute}/my-note"};
    static constexpr PathTemplate<2> meetingMinuteMemberNote{
        u"/meeting-minutes/{minute}/members/{member}/note"};

    // Company memories, announcements and knowledge
    static inline const QString kCoreCompanyMemories = QStringLiteral("/core-company-memories");
    static inline const QString kCoreCompanyMemoriesCheck =
        QStringLiteral("/core-company-memories/check");
    static inline const QString kCoreCompanyMemoriesSync =
        QStringLiteral("/core-company-memories/sync");
    static inline const QString kAnnouncements = QStringLiteral("/announcements");
    static inline const QString kMyCompanyMemoriesPendingForced =
        QStringLiteral("/my-company-memories/pending-forced");
    static inline const QString kCoreCompanyMemoryTags =
        QStringLiteral("/core-company-memory-tags");
    static inline const QString kCoreCompanyKnowledges = QStringLiteral("/core-company-knowledges");
    static inline const QString kCoreCompanyKnowledgeTags =
        QStringLiteral("/core-company-knowledge-tags");
    static constexpr PathTemplate<1> coreMemoryDetail{u"/core-company-memories/{memory}"};
    static constexpr PathTemplate<1> coreMemorySend{u"/core-company-memories/{memory}/send"};
    static constexpr PathTemplate<1> markCoreMemorySeen{u"/my-company-memories/{memory}/seen"};
    static constexpr PathTemplate<1> updateCoreCompanyMemoryTag{u"/core-company-memory-tags/{tag}"};
    static constexpr PathTemplate<1> coreCompanyKnowledgeDetail{
        u"/core-company-knowledges/{article}"};
    static constexpr PathTemplate<1> updateCoreCompanyKnowledgeTag{
        u"/core-company-knowledge-tags/{tag}"};

    // Notifications
    static inline const QString kNotificationList = QStringLiteral("/notification/list");
    static inline const QString kNotificationUnreadCount =
        QStringLiteral("/notification/unread-count");
    static inline const QString kNotificationAvailableEvents =
        QStringLiteral("/notification/available-events");
    static inline const QString kNotificationReadAll = QStringLiteral("/notification/read-all");
    static constexpr PathTemplate<1> notificationRead{u"/notification/{notification}/read"};

    // Work requests, templates, ticket clients and expense approvers
    static inline const QString kWorkRequests = QStringLiteral("/work-requests");
    static inline const QString kWorkRequestTemplates = QStringLiteral("/work-request-templates");
    static inline const QString kWorkRequestTemplatesExternal =
        QStringLiteral("/work-request-templates/external");
    static inline const QString kWorkRequestClients = QStringLiteral("/work-request-clients");
    static inline const QString kWorkRequestClientsLookup =
        QStringLiteral("/work-request-clients/lookup");
    static inline const QString kWorkRequestClientsTerms =
        QStringLiteral("/work-request-clients/terms");
    static inline const QString kExpenseApprovers = QStringLiteral("/expense-approvers");
    static inline const QString kExpenseApproversPositions =
        QStringLiteral("/expense-approvers/positions");
    static inline const QString kExpenseApproversPendingImpact =
        QStringLiteral("/expense-approvers/pending-impact");
    static inline const QString kWorkRequestChangeLogs =
        QStringLiteral("/work-request-change-logs");
    static constexpr PathTemplate<1> workRequestDetail{u"/work-requests/{request}"};
    static constexpr PathTemplate<1> workRequestResubmit{u"/work-requests/{request}/resubmit"};
    static constexpr PathTemplate<1> workRequestDecide{u"/work-requests/{request}/decide"};
    static constexpr PathTemplate<1> workRequestClose{u"/work-requests/{request}/close"};
    static constexpr PathTemplate<1> workRequestReopenTask{u"/work-requests/{request}/reopen-task"};
    static constexpr PathTemplate<1> workRequestStatus{u"/work-requests/{request}/status"};
    static constexpr PathTemplate<1> workRequestComments{u"/work-requests/{request}/comments"};
    static constexpr PathTemplate<1> workRequestCommentsHistory{
        u"/work-requests/{request}/comments/history"};
    static constexpr PathTemplate<2> workRequestComment{
        u"/work-requests/{request}/comments/{comment}"};
    static constexpr PathTemplate<1> workRequestTemplateDetail{
        u"/work-request-templates/{templateId}"};
    static constexpr PathTemplate<1> workRequestTemplateActorPreview{
        u"/work-request-templates/{templateId}/actor-preview"};
    static constexpr PathTemplate<1> workRequestTemplateAudiences{
        u"/work-request-templates/{templateId}/audiences"};
    static constexpr PathTemplate<1> workRequestTemplateArchive{
        u"/work-request-templates/{templateId}/archive"};
    static constexpr PathTemplate<1> workRequestTemplateRestore{
        u"/work-request-templates/{templateId}/restore"};
    static constexpr PathTemplate<1> workRequestClient{u"/work-request-clients/{client}"};
    static constexpr PathTemplate<1> workRequestClientResend{
        u"/work-request-clients/{client}/resend"};
    static constexpr PathTemplate<1> workRequestClientRevoke{
        u"/work-request-clients/{client}/revoke"};
    static constexpr PathTemplate<1> expenseApprover{u"/expense-approvers/{approver}"};
    static constexpr PathTemplate<1> archiveExpenseApprover{
        u"/expense-approvers/{approver}/archive"};
    static constexpr PathTemplate<1> restoreExpenseApprover{
        u"/expense-approvers/{approver}/restore"};

    // Tasks
    static inline const QString kTasks = QStringLiteral("/tasks");
    static inline const QString kTasksSummary = QStringLiteral("/tasks/summary");
    static constexpr PathTemplate<1> taskDetail{u"/tasks/{task}"};
    static constexpr PathTemplate<1> taskComplete{u"/tasks/{task}/complete"};
    static constexpr PathTemplate<1> taskStatus{u"/tasks/{task}/status"};
    static constexpr PathTemplate<1> taskComments{u"/tasks/{task}/comments"};
    static constexpr PathTemplate<1> taskCommentsHistory{u"/tasks/{task}/comments/history"};
    static constexpr PathTemplate<2> taskComment{u"/tasks/{task}/comments/{comment}"};

    // Event calendar
    static inline const QString kCalendarEvents = QStringLiteral("/calendar/events");
    static inline const QString kCalendarIntegrationsStatus =
        QStringLiteral("/calendar/integrations/status");
    static inline const QString kCalendarGoogleConnect = QStringLiteral("/calendar/google/connect");
    static inline const QString kCalendarGoogleDisconnect =
        QStringLiteral("/calendar/google/disconnect");
    static constexpr PathTemplate<1> calendarEventDetail{u"/calendar/events/{event}"};
    static constexpr PathTemplate<1> calendarEventUpdate{u"/calendar/events/{event}/update"};
    static constexpr PathTemplate<1> calendarEventRespond{u"/calendar/events/{event}/respond"};
    static constexpr PathTemplate<1> calendarEventCancelSeries{
        u"/calendar/events/{event}/cancel-series"};

    // Notes
    static inline const QString kNotes = QStringLiteral("/notes");
    static inline const QString kNotesCheck = QStringLiteral("/notes/check");
    static inline const QString kNotesSync = QStringLiteral("/notes/sync");
    static inline const QString kNoteTags = QStringLiteral("/note-tags");
    static constexpr PathTemplate<1> updateNote{u"/notes/{note}"};
    static constexpr PathTemplate<1> pinNote{u"/notes/{note}/pin"};
    static constexpr PathTemplate<1> unlockNote{u"/notes/{note}/unlock"};
    static constexpr PathTemplate<1> notePassword{u"/notes/{note}/password"};
    static constexpr PathTemplate<1> removeNotePassword{u"/notes/{note}/password/remove"};
    static constexpr PathTemplate<1> updateNoteTag{u"/note-tags/{tag}"};

    // Contacts and the member book
    static inline const QString kContacts = QStringLiteral("/contacts");
    static inline const QString kContactsArchived = QStringLiteral("/contacts/archived");
    static inline const QString kCompanyMemberBook = QStringLiteral("/company/member-book");
    static inline const QString kLocationsTownships = QStringLiteral("/locations/townships");
    static constexpr PathTemplate<1> updateContact{u"/contacts/{contact}"};
    static constexpr PathTemplate<1> contactArchive{u"/contacts/{contact}/archive"};
    static constexpr PathTemplate<1> contactUnarchive{u"/contacts/{contact}/unarchive"};
    static constexpr PathTemplate<1> contactInviteChat{u"/contacts/{contact}/invite-chat"};
    static constexpr PathTemplate<1> contactInviteChatResend{
        u"/contacts/{contact}/invite-chat/resend"};
    static constexpr PathTemplate<1> companyMemberChat{u"/company/member-book/{member}/chat"};

    // Collections
    static inline const QString kCollections = QStringLiteral("/collections");
    static inline const QString kCollectionsCheck = QStringLiteral("/collections/check");
    static inline const QString kCollectionsSync = QStringLiteral("/collections/sync");
    static constexpr PathTemplate<1> collectionDetail{u"/collections/{collection}"};
    static constexpr PathTemplate<1> collectionConversations{
        u"/collections/{collection}/conversations"};
    static constexpr PathTemplate<2> collectionConversation{
        u"/collections/{collection}/conversations/{conversation}"};
    static constexpr PathTemplate<1> collectionConversationsCheck{
        u"/collections/{collection}/conversations/check"};
    static constexpr PathTemplate<1> collectionConversationsSync{
        u"/collections/{collection}/conversations/sync"};

    // E-mail signatures
    static inline const QString kSignatures = QStringLiteral("/signatures");
    static constexpr PathTemplate<1> signatureDetail{u"/signatures/{signature}"};

    // Telephony
    static inline const QString kWazoConfig = QStringLiteral("/wazo-config");
    static inline const QString kWazoConfigTest = QStringLiteral("/wazo-config/test");
    static inline const QString kWazoConfigSubscribe = QStringLiteral("/wazo-config/subscribe");
    static inline const QString kWazoConfigDisconnect = QStringLiteral("/wazo-config/disconnect");
    static inline const QString kCallSounds = QStringLiteral("/call-sounds");
    static inline const QString kCallNumbers = QStringLiteral("/call-numbers");
    static constexpr PathTemplate<1> callSoundByName{u"/call-sounds/{name}"};
    static constexpr PathTemplate<1> callSoundAudio{u"/call-sounds/{name}/audio"};
    static constexpr PathTemplate<1> callNumberById{u"/call-numbers/{number}"};

    // Storage and AI-token usage
    static inline const QString kStorageOverview = QStringLiteral("/storage/overview");
    static inline const QString kStorageUsageReport = QStringLiteral("/storage/usage-report");
    static inline const QString kStorageMembers = QStringLiteral("/storage/members");
    static inline const QString kTokenUsageMembers = QStringLiteral("/token-usage/members");
    static constexpr PathTemplate<1> storageMemberDetail{u"/storage/members/{user}"};
    static constexpr PathTemplate<1> storageMemberClear{u"/storage/members/{user}/clear"};
    static constexpr PathTemplate<1> tokenUsageMemberDetail{u"/token-usage/members/{user}"};
    static constexpr PathTemplate<1> tokenUsageMemberConsumption{
        u"/token-usage/members/{user}/consumption"};

    // Real-time and liveness
    static inline const QString kBroadcastAuth = QStringLiteral("/broadcast/auth");
    static inline const QString kHealthCheck = QStringLiteral("/health-check");
};

} // namespace tavrin
