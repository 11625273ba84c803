/*
 * Runs the window shared by the three cash and bank bills, with the differences taken from the
 * bill's kind. The constructor hands tables, footer and line filter to the base and lays out the
 * header fields; saving first trims the lines and, for transfers, totals them, then passes on to
 * the base. Audit, anti-audit and reversal go through one posting method that works on the stored
 * bill. A check or posting returns empty text on success and the refusal otherwise.
 */
#include "documents/cash/CashWindows.h"

#include "common/Messages.h"
#include "platform/ui/MessageService.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/ShowMessage.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlCondition.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace
{

// Q_ASSERT is compiled out of release builds, so the class name must be one that has a kind.
const TCashBillKind &kindOf(const QString &windowClass)
{
    const TCashBillKind *k = CashBillKind(windowClass);
    Q_ASSERT(k);
    return *k;
}

bool emptyValue(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QString refuse(QWidget *focus, const QString &text)
{
    ShowError(text);
    if (focus)
        focus->setFocus();
    return text;
}

} // namespace

// mid(1) drops the leading T, so the base gets "frmCWBank" for TfrmCWBank.
TfrmCWBill::TfrmCWBill(const QString &windowClass, QWidget *parent)
    : TfrmRootOrderBill(windowClass.mid(1), parent), m_kind(kindOf(windowClass))
{
    const TBillCatalogueRow *row = BillCatalogueRow(windowClass);
    Q_ASSERT(row);
    strMDataSQL = row->HeaderKey;
    strDDataSQL = row->LinesKey;
    strMTableName = row->HeaderTable;
    strDTableName = row->LinesTable;
    strJBBillName = row->BillType;
    strModuleCName = m_kind.caption;
    slstFieldNames = m_kind.footer;
    // The last kept-line column is the base's; SaveBill drops the others' empty lines.
    strEmptyLineField = m_kind.keptLineColumns.last();
    // The doubled ampersand keeps Qt menus from taking it as a mnemonic; a window title needs a
    // single one, so "Saving && Drawing" becomes "Saving & Drawing".
    const QString shown = QString(m_kind.caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
    setWindowTitle(shown);
    lblTitle->setText(shown);

    int r = 2;
    if (!m_kind.perLine()) {
        suidbRePayName = addPicker(r, 0, m_kind.accountLabel, 4, QStringLiteral("RePayName"),
                                   QStringLiteral("suidbRePayName"), QStringLiteral("btSelectRePay"));
        addPicker(r++, 1, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
                  QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
        addPicker(r, 0, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"),
                  QStringLiteral("suidbEmployeeName"), QStringLiteral("btSelectEmployee"));
        addBoundEdit(r, 1, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
    } else {
        addPicker(r, 0, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
                  QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
        addPicker(r++, 1, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"),
                  QStringLiteral("suidbEmployeeName"), QStringLiteral("btSelectEmployee"));
        addBoundEdit(r, 0, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
        suidbAmount = addBoundEdit(r, 1, QStringLiteral("Amount"), QStringLiteral("Amount"),
                                   QStringLiteral("suidbAmount"), true);
        // Closed to typing because SaveBill fills it from the lines.
        suidbAmount->setEnabled(false);
    }
    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
}

QString TfrmCWBill::ValidateBill(DataSet &header, DataSet &lines)
{
    if (emptyValue(header.value(QStringLiteral("OrderDate"))))
        return refuse(dbOrderDate, QStringLiteral("Billing date can not be empty!"));
    // The account the bill posts to is its resolved key: a typed name that
    // names no account leaves nothing to post.
    if (!m_kind.perLine() && emptyValue(header.value(QStringLiteral("RePayType"))))
        return refuse(suidbRePayName, m_kind.accountEmptyText);
    if (lines.isEmpty())
        return refuse(nullptr, m_kind.noLinesText);
    return {};
}

QString TfrmCWBill::SaveBill(int flag)
{
    if (dtsDetail->isActive() && (intEdit == 1 || intEdit == 2)) {
        try {
            // A line still being edited has to be posted first, or the trimming and the total
            // would miss it. For a transfer the loop below removes lines without OutRePayType;
            // with the single column of the other two kinds it does not run.
            if (dtsDetail->state() != DataSet::State::Browse)
                dtsDetail->post();
            // Lines failing the filter are never stored; the base drops the
            // lines without its own column.
            for (int i = 0; i + 1 < m_kind.keptLineColumns.size(); ++i)
                DeleteEmptyRows(*dtsDetail, m_kind.keptLineColumns.at(i));
            if (m_kind.perLine() && dtsMain->isActive() && !dtsMain->isEmpty()) {
                // Lines without InRePayType may still be here, since the base drops them later, so
                // they are left out of the sum: 50, 30 and an unresolved 20 give 80.
                double total = 0;
                for (int i = 0; i < dtsDetail->recordCount(); ++i)
                    if (!emptyValue(dtsDetail->valueAt(i, strEmptyLineField)))
                        total += dtsDetail->valueAt(i, QStringLiteral("Amount")).toDouble();
                DetachedHandlers detached(*dtsMain, {QStringLiteral("Amount")});
                if (dtsMain->state() == DataSet::State::Browse)
                    dtsMain->edit();
                dtsMain->setValue(QStringLiteral("Amount"), total);
                dtsMain->post();
            }
        } catch (const std::exception &e) {
            return ShowSaveError(e);
        }
    }
    // Reached too when the block above was skipped; an error in it returns earlier, and the base
    // save is then not run.
    return TfrmRootOrderBill::SaveBill(flag);
}

QString TfrmCWBill::post(TCashAction action)
{
    // PostCashBill reports trouble by throwing, the status methods by their text; this is where
    // one becomes the other. The lambda is called for a reversal alone.
    try {
        PostCashBill(BillPosting::forLogin(), m_kind, action, ShownOrderNo(),
                     [this] { return BuildRedCopy(CashRedCopyColumns()); });
    } catch (const std::exception &e) {
        return ShowSaveError(e);
    }
    return {};
}

// The data sets passed in go unused: PostCashBill reads the bill again by its number, so what is
// posted is what the database holds.
QString TfrmCWBill::CheckBill(DataSet &, DataSet &)
{
    return post(TCashAction::Audit);
}

QString TfrmCWBill::UnCheckBill(DataSet &, DataSet &)
{
    return post(TCashAction::AntiAudit);
}

QString TfrmCWBill::RedBill(DataSet &, DataSet &)
{
    return post(TCashAction::Reversal);
}

void TfrmCWBill::ShowStateRefusal(const QString &text)
{
    MessageService::current().show(QString(), text, MsgIcon::Information, MsgButtons::Ok);
}

void TfrmCWBill::bQueryExecute()
{
    QueryBillList(*this, m_kind.listDialog.className, SqlCondition(QStringLiteral(" 1=1 ")));
}

namespace
{
// The caption comes from the row of className and the class from W, so the two must name the same
// window.
template <typename W>
WindowClass cashWindowClass(const QString &className)
{
    return MakeWindowClass<W>(className, kindOf(className).caption, WindowKind::MdiChild, WindowOpenMode::Once);
}
} // namespace

WindowClass TfrmCWExpense::windowClass()
{
    return cashWindowClass<TfrmCWExpense>(QStringLiteral("TfrmCWExpense"));
}

WindowClass TfrmCWIncome::windowClass()
{
    return cashWindowClass<TfrmCWIncome>(QStringLiteral("TfrmCWIncome"));
}

WindowClass TfrmCWBank::windowClass()
{
    return cashWindowClass<TfrmCWBank>(QStringLiteral("TfrmCWBank"));
}

QStringList RegisterCashWindows()
{
    QStringList added;
    // Taken by value so that add can take it over; the name is copied beforehand because cls may
    // be empty after the move. A refused add leaves the name out of the result.
    for (WindowClass cls : {TfrmCWExpense::windowClass(), TfrmCWIncome::windowClass(), TfrmCWBank::windowClass()}) {
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    added << RegisterBillListWindows(CashBillListDialogs());
    return added;
}
