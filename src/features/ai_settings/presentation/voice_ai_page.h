#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonTextField;
class ProviderContainer;
struct VoiceProvider;
struct VoiceProvidersState;

/// The voice providers page: connected voice keys (masked) with their
/// disconnect mark, the service cards (204 × 127) and "Connect". The built-in
/// voice shows as the service reports it, with no switch here.
class VoiceAiPage final : public QWidget {
    Q_OBJECT
public:
    VoiceAiPage(ProviderContainer &container, bool embedded, QWidget *parent = nullptr);
    ~VoiceAiPage() override;

    void openConnectSheet();
    void openTermsSheet();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void onState(const VoiceProvidersState &state);
    [[nodiscard]] QWidget *activeCard(const VoiceProvider &entry, QWidget *parent);
    [[nodiscard]] QWidget *serviceCard(const VoiceProvider &entry, QWidget *parent);

    ProviderContainer &m_container;
    QVBoxLayout *m_content;
    QWidget *m_body = nullptr;
    /// The window form the body was laid out for.
    std::optional<bool> m_renderedWide;
    std::optional<QString> m_shownError;
    Subscription m_stateSub;
    ViewBinding m_binding;
};

/// The voice connection sheet: a key card per provider that takes a key
/// ("Test", or "Update" for a connected one) in a hidden field that starts
/// empty; the built-in voice as an information card. A saved key closes it.
class VoiceConnectSheet final : public QWidget {
    Q_OBJECT
public:
    explicit VoiceConnectSheet(ProviderContainer &container, QWidget *parent = nullptr);
    ~VoiceConnectSheet() override;

    [[nodiscard]] static QCoro::Task<> show(ProviderContainer &container, QWidget *context);

    [[nodiscard]] CommonTextField *keyField(const QString &provider) const
    {
        return m_fields.value(provider);
    }
    [[nodiscard]] CommonButton *keyButton(const QString &provider) const
    {
        return m_buttons.value(provider);
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void refreshButtons();
    [[nodiscard]] QCoro::Task<> submit(QString provider);

    ProviderContainer &m_container;
    QVBoxLayout *m_cards;
    QStringList m_order;
    QHash<QString, CommonTextField *> m_fields;
    QHash<QString, CommonButton *> m_buttons;
    ViewBinding m_binding;
};

} // namespace tavrin
