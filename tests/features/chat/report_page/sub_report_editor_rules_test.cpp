/*
 * Checks the sub-report editor's rules as plain function calls, with no widget, server or session
 * involved. Stored bodies are turned into the editor's document ops, and a companion rule then
 * compares the stored body with the text the editor shows to tell whether readable content was
 * lost. Upload ids are worked out from one hand-built sheet state, first for sending and then for
 * an update. The last table combines mode, sheet state, rewrite state and a changed flag into the
 * set of offered actions.
 */
#include "features/chat/presentation/report_page/sub_report_editor_rules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Turns ops into one line of JSON so a failed comparison prints readable text. The match is on the
// exact string, so escaping and key order count; QJsonObject writes its keys sorted.
QString compactOps(const QJsonArray &ops)
{
    return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
}

// The name becomes the suffix of the generated test name, so it must be unique in its table and
// use only letters, digits and underscores. A body of nullopt means no stored body at all, as
// opposed to a blank one.
struct SeedCase {
    const char *name;
    std::optional<QString> body;
    QString expectedOps;
};

class SubReportSeed : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SubReportSeed, BecomesTheEditorsDocument)
{
    EXPECT_EQ(compactOps(subReportDocumentOps(GetParam().body)), GetParam().expectedOps);
}

// An object such as {"a":1} is shown literally as text, but an ops array with malformed attributes
// ([1] is not an object) opens empty. A document ends in a newline even when there is nothing
// else. The member token splits its op in three: "Hi ", the embed, then "\n". The embed nests JSON
// in strings twice, hence the escaping: custom holds an object as text, whose mention again holds
// id, name and a null profile as text.
INSTANTIATE_TEST_SUITE_P(
    Bodies, SubReportSeed,
    ::testing::Values(
        SeedCase{"none_is_empty", std::nullopt, u"[{\"insert\":\"\\n\"}]"_s},
        SeedCase{"blank_is_empty", u"  \n"_s, u"[{\"insert\":\"\\n\"}]"_s},
        SeedCase{"plain_text_is_kept_as_text", u"Stock counted"_s,
                 u"[{\"insert\":\"Stock counted\\n\"}]"_s},
        SeedCase{"json_that_is_no_delta_is_text", u"{\"a\":1}"_s,
                 u"[{\"insert\":\"{\\\"a\\\":1}\\n\"}]"_s},
        SeedCase{"a_delta_the_editor_cannot_hold_is_empty",
                 u"[{\"insert\":\"Count\\n\",\"attributes\":[1]}]"_s, u"[{\"insert\":\"\\n\"}]"_s},
        SeedCase{"a_member_token_becomes_an_embed", u"[{\"insert\":\"Hi @[Ann](u3)\\n\"}]"_s,
                 u"[{\"insert\":\"Hi \"},{\"insert\":{\"custom\":\"{\\\"mention\\\":"
                 u"\\\"{\\\\\\\"id\\\\\\\":\\\\\\\"u3\\\\\\\",\\\\\\\"name\\\\\\\":\\\\\\\"Ann"
                 u"\\\\\\\",\\\\\\\"profile\\\\\\\":null}\\\"}\"}},{\"insert\":\"\\n\"}]"_s}),
    [](const auto &row) { return std::string(row.param.name); });

// Pairs a stored body with the plain text the editor ended up showing.
struct DroppedCase {
    const char *name;
    std::optional<QString> stored;
    QString editorText;
    bool dropped;
};

class SubReportSeedDropped : public ::testing::TestWithParam<DroppedCase> {};

TEST_P(SubReportSeedDropped, OnlyWhenReadableTextWasLost)
{
    EXPECT_EQ(subReportSeedDroppedContent(GetParam().stored, GetParam().editorText),
              GetParam().dropped);
}

// Whitespace counts as no text on both sides: a stored "\n" has nothing to lose, while an editor
// showing " " for a stored "Count" has lost it. A body that is plain text rather than a delta
// follows the same rule.
INSTANTIATE_TEST_SUITE_P(
    Seeds, SubReportSeedDropped,
    ::testing::Values(
        DroppedCase{"shown_text_is_no_loss", u"[{\"insert\":\"Count\\n\"}]"_s, u"Count"_s, false},
        DroppedCase{"a_blank_body_opens_empty", u"[{\"insert\":\"\\n\"}]"_s, QString(), false},
        DroppedCase{"no_body_opens_empty", std::nullopt, QString(), false},
        DroppedCase{"text_gone_from_the_editor", u"[{\"insert\":\"Count\\n\"}]"_s, u" "_s, true},
        DroppedCase{"plain_text_gone_from_the_editor", u"Count"_s, QString(), true}),
    [](const auto &row) { return std::string(row.param.name); });

UploadedFile subReportFile(const QString &id, UploadStatus status)
{
    UploadedFile f;
    f.id = id;
    f.uploadStatus = status;
    return f;
}

