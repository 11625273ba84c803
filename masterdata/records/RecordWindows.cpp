/*
 * Provides the list windows and edit dialogs of employees and warehouses, and registers them
 * together with the supplier, client and client level windows. A list names its SQL, table and key
 * and creates the matching dialog. The dialog builds its controls in the constructor, binds them
 * to the row in IniForm, and fills a missing code before checking the row in ValidateData. Names
 * shown beside a key, such as the department or keeper, are display columns, so a pick sets both
 * key and name. The department picker hands its result back through the shared LoginContext.
 */
#include "masterdata/records/RecordWindows.h"
#include "masterdata/records/ClientInfo.h"
#include "masterdata/records/ClientLevelInfo.h"
#include "masterdata/records/RecordForm.h"
#include "masterdata/records/SupplierInfo.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "platform/db/DataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>

using namespace RecordForm;

namespace
{
// These texts live as long as the program, which lets the check table in
// TfrmEmployeeEdit::ValidateData hold references to them.
const QString EmployeeCodeEmpty = QStringLiteral("The code of employee can not be empty!");
const QString EmployeeNameEmpty = QStringLiteral("The name of employee can not be empty!");
const QString GuideShopEmpty = QStringLiteral("The shop of Shopping guide can not be empty");
const QString GuideShelfEmpty = QStringLiteral("The shelf  can not be empty");
const QString StoreCodeEmpty = QStringLiteral("The code can not be  is empty!");
const QString StoreNameEmpty = QStringLiteral("The name can not be  is empty!");
} // namespace

// ---------------------------------------------------------------- employee list

TfrmEmployeeInfo::TfrmEmployeeInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmEmployeeInfo"), parent)
{
    setWindowTitle(QStringLiteral("Employee"));
    strMDataSQL = QStringLiteral("SQLEmployee");
    strMTableName = QStringLiteral("JBEmployee");
    // True for each row, so the condition itself leaves out no employee.
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("EmployeeNo");
    // Employees are grouped by department: these names describe the department table, its key,
    // code and name columns, and the column that links a department to its parent.
    TypeTableName = QStringLiteral("JBDepartMent");
    BTypeNo = QStringLiteral("DepartmentNo");
    BTypeCode = QStringLiteral("DepartmentCode");
    BTypeName = QStringLiteral("DepartmentName");
    ParentFieldName = QStringLiteral("ParentNo");
    TypesByParentKey = true;
}

TfrmRootSet *TfrmEmployeeInfo::CreateRootSetForm()
{
    return new TfrmEmployeeEdit(this);
}

WindowClass TfrmEmployeeInfo::windowClass()
{
    return MakeWindowClass<TfrmEmployeeInfo>(QStringLiteral("TfrmEmployeeInfo"), QStringLiteral("Employee"), WindowKind::MdiChild, WindowOpenMode::Once);
}

// ---------------------------------------------------------------- warehouse list

TfrmStoreInfo::TfrmStoreInfo(QWidget *parent) : TfrmRootBaseInfo(QStringLiteral("frmStoreInfo"), parent)
{
    setWindowTitle(QStringLiteral("Warehouse"));
    strMDataSQL = QStringLiteral("SQLStore");
    strMTableName = QStringLiteral("JBStore");
    BWhere = QStringLiteral("1=1");
    // No type table is named here, unlike in the employee list, because warehouses are not
    // grouped.
    BTableKey = QStringLiteral("StoreNo");
}

TfrmRootSet *TfrmStoreInfo::CreateRootSetForm()
{
    return new TfrmStoreEdit(this);
}

WindowClass TfrmStoreInfo::windowClass()
{
    return MakeWindowClass<TfrmStoreInfo>(QStringLiteral("TfrmStoreInfo"), QStringLiteral("Warehouse"), WindowKind::MdiChild, WindowOpenMode::Once);
}

// ---------------------------------------------------------------- employee dialog

