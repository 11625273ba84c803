/*
 * Lets goods prices be edited in a query window and picks the window type for a catalogue row.
 * FormShow collects the writable columns in m_editable, opens the grid for editing and turns the
 * toolbar's tbC action into "Save"; until it has run, m_editable is empty and a save writes
 * nothing. tbCClick then walks the rows of dtsReport, compares current with original values and
 * sends one update per changed row, all in one transaction. commitUpdates follows the database
 * commit, never precedes it.
 */
#include "queries/base/SetGoodsPrice.h"
#include "queries/base/RootQryChart.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/DownLog.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "core/routines/SqlDictionary.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace
{
const QString kTable = QStringLiteral("JBGoods");
const QString kKey = QStringLiteral("GoodsNo");
} // namespace

TfrmSetGoodsPrice::TfrmSetGoodsPrice(const TQueryRow &row, QWidget *parent) : TfrmQueryWindow(row, parent)
{
    connect(tbC, &QAction::triggered, this, [this] { tbCClick(); });
}

TfrmQueryWindow *CreateQueryWindow(const TQueryRow &row, QWidget *owner)
{
    if (row.WindowClass.compare(QLatin1String("TfrmSetGoodsPrice"), Qt::CaseInsensitive) == 0)
        return new TfrmSetGoodsPrice(row, owner);
    if (!row.Options.ChartColumns.isEmpty())
        return new TfrmRootQryChart(row, owner);
    return new TfrmQueryWindow(row, owner);
}

void TfrmSetGoodsPrice::FormShow()
{
    TfrmQueryWindow::FormShow();
    // Editable where the dictionary says so; only columns of the goods table.
    m_editable.clear();
    // isSqlName matters because tbCClick puts these names into the statement text, where only
    // values can be bound. The key stays out since the update finds its row by it.
    for (const TModuleField &f : OpenModuleFields(strMDataSQL))
        if (!f.ReadFlag && dtsReport->hasField(f.SqFieldName) && isSqlName(f.SqFieldName) &&
            f.SqFieldName.compare(kKey, Qt::CaseInsensitive) != 0)
            m_editable << f.SqFieldName;
    dbgReport->setGridReadOnly(false);
    tbC->setText(QStringLiteral("Save"));
    tbC->setVisible(true);
    btnTime->setVisible(false);
    for (QAction *a : {bOtherB, bOtherA, bExcel})
        a->setVisible(false);
    btnPrint->setVisible(false);
    // A widget placed in a QToolBar is shown and hidden through its action, so hiding the buttons
    // alone would not last.
    for (QAction *a : ToolBar->actions())
        if (ToolBar->widgetForAction(a) == btnTime || ToolBar->widgetForAction(a) == btnPrint)
            a->setVisible(false);
    pnlQueryExplain->setVisible(false);
}

QStringList TfrmSetGoodsPrice::EditableColumns() const
{
    return m_editable;
}

void TfrmSetGoodsPrice::ShowDrillDown(int) {}

bool TfrmSetGoodsPrice::tbCClick()
{
    if (!HasRight(LoginContext.UserNo, strModuleNo, QStringLiteral("bEdit"))) {
        ShowHint(QStringLiteral("You are not authorized to use this function!"));
        return false;
    }
    DataSet &ds = *dtsReport;
    if (!ds.isActive())
        return false;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    const int current = ds.recNo();
    try {
        // Posts an edit still open in the grid, so that the loop sees its row as modified.
        if (ds.state() != DataSet::State::Browse)
            ds.post();
        Transaction tr(db);
        for (int i = 0; i < ds.recordCount(); ++i) {
            ds.moveTo(i);
            if (ds.rowStatus() != DataSet::RowStatus::Modified)
                continue;
            const QVariant goods = ds.originalValue(kKey);
            if (goods.isNull())
                continue;
            QStringList sets;
            SqlParams params{{QStringLiteral("goods"), goods}};
            for (const QString &column : std::as_const(m_editable)) {
                const QVariant now = ds.value(column);
                const QVariant was = ds.originalValue(column);
                // Null is compared separately because QVariant may call a null equal to 0 or an
                // empty text; clearing a price of 0 is still a change.
                if (now == was && now.isNull() == was.isNull())
                    continue;
                // Numbered by the changes so far: two changed columns become :v0 and :v1, which
                // cannot clash with :goods.
                const QString name = QStringLiteral("v%1").arg(sets.size());
                sets << sqlName(column) + QStringLiteral(" = :") + name;
                params.append({name, now});
            }
            if (sets.isEmpty())
                continue;
            // GoodsNo must match exactly one row; a count of 0 throws before tr.commit(), so one
            // vanished goods stops the whole save.
            if (sqlCommand(db,
                           QStringLiteral("update JBGoods set ") + sets.join(QStringLiteral(", ")) +
                               QStringLiteral(" where GoodsNo = :goods"),
                           params) != 1)
                throw DbError(QStringLiteral("The goods [%1] no longer exists.").arg(goods.toString()));
            RaiseDownLogNo(db, kTable, kKey, goods);
        }
        tr.commit();
        ds.commitUpdates();
    } catch (const DbError &e) {
        // A lost connection is left to the caller; other database errors are reported here and
        // return false.
        if (e.connectionLost())
            throw;
        ds.moveTo(current);
        // A duplicate key has its own text; anything else says what failed.
        if (e.sqlState() == QLatin1String("23505"))
            ShowHint(QStringLiteral("saving data has failed. The same code exists!"));
        else
            ShowError(e.message());
        return false;
    }
    ds.moveTo(current);
    ShowHint(QStringLiteral("Saving the data has succeeded!"));
    return true;
}
