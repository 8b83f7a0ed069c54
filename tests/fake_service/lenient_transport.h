#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

namespace tavrin::test {

/// A reply that hands over everything its inner reply received but takes a
/// connection closed by the peer for the end of the answer, without an error:
/// what Qt's HTTP layer now and then reports under load when a body is cut.
class LenientReply final : public QNetworkReply {
    Q_OBJECT
public:
    /// Deletes `inner` with itself.
    LenientReply(QNetworkReply *inner, QObject *parent);
    ~LenientReply() override;

    void abort() override;
    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void copyMetaData();
    void take();
    void complete();

    // Stays the manager's child: the manager deletes every reply it still has.
    QPointer<QNetworkReply> m_inner;
    QByteArray m_buffer;
};

/// A QNetworkAccessManager over real HTTP whose replies are LenientReply.
class LenientTransport final : public QNetworkAccessManager {
    Q_OBJECT
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;
};

} // namespace tavrin::test
