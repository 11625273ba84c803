#include "pos/cards/QryCards.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/XlsxWriter.h"
#include "pos/cards/AddCards.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/core/TillWindows.h"
#include "pos/sale/TillTable.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace till
{

namespace
{
// Balance, total consumption and points: the grid's last three columns.
constexpr int FirstNumberColumn = 10;
} // namespace

TfrmQryCards::TfrmQryCards(QWidget *parent)
    : TillList(QStringLiteral("frmQryCards"), QStringLiteral("member cards data"), 14,
               QStringLiteral("Current mode："),
               {QStringLiteral("Card Id"), QStringLiteral("Cardholder "), QStringLiteral("Card Type"),
                QStringLiteral("Concession method"), QStringLiteral("Sex"), QStringLiteral("Birth of date"),
                QStringLiteral("Tel"), QStringLiteral("Address"),
                QStringLiteral("The date of delivering card"), QStringLiteral("Delivering person"),
                QStringLiteral("Surplus money inside the card"),
                QStringLiteral("Accumulative total of consumption "), QStringLiteral("Total mark")},
               parent)
{
    // The edits' names are the columns they filter.
    addFilter(QStringLiteral("Card Id"), QStringLiteral("CardsCode"));
    addFilter(QStringLiteral("Cardholder name"), QStringLiteral("HolderNAme"));
    addFilter(QStringLiteral("Tel"), QStringLiteral("Telephone"));
    m_filters->addWidget(new QLabel(QStringLiteral("Card type"), this));
    cboCardType = new QComboBox(this);
    cboCardType->setObjectName(QStringLiteral("cboCardType"));
    cboCardType->addItems({QStringLiteral("Common card"), QStringLiteral("Saving card")});
    m_filters->addWidget(cboCardType);
    m_filters->addWidget(btnSearch);
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setAutoDefault(false);
    m_filters->addWidget(btnExport);
    connect(btnExport, &QPushButton::clicked, this, [this] { Export(); });
    AskExportFile = [this] { return QFileDialog::getSaveFileName(this, QStringLiteral("Export")); };
    btnAddCards = new QPushButton(QStringLiteral("Add member cards"), this);
    btnAddCards->setObjectName(QStringLiteral("btnAddCards"));
    btnAddCards->setAutoDefault(false);
    m_filters->addWidget(btnAddCards);
    connect(btnAddCards, &QPushButton::clicked, this, &TfrmQryCards::AddCards);
    resize(1040, 560); // four filters and two buttons in one row
    RunAddCards = [this] {
        TfrmQTAddCards form(this);
        form.exec();
    };
}

void TfrmQryCards::Search()
{
    SqlParams params{{"type", ContainsPattern(cboCardType->currentText())}};
    const QString where = containsConditions(params);
    QSqlQuery q = byMode().exec(
        QStringLiteral(
            "select CardsCode, HolderNAme, CardType, SalesType, Sex, BirhtDate, Telephone, Address,"
            " SendDate, SendOperator, Amount, TotalSaleAmount, PointTotal from QTCards"
            " where lower(CardType) like lower(:type) escape '\\'%1 order by CardsCode")
            .arg(where),
        params);
    FillTillTable(grdList, q);
}

void TfrmQryCards::AddCards()
{
    if (!PosContext.Online) {
        ShowHint(QStringLiteral("This function will take affect only under the [linked-net sale] mode!"));
        return;
    }
    RunAddCards();
    try {
        Search();
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

bool TfrmQryCards::Export()
{
    if (grdList->rowCount() == 0) {
        ShowHint(QStringLiteral("No data can be export!"));
        return false;
    }
    const QString chosen = AskExportFile();
    if (chosen.isEmpty())
        return false;
    try {
        XlsxWriter sheet(chosen + QStringLiteral(".xls"));
        QList<int> shown;
        QList<XlsxColumn> columns;
        for (int c = 0; c < grdList->columnCount(); ++c) {
            if (grdList->isColumnHidden(c))
                continue;
            shown << c;
            columns.append({grdList->horizontalHeaderItem(c)->text(), grdList->columnWidth(c)});
        }
        sheet.setColumns(columns);
        for (int r = 0; r < grdList->rowCount(); ++r) {
            QVariantList values;
            for (int c : shown) {
                const QString text = grdList->item(r, c) ? grdList->item(r, c)->text() : QString();
                // Amounts and points as numbers, the rest as the grid shows it.
                bool number = false;
                const double value = text.toDouble(&number);
                values << (number && c >= FirstNumberColumn ? QVariant(value) : QVariant(text));
            }
            sheet.addRow(values);
        }
        sheet.commit();
    } catch (const SheetError &e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

QStringList RegisterCardWindows()
{
    return AddTillWindowClasses(
        {MakeTillWindowClass<TfrmQryCards>(TillWindow::Cards, QStringLiteral("member cards data"))});
}

} // namespace till
