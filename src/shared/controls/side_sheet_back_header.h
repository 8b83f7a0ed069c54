#pragma once

#include "shared/states/view_binding.h"

#include <QWidget>

#include <functional>
#include <optional>

QT_BEGIN_NAMESPACE
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

/// The header of side sheets: a round back button, the title and an
/// optional badge, over a tinted rule. Without a back action it closes the
/// route it is in.
class SideSheetBackHeader final : public QWidget {
    Q_OBJECT
public:
    SideSheetBackHeader(std::optional<QString> title, std::function<void()> onBack = {},
                        QWidget *badge = nullptr, QWidget *parent = nullptr);
    ~SideSheetBackHeader() override;

    void setTitle(const QString &title);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    ViewBinding m_binding;
};

} // namespace tavrin
