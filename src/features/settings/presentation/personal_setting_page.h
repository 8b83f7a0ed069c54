#pragma once

#include "features/settings/domain/personal_screens.h"
#include "shared/states/view_binding.h"

#include <QSet>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QStackedWidget;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class ProviderContainer;
class SideSheetBackHeader;

/// The sections the personal settings page shows beside its rail.
enum class PersonalSettingSection : quint8 {
    chatSetting,
    displaySetting,
    archivedChat,
    createSignature
};

/// "Profile Setting": on a desktop-sized window a rail of every personal
/// entry beside the chosen section; on a narrower one a grid of the entries,
/// or one section alone when opened for it. Opening the page drops unsaved
/// drafts of the chat order and the text size.
class PersonalSettingPage final : public QWidget {
    Q_OBJECT
public:
    PersonalSettingPage(ProviderContainer &container,
                        std::optional<PersonalSettingSection> initialSection,
                        QWidget *parent = nullptr);
    ~PersonalSettingPage() override;

    [[nodiscard]] PersonalSettingSection section() const { return m_section; }
    void selectSection(PersonalSettingSection section);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void rebuild();
    void retitle(const AppLocalizations &l10n);
    [[nodiscard]] QWidget *buildRail();
    [[nodiscard]] QWidget *buildGrid();
    [[nodiscard]] QWidget *buildSection(PersonalSettingSection section, bool desktop);
    void activate(PersonalScreen screen);

    ProviderContainer &m_container;
    std::optional<PersonalSettingSection> m_initial;
    PersonalSettingSection m_section;
    std::optional<bool> m_desktop;
    SideSheetBackHeader *m_header = nullptr;
    QWidget *m_body = nullptr;
    std::optional<QSet<QString>> m_builtPermissions;
    ViewBinding m_binding;
};

/// Pushes the page onto the window's navigator.
void showPersonalSettingPage(ProviderContainer &container, QWidget *context,
                             std::optional<PersonalSettingSection> initialSection = std::nullopt);

/// Opens the settings area's own screens; false for a screen of another area.
bool openSettingsScreen(ProviderContainer &container, PersonalScreen screen, QWidget *context);

} // namespace tavrin
