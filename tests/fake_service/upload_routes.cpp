/*
 * Fakes the two steps of a file upload, announcing it and sending its bytes, and offers a separate
 * host that counts large bodies without storing them. The init route appends a session with its
 * token to a shared store; the content host's route finds that session by the token, checks the
 * form against what was announced, marks it completed and tells the listeners. Both handlers and
 * the caller share ownership of the store. DiscardingUploadHost uses none of this: it reads plain
 * HTTP from its own sockets, and listen() has to succeed before origin() gives a usable address.
 */
#include "fake_service/upload_routes.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace tavrin::test {

namespace {

FakeResponse fakeUploadReason(int status, const QString &reason)
{
    return FakeResponse::json(QJsonObject{{u"failed_reason"_s, reason}, {u"message"_s, reason}},
                              status);
}

} // namespace

// Null for an unknown id. The pointer leads into the list itself, so a later init, which appends,
// can leave it dangling: look the upload up again after each request.
const FakeUpload *FakeUploadStore::byId(const QString &uploadId) const
{
    for (const FakeUpload &upload : uploads) {
        if (upload.uploadId == uploadId)
            return &upload;
    }
    return nullptr;
}

std::shared_ptr<FakeUploadStore> installUploadRoutes(FakeService &service)
{
    auto store = std::make_shared<FakeUploadStore>();
    // Read once, at install time: the stored URLs keep this address for as long as the route
    // exists.
    const QUrl content = service.contentUrl();
    service.route("POST", u"/uploads/init"_s, [store, content](const FakeRequest &request) {
        const QJsonObject body = request.json();
        // A missing key reads as an undefined value, which is neither string nor number, so absent
        // and wrongly typed fields get the same 422.
        if (!body.value(u"name"_s).isString() || !body.value(u"type"_s).isString() ||
            !body.value(u"file_size"_s).isDouble())
            return fakeUploadReason(422, u"invalid_metadata"_s);
        FakeUpload upload;
        // Numbered by the list's length, "up-1", then "up-2": ids stay unique only while nothing
        // is removed from the list.
        upload.uploadId = u"up-"_s + QString::number(store->uploads.size() + 1);
        upload.name = body.value(u"name"_s).toString();
        upload.type = body.value(u"type"_s).toString();
        upload.fileSize = qint64(body.value(u"file_size"_s).toDouble());
        // Stays empty when the key is absent or not an object, so a test can tell "no payload"
        // from an empty one.
        if (body.value(u"payload"_s).isObject())
            upload.payload = body.value(u"payload"_s).toObject();
        // The id inside the token keeps two sessions for the same file name apart; "/upload" finds
        // its session by the token alone.
        upload.jwt = u"jwt-"_s + upload.uploadId + u"-"_s + QString::number(qHash(upload.name));
        store->uploads.append(upload);
        const QString url = content.toString() + u"/files/"_s + upload.uploadId + u"/stored"_s;
        return FakeResponse::json(QJsonObject{
            {u"upload_id"_s, upload.uploadId},
            {u"jti"_s, u"jti-"_s + upload.uploadId},
            {u"jwt"_s, upload.jwt},
            {u"disk"_s, u"fake-disk"_s},
            {u"url"_s, url},
            {u"signed_url"_s,
             url + u"?X-Signature=signed-secret-"_s + upload.uploadId + u"&Expires=3600"_s},
            {u"signed_url_expires_in"_s, 3600},
        });
    });

    // The checks run in the order token, reuse, form, size, and each refusal returns before the
    // session is changed, so the same token can be used again after a 422.
    service.content().route("POST", u"/upload"_s, [store](const FakeRequest &request) {
        // A request without a bearer token looks for an empty one, which init does not issue, and
        // so ends in the 401 below.
        const QString token = request.bearerToken().value_or(QString());
        FakeUpload *upload = nullptr;
        for (FakeUpload &each : store->uploads) {
            if (each.jwt == token)
                upload = &each;
        }
        if (!upload)
            return fakeUploadReason(401, u"jwt_signature"_s);
        if (upload->completed)
            return fakeUploadReason(409, u"jti_consumed"_s);
        const QList<FakeFormPart> parts = request.formParts();
        if (parts.size() != 1 || parts.first().name != "file")
            return fakeUploadReason(422, u"invalid_metadata"_s);
        const FakeFormPart &part = parts.first();
        if (part.content.size() != upload->fileSize)
            return fakeUploadReason(422, u"size_mismatch"_s);
        // The result is stored before the listeners run, so one that looks the upload up by id
        // finds it finished.
        upload->completed = true;
        upload->partFileName = QString::fromUtf8(part.fileName);
        upload->contentType = part.contentType;
        upload->bytesReceived = part.content.size();
        // The limit is inclusive. Above it `content` stays empty and bytesReceived alone tells the
        // size.
        if (part.content.size() <= store->keepContentUpTo)
            upload->content = part.content;
        // A copy, which stays valid even if a listener adds an upload and so moves the entry
        // behind the pointer.
        const QString id = upload->uploadId;
        for (const auto &tell : store->onCompleted)
            tell(id);
        return FakeResponse::json(QJsonObject{{u"upload_id"_s, id}, {u"status"_s, u"completed"_s}});
    });
    return store;
}

