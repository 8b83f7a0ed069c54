/*
 * Renders a widget four times, in light and dark and in English and Burmese, and saves a picture
 * of each pass. Language and theme are set before the builder runs, so that widgets which read
 * them during construction get the right ones. The theme controller is shared, so the mode is put
 * back to Light at the end.
 */
#pragma once

#include "l10n/localization_scope.h"
#include "shared/theme/theme_controller.h"
#include "support/render_output.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrin::test {

/// Builds a view once per theme and language, on the theme's page colour,
/// and leaves "<name>_<light|dark>_<en|my>.png" in the ui_kit render folder
/// for a person to look at.
inline void renderInThemesAndLanguages(const QString &name, QSize size,
                                       const std::function<QWidget *(QWidget *page)> &build)
{
    for (const ThemeMode mode : {ThemeMode::Light, ThemeMode::Dark}) {
        for (const char *language : {"en", "my"}) {
            auto *scope = new LocalizationScope(qApp);
            scope->setLanguageCode(QString::fromLatin1(language));
            themeController().setMode(mode);
            auto page = std::make_unique<QWidget>();
            page->resize(size);
            page->setAutoFillBackground(true);
            QPalette pal = page->palette();
            pal.setColor(QPalette::Window, theme().colors.pageBackground);
            page->setPalette(pal);
            auto *column = new QVBoxLayout(page.get());
            column->addWidget(build(page.get()));
            page->show();
            // Handling one event can post others, such as a layout followed by a repaint, so
            // several rounds run before the grab.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            const QString file =
                renderOutputDir(QStringLiteral("ui_kit")) + QLatin1Char('/') + name +
                QLatin1Char('_') +
                (mode == ThemeMode::Dark ? QStringLiteral("dark") : QStringLiteral("light")) +
                QLatin1Char('_') + QString::fromLatin1(language) + QStringLiteral(".png");
            EXPECT_TRUE(page->grab().save(file)) << file.toStdString();
            // The page goes before the scope, so its widgets do not outlive the language they were
            // built with.
            page.reset();
            delete scope;
        }
    }
    themeController().setMode(ThemeMode::Light);
}

} // namespace tavrin::test
