/*
 * Covers the parts around a document viewer: choosing the kind of document from a name or URL,
 * toolbar buttons, menu rows, and the error and notice views. Kind resolution is a plain function
 * tested from a table. The widgets are created as children of the fixture's window, which owns and
 * deletes them, and are checked through their accessors and simulated clicks. A shared rule runs
 * through them: an empty std::function means no action, and the control is then disabled, absent
 * or hidden.
 */
#include "core/state/provider_container.h"
#include "shared/controls/common_button.h"
#include "shared/document_views/document_kind.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/document_views/reader_menu_row.h"
#include "shared/document_views/reader_toolbar.h"
#include "shared/theme/theme_controller.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

struct KindCase {
    // Labels the case; the check does not read it.
    const char *name;
    // No value means the document has no name, and the kind then has to come from the URL.
    std::optional<QString> fileName;
    QString url;
    DocumentKind expected;
};

class DocumentKindResolve : public ::testing::TestWithParam<KindCase> {};

TEST_P(DocumentKindResolve, FromTheExtensionAlone)
{
    const KindCase &c = GetParam();
    // The view points into the parameter's own string without copying it. That holds because c
    // refers to the stored parameter, which lives through the whole test.
    const std::optional<QStringView> name =
        c.fileName ? std::optional<QStringView>(*c.fileName) : std::nullopt;
    EXPECT_EQ(resolveDocumentKind(name, c.url), c.expected);
}

// The cases fix four rules: letter case is ignored, the URL's query is not part of the extension,
// a name with an extension beats the URL, and an extension that is missing or not handled gives
// Unsupported. So minutes.docx?sig=1 is a Word document, while a.doc is not.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DocumentKindResolve,
    ::testing::Values(
        KindCase{"upper_case_pdf", u"Report.PDF"_s, u"https://x.test/f/1"_s, DocumentKind::Pdf},
        KindCase{"url_only_docx", std::nullopt, u"https://x.test/files/minutes.docx?sig=1"_s,
                 DocumentKind::WordDocument},
        KindCase{"xlsx", u"budget.xlsx"_s, QString(), DocumentKind::Spreadsheet},
        KindCase{"name_wins_over_url", u"clip.mp4"_s, u"https://x.test/blob.bin"_s,
                 DocumentKind::Video},
        KindCase{"mov", u"a.mov"_s, QString(), DocumentKind::Video},
        KindCase{"m4v", u"a.m4v"_s, QString(), DocumentKind::Video},
        KindCase{"webm", u"a.webm"_s, QString(), DocumentKind::Video},
        KindCase{"mkv", u"a.mkv"_s, QString(), DocumentKind::Video},
        KindCase{"avi", u"a.avi"_s, QString(), DocumentKind::Video},
        KindCase{"wmv", u"a.wmv"_s, QString(), DocumentKind::Video},
        KindCase{"3gp", u"a.3gp"_s, QString(), DocumentKind::Video},
        KindCase{"legacy_doc", u"a.doc"_s, QString(), DocumentKind::Unsupported},
        KindCase{"legacy_xls", u"a.xls"_s, QString(), DocumentKind::Unsupported},
        KindCase{"ppt", u"a.ppt"_s, QString(), DocumentKind::Unsupported},
        KindCase{"pptx", u"a.pptx"_s, QString(), DocumentKind::Unsupported},
        KindCase{"txt", u"a.txt"_s, QString(), DocumentKind::Unsupported},
        KindCase{"no_extension", u"README"_s, u"https://x.test/files/README"_s,
                 DocumentKind::Unsupported}),
    test::CaseName{});

// Together with the table above, this means a .docx can be previewed while a .doc cannot.
TEST(DocumentKindPreviewable, EveryKindButUnsupported)
{
    EXPECT_TRUE(isPreviewable(DocumentKind::Pdf));
    EXPECT_TRUE(isPreviewable(DocumentKind::WordDocument));
    EXPECT_TRUE(isPreviewable(DocumentKind::Spreadsheet));
    EXPECT_TRUE(isPreviewable(DocumentKind::Video));
    EXPECT_FALSE(isPreviewable(DocumentKind::Unsupported));
}

class ReaderChrome : public test::UiKitTest {};

