#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace tavrin {

/// White space for trimming and word splitting: the Unicode white-space set plus
/// U+FEFF, the same set everywhere user texts are trimmed or split.
bool isTextSpace(QChar c);

QString trimTextRight(QStringView text);
QString trimTextLeft(QStringView text);
QString trimText(QStringView text);

} // namespace tavrin
