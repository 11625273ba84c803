#pragma once
#include <QList>
#include <QString>

// What a grid column's footer cell shows.
enum class GridFooterKind {
    None,  // nothing
    Text,  // the column's footerText (a label such as "Total")
    Sum,   // the sum of the column's field over the rows shown
    Count, // the number of rows shown whose field is not NULL
};

// One column of a DataGrid: which field it shows and how. Windows build these
// from the SQL dictionary or by hand; the grid keeps them in its own order,
// and reports the order and widths the user gave them (currentColumns()).
struct GridColumn {
    QString fieldName;    // field of the grid's data set
    QString caption;      // title; the field's display label when empty
    int width = 90;       // pixels; a width below 1 becomes 90
    bool readOnly = false;
    bool visible = true;
    int tag = 0;          // the dictionary row's SerialNo; 0 for columns a window adds itself
    GridFooterKind footer = GridFooterKind::None;
    QString footerText;   // the label of a Text footer
    int footerDecimals = 2; // decimals of a Sum footer without a display format

    static constexpr int DefaultWidth = 90;
    int effectiveWidth() const { return width < 1 ? DefaultWidth : width; }
};

using GridColumns = QList<GridColumn>;
