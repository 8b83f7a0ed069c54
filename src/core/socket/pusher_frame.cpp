#include "core/socket/pusher_frame.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString compactJson(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

} // namespace

QString pusherFrame(const QString &event, const QJsonValue &data,
                    const std::optional<QString> &channel)
{
    QString text = u"{\"event\":"_s + compactJson(event);
    if (channel)
        text += u",\"channel\":"_s + compactJson(*channel);
    text += u",\"data\":"_s + compactJson(data) + u'}';
    return text;
}

} // namespace tavrin
