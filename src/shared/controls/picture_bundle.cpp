/*
 * Turns a name into a resource path and tries the kinds in a fixed order: the painted loop, an
 * SVG, a folder, another file. The first match wins. A raster name stands for its .svg sibling
 * alone, so without that drawing it resolves to nothing, even if the raster file itself is
 * bundled.
 */
#include "shared/controls/picture_bundle.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tavrin {

namespace {

QString resourceOf(QStringView name)
{
    if (name.startsWith(u":/"))
        return name.toString();
    return u":/"_s + name.toString();
}

// Screens name bitmaps and stickers by their raster file; the bundle ships
// the drawing they are made from under the same stem.
bool isRasterName(QStringView name)
{
    return name.endsWith(u".png", Qt::CaseInsensitive) ||
           name.endsWith(u".webp", Qt::CaseInsensitive) ||
           name.endsWith(u".jpg", Qt::CaseInsensitive) ||
           name.endsWith(u".jpeg", Qt::CaseInsensitive);
}

// Cuts at the last dot: ":/assets/a.b.png" becomes ":/assets/a.b.svg". The name must have a dot,
// which isRasterName() ensures for the caller.
QString svgTwin(const QString &resource)
{
    return resource.left(resource.lastIndexOf(u'.')) + u".svg"_s;
}

} // namespace

bool PictureBundle::isInfinityLoop(QStringView name)
{
    const QString path = resourceOf(name);
    return path == u":/assets/jsons/infinity_loop.json" ||
           path == u":/assets/jsons/infinity_loop_dark.json";
}

std::optional<QString> PictureBundle::svgResource(QStringView name)
{
    if (name.isEmpty())
        return std::nullopt;
    QString path = resourceOf(name);
    if (isRasterName(path))
        path = svgTwin(path);
    if (!path.endsWith(u".svg", Qt::CaseInsensitive) || !QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

std::optional<ResolvedPicture> PictureBundle::resolve(QStringView name)
{
    if (name.isEmpty())
        return std::nullopt;
    // Tested before the files, since a bundled .json would otherwise come out as Data.
    if (isInfinityLoop(name))
        return ResolvedPicture{PictureKind::Painted, name.toString()};
    if (auto svg = svgResource(name))
        return ResolvedPicture{PictureKind::Svg, *svg};
    const QString path = resourceOf(name);
    const QFileInfo info(path);
    if (info.isDir()) {
        if (QDir(path).isEmpty())
            return std::nullopt;
        // cleanPath drops a trailing slash, so "assets/x/" and "assets/x" give equal results.
        return ResolvedPicture{PictureKind::Folder, QDir::cleanPath(path)};
    }
    if (info.isFile() && !isRasterName(path) && !path.endsWith(u".svg", Qt::CaseInsensitive))
        return ResolvedPicture{PictureKind::Data, path};
    return std::nullopt;
}

} // namespace tavrin
