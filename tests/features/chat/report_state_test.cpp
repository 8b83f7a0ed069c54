/*
 * Exercises the state behind the report page: the paged draft list, the sub-report editor's files
 * and their stored copy, the word rules, the rewrite and the translation toggle. The fixture wires
 * a provider container to real repositories that talk to a fake service, so a test acts through a
 * notifier, reads the provider's state and then counts the requests that arrived. Preferences live
 * in a temporary folder and outlast a container, which lets a test replace the session and see
 * what survives. Setup must install the routes and finish loading the preferences before the
 * container is made.
 */
#include "core/network/http_test_fixture.h"
#include "core/prefs/shared_pref_utils.h"
#include "core/state/provider_container.h"
#include "fake_service/chat_routes.h"
#include "fake_service/draft_routes.h"
#include "features/auth/domain/session_environment.h"
#include "features/chat/data/message_draft_repository_impl.h"
#include "features/chat/data/message_refactor_repository_impl.h"
#include "features/chat/domain/chat_providers.h"
#include "features/chat/domain/message_draft_use_cases.h"
#include "features/chat/presentation/report/report_providers.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// The one conversation used here; the fake routes, the providers and the preference keys must all
// be given this same slug to meet.
const QString kReportSlug = u"report-1"_s;

/// A session container whose drafts and rewrite go to the fake service over
/// loopback, with preferences in a real file.
class ReportState : public HttpFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the service, API client and clock used below come from it.
        HttpFixture::SetUp();
        installChatRoutes(service, chat);
        drafts = installDraftRoutes(service, chat);
        chat->putConversation(QJsonObject{{u"id"_s, u"c-1"_s}, {u"slug"_s, kReportSlug}},
                              {u"u1"_s});
        prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            dir.filePath(u"preferences.ini"_s), nullptr, dir.path(), nullptr});
        // Runs the load to its end, since the container made next hands these preferences to its
        // providers.
        runTask(prefs->init());
        session = makeSession();
    }

    // Drops the container while the preferences and the API client it borrows are still alive.
    void TearDown() override { session.reset(); }

    // Builds a fresh container over the same preferences and API client. It borrows the
    // preferences by raw pointer and its factories capture the fixture, so it must not outlive
    // either. Calling this again gives new provider state on top of the same stored data, which is
    // how a later session is imitated.
    std::unique_ptr<ProviderContainer> makeSession()
    {
        std::vector<Override> overrides{
            sessionPrefsProvider.overrideWithValue(prefs.get()),
            messageDraftRepositoryProvider.overrideWith(
                [this](Ref &) -> std::shared_ptr<MessageDraftRepository> {
                    return std::make_shared<MessageDraftRepositoryImpl>(*api, clock);
                }),
            messageRefactorRepositoryProvider.overrideWith(
                [this](Ref &) -> std::shared_ptr<MessageRefactorRepository> {
                    return std::make_shared<MessageRefactorRepositoryImpl>(*api);
                })};
        return std::make_unique<ProviderContainer>(std::move(overrides), clock);
    }

    // Stores drafts directly in the fake, without a request, so they do not show up in the request
    // counts. The ids come from the store; tests must read them back.
    void putDrafts(int count)
    {
        for (int i = 0; i < count; ++i)
            drafts->put(kReportSlug, u"u1"_s, u"draft %1"_s.arg(i));
    }

    // Ids in the order the list state holds them, so a comparison catches duplicates and wrong
    // order as well as missing drafts.
    QStringList shownIds()
    {
        QStringList ids;
        for (const MessageDraft &draft :
             session->read(messageDraftListProvider(kReportSlug)).drafts)
            ids.append(draft.id);
        return ids;
    }

    /// The "page" of every list request, scripted answers included.
    QStringList pagesRequested() const
    {
        QStringList pages;
        for (const FakeRequest &request : service.requests("GET", u"/message-drafts"_s))
            pages.append(request.query.queryItemValue(u"page"_s));
        return pages;
    }

    // The reference belongs to the current session; fetch it again after the session is replaced.
    MessageDraftListNotifier &draftList()
    {
        return session->read(messageDraftListProvider(kReportSlug).notifier());
    }

    QString localFile(const QString &name)
    {
        QFile file(dir.filePath(name));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("bytes");
        return file.fileName();
    }

    // Members are destroyed in reverse order, so the session goes before the preferences, and
    // those before the folder that holds their file.
    std::shared_ptr<FakeChatModel> chat = std::make_shared<FakeChatModel>();
    std::shared_ptr<FakeDraftStore> drafts;
    QTemporaryDir dir;
    std::unique_ptr<SharedPrefUtils> prefs;
    std::unique_ptr<ProviderContainer> session;
};

