/*
 * Builds a sheet of two language cards and an update button over the draft held by
 * languageProvider. Clicks set the draft through the notifier, and a listener mirrors the state
 * into the checked marks, the loading sign and the button's action. The button runs onUpdate(),
 * which awaits the save and closes the sheet if it is still there.
 */
#include "features/settings/presentation/language_side_sheet.h"

#include "core/state/provider_container.h"
#include "features/settings/domain/settings_providers.h"
#include "features/settings/presentation/settings_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// The index links a card to its option, icon and object name: 0 is international, 1 is myanmar.
// The titles are set by the same index, so the order must match throughout the constructor.
constexpr AppLanguageOption kLanguageCards[2] = {AppLanguageOption::international,
                                                 AppLanguageOption::myanmar};

} // namespace

LanguageSideSheet::LanguageSideSheet(ProviderContainer &container, QWidget *parent)
    : QWidget(parent)
    , m_container(container)
    , m_update(new CommonButton(settingsButton(44, 140), {}, nullptr))
{
    setObjectName(u"languageSideSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, theme().spacing.lg);
    auto *header = new SideSheetBackHeader(QString(), {}, nullptr, this);
    column->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(theme().spacing.xl, theme().spacing.lg, theme().spacing.xl, 0);
    body->setSpacing(theme().spacing.md);
    const QString icons[2] = {u"assets/svgs/eng_language_icon.svg"_s,
                              u"assets/svgs/my_language_icon.svg"_s};
    const QString names[2] = {u"languageCardEnglish"_s, u"languageCardBurmese"_s};
    for (int i = 0; i < 2; ++i) {
        m_cards[i] = new ChoiceCard(this);
        m_cards[i]->setObjectName(names[i]);
        m_cards[i]->setIconPath(icons[i]);
        m_cards[i]->setTitleSize(16);
        const AppLanguageOption value = kLanguageCards[i];
        // The card reports the choice to the notifier and does not decide its own mark; the
        // listener below does that from the draft.
        connect(m_cards[i], &QAbstractButton::clicked, this, [this, value] {
            m_container.read(languageProvider.notifier()).selectDraft(value);
        });
        body->addWidget(m_cards[i]);
    }
    // The Burmese card reads the same in both languages.
    m_cards[1]->setTitle(AppLocalizations::of(this).settingsLanguageBurmeseName());
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_update->setObjectName(u"languageUpdateButton"_s);
    actions->addWidget(m_update);
    body->addLayout(actions);
    body->addStretch(1);
    column->addLayout(body, 1);

    // Card 1 is missing here on purpose, since its title was set once above. The other texts are
    // set again when the binding runs.
    m_texts = bindView(this, [=, this] {
        const AppLocalizations &l10n = AppLocalizations::of(this);
        header->setTitle(l10n.settingsLanguage());
        m_cards[0]->setTitle(l10n.settingsInternationalLanguage());
        m_update->setLabel(l10n.rolesUpdate());
    });
    m_sub = m_container.listen(
        languageProvider,
        [this, last = std::optional<QString>()](const LanguageNotifier::State &s) mutable {
            // Both marks are recomputed from the draft for each state. The options differ, so at
            // most one card is checked.
            for (int i = 0; i < 2; ++i)
                m_cards[i]->setChecked(s.draft == kLanguageCards[i]);
            m_update->setLoading(s.isLoading);
            if (s.hasChanges())
                m_update->setAction([this] { return onUpdate(); });
            else
                m_update->setAction({});
            // Shows an error once while it stays in the state; last is updated after the test, so
            // a cleared and repeated error is shown again.
            if (s.error && s.error != last)
                showErrorToast(this, *s.error);
            last = s.error;
        },
        FireImmediately::Yes);
}

// Members go before the QWidget base deletes its children, so the listener and the text binding
// have ended by the time the cards are deleted.
LanguageSideSheet::~LanguageSideSheet() = default;

QCoro::Task<> LanguageSideSheet::onUpdate()
{
    // Guards the time after the wait, when the sheet may be gone. A failed save returns without
    // closing, so the user keeps the draft on screen and can try again.
    QPointer<LanguageSideSheet> sheetAlive(this);
    auto updating = m_container.read(languageProvider.notifier()).update();
    const bool saved = co_await std::move(updating);
    // The new language on every screen is the confirmation.
    if (sheetAlive && saved)
        closeRouteOf(this);
}

void showLanguageSideSheet(ProviderContainer &container, QWidget *context)
{
    openWindowSideSheet(new LanguageSideSheet(container), context);
}

} // namespace tavrin

#include "moc_language_side_sheet.cpp"
