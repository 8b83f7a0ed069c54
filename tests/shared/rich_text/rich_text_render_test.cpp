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
#include "support/render_output.h"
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

class RichTextRender : public test::UiKitRenderTest {
protected:
    void SetUp() override
    {
        UiKitRenderTest::SetUp();
        window->resize(1200, 800);
    }
    void save(const QString &what)
    {
        flush();
        const QString file = test::renderOutputDir(u"rich_text"_s) +
                             u"/%1_%2.png"_s.arg(what, QString::fromLatin1(GetParam().name));
        ASSERT_TRUE(window->grab().save(file)) << file.toStdString();
    }
    const AppLocalizations &l10n() const { return scope->localizations(); }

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
    plain.currentUserId = u"17"_s;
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
    EXPECT_EQ(looked, 4);
    const QString heading = l10n().pick(u"Quarterly plan"_s, u"သုံးလပတ် အစီအစဉ်"_s);
    EXPECT_TRUE(editor->editor()->toPlainText().contains(heading));
    EXPECT_TRUE(reader->editor()->toPlainText().contains(heading));
}

struct Candidate {
    QString name;
};

TEST_P(RichTextRender, PickerAndChips)
{
    QWidget *root = page();
    auto *grid = new QGridLayout(root);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(24);
    const auto overlay = [&](bool loading, std::optional<QString> error, int count) {
        auto *picker = new MentionPickerOverlay<Candidate>;
        MentionPickerOverlay<Candidate>::Options options;
        for (int i = 0; i < count; ++i)
            options.items.append(Candidate{l10n().pick(u"Member %1"_s, u"အဖွဲ့ဝင် %1"_s).arg(i + 1)});
        options.loading = loading;
        options.errorText = std::move(error);
        options.highlightedIndex = 1;
        options.maxWidth = 260;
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
    grid->addWidget(overlay(true, std::nullopt, 0), 0, 1, Qt::AlignTop);
    grid->addWidget(overlay(false, std::nullopt, 0), 0, 2, Qt::AlignTop);
    grid->addWidget(
        overlay(false, l10n().pick(u"Could not load members"_s, u"အဖွဲ့ဝင်များကို မရယူနိုင်ပါ"_s), 0), 0, 3,
        Qt::AlignTop);
    grid->addWidget(overlay(false, std::nullopt, 6), 1, 1, Qt::AlignTop);
    auto *chips = new QHBoxLayout;
    chips->addWidget(new MentionChip(u"Aye Aye"_s, std::nullopt, false));
    chips->addWidget(new MentionChip(u"Ko Ko"_s, std::nullopt, true));
    chips->addWidget(new KeywordChip(l10n().pick(u"invoice"_s, u"ငွေတောင်းခံလွှာ"_s)));
    chips->addStretch(1);
    grid->addLayout(chips, 1, 2, 1, 2, Qt::AlignTop);
    grid->setRowStretch(2, 1);
    test::watch(window->push(root));
    save(u"picker_and_chips"_s);
}

TEST_P(RichTextRender, ComposerSheet)
{
    QTemporaryDir folder;
    QImage picture(200, 140, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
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
    options.images = {
        ComposerAttachment{u"i1"_s, path, u"photo.png"_s, 1200, UploadState::Completed, 1},
        ComposerAttachment{u"i2"_s, path, u"photo.png"_s, 1200, UploadState::Failed, 0},
        ComposerAttachment{u"i3"_s, path, u"photo.png"_s, 1200, UploadState::Uploading, 0.3}};
    options.files = {ComposerAttachment{u"f1"_s, u"/x/report.pdf"_s, u"report.pdf"_s, 2048,
                                        UploadState::Completed, 1},
                     ComposerAttachment{u"f2"_s, u"/x/budget.xlsx"_s, u"budget.xlsx"_s,
                                        3 * 1024 * 1024, UploadState::Uploading, 0.6},
                     ComposerAttachment{u"f3"_s, u"/x/notes.docx"_s, u"notes.docx"_s, std::nullopt,
                                        UploadState::Failed, 0}};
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
    sheet->toggleEmojiPanel();
    save(u"composer_sheet"_s);
}

INSTANTIATE_TEST_SUITE_P(Looks, RichTextRender, test::uiKitRenderCases(), test::CaseName{});

} // namespace
} // namespace tavrin
