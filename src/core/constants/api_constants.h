#pragma once

#include <QString>
#include <QStringView>

namespace tavrin {

/// The service's REST paths, relative to DEFAULT_URL. Fixed paths are constants;
/// paths with identifiers come from the builders, which percent-encode every
/// identifier as exactly one path segment (so "/", "?", "#", "%" and the dot
/// segments "." and ".." can never change which resource a credentialed request
/// reaches).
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
    static QString userDevice(QStringView device);
    static QString userCard(QStringView user);

    // Companies, company settings and departments
    static inline const QString kCompanyList = QStringLiteral("/company/list");
    static inline const QString kCompanyRegister = QStringLiteral("/company/register");
    static inline const QString kCompanySwitch = QStringLiteral("/company/switch");
    static inline const QString kCompanySettings = QStringLiteral("/company/settings");
    static inline const QString kDepartmentsTree = QStringLiteral("/departments/tree");
    static inline const QString kDepartments = QStringLiteral("/departments");
    static QString updateCompany(QStringView company);
    static QString cancelCompanyRegistration(QStringView company);
    static QString department(QStringView department);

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
    static QString updateCompanyMemberProfile(QStringView member);
    static QString blockCompanyMember(QStringView user);
    static QString unblockCompanyMember(QStringView user);
    static QString roleDetail(QStringView role);
    static QString roleUpdate(QStringView role);

    // Conversations
    static inline const QString kConversationList = QStringLiteral("/conversation/list");
    static inline const QString kConversationArchived = QStringLiteral("/conversation/archived");
    static inline const QString kConversationCheck = QStringLiteral("/conversation/check");
    static inline const QString kConversationSync = QStringLiteral("/conversation/sync");
    static inline const QString kConversationCreate = QStringLiteral("/conversation/create");
    static inline const QString kConversationForwardTargets =
        QStringLiteral("/conversation/forward-targets");
    static QString updateConversationInfo(QStringView conversation);
    static QString conversationArchive(QStringView conversation);
    static QString conversationUnarchive(QStringView conversation);
    static QString conversationConfidential(QStringView conversation);
    static QString acceptInvitation(QStringView invitation);
    static QString declineInvitation(QStringView invitation);
    static QString conversationMembers(QStringView conversation);
    static QString banConversationMember(QStringView conversation, QStringView member);
    static QString unbanConversationMember(QStringView conversation, QStringView member);
    static QString changeConversationMemberRole(QStringView conversation, QStringView member);
    static QString cancelConversationInvitation(QStringView conversation);
    static QString resendConversationInvitation(QStringView conversation);
    static QString externalInviteMember(QStringView conversation);
    static QString conversationExternalInvitations(QStringView conversation);
    static QString cancelExternalInvitation(QStringView conversation, QStringView invitation);
    static QString resendExternalInvitation(QStringView conversation, QStringView invitation);
    static QString mentionableUsers(QStringView conversation);
    static QString mentionableUsersCheck(QStringView conversation);
    static QString mentionableUsersSync(QStringView conversation);
    static QString conversationClearByTime(QStringView conversation);
    static QString conversationRetention(QStringView conversation);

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
    static QString messageDetail(QStringView message);
    static QString messageEdit(QStringView message);
    static QString messageEditLogs(QStringView message);
    static QString messagePin(QStringView message);
    static QString messageUnpin(QStringView message);
    static QString messageBuzz(QStringView message);
    static QString messageForward(QStringView message);
    static QString messageSeeMore(QStringView message);
    static QString messageReact(QStringView message);
    static QString messageReactRemove(QStringView message, QStringView reaction);
    static QString messageSeen(QStringView message);
    static QString messageAutoDeleteStart(QStringView message);
    static QString messageAutoDelete(QStringView message);
    static QString messageComments(QStringView message);
    static QString messageComment(QStringView message, QStringView comment);
    static QString messageCommentReact(QStringView message, QStringView comment);
    static QString messageCommentReactRemove(QStringView message, QStringView comment,
                                             QStringView reaction);
    static QString messageDraft(QStringView draft);
    static QString messageDraftSend(QStringView draft);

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
    static QString llmCompanyConfigByProvider(QStringView provider);
    static QString llmIndividualConfigByProvider(QStringView provider);
    static QString llmChatHistoryDetail(QStringView session);
    static QString llmChatHistoryMessagesCheck(QStringView session);
    static QString llmChatHistoryMessagesSync(QStringView session);
    static QString llmChatMessage(QStringView message);
    static QString llmDeleteSession(QStringView session);
    static QString aiBehaviorDetail(QStringView behaviour);
    static QString aiBehaviorAttachUsers(QStringView behaviour);
    static QString aiBehaviorDetachUser(QStringView behaviour, QStringView user);
    static QString updateKeyword(QStringView keyword);
    static QString mentionableKeywords(QStringView conversation);
    static QString mentionableKeywordsCheck(QStringView conversation);
    static QString mentionableKeywordsSync(QStringView conversation);
    static QString voiceCompanyConfigByProvider(QStringView provider);

