/*
 * Picks a flag asset by the language part of a locale code, ignoring case and whatever follows the
 * first separator.
 */
#include "utils/icons/my_svgs.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace tavrin {

QString MySvgs::flagForLanguageCode(QStringView code)
{
    static const QHash<QString, QString> flagByLanguage{
        {u"zh"_s, u"assets/svgs/flag_china.svg"_s},    {u"hi"_s, u"assets/svgs/flag_india.svg"_s},
        {u"my"_s, u"assets/svgs/flag_myanmar.svg"_s},  {u"mm"_s, u"assets/svgs/flag_myanmar.svg"_s},
        {u"ja"_s, u"assets/svgs/flag_japan.svg"_s},    {u"ko"_s, u"assets/svgs/flag_korea.svg"_s},
        {u"th"_s, u"assets/svgs/flag_thailand.svg"_s},
    };
    const QString lower = code.toString().toLower();
    qsizetype end = lower.size();
    // Cuts at the first '-' or '_': "zh-Hant_TW" becomes "zh", while a code without either stays
    // whole.
    for (qsizetype i = 0; i < lower.size(); ++i) {
        if (lower[i] == u'-' || lower[i] == u'_') {
            end = i;
            break;
        }
    }
    const QString language = lower.left(end);
    // An unlisted language such as "en", or an empty code, gets the international flag.
    return flagByLanguage.value(language, u"assets/svgs/flag_international.svg"_s);
}

} // namespace tavrin
