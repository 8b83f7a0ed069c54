/*
 * Wraps each reply the network manager creates in one that copies its status, headers and bytes
 * and passes its signals on. Bytes move from the inner reply into a buffer, from which readData()
 * serves the caller. When the inner reply ends, complete() decides which errors the caller gets to
 * see.
 */
#include "fake_service/lenient_transport.h"

#include <cstring>

namespace tavrin::test {

LenientReply::LenientReply(QNetworkReply *inner, QObject *parent)
    : QNetworkReply(parent)
    , m_inner(inner)
{
    setRequest(m_inner->request());
    setUrl(m_inner->url());
    setOperation(m_inner->operation());
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    connect(m_inner.data(), &QNetworkReply::requestSent, this, &QNetworkReply::requestSent);
    connect(m_inner.data(), &QNetworkReply::uploadProgress, this, &QNetworkReply::uploadProgress);
    connect(m_inner.data(), &QNetworkReply::metaDataChanged, this, [this] {
        copyMetaData();
        emit metaDataChanged();
    });
    connect(m_inner.data(), &QNetworkReply::readyRead, this, [this] {
        take();
        emit readyRead();
    });
    connect(m_inner.data(), &QNetworkReply::finished, this, &LenientReply::complete);
}

LenientReply::~LenientReply()
{
    // The pointer is null here when the manager deleted the inner reply first.
    if (m_inner)
        m_inner->deleteLater();
}

void LenientReply::abort()
{
    m_inner->abort();
}

qint64 LenientReply::bytesAvailable() const
{
    return m_buffer.size() + QNetworkReply::bytesAvailable();
}

qint64 LenientReply::readData(char *data, qint64 maxSize)
{
    const qint64 count = std::min<qint64>(maxSize, m_buffer.size());
    // -1 means the end of the data, so it must wait for setFinished(); before that an empty buffer
    // only means nothing has come yet.
    if (count == 0)
        return isFinished() ? -1 : 0;
    std::memcpy(data, m_buffer.constData(), static_cast<size_t>(count));
    m_buffer.remove(0, count);
    return count;
}

void LenientReply::copyMetaData()
{
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute,
                 m_inner->attribute(QNetworkRequest::HttpStatusCodeAttribute));
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute,
                 m_inner->attribute(QNetworkRequest::HttpReasonPhraseAttribute));
    const auto headers = m_inner->rawHeaderPairs();
    for (const auto &[name, value] : headers)
        setRawHeader(name, value);
}

void LenientReply::take()
{
    m_buffer += m_inner->readAll();
}

void LenientReply::complete()
{
    // Takes the bytes that came after the last readyRead, so that none are lost when the reply
    // ends.
    take();
    copyMetaData();
    // A peer that closed mid-body passes for a complete answer; other errors stay.
    if (m_inner->error() != QNetworkReply::NoError &&
        m_inner->error() != QNetworkReply::RemoteHostClosedError) {
        setError(m_inner->error(), m_inner->errorString());
        emit errorOccurred(m_inner->error());
    }
    // Set before the last signals, so that a slot reading until the buffer is empty gets -1 rather
    // than 0.
    setFinished(true);
    if (!m_buffer.isEmpty())
        emit readyRead();
    emit finished();
}

QNetworkReply *LenientTransport::createRequest(Operation op, const QNetworkRequest &request,
                                               QIODevice *outgoingData)
{
    return new LenientReply(QNetworkAccessManager::createRequest(op, request, outgoingData), this);
}

} // namespace tavrin::test

#include "moc_lenient_transport.cpp"