// The draft's attachment "a" was removed, "b" stays, "n" is new and
// completed, "p" still uploads; "b" is listed twice by a stale map.
SubReportSideSheetState subReportEdited()
{
    SubReportSideSheetState s;
    s.initialAttachmentIds = {u"a"_s, u"b"_s};
    // Keys are the ids of files in the list, values are upload ids. They differ for a file added
    // in the editor ("n" became "up-n") and match for the draft's own attachments.
    s.uploadedFileIds = {
        {u"a"_s, u"a"_s}, {u"b"_s, u"b"_s}, {u"n"_s, u"up-n"_s}, {u"b2"_s, u"b"_s}};
    s.selectedFiles = {subReportFile(u"b"_s, UploadStatus::Completed),
                       subReportFile(u"n"_s, UploadStatus::Completed),
                       subReportFile(u"b2"_s, UploadStatus::Completed),
                       subReportFile(u"p"_s, UploadStatus::Uploading)};
    return s;
}

TEST(SubReportUploadIds, TheFilesNowInListOrderEachOnce)
{
    // "b" and "n" give "b" and "up-n"; "b2" maps to "b" again and is skipped, and "p" has no
    // upload id yet. "a" is still in the map but not among the selected files, so it is left out.
    EXPECT_EQ(subReportCurrentUploadIds(subReportEdited()), (QStringList{u"b"_s, u"up-n"_s}));
}

TEST(SubReportUploadIds, AnUpdateNamesTheNewFilesAndTheRemovedAttachments)
{
    // Against the original {a, b}, the current {b, up-n} adds "up-n" and lacks "a"; "b" is in both
    // and is named in neither list.
    const SubReportEditIds ids = subReportEditIds(subReportEdited(), {u"a"_s, u"b"_s});
    EXPECT_EQ(ids.uploadIds, std::optional<QStringList>(QStringList{u"up-n"_s}));
    EXPECT_EQ(ids.removedUploadIds, std::optional<QStringList>(QStringList{u"a"_s}));
    // With no difference the result equals a default-constructed value, so no list of ids is
    // filled in.
    SubReportSideSheetState untouched;
    untouched.initialAttachmentIds = {u"a"_s};
    untouched.uploadedFileIds = {{u"a"_s, u"a"_s}};
    untouched.selectedFiles = {subReportFile(u"a"_s, UploadStatus::Completed)};
    EXPECT_EQ(subReportEditIds(untouched, {u"a"_s}), SubReportEditIds{});
}

// Inputs and expected outcome of one row. The changed flag is passed to the rule as its own
// argument, the other flags through the two states.
struct ActionCase {
    const char *name;
    SubReportMode mode;
    bool empty;
    bool rewritten;
    bool seedFailed;
    bool failedFile;
    bool changed;
    SubReportActions expected;
};

class SubReportActionRow : public ::testing::TestWithParam<ActionCase> {};

TEST_P(SubReportActionRow, OffersWhatTheStateAllows)
{
    const ActionCase &c = GetParam();
    SubReportSideSheetState s;
    // One flag drives both fields, so a row is either wholly empty or has text.
    s.isEmpty = c.empty;
    s.textIsEmpty = c.empty;
    s.seedFailed = c.seedFailed;
    if (c.failedFile)
        s.selectedFiles = {subReportFile(u"f"_s, UploadStatus::Failed)};
    MessageRefactorState rewrite;
    rewrite.hasRefactoredOnce = c.rewritten;
    EXPECT_EQ(subReportActions(c.mode, s, rewrite, c.changed), c.expected);
}

// The expected flags are positional. A new report gains the second, third and sixth after a
// rewrite, while a draft has the second and third without one. The third is the send: a failed
// file or a lost seed turns it off. For a sent report the fifth is the update, which needs a
// change and an intact seed.
INSTANTIATE_TEST_SUITE_P(
    Rows, SubReportActionRow,
    ::testing::Values(
        ActionCase{"new_report_offers_only_the_rewrite", SubReportMode::NewReport, false, false,
                   false, false, true, SubReportActions{true, false, false, false, false, false}},
        ActionCase{"new_report_sends_after_a_rewrite", SubReportMode::NewReport, false, true, false,
                   false, true, SubReportActions{true, true, true, false, false, true}},
        ActionCase{"a_failed_file_keeps_the_send_off", SubReportMode::NewReport, false, true, false,
                   true, true, SubReportActions{true, true, false, false, false, true}},
        ActionCase{"a_draft_sends_without_a_rewrite", SubReportMode::ServerDraft, false, false,
                   false, false, true, SubReportActions{true, true, true, false, false, false}},
        ActionCase{"a_lost_seed_keeps_the_draft_from_saving", SubReportMode::ServerDraft, true,
                   false, true, false, true,
                   SubReportActions{false, true, false, false, false, false}},
        ActionCase{"an_unchanged_sent_report_has_no_update", SubReportMode::SentReport, false,
                   false, false, false, false,
                   SubReportActions{true, false, false, true, false, false}},
        ActionCase{"a_changed_sent_report_updates", SubReportMode::SentReport, false, false, false,
                   false, true, SubReportActions{true, false, false, true, true, false}},
        ActionCase{"a_lost_seed_never_updates", SubReportMode::SentReport, false, false, true,
                   false, true, SubReportActions{true, false, false, true, false, false}}),
    [](const auto &row) { return std::string(row.param.name); });

} // namespace
} // namespace tavrin
