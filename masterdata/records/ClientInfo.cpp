/*
 * Builds the client list window and the client edit dialog on top of the shared partner dialog.
 * One constant supplies the captions and column names that turn the partner dialog into the client
 * one; the constructor then appends a row to its basic page and adds a page of six classification
 * combo boxes. Opening the dialog fills those lists first, lets the base prepare the row, and
 * binds the client's own controls last. Validation and saving run the base step first and then
 * treat the columns that only clients have. The combo arrays and the classification table are
 * matched by index, so their orders must stay equal.
 */
#include "masterdata/records/ClientInfo.h"

#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

using namespace RecordForm;

namespace
{
// The values are matched to the members of PartnerKind by position and are nearly all strings, so
// two swapped entries still compile and merely put a caption or column in the wrong role.
const PartnerKind ClientKind{
    "frmClientEdit",
    "Client Edit",
    "ClientCode",
    "ClientName",
    "TypeNo",
    "TypeName",
    "Client Type",
    "TfrmClientTpye",
    "NeedRecive",
    "SDayMax",
    "SAmountMax",
    "Sales price ",
    "Address 2",
    "Initial Receivable",
    "SaleCount",
    "Sales Times",
    "SaleAmount",
    "Sales Amount",
    "The name of client can not be empty",
    "The code of client can not be empty",
    false,
};

// A classification list: the client's column, its table, key and shown name.
struct Classification {
    const char *field, *table, *key, *name;
};
// Entry i fills and binds combo i of the dialog: entry 1, KHBSourece, belongs to cmbSource. The
// names go into SQL and field lookups as they stand, so their spelling has to match the schema.
const Classification Classifications[] = {
    {"ClientLevelNo", "JBClientLevel", "ClientLevelNo", "LevelName"},
    {"KHSoureceNo", "KHBSourece", "KHSoureceNo", "KHSoureceName"},
    {"KHStatusNo", "KHBStatus", "KHStatusNo", "KHStatusNAme"},
    {"CreditNo", "KHBCreditLevel", "CreditNo", "CreaditNAme"},
    {"ClientKindNo", "KHBClientKind", "ClientKindNo", "ClientKindName"},
    {"IndustryNo", "KHBIndustry", "IndustryNo", "IndustryName"},
};

// to_regclass yields null for an unknown table instead of raising an error, so a missing table is
// an ordinary false here. The name is bound in lower case, the form PostgreSQL gives to unquoted
// names: JBClientLevel is looked up as jbclientlevel.
bool tableExists(const QString &table)
{
    return sqlScalar(DMFM.PADOConnetion1(), QStringLiteral("select to_regclass(:TableName) is not null"),
                     {{QStringLiteral("TableName"), table.toLower()}})
        .toBool();
}
} // namespace

TfrmClientInfo::TfrmClientInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmClientInfo"), parent)
{
    setWindowTitle(QStringLiteral("Client"));
    strMDataSQL = QStringLiteral("SQLClient");
    strMTableName = QStringLiteral("JBClient");
    // True for every row, so the list itself adds no restriction.
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("ClientNo");
    TypeTableName = QStringLiteral("JBClientType");
    BTypeNo = QStringLiteral("TypeNo");
    BTypeCode = QStringLiteral("TypeCode");
    BTypeName = QStringLiteral("TypeName");
    ParentFieldName = QStringLiteral("ParentNo");
    TypeAutoCodeField = QStringLiteral("t.AutoCode");
    // The panel's conditions use the alias "a", so the list's query must give the client table
    // that alias.
    pnlQuickSearch = new QuickSearchPanel(this, QStringLiteral("a.ClientCode"), QStringLiteral("a.ClientName"));
}

TfrmRootSet *TfrmClientInfo::CreateRootSetForm()
{
    return new TfrmClientEdit(this);
}

WindowClass TfrmClientInfo::windowClass()
{
    return MakeWindowClass<TfrmClientInfo>(QStringLiteral("TfrmClientInfo"), QStringLiteral("Client"), WindowKind::MdiChild, WindowOpenMode::Once);
}

// ---------------------------------------------------------------- dialog

