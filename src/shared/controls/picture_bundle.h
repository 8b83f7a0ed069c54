#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace tavrin {

/// What a picture name of the asset bundle stands for.
enum class PictureKind : quint8 {
    /// An SVG file of the bundle (also for raster names: the bundle keeps only
    /// vector drawings, "x.png" and "x.webp" are drawn from "x.svg").
    Svg,
    /// An animation the kit paints itself (the looping infinity).
    Painted,
    /// A folder of the bundle with at least one file in it.
    Folder,
    /// Another bundled file (a word list).
    Data,
};

struct ResolvedPicture {
    PictureKind kind = PictureKind::Svg;
    /// The resource path (":/assets/..."); for painted animations the name.
    QString resource;
    bool operator==(const ResolvedPicture &) const = default;
};

/// Maps the names screens use ("assets/svgs/x.svg", ":/assets/...", raster
/// names, folders) to what the bundle holds. UI thread or any thread: reads
/// only the compiled-in resources.
class PictureBundle final {
public:
    PictureBundle() = delete;

    /// None when the bundle has nothing for the name.
    [[nodiscard]] static std::optional<ResolvedPicture> resolve(QStringView name);
    /// The SVG resource of a name, or none when it is not an SVG of the bundle.
    [[nodiscard]] static std::optional<QString> svgResource(QStringView name);
    /// True for the looping infinity animation's names (light and dark).
    [[nodiscard]] static bool isInfinityLoop(QStringView name);
};

} // namespace tavrin
