/*
 * Renders three rich text scenes in a window, saves a picture of each and checks what the widgets
 * show, once per look of the UI kit. A test builds its scene on a themed page, pushes that page
 * into the fixture's window, saves the picture and only then reads widget state, since the
 * visibility and painting checks need a scene that is on screen. Sample text is picked by the
 * look's language, so the expected strings are built from the same pairs of texts as the widgets'
 * input.
 */
#include "core/state/provider_container.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/rich_text/composer_side_sheet.h"
#include "shared/rich_text/mention_chip.h"
#include "shared/rich_text/mention_picker_overlay.h"
#include "shared/rich_text/quill_editor_with_toolbar.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui_kit_render_fixture.h"
#include "support/case_name.h"
#include "support/light_fills.h"
#include "support/painted_texts.h"
#include "support/render_output.h"
#include "support/squeezed_widgets.h"
#include "utils/rich_text/mention_embeds.h"

#include <QGridLayout>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// Shared ground for the scenes: window size, picture output, themed page and sample body.
// GetParam() is the look under test, giving the name used in picture files and the mode that
// decides whether the dark-only checks run.
class RichTextRender : public test::UiKitRenderTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the next line already uses the window.
        UiKitRenderTest::SetUp();
        window->resize(1200, 800);
    }
    // Writes one picture per scene and look: the look's name is part of the file name, so
    // "editors" for one look does not overwrite "editors" for another. The assertion returns only
    // from this helper, so after a failed save the calling test still runs its remaining checks.
    void save(const QString &what)
    {
        // Pending events are handled before the grab, so that the picture shows the scene in its
        // settled state.
        flush();
        const QString file = test::renderOutputDir(u"rich_text"_s) +
                             u"/%1_%2.png"_s.arg(what, QString::fromLatin1(GetParam().name));
        ASSERT_TRUE(window->grab().save(file)) << file.toStdString();
    }
    const AppLocalizations &l10n() const { return scope->localizations(); }

    /// What a scene must not show in any look: a widget or line cut short,
    /// and in a dark look a light fill or a light scroll bar kept from the
    /// style.
    void expectNothingCutOrLeftLight(QWidget *root)
    {
        // Comparing with an empty list, not just testing for emptiness, makes a failure print the
        // entries that were found.
        EXPECT_EQ(test::squeezedWidgets(root), QStringList());
        EXPECT_EQ(test::narrowedWidgets(root), QStringList());
        // Light fills are normal outside a dark look, so the two checks below apply to dark looks
        // only.
        if (GetParam().mode != ThemeMode::Dark)
            return;
        const QImage shot = root->grab().toImage();
        EXPECT_EQ(test::lightFillsShown(root, shot), QStringList());
        EXPECT_EQ(test::lightScrollBarsShown(root, shot), QStringList());
    }

    /// The label under `root` with that name whose text is shown, or null.
    static QLabel *shownLabel(QWidget *root, const QString &name)
    {
        // The search goes through all levels below root. isVisible() is also false while an
        // ancestor is hidden, so this finds nothing until the page is on screen.
        for (QLabel *label : root->findChildren<QLabel *>(name))
            if (label->isVisible())
                return label;
        return nullptr;
    }

    // Makes the root widget of a scene, with no parent yet. A plain QWidget does not fill its own
    // background unless told to, so auto-fill is switched on and the look's colours go in through
    // the palette.
    QWidget *page()
    {
        auto *page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, appColors(theme()).pageBackground);
        palette.setColor(QPalette::WindowText, theme().scheme.onSurface);
        page->setPalette(palette);
        return page;
    }

    // Builds the body as a compact JSON array of insert operations. The list attribute sits on the
    // newline that ends a line, not on its text: the first line ends in a bare newline and stays a
    // paragraph, while the "Budget" and "Hiring" lines end in bullet newlines and become list
    // items.
    QString sampleBody() const
    {
        const QString bold = l10n().pick(u"Quarterly plan"_s, u"သုံးလပတ် အစီအစဉ်"_s);
        const QString text = l10n().pick(u" for the team, agreed with "_s, u" အဖွဲ့အတွက်၊ သဘောတူထားသူ "_s);
        QJsonArray ops{
            QJsonObject{{u"insert"_s, bold}, {u"attributes"_s, QJsonObject{{u"bold"_s, true}}}},
            QJsonObject{{u"insert"_s, text}},
            QJsonObject{
                {u"insert"_s,
                 MentionEmbed::fromMention(u"17"_s, u"Aye Aye"_s, std::nullopt).toInsert()}},
            QJsonObject{{u"insert"_s, u" "_s}},
            QJsonObject{
                {u"insert"_s, KeywordMentionEmbed::fromKeyword(u"k9"_s, u"invoice"_s).toInsert()}},
            QJsonObject{{u"insert"_s, u"\n"_s}},
            QJsonObject{{u"insert"_s, l10n().pick(u"Budget"_s, u"ဘတ်ဂျက်"_s)}},
            QJsonObject{{u"insert"_s, u"\n"_s},
                        {u"attributes"_s, QJsonObject{{u"list"_s, u"bullet"_s}}}},
            QJsonObject{{u"insert"_s, l10n().pick(u"Hiring"_s, u"ဝန်ထမ်းခေါ်ယူမှု"_s)},
                        {u"attributes"_s, QJsonObject{{u"color"_s, u"#FFB00020"_s}}}},
            QJsonObject{{u"insert"_s, u"\n"_s},
                        {u"attributes"_s, QJsonObject{{u"list"_s, u"bullet"_s}}}},
        };
        return QString::fromUtf8(QJsonDocument(ops).toJson(QJsonDocument::Compact));
    }
};

