#pragma once

#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QString>

namespace tavrin::test {

/// A three-page PDF made here: page 1 A4 portrait, page 2 US Letter turned by
/// /Rotate 90, page 3 A5 whose crop box starts at (40, 50). Each page carries a
/// grid of grey squares and a black bar along its shown top edge.
QByteArray mixedPagesPdf();

/// A plain PDF of `pages` pages of `size` (A4 unless given), each with its
/// number drawn large.
QByteArray numberedPagesPdf(int pages, const QPageSize &size = QPageSize(QPageSize::A4));

/// `pdf` encrypted by qpdf (AES-256) with a user password: it opens only with it.
QByteArray passwordProtectedPdf(const QByteArray &pdf, const char *userPassword);

/// A one-page PDF whose page is `millimetres` square (a huge media box).
QByteArray squarePagePdf(double millimetres);

/// A solid signature image of the given size, in the pure red the tests look for.
QImage redSignature(int width, int height);

/// The smallest rectangle holding the pixels that are clearly red; empty when none.
QRect redBounds(const QImage &image);

/// Writes bytes to a file in `dir` and answers its path.
QString writeFile(const QString &dir, const QString &name, const QByteArray &bytes);

} // namespace tavrin::test
