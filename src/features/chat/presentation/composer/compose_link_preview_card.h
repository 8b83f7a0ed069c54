#pragma once

#include "core/state/subscription.h"
#include "shared/states/view_binding.h"

#include <QString>
#include <QWidget>

#include <optional>

QT_BEGIN_NAMESPACE
class QHBoxLayout;
class QLabel;
QT_END_NAMESPACE

namespace tavrin {

class ProviderContainer;
struct LinkPreview;

/// The card above the composer's input for the first web link being typed:
/// the page's picture (when it names one), site, title and description, with
/// a cross that dismisses it. Shows nothing while the link loads, fails or has
/// nothing to show. Display only.
class ComposeLinkPreviewCard final : public QWidget {
    Q_OBJECT
public:
    ComposeLinkPreviewCard(ProviderContainer &container, QString scope, QString slug,
                           QWidget *parent = nullptr);
    ~ComposeLinkPreviewCard() override;

    /// The text of the active input, after every change.
    void feed(const QString &text);
    void clear();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow(const std::optional<QString> &address);
    void show(const std::optional<LinkPreview> &preview);
    void showPicture(const QString &url);

    static constexpr int kPictureSide = 40;

    ProviderContainer &m_container;
    QString m_scope;
    QString m_slug;
    QLabel *m_site = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    /// The page's picture, 40 × 40, before the texts; none without one.
    QWidget *m_picture = nullptr;
    QString m_pictureUrl;
    QHBoxLayout *m_row = nullptr;
    std::optional<QString> m_address;
    ViewBinding m_binding;
    Subscription m_previewSub;
    Subscription m_addressSub;
};

} // namespace tavrin