// Deleting loaded drafts shifts the server's pages. Three of the first 30 are gone, so 27 are
// shown while the server holds 32. Page 2 would now start at the 31st remaining draft and skip the
// 28th to 30th. Asking for page 1 again brings those 3 and repeats 27 that must not be added
// twice; page 2 then brings the last 2, for 32 in all.
TEST_F(ReportState, DeletingThreeOfThirtyFiveDraftsAndPagingShowsAllThirtyTwoOnce)
{
    putDrafts(35);
    QStringList all;
    // Taken before any delete, this is the reference order for the checks below.
    for (const QJsonObject &draft : drafts->drafts)
        all.append(draft.value(u"id"_s).toString());
    Subscription keep = session->listen(messageDraftListProvider(kReportSlug),
                                        [](const MessageDraftListState &) {});
    // Made with page 1 loading: exactly one request.
    EXPECT_TRUE(session->read(messageDraftListProvider(kReportSlug)).isLoading);
    runTask(draftList().loadMore()); // ignored while page 1 loads
    ASSERT_TRUE(
        waitUntil([&] { return !session->read(messageDraftListProvider(kReportSlug)).isLoading; }));
    EXPECT_EQ(pagesRequested(), QStringList{u"1"_s});
    EXPECT_EQ(shownIds(), all.mid(0, 30));
    EXPECT_TRUE(session->read(messageDraftListProvider(kReportSlug)).hasMore);

    // All three indexes are below 30, so each deleted draft is on the loaded page; the last one,
    // 29, sits right at the page's edge.
    for (const QString &id : {all[2], all[10], all[29]})
        runTask(draftList().deleteDraft(id));
    EXPECT_EQ(session->read(messageDraftListProvider(kReportSlug)).successMessageKey,
              std::optional<QString>(u"draft_deleted_successfully"_s));
    // Ends when the list reports no further page, so the number of requests is left to the
    // notifier and checked afterwards.
    while (session->read(messageDraftListProvider(kReportSlug)).hasMore)
        runTask(draftList().loadMore());

    QStringList expected = all;
    for (const QString &gone : {all[2], all[10], all[29]})
        expected.removeOne(gone);
    EXPECT_EQ(shownIds(), expected);
    EXPECT_EQ(shownIds().size(), 32);
    // Page 1 again from where the first unseen draft now stands, then page 2.
    EXPECT_EQ(pagesRequested(), (QStringList{u"1"_s, u"1"_s, u"2"_s}));
}

