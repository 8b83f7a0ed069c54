#pragma once

#include "core/state/provider.h"
#include "l10n/app_localizations.h"
#include "shared/states/view_binding.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// Where a category's page stands: beside the list on a desktop-sized window,
/// or pushed on its own from the narrow grid (with its own bar and way back).
enum class SettingsCategoryForm : quint8 { desktop, narrow };

/// Builds the page of one company settings category ("role_permission",
/// "member_list", "chatting_policy"...), or null for a category whose area is
/// not built yet (it shows "Settings Coming Soon"). The areas that own
/// categories override the provider.
using SettingsCategoryPageBuilder = std::function<QWidget *(
    ProviderContainer &, const QString &categoryId, SettingsCategoryForm form, QWidget *parent)>;
inline const Provider<SettingsCategoryPageBuilder> settingsCategoryPageProvider{
    [](Ref &) { return SettingsCategoryPageBuilder(); }};

/// The current company's card above the categories (its logo picker and
/// name); none while the company area does not set it.
using SettingsCompanyHeaderBuilder = std::function<QWidget *(ProviderContainer &, QWidget *parent)>;
inline const Provider<SettingsCompanyHeaderBuilder> settingsCompanyHeaderProvider{
    [](Ref &) { return SettingsCompanyHeaderBuilder(); }};

/// One row of the company settings list.
struct SettingsCategoryItem {
    QString id; ///< empty for a section header
    AppText title = nullptr;
    QString iconPath;
    QStringList permissions; ///< shown when empty or the role holds one of them
    bool enabled = true;

    [[nodiscard]] bool isHeader() const { return id.isEmpty(); }
};

/// The category list for the current permission set and window size: items
/// the role may see, and headers only above a shown item. While the company's
/// AI keys are each member's own (`individualAiKeys`), the company's provider
/// keys are not offered.
[[nodiscard]] QList<SettingsCategoryItem>
visibleSettingsCategories(const QSet<QString> &permissions, bool desktop, bool ownsCompany,
                          bool individualAiKeys = false);

/// The Settings tab: on a desktop-sized window the category list beside the
/// chosen category's page; on a narrower one a grid of the categories, each
/// opening its page. Follows the role's permissions and the window size live.
class SettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~SettingsPage() override;

    [[nodiscard]] QString selectedCategory() const { return m_selected; }
    void selectCategory(const QString &id);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void rebuild();

    ProviderContainer &m_container;
    QString m_selected = QStringLiteral("role_permission");
    std::optional<bool> m_desktop;
    QWidget *m_body;
    std::optional<QSet<QString>> m_builtPermissions;
    std::optional<bool> m_builtIndividualAiKeys;
    ViewBinding m_binding;
};

} // namespace tavrin
