#pragma once

#include "conversation_roster_fixture.h"

#include "fake_service/wait_until.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "shared/feedback/app_toast.h"
#include "shared/navigation/navigator.h"
#include "shared/overlay/kit_clock.h"
#include "shared/theme/theme_controller.h"

#include <QApplication>
#include <QTest>

#include <chrono>
#include <memory>

namespace tavrin::test {

/// The roster fixture with a desktop-sized root window the conversation's
/// sheets open in, on the test clock, and the ways a test looks at them.
class ConversationSheets : public ConversationRoster {
protected:
    void SetUp() override
    {
        setKitClock(&m_clock);
        themeController().setMotionEnabled(false);
        themeController().setMode(ThemeMode::Light);
        AppToast::reset();
        ConversationRoster::SetUp();
        m_window = std::make_unique<Navigator>();
        m_window->setAsRoot();
        m_window->resize(1280, 800);
        m_window->show();
    }

    void TearDown() override
    {
        AppToast::reset();
        m_window.reset();
        pump();
        ConversationRoster::TearDown();
        setKitClock(nullptr);
        themeController().setMode(ThemeMode::Light);
    }

    /// Posted work and zero-length waits on the test clock, as a few turns of
    /// the event loop would run them.
    void pump()
    {
        for (int i = 0; i < 4; ++i) {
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
        test::waitUntil([&] {
            pump();
            return (found = shown<W>(name)) != nullptr;
        });
        return found;
    }

    bool waitGone(const QString &name)
    {
        return test::waitUntil([&] {
            pump();
            return shown(name) == nullptr;
        });
    }

    void click(QWidget *widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        pump();
    }

    std::unique_ptr<Navigator> m_window;
    LocalizationScope m_scope{qApp, AppLocalizations::forLanguageCode(u"en")};
};

} // namespace tavrin::test
