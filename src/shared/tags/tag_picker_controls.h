#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace tavrin {

/// One tag in the picker: "#" and the name, and a tick box at the right end.
/// A tap anywhere (or Space/Enter) calls onTap.
class TagPickerRow final : public QAbstractButton {
    Q_OBJECT
public:
    TagPickerRow(QString name, bool selected, QColor accent, std::function<void()> onTap,
                 QWidget *parent = nullptr);
    ~TagPickerRow() override;

    [[nodiscard]] bool isSelected() const { return m_selected; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_name;
    bool m_selected;
    QColor m_accent;
};

/// A chosen tag as a compact chip, with a red remove icon when removable.
class SelectedTagChip final : public QWidget {
    Q_OBJECT
public:
    explicit SelectedTagChip(QString label, std::function<void()> onRemove = {},
                             QWidget *parent = nullptr);
    ~SelectedTagChip() override;

    /// The remove icon, or nullptr without onRemove.
    [[nodiscard]] QAbstractButton *removeButton() const { return m_remove; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *m_remove = nullptr;
};

/// The "Add tag..." pill that opens the tag picker when nothing is chosen.
class AddTagPill final : public QAbstractButton {
    Q_OBJECT
public:
    explicit AddTagPill(std::function<void()> onTap, QWidget *parent = nullptr);
    ~AddTagPill() override;
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The round "+" button that opens the tag picker after the chosen chips.
class AddMoreTagButton final : public QAbstractButton {
    Q_OBJECT
public:
    explicit AddMoreTagButton(std::function<void()> onTap, QWidget *parent = nullptr);
    ~AddMoreTagButton() override;
    [[nodiscard]] QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrin
