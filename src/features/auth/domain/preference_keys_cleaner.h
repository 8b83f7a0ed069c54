#pragma once

#include "features/auth/domain/local_data_cleaner.h"

#include <QStringList>

namespace tavrin {

class SharedPrefUtils;

/// Removes the preference keys of one scope: `session` owns every key except
/// the draft keys and the kept keys; `drafts` owns the draft keys.
class PreferenceKeysCleaner final : public LocalDataCleaner {
public:
    enum class Scope : quint8 { session, drafts };

    /// The keys that survive every session clean-up.
    static const QStringList &keptKeys();
    [[nodiscard]] static bool isDraftKey(const QString &key);

    PreferenceKeysCleaner(SharedPrefUtils &prefs, Scope scope);

    [[nodiscard]] QString name() const override;
    [[nodiscard]] QCoro::Task<> clear() override;

private:
    SharedPrefUtils &m_prefs;
    Scope m_scope;
};

} // namespace tavrin
