#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QLabel;
class QLayout;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;
class CommonButton;
class ProviderContainer;

/// The options view of one account setting with a draft: a tap picks a
/// card, "Update" asks "Are you sure to change?" and saves, and a saved change
/// shows its toast. Drafts never change the application. On a narrow form a
/// tap also opens a preview sheet with its own "Update".
class SettingChoiceSection final : public QWidget {
    Q_OBJECT
public:
    /// What makes the form narrow: no aside, no "Update" among the cards, and
    /// a tap on a card opens the preview sheet.
    enum class NarrowWhen : quint8 {
        /// The view was given no maximum content width.
        unboundedWidth,
        /// The window is not desktop-sized (read at each tap and resize).
        windowNotDesktopSized,
    };

    struct Actions {
        std::function<void(int index)> select;
        std::function<QCoro::Task<bool>()> update;
        std::function<QString(const AppLocalizations &)> savedText;
        /// Builds the picture of the preview sheet (it follows the draft).
        std::function<QWidget *()> sheetPreview;
        /// Opens the sheet body over `context`; completes when it closes.
        std::function<QCoro::Task<std::optional<QVariant>>(QWidget *body, QWidget *context)>
            presentSheet;
        /// Runs after the sheet closed, however, while the view is shown.
        std::function<void()> sheetClosed;
    };

    struct Form {
        /// Bounded: the view is centred and no wider than this.
        std::optional<int> maxContentWidth;
        NarrowWhen narrowWhen = NarrowWhen::unboundedWidth;
        /// The cards in a wrapping row (else one under the other).
        bool wrapCards = false;
        /// The sheet's height as a share of the window (it sizes itself).
        std::optional<qreal> sheetHeightShare;
    };

    /// `name` prefixes the object names: name + "Content", "Update",
    /// "PreviewSheet" and "PreviewSheetUpdate".
    SettingChoiceSection(QString name, Actions actions, Form form, QWidget *parent = nullptr);
    ~SettingChoiceSection() override;

    [[nodiscard]] QLabel *title() const { return m_title; }
    /// A heading under the title, hidden until given a text.
    [[nodiscard]] QLabel *subtitle() const { return m_subtitle; }
    /// Adds a card; its click picks it (the owner renders the choice back).
    void addCard(QAbstractButton *card);
    [[nodiscard]] const QList<QAbstractButton *> &cards() const { return m_cards; }
    /// True when taps open the sheet and the cards have no "Update".
    [[nodiscard]] bool isNarrow() const;

    /// Shows the state: the picked card, whether it differs, a save running
    /// and the last error (a new one is shown as a toast).
    void render(int draftIndex, bool hasChanges, bool isLoading,
                const std::optional<QString> &error);
    /// Keeps the section's subscription alive with it.
    void keep(Subscription subscription) { m_sub = std::move(subscription); }
    /// Keeps the texts its maker binds (the section's title and its cards').
    void keepTexts(ViewBinding binding) { m_areaTexts = std::move(binding); }

    /// Confirms, saves and shows the saved toast; true when the value was
    /// saved and the view is still shown.
    [[nodiscard]] QCoro::Task<bool> confirmAndUpdate();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void cardClicked(int index);
    void refreshUpdateButton();
    void renderButton(CommonButton *button);
    [[nodiscard]] QCoro::Task<> openPreviewSheet();
    [[nodiscard]] QCoro::Task<> runUpdate();
    [[nodiscard]] QCoro::Task<> updateFromSheet(QPointer<QWidget> sheet);

    QString m_name;
    Actions m_actions;
    Form m_form;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLayout *m_cardArea;
    QList<QAbstractButton *> m_cards;
    CommonButton *m_update;
    QPointer<CommonButton> m_sheetUpdate;
    bool m_sheetOpen = false;
    bool m_hasChanges = false;
    bool m_isLoading = false;
    std::optional<QString> m_lastError;
    Subscription m_sub;
    ViewBinding m_texts;
    ViewBinding m_areaTexts;
};

/// The "Display Setting" options: four text sizes, each card showing its own
/// size. `maxContentWidth` none is the narrow form.
[[nodiscard]] SettingChoiceSection *createDisplaySettingContent(ProviderContainer &container,
                                                                std::optional<int> maxContentWidth,
                                                                QWidget *parent = nullptr);
/// The desktop "Display Setting": the options beside the phone preview.
[[nodiscard]] QWidget *createDisplaySettingSection(ProviderContainer &container,
                                                   QWidget *parent = nullptr);
/// The "Chat Setting" options: the conversation lists' order.
[[nodiscard]] SettingChoiceSection *createChatSettingContent(ProviderContainer &container,
                                                             std::optional<int> maxContentWidth,
                                                             QWidget *parent = nullptr);
/// The desktop "Chat Setting": the options beside the picture of the order.
[[nodiscard]] QWidget *createChatSettingSection(ProviderContainer &container,
                                                QWidget *parent = nullptr);

} // namespace tavrin
