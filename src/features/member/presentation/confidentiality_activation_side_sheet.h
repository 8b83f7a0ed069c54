#pragma once

#include "core/state/subscription.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <QCoroTask>

#include <optional>

QT_BEGIN_NAMESPACE
class QVBoxLayout;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;

/// One page of the confidentiality tour.
struct ConfidentialityIntroPage {
    QString title;
    QString body;
    QString illustration;
    qreal widthFraction = 0.5;
};

/// The four pages, in the language of `context`. They say only what holds:
/// where the platform cannot keep the windows out of captures, the first page
/// names the watermark with the viewer's name instead; nothing is claimed to
/// be end-to-end encrypted.
[[nodiscard]] QList<ConfidentialityIntroPage>
confidentialityIntroPages(const QWidget *context, bool confidential, bool captureBlocked);

/// Explains Secret Chat Mode in four pages and switches it on, once and for
/// good, from the last one.
class ConfidentialityActivationSideSheet final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDesktopWidth = 420;

    ConfidentialityActivationSideSheet(ProviderContainer &container, QString slug,
                                       QWidget *parent = nullptr);
    ~ConfidentialityActivationSideSheet() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    QCoro::Task<> confirmAndActivate();

    ProviderContainer &m_container;
    QString m_slug;
    QVBoxLayout *m_body;
    std::optional<QString> m_lastError;
    Subscription m_stepSub;
    Subscription m_stateSub;
    Subscription m_confidentialSub;
};

[[nodiscard]] QCoro::Task<> showConfidentialityActivationSideSheet(ProviderContainer &container,
                                                                   QWidget *context, QString slug);

} // namespace tavrin
