/*
 * Shows the stock of the till's own store, read from the server, in a grid with a quantity total.
 * Search turns the two filter fields into a query through CurrentStockQuery and opens m_stock with
 * it, and the grid displays that data set. FormShow empties the filters and searches at once, so
 * each showing starts with the store's full list.
 */
#include "pos/home/CurrentStock.h"

#include "common/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "pos/core/Cashier.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/keypads/ScreenKeyboard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

// Builds the text and its parameters side by side, so each placeholder in the text has its bound
// value. With code "A1" and an empty name, the query has :store and :code, two parameters and no
// condition on the name.
StockQuery CurrentStockQuery(const QString &StoreNo, const QString &GoodsCode, const QString &GoodsName)
{
    StockQuery q;
    // Rows with zero or null quantity are left out, while negative stock is listed. The inner join
    // drops stock whose goods number has no row in JBGoods.
    q.sql = QStringLiteral("select a.*, b.GoodsCode, b.GoodsName, b.BaseUnit, b.Model"
                           " from CKCurrStore a"
                           " join JBGoods b on b.GoodsNo = a.GoodsNo"
                           " left join JBStore c on c.StoreNo = a.StoreNo"
                           " where a.StoreNo = :store and coalesce(a.Quantity, 0) <> 0");
    q.params.append({QStringLiteral("store"), StoreNo});
    if (!GoodsCode.isEmpty()) {
        q.sql += QStringLiteral(" and b.GoodsCode like :code");
        q.params.append({QStringLiteral("code"), sqlContainsPattern(GoodsCode)});
    }
    if (!GoodsName.isEmpty()) {
        q.sql += QStringLiteral(" and b.GoodsName like :name");
        q.params.append({QStringLiteral("name"), sqlContainsPattern(GoodsName)});
    }
    // Added last, because the optional conditions have to stand before the order clause.
    q.sql += QStringLiteral(" order by b.GoodsCode");
    return q;
}

TfrmQryCKCurrStore::TfrmQryCKCurrStore(QWidget *parent) : TillDialog(parent), m_stock(new DataSet(this))
{
    setObjectName(QStringLiteral("frmQryCKCurrStore"));
    setWindowTitle(QStringLiteral("Current stock"));
    edtGoodsCode = new QLineEdit(this);
    edtGoodsCode->setObjectName(QStringLiteral("edtGoodsCode"));
    OpenScreenKeyboardOnDoubleClick(edtGoodsCode);
    edtGoodsName = new QLineEdit(this);
    edtGoodsName->setObjectName(QStringLiteral("edtGoodsName"));
    btnSearch = new QPushButton(QStringLiteral("Search"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // Keeps Enter in a filter field from pressing Search by way of the dialog's auto-default
    // button.
    btnSearch->setAutoDefault(false);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Search(); });

    grdStock = new DataGrid(this, QStringLiteral("grdStock"));
    grdStock->setDataSet(m_stock);
    GridColumns columns;
    auto column = [&](const QString &field, const QString &caption, int width) {
        GridColumn c;
        c.fieldName = field;
        c.caption = caption;
        c.width = width;
        c.readOnly = true;
        columns.append(c);
    };
    column(QStringLiteral("GoodsCode"), QStringLiteral("Code"), 130);
    column(QStringLiteral("GoodsName"), QStringLiteral("Name"), 240);
    column(QStringLiteral("BaseUnit"), QStringLiteral("Unit"), 70);
    column(QStringLiteral("Model"), QStringLiteral("Model"), 120);
    column(QStringLiteral("Quantity"), QStringLiteral("Quantity"), 100);
    // The footers are set by position: 0 is the code column and 4 the quantity. Inserting or
    // moving a column above means adjusting these numbers, or the total lands under another field.
    columns[0].footer = GridFooterKind::Text;
    columns[0].footerText = QStringLiteral("Total");
    columns[4].footer = GridFooterKind::Sum;
    grdStock->setColumns(columns);
    grdStock->setGridReadOnly(true);
    grdStock->setFooterVisible(true);

    lblStore = new QLabel(this);
    lblStore->setObjectName(QStringLiteral("lblStore"));

    auto *filters = new QHBoxLayout;
    auto *codeLabel = new QLabel(QStringLiteral("Goods Code"), this);
    auto *nameLabel = new QLabel(QStringLiteral("Goods Name"), this);
    filters->addWidget(codeLabel);
    filters->addWidget(edtGoodsCode, 1);
    filters->addSpacing(12);
    filters->addWidget(nameLabel);
    filters->addWidget(edtGoodsName, 2);
    filters->addSpacing(12);
    filters->addWidget(btnSearch);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(grdStock, 1);
    layout->addWidget(lblStore);
    resize(760, 520);
}

// The grid and m_stock are both children of the dialog and are deleted after this body has run.
// Detaching here means the grid no longer refers to the data set when that happens.
TfrmQryCKCurrStore::~TfrmQryCKCurrStore()
{
    grdStock->setDataSet(nullptr);
}

bool TfrmQryCKCurrStore::Search()
{
    // Set before the query, so the store is named even when the search fails.
    lblStore->setText(QStringLiteral("Local Warehouse: ") + PosContext.StoreName);
    // Trimming makes a field with nothing but spaces count as empty, which adds no condition.
    const StockQuery q = CurrentStockQuery(PosContext.StoreNo, edtGoodsCode->text().trimmed(),
                                           edtGoodsName->text().trimmed());
    try {
        m_stock->open(Stores::instance().server().db(), q.sql, q.params);
        return true;
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
}

void TfrmQryCKCurrStore::FormShow()
{
    // Has to come before Search, which reads both fields; otherwise filters from an earlier
    // showing would still limit the list.
    edtGoodsCode->clear();
    edtGoodsName->clear();
    Search();
}

// Returns null without showing a message of its own when the cashier lacks right 18, so the opener
// has to check the result.
QWidget *MakeCurrentStockWindow(QWidget *owner)
{
    if (!CashierMay(18))
        return nullptr;
    return new TfrmQryCKCurrStore(owner);
}

} // namespace till
