/*
 * Tests the popup that offers emojis and stickers, from the bundled pictures up to the message
 * that goes out. The first tests need no widget: they check the sticker packs and the plain state
 * value that holds tab, pack and query and filters the stickers. The widget tests then open the
 * popup from the composer, search and switch tabs, and pick stickers, which enter the same
 * attachment list as other files and upload to a fake service. Host settings such as the
 * attachment policy are changed before the popup is opened.
 */
#include "composer_fixture.h"
#include "core/storage/private_files.h"
#include "fake_service/upload_routes.h"
#include "features/chat/presentation/composer/emoji_sticker_popup.h"
#include "features/chat/presentation/composer/mention_text_field.h"
#include "features/chat/presentation/composer/sticker_packs.h"
#include "features/uploads/domain/attachment_upload_notifier.h"
#include "shared/emoji/common_emoji_picker.h"
#include "shared/fields/common_search_field.h"
#include "support/case_name.h"

#include <QAbstractButton>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin::test {
namespace {

// Keeps the order of the stickers, so comparing the ids also checks the order in which they are
// shown.
QStringList stickerIdsOf(const QList<Sticker> &stickers)
{
    QStringList ids;
    for (const Sticker &sticker : stickers)
        ids.append(sticker.id);
    return ids;
}

TEST(StickerPacks, EveryStickerIsABundledWebpPicture)
{
    const QList<StickerPack> &packs = builtInStickerPacks();
    ASSERT_EQ(packs.size(), 3);
    EXPECT_EQ(packs.at(0).id, u"original"_s);
    EXPECT_EQ(packs.at(1).id, u"thadingyut"_s);
    EXPECT_EQ(packs.at(2).id, u"halloween"_s);
    QSet<QString> ids;
    int count = 0;
    for (const StickerPack &pack : packs) {
        for (const Sticker &sticker : pack.stickers) {
            ++count;
            ids.insert(sticker.id);
            EXPECT_TRUE(sticker.assetPath.startsWith(u"assets/images/stickers/"_s + pack.id + u'/'))
                << sticker.assetPath.toStdString();
            // The leading colon makes this a path into the Qt resources, so the test reads the
            // picture built into the program and not one on disk.
            QImageReader reader(u":/"_s + sticker.assetPath);
            EXPECT_EQ(reader.format(), QByteArray("webp")) << sticker.assetPath.toStdString();
            // Decodes the whole picture. This needs both intact bytes and a WebP plugin for Qt, so
            // a missing plugin fails here too.
            EXPECT_FALSE(reader.read().isNull()) << sticker.assetPath.toStdString();
        }
        EXPECT_FALSE(QImage(u":/"_s + pack.iconAssetPath).isNull()) << pack.id.toStdString();
    }
    EXPECT_EQ(count, 22);
    EXPECT_EQ(ids.size(), 22); // no id twice
    // The first pack has no picture of its own for its icon; it uses its first sticker.
    EXPECT_EQ(packs.at(0).iconAssetPath, packs.at(0).stickers.at(0).assetPath);
}

struct StickerFilterCase {
    const char *name;
    const char *packId;
    const char *query;
    QStringList expected; ///< empty: every sticker of the shown pack
    // Checked in each case, because an empty list of expected ids is ambiguous: for the query of
    // spaces it goes with 14 stickers, for "zebra" with none.
    int expectedCount;
};

class StickerFilter : public ::testing::TestWithParam<StickerFilterCase> {};

// The state is built directly from pack and query, so the filter is tested without a popup.
TEST_P(StickerFilter, SearchesOnlyTheActivePackByLabel)
{
    const StickerFilterCase &c = GetParam();
    const EmojiStickerPopupState state{EmojiStickerTab::sticker, QString::fromUtf8(c.packId),
                                       QString::fromUtf8(c.query)};
    const QList<Sticker> shown = state.filteredStickers();
    EXPECT_EQ(shown.size(), c.expectedCount);
    if (!c.expected.isEmpty()) {
        EXPECT_EQ(stickerIdsOf(shown), c.expected);
    }
}

// The full original pack has 14 stickers, which is the count wherever no filter applies. The
// apostrophe case must match on the label, as the id it expects contains no apostrophe.
INSTANTIATE_TEST_SUITE_P(
    Queries, StickerFilter,
    ::testing::Values(
        StickerFilterCase{
            "two_letters", "original", "th", {u"og_thinking"_s, u"og_thank_you"_s}, 2},
        StickerFilterCase{
            "case_and_spaces_ignored", "original", "  THANK ", {u"og_thank_you"_s}, 1},
        StickerFilterCase{"spaces_only_is_no_query", "original", "   ", {}, 14},
        // "lan" is also in a Halloween label: only the shown pack is searched.
        StickerFilterCase{
            "other_pack_not_searched", "thadingyut", "lan", {u"td_lantern_holder"_s}, 1},
        StickerFilterCase{
            "apostrophes_kept", "halloween", "jack-o'", {u"hw_spooky_jack_o_lantern"_s}, 1},
        StickerFilterCase{"unknown_pack_shows_original", "nope", "", {}, 14},
        StickerFilterCase{"nothing_matches", "original", "zebra", {}, 0}),
    test::CaseName{});

TEST(StickerPopupState, TheStickerTabKeepsTheQueryAndTheEmojiTabEmptiesIt)
{
    const EmojiStickerPopupState typed{EmojiStickerTab::emoji, u"halloween"_s, u"wit"_s};
    // withTab returns a changed copy and leaves the original alone, which is why the typed state
    // can be used again at the end with its query still in it.
    const EmojiStickerPopupState stickers = typed.withTab(EmojiStickerTab::sticker);
    EXPECT_EQ(stickers.searchQuery, u"wit"_s);
    EXPECT_EQ(stickers.selectedPackId, u"halloween"_s);
    EXPECT_EQ(stickerIdsOf(stickers.filteredStickers()), QStringList{u"hw_witch"_s});
    EXPECT_TRUE(stickers.withTab(EmojiStickerTab::emoji).searchQuery.isEmpty());
    // Even when the Emoji tab is already the current one.
    EXPECT_TRUE(typed.withTab(EmojiStickerTab::emoji).searchQuery.isEmpty());
}

class EmojiStickerPopupTest : public ComposerFixture {
protected:
    AttachmentUploadState list()
    {
        return m_container->read(
            attachmentUploadNotifierProvider(AttachmentListKey{u"chat_input"_s, u"room-a"_s}));
    }