TEST_F(ReaderChrome, ButtonWithoutActionIsDisabledIgnoresTapsAndKeepsItsTooltip)
{
    int taps = 0;
    auto *idle =
        new ReaderToolbarButton(u"assets/svgs/zoom_in_icon.svg"_s, u"Zoom in"_s, {}, window.get());
    auto *live = new ReaderToolbarButton(
        u"assets/svgs/zoom_in_icon.svg"_s, u"Zoom in"_s, [&taps] { ++taps; }, window.get());
    // Moved down so that the two buttons do not both sit at the window's origin.
    live->move(0, 40);
    idle->show();
    live->show();
    EXPECT_FALSE(idle->isEnabled());
    EXPECT_TRUE(idle->hasTooltip());
    // Qt does not deliver mouse events to a disabled widget, so the empty action is not called;
    // calling an empty std::function would throw.
    QTest::mouseClick(idle, Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    QTest::mouseClick(live, Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    // Losing the action disables the button again.
    live->setAction({});
    // The count stays at 1, which shows that the old action was dropped along with the enabled
    // state.
    QTest::mouseClick(live, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(live->isEnabled());
}

TEST_F(ReaderChrome, BusyMenuRowShowsTheSpinnerAndKeepsTheLabel)
{
    auto *row = new ReaderMenuRow(u"assets/svgs/file_download_icon.svg"_s, u"Export page"_s, false,
                                  window.get());
    row->resize(200, 32);
    // isVisible is true only when the parents are visible too, so the row has to be shown before
    // the spinner can be checked.
    row->show();
    auto *spinner = row->findChild<QWidget *>(u"readerMenuRowSpinner"_s);
    // The spinner exists from the start and is only shown or hidden, so it can be looked up before
    // the row is busy.
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->isVisible());
    row->setBusy(true);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(row->shownLabel(), u"Export page"_s);

    // A label longer than the row is cut with an ellipsis.
    auto *narrow =
        new ReaderMenuRow(QString(), u"A very long page action label"_s, false, window.get());
    // This row is never shown, so the shortened label has to follow from its size alone.
    narrow->resize(80, 32);
    EXPECT_TRUE(narrow->shownLabel().endsWith(QChar(0x2026)));
}

TEST_F(ReaderChrome, MenuSurfaceDiffersBetweenThemes)
{
    themeController().setMode(ThemeMode::Light);
    // The surface is kept by value, so its light colours survive the switch to Dark below.
    const ReaderMenuSurface light = readerMenuSurface(theme());
    themeController().setMode(ThemeMode::Dark);
    const ReaderMenuSurface dark = readerMenuSurface(theme());
    themeController().setMode(ThemeMode::Light);
    EXPECT_NE(light.background, dark.background);
    EXPECT_EQ(light.radius, 8);
    EXPECT_FALSE(light.shape(QRectF(0, 0, 100, 40)).isEmpty());
}

struct ErrorViewCase {
    const char *name;
    std::optional<QString> detail;
    bool retry;
};

// The fixture base is already a GoogleTest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PreviewErrorViewShapes
    : public test::UiKitTest
    , public ::testing::WithParamInterface<ErrorViewCase> {};

TEST_P(PreviewErrorViewShapes, ShowsOnlyWhatItIsGiven)
{
    const ErrorViewCase &c = GetParam();
    int retries = 0;
    // Both branches are spelled out as std::function because a lambda and an empty function have
    // no common type for the conditional operator.
    auto *view = new DocumentPreviewErrorView(
        c.detail,
        c.retry ? std::function<void()>([&retries] { ++retries; }) : std::function<void()>(),
        window.get());
    view->resize(400, 300);
    view->show();
    flush();
    EXPECT_EQ(view->titleText(), u"Could not preview this file"_s);
    EXPECT_EQ(view->detailText(), c.detail);
    // Fatal on a mismatch, because the block below uses the button without another null check.
    ASSERT_EQ(view->retryButton() != nullptr, c.retry);
    if (c.retry) {
        EXPECT_EQ(view->retryButton()->options().label, u"Retry"_s);
        QTest::mouseClick(view->retryButton(), Qt::LeftButton);
        // Lets queued work run, so the count is right even if the action is not called directly
        // inside the click.
        flush();
        EXPECT_EQ(retries, 1);
    }
}

// The four combinations of detail and retry, so neither may depend on the other.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PreviewErrorViewShapes,
    ::testing::Values(ErrorViewCase{"title_only", std::nullopt, false},
                      ErrorViewCase{"retry_without_detail", std::nullopt, true},
                      ErrorViewCase{"detail_without_retry", u"This document could not be read"_s,
                                    false},
                      ErrorViewCase{"detail_and_retry", u"Network"_s, true}),
    test::CaseName{});

TEST_F(ReaderChrome, ErrorViewDownloadIsOneButtonRunningTheLatestAction)
{
    // With no retry action, the download button is the only CommonButton that can appear, which
    // the count of 1 below relies on.
    auto *view = new DocumentPreviewErrorView(u"Damaged"_s, {}, window.get());
    EXPECT_EQ(view->downloadButton(), nullptr);
    int first = 0;
    int second = 0;
    view->setDownloadAction([&first] { ++first; });
    CommonButton *button = view->downloadButton();
    ASSERT_NE(button, nullptr);
    // Setting the action again must replace the first one inside the same button. Adding a second
    // connection would raise both counters, and building a new button would change the pointer.
    view->setDownloadAction([&second] { ++second; });
    EXPECT_EQ(view->downloadButton(), button);
    EXPECT_EQ(view->findChildren<CommonButton *>().size(), 1);
    view->resize(400, 300);
    view->show();
    flush();
    EXPECT_EQ(button->options().label, u"Download"_s);
    QTest::mouseClick(button, Qt::LeftButton);
    flush();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Withdrawn, the button goes.
    view->setDownloadAction({});
    // The pointer taken earlier is still read here, so withdrawing the action must hide the button
    // and not delete it on the spot.
    EXPECT_FALSE(button->isVisible());
}

TEST_F(ReaderChrome, NoticeShowsItsTextAndWraps)
{
    auto *notice = new DocumentPreviewNotice(u"Preview only."_s, window.get());
    notice->resize(300, 40);
    EXPECT_EQ(notice->text(), u"Preview only."_s);
    auto *label = notice->findChild<QLabel *>(u"documentPreviewNoticeText"_s);
    ASSERT_NE(label, nullptr);
    // Without word wrap, a long notice would widen the view instead of growing in height.
    EXPECT_TRUE(label->wordWrap());
}

} // namespace
} // namespace tavrin
