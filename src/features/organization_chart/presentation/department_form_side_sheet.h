#pragma once

#include "core/state/subscription.h"
#include "features/organization_chart/presentation/department_form_notifier.h"
#include "shared/states/view_binding.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class CommonButton;
class CommonColorPicker;
class CommonSwitch;
class CompanyMemberTypeAhead;
class DepartmentStaffChips;
class ProviderContainer;

/// Creates and edits a department: the header of its mode, the anchor's
/// path (adding below it), the name with "Share Information", the staff
/// with their chips, the highlight colour, and the submit button. A refused
/// save keeps everything entered and shows an error toast.
class DepartmentFormSideSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesktopWidth = 440;

    DepartmentFormSideSheet(ProviderContainer &container, DepartmentFormArgs args,
                            QWidget *parent = nullptr);
    ~DepartmentFormSideSheet() override;

    /// From the right, 440 wide, on a desktop-size window; a bottom sheet
    /// otherwise. Completes when it closes.
    [[nodiscard]] static QCoro::Task<> open(QWidget *context, ProviderContainer &container,
                                            DepartmentFormArgs args);

    [[nodiscard]] DepartmentFormNotifier &notifier() const;
    [[nodiscard]] QLineEdit *nameEdit() const { return m_nameEdit; }
    [[nodiscard]] CommonButton *submitButton() const { return m_submit; }
    [[nodiscard]] CompanyMemberTypeAhead *staffPicker() const { return m_picker; }
    [[nodiscard]] DepartmentStaffChips *staffChips() const { return m_chips; }
    [[nodiscard]] CommonColorPicker *colorPicker() const { return m_colorPicker; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    void renderStaff(const DepartmentFormState &state);
    void renderColor(const DepartmentFormState &state);
    void close();
    QCoro::Task<> onSubmit();

    ProviderContainer &m_container;
    DepartmentFormArgs m_args;
    QLabel *m_badge;
    QLabel *m_title;
    QLabel *m_subtitle;
    QWidget *m_breadcrumb;
    QLabel *m_breadcrumbName;
    QLabel *m_breadcrumbPath;
    QLabel *m_nameLabel;
    QLabel *m_shareLabel;
    CommonSwitch *m_share;
    QLineEdit *m_nameEdit;
    QLabel *m_staffLabel;
    QVBoxLayout *m_staffArea;
    QWidget *m_skeleton = nullptr;
    CompanyMemberTypeAhead *m_picker = nullptr;
    DepartmentStaffChips *m_chips = nullptr;
    QLabel *m_colorLabel;
    QVBoxLayout *m_colorArea;
    CommonColorPicker *m_colorPicker = nullptr;
    QWidget *m_resetColor;
    CommonButton *m_submit;
    std::optional<std::optional<QString>> m_shownColor;
    std::optional<QString> m_lastError;
    Subscription m_state;
    ViewBinding m_binding;
};

/// The chosen staff as wrapped chips, each with a cross that removes it; an
/// id whose name is not known yet shows a blank chip.
class DepartmentStaffChips final : public QWidget {
    Q_OBJECT
public:
    DepartmentStaffChips(std::function<void(const QString &)> onRemove, QWidget *parent = nullptr);
    ~DepartmentStaffChips() override;

    void setStaff(QStringList ids, QHash<QString, QString> names);
    [[nodiscard]] QStringList ids() const { return m_ids; }
    /// The cross of the chip at `index`.
    [[nodiscard]] QRect crossRect(int index) const;

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] QList<QRect> chipRects(int width) const;

    std::function<void(const QString &)> m_onRemove;
    QStringList m_ids;
    QHash<QString, QString> m_names;
};

} // namespace tavrin