TfrmClientEdit::TfrmClientEdit(QWidget *parent) : TfrmPartnerEdit(ClientKind, parent)
{
    suidbLegMan = lineEdit(tsBase, "suidbLegMan");
    chkNew = new QCheckBox(QStringLiteral("New Client"), tsBase);
    chkNew->setObjectName(QStringLiteral("chkNew"));
    // nextRow is the first row the partner dialog left free. The check box goes into the right
    // half of the same row, and only then does the counter advance.
    addRow(baseGrid, nextRow, 0, QStringLiteral("Legal "), suidbLegMan);
    baseGrid->addWidget(chkNew, nextRow++, 3);

    // Created without a parent; addTab hands the page to the tab widget, which owns it from then
    // on.
    tsDetail = new QWidget;
    tsDetail->setObjectName(QStringLiteral("tsDetail"));
    pgcInfo->addTab(tsDetail, QStringLiteral("Detail Info"));
    // Addresses of the members, so that the loop below can create the boxes and store them through
    // the array.
    QComboBox **combos[] = {&cmbClientLevel, &cmbSource, &cmbStatus, &cmbCredit, &cmbClientKind, &cmbIndustry};
    const char *names[] = {"cmbClientLevel", "cmbSource", "cmbStatus", "cmbCredit", "cmbClientKind", "cmbIndustry"};
    const char *captions[] = {"Client Level",  "Customers resource", "Customers state",
                              "Credit rank",   "Customer type",      "Industry type"};
    auto *grid = new QGridLayout(tsDetail);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    for (int i = 0; i < 6; ++i) {
        *combos[i] = new QComboBox(tsDetail);
        (*combos[i])->setObjectName(QString::fromLatin1(names[i]));
        // Two boxes to a row: i = 3, "Credit rank", lands in row 1 on the right. Six boxes fill
        // rows 0 to 2, which is why the description goes into row 3.
        addRow(grid, i / 2, i % 2, QString::fromLatin1(captions[i]), *combos[i]);
    }
    suidbDemand = new QPlainTextEdit(tsDetail);
    suidbDemand->setObjectName(QStringLiteral("suidbDemand"));
    suidbDemand->setTabChangesFocus(true);
    addRow(grid, 3, 0, QStringLiteral("Requirement description"), suidbDemand);
    // addRow gave the text one cell; it is taken out and put back across columns 1 to 3, while its
    // label stays where it is.
    grid->removeWidget(suidbDemand);
    grid->addWidget(suidbDemand, 3, 1, 1, 3);
    grid->setRowStretch(3, 1);
}

void TfrmClientEdit::OpenClassifications()
{
    QComboBox *combos[] = {cmbClientLevel, cmbSource, cmbStatus, cmbCredit, cmbClientKind, cmbIndustry};
    for (int i = 0; i < 6; ++i) {
        const Classification &c = Classifications[i];
        const QString table = QString::fromLatin1(c.table);
        // The check comes first because selecting from a missing table would raise a database
        // error. Clearing also drops entries left from an earlier filling.
        if (!tableExists(table)) {
            combos[i]->clear();
            continue;
        }
        // Sorted by the shown name and then by the key, so entries with equal names keep a fixed
        // order. Table and column names cannot be bound as values, hence they are put into the
        // text, from the constant table only.
        fillCombo(combos[i],
                  QStringLiteral("select %1, %2 from %3 order by 2, 1")
                      .arg(sqlName(QString::fromLatin1(c.key)), sqlName(QString::fromLatin1(c.name)), sqlName(table)),
                  {}, true);
    }
}

void TfrmClientEdit::IniForm()
{
    // The lists come before the row and the bindings, so that a stored key finds its entry when
    // its combo is bound.
    OpenClassifications();
    TfrmPartnerEdit::IniForm();
    dsBaseInfo->bind(suidbLegMan, QStringLiteral("LegMan"));
    dsBaseInfo->bind(chkNew, QStringLiteral("NewFlag"));
    dsBaseInfo->bind(suidbDemand, QStringLiteral("Demand"));
    QComboBox *combos[] = {cmbClientLevel, cmbSource, cmbStatus, cmbCredit, cmbClientKind, cmbIndustry};
    for (int i = 0; i < 6; ++i)
        dsBaseInfo->bind(combos[i], QString::fromLatin1(Classifications[i].field));
}

bool TfrmClientEdit::ValidateData()
{
    if (!TfrmPartnerEdit::ValidateData())
        return false;
    // A classification left on the empty entry is saved as null, meaning "none", rather than as a
    // blank key.
    for (const Classification &c : Classifications)
        nullWhenBlank(*dtsBaseInfo, QString::fromLatin1(c.field));
    zeroWhenNull(*dtsBaseInfo, QStringLiteral("NewFlag"));
    return true;
}

bool TfrmClientEdit::SaveData()
{
    // Read before the base saves, so the answer does not depend on what saving does to the flag.
    // The visibility mark is set only for a new client and only when a user is logged in.
    const bool isNew = EditFlag() == efAdd;
    const bool written = TfrmPartnerEdit::SaveData();
    // Inside the save's transaction: the creator keeps seeing the new client.
    if (isNew && !LoginContext.UserNo.isEmpty())
        SetClientOperatorRight(DMFM.PADOConnetion1(), dtsBaseInfo->text(TableKey), LoginContext.UserNo, false);
    return written;
}

void TfrmClientEdit::AddData()
{
    TfrmPartnerEdit::AddData();
    // The next client gets its own creator's mark, not the marks of this one.
    if (EditFlag() == efAdd && dtsBaseInfo->isActive() && dtsBaseInfo->recNo() >= 0)
        showField(*dtsBaseInfo, QStringLiteral("OperatorRight"), QVariant());
}

WindowClass TfrmClientEdit::windowClass()
{
    return MakeWindowClass<TfrmClientEdit>(QStringLiteral("TfrmClientEdit"), QStringLiteral("Client Edit"), WindowKind::Dialog, WindowOpenMode::Dialog);
}
