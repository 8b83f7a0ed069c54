// The C++ side of the delta oracle (tests/node/delta_oracle.mjs): reads a JSON
// list of cases {"base": ops, "change": ops} from the file named on the command
// line and writes, for each, the normalised base, the normalised change, their
// composition and the base saved after a trip through an editor document.
#include "utils/rich_text/quill_delta.h"
#include "utils/rich_text/quill_delta_parser.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrin_delta_oracle_peer <cases.json>\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read the cases\n");
        return 2;
    }
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
    QByteArray out = "[";
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QJsonObject row = cases.at(i).toObject();
        const auto base = tavrin::Delta::fromJson(row.value(u"base"_s).toArray());
        const auto change = tavrin::Delta::fromJson(row.value(u"change"_s).toArray());
        if (!base || !change) {
            std::fprintf(stderr, "case %lld is not a pair of deltas\n", static_cast<long long>(i));
            return 1;
        }
        const tavrin::Delta normalBase = base->normalized();
        const tavrin::Delta normalChange = change->normalized();
        const QJsonArray baseOps = row.value(u"base"_s).toArray();
        const auto document = tavrin::QuillDeltaParser::documentFromOps(baseOps);
        if (i > 0)
            out += ',';
        out += "{\"base\":" + normalBase.toCanonicalJson() +
               ",\"change\":" + normalChange.toCanonicalJson() +
               ",\"composed\":" + normalBase.compose(normalChange).toCanonicalJson() +
               ",\"document\":" + tavrin::canonicalDocumentJson(baseOps) +
               ",\"saved\":" + tavrin::QuillDeltaParser::documentJson(*document) + "}";
    }
    out += "]\n";
    std::fwrite(out.constData(), 1, static_cast<size_t>(out.size()), stdout);
    return 0;
}