    // Meeting minutes
    static inline const QString kMeetingMinutes = QStringLiteral("/meeting-minutes");
    static inline const QString kMeetingMinutesCheck = QStringLiteral("/meeting-minutes/check");
    static inline const QString kMeetingMinutesSync = QStringLiteral("/meeting-minutes/sync");
    static inline const QString kMeetingMinutesTemplates =
        QStringLiteral("/meeting-minutes/templates");
    static QString meetingMinuteDetail(QStringView minute);
    static QString meetingMinuteSummarize(QStringView minute);
    static QString meetingMinuteSummary(QStringView minute);
    static QString meetingMinuteSummaryEdit(QStringView minute);
    static QString meetingMinuteMyNote(QStringView minute);
    static QString meetingMinuteMemberNote(QStringView minute, QStringView member);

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
    static QString coreMemoryDetail(QStringView memory);
    static QString coreMemorySend(QStringView memory);
    static QString markCoreMemorySeen(QStringView memory);
    static QString updateCoreCompanyMemoryTag(QStringView tag);
    static QString coreCompanyKnowledgeDetail(QStringView article);
    static QString updateCoreCompanyKnowledgeTag(QStringView tag);

    // Notifications
    static inline const QString kNotificationList = QStringLiteral("/notification/list");
    static inline const QString kNotificationUnreadCount =
        QStringLiteral("/notification/unread-count");
    static inline const QString kNotificationAvailableEvents =
        QStringLiteral("/notification/available-events");
    static inline const QString kNotificationReadAll = QStringLiteral("/notification/read-all");
    static QString notificationRead(QStringView notification);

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
    static QString workRequestDetail(QStringView request);
    static QString workRequestResubmit(QStringView request);
    static QString workRequestDecide(QStringView request);
    static QString workRequestClose(QStringView request);
    static QString workRequestReopenTask(QStringView request);
    static QString workRequestStatus(QStringView request);
    static QString workRequestComments(QStringView request);
    static QString workRequestCommentsHistory(QStringView request);
    static QString workRequestComment(QStringView request, QStringView comment);
    static QString workRequestTemplateDetail(QStringView templateId);
    static QString workRequestTemplateActorPreview(QStringView templateId);
    static QString workRequestTemplateAudiences(QStringView templateId);
    static QString workRequestTemplateArchive(QStringView templateId);
    static QString workRequestTemplateRestore(QStringView templateId);
    static QString workRequestClient(QStringView client);
    static QString workRequestClientResend(QStringView client);
    static QString workRequestClientRevoke(QStringView client);
    static QString expenseApprover(QStringView approver);
    static QString archiveExpenseApprover(QStringView approver);
    static QString restoreExpenseApprover(QStringView approver);

    // Tasks
    static inline const QString kTasks = QStringLiteral("/tasks");
    static inline const QString kTasksSummary = QStringLiteral("/tasks/summary");
    static QString taskDetail(QStringView task);
    static QString taskComplete(QStringView task);
    static QString taskStatus(QStringView task);
    static QString taskComments(QStringView task);
    static QString taskCommentsHistory(QStringView task);
    static QString taskComment(QStringView task, QStringView comment);