    // Clicks the emoji button, which toggles, so a second call would close the popup again. As the
    // method returns a value it cannot use the ASSERT macros; it may return null, and callers have
    // to check that before they go on.
    EmojiStickerPopup *openPopup()
    {
        QTest::mouseClick(child<QAbstractButton>("composerEmoji"), Qt::LeftButton);
        auto *popup = composer().findChild<EmojiStickerPopup *>();
        EXPECT_NE(popup, nullptr);
        if (popup) {
            EXPECT_TRUE(settle([popup] { return popup->emojiPicker()->isLoaded(); }));
        }
        return popup;
    }

    // Sets the text in one go instead of key by key, then lets queued events run so that the shown
    // results are up to date for the caller.
    void typeQuery(EmojiStickerPopup *popup, const QString &text)
    {
        popup->searchField()->setText(text);
        QCoreApplication::processEvents();
    }
};

TEST_F(EmojiStickerPopupTest, SearchFollowsTheTabsAndSwitchingBackEmptiesTheField)
{
    EmojiStickerPopup *popup = openPopup();
    ASSERT_NE(popup, nullptr);
    auto *stickerTab = child<QAbstractButton>("emojiStickerPopupStickerTab");
    ASSERT_TRUE(stickerTab->isVisible());
    // The unfiltered view is kept as the baseline for the two moments when the query is emptied,
    // by spaces and by the switch of tabs.
    const QStringList categories = popup->emojiPicker()->shownEmojis();

    typeQuery(popup, u"cat"_s);
    const QStringList cats = popup->emojiPicker()->shownEmojis();
    ASSERT_FALSE(cats.isEmpty());
    EXPECT_TRUE(cats.contains(u"\U0001F408"_s)); // the cat
    EXPECT_NE(cats, categories);
    // Spaces alone bring the categories back.
    typeQuery(popup, u"   "_s);
    EXPECT_EQ(popup->emojiPicker()->shownEmojis(), categories);

    typeQuery(popup, u"th"_s);
    QTest::mouseClick(stickerTab, Qt::LeftButton);
    EXPECT_EQ(popup->effectiveTab(), EmojiStickerTab::sticker);
    EXPECT_EQ(popup->searchField()->text(), u"th"_s);
    // The query typed on the emoji tab is applied to the stickers straight away, without being
    // typed again.
    EXPECT_EQ(stickerIdsOf(popup->shownStickers()),
              (QStringList{u"og_thinking"_s, u"og_thank_you"_s}));

    typeQuery(popup, u"zebra"_s);
    EXPECT_TRUE(popup->showsNoStickers());
    auto *none = child<QLabel>("stickerNoResults");
    EXPECT_TRUE(none->isVisible());
    EXPECT_EQ(none->text(), u"No results found"_s);
    // The label of the pack stays above the message, so it is still clear which pack was searched.
    EXPECT_TRUE(child<QLabel>("stickerPackLabel")->isVisible());

    QTest::mouseClick(child<QAbstractButton>("emojiStickerPopupEmojiTab"), Qt::LeftButton);
    EXPECT_EQ(popup->effectiveTab(), EmojiStickerTab::emoji);
    EXPECT_TRUE(popup->searchField()->text().isEmpty());
    EXPECT_EQ(popup->emojiPicker()->shownEmojis(), categories);

    // Closing and opening again starts over.
    QTest::mouseClick(stickerTab, Qt::LeftButton);
    QTest::mouseClick(child<QAbstractButton>("stickerPack_halloween"), Qt::LeftButton);
    EXPECT_EQ(child<QLabel>("stickerPackLabel")->text(), u"Halloween"_s);
    // The first click closes the popup and the second opens the same object again, so the earlier
    // pointer is still good. Its state must equal a default one: pack, tab and query are all
    // forgotten.
    QTest::mouseClick(child<QAbstractButton>("composerEmoji"), Qt::LeftButton);
    QTest::mouseClick(child<QAbstractButton>("composerEmoji"), Qt::LeftButton);
    EXPECT_EQ(popup->state(), EmojiStickerPopupState{});
    EXPECT_EQ(popup->effectiveTab(), EmojiStickerTab::emoji);
}

// The sticker tab depends on images being allowed, as a sticker is sent as an image attachment.
TEST_F(EmojiStickerPopupTest, WithoutImagesThereIsNoStickerTab)
{
    m_host.config.attachmentPolicy.allowImages = false;
    EmojiStickerPopup *popup = openPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(child<QWidget>("emojiStickerPopupStickerTab")->isVisible());
    popup->setTab(EmojiStickerTab::sticker);
    // The state keeps the tab that was asked for, while the effective tab falls back to emoji.
    // Code that decides what to show must use the effective one.
    EXPECT_EQ(popup->state().tab, EmojiStickerTab::sticker);
    EXPECT_EQ(popup->effectiveTab(), EmojiStickerTab::emoji);
    EXPECT_TRUE(popup->emojiPicker()->isVisible());
}

TEST_F(EmojiStickerPopupTest, APickedStickerUploadsAsAnImageAndSendsAsAFile)
{
    EmojiStickerPopup *popup = openPopup();
    ASSERT_NE(popup, nullptr);
    QTest::mouseClick(child<QAbstractButton>("emojiStickerPopupStickerTab"), Qt::LeftButton);
    QTest::mouseClick(child<QAbstractButton>("stickerPack_thadingyut"), Qt::LeftButton);
    // The cell's object name is a prefix followed by the sticker id, and it is looked up after its
    // pack has been selected.
    auto *cell = child<QAbstractButton>("sticker_td_sparkler");
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton);
    ASSERT_TRUE(settle([this] {
        const AttachmentUploadState state = list();
        return state.files.size() == 1 && state.pendingFiles().isEmpty();
    }));
    // The popup stays open after a choice.
    EXPECT_TRUE(popup->isVisible());
    // A copy from before sending, since the draft's list is empty afterwards and the upload ids
    // are still needed for the comparison.
    const AttachmentUploadState state = list();
    EXPECT_EQ(state.files.at(0).fileName, u"td_sparkler.webp"_s);
    EXPECT_EQ(state.files.at(0).fileType, FileType::Image);
    // uploadedIds leads from the local id of the attachment to the id the service gave it, which
    // is the one the fake store knows.
    const FakeUpload *upload = m_store->byId(state.uploadedIds.value(state.files.at(0).id));
    ASSERT_NE(upload, nullptr);
    QFile bundled(u":/assets/images/stickers/thadingyut/sparkler.webp"_s);
    ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
    // The uploaded bytes equal the bundled file, so the picture is passed on as it is and not
    // encoded again.
    EXPECT_EQ(upload->content, bundled.readAll());