TfrmEmployeeEdit::TfrmEmployeeEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmEmployeeEdit"), parent)
{
    setWindowTitle(QStringLiteral("Employee Edit"));
    CodeFieldName = QStringLiteral("EmployeeCode");
    // ValidateData passes its own 3 to fillEmptyCode, so a new code width has to be set in both
    // places.
    CodeWidth = 3;
    SaveFailedText = QStringLiteral("saving data has failed. The same code exists");

    QWidget *p = pnlBody;
    suidbCode = lineEdit(p, "suidbCode");
    suidbName = lineEdit(p, "suidbName");
    QWidget *department = pickRow(p, edtDepartment, btnDepartment, "edtDepartment", "btnDepartment");
    cmbSex = new QComboBox(p);
    cmbSex->setObjectName(QStringLiteral("cmbSex"));
    cmbSex->addItems({QStringLiteral("Male"), QStringLiteral("Fmale")});
    suidbAge = lineEdit(p, "suidbAge");
    dtpBirthDay = dateEdit(p, "dtpBirthDay");
    dtpJoinDate = dateEdit(p, "dtpJoinDate");
    cmbDiploma = new QComboBox(p);
    cmbDiploma->setObjectName(QStringLiteral("cmbDiploma"));
    // These entries carry only a text and no key as item data, unlike the shop and shelf lists,
    // which are filled by fillCombo.
    cmbDiploma->addItems({QStringLiteral("Primary"), QStringLiteral("Junior High"), QStringLiteral("Secondary"),
                          QStringLiteral("Senior middle"), QStringLiteral("College"),
                          QStringLiteral("Undergraduate course"), QStringLiteral("master's degree"),
                          QStringLiteral("PhD")});
    suidbIdCard = lineEdit(p, "suidbIdCard");
    suidbDuty = lineEdit(p, "suidbDuty");
    suidbWage = lineEdit(p, "suidbWage");
    suidbTel = lineEdit(p, "suidbTel");
    suidbFax = lineEdit(p, "suidbFax");
    suidbEmail = lineEdit(p, "suidbEmail");
    suidbMobile = lineEdit(p, "suidbMobile");
    suidbTSRate = lineEdit(p, "suidbTSRate");
    chkCounterman = new QCheckBox(QStringLiteral("Seller"), p);
    chkCounterman->setObjectName(QStringLiteral("chkCounterman"));
    chkStop = new QCheckBox(QStringLiteral("Not Used"), p);
    chkStop->setObjectName(QStringLiteral("chkStop"));
    chkGuide = new QCheckBox(QStringLiteral("Shopping guide"), p);
    chkGuide->setObjectName(QStringLiteral("chkGuide"));
    cmbShop = new QComboBox(p);
    cmbShop->setObjectName(QStringLiteral("cmbShop"));
    cmbShopTem = new QComboBox(p);
    cmbShopTem->setObjectName(QStringLiteral("cmbShopTem"));
    suidbMemo = new QPlainTextEdit(p);
    suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
    // Tab moves on to the next control instead of putting a tab character into the memo.
    suidbMemo->setTabChangesFocus(true);
    suidbMemo->setMaximumHeight(suidbMemo->fontMetrics().lineSpacing() * 4);

    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    // The left half of a line uses r and the right half uses r++, so both share a grid row. Code
    // and Name are both in row 0, and Department then starts row 1.
    int r = 0;
    addRow(grid, r, 0, QStringLiteral("Code"), suidbCode);
    addRow(grid, r++, 1, QStringLiteral("Name"), suidbName);
    addRow(grid, r, 0, QStringLiteral("Department"), department);
    addRow(grid, r++, 1, QStringLiteral("Position"), suidbDuty);
    addRow(grid, r, 0, QStringLiteral("Sex"), cmbSex);
    addRow(grid, r++, 1, QStringLiteral("Age"), suidbAge);
    addRow(grid, r, 0, QStringLiteral("Birth date"), dtpBirthDay);
    addRow(grid, r++, 1, QStringLiteral("Employ date"), dtpJoinDate);
    addRow(grid, r, 0, QStringLiteral("Education"), cmbDiploma);
    addRow(grid, r++, 1, QStringLiteral("ID Card"), suidbIdCard);
    addRow(grid, r, 0, QStringLiteral("Base pay"), suidbWage);
    addRow(grid, r++, 1, QStringLiteral("Royalty rate(%)"), suidbTSRate);
    addRow(grid, r, 0, QStringLiteral("Tel"), suidbTel);
    addRow(grid, r++, 1, QStringLiteral("Mobile Phone"), suidbMobile);
    addRow(grid, r, 0, QStringLiteral("Fax"), suidbFax);
    addRow(grid, r++, 1, QStringLiteral("Email"), suidbEmail);
    auto *flags = new QHBoxLayout;
    flags->addWidget(chkCounterman);
    flags->addWidget(chkStop);
    flags->addWidget(chkGuide);
    flags->addStretch(1);
    // Starts in the control column and spans three columns, so the flags run under both halves of
    // the form.
    grid->addLayout(flags, r++, 1, 1, 3);
    addRow(grid, r, 0, QStringLiteral("Shop"), cmbShop, &lblShop);
    addRow(grid, r++, 1, QStringLiteral("Shelf "), cmbShopTem, &lblShopTem);
    addRow(grid, r++, 0, QStringLiteral("Memo"), suidbMemo);
    // addRow put the memo into column 1 only and has already raised r. The memo was placed in row
    // 10 and r is now 11, so it goes back into r - 1 across columns 1 to 3. It is removed first so
    // that the grid does not hold it twice.
    grid->removeWidget(suidbMemo);
    grid->addWidget(suidbMemo, r - 1, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The empty row below the memo takes the spare height and keeps the fields together at the
    // top.
    grid->setRowStretch(r, 1);

    connect(btnDepartment, &QToolButton::clicked, this, [this] { DepartmentClick(); });
    connect(chkGuide, &QCheckBox::toggled, this, [this](bool on) { showGuide(on); });
    // A new check box starts unticked and emits no toggled signal for that, so the shop and shelf
    // controls are hidden by hand.
    showGuide(false);
}

// Changes visibility only. The row's shop and shelf are cleared by the QTEmployeeFlag handler set
// in IniForm.
void TfrmEmployeeEdit::showGuide(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(lblShop), static_cast<QWidget *>(cmbShop),
                       static_cast<QWidget *>(lblShopTem), static_cast<QWidget *>(cmbShopTem)})
        w->setVisible(on);
}

