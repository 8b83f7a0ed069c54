#pragma once

#include "core/state/async_value.h"
#include "core/state/subscription.h"
#include "shared/images/image_decode.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tavrin {

class ProviderContainer;

/// A remote picture of any shape, shown from the local file cache and decoded
/// at the size it is shown in device pixels. Loading and failure show a grey
/// box (or the caller's views); a new file keeps the old picture on screen
/// until it is decoded.
class CommonCachedImage final : public QWidget {
    Q_OBJECT
public:
    using ViewFactory = std::function<QWidget *()>;

    struct Options {
        /// A full web address, or a path under the file-content location.
        QString filePath;
        std::optional<double> width;
        std::optional<double> height;
        ImageFit fit = ImageFit::Contain;
        ViewFactory placeholder;
        ViewFactory errorView;
        std::optional<qreal> borderRadius;
        /// In device pixels; replaces the width's decode size.
        std::optional<int> decodeWidth;
        /// The laid-out size of the shown picture, once per change.
        std::function<void(QSize)> onImageSize;
    };

    enum class Shown : quint8 { Placeholder, Error, Picture };

    /// A picture cropped to fill a circle of `side` pixels (an avatar).
    [[nodiscard]] static Options roundPicture(QString filePath, double side);

    CommonCachedImage(ProviderContainer &container, Options options, QWidget *parent = nullptr);
    ~CommonCachedImage() override;

    [[nodiscard]] Shown shown() const { return m_shown; }
    /// The decoded picture (null before the first decode).
    [[nodiscard]] const QImage &picture() const { return m_picture; }
    [[nodiscard]] const QString &fullUrl() const { return m_fullUrl; }
    /// The decode size in device pixels from the options and the pixel ratio.
    [[nodiscard]] ImageDecodeRequest decodeRequest() const;
    [[nodiscard]] QSize sizeHint() const override;

signals:
    /// After every change of what is shown (a decoded picture, a failure).
    void shownChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onFile(const AsyncValue<QString> &value);
    void decode(QString path);
    void showState(Shown shown);
    void reportSize();

    Options m_options;
    QString m_fullUrl;
    Shown m_shown = Shown::Placeholder;
    QImage m_picture;
    QString m_decodedPath;
    quint64 m_decodeSequence = 0;
    QPointer<QWidget> m_childView;
    std::optional<QSize> m_reportedSize;
    Subscription m_subscription;
};

} // namespace tavrin
