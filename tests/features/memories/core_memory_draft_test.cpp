// The editor's local drafts over a real preferences file: one per user,
// company and kind, surviving a restart, and never shown to the next user.

#include "core/prefs/shared_pref_utils.h"
#include "features/memories/domain/core_memory_draft_persistence_service.h"

#include "support/preferences_file.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Both owners share company c1, so only the user id can keep their drafts apart.
const CoreMemoryDraftOwner kAye{u"u1"_s, u"c1"_s};
const CoreMemoryDraftOwner kBo{u"u2"_s, u"c1"_s};

class CoreMemoryDraftTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_file.isValid());
        reopen();
    }

    /// The store as a new start of the program reads it from its file.
    void reopen()
    {
        // The old service was built on the preferences that are about to be replaced, so it goes
        // before the file is reopened and a new one is made on the new object.
        m_service.reset();
        m_file.reopen();
        m_service = std::make_unique<CoreMemoryDraftPersistenceService>(m_file.prefs());
    }

    void store(const QString &key, const QString &value) { m_file.store(key, value); }
    // The service's writes run in the background; let them reach the file.
    void settle() { m_file.settle(); }

    PreferencesFile m_file;
    // Declared after m_file and therefore destroyed before it, since it works on that file's
    // preferences.
    std::unique_ptr<CoreMemoryDraftPersistenceService> m_service;
};

TEST_F(CoreMemoryDraftTest, ADraftBelongsToItsUserCompanyAndKindAndSurvivesARestart)
{
    // The body goes to one kind and the tag names to the other, so each kind holds just one of the
    // two parts.
    m_service->saveBody(u"[{\"insert\":\"Body\\n\"}]"_s, kAye, u"Title"_s, CoreMemoryType::memory);
    m_service->saveTagNames(kAye, CoreMemoryType::announcement, {{u"t2"_s, u"Urgent"_s}});
    // Without this wait a background write might not have reached the file that reopen() reads.
    settle();
    reopen();

    EXPECT_EQ(m_service->loadBody(kAye, CoreMemoryType::memory),
              (CoreMemoryDraftBody{u"[{\"insert\":\"Body\\n\"}]"_s, u"Title"_s}));
    EXPECT_EQ(m_service->loadTagNames(kAye, CoreMemoryType::announcement),
              (CoreMemoryDraftTags{{u"t2"_s, u"Urgent"_s}}));
    // This kind has saved tag names but no body, so tags alone must not read as a draft body.
    EXPECT_FALSE(m_service->loadBody(kAye, CoreMemoryType::announcement)) << "another kind";
    EXPECT_FALSE(m_service->loadBody({u"u1"_s, u"c2"_s}, CoreMemoryType::memory))
        << "another company";
    EXPECT_FALSE(m_service->loadBody(kBo, CoreMemoryType::memory)) << "another user";
    // A key that contains the user id must carry the draft prefix. Other keys are left out of the
    // check.
    for (const QString &key : m_file.prefs().keys()) {
        if (key.contains(u"u1"_s)) {
            EXPECT_TRUE(key.startsWith(u"core_memory_draft_"_s)) << key.toStdString();
        }
    }

    // Each call covers one kind: the first removes the body, the second the tag names.
    m_service->clear(kAye, CoreMemoryType::memory);
    m_service->clear(kAye, CoreMemoryType::announcement);
    settle();
    EXPECT_FALSE(m_service->loadBody(kAye, CoreMemoryType::memory));
    EXPECT_TRUE(m_service->loadTagNames(kAye, CoreMemoryType::announcement).isEmpty());
}

TEST_F(CoreMemoryDraftTest, ADraftWithoutItsUserGoesOnlyToTheLastSessionsUser)
{
    // This key holds the company and the kind but no user. The stored last session's user decides
    // who may take the draft.
    const QString unowned = u"core_memory_draft_c1_memory"_s;
    store(unowned, u"{\"title\":\"Left\",\"body\":\"B\"}"_s);
    store(u"last_session_user_id"_s, kAye.userId);

    // The other user has to ask first, because loading it as the right user moves the draft away
    // from this key.
    EXPECT_FALSE(m_service->loadBody(kBo, CoreMemoryType::memory));
    EXPECT_TRUE(m_file.prefs().getString(unowned)) << "not taken by another user";

    EXPECT_EQ(m_service->loadBody(kAye, CoreMemoryType::memory),
              (CoreMemoryDraftBody{u"B"_s, u"Left"_s}));
    // The move is written in the background, so the keys can be compared only after it has
    // settled.
    settle();
    EXPECT_FALSE(m_file.prefs().getString(unowned)) << "moved to its user's key";
    EXPECT_TRUE(m_file.prefs().getString(
        CoreMemoryDraftPersistenceService::bodyKey(kAye, CoreMemoryType::memory)));
    EXPECT_FALSE(m_service->loadBody(kBo, CoreMemoryType::memory));
}

TEST_F(CoreMemoryDraftTest, UnreadableEntriesReadAsNoDraft)
{
    // An empty object is still a draft, with default fields, while an empty string is none. A
    // title of the wrong type rejects the whole entry, even though its body is readable.
    const struct {
        const char *name;
        QString body;
        std::optional<CoreMemoryDraftBody> expected;
    } bodies[]{
        {"not json", u"not json"_s, std::nullopt},
        {"a list", u"[1]"_s, std::nullopt},
        {"a number for the title", u"{\"title\":3,\"body\":\"B\"}"_s, std::nullopt},
        {"an empty object", u"{}"_s, CoreMemoryDraftBody{}},
        {"empty", QString(), std::nullopt},
    };
    for (const auto &c : bodies) {
        SCOPED_TRACE(c.name);
        // Writes straight to the service's own key. The same service must see each new value, as
        // it is not reopened between rows.
        store(CoreMemoryDraftPersistenceService::bodyKey(kAye, CoreMemoryType::memory), c.body);
        EXPECT_EQ(m_service->loadBody(kAye, CoreMemoryType::memory), c.expected);
    }
    // Tag names are read one by one, unlike a body: the number for t2 drops that entry and t1
    // stays.
    store(CoreMemoryDraftPersistenceService::tagsKey(kAye, CoreMemoryType::announcement),
          u"{\"t1\":\"Ops\",\"t2\":7}"_s);
    EXPECT_EQ(m_service->loadTagNames(kAye, CoreMemoryType::announcement),
              (CoreMemoryDraftTags{{u"t1"_s, u"Ops"_s}}));
}

} // namespace
} // namespace tavrin::test