TEST_F(ReportState, ADraftDeleteRunsOnceAtATimeAndAFailureKeepsTheDraft)
{
    putDrafts(2);
    const QString first = drafts->drafts[0].value(u"id"_s).toString();
    Subscription keep = session->listen(messageDraftListProvider(kReportSlug),
                                        [](const MessageDraftListState &) {});
    ASSERT_TRUE(
        waitUntil([&] { return !session->read(messageDraftListProvider(kReportSlug)).isLoading; }));

    // Answers the next delete with an error whose text must reach the state unchanged.
    service.script("DELETE", u"/message-drafts/{id}"_s,
                   FakeAnswer(FakeResponse::message(500, u"Try later"_s)));
    // The call runs up to its request before it returns, so the id is already marked as being
    // deleted although nobody has waited for the task yet.
    auto deleting = draftList().deleteDraft(first);
    EXPECT_TRUE(session->read(messageDraftListProvider(kReportSlug)).deletingIds.contains(first));
    runTask(draftList().deleteDraft(first)); // ignored: the first is still out
    runTask(std::move(deleting));
    EXPECT_EQ(service.requests("DELETE", u"/message-drafts/"_s + first).size(), 1);
    const MessageDraftListState failed = session->read(messageDraftListProvider(kReportSlug));
    // A failure reports the server's message and clears the mark, which is what allows the same
    // draft to be deleted again below.
    EXPECT_EQ(failed.error, std::optional<QString>(u"Try later"_s));
    EXPECT_TRUE(failed.deletingIds.isEmpty());
    EXPECT_EQ(shownIds().size(), 2);

    // The answer's own "ok" has to turn up as the success message, which shows that the server's
    // text is passed on.
    service.script("DELETE", u"/message-drafts/{id}"_s,
                   FakeAnswer(FakeResponse::json(QJsonObject{{u"message"_s, u"ok"_s}})));
    runTask(draftList().deleteDraft(first));
    EXPECT_EQ(session->read(messageDraftListProvider(kReportSlug)).successMessageKey,
              std::optional<QString>(u"ok"_s));
    EXPECT_EQ(shownIds().size(), 1);
}

TEST_F(ReportState, AFailedFurtherPageBlocksPagingUntilItsRetry)
{
    // One more than a page of 30, so page 2 exists and holds a single draft.
    putDrafts(31);
    Subscription keep = session->listen(messageDraftListProvider(kReportSlug),
                                        [](const MessageDraftListState &) {});
    ASSERT_TRUE(
        waitUntil([&] { return !session->read(messageDraftListProvider(kReportSlug)).isLoading; }));
    // This covers one request; the retry below reaches the fake's normal route again.
    service.script("GET", u"/message-drafts"_s, FakeAnswer(FakeResponse::message(500, u"Busy"_s)));
    runTask(draftList().loadMore());
    EXPECT_EQ(session->read(messageDraftListProvider(kReportSlug)).loadMoreError,
              std::optional<QString>(u"Busy"_s));
    // With the error still standing this sends nothing, so the page list stays at 1 and 2.
    // Scrolling at the end of the list therefore cannot repeat a failing request.
    runTask(draftList().loadMore());
    EXPECT_EQ(pagesRequested(), (QStringList{u"1"_s, u"2"_s}));
    // The retry asks for the page that failed, not the one after it: 30 drafts plus the 1 of page
    // 2 make 31.
    runTask(draftList().retryLoadMore());
    EXPECT_EQ(pagesRequested(), (QStringList{u"1"_s, u"2"_s, u"2"_s}));
    EXPECT_EQ(shownIds().size(), 31);
    EXPECT_FALSE(session->read(messageDraftListProvider(kReportSlug)).hasMore);
}

/// One stored file entry and what comes back of it.
struct DraftFileCase {
    const char *name;
    QJsonObject entry;
    bool fileExists;
    /// None: the entry is dropped.
    std::optional<UploadStatus> status;
    // Not compared for a dropped entry, where the test returns early.
    double progress;
    // The upload id expected under the file's own id; none means there must be no map entry at
    // all.
    std::optional<QString> mapped;
};

// Adds a parameter to the existing fixture, so every row gets its own container, service and
// temporary folder.
class DraftFileRestore
    : public ReportState
    , public ::testing::WithParamInterface<DraftFileCase> {};