void TfrmEmployeeEdit::OpenShops()
{
    fillCombo(cmbShop, QStringLiteral("select ShopNo, ShopName from QTShop order by ShopCode, ShopNo"));
}

void TfrmEmployeeEdit::OpenShelves(const QString &shopNo)
{
    // Without a shop the list offers the shelves of all shops. With one, its number is bound as a
    // parameter and not joined into the SQL text.
    if (shopNo.isEmpty())
        fillCombo(cmbShopTem, QStringLiteral("select ShopTemNo, ShopTemName from QTShopTem order by ShopTemCode, ShopTemNo"));
    else
        fillCombo(cmbShopTem,
                  QStringLiteral("select ShopTemNo, ShopTemName from QTShopTem where ShopNo = :shop"
                                 " order by ShopTemCode, ShopTemNo"),
                  {{QStringLiteral("shop"), shopNo}});
}

// Sets the field handlers, fills the lists, binds the controls and then appends a row when adding.
// The base call comes first because the rest works on dtsBaseInfo.
void TfrmEmployeeEdit::IniForm()
{
    TfrmRootSet::IniForm();
    DataSet &ds = *dtsBaseInfo;
    // The shelf list follows the shop; a shelf of another shop is let go.
    ds.onFieldChange(QStringLiteral("ShopNo"), [this](DataSet &d, const DataField &) {
        // Refilling leaves the list without a selection, so the handler ends by showing the shelf
        // again. If the row has shelf 7 and the new shop's list lacks 7, the shelf becomes Null
        // and the list stays unselected.
        OpenShelves(d.text(QStringLiteral("ShopNo")));
        const QVariant shelf = d.value(QStringLiteral("ShopTemNo"));
        if (!shelf.isNull() && cmbShopTem->findData(shelf) < 0)
            d.setValue(QStringLiteral("ShopTemNo"), QVariant());
        showComboValue(cmbShopTem, d, QStringLiteral("ShopTemNo"));
    });
    // Unticking "Shopping guide" clears shop and shelf.
    ds.onFieldChange(QStringLiteral("QTEmployeeFlag"), [](DataSet &d, const DataField &) {
        // A Null flag converts to 0 and so counts as not being a shopping guide.
        if (d.value(QStringLiteral("QTEmployeeFlag")).toInt() != 1) {
            d.setValue(QStringLiteral("ShopNo"), QVariant());
            // The shelf needs its own clearing: with no shop the list holds the shelves of all
            // shops, so the ShopNo handler would still find the old one and keep it.
            d.setValue(QStringLiteral("ShopTemNo"), QVariant());
        }
    });

    OpenShops();
    // The lists are filled before binding so that the row's keys have entries to match. An
    // existing employee gets the shelves of the stored shop, and without a row all shelves are
    // listed.
    OpenShelves(ds.recNo() >= 0 ? ds.text(QStringLiteral("ShopNo")) : QString());

    // The department edit is bound to the name, not to the key. DepartmentNo has no control of its
    // own and is set from the type value below or by DepartmentClick.
    const QList<QPair<QWidget *, const char *>> bindings{
        {suidbCode, "EmployeeCode"},   {suidbName, "EmployeeName"},     {edtDepartment, "DepartmentName"},
        {cmbSex, "Sex"},               {suidbAge, "Age"},               {dtpBirthDay, "BirthDay"},
        {dtpJoinDate, "JoinDate"},     {cmbDiploma, "Diploma"},         {suidbIdCard, "IdCard"},
        {suidbDuty, "Duty"},           {suidbWage, "Wage"},             {suidbMemo, "Memo"},
        {suidbTel, "Telephoe"},        {suidbFax, "Fax"},               {suidbEmail, "Email"},
        {suidbMobile, "MobilePhone"},  {chkCounterman, "CountermanFlag"}, {chkStop, "StopFlag"},
        {suidbTSRate, "TSRate"},       {chkGuide, "QTEmployeeFlag"},    {cmbShop, "ShopNo"},
        {cmbShopTem, "ShopTemNo"},
    };
    for (const auto &[control, field] : bindings)
        dsBaseInfo->bind(control, QString::fromLatin1(field));

    if (EditFlag() == efAdd) {
        ds.append();
        // When a department was handed to the dialog, the new employee starts in it. The row has
        // just been appended, so showField can write the name directly.
        if (!TypeNoValue.isEmpty()) {
            ds.setValue(QStringLiteral("DepartmentNo"), TypeNoValue);
            showField(ds, QStringLiteral("DepartmentName"), TypeNameValue);
        }
        // New employees start out marked as sellers.
        ds.setValue(QStringLiteral("CountermanFlag"), 1);
    }
    // Brings the shop and shelf controls in line with the box's current state, whether or not
    // binding or appending caused a toggled signal.
    showGuide(chkGuide->isChecked());
}

