#pragma once

#include <QWidget>

namespace tavrin {

class CommonButton;
class ProviderContainer;

/// What the profile's "Delete account" entry opens. The service offers no way
/// to delete an account from here, so the sheet says so at once, with how to
/// ask for a deletion, and offers no confirmation steps for a deletion that
/// does not exist. It sends nothing.
class DeleteAccountSideSheet final : public QWidget {
    Q_OBJECT
public:
    explicit DeleteAccountSideSheet(ProviderContainer &container, QWidget *parent = nullptr);

private:
    CommonButton *m_close;
};

void showDeleteAccountSideSheet(ProviderContainer &container, QWidget *context);

} // namespace tavrin
