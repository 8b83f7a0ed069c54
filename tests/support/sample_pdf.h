#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QString>

namespace tavrin::test {

/// A two-page A4 PDF whose pages show "1" and "2", made by Qt's own writer.
inline QByteArray twoPagePdf()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    painter.drawText(QPointF(200, 200), QStringLiteral("1"));
    writer.newPage();
    painter.drawText(QPointF(200, 200), QStringLiteral("2"));
    painter.end();
    return buffer.data();
}

} // namespace tavrin::test
