/*
 * Edits two sets of options, each kept as one row of its own table: QTSysSet for the tills,
 * MB_SysSet for the mobile client. Each dialog binds its controls in the constructor, opens the
 * first row by key in IniForm and collects the edits in its DataSet. Saving runs SaveSettingsRow
 * inside a Transaction, commits, calls commitUpdates on the DataSet and closes, in that order. On
 * a database error the till dialog lets the exception out, while the mobile dialog shows a message
 * and stays open unless the connection is lost.
 */
#include "masterdata/pos/SysSetWindows.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
// Key column of both settings tables: it picks the row to open, is filled on a first insert and
// finds the row again for an update.
const QString SettingsKey = QStringLiteral("SysSetNo");
// The key of the one settings row a first save inserts.
constexpr int SettingsRowKey = 1;

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QGroupBox *group(QWidget *parent, const QString &caption, QGridLayout *&grid)
{
    auto *box = new QGroupBox(caption, parent);
    grid = new QGridLayout(box);
    grid->setColumnStretch(1, 1);
    return box;
}

// Appends below what the grid already holds. An empty QGridLayout reports one row, so the first
// control lands in row 1 and row 0 stays unused.
void addRow(QGridLayout *grid, const QString &caption, QWidget *control)
{
    RecordForm::addRow(grid, grid->rowCount(), 0, caption, control);
}

// Opens the first settings row of `table` (none when the table is empty).
void openFirstRow(DataSet *ds, const QString &table)
{
    ds->close();
    // Ordering by the key makes the choice repeatable when a table holds several rows: of keys 1
    // and 4, row 1 is opened each time.
    ds->open(DMFM.PADOConnetion1(),
             QStringLiteral("select * from %1 order by %2 limit 1").arg(sqlName(table), sqlName(SettingsKey)));
}
} // namespace

// Brings the row into edit state, fills the gaps and writes it. Commit and commitUpdates are left
// to the caller, since only the caller knows when the transaction has succeeded.
void SaveSettingsRow(DataSet &ds, const QSqlDatabase &db, const QString &table, const QStringList &zeroFields)
{
    // There are three cases: no row yet, a row only looked at, and a row already being edited,
    // which must be left alone because it holds the user's input. Saving an untouched dialog on an
    // empty table therefore still inserts a row.
    if (ds.recNo() < 0)
        ds.append(); // the table is empty: its first row
    else if (!RecordForm::editing(ds))
        ds.edit();
    // A stored row keeps its key: one with SysSetNo 3 is updated as 3. Only a new row, whose key
    // is still NULL, gets 1.
    if (ds.value(SettingsKey).isNull())
        ds.setValue(SettingsKey, SettingsRowKey);
    // A switch that was not touched can still be NULL on a new row. Only NULL is replaced, so a
    // stored 1 stays 1.
    for (const QString &field : zeroFields)
        if (ds.value(field).isNull())
            ds.setValue(field, 0);
    ds.post();
    try {
        ds.applyUpdates(db, table, {SettingsKey});
    } catch (...) {
        ds.edit(); // kept as typed, for another try
        throw;
    }
}

// ---------------------------------------------------------------- till settings

