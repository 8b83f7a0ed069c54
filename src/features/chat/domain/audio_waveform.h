#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tavrin::audio_waveform {

inline constexpr int kLevelCount = 20;

/// "0,12,55,100": levels 0..100 joined by ",". Nullopt for an empty list, which
/// is never stored.
[[nodiscard]] std::optional<QString> format(const QList<int> &levels);
/// The stored text read back: any item that is not an integer makes it no
/// waveform, levels are clamped into 0..100, an empty text is no waveform.
[[nodiscard]] std::optional<QList<int>> parse(const QString &text);
/// A recording's samples (0..1) cut into 20 equal runs, each run's peak as a
/// level 0..100. Fewer samples than runs give one level per sample.
[[nodiscard]] QList<int> levelsFromSamples(const QList<double> &samples);

} // namespace tavrin::audio_waveform
