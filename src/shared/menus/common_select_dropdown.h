#pragma once

#include "shared/menus/common_select_option.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class AnchoredDropdown;

/// The single-choice drop-down field: a bordered trigger showing the choice
/// (or the hint) and an anchored menu listing the options, the current one
/// marked, optionally filtered by a search field, with a spinner or "No data
/// available" when there is nothing to list. It never changes its own shown
/// choice: it reports it, and the caller sets the new selected label.
class CommonSelectDropdown final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString hint;
        QList<CommonSelectOption> options;
        std::function<void(const CommonSelectOption &)> onChanged;
        std::optional<QString> selectedLabel;
        /// None fills the available width.
        std::optional<int> width;
        bool loading = false;
        /// With a hint, the menu carries a search field.
        std::optional<QString> searchHint;
        std::optional<QColor> borderColor;
        qreal borderWidth = 0.6;
        std::optional<qreal> openBorderWidth;
    };

    explicit CommonSelectDropdown(Options options, QWidget *parent = nullptr);
    ~CommonSelectDropdown() override;

    void setSelectedLabel(std::optional<QString> label);
    void setOptions(QList<CommonSelectOption> options);
    void setLoading(bool loading);
    void setHint(QString hint);
    [[nodiscard]] const Options &options() const { return m_options; }
    [[nodiscard]] AnchoredDropdown *dropdown() const { return m_dropdown; }

    /// The options whose label contains the trimmed query, case aside (all of
    /// them for an empty query); values are not searched.
    [[nodiscard]] static QList<CommonSelectOption>
    visibleOptions(const QList<CommonSelectOption> &options, const QString &query);
    /// Whether a row shows as chosen: its label equals the selected one exactly.
    [[nodiscard]] static bool isSelected(const CommonSelectOption &option,
                                         const std::optional<QString> &selectedLabel);
    /// The first option carrying the selected label, for its leading view.
    [[nodiscard]] static std::optional<CommonSelectOption>
    selectedOption(const QList<CommonSelectOption> &options,
                   const std::optional<QString> &selectedLabel);

    static constexpr int kMenuMaxHeight = 260;
    static constexpr int kSearchMenuMaxHeight = 314;

signals:
    /// The shown state changed (options, loading, choice); an open menu refreshes.
    void stateChanged();

private:
    void choose(const CommonSelectOption &option);

    Options m_options;
    AnchoredDropdown *m_dropdown;
};

} // namespace tavrin
