#include "features/profile/presentation/delete_account_side_sheet.h"

#include "features/profile/presentation/profile_widgets.h"
#include "l10n/app_localizations.h"
#include "shared/controls/common_button.h"
#include "shared/controls/common_check_box.h"
#include "shared/controls/side_sheet_back_header.h"
#include "shared/dialogs/confirm_dialog.h"
#include "shared/fields/common_text_field.h"
#include "shared/sheets/window_side_sheet.h"
#include "shared/theme/theme_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QLabel *warningText(qreal size, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    bindLabelStyle(label, size, weight, [](const AppTheme &t) { return t.scheme.error; });
    return label;
}

} // namespace

DeleteAccountSideSheet::DeleteAccountSideSheet(ProviderContainer &, QString expectedName,
                                               QWidget *parent)
    : QWidget(parent)
    , m_expectedName(std::move(expectedName))
    , m_nameBlock(new QWidget)
    , m_confirm(new CommonButton(settingsButton(50, 160), {}, nullptr))
{
    setObjectName(u"deleteAccountSideSheet"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, theme().spacing.lg);
    auto *header = new SideSheetBackHeader(QString(), {}, nullptr, this);
    column->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(theme().spacing.xl, theme().spacing.md, theme().spacing.xl, 0);
    body->setSpacing(theme().spacing.md);
    auto *warnings = new ProfilePanel(
        ProfilePanel::Look{[](const AppTheme &t) { return t.scheme.errorContainer; },
                           {},
                           [](const AppTheme &t) { return t.scheme.error; },
                           true,
                           12},
        this);
    auto *title = warningText(16, QFont::Bold, warnings);
    title->setAlignment(Qt::AlignCenter);
    warnings->column()->addWidget(title);
    QLabel *lines[3];
    for (QLabel *&line : lines) {
        line = warningText(13, QFont::Normal, warnings);
        warnings->column()->addWidget(line);
    }
    body->addWidget(warnings);
    auto *agreeLabel = new QLabel;
    bindLabelStyle(agreeLabel, 14, QFont::Medium,
                   [](const AppTheme &t) { return t.colors.primaryText; });
    m_agree = new CommonCheckBox(
        false,
        [this] {
            m_agree->setChecked(!m_agree->isChecked());
            refresh();
        },
        agreeLabel, this);
    m_agree->setObjectName(u"deleteAccountAgree"_s);
    body->addWidget(m_agree);
    auto *nameColumn = new QVBoxLayout(m_nameBlock);
    nameColumn->setContentsMargins(0, 0, 0, 0);
    auto *nameLabel = new QLabel(m_nameBlock);
    bindLabelStyle(nameLabel, 14, QFont::Medium,
                   [](const AppTheme &t) { return t.colors.primaryText; });
    m_name = new CommonTextField(CommonTextField::Options{}, m_nameBlock);
    m_name->setObjectName(u"deleteAccountName"_s);
    nameColumn->addWidget(nameLabel);
    nameColumn->addWidget(m_name);
    body->addWidget(m_nameBlock);
    auto *confirmRow = new QHBoxLayout;
    confirmRow->addStretch(1);
    m_confirm->setObjectName(u"deleteAccountConfirm"_s);
    confirmRow->addWidget(m_confirm);
    body->addLayout(confirmRow);
    body->addStretch(1);
    column->addLayout(body, 1);
    m_confirm->setAction([this] { return explainUnavailable(); });
    connect(m_name, &CommonTextField::textChanged, this, [this] { refresh(); });
    bindTexts(this, [=, this](const AppLocalizations &l10n) {
        header->setTitle(l10n.profileDeleteAccount());
        title->setText(l10n.profileDeletionWarningNotices());
        lines[0]->setText(l10n.profilePermanentLossAllYourData());
        lines[1]->setText(l10n.profileCommunicationBreakYouWillBe());
        lines[2]->setText(l10n.profileAiContextYourAiAgent());
        agreeLabel->setText(l10n.profileIAgreeToDeleteMy());
        nameLabel->setText(l10n.profileFillUserNameToAccount());
        m_name->setHintText(l10n.profileFillUserNameToAccount());
        m_confirm->setLabel(l10n.profileAccountDelete());
    });
    refresh();
}

bool DeleteAccountSideSheet::canConfirm() const
{
    return m_agree->isChecked() && !m_expectedName.trimmed().isEmpty() &&
           m_name->text() == m_expectedName;
}

void DeleteAccountSideSheet::refresh()
{
    m_nameBlock->setVisible(m_agree->isChecked());
    m_confirm->setVisible(canConfirm());
}

QCoro::Task<> DeleteAccountSideSheet::explainUnavailable()
{
    QPointer<DeleteAccountSideSheet> sheetAlive(this);
    const AppLocalizations &texts = AppLocalizations::of(this);
    ConfirmDialogOptions options;
    options.showCancel = false;
    options.icon = u"assets/svgs/logout_dialog_icon.svg"_s;
    options.iconSize = 120;
    auto telling = showCommonConfirmDialog(this, texts.profileAccountDeletionIsNotAvailable(),
                                           texts.profileNothingWasDeletedAndYou(),
                                           texts.colorPickerOk(), options);
    (void)co_await std::move(telling);
    if (sheetAlive)
        closeRouteOf(this);
}

void showDeleteAccountSideSheet(ProviderContainer &container, QWidget *context,
                                QString expectedName)
{
    openWindowSideSheet(new DeleteAccountSideSheet(container, std::move(expectedName)), context);
}

} // namespace tavrin

#include "moc_delete_account_side_sheet.cpp"
