#include "fake_service/dev_seed.h"
#include "fake_service/fake_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 kDevServicePortBase = 8780;

QString randomDevToken()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"tavrin-devservice"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Local stand-in of the Tavrin service: REST, real-time and upload hosts on 127.0.0.1."_s);
    parser.addHelpOption();
    const QCommandLineOption portBase(
        u"port-base"_s, u"First of the three ports (REST, real-time, uploads); default 8780."_s,
        u"port"_s);
    const QCommandLineOption port(u"port"_s, u"0 takes three free ports."_s, u"port"_s);
    const QCommandLineOption appKey(u"app-key"_s, u"Application key of the real-time server."_s,
                                    u"key"_s, u"dev-app-key"_s);
    const QCommandLineOption appSecret(
        u"app-secret"_s, u"Application secret that signs channels (or TAVRIN_DEV_APP_SECRET)."_s,
        u"secret"_s);
    const QCommandLineOption apiKey(u"api-key"_s, u"Key expected as X-API-KEY."_s, u"key"_s,
                                    u"dev-api-key"_s);
    const QCommandLineOption token(
        u"token"_s, u"Bearer token of the seeded user (default: a random one, printed)."_s,
        u"token"_s);
    parser.addOptions({portBase, port, appKey, appSecret, apiKey, token});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);

    tavrin::test::FakeServiceOptions options;
    options.appKey = parser.value(appKey);
    options.apiKey = parser.value(apiKey);
    options.appSecret = parser.isSet(appSecret)
                            ? parser.value(appSecret)
                            : qEnvironmentVariable("TAVRIN_DEV_APP_SECRET", u"dev-app-secret"_s);
    options.encryptKey = u"dev-encrypt-key-0123456789abcdef"_s;
    if (parser.isSet(port) && parser.value(port) == u"0"_s) {
        options.httpPort = options.webSocketPort = options.contentPort = 0;
    } else {
        bool ok = true;
        const uint base =
            parser.isSet(portBase) ? parser.value(portBase).toUInt(&ok) : kDevServicePortBase;
        if (parser.isSet(port) || !ok || base == 0 || base > 65533) {
            err << "--port-base takes a port from 1 to 65533; --port takes only 0\n";
            return 2;
        }
        options.httpPort = static_cast<quint16>(base);
        options.webSocketPort = static_cast<quint16>(base + 1);
        options.contentPort = static_cast<quint16>(base + 2);
    }

    tavrin::test::FakeService service(options);
    const QString seedToken = parser.isSet(token) ? parser.value(token) : randomDevToken();
    const tavrin::test::DevSeed seed = tavrin::test::makeDevSeed(seedToken);
    tavrin::test::installDevSeed(service, seed);
    service.installControlRoutes();
    const tavrin::test::ErrorReportEndpoint &errorEndpoint = service.installErrorReportEndpoint();
    QObject::connect(&service, &tavrin::test::FakeService::oneTimeCodeIssued, &app,
                     [&out](const QString &recipient, const QString &code) {
                         out << "one-time code for " << recipient << ": " << code << Qt::endl;
                     });

    if (!service.start()) {
        err << "cannot listen on the requested ports\n";
        return 1;
    }
    out << "rest: " << service.baseUrl().toString() << '\n'
        << "websocket: " << service.webSocketUrl().toString() << '\n'
        << "uploads: " << service.contentUrl().toString() << '\n'
        << "control: " << service.webOrigin().toString() << "/_control/\n"
        << "error-endpoint: " << errorEndpoint.url().toString() << " (X-Project-Key "
        << tavrin::test::ErrorReportEndpoint::kProjectKey << ", events at /_control/error-events)\n"
        << "app-key: " << options.appKey << '\n'
        << "api-key: " << options.apiKey << '\n'
        << "user: " << seed.user.id << '\n'
        << "email: " << seed.userJson.value(u"email"_s).toString() << '\n'
        << "phone: " << seed.userJson.value(u"phone"_s).toString() << '\n'
        << "token: " << seedToken << '\n'
        << "sign in with the e-mail or phone above: each one-time code is printed here when "
           "the sign-in screen asks for one\n"
        << "ready" << Qt::endl;
    return QCoreApplication::exec();
}
