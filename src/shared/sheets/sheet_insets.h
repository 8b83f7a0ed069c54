#pragma once

#include <QWidget>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
class QVariantAnimation;
QT_END_NAMESPACE

namespace tavrin {

/// Wraps a sheet's content: its bottom padding follows the on-screen keyboard
/// inset (animated), inside the safe area; the top safe-area edge applies only
/// with `keepTopInset`. Desktop windows have neither, so both are 0 there.
class SheetInsets final : public QWidget {
    Q_OBJECT
public:
    SheetInsets(QWidget *child, bool keepTopInset, QWidget *parent = nullptr);
    ~SheetInsets() override;

    [[nodiscard]] bool keepsTopInset() const { return m_keepTop; }
    [[nodiscard]] int keyboardInset() const { return m_inset; }
    /// The keyboard inset changed: animate the bottom padding to it.
    void setKeyboardInset(int inset);

private:
    QVBoxLayout *m_layout;
    QVariantAnimation *m_animation;
    bool m_keepTop;
    int m_inset = 0;
};

} // namespace tavrin
