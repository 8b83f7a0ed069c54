/*
 * Checks how two policy functions decide what a question may carry. The table rows pass a
 * provider's optional configuration to llmAttachmentPolicyFor and compare the resulting policy
 * field by field. The plain test covers the two flags of askAttachmentPolicy, where a refusal must
 * equal nothingAttachable().
 */
#include "features/ai_assistant/presentation/ask_attachment_policy.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::ai_assistant {
namespace {

// One row of the table: the provider entry that goes in and the policy fields expected out.
// `extensions` is compared only when `files` is true, so rows that refuse files leave it empty.
struct PolicyCase {
    const char *name;
    std::optional<AiChatProvider> entry;
    bool images;
    bool files;
    std::optional<int> maxFiles;
    std::optional<qint64> maxFileSize;
    QStringList extensions;
};

// Passing std::nullopt leaves a limit unstated, which is a different case from a stated 0.
AiChatProvider entry(bool vision, std::optional<qint64> files, std::optional<qint64> size,
                     std::optional<QStringList> extensions = std::nullopt)
{
    return AiChatProvider{u"cfg-1"_s, u"chatgpt"_s, vision, files, size, std::move(extensions)};
}

// Compared as a list, so the order of the extensions counts too.
const QStringList kOfficeDefaults{u"pdf"_s, u"doc"_s, u"docx"_s, u"xls"_s, u"xlsx"_s, u"csv"_s};

class LlmAttachmentPolicy : public ::testing::TestWithParam<PolicyCase> {};

// What a provider's question may carry, from its configuration: a stated 0
// refuses everything, an absent limit is the composer's own.
TEST_P(LlmAttachmentPolicy, FollowsTheProvidersConfiguration)
{
    const PolicyCase &c = GetParam();
    const InputAttachmentPolicy policy = llmAttachmentPolicyFor(c.entry);
    EXPECT_EQ(policy.allowImages, c.images);
    EXPECT_EQ(policy.allowFiles, c.files);
    EXPECT_FALSE(policy.allowCamera);
    EXPECT_EQ(policy.maxFiles, c.maxFiles);
    EXPECT_EQ(policy.maxFileSize, c.maxFileSize);
    if (c.files) {
        EXPECT_EQ(policy.documentExtensionList.value_or(QStringList()), c.extensions);
    }
}

// A stated 0 also wipes the other limit: with 0 files and 1024 bytes the policy reports neither
// number. The row's name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LlmAttachmentPolicy,
    ::testing::Values(
        PolicyCase{"no_entry", std::nullopt, false, true, std::nullopt, std::nullopt,
                   kOfficeDefaults},
        PolicyCase{"vision_but_no_files",
                   entry(true, 0, 1024),
                   false,
                   false,
                   std::nullopt,
                   std::nullopt,
                   {}},
        PolicyCase{"no_bytes", entry(true, 3, 0), false, false, std::nullopt, std::nullopt, {}},
        PolicyCase{"three_files_no_size", entry(true, 3, std::nullopt), true, true, 3, std::nullopt,
                   kOfficeDefaults},
        PolicyCase{"own_extensions", entry(false, std::nullopt, 2048, QStringList{u"md"_s}), false,
                   true, std::nullopt, 2048, QStringList{u"md"_s}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(AskAttachmentPolicy, ImagesOnlyWhenTheConversationSeesThem)
{
    const InputAttachmentPolicy seeing = askAttachmentPolicy(true, true);
    EXPECT_TRUE(seeing.allowImages);
    EXPECT_FALSE(seeing.allowFiles);
    EXPECT_FALSE(seeing.allowCamera);
    EXPECT_EQ(askAttachmentPolicy(true, false), nothingAttachable());
    EXPECT_EQ(askAttachmentPolicy(false, true), nothingAttachable()) << "no company, no files";
}

} // namespace
} // namespace tavrin::ai_assistant
