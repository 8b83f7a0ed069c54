#pragma once

#include "core/async/alive_guard.h"
#include "core/state/notifier_provider.h"
#include "core/state/ref.h"
#include "core/state/state_notifier.h"
#include "features/organization_chart/domain/organization_notifier.h"

#include <QHash>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

namespace tavrin {

enum class DepartmentFormMode : quint8 { createTopLevel, addSub, addSameLevel, edit };

/// "DepartmentFormMode." and the value's name.
[[nodiscard]] QString departmentFormModeText(DepartmentFormMode mode);

/// What a form is opened for; it also keys the form's state.
struct DepartmentFormArgs {
    /// addSub: the new department's parent; addSameLevel: its sibling.
    std::optional<QString> anchorId;
    /// edit: the department being edited.
    std::optional<QString> departmentId;
    DepartmentFormMode mode = DepartmentFormMode::createTopLevel;

    bool operator==(const DepartmentFormArgs &) const = default;
};

[[nodiscard]] size_t qHash(const DepartmentFormArgs &args, size_t seed = 0);

struct DepartmentFormState {
    DepartmentFormMode mode = DepartmentFormMode::createTopLevel;
    QString name;
    /// In the order they were chosen; no id twice.
    QStringList selectedStaffIds;
    QHash<QString, QString> staffNames;
    bool isLoading = false;
    bool isSeeding = false;
    /// An error key to report.
    std::optional<QString> error;
    bool membersShareReports = true;
    /// "#RRGGBB" in upper case when picked here.
    std::optional<QString> colorCode;
    QString initialName;
    QStringList initialStaffIds;
    bool initialMembersShareReports = true;
    std::optional<QString> initialColorCode;

    [[nodiscard]] bool canSubmit() const { return !name.trimmed().isEmpty(); }
    /// Outside edit always; in edit when the trimmed name, the staff as a
    /// set, the flag or the colour differ from the department's own.
    [[nodiscard]] bool hasChanges() const;
    [[nodiscard]] bool canSave() const
    {
        return canSubmit() && (mode != DepartmentFormMode::edit || hasChanges());
    }

    bool operator==(const DepartmentFormState &) const = default;
};

/// One open department form: seeds an edited department from the list and
/// then from its detail, and submits through the organisation notifier.
class DepartmentFormNotifier final : public StateNotifier<DepartmentFormState> {
public:
    DepartmentFormNotifier(Ref ref, DepartmentFormArgs args);
    ~DepartmentFormNotifier() override;

    void setName(QString name);
    void setMembersShareReports(bool on);
    void setColorCode(std::optional<QString> code);
    /// The picker's choice in its order: the selection and the names.
    void setStaff(QList<QPair<QString, QString>> staff);
    /// Names the record did not carry; the selection is not touched.
    void mergeStaffNames(QHash<QString, QString> names);
    void removeStaff(const QString &id);

    /// Sends the form. Nothing happens (refused) when it cannot be saved or a
    /// submission or the seeding runs.
    [[nodiscard]] QCoro::Task<OrganizationChangeResult> submit();

    [[nodiscard]] const DepartmentFormArgs &args() const { return m_args; }

private:
    void seed();
    QCoro::Task<> loadFullMembers(QString departmentId);

    Ref m_ref;
    DepartmentFormArgs m_args;
    QCoro::Task<> m_seeding;
    AliveGuard m_alive;
};

/// One state per open form, disposed when its sheet closes.
extern const NotifierProvider<DepartmentFormNotifier>::family<DepartmentFormArgs>
    departmentFormProvider;

/// The error key the form sets for a refused submission.
inline const QString kDepartmentFormErrorKey = QStringLiteral("something_went_wrong");

} // namespace tavrin