TEST_P(RichTextRender, Editors)
{
    QWidget *root = page();
    auto *grid = new QGridLayout(root);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(16);

    QuillEditorWithToolbar::Options plain;
    plain.placeholder = l10n().richTextBodyPlaceholder();
    plain.showHeaderButton = true;
    plain.showColorButtons = true;
    plain.editorHeight = 160;
    // The same id as the person mentioned in sampleBody(), so the body holds a mention of the
    // current user.
    plain.currentUserId = u"17"_s;
    // The options are moved into the editor, so plain must not be read after this. Adding the
    // editor to the grid gives it root as its parent.
    auto *editor = new QuillEditorWithToolbar(std::move(plain));
    editor->editor()->loadBody(sampleBody());
    grid->addWidget(editor, 0, 0);

    QuillEditorWithToolbar::Options title;
    title.placeholder = l10n().pick(u"Title"_s, u"ခေါင်းစဉ်"_s);
    title.titleMode = true;
    title.editorHeight = 160;
    title.showHeaderButton = true;
    grid->addWidget(new QuillEditorWithToolbar(std::move(title)), 0, 1);

    QuillEditorWithToolbar::Options option;
    option.placeholder = l10n().richTextBodyPlaceholder();
    option.editorHeight = 120;
    option.showOptionCheckbox = true;
    option.optionCheckboxLabel = l10n().pick(u"Force to Read"_s, u"မဖြစ်မနေ ဖတ်ရန်"_s);
    option.optionCheckboxValue = true;
    grid->addWidget(new QuillEditorWithToolbar(std::move(option)), 1, 0);

    QuillEditorWithToolbar::Options readOnly;
    readOnly.readOnly = true;
    readOnly.currentUserId = u"17"_s;
    auto *reader = new QuillEditorWithToolbar(std::move(readOnly));
    reader->editor()->loadBody(sampleBody());
    grid->addWidget(reader, 1, 1);
    test::watch(window->push(root));
    save(u"editors"_s);
    // Each editor shows on the page, and the two that hold the sample body
    // show it in the look's language.
    int looked = 0;
    EXPECT_EQ(test::controlsShowingNothing(window.get(), root, appColors(theme()).pageBackground,
                                           &looked),
              QStringList());
    // A check that looked at no controls would also return an empty list. The count proves that
    // all four editors were examined.
    EXPECT_EQ(looked, 4);
    // Must stay the same pair of texts as the bold opening words in sampleBody().
    const QString heading = l10n().pick(u"Quarterly plan"_s, u"သုံးလပတ် အစီအစဉ်"_s);
    EXPECT_TRUE(editor->editor()->toPlainText().contains(heading));
    EXPECT_TRUE(reader->editor()->toPlainText().contains(heading));
}

// The item type for the picker template. The row builder below reads nothing but the name.
struct Candidate {
    QString name;
};

