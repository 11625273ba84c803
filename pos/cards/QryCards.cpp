/*
 * Builds the member card window on top of TillList and fills it from the store of the work mode.
 * Search turns the filters into bound parameters, runs the query, fills the grid and then names
 * the listed card type. AddCards runs the issue form through the replaceable RunAddCards and
 * searches again with the filters as they stand, so a new card of another type does not show up.
 * RegisterCardWindows makes the class known to the till's windows.
 */
#include "pos/cards/QryCards.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "pos/cards/AddCards.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/core/TillWindows.h"
#include "pos/sale/TillTable.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>

namespace till
{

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
    // The name follows the column's spelling in QTCards, capital A included; a corrected spelling
    // would no longer match the column.
    addFilter(QStringLiteral("Cardholder name"), QStringLiteral("HolderNAme"));
    addFilter(QStringLiteral("Tel"), QStringLiteral("Telephone"));
    m_filters->addWidget(new QLabel(QStringLiteral("Card type"), this));
    cboCardType = new QComboBox(this);
    cboCardType->setObjectName(QStringLiteral("cboCardType"));
    // The first item of a new combo box becomes current, so the list starts with the common cards.
    cboCardType->addItems({QStringLiteral("Common card"), QStringLiteral("Saving card")});
    m_filters->addWidget(cboCardType);
    m_filters->addWidget(btnSearch);
    lblFilter = new QLabel(this);
    lblFilter->setObjectName(QStringLiteral("lblFilter"));
    // Puts the line directly below the filters: with the filters at index 0 it goes to index 1.
    // The cast gives null for a layout that is not a box, and the label then stays outside the
    // layout.
    if (auto *root = qobject_cast<QBoxLayout *>(layout()))
        root->insertWidget(root->indexOf(m_filters) + 1, lblFilter);
    btnExport = addButton(QStringLiteral("Export"), QStringLiteral("btnExport"), [this] { Export(grdList); });
    btnAddCards =
        addButton(QStringLiteral("Add member cards"), QStringLiteral("btnAddCards"), [this] { AddCards(); });
    resize(1040, 560); // four filters and two buttons in one row
    // exec() returns only when the form is closed, so the search in AddCards runs after the card
    // has been written.
    RunAddCards = [this] {
        TfrmQTAddCards form(this);
        form.exec();
    };
}

void TfrmQryCards::Search()
{
    // The type condition is fixed in the statement and bound as :type; the conditions of the text
    // filters come back as SQL and take the place of %1.
    SqlParams params{{"type", ContainsPattern(cboCardType->currentText())}};
    const QString where = containsConditions(params);
    // The 13 columns stand in the order of the 13 headings given in the constructor; change both
    // together. Both sides of the type comparison are lowered, so case does not matter, and a
    // backslash makes a following % or _ literal.
    QSqlQuery q = byMode().exec(
        QStringLiteral(
            "select CardsCode, HolderNAme, CardType, SalesType, Sex, BirhtDate, Telephone, Address,"
            " SendDate, SendOperator, Amount, TotalSaleAmount, PointTotal from QTCards"
            " where lower(CardType) like lower(:type) escape '\\'%1 order by CardsCode")
            .arg(where),
        params);
    FillTillTable(grdList, q);
    // Set after the query, so a search that throws there leaves the old text.
    lblFilter->setText(QStringLiteral("Listed: %1 only. Choose another card type and press Search to list the others.")
                           .arg(cboCardType->currentText()));
}

void TfrmQryCards::AddCards()
{
    if (!PosContext.Online) {
        ShowHint(QStringLiteral("This function will take affect only under the [linked-net sale] mode!"));
        return;
    }
    RunAddCards();
    // The form reports no result, so the list is read again even if no card was issued. Search
    // lets database errors out; here they end as a message.
    try {
        Search();
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

QStringList RegisterCardWindows()
{
    return AddTillWindowClasses(
        {MakeTillWindowClass<TfrmQryCards>(TillWindow::Cards, QStringLiteral("member cards data"))});
}

} // namespace till
