#pragma once

#include "core/state/async_value.h"
#include "core/state/subscription.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// A person as a round photo from the file cache, with a coloured initial
/// while the photo is fetched, when there is none and when it fails.
class CommonCachedAvatar final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> profile;
        qreal radius = 16;
        QString userName;
        std::optional<QColor> backgroundColor;
        /// Replaces the initial inside the fallback circle.
        std::function<QWidget *()> fallbackContent;
        std::optional<QColor> initialColor;
    };

    CommonCachedAvatar(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~CommonCachedAvatar() override;

    /// True while the photo is shown (not the fallback).
    [[nodiscard]] bool showsPhoto() const { return m_showPhoto; }
    [[nodiscard]] const QImage &photo() const { return m_photo; }
    /// True while a fetched file is being decoded.
    [[nodiscard]] bool isDecoding() const { return m_decoding; }
    /// The letter of the fallback: the name's first character upper-cased, "?"
    /// for an empty name.
    [[nodiscard]] static QString initialOf(const QString &userName);
    /// The fallback circle's colour for a name.
    [[nodiscard]] static QColor fallbackColor(const QString &userName,
                                              std::optional<QColor> background);
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void onFile(const AsyncValue<QString> &value);
    void setPhoto(bool shown);

    Options m_options;
    QImage m_photo;
    bool m_showPhoto = false;
    bool m_decoding = false;
    QString m_decodedPath;
    quint64 m_decodeSequence = 0;
    QPointer<QWidget> m_fallbackView;
    Subscription m_subscription;
};

} // namespace tavrin