TEST_P(RichTextRender, PickerAndChips)
{
    QWidget *root = page();
    auto *grid = new QGridLayout(root);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(24);
    // Makes a picker for one state: a count of 0 leaves the items empty, and a count of 6 gives
    // "Member 1" to "Member 6". The highlighted index is 1 in every case, so the pickers without
    // items get an index that matches no row.
    const auto overlay = [&](bool loading, std::optional<QString> error, int count) {
        auto *picker = new MentionPickerOverlay<Candidate>;
        MentionPickerOverlay<Candidate>::Options options;
        for (int i = 0; i < count; ++i)
            options.items.append(Candidate{l10n().pick(u"Member %1"_s, u"အဖွဲ့ဝင် %1"_s).arg(i + 1)});
        options.loading = loading;
        options.errorText = std::move(error);
        options.highlightedIndex = 1;
        options.maxWidth = 260;
        // Captures nothing, so it stays valid after this lambda's locals are gone. The row is
        // returned without a parent.
        options.rowBuilder = [](const Candidate &candidate) {
            auto *row = new QWidget;
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(12, 0, 12, 0);
            layout->addWidget(new MentionChip(candidate.name, std::nullopt, false));
            layout->addWidget(new QLabel(candidate.name), 1);
            return row;
        };
        picker->setValue(std::move(options));
        picker->setFixedWidth(260);
        return picker;
    };
    auto *labelLoading = new QLabel(u"loading →"_s);
    grid->addWidget(labelLoading, 0, 0, Qt::AlignTop);
    const QString failure = l10n().pick(u"Could not load members"_s, u"အဖွဲ့ဝင်များကို မရယူနိုင်ပါ"_s);
    auto *loading = overlay(true, std::nullopt, 0);
    auto *empty = overlay(false, std::nullopt, 0);
    auto *failed = overlay(false, failure, 0);
    auto *listed = overlay(false, std::nullopt, 6);
    grid->addWidget(loading, 0, 1, Qt::AlignTop);
    grid->addWidget(empty, 0, 2, Qt::AlignTop);
    grid->addWidget(failed, 0, 3, Qt::AlignTop);
    grid->addWidget(listed, 1, 1, Qt::AlignTop);
    auto *chips = new QHBoxLayout;
    const QString keyword = l10n().pick(u"invoice"_s, u"ငွေတောင်းခံလွှာ"_s);
    // The order matters: the names checked at the end are matched to these chips by index.
    const QList<QWidget *> chipViews{new MentionChip(u"Aye Aye"_s, std::nullopt, false),
                                     new MentionChip(u"Ko Ko"_s, std::nullopt, true),
                                     new KeywordChip(keyword)};
    for (QWidget *chip : chipViews)
        chips->addWidget(chip);
    chips->addStretch(1);
    grid->addLayout(chips, 1, 2, 1, 2, Qt::AlignTop);
    // Row 2 holds no widgets. Giving it the stretch lets it take the spare height, which keeps the
    // two rows above from being spread apart.
    grid->setRowStretch(2, 1);
    test::watch(window->push(root));
    save(u"picker_and_chips"_s);

    // Loading without candidates shows nothing; no candidates says so; a
    // failure shows its text; candidates show as rows with the second lit.
    EXPECT_EQ(loading->shown(), MentionPickerOverlayView::Shown::Nothing);
    EXPECT_EQ(empty->shown(), MentionPickerOverlayView::Shown::NoMatches);
    const QLabel *noMatches = shownLabel(empty, u"mentionPickerMessage"_s);
    // Stops the test here, before a null label would be dereferenced.
    ASSERT_NE(noMatches, nullptr);
    EXPECT_EQ(noMatches->text(), l10n().richTextNoMatches());
    EXPECT_EQ(failed->shown(), MentionPickerOverlayView::Shown::Error);
    const QLabel *error = shownLabel(failed, u"mentionPickerMessage"_s);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text(), failure);
    EXPECT_EQ(listed->shown(), MentionPickerOverlayView::Shown::Rows);
    EXPECT_EQ(listed->rows().size(), 6);
    EXPECT_EQ(listed->highlightedIndex(), 1);
    QStringList rowNames;
    for (QWidget *row : listed->rows())
        for (const QLabel *label : row->findChildren<QLabel *>())
            rowNames.append(label->text());
    // Index 1 is the second candidate, numbered i + 1 = 2, so the highlighted row's name is the
    // one looked for.
    EXPECT_TRUE(rowNames.contains(l10n().pick(u"Member %1"_s, u"အဖွဲ့ဝင် %1"_s).arg(2)))
        << rowNames.join(u" | "_s).toStdString();
    // Each chip draws its name whole.
    const QStringList names{u"Aye Aye"_s, u"Ko Ko"_s, keyword};
    for (qsizetype i = 0; i < chipViews.size(); ++i)
        EXPECT_TRUE(test::paintedTexts(chipViews.at(i)).contains(names.at(i)))
            << names.at(i).toStdString() << " is not drawn whole";
    expectNothingCutOrLeftLight(root);
}

