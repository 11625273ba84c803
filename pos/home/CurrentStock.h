#pragma once
#include "platform/db/Sql.h"
#include "pos/home/TillForm.h"

#include <QString>

class DataGrid;
class DataSet;
class QLabel;
class QLineEdit;
class QPushButton;

namespace till {

// "Current stock" (online only): the stock of the till's warehouse
// (PosContext.StoreNo) on the server, rows whose Quantity is not 0, with the
// goods' code, name, unit and model. "Search" keeps the rows whose code
// and/or name contain the typed texts (bound values; %, _ and \ are taken
// literally). Clicking titles sorts the rows shown by the marked columns.
// Opened through MakeCurrentStockWindow, which refuses a cashier without
// right 18.
class TfrmQryCKCurrStore : public TillDialog
{
    Q_OBJECT
public:
    explicit TfrmQryCKCurrStore(QWidget *parent = nullptr);
    ~TfrmQryCKCurrStore() override;

    QLineEdit *edtGoodsCode; // "Goods Code"
    QLineEdit *edtGoodsName; // "Goods Name"
    QPushButton *btnSearch;
    DataGrid *grdStock;
    QLabel *lblStore; // "Local Warehouse: " + the warehouse's name

    DataSet &Stock() { return *m_stock; }
    // Reads the rows with the filters of the two edits; false (the error
    // shown) when the query failed.
    bool Search();
    // Showing reads the rows without filters.
    void FormShow() override;

private:
    DataSet *m_stock;
};

// The statement and values of the stock query for `StoreNo` and the two
// filters (empty: not filtered).
struct StockQuery {
    QString sql;
    SqlParams params;
};
StockQuery CurrentStockQuery(const QString &StoreNo, const QString &GoodsCode, const QString &GoodsName);

// The window for the registry: nullptr (the refusal shown) without right 18.
QWidget *MakeCurrentStockWindow(QWidget *owner);

} // namespace till