// Scripted answers come before the route's handler, so the session is not used up and a retry with
// the same token can still succeed.
void scriptUploadFailure(FakeService &service, int status, const QJsonObject &body, int times)
{
    service.content().script("POST", u"/upload"_s, FakeResponse::json(body, status), times);
}

DiscardingUploadHost::DiscardingUploadHost(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // Takes every waiting connection, as several may have queued up by the time this runs.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            // Per connection: the header text, then the body length left to discard.
            auto header = std::make_shared<QByteArray>();
            // Also the connection's state: -1 while the header is incomplete, otherwise the body
            // bytes still to come, and -2 once answered.
            auto remaining = std::make_shared<qint64>(-1);
            auto received = std::make_shared<qint64>(0);
            auto tail = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, socket,
                    [this, socket, header, remaining, received, tail] {
                        const auto keepTail = [tail](const QByteArray &bytes) {
                            // Cuts the chunk first, then the joined tail: 200 bytes held plus 100
                            // new make 300, so the oldest 44 go.
                            tail->append(bytes.right(kBodyTailBytes));
                            if (tail->size() > kBodyTailBytes)
                                tail->remove(0, tail->size() - kBodyTailBytes);
                        };
                        if (*remaining < 0) {
                            header->append(socket->read(64 * 1024));
                            // Searches all header text gathered so far, since the blank line may
                            // be split between two reads.
                            const qsizetype end = header->indexOf("\r\n\r\n");
                            if (end < 0)
                                return;
                            // One read may hold the header and the start of the body. With a
                            // length of 5000, the blank line at 200 and 1000 bytes read, 796
                            // belong to the body and 4204 are still to come.
                            qint64 length = 0;
                            for (const QByteArray &line : header->left(end).split('\n')) {
                                if (line.toLower().startsWith("content-length:"))
                                    length = line.mid(15).trimmed().toLongLong();
                            }
                            *received = header->size() - (end + 4);
                            *remaining = length - *received;
                            keepTail(header->mid(end + 4));
                            header->clear();
                        }
                        // Drains what has arrived, because readyRead is not sent again for bytes
                        // already buffered; the chunk size bounds the memory used.
                        while (*remaining > 0 && socket->bytesAvailable() > 0) {
                            const QByteArray chunk = socket->read(64 * 1024);
                            keepTail(chunk);
                            *received += chunk.size();
                            *remaining -= chunk.size();
                        }
                        if (*remaining == 0) {
                            *remaining = -2; // answered
                            // Both lists grow together, so an index means the same request in
                            // each. The order is that of finishing, not of connecting, and the
                            // first id is "sink-1".
                            m_sizes.append(*received);
                            m_tails.append(*tail);
                            const QByteArray body =
                                QJsonDocument(
                                    QJsonObject{{u"upload_id"_s,
                                                 u"sink-"_s + QString::number(m_sizes.size())},
                                                {u"status"_s, u"completed"_s}})
                                    .toJson(QJsonDocument::Compact);
                            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                          "Connection: close\r\nContent-Length: " +
                                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
                            // Closes only after the pending answer has been written out.
                            socket->disconnectFromHost();
                        }
                    });
        }
    });
}

DiscardingUploadHost::~DiscardingUploadHost() = default;

// Port 0 lets the system pick a free one, so hosts in parallel tests do not clash.
bool DiscardingUploadHost::listen()
{
    return m_server->listen(QHostAddress::LocalHost, 0);
}

QUrl DiscardingUploadHost::origin() const
{
    return QUrl(u"http://127.0.0.1:"_s + QString::number(m_server->serverPort()));
}

} // namespace tavrin::test

#include "moc_upload_routes.cpp"