    // Event calendar
    static inline const QString kCalendarEvents = QStringLiteral("/calendar/events");
    static inline const QString kCalendarIntegrationsStatus =
        QStringLiteral("/calendar/integrations/status");
    static inline const QString kCalendarGoogleConnect = QStringLiteral("/calendar/google/connect");
    static inline const QString kCalendarGoogleDisconnect =
        QStringLiteral("/calendar/google/disconnect");
    static QString calendarEventDetail(QStringView event);
    static QString calendarEventUpdate(QStringView event);
    static QString calendarEventRespond(QStringView event);
    static QString calendarEventCancelSeries(QStringView event);

    // Notes
    static inline const QString kNotes = QStringLiteral("/notes");
    static inline const QString kNotesCheck = QStringLiteral("/notes/check");
    static inline const QString kNotesSync = QStringLiteral("/notes/sync");
    static inline const QString kNoteTags = QStringLiteral("/note-tags");
    static QString updateNote(QStringView note);
    static QString pinNote(QStringView note);
    static QString unlockNote(QStringView note);
    static QString notePassword(QStringView note);
    static QString removeNotePassword(QStringView note);
    static QString updateNoteTag(QStringView tag);

    // Contacts and the member book
    static inline const QString kContacts = QStringLiteral("/contacts");
    static inline const QString kContactsArchived = QStringLiteral("/contacts/archived");
    static inline const QString kCompanyMemberBook = QStringLiteral("/company/member-book");
    static inline const QString kLocationsTownships = QStringLiteral("/locations/townships");
    static QString updateContact(QStringView contact);
    static QString contactArchive(QStringView contact);
    static QString contactUnarchive(QStringView contact);
    static QString contactInviteChat(QStringView contact);
    static QString contactInviteChatResend(QStringView contact);
    static QString companyMemberChat(QStringView member);

    // Collections
    static inline const QString kCollections = QStringLiteral("/collections");
    static inline const QString kCollectionsCheck = QStringLiteral("/collections/check");
    static inline const QString kCollectionsSync = QStringLiteral("/collections/sync");
    static QString collectionDetail(QStringView collection);
    static QString collectionConversations(QStringView collection);
    static QString collectionConversation(QStringView collection, QStringView conversation);
    static QString collectionConversationsCheck(QStringView collection);
    static QString collectionConversationsSync(QStringView collection);

    // E-mail signatures
    static inline const QString kSignatures = QStringLiteral("/signatures");
    static QString signatureDetail(QStringView signature);

    // Telephony
    static inline const QString kWazoConfig = QStringLiteral("/wazo-config");
    static inline const QString kWazoConfigTest = QStringLiteral("/wazo-config/test");
    static inline const QString kWazoConfigSubscribe = QStringLiteral("/wazo-config/subscribe");
    static inline const QString kWazoConfigDisconnect = QStringLiteral("/wazo-config/disconnect");
    static inline const QString kCallSounds = QStringLiteral("/call-sounds");
    static inline const QString kCallNumbers = QStringLiteral("/call-numbers");
    static QString callSoundByName(QStringView name);
    static QString callSoundAudio(QStringView name);
    static QString callNumberById(QStringView number);

    // Storage and AI-token usage
    static inline const QString kStorageOverview = QStringLiteral("/storage/overview");
    static inline const QString kStorageUsageReport = QStringLiteral("/storage/usage-report");
    static inline const QString kStorageMembers = QStringLiteral("/storage/members");
    static inline const QString kTokenUsageMembers = QStringLiteral("/token-usage/members");
    static QString storageMemberDetail(QStringView user);
    static QString storageMemberClear(QStringView user);
    static QString tokenUsageMemberDetail(QStringView user);
    static QString tokenUsageMemberConsumption(QStringView user);

    // Real-time and liveness
    static inline const QString kBroadcastAuth = QStringLiteral("/broadcast/auth");
    static inline const QString kHealthCheck = QStringLiteral("/health-check");
};

} // namespace tavrin
