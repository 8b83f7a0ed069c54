/*
 * Checks the widget that loads an office file from disk and then shows either the matching
 * document view or an error view with a reason. Each case creates the body for a fixture file,
 * turns the event loop until loading ends, and looks at the type of the content widget. The same
 * wait serves the render test, which draws finished documents rather than a spinner.
 */
#include "core/state/provider_container.h"
#include "shared/document_views/document_preview_states.h"
#include "shared/document_views/docx_document_view.h"
#include "shared/document_views/office_document_body.h"
#include "shared/document_views/spreadsheet_document_view.h"
#include "shared/tables/kit_data_render.h"
#include "shared/ui_kit_fixture.h"
#include "support/case_name.h"
#include "utils/office_documents/office_fixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

// The parse runs on a worker thread: turn the loop until it settles.
bool officeBodySettled(OfficeDocumentBody *body)
{
    // The time limit turns a load that never ends into a false result instead of a hung test run.
    QElapsedTimer guard;
    guard.start();
    while (body->isLoading() && guard.elapsed() < 20'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // One more pass delivers events posted while the loading state changed, so that callers see
    // the final content.
    QCoreApplication::processEvents();
    return !body->isLoading();
}

struct BodyCase {
    const char *name;
    const char *file;
    OfficeDocumentBody::Kind kind;
    const char *detail; ///< null: the document shows
};

// UiKitTest already brings in gtest's Test base, so the parameter comes through
// WithParamInterface. TestWithParam would add a second Test base and make the class ambiguous.
class OfficeBodies
    : public test::UiKitTest
    , public ::testing::WithParamInterface<BodyCase> {
protected:
    ProviderContainer container;
};

TEST_P(OfficeBodies, ShowTheDocumentOrWhyNot)
{
    const BodyCase &c = GetParam();
    auto *body = new OfficeDocumentBody(container, c.kind, test::officeFixture(c.file),
                                        std::nullopt, window.get());
    body->resize(800, 600);
    body->show();
    ASSERT_TRUE(officeBodySettled(body)) << "the spinner never stops";
    if (!c.detail) {
        if (c.kind == OfficeDocumentBody::Kind::WordDocument) {
            EXPECT_NE(qobject_cast<DocxDocumentView *>(body->content()), nullptr);
        } else {
            EXPECT_NE(qobject_cast<SpreadsheetDocumentView *>(body->content()), nullptr);
        }
        // The checks below expect an error view, which a document that loaded does not have.
        return;
    }
    // qobject_cast gives null for any other widget, so the assertion also fails when a document
    // view shows up where an error was expected.
    auto *error = qobject_cast<DocumentPreviewErrorView *>(body->content());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->detailText(), QString::fromUtf8(c.detail));
    // None of the failing cases offers a retry, not even the missing file.
    EXPECT_EQ(error->retryButton(), nullptr);
}

using OfficeBodyKind = OfficeDocumentBody::Kind;

INSTANTIATE_TEST_SUITE_P(
    Files, OfficeBodies,
    ::testing::Values(BodyCase{"word_document", "rich.docx", OfficeBodyKind::WordDocument, nullptr},
                      BodyCase{"spreadsheet", "types.xlsx", OfficeBodyKind::Spreadsheet, nullptr},
                      BodyCase{"password_protected", "encrypted.docx", OfficeBodyKind::WordDocument,
                               "This document is password protected"},
                      BodyCase{"legacy_format", "legacy_doc_renamed.docx",
                               OfficeBodyKind::WordDocument, "This file format is not supported"},
                      BodyCase{"zip_bomb", "bomb_sheet.xlsx", OfficeBodyKind::Spreadsheet,
                               "This file is too large to preview"},
                      BodyCase{"damaged", "truncated_zip.docx", OfficeBodyKind::WordDocument,
                               "This document could not be read"},
                      BodyCase{"missing_file", "no_such_file.xlsx", OfficeBodyKind::Spreadsheet,
                               "This document could not be read"}),
    test::CaseName{});

TEST(OfficeRenders, DocumentViewsInBothThemesAndLanguages)
{
    // Animations would make the images depend on the moment they are taken.
    themeController().setMotionEnabled(false);
    ProviderContainer container;
    for (const auto &[name, kind, file] :
         {std::tuple{"docx_view", OfficeBodyKind::WordDocument, "rich.docx"},
          std::tuple{"spreadsheet_view", OfficeBodyKind::Spreadsheet, "types.xlsx"}}) {
        test::renderInThemesAndLanguages(
            QString::fromLatin1(name), QSize(900, 640), [&](QWidget *page) -> QWidget * {
                auto *body = new OfficeDocumentBody(container, kind, test::officeFixture(file),
                                                    u"Jane Doe"_s, page);
                // Has to finish before the body is returned, or the image would show the loading
                // state instead of the document.
                officeBodySettled(body);
                return body;
            });
    }
}

} // namespace
} // namespace tavrin