// Opens the department window as a picker and takes its result from LoginContext. The fields are
// read straight after open, so this depends on open returning only when the pick is finished.
void TfrmEmployeeEdit::DepartmentClick()
{
    if (EditFlag() == efShow)
        return;
    // Cleared beforehand so that a pick left by an earlier window is not taken for this one when
    // the user picks nothing.
    LoginContext.ReturnTypeNo.clear();
    LoginContext.ReturnTypeName.clear();
    WindowRegistry::instance().open(QStringLiteral("TfrmDepartMent"), this);
    if (!LoginContext.ReturnTypeNo.isEmpty() && dtsBaseInfo->isActive()) {
        // put comes before showField because it opens the row for editing.
        put(*dtsBaseInfo, QStringLiteral("DepartmentNo"), LoginContext.ReturnTypeNo);
        showField(*dtsBaseInfo, QStringLiteral("DepartmentName"), LoginContext.ReturnTypeName);
    }
    // Cleared again so that the next window using these shared fields does not find this
    // department in them.
    LoginContext.ReturnTypeNo.clear();
    LoginContext.ReturnTypeName.clear();
}

// Returns false at the first failed check, after showing its text and moving the focus to the
// control concerned. The row may be changed along the way by a generated code, a Null department
// or a zero flag.
bool TfrmEmployeeEdit::ValidateData()
{
    DataSet &ds = *dtsBaseInfo;
    // Runs before the checks, so the empty-code message appears only when no code was typed and
    // none could be generated.
    fillEmptyCode(ds, TableName, QStringLiteral("EmployeeCode"), 3);
    struct Check {
        bool failed;
        const QString &text;
        QWidget *focus;
    };
    // Shop and shelf are required only of shopping guides; for others the last two checks cannot
    // fail.
    const bool guide = ds.recNo() >= 0 && ds.value(QStringLiteral("QTEmployeeFlag")).toInt() == 1;
    // The order decides which message comes first: with both name and shop missing, the user is
    // told about the name. All conditions are worked out here, before the loop starts.
    const Check checks[] = {
        {blank(ds, QStringLiteral("EmployeeName")), EmployeeNameEmpty, suidbName},
        {blank(ds, QStringLiteral("EmployeeCode")), EmployeeCodeEmpty, suidbCode},
        {guide && blank(ds, QStringLiteral("ShopNo")), GuideShopEmpty, cmbShop},
        {guide && blank(ds, QStringLiteral("ShopTemNo")), GuideShelfEmpty, cmbShopTem},
    };
    for (const Check &c : checks) {
        if (c.failed) {
            ShowHint(c.text);
            c.focus->setFocus();
            return false;
        }
    }
    // Turns a department key of empty text or spaces into Null. A current row is certain at this
    // point, because without one the name check has already failed.
    if (blank(ds, QStringLiteral("DepartmentNo")) && !ds.value(QStringLiteral("DepartmentNo")).isNull())
        put(ds, QStringLiteral("DepartmentNo"), QVariant());
    // A flag nobody touched is stored as 0 and not as Null.
    zeroWhenNull(ds, QStringLiteral("StopFlag"));
    return true;
}