TEST_P(RichTextRender, ComposerSheet)
{
    // The folder is deleted with this object at the end of the test, so the picture file exists
    // for as long as the scene is checked.
    QTemporaryDir folder;
    QImage picture(200, 140, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the picture is saved.
        QPainter painter(&picture);
        // A new QImage of this kind starts with undefined pixels, so the first fill covers the
        // whole picture.
        painter.fillRect(picture.rect(), QColor(0x4C, 0xAF, 0x50));
        painter.fillRect(QRect(40, 30, 120, 80), QColor(0xFF, 0xEB, 0x3B));
    }
    const QString path = folder.filePath(u"photo.png"_s);
    ASSERT_TRUE(picture.save(path));

    ProviderContainer container;
    QWidget *root = page();
    auto *layout = new QHBoxLayout(root);
    layout->addStretch(1);
    ComposerSideSheet::Options options;
    auto *heading = new QLabel(l10n().pick(u"New article"_s, u"ဆောင်းပါးအသစ်"_s));
    heading->setFont(theme().font(18, QFont::Bold));
    options.topSection = heading;
    options.placeholder = l10n().pick(u"Title"_s, u"ခေါင်းစဉ်"_s);
    options.bodyPlaceholder = l10n().richTextBodyPlaceholder();
    // Three attachments share one file but have their own ids, one for each upload state:
    // completed, failed and 30 percent uploaded.
    options.images = {
        ComposerAttachment{u"i1"_s, path, u"photo.png"_s, 1200, UploadState::Completed, 1},
        ComposerAttachment{u"i2"_s, path, u"photo.png"_s, 1200, UploadState::Failed, 0},
        ComposerAttachment{u"i3"_s, path, u"photo.png"_s, 1200, UploadState::Uploading, 0.3}};
    // The checks below rely on this order: index 1 is the file still uploading and index 2 the
    // failed one, which also has no known size.
    options.files = {ComposerAttachment{u"f1"_s, u"/x/report.pdf"_s, u"report.pdf"_s, 2048,
                                        UploadState::Completed, 1},
                     ComposerAttachment{u"f2"_s, u"/x/budget.xlsx"_s, u"budget.xlsx"_s,
                                        3 * 1024 * 1024, UploadState::Uploading, 0.6},
                     ComposerAttachment{u"f3"_s, u"/x/notes.docx"_s, u"notes.docx"_s, std::nullopt,
                                        UploadState::Failed, 0}};
    // Taller than the 800 from SetUp(), giving the attachments and the open emoji panel more room.
    window->resize(1200, 1000);
    auto *sheet = new ComposerSideSheet(container, std::move(options), root);
    sheet->setFixedWidth(640);
    sheet->setAutoFillBackground(true);
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, theme().scheme.surface);
    sheet->setPalette(palette);
    layout->addWidget(sheet);
    test::watch(window->push(root));
    flush();
    // This is a toggle, so a single call opens the panel only because the sheet starts with it
    // closed. save() handles the events it causes before taking the picture.
    sheet->toggleEmojiPanel();
    save(u"composer_sheet"_s);

    // The heading, the empty title's placeholder and the open emoji panel.
    EXPECT_TRUE(heading->isVisible());
    EXPECT_TRUE(
        test::paintedTexts(sheet->editorView()).contains(l10n().pick(u"Title"_s, u"ခေါင်းစဉ်"_s)));
    EXPECT_TRUE(sheet->isEmojiPanelOpen());
    EXPECT_EQ(sheet->imagePreview()->tiles().size(), 3);
    // Each file card names its file and size; the one on its way shows its
    // progress, the failed one its retry link, each in the look's language.
    const QList<QWidget *> cards = sheet->filePreview()->cards();
    ASSERT_EQ(cards.size(), 3);
    const QStringList files{u"report.pdf"_s, u"budget.xlsx"_s, u"notes.docx"_s};
    // Sizes are shown in units of 1024 bytes with one decimal: 2048 / 1024 gives 2.0, and 3 * 1024
    // * 1024 / 1024 gives 3072.0, with no step up to a larger unit. The missing size is shown as
    // 0.0 KB.
    const QStringList sizes{u"2.0 KB"_s, u"3072.0 KB"_s, u"0.0 KB"_s};
    for (qsizetype i = 0; i < cards.size(); ++i) {
        // Adds the file name to any failure inside the loop, which would otherwise not tell which
        // card it came from.
        SCOPED_TRACE(files.at(i).toStdString());
        const QLabel *name = shownLabel(cards.at(i), u"composerFileName"_s);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->toolTip(), files.at(i));
        const QLabel *size = shownLabel(cards.at(i), u"composerFileSize"_s);
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->text(), sizes.at(i));
        // Unlike the label lookups, this tests for existence, not visibility: a hidden progress
        // widget on card 0 or 2 would fail it.
        EXPECT_EQ(cards.at(i)->findChild<QWidget *>(u"composerFileProgress"_s) != nullptr, i == 1);
        const QLabel *retry = shownLabel(cards.at(i), u"composerFileRetry"_s);
        EXPECT_EQ(retry != nullptr, i == 2);
        if (retry) {
            EXPECT_EQ(retry->text(), l10n().richTextRetry());
        }
    }
    expectNothingCutOrLeftLight(root);
}

// Runs each test above once for every case in uiKitRenderCases(), with CaseName supplying the test
// name suffix.
INSTANTIATE_TEST_SUITE_P(Looks, RichTextRender, test::uiKitRenderCases(), test::CaseName{});

} // namespace
} // namespace tavrin
