#pragma once

#include <QString>
#include <QWidget>

#include <functional>

QT_BEGIN_NAMESPACE
class QLabel;
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class AppLocalizations;

/// A page that its area has not filled yet: its title on the page background,
/// and a back control when it was pushed over another page.
class PlaceholderPage final : public QWidget {
    Q_OBJECT
public:
    using TitleOf = std::function<QString(const AppLocalizations &)>;

    explicit PlaceholderPage(TitleOf title, bool withBack = false, QWidget *parent = nullptr);
    ~PlaceholderPage() override;

    [[nodiscard]] QString title() const;
    /// Puts `control` under the title (the page takes it).
    void addControl(QWidget *control);
    /// Whether the page shows its own title; off while a bar above the page
    /// already names it, so that the title is shown once.
    void setHeadingVisible(bool visible);
    [[nodiscard]] bool isHeadingVisible() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QVBoxLayout *m_controls;
};

} // namespace tavrin