    auto *field = child<MentionTextField>("composerField");
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(settle([this] { return !m_host.submitted.isEmpty(); }));
    EXPECT_EQ(m_host.submitted.first().type, MessageType::File);
    EXPECT_EQ(m_host.submitted.first().uploadIds, state.completedUploadIds());
    EXPECT_TRUE(list().files.isEmpty());
}

// One slot is free, so the first sticker is accepted and the second is refused.
TEST_F(EmojiStickerPopupTest, AStickerBeyondTheFreeSlotsIsRefusedWithAToast)
{
    m_host.config.attachmentPolicy.maxFiles = 1;
    EmojiStickerPopup *popup = openPopup();
    ASSERT_NE(popup, nullptr);
    popup->setTab(EmojiStickerTab::sticker);
    popup->tapSticker(0);
    // The first upload has to be finished before the second tap, so that the refusal comes from
    // the full list and not from an upload still running.
    ASSERT_TRUE(settle([this] {
        const AttachmentUploadState state = list();
        return state.files.size() == 1 && state.pendingFiles().isEmpty();
    }));
    popup->tapSticker(1);
    ASSERT_TRUE(settle([] { return AppToast::liveMessage().has_value(); }));
    EXPECT_EQ(*AppToast::liveMessage(), u"Maximum 1 images allowed"_s);
    EXPECT_EQ(list().files.size(), 1);
    // The refused copy was deleted; only the accepted one remains.
    QStringList copies = QDir(privateTemporaryFolder()).entryList({u"sticker_*"_s}, QDir::Files);
    // A picked sticker is first copied to the private temporary folder under a name beginning with
    // sticker_, so a refusal has to clean up its own copy.
    EXPECT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
}

} // namespace
} // namespace tavrin::test
