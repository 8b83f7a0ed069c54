#pragma once

#include "core/state/subscription.h"

#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
class QStackedWidget;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonTextField;
class ProviderContainer;
class TabController;

/// What the opener knows of the group.
struct GroupInfoOptions {
    QString slug;
    QString conversationId;
    QString name;
    /// A web address, or a local file for anything not starting with "http".
    std::optional<QString> photo;
    QString avatarLetter;
    /// The company's base conversation: no "Add Members" tab, no rename.
    bool isBaseConversation = false;
    bool isExternalEnabled = false;
};

/// The "Secret" badge of a confidential conversation, framed by a glowing
/// violet ring.
class SecretPill final : public QWidget {
    Q_OBJECT
public:
    explicit SecretPill(std::function<void()> onClick, QWidget *parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onClick;
};

/// One group: the banner with its photo and name (photo and name changeable
/// by owners and admins), the confidentiality control, the member search and
/// the member tabs.
class GroupInfoSideSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesktopWidth = 420;

    GroupInfoSideSheet(ProviderContainer &container, GroupInfoOptions options,
                       QWidget *parent = nullptr);
    ~GroupInfoSideSheet() override;

    [[nodiscard]] TabController *tabs() const { return m_tabs; }
    /// The camera button: pick one picture and upload it as the group's photo.
    QCoro::Task<> changePhoto();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void renderBanner();

    ProviderContainer &m_container;
    GroupInfoOptions m_options;
    TabController *m_tabs;
    QWidget *m_banner;
    QWidget *m_lock;
    std::optional<QString> m_lastPhotoError;
    bool m_lastPhotoSuccess = false;
    Subscription m_searchKeep;
    Subscription m_stateSub;
    Subscription m_editSub;
    Subscription m_confidentialSub;
};

/// Renames a group; "Update" only for a trimmed, changed name.
class RenameGroupSideSheet final : public QWidget {
    Q_OBJECT
public:
    RenameGroupSideSheet(ProviderContainer &container, QString slug, QString currentName,
                         QWidget *parent = nullptr);
    ~RenameGroupSideSheet() override;

    [[nodiscard]] CommonTextField *nameField() const { return m_field; }
    [[nodiscard]] CommonButton *updateButton() const { return m_update; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    ProviderContainer &m_container;
    QString m_slug;
    QString m_currentName;
    CommonTextField *m_field;
    CommonButton *m_update;
    std::optional<QString> m_lastError;
    bool m_lastSuccess = false;
    Subscription m_stateSub;
};

[[nodiscard]] QCoro::Task<> showGroupInfoSideSheet(ProviderContainer &container, QWidget *context,
                                                   GroupInfoOptions options);
[[nodiscard]] QCoro::Task<> showRenameGroupSideSheet(ProviderContainer &container, QWidget *context,
                                                     QString slug, QString currentName);

} // namespace tavrin
