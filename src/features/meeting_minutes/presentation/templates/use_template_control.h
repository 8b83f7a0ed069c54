#pragma once

#include "shared/states/view_binding.h"

#include <QString>
#include <QWidget>

namespace tavrin {

class CommonButton;
class ProviderContainer;

/// "Current Template" with its check mark on the tint: what stands in for
/// "Use Template" once the template is the chosen one.
class CurrentTemplatePill final : public QWidget {
    Q_OBJECT
public:
    explicit CurrentTemplatePill(bool fillWidth, QWidget *parent = nullptr);
    ~CurrentTemplatePill() override;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// Chooses a template for every later summary of the session, following the
/// chosen one live: choosing another turns this one back into its button.
class UseTemplateControl final : public QWidget {
    Q_OBJECT
public:
    enum class Form : quint8 {
        /// The desktop document's: "Use Template", or the pill at its own width.
        Button,
        /// Along the bottom of a narrow page: a full-width "Use Template", or nothing.
        BottomBar,
        /// Above a narrow page's document: the full-width pill, or nothing.
        Pill,
    };

    UseTemplateControl(ProviderContainer &container, QString templateId, Form form,
                       QWidget *parent = nullptr);
    ~UseTemplateControl() override;

    [[nodiscard]] bool isCurrent() const;
    /// Whether the window's form of the page uses this control at all.
    void setUsed(bool used);

private:
    void render();

    ProviderContainer &m_container;
    QString m_templateId;
    Form m_form;
    bool m_used = true;
    CommonButton *m_button = nullptr;
    CurrentTemplatePill *m_pill = nullptr;
    ViewBinding m_binding;
};

/// The 1-pixel line between the library's two panels.
class TemplatePanelDivider final : public QWidget {
    Q_OBJECT
public:
    explicit TemplatePanelDivider(QWidget *parent = nullptr);
    ~TemplatePanelDivider() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tavrin
