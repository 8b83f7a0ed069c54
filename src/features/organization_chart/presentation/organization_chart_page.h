#pragma once

#include "shared/states/view_binding.h"

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QStackedWidget;
QT_END_NAMESPACE

namespace tavrin {

class OrganizationChartCanvas;
class ProviderContainer;

/// The chart's toolbar: zoom in, the zoom as a whole percentage, zoom out,
/// reset, and the hint.
class OrganizationChartToolbar final : public QWidget {
    Q_OBJECT
public:
    explicit OrganizationChartToolbar(OrganizationChartCanvas *canvas, QWidget *parent = nullptr);
    ~OrganizationChartToolbar() override;

    [[nodiscard]] QString readout() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    OrganizationChartCanvas *m_canvas;
    QLabel *m_readout;
    QWidget *m_hint;
    QWidget *m_zoomIn;
    QWidget *m_zoomOut;
    QWidget *m_reset;
};

/// The settings hub's "Organization Chart": while the list loads a spinner,
/// after a failed first load an error with "Retry", with no department the
/// empty organisation, otherwise the toolbar over the canvas. A banner with
/// "Retry" stands above the chart while it may be out of date.
class OrganizationChartPage final : public QWidget {
    Q_OBJECT
public:
    explicit OrganizationChartPage(ProviderContainer &container, QWidget *parent = nullptr);
    ~OrganizationChartPage() override;

    [[nodiscard]] OrganizationChartCanvas *canvas() const { return m_canvas; }
    [[nodiscard]] OrganizationChartToolbar *toolbar() const { return m_toolbar; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Shown : quint8 { loading, failed, empty, chart };
    void render();
    void show(Shown shown);
    void openFirstDepartmentForm();
    void retryLoad();

    ProviderContainer &m_container;
    QStackedWidget *m_stack;
    QWidget *m_loading;
    QWidget *m_failed = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_chart;
    QWidget *m_staleBanner;
    QLabel *m_staleText;
    QWidget *m_staleRetry;
    OrganizationChartCanvas *m_canvas;
    OrganizationChartToolbar *m_toolbar;
    std::optional<Shown> m_shown;
    QString m_shownLanguage;
    quint64 m_shownRevision = 0;
    ViewBinding m_binding;
};

} // namespace tavrin