void TfrmEmployeeEdit::AddData()
{
    TfrmRootSet::AddData();
    // The rest prepares a new row, so it is skipped outside add mode or when the base call left no
    // current row.
    if (EditFlag() != efAdd || !dtsBaseInfo->isActive() || dtsBaseInfo->recNo() < 0)
        return;
    // The next employee starts without a department: what is shown is what
    // is saved.
    dtsBaseInfo->setValue(QStringLiteral("DepartmentNo"), QVariant());
    showField(*dtsBaseInfo, QStringLiteral("DepartmentName"), QVariant());
    // Reloads both lists, which picks up shops and shelves added in the meantime. Since fillCombo
    // drops the selection, the two showComboValue calls must follow to show what the row holds.
    OpenShops();
    OpenShelves({});
    showComboValue(cmbShop, *dtsBaseInfo, QStringLiteral("ShopNo"));
    showComboValue(cmbShopTem, *dtsBaseInfo, QStringLiteral("ShopTemNo"));
    suidbCode->setFocus();
}

void TfrmEmployeeEdit::SaveRefused()
{
    // SaveFailedText names an existing code as the reason, so the focus goes to the field the user
    // has to change.
    suidbCode->setFocus();
}

WindowClass TfrmEmployeeEdit::windowClass()
{
    return MakeWindowClass<TfrmEmployeeEdit>(QStringLiteral("TfrmEmployeeEdit"), QStringLiteral("Employee Edit"), WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------- warehouse dialog

TfrmStoreEdit::TfrmStoreEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmStoreEdit"), parent)
{
    setWindowTitle(QStringLiteral("Warehouse Edit"));
    CodeFieldName = QStringLiteral("StoreCode");
    // The same width is written out again in ValidateData; change both together.
    CodeWidth = 3;

    QWidget *p = pnlBody;
    suidbCode = lineEdit(p, "suidbCode");
    suidbName = lineEdit(p, "suidbName");
    suidbPlace = lineEdit(p, "suidbPlace");
    suidbLAndHeight = lineEdit(p, "suidbLAndHeight");
    QWidget *keeper = pickRow(p, edtKeeper, btnKeeper, "edtKeeper", "btnKeeper");
    chkStop = new QCheckBox(QStringLiteral("Not used"), p);
    chkStop->setObjectName(QStringLiteral("chkStop"));
    chkMrp = new QCheckBox(QStringLiteral("MRP"), p);
    chkMrp->setObjectName(QStringLiteral("chkMrp"));
    suidbMemo = new QPlainTextEdit(p);
    suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
    suidbMemo->setTabChangesFocus(true);
    suidbMemo->setMaximumHeight(suidbMemo->fontMetrics().lineSpacing() * 4);

    auto *grid = new QGridLayout(p);
    grid->setContentsMargins(0, 0, 0, 0);
    // This form has a single column of fields, so each addRow raises r, unlike the paired rows of
    // the employee dialog.
    int r = 0;
    addRow(grid, r++, 0, QStringLiteral("Code"), suidbCode);
    addRow(grid, r++, 0, QStringLiteral("Name"), suidbName);
    addRow(grid, r++, 0, QStringLiteral("Location"), suidbPlace);
    addRow(grid, r++, 0, QStringLiteral("Acreage"), suidbLAndHeight);
    addRow(grid, r++, 0, QStringLiteral("Warehouse Keeper "), keeper);
    auto *flags = new QHBoxLayout;
    flags->addWidget(chkStop);
    flags->addWidget(chkMrp);
    flags->addStretch(1);
    grid->addLayout(flags, r++, 1);
    addRow(grid, r++, 0, QStringLiteral("Memo"), suidbMemo);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(r, 1);
    setMinimumWidth(380);

    // The box stays hidden, and IniForm hides it again after binding, but it is still bound to
    // MrpFlag.
    chkMrp->setVisible(false);
    connect(btnKeeper, &QToolButton::clicked, this, [this] { KeeperClick(); });
}

void TfrmStoreEdit::IniForm()
{
    TfrmRootSet::IniForm();
    // The keeper edit shows the EmployeeName column. The key behind it, EmployeeNo, has no control
    // and is set by pickEmployee.
    const QList<QPair<QWidget *, const char *>> bindings{
        {suidbCode, "StoreCode"},   {suidbName, "StoreName"}, {suidbPlace, "Place"},
        {suidbLAndHeight, "LAndHeight"}, {edtKeeper, "EmployeeName"}, {chkStop, "StopFlag"},
        {chkMrp, "MrpFlag"},        {suidbMemo, "Memo"},
    };
    for (const auto &[control, field] : bindings)
        dsBaseInfo->bind(control, QString::fromLatin1(field));
    // Appended after binding, as in the employee dialog, but with no starting values set here.
    if (EditFlag() == efAdd)
        dtsBaseInfo->append();
    chkMrp->setVisible(false);
}

void TfrmStoreEdit::KeeperClick()
{
    if (EditFlag() == efShow || !dtsBaseInfo->isActive())
        return;
    // The empty condition offers all employees, not only sellers. The return value is not needed,
    // since a cancelled lookup leaves the keeper unchanged.
    pickEmployee(*dtsBaseInfo, QString());
}

bool TfrmStoreEdit::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    // The keeper edit is read-only, so Return is free to open the same lookup as the button.
    // Returning true reports the key as handled and keeps it from the base class, which gets the
    // other keys.
    if (control == edtKeeper && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        KeeperClick();
        return true;
    }
    return TfrmRootSet::FormKeyDown(control, event);
}

bool TfrmStoreEdit::ValidateData()
{
    DataSet &ds = *dtsBaseInfo;
    // Fills a blank code with a free three-digit one first, so the check below fails only if
    // numbering gave nothing.
    fillEmptyCode(ds, TableName, QStringLiteral("StoreCode"), 3);
    if (blank(ds, QStringLiteral("StoreCode"))) {
        ShowHint(StoreCodeEmpty);
        suidbCode->setFocus();
        return false;
    }
    // Checked after the code, while the employee dialog asks for the name first.
    if (blank(ds, QStringLiteral("StoreName"))) {
        ShowHint(StoreNameEmpty);
        suidbName->setFocus();
        return false;
    }
    zeroWhenNull(ds, QStringLiteral("StopFlag"));
    return true;
}

void TfrmStoreEdit::AddData()
{
    TfrmRootSet::AddData();
    // Puts the cursor on the code, ready for entering the next warehouse.
    suidbCode->setFocus();
}

void TfrmStoreEdit::SaveRefused()
{
    suidbCode->setFocus();
}

WindowClass TfrmStoreEdit::windowClass()
{
    return MakeWindowClass<TfrmStoreEdit>(QStringLiteral("TfrmStoreEdit"), QStringLiteral("Warehouse Edit"), WindowKind::Dialog, WindowOpenMode::Dialog);
}

// Offers the ten window classes to the registry and returns the names of those it accepted, in the
// order listed. A class that add turns down is left out of the result.
QStringList RegisterRecordWindows()
{
    QStringList added;
    // The elements of a braced list are const, so cls is a copy of each, which can then be moved
    // into the registry.
    for (WindowClass cls : {TfrmEmployeeInfo::windowClass(), TfrmEmployeeEdit::windowClass(),
                            TfrmStoreInfo::windowClass(), TfrmStoreEdit::windowClass(),
                            TfrmSupplierInfo::windowClass(), TfrmSupplierEdit::windowClass(),
                            TfrmClientInfo::windowClass(), TfrmClientEdit::windowClass(),
                            TfrmClientLevelInfo::windowClass(), TfrmClientLevelEdit::windowClass()}) {
        // Copied before the move, because cls may no longer hold its name afterwards.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    return added;
}