TEST_P(DraftFileRestore, FollowsTheRestoreRules)
{
    const DraftFileCase &row = GetParam();
    QJsonObject entry = row.entry;
    // The path is filled in here because the temporary folder does not exist yet when the table's
    // rows are built.
    entry.insert(u"filePath"_s,
                 row.fileExists ? localFile(u"f.pdf"_s) : dir.filePath(u"gone.pdf"_s));
    // Writes the raw JSON under the service's key instead of saving through the service, so that
    // rows can hold entries such as a numeric id or an unknown status.
    runTask(prefs->saveString(SubReportDraftPersistenceService::filesKey(kReportSlug),
                              QString::fromUtf8(QJsonDocument(QJsonArray{entry}).toJson())));
    const SubReportDraftPersistenceService::RestoredFiles restored =
        session->read(subReportDraftPersistenceServiceProvider)->loadDraftFiles(kReportSlug);
    // A dropped file must leave no upload id behind either, or an id without a visible file could
    // be sent.
    if (!row.status) {
        EXPECT_TRUE(restored.files.isEmpty());
        EXPECT_TRUE(restored.uploadIds.isEmpty());
        return;
    }
    ASSERT_EQ(restored.files.size(), 1);
    EXPECT_EQ(restored.files[0].uploadStatus, *row.status);
    EXPECT_EQ(restored.files[0].uploadProgress, row.progress);
    // A missing key also reads as an empty string, so this check alone cannot tell "not mapped"
    // from "mapped to nothing"; the next one does.
    EXPECT_EQ(restored.uploadIds.value(u"f1"_s), row.mapped.value_or(QString()));
    EXPECT_EQ(restored.uploadIds.contains(u"f1"_s), row.mapped.has_value());
}

// A stored entry with every field but the path. The progress of 0.5 is neither of the values a
// restore may give, so a 1.0 or 0.0 in the result proves that it was set from the status. Without
// an upload id the key is left out rather than written as null.
QJsonObject storedFile(const QString &status, std::optional<QString> apiId)
{
    QJsonObject entry{{u"id"_s, u"f1"_s},
                      {u"fileName"_s, u"f.pdf"_s},
                      {u"fileSize"_s, 5},
                      {u"mimeType"_s, u"application/pdf"_s},
                      {u"source"_s, u"file"_s},
                      {u"type"_s, u"document"_s},
                      {u"uploadStatus"_s, status},
                      {u"uploadProgress"_s, 0.5},
                      {u"uploadUrl"_s, QJsonValue::Null},
                      {u"thumbnailUrl"_s, QJsonValue::Null},
                      {u"createdAt"_s, u"2024-03-01T09:00:00.000Z"_s}};
    if (apiId)
        entry.insert(u"apiFileId"_s, *apiId);
    return entry;
}

// Everything else is valid and complete, so the id's type is the sole reason for this entry to be
// refused.
QJsonObject withNumericId()
{
    QJsonObject entry = storedFile(u"completed"_s, u"up-1"_s);
    entry.insert(u"id"_s, 17);
    return entry;
}

