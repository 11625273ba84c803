#pragma once
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QPainter;

// One print of a template: the template, its data sources and variables,
// laid out into pages.
//
// Layout is incremental: page(n) lays out only up to page n, so the first page
// of a long report shows while later pages are not yet computed; layoutAll()
// finishes. Texts that use TOTALPAGES are written again once the last page is
// known (until then they read the pages laid out so far).
//
// Band order on a page: page header (every page; the first only when its
// printOnFirstPage is set), report title (first page), column header (every
// page), data bands, page footer (at the bottom of every page). The summary
// follows the data once. Master data bands print once per row of their data
// source, framed by their group headers and footers; detail bands print their
// rows under each master row (only the linked ones when linkFields is set).
// A master band without a data source uses the print's only source, or
// prints once when there is none or several. A band that does not fit on the
// rest of a page moves to the next one; a band taller than a whole page is
// cut at the bottom (with a warning). On continuous roll paper there is one
// page, as long as its content, at most 100 m: a longer report is refused.
// A stretching text that grows pushes the objects below it down and grows
// its band; lines and frames of its row or of the band's full height grow
// with it (rules in docs/REPORTS.md). Pictures are decoded only when a page
// showing them is painted.
//
// Aggregates (SUM, COUNT...) take the rows of their band's scope: group
// bands the rows of their group; master data and master footer all rows of
// the master source; detail bands the detail rows of the master row; page
// footer the rows of its source printed on that page; title, headers and
// summary all rows of their data source (the first master source when none).
//
// Errors (unknown names, unknown data sources, syntax) are found before the
// first page where possible; a value error while laying out stops the layout.
// errorText() then names the object. Not thread-safe: use from one thread.
class ReportDocument
{
public:
    // A text placed on a page: what a reader of the page sees, for tests and
    // text search.
    struct PlacedText {
        QString objectName;
        QString bandName;
        QString text; // lines joined with "\n"
        QRect rect;   // on the page, units
    };

    explicit ReportDocument(const ReportTemplate &reportTemplate, const ReportData &data = ReportData());
    ~ReportDocument();
    ReportDocument(const ReportDocument &) = delete;
    ReportDocument &operator=(const ReportDocument &) = delete;

    const ReportTemplate &reportTemplate() const;
    const ReportData &data() const;

    // Typed values: a text is printed as it is, never read as an expression.
    // Replaces the template's default of the same name. Setting a variable
    // starts the layout again.
    void setVariable(const QString &name, const QVariant &value);
    QVariant variable(const QString &name) const; // the caller's value, else the template's default

    // Compiles the template against the data; done by the calls below when
    // needed. False with errorText() for a template that cannot print.
    bool prepare();
    // Lays out up to `pages` more pages. True while pages remain to be laid out.
    bool layoutPages(int pages);
    // Lays out every page; false on error.
    bool layoutAll();
    // Lays out up to page `index` (from 0); false when there is no such page.
    bool ensurePage(int index);

    bool isComplete() const;
    bool hasError() const;
    QString errorText() const;
    // Bands that cannot take part (a group footer without header...), and
    // bands of the pages laid out so far that were cut at the bottom of a page.
    QStringList warnings() const;
    int pagesLaidOut() const;
    // Lays out every page; 0 after an error.
    int pageCount();

    // Size of a laid-out page, units.
    QSize pageSize(int index) const;
    // Paints a laid-out page. The painter's coordinates must be units (0.1 mm)
    // with the page's top left at (0, 0); fonts are sized for the painter's
    // device.
    void paintPage(int index, QPainter &painter) const;
    QList<PlacedText> pageTexts(int index) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};
