#pragma once
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

// The query windows as data: one row per window, read by the one window class
// TfrmQueryWindow. Every text here that reaches SQL (columns, expressions,
// fixed conditions) is program text; values typed, picked or read from a row
// are always bound.

// A control of the quick-search panel.
struct TQueryField {
    QString ObjectName; // "dtBeginDate", "suiEdtSupplier"
    QString Caption;    // caption of its condition in the explanation (HelpKeyword)
    QString Label;      // the label beside it; Caption when empty
    QString Column;     // column or expression filtered (Hint)
    int Operator = 0;   // QuickSearchOperator code (Tag); 31/32 make a date edit
    int Picker = 0;     // LookupKind (HelpContext); a "......." button beside the edit
};

// One key condition a summary hands to its list: Expression (program text of
// the list's SQL) equal to the current row's RowColumn, the value bound.
struct TQueryDrillKey {
    QString Expression;
    QString RowColumn;
};

// Summary to list.
struct TQueryDrill {
    QString Target; // the list's module name; empty: no drill
    QList<TQueryDrillKey> Keys;
    QStringList CopiedEdits;                     // controls of the same name copied into the list
    QList<QPair<QString, QString>> RenamedEdits; // summary control -> list control of another name
    QList<QPair<QString, QString>> FilledEdits;  // list control <- current row's column
    bool CopyDates = true; // false: the list keeps its own date edits
};

// List to document.
struct TQueryRouting {
    enum Kind {
        None,         // no document
        Fixed,        // Target, bill number from KeyColumn
        TypeTable,    // Table: trimmed text of TypeColumn -> window
        NumberPrefix, // Table: JBBill.BillName -> window, by the number's prefix
        TypeName,     // OpenBillByTypeName with TypeColumn's text
        // PrefixTarget when the number holds the JBBill.PreNo of PrefixBill
        // anywhere, Target otherwise.
        NumberContains,
    };
    Kind How = None;
    QString Target;
    QString KeyColumn = QStringLiteral("OrderNo");
    QString TypeColumn;
    QList<QPair<QString, QString>> Table;
    // NumberContains, and a TypeTable row whose window is Target: the window
    // of a number holding PrefixBill's prefix anywhere.
    QString PrefixBill;
    QString PrefixTarget;
};

// A named parameter of a window whose SQL binds parameters instead of
// taking a where condition.
struct TQueryParam {
    enum Type { Date, Text, Number };
    QString Name;   // ":BeginDate" without the colon
    QString Source; // object name of the control giving the value
    Type ValueType = Text;
    bool Trim = false;
    // A date that does not read or an empty text binds NULL instead of
    // refusing (dates) or binding the empty text. An empty number always
    // binds NULL.
    bool NullWhenEmpty = false;
    // The tree code (AutoCode) picked into the source edit instead of its
    // text; empty when nothing is picked or the edit is empty.
    bool PickedCode = false;
};

// A running balance computed by the row's SQL (a window function per partner
// or account over the SQL's own order of rows, each key's opening row first).
// The window pages in Key, Order order, so the balance reads down each key's
// rows; as a value of the row it stays right on every page and after any sort.
struct TQueryBalance {
    QString Key;    // partner or account column ("SupplierNo")
    QString Order;  // the SQL's sequence of the rows within a key
    QString Column; // the balance column ("EnAmount")
    bool isEmpty() const { return Column.isEmpty(); }
};

struct TQueryOptions {
    QStringList CostColumns;   // masked without CostPriceView
    QStringList HiddenActions; // tool-bar actions never shown
    bool SortingOff = false;   // rows keep the SQL's order; title clicks sort nothing
    bool MonthPicker = false;
    bool BillTypeDropDown = false;
    QStringList ChartColumns;
    bool MultiTitle = false;  // the grid's "Group|Title" captions in two title rows
    QStringList HiddenFields; // quick-search edits kept but not shown (with their labels)
    // Check boxes of the quick panel (object name, caption); a parameter
    // whose source is one reads "1" when ticked, else "0".
    QList<QPair<QString, QString>> CheckBoxes;
    QString DateMessage = QStringLiteral("Please choose the beginning date and ending date!");
    // Rows one statement reads (0: TfrmRootReport::PageRows). A summary with
    // one row per goods reads its result whole, so its footer comes from the
    // same statement as its rows.
    int PageSize = 0;
};

struct TQueryRow {
    QString WindowClass; // "TfrmQryJHOrderTotal"
    QString ModuleName;  // the form's Name: rights, templates, XTFCondition, log
    QString Caption;
    QString DataNo;         // MDataSQL
    QString PeriodColumn;   // default period this month on it; empty: no default condition
    QString PeriodExplain;  // the exact explanation of the default period
    int ViewFormType = 0;   // 1 summary, 2 list, 0 neither
    QStringList SumFields;  // label column, then summed columns; empty: no footer
    QString FixedCondition; // program text with placeholders; empty: none
    SqlParams FixedParams;
    // Program text naming the placeholder :UserNo: the rows an operator may
    // see, joined to the fixed condition with the logged-in operator bound;
    // a system administrator sees every row. Empty: no such restriction.
    QString OwnRowsCondition;
    QList<TQueryField> Fields;
    TQueryDrill Drill;
    TQueryRouting Routing;
    QStringList PageOrder;     // result columns ordering the pages: a unique key of the result
    QList<TQueryParam> Params; // non-empty: the SQL binds these instead of taking a condition
    TQueryBalance Balance;
    TQueryOptions Options;
};

// Every catalogued window, in menu order.
const QList<TQueryRow> &QueryCatalogue();
// The row of a window class or module name (letter case ignored); nullptr
// when none.
const TQueryRow *QueryCatalogueRow(const QString &ClassOrModuleName);

// The condition restricting every query of a row's window for the operator
// UserNo: the fixed condition and, unless SystemUser, the own-rows condition
// with UserNo bound.
SqlCondition FixedConditionOf(const TQueryRow &row, const QString &UserNo, bool SystemUser);

// The values of a row's named parameters, read from the texts of their
// source controls (`textOf` gives a control's text by object name). Dates
// read "yyyy-MM-dd" and bind as date-times; texts bind as typed, or trimmed;
// numbers are read from the trimmed text. A refusal names why nothing may be
// bound: a date that does not read (the row's DateMessage) or a number field
// holding no number.
struct TQueryParamValues {
    SqlParams Values;
    QString Refusal;
};
TQueryParamValues ReadQueryParams(const TQueryRow &row,
                                  const std::function<QString(const QString &)> &textOf);
