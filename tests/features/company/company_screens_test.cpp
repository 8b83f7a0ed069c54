/*
 * Drives the company page and the company list as a user would and checks what they show. The
 * first test walks the page from the choice to the form and back, with clicks and keys, and reads
 * the controller's state to learn whether a request was sent and how it ended. The second shows
 * the list with three companies, then starts again from a new container whose service fails.
 */
#include "company_fixture.h"

#include "features/company/presentation/company_controller.h"
#include "features/company/presentation/company_list_page.h"
#include "features/company/presentation/company_page.h"
#include "features/company/presentation/company_sign_out.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace tavrin {
namespace {

class CompanyScreens : public test::CompanyFixture {
protected:
    CompanyScreens()
    {
        themeController().setMotionEnabled(false);
        setKitClock(&m_clock);
        AppToast::reset();
        // The page's sign-out is replaced by a counter, so a click can be counted without ending a
        // session.
        makeContainer({companySignOutProvider.overrideWithValue(
            CompanySignOut([this](QWidget *) { ++m_signOuts; }))});
    }
    ~CompanyScreens() override
    {
        AppToast::reset();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(u"en");
    }

    // Gives null when no descendant has both the name and the type; the name is the objectName the
    // screen gave its widget.
    template <class W = QWidget>
    static W *child(QWidget *root, const QString &name)
    {
        return root->findChild<W *>(name);
    }

    int m_signOuts = 0;
};

TEST_F(CompanyScreens, CompanyPageRefusesABlankNameAndOffersTheSignOut)
{
    signIn({});
    CompanyPage page(*m_container, true);
    page.resize(900, 700);
    page.show();
    render(page, u"company_page_choice"_s, Texts::inTheWindowsLanguage);
    EXPECT_EQ(child(&page, u"companyPageBack"_s)->isVisible(), false) << "no back as the root";

    QTest::mouseClick(child<QAbstractButton>(&page, u"companyPageSignOut"_s), Qt::LeftButton);
    EXPECT_EQ(m_signOuts, 1);

    QTest::mouseClick(child<QAbstractButton>(&page, u"companyPageCreate"_s), Qt::LeftButton);
    ASSERT_TRUE(page.showsForm());
    // The named widget wraps the field, so the line edit inside it is what receives the keys.
    auto *edit = child(&page, u"companyNameField"_s)->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    auto *confirm = child<QAbstractButton>(&page, u"companyPageConfirm"_s);
    EXPECT_TRUE(confirm->isVisible()) << "the button stands in its place from the start";
    EXPECT_FALSE(confirm->isEnabled()) << "but cannot be pressed without a name";
    render(page, u"company_page_form_empty"_s, Texts::inTheWindowsLanguage);
    QTest::keyClicks(edit, u"   "_s);
    EXPECT_FALSE(confirm->isEnabled()) << "blanks are no name";
    // Return does not go through the button, so its being disabled proves nothing here. A request
    // would have left an error, as the refused one below does.
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_FALSE(m_container->read(companyControllerProvider).error.has_value())
        << "Return sends nothing without a name";
    QTest::keyClicks(edit, u"Acme"_s);
    EXPECT_TRUE(confirm->isEnabled());
    render(page, u"company_page_form"_s, Texts::inTheWindowsLanguage);

    // Return is Confirm. The service refuses: the toast says so and the typed name stays.
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_EQ(m_container->read(companyControllerProvider).error,
              std::optional<QString>(u"Failed to create company"_s));
    EXPECT_FALSE(m_container->read(companyControllerProvider).isLoading);
    // The three blanks typed earlier are still there: the field keeps what was typed, and the name
    // is not tidied in it.
    EXPECT_EQ(edit->text(), u"   Acme"_s);
    QTest::mouseClick(child<QAbstractButton>(&page, u"companyPageFormBack"_s), Qt::LeftButton);
    EXPECT_FALSE(page.showsForm());
    EXPECT_TRUE(edit->text().isEmpty()) << "back clears the field";
}

TEST_F(CompanyScreens, CompanyTabListsTheCompaniesAndMarksTheCurrentOne)
{
    const QList<Company> companies{test::companyNamed(u"1"_s, u"Acme Trading"_s, u"owner"_s),
                                   test::companyNamed(u"2"_s, u"Second Works"_s, u"staff"_s),
                                   test::companyNamed(u"3"_s, QString())};
    signIn(companies);
    m_repository->lists = {Result<QList<Company>>::success(companies)};
    {
        // The page is built on the current container, which makeContainer below replaces, so the
        // block has to end its life before that.
        CompanyListPage page(*m_container);
        page.resize(700, 500);
        page.show();
        settle();
        const QList<QLabel *> names = page.findChildren<QLabel *>(u"companyListItemName"_s);
        ASSERT_EQ(names.size(), 3);
        EXPECT_EQ(names[0]->text(), u"Acme Trading"_s);
        EXPECT_TRUE(names[2]->text().isEmpty()) << "a company without name shows nothing";
        // Three rows carry one mark between them, so exactly one company is shown as current.
        EXPECT_EQ(page.findChildren<QWidget *>(u"companyListItemCurrent"_s).size(), 1);
        render(page, u"company_tab_list"_s);
    }

    // Nothing stored and no service: the failure text.
    m_repository->lists = {Failure{u"No connection"_s}};
    // A new container has read no list before, so rows from the first half cannot hide the
    // failure.
    makeContainer();
    signIn({});
    CompanyListPage failed(*m_container);
    settle();
    EXPECT_NE(failed.findChild<QLabel *>(u"companyListFailed"_s), nullptr);
}

} // namespace
} // namespace tavrin
