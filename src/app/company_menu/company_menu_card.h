#pragma once

#include "app/company_menu/company_menu.h"
#include "app/company_menu/company_menu_page.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;

/// The raised card of the company menu (companies, Company Settings, the user,
/// Profile Setting, Logout, Create New Company) or, in its external form, of the
/// external-conversation menu (Create New Company, the user and Logout). It only
/// reports what was chosen; its owner closes it and acts.
class CompanyMenuCard final : public QWidget {
    Q_OBJECT
public:
    enum class Form : quint8 { company, external };

    struct Options {
        Form form = Form::company;
        int width = 370;
        QList<Company> companies;
        std::optional<QString> selectedCompanyId;
        bool showCompanySettings = false;
        bool showCreateCompany = false;
        QString userName;
        /// The areas' rows, each at its placement.
        std::vector<CompanyMenuPage> pages;
    };

    explicit CompanyMenuCard(Options options, QWidget *parent = nullptr);
    ~CompanyMenuCard() override;

    [[nodiscard]] const Options &options() const { return m_options; }

signals:
    void chosen(const tavrin::CompanyMenuChoice &choice);
    /// The Company Settings row: the card closes without a choice.
    void companySettingsChosen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void addSignOutRow(QVBoxLayout &layout, const AppLocalizations &l10n);
    void addAreaRows(QVBoxLayout &layout, MenuPlacement placement, const AppLocalizations &l10n);

    Options m_options;
};

/// Shows `card` in the overlay of `anchor`'s window, placed by `place` from
/// the anchor's box in the overlay (and the overlay's width). A tap outside closes it with nothing;
/// a choice closes it, then `onChosen` runs (only while `anchor` lives). False, and the card
/// deleted, when the anchor is not laid out in a window with an overlay.
bool presentMenuCard(
    QWidget *anchor, CompanyMenuCard *card,
    std::function<QRect(const QRect &anchorBox, int overlayWidth, int cardHeight)> place,
    std::function<void(const CompanyMenuChoice &)> onChosen,
    std::function<void()> onCompanySettings = {});

} // namespace tavrin
