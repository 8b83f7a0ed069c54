/*
 * Builds a sheet of three theme cards and an update button over the draft held by
 * interfaceSetupProvider. A click goes to the notifier as a new draft, and the listener set up in
 * the constructor carries the resulting state back to the cards and the button, so the widgets
 * keep no choice of their own. The button runs onUpdate(), which awaits the save and closes the
 * sheet when it succeeds. The destructor resets whatever draft is left.
 */
#include "features/settings/presentation/interface_setup_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/settings/domain/settings_providers.h"
#include "features/settings/presentation/settings_metrics.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/feedback/app_toast.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The index ties this table to the icons, object names and titles in the constructor: 1 is dark,
// interface_dark_icon, themeTileDark and settingsDarkMode. Reordering one of them means reordering
// all four.
constexpr AppInterfaceTheme kThemeTiles[3] = {AppInterfaceTheme::light, AppInterfaceTheme::dark,
                                              AppInterfaceTheme::system};

} // namespace

InterfaceSetupSideSheet::InterfaceSetupSideSheet(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_update(new CommonButton(settingsButton(46), {}, nullptr))
{
    setObjectName(u"interfaceSetupSideSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, theme().spacing.lg);
    auto *header = new SideSheetBackHeader(QString(), {}, nullptr, this);
    column->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(theme().spacing.xl, theme().spacing.md, theme().spacing.xl, 0);
    body->setSpacing(theme().spacing.md);
    auto *section = settingsSectionLabel(this);
    body->addWidget(section);
    auto *row = new QHBoxLayout;
    row->setSpacing(settingsMetrics(theme()).rowGap);
    const QString icons[3] = {u"assets/svgs/interface_white_icon.svg"_s,
                              u"assets/svgs/interface_dark_icon.svg"_s,
                              u"assets/svgs/interface_system_icon.svg"_s};
    const QString names[3] = {u"themeTileLight"_s, u"themeTileDark"_s, u"themeTileSystem"_s};
    for (int i = 0; i < 3; ++i) {
        m_cards[i] = new ChoiceCard(this);
        m_cards[i]->setObjectName(names[i]);
        m_cards[i]->setIconPath(icons[i]);
        const AppInterfaceTheme value = kThemeTiles[i];
        // The click writes the draft and nothing else; the checked mark follows from the state
        // that comes back through the listener. The value is captured by copy because the loop
        // variable is gone by then.
        connect(m_cards[i], &QAbstractButton::clicked, this, [this, value] {
            m_container.read(interfaceSetupProvider.notifier()).selectDraft(value);
        });
        row->addWidget(m_cards[i]);
    }
    body->addLayout(row);
    auto *help = new QLabel(this);
    help->setWordWrap(true);
    bindLabelStyle(help, theme().text.caption.withWeight(QFont::Normal),
                   [](const AppTheme &t) { return t.colors.primaryText; });
    body->addWidget(help);
    body->addStretch(1);
    m_update->setObjectName(u"interfaceUpdateButton"_s);
    body->addWidget(m_update);
    column->addLayout(body, 1);

    // The local pointers are copied into the binding, which outlives the constructor. The widgets
    // are children of the sheet, so they last as long as the binding does.
    m_texts = bindView(this, [=, this] {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        header->setTitle(l10n.settingsInterfaceSetup());
        section->setText(l10n.settingsTheme());
        m_cards[0]->setTitle(l10n.settingsLightMode());
        m_cards[1]->setTitle(l10n.settingsDarkMode());
        m_cards[2]->setTitle(l10n.settingsSystem());
        help->setText(l10n.settingsAutomaticallySwitchBetweenLightAnd());
        m_update->setLabel(l10n.rolesUpdate());
    });
    // Listening starts after the cards are created, because the callback touches all three and is
    // asked to fire at once with the current state.
    m_sub = m_container.listen(
        interfaceSetupProvider,
        [this, last = std::optional<QString>()](const InterfaceSetupNotifier::State &s) mutable {
            for (int i = 0; i < 3; ++i)
                m_cards[i]->setChecked(s.draft == kThemeTiles[i]);
            // The action is present only while the draft differs from what is saved, so pressing
            // the button without a change starts no save.
            m_update->setLoading(s.isLoading);
            if (s.hasChanges())
                m_update->setAction([this] { return onUpdate(); });
            else
                m_update->setAction({});
            // A state may arrive again with the same error still in it, and comparing with last
            // keeps that to one toast. Once a state without an error has passed, the same message
            // shows again.
            if (s.error && s.error != last)
                showErrorToast(this, *s.error);
            last = s.error;
        },
        FireImmediately::Yes);
}

InterfaceSetupSideSheet::~InterfaceSetupSideSheet()
{
    // However the sheet closes, an unsaved preview ends with it.
    if (m_container.exists(interfaceSetupProvider))
        m_container.read(interfaceSetupProvider.notifier()).resetDraft();
}

QCoro::Task<> InterfaceSetupSideSheet::onUpdate()
{
    // The sheet can be destroyed while the save is awaited. The pointer is tested first after the
    // wait, before anything uses this; a failed save leaves the sheet open, with its error shown
    // by the listener.
    QPointer<InterfaceSetupSideSheet> sheetAlive(this);
    auto updating = m_container.read(interfaceSetupProvider.notifier()).update();
    const bool saved = co_await std::move(updating);
    if (!sheetAlive || !saved)
        co_return;
    AppToast::show(AppLocalizations::of(this).settingsInterfaceUpdated(), successToast());
    closeRouteOf(this);
}

void showInterfaceSetupSideSheet(ProviderContainer &container, QWidget *context)
{
    openWindowSideSheet(new InterfaceSetupSideSheet(container), context);
}

} // namespace tavrin

#include "moc_interface_setup_side_sheet.cpp"
