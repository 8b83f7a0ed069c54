#pragma once

#include "features/meeting_minutes/presentation/templates/template_design.h"
#include "features/meeting_minutes/presentation/templates/template_walker.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QPainter;
QT_END_NAMESPACE

namespace tavrin {

/// One house-style block, laid out for a width and painted by the document
/// view. Built for one theme and layout; a new theme builds new pieces.
class TemplatePiece {
public:
    virtual ~TemplatePiece();
    /// Lays the block out `width` pixels wide; returns its height.
    virtual qreal layout(qreal width) = 0;
    /// Paints the block laid out last with its top left corner at `origin`.
    virtual void paint(QPainter &painter, QPointF origin) const = 0;
};

/// The piece that draws `block` in `design` at the sizes of `metrics`.
[[nodiscard]] std::unique_ptr<TemplatePiece> makeTemplatePiece(const TemplateBlock &block,
                                                               const TemplateDesign &design,
                                                               const TemplateMetrics &metrics);

/// A sub-panel title "B. Scope" as its letter badge and title; a title that
/// does not start with a capital letter and a full stop has no letter.
struct TemplatePanelTitle {
    QString letter;
    QString title;

    bool operator==(const TemplatePanelTitle &) const = default;
};
[[nodiscard]] TemplatePanelTitle templatePanelTitle(QStringView text);

/// A footnote around its first "[ … ]", which is drawn as a chip; without one
/// the whole text is `before`.
struct TemplateFootnoteParts {
    QString before;
    QString chip;
    QString after;

    bool operator==(const TemplateFootnoteParts &) const = default;
};
[[nodiscard]] TemplateFootnoteParts templateFootnoteParts(const QString &text);

/// A body cell written wholly in square brackets: a value still to be filled in.
[[nodiscard]] bool isTemplatePlaceholder(QStringView cell);

/// The widths of a table's columns: equal shares of `width`, except that a
/// first column headed "No." is as wide as its widest cell (`measure` gives a
/// cell text's natural width, padding included) and the others share the rest.
[[nodiscard]] QList<qreal>
templateTableColumns(const TemplateTableData &table, qreal width,
                     const std::function<qreal(const QString &, bool header)> &measure);

} // namespace tavrin
