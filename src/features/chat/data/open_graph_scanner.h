#pragma once

#include "features/chat/domain/link_previews.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavrin {

/// A tolerant scan of HTML for the Open Graph, Twitter card and plain <title>
/// / description tags: comments, scripts and styles are skipped, attribute
/// quotes may be double, single or missing, entities are decoded. The image and
/// address are made absolute against `pageUrl` and kept only when http(s).
/// The text is decoded by `charset` (the Content-Type's), else the page's own
/// <meta charset>, else UTF-8.
OpenGraphRecord scanOpenGraph(const QByteArray &html, const QUrl &pageUrl,
                              const QByteArray &charset = {});

} // namespace tavrin
