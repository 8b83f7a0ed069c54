#pragma once

#include "ai_service_fixture.h"

#include "features/ai_settings/domain/ai_settings_providers.h"
#include "features/ai_settings/presentation/ai_api_page.h"
#include "features/ai_settings/presentation/ai_provider_sheet.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/fields/common_text_field.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <vector>

namespace tavrin::test {

using namespace Qt::StringLiterals;

/// The AI settings screens in a window over the fake service, offscreen.
class AiScreenFixture : public AiServiceFixture {
protected:
    void SetUp() override
    {
        setKitClock(&m_clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        AiServiceFixture::SetUp();
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 820);
        m_window->show();
    }

    void TearDown() override
    {
        AppToast::reset();
        m_window.reset();
        pump();
        AiServiceFixture::TearDown();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
    }

    AiApiPage *openPage(std::optional<QString> mode = std::nullopt)
    {
        container({}, std::move(mode));
        auto *page = new AiApiPage(*m_container, false);
        m_routes.push_back(m_window->push(page));
        EXPECT_TRUE(waitUntil([&] { return !m_container->read(aiProvidersProvider).isLoading; }));
        pump();
        return page;
    }

    void pump()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            m_clock.advance(std::chrono::milliseconds(0));
        }
    }

    template <class W = QWidget>
    W *shown(const QString &name) const
    {
        for (W *widget : m_window->findChildren<W *>(name))
            if (widget->isVisible())
                return widget;
        return nullptr;
    }

    template <class W = QWidget>
    W *waitShown(const QString &name)
    {
        W *found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            pump();
            return (found = shown<W>(name)) != nullptr;
        })) << name.toStdString();
        return found;
    }

    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        pump();
    }

    AiProviderConnectSheet *sheet()
    {
        return shown<AiProviderConnectSheet>(u"aiProviderConnectSheet"_s);
    }

    void type(CommonTextField *field, const QString &text)
    {
        ASSERT_NE(field, nullptr);
        field->lineEdit()->setFocus();
        QTest::keyClicks(field->lineEdit(), text);
        pump();
    }

    /// Every text a widget of the window shows or tells.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (QWidget *widget : m_window->findChildren<QWidget *>()) {
            if (auto *label = qobject_cast<QLabel *>(widget))
                texts << label->text();
            if (auto *button = qobject_cast<QAbstractButton *>(widget))
                texts << button->text();
            if (auto *edit = qobject_cast<QLineEdit *>(widget))
                texts << edit->text() << edit->displayText();
            texts << widget->toolTip() << widget->accessibleName()
                  << widget->accessibleDescription() << widget->windowTitle();
        }
        return texts;
    }

    /// Saves the window's picture as `screen`_`look`.png for a person to look at.
    void saveRender(const QString &screen, const char *look)
    {
        pump();
        const QString path = renderOutputDir(u"ai_settings"_s) + u"/"_s + screen + u"_"_s +
                             QString::fromLatin1(look) + u".png"_s;
        EXPECT_TRUE(m_window->grab().save(path)) << path.toStdString();
    }

    std::unique_ptr<Navigator> m_window;
    std::vector<QCoro::Task<std::optional<QVariant>>> m_routes;
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

} // namespace tavrin::test
