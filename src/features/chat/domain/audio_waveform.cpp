/*
 * Turns a recording's samples into a short list of loudness levels and converts such lists to and
 * from comma-separated text. Levels are clamped to 0..100 on the way out and on the way in, so
 * out-of-range numbers in stored text still give usable levels.
 */
#include "features/chat/domain/audio_waveform.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tavrin::audio_waveform {

std::optional<QString> format(const QList<int> &levels)
{
    if (levels.isEmpty())
        return std::nullopt;
    QStringList items;
    for (const int level : levels)
        items.append(QString::number(std::clamp(level, 0, 100)));
    return items.join(u',');
}

std::optional<QList<int>> parse(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QList<int> out;
    for (const QString &item : text.split(u',')) {
        // Only the stored spelling: an optional sign and digits (no blanks).
        const QStringView digits = QStringView(item).mid(item.startsWith(u'-') ? 1 : 0);
        // toLongLong alone would also take a leading plus sign or surrounding blanks. An empty
        // item, as in "5,,7", is refused here too and voids the whole text.
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(),
                                             [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return std::nullopt;
        bool ok = false;
        const qlonglong level = item.toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        out.append(int(std::clamp<qlonglong>(level, 0, 100)));
    }
    return out;
}

QList<int> levelsFromSamples(const QList<double> &samples)
{
    QList<int> out;
    if (samples.isEmpty())
        return out;
    const qsizetype runs = std::min<qsizetype>(kLevelCount, samples.size());
    // Integer bounds share out the remainder: 50 samples in 20 runs give 0..2, 2..5, 5..7. As runs
    // never exceed samples, no run is empty.
    for (qsizetype run = 0; run < runs; ++run) {
        const qsizetype begin = run * samples.size() / runs;
        const qsizetype end = (run + 1) * samples.size() / runs;
        double peak = 0.0;
        for (qsizetype i = begin; i < end; ++i)
            peak = std::max(peak, samples[i]);
        out.append(std::clamp(int(std::lround(peak * 100.0)), 0, 100));
    }
    return out;
}

} // namespace tavrin::audio_waveform
