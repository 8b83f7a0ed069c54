#pragma once

#include "features/auth/auth_test_support.h"

#include "core/network/liveness_providers.h"
#include "core/state/provider_container.h"
#include "core/time/fake_clock.h"
#include "core/time/fake_random.h"
#include "features/auth/domain/login_response.h"
#include "features/auth/domain/session_providers.h"
#include "features/company/domain/company_providers.h"
#include "features/company/domain/company_settings.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"
#include "support/shown_looks.h"
#include "support/squeezed_widgets.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QRegularExpression>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace tavrin::test {

inline Company companyNamed(QString id, QString name, std::optional<QString> systemType = {})
{
    Company company;
    company.id = std::move(id);
    company.name = std::move(name);
    if (systemType) {
        auto role = std::make_shared<Role>();
        role->systemType = systemType;
        role->permissions = QStringList{};
        company.role = role;
    }
    return company;
}

/// A company service answering from a script (the last answer repeats);
/// counts the list requests.
class ScriptedCompanyRepository final : public CompanyRepository {
public:
    std::deque<Result<QList<Company>>> lists;
    QList<CompanyFilterParams> asked;

    QCoro::Task<Result<QList<Company>>> getCompanies(CompanyFilterParams filters) override
    {
        asked.append(filters);
        if (lists.empty())
            co_return Failure{QStringLiteral("No connection")};
        Result<QList<Company>> next = lists.front();
        if (lists.size() > 1)
            lists.pop_front();
        co_return next;
    }
    QCoro::Task<Result<QJsonValue>> createCompany(QString) override
    {
        co_return Failure{QStringLiteral("Failed to create company")};
    }
    QCoro::Task<Result<QJsonValue>> switchCompany(QString) override
    {
        co_return Failure{QStringLiteral("No connection")};
    }
    /// Answers with the next of `updates` (a failure when none is left).
    QCoro::Task<Result<Company>> updateCompany(QString companyId,
                                               CompanyUpdateFields fields) override
    {
        updated.append({companyId, fields.name.value_or(QString())});
        if (updates.empty())
            co_return Failure{QStringLiteral("No connection")};
        Result<Company> next = updates.front();
        updates.pop_front();
        co_return next;
    }
    /// Answers after a second on `clock` when set (so a test can act while
    /// it runs), with the next of `cancels` (a failure when none is left).
    QCoro::Task<Result<QJsonValue>> cancelRegistration(QString companyId) override
    {
        cancelled.append(companyId);
        if (clock) {
            auto waiting = clock->delay(std::chrono::seconds(1));
            co_await std::move(waiting);
        }
        if (cancels.empty())
            co_return Failure{QStringLiteral("No connection")};
        Result<QJsonValue> next = cancels.front();
        cancels.pop_front();
        co_return next;
    }

    std::deque<Result<Company>> updates;
    /// Each update's company id and name.
    QList<QPair<QString, QString>> updated;
    std::deque<Result<QJsonValue>> cancels;
    QStringList cancelled;
    Clock *clock = nullptr;
};

/// A session container over test preferences, a scripted company service and
/// the test clock; the jitter always takes the longest wait.
class CompanyFixture : public ::testing::Test {
protected:
    CompanyFixture()
    {
        m_teardown = std::make_shared<TestTeardown>(*m_prefs.prefs);
        for (int i = 0; i < 64; ++i)
            m_random.pushDouble(0.999999);
    }

    void makeContainer(std::vector<Override> extra = {})
    {
        std::vector<Override> overrides{
            sessionPrefsProvider.overrideWithValue(m_prefs.prefs.get()),
            m_prefs.tokenSourceOverride(),
            sessionTeardownProvider.overrideWithValue(std::shared_ptr<SessionTeardown>(m_teardown)),
            companyRepositoryProvider.overrideWithValue(
                std::shared_ptr<CompanyRepository>(m_repository)),
            companyListRandomProvider.overrideWithValue(static_cast<RandomSource *>(&m_random))};
        for (Override &o : extra)
            overrides.push_back(std::move(o));
        m_container = std::make_unique<ProviderContainer>(std::move(overrides), m_clock);
        m_container->read(sessionProvider.notifier()).restoreSession();
    }

    void signIn(QList<Company> companies)
    {
        LoginResponse answer;
        answer.token = QStringLiteral("token-1");
        User user;
        user.id = QStringLiteral("u1");
        answer.user = user;
        answer.hasCompany = !companies.isEmpty();
        if (!companies.isEmpty())
            answer.currentCompany = companies.first();
        answer.companies = std::move(companies);
        m_container->read(sessionProvider.notifier()).saveSession(answer);
        settle();
    }

    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    /// What the texts of a picture are: some of the company screens keep
    /// their English words in Burmese.
    enum class Texts : quint8 { sameInBothLanguages, inTheWindowsLanguage };

    /// Saves a picture of `widget` to `file` after checking that it shows the
    /// case it is taken in: the theme's ground in its corner, nothing cut
    /// short or squeezed and, for screens whose texts are translated, the
    /// Myanmar script exactly when the window is in Burmese.
    static void saveShowingTheCase(QWidget &widget, const QString &file, Texts texts)
    {
        const QImage image = widget.grab().toImage();
        ASSERT_FALSE(image.isNull()) << file.toStdString();
        const bool dark = themeController().mode() == ThemeMode::Dark;
        EXPECT_EQ(QColor(image.pixel(2, 2)).lightness() < 128, dark)
            << file.toStdString() << ": the corner is not in the theme's colours";
        if (texts == Texts::inTheWindowsLanguage) {
            static const QRegularExpression myanmar(QStringLiteral("[\\x{1000}-\\x{109F}]"));
            EXPECT_EQ(shownLooks(&widget).join(QLatin1Char('\n')).contains(myanmar),
                      AppLocalizations::of(&widget).isBurmese())
                << file.toStdString() << ": texts of the other language";
        }
        EXPECT_EQ(squeezedWidgets(&widget), QStringList()) << file.toStdString();
        EXPECT_TRUE(image.save(file)) << file.toStdString();
    }

    /// Saves `widget` in both themes and both languages under test-output/company,
    /// then goes back to the light theme in English.
    void render(QWidget &widget, const QString &name, Texts texts = Texts::sameInBothLanguages)
    {
        for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
            for (const char *language : {"en", "my"}) {
                themeController().setMode(mode);
                m_scope.setLanguageCode(QString::fromLatin1(language));
                settle();
                const QString file =
                    renderOutputDir(QStringLiteral("company")) + QStringLiteral("/") + name +
                    QString::fromLatin1(mode == ThemeMode::Dark ? "_dark_" : "_light_") +
                    QString::fromLatin1(language) + QStringLiteral(".png");
                saveShowingTheCase(widget, file, texts);
            }
        }
        themeController().setMode(ThemeMode::Light);
        m_scope.setLanguageCode(QStringLiteral("en"));
        settle();
    }

    // First, so that it outlives every widget and container of the test.
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(QStringLiteral("en"))};
    FakeClock m_clock;
    FakeRandom m_random;
    TestPrefs m_prefs;
    std::shared_ptr<TestTeardown> m_teardown;
    std::shared_ptr<ScriptedCompanyRepository> m_repository =
        std::make_shared<ScriptedCompanyRepository>();
    std::unique_ptr<ProviderContainer> m_container;
};

} // namespace tavrin::test