// A completed file comes back at 1.0, with or without an upload id. Any other status, known or
// not, becomes Pending at 0.0 and loses a stored upload id, as the "uploading" row with "up-1"
// shows. A missing local file outweighs even a completed upload.
INSTANTIATE_TEST_SUITE_P(
    Rules, DraftFileRestore,
    ::testing::Values(DraftFileCase{"completed_with_its_upload_id_comes_back_mapped",
                                    storedFile(u"completed"_s, u"up-1"_s), true,
                                    UploadStatus::Completed, 1.0, u"up-1"_s},
                      DraftFileCase{"completed_without_an_upload_id_is_not_mapped",
                                    storedFile(u"completed"_s, std::nullopt), true,
                                    UploadStatus::Completed, 1.0, std::nullopt},
                      DraftFileCase{"uploading_is_sent_again",
                                    storedFile(u"uploading"_s, u"up-1"_s), true,
                                    UploadStatus::Pending, 0.0, std::nullopt},
                      DraftFileCase{"failed_is_sent_again", storedFile(u"failed"_s, std::nullopt),
                                    true, UploadStatus::Pending, 0.0, std::nullopt},
                      DraftFileCase{"an_unknown_status_is_sent_again",
                                    storedFile(u"paused"_s, std::nullopt), true,
                                    UploadStatus::Pending, 0.0, std::nullopt},
                      DraftFileCase{"a_deleted_local_file_is_dropped_and_not_mapped",
                                    storedFile(u"completed"_s, u"up-1"_s), false, std::nullopt, 0.0,
                                    std::nullopt},
                      DraftFileCase{"an_id_that_is_no_text_ends_the_restore", withNumericId(), true,
                                    std::nullopt, 0.0, std::nullopt}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

// A file as just picked, with its status and progress left at their defaults. The fixed creation
// time keeps whole-file comparisons independent of the clock.
UploadedFile pickedFile(const QString &id, const QString &path, FileType type = FileType::Document)
{
    UploadedFile file;
    file.id = id;
    file.filePath = path;
    file.fileName = u"x"_s;
    file.fileType = type;
    file.createdAt = Instant::fromMillis(1'700'000'000'000);
    return file;
}

TEST_F(ReportState, TheEditorsFilesComeBackInANewSessionContainerByTheRules)
{
    const QString kept = localFile(u"kept.pdf"_s);
    const QString pendingPath = localFile(u"pending.png"_s);
    const QString removed = localFile(u"removed.pdf"_s);
    {
        Subscription keep = session->listen(subReportSideSheetProvider(kReportSlug),
                                            [](const SubReportSideSheetState &) {});
        SubReportSideSheetNotifier &sheet =
            session->read(subReportSideSheetProvider(kReportSlug).notifier());
        sheet.persistDraftBody(u"[{\"insert\":\"Weekly\\n\"}]"_s);
        sheet.addFile(pickedFile(u"1"_s, kept));
        sheet.addFile(pickedFile(u"2"_s, pendingPath, FileType::Image));
        sheet.addFile(pickedFile(u"3"_s, removed));
        // The id of the answer is the upload id; the file in the list keeps its own id "1", and
        // the map joins the two.
        UploadedFile answer = pickedFile(u"up-kept"_s, kept);
        answer.uploadUrl = u"https://files.example/kept.pdf"_s;
        sheet.applyFileApiResponse(u"1"_s, answer);
        sheet.applyFileApiResponse(u"3"_s, pickedFile(u"up-removed"_s, removed));
        // Leaves the second file in mid-upload, the state a sign-out may interrupt.
        sheet.updateFileStatus(u"2"_s, UploadStatus::Uploading);
        // Saved after the answers were applied, so that the stored copy has the upload ids and the
        // URL.
        sheet.persistDraftFiles();
        // Another conversation's draft is not touched by this one's clear later.
        session->read(subReportDraftPersistenceServiceProvider)
            ->saveDraftBody(u"report-2"_s, u"other"_s);
    }
    // The third file was fully uploaded; the missing local copy alone must keep it from coming
    // back.
    ASSERT_TRUE(QFile::remove(removed));
    // Sign-out keeps nothing of a container; the stored copy is all that is left.
    session = makeSession();
    Subscription keep = session->listen(subReportSideSheetProvider(kReportSlug),
                                        [](const SubReportSideSheetState &) {});
    SubReportSideSheetNotifier &sheet =
        session->read(subReportSideSheetProvider(kReportSlug).notifier());
    EXPECT_EQ(sheet.loadDraftBody(), std::optional<QString>(u"[{\"insert\":\"Weekly\\n\"}]"_s));
    // Restoring both returns the files and puts them into the sheet's state, which is compared
    // with the returned list below.
    const QList<UploadedFile> restored = sheet.restoreDraftFiles();
    ASSERT_EQ(restored.size(), 2);
    EXPECT_EQ(restored[0].id, u"1"_s);
    EXPECT_EQ(restored[0].uploadStatus, UploadStatus::Completed);
    EXPECT_EQ(restored[0].uploadUrl, std::optional<QString>(u"https://files.example/kept.pdf"_s));
    EXPECT_EQ(restored[1].id, u"2"_s);
    EXPECT_EQ(restored[1].uploadStatus, UploadStatus::Pending);
    EXPECT_EQ(restored[1].fileType, FileType::Image);
    const SubReportSideSheetState state = session->read(subReportSideSheetProvider(kReportSlug));
    EXPECT_EQ(state.selectedFiles, restored);
    // The second file is pending again and has no upload id, so the first is the only one to send.
    EXPECT_EQ(state.uploadIdsToSend(), QStringList{u"up-kept"_s});

    sheet.clearPersistedDraft();
    EXPECT_EQ(prefs->getString(SubReportDraftPersistenceService::bodyKey(kReportSlug)),
              std::nullopt);
    EXPECT_EQ(prefs->getString(SubReportDraftPersistenceService::filesKey(kReportSlug)),
              std::nullopt);
    EXPECT_EQ(prefs->getString(SubReportDraftPersistenceService::bodyKey(u"report-2"_s)),
              std::optional<QString>(u"other"_s));
    // Clearing removes the stored copy but not what is open: a restore that finds nothing returns
    // an empty list and leaves the current state as it was.
    EXPECT_TRUE(sheet.restoreDraftFiles().isEmpty());
    EXPECT_EQ(session->read(subReportSideSheetProvider(kReportSlug)), state);
}

TEST_F(ReportState, TheEditorsFileListKeepsItsInvariants)
{
    // Built directly rather than read from the container, so its state is reached through the
    // notifier itself.
    SubReportSideSheetNotifier sheet(kReportSlug,
                                     session->read(subReportDraftPersistenceServiceProvider));
    // An answer for a file that is not in the list must not leave a map entry behind.
    sheet.applyFileApiResponse(u"nobody"_s, pickedFile(u"up-0"_s, {}));
    EXPECT_EQ(sheet.state(), SubReportSideSheetState{});

    // Two files share one id here. Progress and the answer reach the first match; the second stays
    // Pending at 0.0.
    sheet.addFile(pickedFile(u"a"_s, {}));
    sheet.addFile(pickedFile(u"a"_s, {}, FileType::Image));
    sheet.updateFileProgress(u"a"_s, 0.4);
    sheet.applyFileApiResponse(u"a"_s, pickedFile(u"up-a"_s, {}));
    EXPECT_EQ(sheet.state().selectedFiles[0].uploadStatus, UploadStatus::Completed);
    EXPECT_EQ(sheet.state().selectedFiles[1].uploadStatus, UploadStatus::Pending);
    EXPECT_EQ(sheet.state().selectedFiles[1].uploadProgress, 0.0);
    const SubReportSideSheetState two = sheet.state();
    // Both are just outside the valid range of 0 to 1 for two files, and neither changes anything.
    sheet.removeFileAt(-1);
    sheet.removeFileAt(2);
    EXPECT_EQ(sheet.state(), two);

    UploadedFile initial = pickedFile(u"att-9"_s, {});
    initial.uploadStatus = UploadStatus::Completed;
    sheet.addInitialAttachment(initial);
    // One call removes both files with id "a", unlike the updates above, which reach one.
    sheet.removeFileById(u"a"_s);
    sheet.removeFileById(u"att-9"_s);
    EXPECT_TRUE(sheet.state().selectedFiles.isEmpty());
    // Removed files keep their entries: an edit tells removed attachments by them.
    EXPECT_EQ(sheet.state().uploadedFileIds.value(u"a"_s), u"up-a"_s);
    EXPECT_TRUE(sheet.state().initialAttachmentIds.contains(u"att-9"_s));

    // Removes by file type: the image goes and the document stays.
    sheet.addFile(pickedFile(u"img"_s, {}, FileType::Image));
    sheet.addFile(pickedFile(u"doc"_s, {}));
    sheet.removeImageFiles();
    ASSERT_EQ(sheet.state().selectedFiles.size(), 1);
    EXPECT_EQ(sheet.state().selectedFiles[0].id, u"doc"_s);

    sheet.toggleEmojiPicker();
    sheet.toggleEmojiPicker();
    EXPECT_FALSE(sheet.state().showEmojiPicker);
    // Sending a scheduled report makes the sheet busy, and the same stop call that ends a save
    // ends this too.
    sheet.startSendingScheduled();
    EXPECT_TRUE(sheet.state().isBusy());
    sheet.stopSaving();
    EXPECT_FALSE(sheet.state().isBusy());
}

// The flags are positional: the first is set when there is neither text nor file, the second when
// the text is blank, the third when it is over the word limit. No refusal means the rewrite may
// run.
struct WordRuleCase {
    const char *name;
    QString text;
    qsizetype files;
    ReportEditorFlags flags;
    std::optional<RewriteRefusal> refusal;
};

// Gives a text of exactly that many words. Mixed scripts, runs of newline, tab and space between
// words, and padding at both ends would each upset a count based on single spaces or Latin
// letters.
QString wordsOf(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(i % 2 ? u"မြန်မာ"_s : u"word"_s);
    return u"  "_s + words.join(u"\n\t "_s) + u"  "_s;
}

class ReportWordRule : public ::testing::TestWithParam<WordRuleCase> {};

TEST_P(ReportWordRule, GivesTheEditorFlagsAndTheRewriteRefusal)
{
    EXPECT_EQ(reportEditorFlags(GetParam().text, GetParam().files), GetParam().flags);
    EXPECT_EQ(rewriteRefusal(GetParam().text), GetParam().refusal);
}

// The limit is inclusive: 800 words pass and 801 are refused. An attached file clears the first
// flag but not the refusal, because a rewrite needs text.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReportWordRule,
    ::testing::Values(
        WordRuleCase{
            "blank_without_files", u" \n\t"_s, 0, {true, true, false}, RewriteRefusal::EmptyText},
        WordRuleCase{
            "blank_with_a_file", u" "_s, 1, {false, true, false}, RewriteRefusal::EmptyText},
        WordRuleCase{"exactly_800_words", wordsOf(800), 0, {false, false, false}, std::nullopt},
        WordRuleCase{
            "801_words", wordsOf(801), 0, {false, false, true}, RewriteRefusal::OverWordLimit}),
    [](const auto &caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ReportState, OneRewriteRunsAtATimeForEveryEditor)
{
    Subscription keep =
        session->listen(messageRefactorProvider, [](const MessageRefactorState &) {});
    MessageRefactorNotifier &rewrite = session->read(messageRefactorProvider.notifier());
    chat->rewrites = {u"Better"_s};
    // Started but not yet waited for, so the loading flag is up when the second editor asks.
    auto first = rewrite.refactor(u"draft"_s);
    EXPECT_TRUE(session->read(messageRefactorProvider).isLoading);
    // The second caller gets no text at once and sends nothing; it is neither queued nor given the
    // first one's result, and the request count below stays at 1.
    EXPECT_EQ(runTask(rewrite.refactor(u"other editor"_s)), std::nullopt);
    EXPECT_EQ(runTask(std::move(first)), std::optional<QString>(u"Better"_s));
    EXPECT_EQ(service.requests("POST", u"/message/refactor"_s).size(), 1);
    EXPECT_TRUE(session->read(messageRefactorProvider).hasRefactoredOnce);

    // Blank text is refused before any request, with an error in the state.
    EXPECT_EQ(runTask(rewrite.refactor(u"   "_s)), std::nullopt);
    EXPECT_EQ(session->read(messageRefactorProvider).error,
              std::optional<QString>(u"Message cannot be empty"_s));
    EXPECT_EQ(service.requests("POST", u"/message/refactor"_s).size(), 1);

    service.script("POST", u"/message/refactor"_s,
                   FakeAnswer(FakeResponse::message(500, u"Model offline"_s)));
    EXPECT_EQ(runTask(rewrite.refactor(u"again"_s)), std::nullopt);
    const MessageRefactorState failed = session->read(messageRefactorProvider);
    EXPECT_EQ(failed.error, std::optional<QString>(u"Model offline"_s));
    // A later failure does not take back the earlier success, so actions that depend on a past
    // rewrite stay available.
    EXPECT_TRUE(failed.hasRefactoredOnce);
    EXPECT_FALSE(failed.isLoading);
}

TEST_F(ReportState, TheTranslationToggleChangesNothingAndAsksNothing)
{
    Subscription keep = session->listen(draftTranslationProvider(kReportSlug),
                                        [](const DraftTranslationState &) {});
    // Counted after the subscription, so that a request made while the provider is set up would
    // not be blamed on the toggle.
    const qsizetype before = recorder->requests.size();
    session->read(draftTranslationProvider(kReportSlug).notifier()).toggle();
    EXPECT_EQ(session->read(draftTranslationProvider(kReportSlug)), DraftTranslationState{});
    EXPECT_EQ(recorder->requests.size(), before);
}

} // namespace
} // namespace tavrin::test
