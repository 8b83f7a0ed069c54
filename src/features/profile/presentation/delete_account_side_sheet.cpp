/*
 * Shows a fixed notice that accounts cannot be deleted here, with a close button as its only
 * action. The constructor first lays out the widgets without words; the callback given to
 * bindTexts then fills the header, the notice and the button from the localizations. Nothing in it
 * reads a provider or makes a request.
 */
#include "features/profile/presentation/delete_account_side_sheet.h"

#include "features/profile/presentation/profile_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

// Makes the label without text, which the bindTexts callback supplies. The colour is passed as a
// function of the theme, so that it is looked up from a theme and not fixed here.
QLabel *warningText(const TextStyle &style, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    bindLabelStyle(label, style, [](const AppTheme &t) { return t.scheme.error; });
    return label;
}

} // namespace

DeleteAccountSideSheet::DeleteAccountSideSheet(ProviderContainer &, QWidget *parent)
    : QWidget(parent)
    , m_close(new CommonButton(settingsButton(50, 160), {}, nullptr))
{
    setObjectName(u"deleteAccountSideSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, theme().spacing.lg);
    auto *header = new SideSheetBackHeader(QString(), {}, nullptr, this);
    column->addWidget(header);
    auto *body = new QVBoxLayout;
    // The bottom margin is 0 because the outer column already leaves spacing.lg below.
    body->setContentsMargins(theme().spacing.xl, theme().spacing.md, theme().spacing.xl, 0);
    body->setSpacing(theme().spacing.md);
    auto *notice = new ProfilePanel(
        ProfilePanel::Look{[](const AppTheme &t) { return t.scheme.errorContainer; },
                           {},
                           [](const AppTheme &t) { return t.scheme.error; },
                           true,
                           12},
        this);
    notice->setObjectName(u"deleteAccountUnavailable"_s);
    auto *title = warningText(theme().text.bodyLarge.withWeight(QFont::Bold), notice);
    title->setObjectName(u"deleteAccountUnavailableTitle"_s);
    title->setAlignment(Qt::AlignCenter);
    notice->column()->addWidget(title);
    auto *message = warningText(theme().text.caption.withWeight(QFont::Normal), notice);
    message->setObjectName(u"deleteAccountUnavailableMessage"_s);
    notice->column()->addWidget(message);
    body->addWidget(notice);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    m_close->setObjectName(u"deleteAccountClose"_s);
    closeRow->addWidget(m_close);
    body->addLayout(closeRow);
    body->addStretch(1);
    // Until this call body and closeRow belong to no widget. Here m_close, which was made without
    // a parent, becomes a child of the sheet and is owned by it.
    column->addLayout(body, 1);
    m_close->setAction(syncAction([this] { closeRouteOf(this); }));
    // The labels and the header are locals of the constructor, so their pointers are copied into
    // the callback; references would dangle once the constructor returns. The widgets themselves
    // belong to the sheet and live as long as it does.
    bindTexts(this, [=, this](const AppLocalizations &l10n) {
        header->setTitle(l10n.profileDeleteAccount());
        title->setText(l10n.profileAccountDeletionIsNotAvailable());
        message->setText(l10n.profileNothingWasDeletedAndYou());
        m_close->setLabel(l10n.uiKitClose());
    });
}

void showDeleteAccountSideSheet(ProviderContainer &container, QWidget *context)
{
    openWindowSideSheet(new DeleteAccountSideSheet(container), context);
}

} // namespace tavrin

#include "moc_delete_account_side_sheet.cpp"