TfrmSHOPSysSet::TfrmSHOPSysSet(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmSHOPSysSet"), parent)
{
    setWindowTitle(QStringLiteral("Front-Gathering setting"));
    // Both objects are children of the dialog and go with it. The DataSet stays closed until
    // IniForm, when the controls are already bound.
    dtsSysSet = new DataSet(this);
    dtsSysSet->setObjectName(QStringLiteral("dtsSysSet"));
    dsSysSet = new DataBinding(dtsSysSet, this);

    QGridLayout *tabGrid = nullptr, *printGrid = nullptr, *otherGrid = nullptr;
    QGroupBox *tabBox = group(this, QStringLiteral("Tab Setting"), tabGrid);
    QGroupBox *printBox = group(this, QStringLiteral("Print Content"), printGrid);
    QGroupBox *otherBox = group(this, QStringLiteral("Other Settting"), otherGrid);

    suidbHeader = RecordForm::lineEdit(tabBox, "suidbHeader");
    suidbHeaderExplain = RecordForm::lineEdit(tabBox, "suidbHeaderExplain");
    suidbFooter = RecordForm::lineEdit(tabBox, "suidbFooter");
    suidbFooterExplain = RecordForm::lineEdit(tabBox, "suidbFooterExplain");
    suidbPrintContent = new QComboBox(tabBox);
    suidbPrintContent->setObjectName(QStringLiteral("suidbPrintContent"));
    suidbPrintContent->addItems({QStringLiteral("Name+Qty+Price+Amount"), QStringLiteral("Code+Qty+Price+Amount"),
                                 QStringLiteral("Bar Code+Qty+Price+Amount")});
    addRow(tabGrid, QStringLiteral("Tab title 1"), suidbHeader);
    addRow(tabGrid, QStringLiteral("Tab title 2"), suidbHeaderExplain);
    addRow(tabGrid, QStringLiteral("Tab footnote 1"), suidbFooter);
    addRow(tabGrid, QStringLiteral("Tab footnote 2"), suidbFooterExplain);
    addRow(tabGrid, QStringLiteral("Content"), suidbPrintContent);

    suidbPrintDiscount = checkBox(printBox, "suidbPrintDiscount", QStringLiteral("Discount column"));
    suidbPrintVIPCards = checkBox(printBox, "suidbPrintVIPCards", QStringLiteral("Member Card"));
    suidbPrintOrderNo = checkBox(printBox, "suidbPrintOrderNo", QStringLiteral("bill No."));
    suidbPrintDiscAmount = checkBox(printBox, "suidbPrintDiscAmount", QStringLiteral("Discount amount"));
    suidbPrintPosEmployee = checkBox(printBox, "suidbPrintPosEmployee", QStringLiteral("Shopping Guide"));
    int n = 0;
    for (QCheckBox *box : {suidbPrintDiscount, suidbPrintVIPCards, suidbPrintOrderNo, suidbPrintDiscAmount,
                           suidbPrintPosEmployee}) {
        // Three boxes to a row: n = 0 to 2 fill row 0, n = 3 and 4 go to row 1, columns 0 and 1.
        printGrid->addWidget(box, n / 3, n % 3);
        ++n;
    }

    suidbAmountPonit = RecordForm::lineEdit(otherBox, "suidbAmountPonit");
    suidbPerAmount = RecordForm::lineEdit(otherBox, "suidbPerAmount");
    suidbSPNotDiscount = checkBox(otherBox, "suidbSPNotDiscount", QStringLiteral("No marks for sales  promotion"));
    suidbVIPNotDiscount = checkBox(otherBox, "suidbVIPNotDiscount", QStringLiteral("No marks for member price"));
    suiDBChkVoucher = checkBox(otherBox, "suiDBChkVoucher", QStringLiteral("Voucher must be input code"));
    addRow(otherGrid, QStringLiteral("Decimal digits of the amount:"), suidbAmountPonit);
    addRow(otherGrid, QStringLiteral("Consumption amount of one mark"), suidbPerAmount);
    for (QCheckBox *box : {suidbSPNotDiscount, suidbVIPNotDiscount, suiDBChkVoucher})
        otherGrid->addWidget(box, otherGrid->rowCount(), 0, 1, 2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabBox);
    layout->addWidget(printBox);
    layout->addWidget(otherBox);
    layout->addStretch(1);
    // ButtonRow sets btnSave and btnCancel, so the two can be connected only after this call.
    layout->addLayout(ButtonRow(btnSave, btnCancel, QStringLiteral("btnSave"), QStringLiteral("btnCancel"),
                                QStringLiteral("Save"), QStringLiteral("Cancel")));
    setMinimumWidth(420);

    // Control and field names differ in places, such as suidbPrintVIPCards and PrintCardNo, or
    // suidbPerAmount and PerJFAmount; the right side must be the column of QTSysSet. A check box
    // added here also belongs in the field list of SaveClick, or its field can be stored as NULL.
    const QList<QPair<QWidget *, const char *>> bindings{
        {suidbHeader, "Header"},
        {suidbHeaderExplain, "HeaderExplain"},
        {suidbFooter, "Footer"},
        {suidbFooterExplain, "FooterExplain"},
        {suidbPrintContent, "PrintContent"},
        {suidbPrintDiscount, "PrintDiscount"},
        {suidbPrintVIPCards, "PrintCardNo"},
        {suidbPrintOrderNo, "PrintOrderNo"},
        {suidbPrintDiscAmount, "PrintDisAmount"},
        {suidbPrintPosEmployee, "PrintPOSEmployee"},
        {suidbAmountPonit, "AmountPoint"},
        {suidbPerAmount, "PerJFAmount"},
        {suidbSPNotDiscount, "SPNotDiscount"},
        {suidbVIPNotDiscount, "VIPNotDiscount"},
        {suiDBChkVoucher, "Voucher"},
    };
    for (const auto &[control, field] : bindings)
        dsSysSet->bind(control, QString::fromLatin1(field));

    connect(btnSave, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmSHOPSysSet::IniForm()
{
    TfrmRootDialog::IniForm();
    openFirstRow(dtsSysSet, QStringLiteral("QTSysSet"));
    // Nothing stored yet: the list shows its first entry (the binding starts
    // the table's first row with it).
    if (dtsSysSet->recNo() < 0)
        suidbPrintContent->setCurrentIndex(0);
}

// Returns true only after the row is committed. When the database refuses it, the exception skips
// both commitUpdates and accept, so the dialog stays open with its input.
bool TfrmSHOPSysSet::SaveClick()
{
    if (suidbPrintContent->currentText().isEmpty()) {
        ShowHint(QStringLiteral("Please choose the content of the tab setting!"));
        return false;
    }
    DataSet &ds = *dtsSysSet;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    {
        Transaction tx(db);
        // The list names the fields of the eight check boxes. Texts, numbers and PrintContent are
        // not in it, so this call does not turn their NULL into 0.
        SaveSettingsRow(ds, db, QStringLiteral("QTSysSet"),
                        {QStringLiteral("PrintDiscount"), QStringLiteral("PrintCardNo"), QStringLiteral("PrintOrderNo"),
                         QStringLiteral("PrintDisAmount"), QStringLiteral("PrintPOSEmployee"),
                         QStringLiteral("SPNotDiscount"), QStringLiteral("VIPNotDiscount"), QStringLiteral("Voucher")});
        tx.commit();
    }
    // Comes after the commit: if it ran earlier and the commit then failed, the DataSet would
    // count changes as stored that the database does not have.
    ds.commitUpdates();
    accept();
    return true;
}

WindowClass TfrmSHOPSysSet::windowClass()
{
    return MakeWindowClass<TfrmSHOPSysSet>(QStringLiteral("TfrmSHOPSysSet"), QStringLiteral("Front-Gathering setting"),
                                           WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------- mobile settings

TfrmMobileSet::TfrmMobileSet(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmMobileSet"), parent)
{
    setWindowTitle(QStringLiteral("Mobile Paramters"));
    dtsMobileSet = new DataSet(this);
    dtsMobileSet->setObjectName(QStringLiteral("dtsMobileSet"));
    dsMobileSet = new DataBinding(dtsMobileSet, this);

    QGridLayout *reportGrid = nullptr, *chartGrid = nullptr;
    QGroupBox *reportBox = group(this, QStringLiteral("Default Report "), reportGrid);
    QGroupBox *chartBox = group(this, QStringLiteral("Default chart"), chartGrid);
    suidbAddGoodsCount = RecordForm::lineEdit(reportBox, "suidbAddGoodsCount");
    suidbRptLines = RecordForm::lineEdit(reportBox, "suidbRptLines");
    addRow(reportGrid, QStringLiteral("Lines When Add Goods"), suidbAddGoodsCount);
    addRow(reportGrid, QStringLiteral("Line When Show Report"), suidbRptLines);

    suiDBChart3D = checkBox(chartBox, "suiDBChart3D", QStringLiteral("2D"));
    chartGrid->addWidget(suiDBChart3D, 0, 0, 1, 2);
    suiDBChartMonth = radioGroup("suiDBChartMonth", QStringLiteral("Date Type"), QStringLiteral("Total by Date"),
                                 QStringLiteral("Total by Month"), QStringLiteral("ChartMonth"));
    suiDBChartQuantityTotal =
        radioGroup("suiDBChartQuantityTotal", QStringLiteral("Total Type"), QStringLiteral("Total By Amount"),
                   QStringLiteral("Total By Quantity"), QStringLiteral("ChartQuantityTotal"));
    suiDBChartBar = radioGroup("suiDBChartBar", QStringLiteral("Chart Type"), QStringLiteral("Line"),
                               QStringLiteral("Bar"), QStringLiteral("ChartBar"));
    for (QGroupBox *box : {suiDBChartMonth, suiDBChartQuantityTotal, suiDBChartBar}) {
        box->setParent(chartBox);
        chartGrid->addWidget(box, chartGrid->rowCount(), 0, 1, 2);
    }

    QPushButton *ok = nullptr, *cancel = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(reportBox);
    layout->addWidget(chartBox);
    layout->addStretch(1);
    layout->addLayout(ButtonRow(ok, cancel));
    setMinimumWidth(340);

    // Only these three controls go through the DataBinding. The radio groups are kept in step by
    // hand: a click writes the field, and the two signals below read it back.
    dsMobileSet->bind(suidbAddGoodsCount, QStringLiteral("AddGoodsCount"));
    dsMobileSet->bind(suidbRptLines, QStringLiteral("RptLines"));
    dsMobileSet->bind(suiDBChart3D, QStringLiteral("Chart3D"));
    connect(dtsMobileSet, &DataSet::reset, this, [this] { showRadioGroups(); });
    connect(dtsMobileSet, &DataSet::currentChanged, this, [this] { showRadioGroups(); });

    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Builds a choice of two for `field`, where `first` is stored as 0 and `second` as 1. It also
// enters the group in m_radioFields, without which showRadioGroups would not update it.
QGroupBox *TfrmMobileSet::radioGroup(const char *name, const QString &caption, const QString &first,
                                     const QString &second, const QString &field)
{
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    auto *buttons = new QButtonGroup(box);
    auto *row = new QHBoxLayout(box);
    int id = 0;
    for (const QString &text : {first, second}) {
        auto *radio = new QRadioButton(text, box);
        radio->setObjectName(QString::fromLatin1(name) + QString::number(id));
        // The id given here is the stored value, so swapping the two texts would change the
        // meaning of rows already saved.
        buttons->addButton(radio, id++);
        row->addWidget(radio);
    }
    row->addStretch(1);
    m_radioFields.append({buttons, field});
    // The item's place is the value ("0", "1"); choosing one starts the row.
    connect(buttons, &QButtonGroup::idClicked, this, [this, field](int value) {
        // idClicked reports clicks, not setChecked, so showRadioGroups can tick a button without
        // starting an edit. `field` is captured by value because the reference parameter may be
        // gone by the time of a click.
        DataSet &ds = *dtsMobileSet;
        if (!ds.isActive())
            return;
        if (ds.recNo() < 0)
            ds.append();
        else if (!RecordForm::editing(ds))
            ds.edit();
        ds.setValue(field, value);
    });
    return box;
}

// Ticks in each group the button that matches the current row. A closed or empty DataSet and a
// NULL field all count as 0.
void TfrmMobileSet::showRadioGroups()
{
    for (const auto &[buttons, field] : std::as_const(m_radioFields)) {
        const DataSet &ds = *dtsMobileSet;
        const int value = ds.isActive() && ds.recNo() >= 0 ? ds.value(field).toInt() : 0;
        // A value other than 1 shows the first button, so 0 and 2 look alike. Nothing is written
        // back: a stored 2 stays until the user clicks.
        if (QAbstractButton *b = buttons->button(value == 1 ? 1 : 0))
            b->setChecked(true);
    }
}

void TfrmMobileSet::IniForm()
{
    TfrmRootDialog::IniForm();
    openFirstRow(dtsMobileSet, QStringLiteral("MB_SysSet"));
    // On an empty table this ticks the first item of each group without starting a row.
    showRadioGroups();
}

bool TfrmMobileSet::OkClick()
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        // tx lives inside the try block, so it is destroyed before the handler runs and the
        // message box does not keep a transaction open.
        Transaction tx(db);
        SaveSettingsRow(*dtsMobileSet, db, QStringLiteral("MB_SysSet"),
                        {QStringLiteral("Chart3D"), QStringLiteral("ChartMonth"), QStringLiteral("ChartQuantityTotal"),
                         QStringLiteral("ChartBar")});
        tx.commit();
    } catch (const DbError &e) {
        // A lost connection is passed on instead of being shown as a save error, as another press
        // of OK would not cure it.
        if (e.connectionLost())
            throw;
        qWarning("Saving the mobile settings failed: %s", qPrintable(e.message()));
        ShowError(QStringLiteral("Save Error!"));
        // After an error in applyUpdates, SaveSettingsRow has put the row back into edit state, so
        // the user can correct it and press OK again.
        return false;
    }
    dtsMobileSet->commitUpdates();
    accept();
    return true;
}

WindowClass TfrmMobileSet::windowClass()
{
    return MakeWindowClass<TfrmMobileSet>(QStringLiteral("TfrmMobileSet"), QStringLiteral("Mobile Paramters"),
                                          WindowKind::Dialog, WindowOpenMode::Dialog);
}
