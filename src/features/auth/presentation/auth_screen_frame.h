#pragma once

#include "shared/states/view_binding.h"

#include <QPointF>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QGridLayout;
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class AuthCard;
class CommonSvg;
class ProviderContainer;

/// What the two sign-in screens share around their card: the tinted backdrop
/// with the animated icons (and, in the light theme, two white veils), the
/// centred scrolling column with the logo tile, the title and the card, and
/// the footer with the credit line and the version control. Pointer moves over
/// the screen steer the background icons.
class AuthScreenFrame final : public QWidget {
    Q_OBJECT
public:
    explicit AuthScreenFrame(ProviderContainer &container, QWidget *parent = nullptr);
    ~AuthScreenFrame() override;

    [[nodiscard]] AuthCard *card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void render();
    void applyTexts();
    void applySizeClass();
    void recordPointer(QPointF globalPos);

    QGridLayout *m_layers;
    QLabel *m_title;
    AuthCard *m_card;
    QWidget *m_narrowSpace;
    QWidget *m_footer;
    QGridLayout *m_footerGrid;
    QWidget *m_credit;
    QLabel *m_createWith;
    CommonSvg *m_heart;
    QLabel *m_by;
    CommonSvg *m_makerLogo;
    QWidget *m_version = nullptr;
    std::optional<bool> m_desktop;
    std::optional<QPointF> m_lastPointer;
    ViewBinding m_binding;
};

} // namespace tavrin
