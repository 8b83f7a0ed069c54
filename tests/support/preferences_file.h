#pragma once

#include "core/prefs/shared_pref_utils.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin::test {

/// A real preferences file in a folder of its own, opened again as a new
/// start of the program would read it.
class PreferencesFile {
public:
    PreferencesFile() { reopen(); }

    [[nodiscard]] bool isValid() const { return m_dir.isValid(); }
    [[nodiscard]] SharedPrefUtils &prefs() { return *m_prefs; }

    void reopen()
    {
        if (m_prefs)
            m_prefs->finishWrites();
        m_prefs = std::make_unique<SharedPrefUtils>(SharedPrefUtils::Options{
            m_dir.filePath(QStringLiteral("preferences.ini")), nullptr, m_dir.path(), nullptr});
        runTask(m_prefs->init());
    }

    void store(const QString &key, const QString &value)
    {
        ASSERT_TRUE(runTask(m_prefs->saveString(key, value)));
    }

    /// Lets writes started in the background reach the file.
    void settle()
    {
        QCoreApplication::processEvents();
        m_prefs->finishWrites();
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SharedPrefUtils> m_prefs;
};

} // namespace tavrin::test
