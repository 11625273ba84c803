/*
 * Runs the goods edit dialog with its kit lines, extra bar codes, photo and promotion settings,
 * and the small dialog in which an extra bar code is entered. The main row lives in dtsBaseInfo
 * and is bound to the controls; kit lines and extra codes have data sets of their own, and the
 * photo is held as an image. IniForm loads them all, with m_loading holding back the time handlers
 * meanwhile. ValidateData checks the row, SaveData writes the row first and then everything that
 * needs its key. AddData turns the saved goods into the start of the next one.
 */
#include "masterdata/goods/GoodsEdit.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "core/routines/Prices.h"
#include "core/routines/SqlDictionary.h"
#include "masterdata/goods/GoodsBarCode.h"
#include "masterdata/goods/GoodsCatalogue.h"
#include "masterdata/goods/GoodsChosen.h"
#include "masterdata/goods/KitLines.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"
#include "platform/ui/DataGrid.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
const QString CodeEmpty = QStringLiteral("The code of the goods can not be empty!");
const QString NameEmpty = QStringLiteral("The name of the goods can not be empty!");
const QString BaseUnitEmpty =
    QStringLiteral("Please input the basic unit when the small unit or packing  unit is not empty!");
const QString UnitDataEmpty = QStringLiteral("The unit related data can not be empty!");
const QString SameBarCode = QStringLiteral("The same bar code  exists,Please check the bar code!");
const QString ExtraBarCodeFailed = QStringLiteral("Saving the Affiliated Bar Code has failed!");
const QString BarCodeMissing = QStringLiteral("Please input the bar code!");

// The position is the stored unit type 0, 1 or 2, so the order is fixed. The texts match those the
// select for the extra codes builds in IniForm.
const QStringList UnitNames{QStringLiteral("Basic Unit"), QStringLiteral("Small Unit"), QStringLiteral("Packing Unit")};

// In either state the row takes values and has something to post.
bool editing(const DataSet &ds)
{
    return ds.state() == DataSet::State::Edit || ds.state() == DataSet::State::Insert;
}

// Writes one field and starts editing first when needed; a row already in edit or insert keeps its
// state. Further fields can then be set directly, as FillFromCatalogue does.
void put(DataSet &ds, const QString &field, const QVariant &value)
{
    if (!editing(ds))
        ds.edit();
    ds.setValue(field, value);
}

// Without a current row every field counts as blank, and so does text made of spaces alone.
bool blank(const DataSet &ds, const QString &field)
{
    return ds.recNo() < 0 || ds.text(field).trimmed().isEmpty();
}

// A quantity counts as given when it is a number other than 0.
bool quantityGiven(const DataSet &ds, const QString &field)
{
    return ds.recNo() >= 0 && !ds.value(field).isNull() && ds.value(field).toDouble() != 0;
}

// Goes through put() for a null field alone, so a row whose flags are all set is not brought into
// edit state by this.
void zeroWhenNull(DataSet &ds, const QString &field)
{
    if (ds.recNo() >= 0 && ds.value(field).isNull())
        put(ds, field, 0);
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton *button(QWidget *parent, const QString &caption, const char *name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog Qt would let Enter press an auto-default button. Here Enter in the code edits
    // starts the catalogue lookup and must not set off a button as well.
    b->setAutoDefault(false);
    return b;
}

QCheckBox *checkBox(QWidget *parent, const QString &caption, const char *name)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A caption and its control in a two-column form grid.
void addRow(QGridLayout *grid, int row, int column, const QString &caption, QWidget *control)
{
    // The caption is placed on the control's own parent, so the control has to be created on the
    // right page before. Column counts pairs, not grid columns: pair 1 fills grid columns 2 and 3.
    auto *l = new QLabel(caption, control->parentWidget());
    l->setBuddy(control);
    grid->addWidget(l, row, column * 2);
    grid->addWidget(control, row, column * 2 + 1);
}

// Columns 1 and 3 are where addRow puts the controls, so these grow with the window while the
// captions keep their width.
QGridLayout *formGrid(QWidget *page)
{
    auto *grid = new QGridLayout(page);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return grid;
}

// A photo as the JPEG bytes stored in JBGoods.Picture.
QByteArray jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is fixed because IniForm decodes the column as JPG. A photo loaded from a bitmap
    // file is therefore converted here.
    image.save(&buffer, "JPG");
    return bytes;
}
} // namespace

// ---------------------------------------------------------------- bar-code input

TfrmBarCodeInPut::TfrmBarCodeInPut(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmBarCodeInPut"), parent)
{
    setWindowTitle(QStringLiteral("Bar Code"));
    QLabel *label = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(LabelledEdit(label, edtBarCode, QStringLiteral("Bar Code"), QStringLiteral("edtBarCode")));
    auto *units = new QHBoxLayout;
    rbBase = new QRadioButton(QStringLiteral("Basic Unit"), this);
    rbBase->setObjectName(QStringLiteral("rbBase"));
    rbSmall = new QRadioButton(QStringLiteral("Small Unit"), this);
    rbSmall->setObjectName(QStringLiteral("rbSmall"));
    rbBig = new QRadioButton(QStringLiteral("Packing Unit"), this);
    rbBig->setObjectName(QStringLiteral("rbBig"));
    units->addWidget(rbBase);
    units->addWidget(rbSmall);
    units->addWidget(rbBig);
    units->addStretch(1);
    layout->addLayout(units);
    layout->addLayout(ButtonRow(btnOK, btnCancel, QStringLiteral("btnOK"), QStringLiteral("btnCancel"),
                                QStringLiteral("OK [F5]"), QStringLiteral("Cancel [Esc]")));
    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

// Reads blnEdit, strBarCode and intBarType, so the caller sets them before this call. With blnEdit
// false the dialog merely shows a code: the edit is read-only, the units and OK are disabled.
void TfrmBarCodeInPut::IniForm()
{
    TfrmRootDialog::IniForm();
    edtBarCode->setText(strBarCode);
    edtBarCode->setReadOnly(!blnEdit);
    QRadioButton *units[] = {rbBase, rbSmall, rbBig};
    // A type outside 0 to 2 falls back to the basic unit, which also keeps the index inside the
    // array: 3 and -1 both select units[0].
    units[intBarType >= 0 && intBarType <= 2 ? intBarType : 0]->setChecked(true);
    for (QRadioButton *rb : units)
        rb->setEnabled(blnEdit);
    btnOK->setEnabled(blnEdit);
}

// Returns true when the input was taken. The result is left in strBarCode, trimmed, and
// intBarType; a missing code keeps the dialog open with the focus on the edit.
bool TfrmBarCodeInPut::OkClick()
{
    if (!btnOK->isEnabled())
        return false;
    if (edtBarCode->text().trimmed().isEmpty()) {
        ShowError(BarCodeMissing);
        edtBarCode->setFocus();
        return false;
    }
    // The three buttons exclude each other, so neither small nor packing being checked means the
    // basic unit, 0.
    intBarType = rbSmall->isChecked() ? 1 : rbBig->isChecked() ? 2 : 0;
    strBarCode = edtBarCode->text().trimmed();
    accept();
    return true;
}

// The emptied strBarCode is the sign of a cancel: AddBarCode looks at that text and not at the
// dialog's result code.
void TfrmBarCodeInPut::CancelClick()
{
    strBarCode.clear();
    reject();
}

bool TfrmBarCodeInPut::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        if (btnOK->isEnabled())
            OkClick();
        // F5 is used up even while OK is disabled, so the base does not act on it.
        return true;
    }
    // Esc takes the same way as the Cancel button, so strBarCode is cleared here too.
    if (event->key() == Qt::Key_Escape) {
        CancelClick();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(control, event);
}

// ---------------------------------------------------------------- goods dialog

TfrmGoodsEdit::TfrmGoodsEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmGoodsEdit"), parent)
{
    setWindowTitle(QStringLiteral("Goods Info edit"));
    CodeFieldName = QStringLiteral("GoodsCode");
    // ValidateData passes the same 5 to NextNumericCode as a literal, so a change here does not
    // reach that call.
    CodeWidth = 5;
    SaveFailedText = QStringLiteral("Saving data has failed. The same code exists!");
    // Kept in a member and read at each lookup, so another catalogue can be set after
    // construction.
    CatalogueFile = GoodsCatalogueFile();
    // AddBarCode and ShowBarCode run their dialog through this function, so it can be replaced by
    // something that fills in the dialog without showing it.
    RunBarCodeInput = [](TfrmBarCodeInPut &dialog) { dialog.ShowModal(); };

    dtsBarCode = new DataSet(this);
    dtsBarCode->setObjectName(QStringLiteral("dtsBarCode"));
    dtsCombine = new DataSet(this);
    dtsCombine->setObjectName(QStringLiteral("dtsCombine"));
    // A code entered in the kit grid arrives here as a field change and starts the search for the
    // component. Filling the line changes the same field, and m_fillingKit keeps that from
    // starting another search.
    dtsCombine->onFieldChange(QStringLiteral("GoodsCode"), [this](DataSet &kit, const DataField &) {
        if (!m_fillingKit)
            KitCodeTyped(kit.text(QStringLiteral("GoodsCode")).trimmed());
    });

    pgcGoods = new QTabWidget(pnlBody);
    pgcGoods->setObjectName(QStringLiteral("pgcGoods"));
    auto page = [this](const QString &caption, const char *name) {
        auto *w = new QWidget(pgcGoods);
        w->setObjectName(QString::fromLatin1(name));
        pgcGoods->addTab(w, caption);
        return w;
    };
    tabBasic = page(QStringLiteral("Basic Info"), "tabBasic");
    tabOtherPrice = page(QStringLiteral("Other Price"), "tabOtherPrice");
    tabSales = page(QStringLiteral("Sales Promotion"), "tabSales");
    tabOther = page(QStringLiteral("Other Info"), "tabOther");
    tabStock = page(QStringLiteral("Stock Info"), "tabStock");
    tabCombine = page(QStringLiteral("Goods Combine"), "tabCombine");

    // ---- Basic Info.
    QWidget *p = tabBasic;
    suidbCode = lineEdit(p, "suidbCode");
    suidbName = lineEdit(p, "suidbName");
    suidbBarCode = lineEdit(p, "suidbBarCode");
    auto *typeBox = new QWidget(p);
    {
        auto *h = new QHBoxLayout(typeBox);
        h->setContentsMargins(0, 0, 0, 0);
        edtGoodsType = lineEdit(typeBox, "edtGoodsType");
        // The type is picked with GoodsTypeClick, which sets key and name together; a typed name
        // would have no GoodsTypeNo behind it.
        edtGoodsType->setReadOnly(true);
        btnGoodsType = new QToolButton(typeBox);
        btnGoodsType->setObjectName(QStringLiteral("btnGoodsType"));
        btnGoodsType->setText(QStringLiteral("......."));
        h->addWidget(edtGoodsType, 1);
        h->addWidget(btnGoodsType);
    }
    auto *brandBox = new QWidget(p);
    {
        auto *h = new QHBoxLayout(brandBox);
        h->setContentsMargins(0, 0, 0, 0);
        cmbBrand = new QComboBox(brandBox);
        cmbBrand->setObjectName(QStringLiteral("cmbBrand"));
        btnAddBrand = button(brandBox, QStringLiteral("Add"), "btnAddBrand");
        h->addWidget(cmbBrand, 1);
        h->addWidget(btnAddBrand);
    }
    suidbModel = lineEdit(p, "suidbModel");
    suidbColor = lineEdit(p, "suidbColor");
    suidbWeight = lineEdit(p, "suidbWeight");
    suidbBaseUnit = lineEdit(p, "suidbBaseUnit");
    suidbSmallUnit = lineEdit(p, "suidbSmallUnit");
    suidbSmallUnitQty = lineEdit(p, "suidbSmallUnitQty");
    suidbBigUnit = lineEdit(p, "suidbBigUnit");
    suidbBigUnitQty = lineEdit(p, "suidbBigUnitQty");
    suidbBRefPrice = lineEdit(p, "suidbBRefPrice");
    suidbSRefPrice = lineEdit(p, "suidbSRefPrice");
    suidbMemberPrice = lineEdit(p, "suidbMemberPrice");
    edtCostPrice = lineEdit(p, "edtCostPrice");
    // Not bound to the row: showCostPrice fills it, since the display format decides what may be
    // seen.
    edtCostPrice->setReadOnly(true);

    grpBarCode = new QGroupBox(QStringLiteral("Affiliated Bar Code"), p);
    grpBarCode->setObjectName(QStringLiteral("grpBarCode"));
    grdBarCode = new DataGrid(grpBarCode, QStringLiteral("grdBarCode"));
    grdBarCode->setFooterVisible(false);
    grdBarCode->setSortingEnabled(false);
    grdBarCode->setGridReadOnly(true);
    btnAddBarCode = button(grpBarCode, QStringLiteral("Add[F7]"), "btnAddBarCode");
    btnDelBarCode = button(grpBarCode, QStringLiteral("Del[F8]"), "btnDelBarCode");
    {
        auto *v = new QVBoxLayout(grpBarCode);
        v->addWidget(grdBarCode, 1);
        auto *h = new QHBoxLayout;
        h->addStretch(1);
        h->addWidget(btnAddBarCode);
        h->addWidget(btnDelBarCode);
        v->addLayout(h);
    }

    {
        QGridLayout *grid = formGrid(p);
        // Two pairs share a grid row: the left call uses r, the right one r++ and so ends the row.
        // Code and Name are both in row 0, Bar Code and Goods Type in row 1.
        int r = 0;
        addRow(grid, r, 0, QStringLiteral("Code"), suidbCode);
        addRow(grid, r++, 1, QStringLiteral("Name"), suidbName);
        addRow(grid, r, 0, QStringLiteral("Bar Code"), suidbBarCode);
        addRow(grid, r++, 1, QStringLiteral("Goods Type"), typeBox);
        addRow(grid, r, 0, QStringLiteral("Brand"), brandBox);
        addRow(grid, r++, 1, QStringLiteral("Model"), suidbModel);
        addRow(grid, r, 0, QStringLiteral("Color"), suidbColor);
        addRow(grid, r++, 1, QStringLiteral("Weight"), suidbWeight);
        addRow(grid, r, 0, QStringLiteral("Basic Unit"), suidbBaseUnit);
        addRow(grid, r++, 1, QStringLiteral("Cost Price"), edtCostPrice);
        addRow(grid, r, 0, QStringLiteral("Small Unit"), suidbSmallUnit);
        addRow(grid, r++, 1, QStringLiteral("Quantity per Basic Unit"), suidbSmallUnitQty);
        addRow(grid, r, 0, QStringLiteral("Packing  Unit"), suidbBigUnit);
        addRow(grid, r++, 1, QStringLiteral("Quantity per Packing Unit"), suidbBigUnitQty);
        addRow(grid, r, 0, QStringLiteral("Standard purchase price"), suidbBRefPrice);
        addRow(grid, r++, 1, QStringLiteral("Standard selling price "), suidbSRefPrice);
        addRow(grid, r++, 0, QStringLiteral("Member Price"), suidbMemberPrice);
        grid->addWidget(grpBarCode, r, 0, 1, 4);
        grid->setRowStretch(r, 1);
    }

    // ---- Other Price.
    p = tabOtherPrice;
    suidbMaxBPrice = lineEdit(p, "suidbMaxBPrice");
    suidbMinSPrice = lineEdit(p, "suidbMinSPrice");
    {
        QGridLayout *grid = formGrid(p);
        int r = 0;
        addRow(grid, r, 0, QStringLiteral("Maximum purchase price"), suidbMaxBPrice);
        addRow(grid, r++, 1, QStringLiteral("Minmum selling price"), suidbMinSPrice);
        for (int i = 0; i < 4; ++i) {
            // The names run from 1 to 4 while the arrays run from 0 to 3. The temporary byte array
            // lives until the call ends, which is long enough because lineEdit copies the name.
            suidbBPrice[i] = lineEdit(p, QStringLiteral("suidbBPriceLevel%1").arg(i + 1).toLatin1().constData());
            suidbSPrice[i] = lineEdit(p, QStringLiteral("suidbSPriceLevel%1").arg(i + 1).toLatin1().constData());
            addRow(grid, r, 0, QStringLiteral("Purchase price %1").arg(i + 1), suidbBPrice[i]);
            addRow(grid, r++, 1, QStringLiteral("Selling price %1").arg(i + 1), suidbSPrice[i]);
        }
        // Builds one price group and hands its three edits back through the reference parameters,
        // so each call fills three members. The page is captured by value, and p can be pointed at
        // the next tab afterwards.
        auto unitGroup = [p](const QString &caption, const char *name, QLineEdit *&buy, QLineEdit *&sell,
                             QLineEdit *&member, const char *buyName, const char *sellName, const char *memberName) {
            auto *g = new QGroupBox(caption, p);
            g->setObjectName(QString::fromLatin1(name));
            buy = lineEdit(g, buyName);
            sell = lineEdit(g, sellName);
            member = lineEdit(g, memberName);
            auto *gg = new QGridLayout(g);
            addRow(gg, 0, 0, QStringLiteral("Purchase price"), buy);
            addRow(gg, 1, 0, QStringLiteral("Selling price"), sell);
            addRow(gg, 2, 0, QStringLiteral("Member Price"), member);
            gg->setColumnStretch(1, 1);
            return g;
        };
        grid->addWidget(unitGroup(QStringLiteral("Small unit price"), "grpSmallUnitPrice", suidbSUBRefPrice,
                                  suidbSUSRefPrice, suidbSUMemberPrice, "suidbSUBRefPrice", "suidbSUSRefPrice",
                                  "suidbSUMemberPrice"),
                        r, 0, 1, 2);
        grid->addWidget(unitGroup(QStringLiteral("Packing  unit price"), "grpBigUnitPrice", suidbBUBRefPrice,
                                  suidbBUSRefPrice, suidbBMemberPrice, "suidbBUBRefPrice", "suidbBUSRefPrice",
                                  "suidbBMemberPrice"),
                        r++, 2, 1, 2);
        grid->setRowStretch(r, 1);
    }

    // ---- Sales Promotion.
    p = tabSales;
    cmbSalesType = new QComboBox(p);
    cmbSalesType->setObjectName(QStringLiteral("cmbSalesType"));
    // The order is data: index 0, 1 or 2 is stored as SalesType 1, 2 or 3, and salesTypeChanged
    // decides by the index which inputs are open. New kinds belong at the end.
    cmbSalesType->addItems({QStringLiteral("sales promotion by time"), QStringLiteral("sales promotion by qty"),
                            QStringLiteral("sales promotion by time and qty")});
    // One moment is shown in two controls, date and time; writePromotionTime joins them again into
    // one value.
    auto dateTime = [p](QDateEdit *&date, QTimeEdit *&time, const char *dateName, const char *timeName) {
        auto *box = new QWidget(p);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        date = new QDateEdit(box);
        date->setObjectName(QString::fromLatin1(dateName));
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        time = new QTimeEdit(box);
        time->setObjectName(QString::fromLatin1(timeName));
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        h->addWidget(date, 1);
        h->addWidget(time, 1);
        return box;
    };
    QWidget *begin = dateTime(dtpBeginDate, tmBeginTime, "dtpBeginDate", "tmBeginTime");
    QWidget *end = dateTime(dtpEndDate, tmEndTime, "dtpEndDate", "tmEndTime");
    suidbSalesQty = lineEdit(p, "suidbSalesQty");
    suidbSalesPrice = lineEdit(p, "suidbSalesPrice");
    suidbFinishSaleQty = lineEdit(p, "suidbFinishSaleQty");
    suidbFinishSaleQty->setReadOnly(true);
    {
        QGridLayout *grid = formGrid(p);
        int r = 0;
        addRow(grid, r++, 0, QStringLiteral("Sales Promotion type"), cmbSalesType);
        addRow(grid, r, 0, QStringLiteral("Beginning"), begin);
        addRow(grid, r++, 1, QStringLiteral("Ending"), end);
        addRow(grid, r, 0, QStringLiteral("Sales promotion quantity"), suidbSalesQty);
        addRow(grid, r++, 1, QStringLiteral("Sales promotion price"), suidbSalesPrice);
        addRow(grid, r++, 0, QStringLiteral("Already sales promotion quantity"), suidbFinishSaleQty);
        grid->setRowStretch(r, 1);
    }

    // ---- Other Info.
    p = tabOther;
    suidbProduceArea = lineEdit(p, "suidbProduceArea");
    suidbProduceName = lineEdit(p, "suidbProduceName");
    suidbMaxStorage = lineEdit(p, "suidbMaxStorage");
    suidbMinStorage = lineEdit(p, "suidbMinStorage");
    suidbMemo = new QPlainTextEdit(p);
    suidbMemo->setObjectName(QStringLiteral("suidbMemo"));
    suidbMemo->setTabChangesFocus(true);
    suidbMemo->setMaximumHeight(suidbMemo->fontMetrics().lineSpacing() * 4);
    imgPhoto = new QLabel(p);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setFrameShape(QFrame::StyledPanel);
    imgPhoto->setAlignment(Qt::AlignCenter);
    imgPhoto->setMinimumSize(160, 120);
    btnAddPhoto = button(p, QStringLiteral("Add photo"), "btnAddPhoto");
    btnDelPhoto = button(p, QStringLiteral("Del photo"), "btnDelPhoto");
    {
        QGridLayout *grid = formGrid(p);
        int r = 0;
        addRow(grid, r, 0, QStringLiteral("Producing     area"), suidbProduceArea);
        addRow(grid, r++, 1, QStringLiteral("Manufacturer "), suidbProduceName);
        addRow(grid, r, 0, QStringLiteral("Maximum Stock"), suidbMaxStorage);
        addRow(grid, r++, 1, QStringLiteral("Minimum  Stock"), suidbMinStorage);
        addRow(grid, r, 0, QStringLiteral("Memo"), suidbMemo);
        // addRow has put the memo into a single cell. It is taken out and added again across three
        // columns, while the caption and its buddy from addRow stay.
        grid->removeWidget(suidbMemo);
        grid->addWidget(suidbMemo, r++, 1, 1, 3);
        addRow(grid, r, 0, QStringLiteral("Photo"), imgPhoto);
        auto *photoButtons = new QVBoxLayout;
        photoButtons->addWidget(btnAddPhoto);
        photoButtons->addWidget(btnDelPhoto);
        photoButtons->addStretch(1);
        grid->addLayout(photoButtons, r++, 2);
        // r has already moved on, so r - 1 is the row of the photo, which takes the spare height.
        grid->setRowStretch(r - 1, 1);
    }

    // ---- Goods Combine.
    grdCombine = new DataGrid(tabCombine, QStringLiteral("grdCombine"));
    grdCombine->setFooterVisible(false);
    grdCombine->setSortingEnabled(false);
    grdCombine->setContextMenuPolicy(Qt::CustomContextMenu);
    {
        auto *v = new QVBoxLayout(tabCombine);
        v->addWidget(grdCombine);
    }
    auto *combineMenu = new QMenu(grdCombine);
    QAction *deleteLine = combineMenu->addAction(QStringLiteral("删除行"));
    deleteLine->setObjectName(QStringLiteral("mnuDeleteLine"));
    // The menu opens in show mode and over an empty grid as well, so the action itself checks that
    // there is a line and that it may be deleted. The stored kit changes with the next save.
    connect(deleteLine, &QAction::triggered, this, [this] {
        if (EditFlag() != efShow && dtsCombine->isActive() && dtsCombine->recNo() >= 0)
            dtsCombine->deleteRow();
    });
    // For a scrolling view Qt gives the position relative to the viewport, so the viewport and not
    // the grid maps it to the screen.
    connect(grdCombine, &QWidget::customContextMenuRequested, this,
            [this, combineMenu](const QPoint &pos) { combineMenu->popup(grdCombine->viewport()->mapToGlobal(pos)); });

    // ---- Flags.
    chkStop = checkBox(pnlBody, QStringLiteral("Not used"), "chkStop");
    chkNew = checkBox(pnlBody, QStringLiteral("New Goos"), "chkNew");
    chkStore = checkBox(pnlBody, QStringLiteral("Non-Stock"), "chkStore");
    chkDiscount = checkBox(pnlBody, QStringLiteral("Non-Discount"), "chkDiscount");
    chkCombine = checkBox(pnlBody, QStringLiteral("Can be Assembling/Teardown"), "chkCombine");
    auto *flags = new QHBoxLayout;
    for (QCheckBox *c : {chkStop, chkNew, chkStore, chkDiscount, chkCombine})
        flags->addWidget(c);
    flags->addStretch(1);

    auto *body = new QVBoxLayout(pnlBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(pgcGoods, 1);
    body->addLayout(flags);

    pgcGoods->setTabVisible(pgcGoods->indexOf(tabStock), false);

    connect(btnGoodsType, &QToolButton::clicked, this, [this] { GoodsTypeClick(); });
    connect(btnAddBrand, &QPushButton::clicked, this, [this] { AddBrandClick(); });
    connect(btnAddBarCode, &QPushButton::clicked, this, [this] { AddBarCode(); });
    connect(btnDelBarCode, &QPushButton::clicked, this, [this] { DelBarCode(); });
    connect(grdBarCode, &QAbstractItemView::doubleClicked, this, [this] { ShowBarCode(); });
    connect(grdCombine, &QAbstractItemView::doubleClicked, this, [this] { CombineGridDoubleClick(); });
    connect(btnDelPhoto, &QPushButton::clicked, this, [this] { DelPhoto(); });
    connect(btnAddPhoto, &QPushButton::clicked, this, [this] {
        if (EditFlag() == efShow)
            return;
        const QString file = QFileDialog::getOpenFileName(
            this, QString(), QString(),
            QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg);;"
                           "Bitmaps (*.bmp)"));
        // An empty name means the file dialog was cancelled; the photo then stays as it is.
        if (!file.isEmpty())
            LoadPhoto(file);
    });
    connect(cmbSalesType, &QComboBox::currentIndexChanged, this, [this](int index) { salesTypeChanged(index); });
    // A change in one of the four controls writes both moments. If SEndDate is null, its controls
    // show today at 00:00; once the beginning is changed, that shown end goes into the row too,
    // and screen and row agree.
    for (QDateEdit *d : {dtpBeginDate, dtpEndDate})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            writePromotionTime(QStringLiteral("SBeginDate"), dtpBeginDate, tmBeginTime);
            writePromotionTime(QStringLiteral("SEndDate"), dtpEndDate, tmEndTime);
        });
    for (QTimeEdit *t : {tmBeginTime, tmEndTime})
        connect(t, &QTimeEdit::timeChanged, this, [this] {
            writePromotionTime(QStringLiteral("SBeginDate"), dtpBeginDate, tmBeginTime);
            writePromotionTime(QStringLiteral("SEndDate"), dtpEndDate, tmEndTime);
        });
}

TfrmGoodsEdit::~TfrmGoodsEdit() = default;

WindowClass TfrmGoodsEdit::windowClass()
{
    return MakeWindowClass<TfrmGoodsEdit>(QStringLiteral("TfrmGoodsEdit"), QStringLiteral("Goods Info edit"), WindowKind::Dialog, WindowOpenMode::Dialog);
}

void TfrmGoodsEdit::OpenBrands()
{
    // Clearing and refilling must not reach the combo's listeners as a choice of brand, since the
    // box is bound to BrandNo when AddBrandClick calls this again.
    const QSignalBlocker block(cmbBrand);
    cmbBrand->clear();
    const QSqlDatabase db = DMFM.PADOConnetion1();
    // The brand table comes with the brand windows; without it there is no
    // brand to offer.
    if (sqlScalar(db, QStringLiteral("select to_regclass('jbbrand') is not null")).toBool()) {
        // A null StopFlag counts as in use. The highest BrandNo comes last, and that is the entry
        // AddBrandClick selects.
        QSqlQuery q = sqlExec(db, QStringLiteral("select BrandNo, BrandName from JBBrand"
                                                 " where coalesce(StopFlag, 0) <> 1 order by BrandNo"));
        while (q.next())
            cmbBrand->addItem(q.value(1).toString(), q.value(0));
    }
    // The first item added to an empty combo becomes current by itself; this undoes it, so no
    // brand appears chosen.
    cmbBrand->setCurrentIndex(-1);
}

void TfrmGoodsEdit::IniForm()
{
    // Holds back writePromotionTime until all values are shown, so that opening the dialog does
    // not change the row.
    m_loading = true;
    TfrmRootSet::IniForm();
    DataSet &ds = *dtsBaseInfo;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    // The brands are loaded before the bindings are made, so the combo has its items when it is
    // tied to BrandNo.
    OpenBrands();

    // Promotion kind, promotion times, cost price and photo are not in this list: separate code
    // here carries them between the row and their controls.
    const QList<QPair<QWidget *, const char *>> bindings{
        {suidbCode, "GoodsCode"},          {suidbName, "GoodsName"},
        {suidbBarCode, "BarCode"},         {edtGoodsType, "GoodsTypeName"},
        {cmbBrand, "BrandNo"},             {suidbModel, "Model"},
        {suidbColor, "Clolor"},            {suidbWeight, "Weight"},
        {suidbBaseUnit, "BaseUnit"},       {suidbSmallUnit, "SmallUnit"},
        {suidbSmallUnitQty, "SmallUnitQty"}, {suidbBigUnit, "BigUnit"},
        {suidbBigUnitQty, "BigUnitQty"},   {suidbBRefPrice, "BRefPrice"},
        {suidbSRefPrice, "SRefPrice"},     {suidbMemberPrice, "MemberPrice"},
        {suidbMaxBPrice, "MaxBPrice"},     {suidbMinSPrice, "MinSPrice"},
        {suidbSUBRefPrice, "SUBRefPrice"}, {suidbSUSRefPrice, "SUSRefPrice"},
        {suidbSUMemberPrice, "SUMemberPrice"}, {suidbBUBRefPrice, "BUBRefPrice"},
        {suidbBUSRefPrice, "BUSRefPrice"}, {suidbBMemberPrice, "BMemberPrice"},
        {suidbProduceArea, "ProduceArea"}, {suidbProduceName, "ProduceName"},
        {suidbMaxStorage, "MaxStorage"},   {suidbMinStorage, "MinStorage"},
        {suidbMemo, "Memo"},               {suidbSalesQty, "SalesQty"},
        {suidbSalesPrice, "SalesPrice"},   {suidbFinishSaleQty, "FinishSaleQty"},
        {chkStop, "StopFlag"},             {chkNew, "NewFlag"},
        {chkStore, "StoreFlag"},           {chkDiscount, "DiscountFlag"},
        {chkCombine, "CombineFlag"},
    };
    for (const auto &[control, field] : bindings)
        dsBaseInfo->bind(control, QString::fromLatin1(field));
    for (int i = 0; i < 4; ++i) {
        dsBaseInfo->bind(suidbBPrice[i], QStringLiteral("BPriceLevel%1").arg(i + 1));
        dsBaseInfo->bind(suidbSPrice[i], QStringLiteral("SPriceLevel%1").arg(i + 1));
    }
    // Ticking the check box changes the bound field, and the kit page appears or disappears at
    // once, without waiting for a save.
    ds.onFieldChange(QStringLiteral("CombineFlag"), [this](DataSet &, const DataField &) { showCombinePage(); });
    ds.onFieldChange(QStringLiteral("CostPrice"), [this](DataSet &, const DataField &) { showCostPrice(); });

    if (EditFlag() == efAdd) {
        ds.append();
        // With no type given, GoodsTypeNo stays unset instead of receiving an empty text.
        if (!TypeNoValue.isEmpty())
            ds.setValue(QStringLiteral("GoodsTypeNo"), TypeNoValue);
        if (ds.hasField(QStringLiteral("GoodsTypeName")))
            ds.setValue(QStringLiteral("GoodsTypeName"), TypeNameValue);
        ds.setValue(QStringLiteral("CostPrice"), 0);
    }
    // While adding, the goods has no key yet. The two queries below run all the same, which opens
    // both data sets with their columns ready for new lines; reading the photo is skipped.
    const QString key = ds.recNo() >= 0 ? ds.text(QStringLiteral("GoodsNo")) : QString();

    // Kit lines with their components' code, name, unit and model.
    dtsCombine->close();
    dtsCombine->open(db,
                     QStringLiteral("select c.CGoodsNo, g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit, c.Quantity,"
                                    " c.LoseRate from JBGoodsCombine c join JBGoods g on g.GoodsNo = c.CGoodsNo"
                                    " where c.GoodsNo = :key order by g.GoodsCode"),
                     {{QStringLiteral("key"), key}});
    // These columns belong to the joined component, yet a new line has to show them, so they are
    // released for writing. SaveData stores none of them, just CGoodsNo, Quantity and LoseRate.
    for (const char *f : {"GoodsCode", "GoodsName", "Model", "BaseUnit"})
        dtsCombine->setFieldReadOnly(QString::fromLatin1(f), false);
    grdCombine->setDataSet(dtsCombine);
    grdCombine->setColumns({
        {QStringLiteral("GoodsCode"), QStringLiteral("Code"), 90},
        {QStringLiteral("GoodsName"), QStringLiteral("Name"), 160, true},
        {QStringLiteral("Model"), QStringLiteral("Model"), 90, true},
        {QStringLiteral("BaseUnit"), QStringLiteral("Basic Unit"), 90, true},
        {QStringLiteral("Quantity"), QStringLiteral("Quantity"), 80},
        {QStringLiteral("LoseRate"), QStringLiteral("Loss rate(%)"), 100},
    });
    grdCombine->setGridReadOnly(EditFlag() == efShow);

    // Extra bar codes.
    dtsBarCode->close();
    dtsBarCode->open(db,
                     QStringLiteral("select BarCode, UnitType, case coalesce(UnitType, 0) when 1 then 'Small Unit'"
                                    " when 2 then 'Packing Unit' else 'Basic Unit' end as UnitName"
                                    " from JBGoodsBarCode where GoodsNo = :key order by BarCode"),
                     {{QStringLiteral("key"), key}});
    // The name is computed by the select and has no column in the table. It is released for
    // writing because AddBarCode sets it for a new line.
    dtsBarCode->setFieldReadOnly(QStringLiteral("UnitName"), false);
    grdBarCode->setDataSet(dtsBarCode);
    grdBarCode->setColumns({
        {QStringLiteral("BarCode"), QStringLiteral("Bar Code"), 150, true},
        {QStringLiteral("UnitName"), QStringLiteral("Unit"), 110, true},
    });

    // The photo is read by key, apart from the row.
    m_photo = QImage();
    // A photo just loaded is no change; SaveData leaves the Picture column alone while this is
    // false.
    m_photoChanged = false;
    if (!key.isEmpty()) {
        const QByteArray bytes =
            sqlScalar(db, QStringLiteral("select Picture from JBGoods where GoodsNo = :key"), {{QStringLiteral("key"), key}})
                .toByteArray();
        if (!bytes.isEmpty())
            m_photo.loadFromData(bytes, "JPG");
    }
    // Scaling affects the display alone. m_photo keeps its full size, because that is the image a
    // later save would encode.
    imgPhoto->setPixmap(m_photo.isNull() ? QPixmap()
                                         : QPixmap::fromImage(m_photo.scaled(imgPhoto->minimumSize(), Qt::KeepAspectRatio,
                                                                              Qt::SmoothTransformation)));

    // Promotion kind: a new goods starts "by time".
    {
        const QSignalBlocker block(cmbSalesType);
        // SalesType 1 to 3 becomes index 0 to 2, so 3 selects the last kind. A null or any other
        // number shows the first one.
        const int salesType = EditFlag() == efAdd || ds.recNo() < 0 ? 1 : ds.value(QStringLiteral("SalesType")).toInt();
        cmbSalesType->setCurrentIndex(salesType >= 1 && salesType <= 3 ? salesType - 1 : 0);
    }
    showPromotionTimes();
    // The combo's signals were blocked above, so the handler that opens or closes the promotion
    // inputs is called by hand.
    salesTypeChanged(cmbSalesType->currentIndex());
    showCostPrice();
    showCombinePage();
    applyButtons();
    pgcGoods->setCurrentIndex(0);
    m_loading = false;
}

// The date, time and promotion quantity inputs are left out here: they also depend on the
// promotion kind, and salesTypeChanged sets them. The casts give the mixed pointers one type,
// which the list in the loop needs.
void TfrmGoodsEdit::applyButtons()
{
    const bool canEdit = EditFlag() != efShow;
    for (QWidget *w : {static_cast<QWidget *>(btnGoodsType), static_cast<QWidget *>(btnAddBrand),
                       static_cast<QWidget *>(btnAddPhoto), static_cast<QWidget *>(btnDelPhoto),
                       static_cast<QWidget *>(btnAddBarCode), static_cast<QWidget *>(btnDelBarCode),
                       static_cast<QWidget *>(cmbSalesType)})
        w->setEnabled(canEdit);
}

// Hides the page but keeps its lines in dtsCombine, so unticking and ticking again loses nothing
// before a save. SaveData stores the lines only while the flag is 1.
void TfrmGoodsEdit::showCombinePage()
{
    const bool on = dtsBaseInfo->recNo() >= 0 && dtsBaseInfo->value(QStringLiteral("CombineFlag")).toInt() == 1;
    pgcGoods->setTabVisible(pgcGoods->indexOf(tabCombine), on);
}

void TfrmGoodsEdit::showCostPrice()
{
    const QString format = CostPriceDisplayFormat();
    const QVariant value = dtsBaseInfo->recNo() >= 0 ? dtsBaseInfo->value(QStringLiteral("CostPrice")) : QVariant();
    // A null cost is shown as empty text. With the mask as format even a null goes through
    // formatNumber, so a missing cost is treated like any other value.
    edtCostPrice->setText(value.isNull() && format != QLatin1String(DataGrid::MaskText)
                              ? QString()
                              : DataGrid::formatNumber(value.toDouble(), format));
}

void TfrmGoodsEdit::showPromotionTimes()
{
    const DataSet &ds = *dtsBaseInfo;
    auto show = [&ds](const QString &field, QDateEdit *date, QTimeEdit *time) {
        const QSignalBlocker b1(date), b2(time);
        const QDateTime dt = ds.recNo() >= 0 ? ds.value(field).toDateTime() : QDateTime();
        date->setDate(dt.isValid() ? dt.date() : QDate::currentDate());
        time->setTime(dt.isValid() ? dt.time() : QTime(0, 0));
    };
    show(QStringLiteral("SBeginDate"), dtpBeginDate, tmBeginTime);
    show(QStringLiteral("SEndDate"), dtpEndDate, tmEndTime);
}

void TfrmGoodsEdit::writePromotionTime(const QString &field, QDateEdit *date, QTimeEdit *time)
{
    // Disabled controls mean a promotion by quantity alone, whose times are not written. During
    // loading and in show mode the row is left untouched as well.
    if (m_loading || EditFlag() == efShow || !dtsBaseInfo->isActive() || !date->isEnabled())
        return;
    put(*dtsBaseInfo, field, QDateTime(date->date(), time->time()));
}

// Index 0 is by time, 1 by quantity, 2 by both: for index 1 the dates are closed and the quantity
// is open. In show mode all are closed. Values of a closed input stay in the row.
void TfrmGoodsEdit::salesTypeChanged(int index)
{
    const bool byTime = index == 0 || index == 2;
    const bool byQty = index == 1 || index == 2;
    const bool canEdit = EditFlag() != efShow;
    for (QWidget *w : {static_cast<QWidget *>(dtpBeginDate), static_cast<QWidget *>(tmBeginTime),
                       static_cast<QWidget *>(dtpEndDate), static_cast<QWidget *>(tmEndTime)})
        w->setEnabled(canEdit && byTime);
    suidbSalesQty->setEnabled(canEdit && byQty);
}

// ---- Save.

bool TfrmGoodsEdit::ValidateData()
{
    DataSet &ds = *dtsBaseInfo;
    if (ds.recNo() < 0)
        return false;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    if (blank(ds, QStringLiteral("GoodsCode"))) {
        // An empty code is filled with the next numeric one. That may yield nothing, so the code
        // is tested again below before the operator is asked for it.
        const QString code = NextNumericCode(TableName, QStringLiteral("GoodsCode"), 5, db);
        if (!code.isEmpty())
            put(ds, QStringLiteral("GoodsCode"), code);
    }
    if (blank(ds, QStringLiteral("GoodsCode"))) {
        ShowHint(CodeEmpty);
        suidbCode->setFocus();
        return false;
    }
    if (blank(ds, QStringLiteral("GoodsName"))) {
        ShowHint(NameEmpty);
        suidbName->setFocus();
        return false;
    }
    const bool smallUnit = !blank(ds, QStringLiteral("SmallUnit"));
    const bool bigUnit = !blank(ds, QStringLiteral("BigUnit"));
    if ((smallUnit || bigUnit) && blank(ds, QStringLiteral("BaseUnit"))) {
        ShowHint(BaseUnitEmpty);
        suidbSmallUnit->setFocus();
        return false;
    }
    // Name and quantity of a unit go together. A small unit with a quantity of 0 or null is
    // refused, and so is a quantity of 12 without a unit name; both left out is accepted.
    if (smallUnit != quantityGiven(ds, QStringLiteral("SmallUnitQty"))
        || bigUnit != quantityGiven(ds, QStringLiteral("BigUnitQty"))) {
        ShowHint(UnitDataEmpty);
        return false;
    }
    // While adding, the empty key makes BarCodeTaken compare with the main code of every goods.
    // While changing, the goods' own row is left out, so an unchanged main code passes, but one of
    // its own extra codes still counts as taken.
    const QString ownKey = EditFlag() == efAdd ? QString() : ds.text(QStringLiteral("GoodsNo"));
    if (BarCodeTaken(db, ds.text(QStringLiteral("BarCode")).trimmed(), ownKey)) {
        ShowHint(SameBarCode);
        suidbBarCode->setFocus();
        return false;
    }
    return true;
}

// Writes the row, the photo, the extra codes and the kit lines in this order, the last three under
// the row's key. Failures leave as exceptions: ReportedRefusal once a message has been shown here,
// DbError otherwise. No transaction is begun here; the steps depend on the one around the save to
// be undone together.
bool TfrmGoodsEdit::SaveData()
{
    DataSet &ds = *dtsBaseInfo;
    const QSqlDatabase db = DMFM.PADOConnetion1();
    // The code is the default target, because the general failure text speaks of an existing code.
    // A bar-code refusal changes it below.
    m_refusedFocus = suidbCode;

    // A type that is empty text or spaces is stored as null, meaning no type, and not as a key
    // that matches none.
    if (blank(ds, QStringLiteral("GoodsTypeNo")) && !ds.value(QStringLiteral("GoodsTypeNo")).isNull())
        put(ds, QStringLiteral("GoodsTypeNo"), QVariant());
    // A bar code of spaces alone becomes null; an empty text is left as it is.
    if (!ds.text(QStringLiteral("BarCode")).isEmpty() && blank(ds, QStringLiteral("BarCode")))
        put(ds, QStringLiteral("BarCode"), QVariant());
    for (const char *f : {"StopFlag", "NewFlag", "DiscountFlag", "StoreFlag", "CombineFlag"})
        zeroWhenNull(ds, QString::fromLatin1(f));
    // The combo is not bound, so its choice enters the row here: index 0 to 2 becomes 1 to 3, the
    // reverse of IniForm. put() also brings an untouched row into edit state before the base saves
    // it.
    put(ds, QStringLiteral("SalesType"), cmbSalesType->currentIndex() + 1);

    // The row: a new goods takes its key here, once; the extra codes and the
    // kit rows below are written under that key.
    try {
        TfrmRootSet::SaveData();
    } catch (const DbError &e) {
        // A lost connection and errors of another kind go on to the caller unchanged; a bar-code
        // collision alone gets its own message and focus.
        if (e.connectionLost() || !IsBarCodeRefusal(e))
            throw;
        // Another save took the main code since the check.
        ShowHint(SameBarCode);
        m_refusedFocus = suidbBarCode;
        throw ReportedRefusal();
    }
    const QString key = ds.text(QStringLiteral("GoodsNo"));

    // The picture is encoded and sent when it was changed, not with every save. A deleted photo is
    // stored as null, typed as bytes so that the database gets a null of the column's kind.
    if (m_photoChanged)
        sqlCommand(db, QStringLiteral("update JBGoods set Picture = :picture where GoodsNo = :key"),
                   {{QStringLiteral("picture"), m_photo.isNull() ? QVariant(QMetaType(QMetaType::QByteArray))
                                                                 : QVariant(jpegBytes(m_photo))},
                    {QStringLiteral("key"), key}});

    // Extra bar codes: replaced whole. A code that is a main code (or
    // another goods' extra code) makes the whole save fail.
    if (editing(*dtsBarCode))
        dtsBarCode->post();
    try {
        // The old rows go first: an unchanged code inserted again would otherwise collide with its
        // own stored row.
        sqlCommand(db, QStringLiteral("delete from JBGoodsBarCode where GoodsNo = :key"), {{QStringLiteral("key"), key}});
        for (int r = 0; r < dtsBarCode->recordCount(); ++r) {
            const QString code = dtsBarCode->valueAt(r, QStringLiteral("BarCode")).toString().trimmed();
            if (code.isEmpty())
                continue;
            sqlCommand(db,
                       QStringLiteral("insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType)"
                                      " values (:key, :code, :unit)"),
                       {{QStringLiteral("key"), key},
                        {QStringLiteral("code"), code},
                        {QStringLiteral("unit"), dtsBarCode->valueAt(r, QStringLiteral("UnitType")).toInt()}});
        }
    } catch (const DbError &e) {
        if (e.connectionLost())
            throw;
        // A taken code is an ordinary refusal. Any other failure is logged with its cause, because
        // the message shown to the operator is the same for both.
        if (!IsBarCodeRefusal(e))
            qWarning("Saving the extra bar codes of goods %s failed: %s", qPrintable(key), qPrintable(e.message()));
        ShowError(ExtraBarCodeFailed);
        throw ReportedRefusal();
    }

    // Kit lines: replaced whole; lines without a component are skipped.
    if (editing(*dtsCombine))
        dtsCombine->post();
    // Runs whatever the flag says, so clearing CombineFlag also removes the kit lines stored
    // earlier.
    sqlCommand(db, QStringLiteral("delete from JBGoodsCombine where GoodsNo = :key"), {{QStringLiteral("key"), key}});
    if (ds.value(QStringLiteral("CombineFlag")).toInt() == 1) {
        for (int r = 0; r < dtsCombine->recordCount(); ++r) {
            const QString component = dtsCombine->valueAt(r, QStringLiteral("CGoodsNo")).toString();
            if (component.isEmpty())
                continue;
            // A line without a quantity is stored with 1, and one without a loss rate with 0.
            const QVariant qty = dtsCombine->valueAt(r, QStringLiteral("Quantity"));
            const QVariant rate = dtsCombine->valueAt(r, QStringLiteral("LoseRate"));
            sqlCommand(db,
                       QStringLiteral("insert into JBGoodsCombine (GoodsNo, CGoodsNo, Quantity, LoseRate)"
                                      " values (:key, :component, :qty, :rate)"),
                       {{QStringLiteral("key"), key},
                        {QStringLiteral("component"), component},
                        {QStringLiteral("qty"), qty.isNull() ? QVariant(1) : qty},
                        {QStringLiteral("rate"), rate.isNull() ? QVariant(0) : rate}});
        }
    }
    // Reached when all steps went through. An exception above skips this, and the photo stays
    // marked for the next attempt.
    m_photoChanged = false;
    return true;
}

// Sets the focus on the field the refusal concerned and then forgets it, so that a later refusal
// that names no field goes to the code.
void TfrmGoodsEdit::SaveRefused()
{
    // The key given by the failed save is taken back with the transaction.
    (m_refusedFocus ? m_refusedFocus : suidbCode)->setFocus();
    m_refusedFocus = nullptr;
    // SaveData clears the mark at its end, but the save can still be undone after that. Marking
    // the photo again makes the next attempt write it.
    if (!m_photo.isNull())
        m_photoChanged = true;
}

void TfrmGoodsEdit::AddData()
{
    TfrmRootSet::AddData();
    // Continues when the base has left a row in adding mode; otherwise there is no copy to
    // prepare.
    if (EditFlag() != efAdd || !dtsBaseInfo->isActive() || dtsBaseInfo->recNo() < 0)
        return;
    DataSet &ds = *dtsBaseInfo;
    // The copy is a new goods: no code, no main code, no cost or purchase
    // history of its own.
    ds.setValue(QStringLiteral("GoodsCode"), QVariant());
    ds.setValue(QStringLiteral("BarCode"), QVariant());
    ds.setValue(QStringLiteral("CostPrice"), 0);
    ds.setValue(QStringLiteral("FinishSaleQty"), 0);
    ds.setValue(QStringLiteral("LastBuyPrice"), QVariant());
    ds.setValue(QStringLiteral("LastBuyDate"), QVariant());
    // Extra codes belong to the goods just saved: kept, every next save
    // would fail. Kit lines stay and are stored again for the new goods.
    dtsBarCode->deleteAll();
    // The new goods has no stored picture yet, so the copied photo has to be written with its
    // first save. Without a photo there is nothing to write.
    m_photoChanged = !m_photo.isNull();
    showCostPrice();
    suidbCode->setFocus();
}

// ---- Kit lines.

bool TfrmGoodsEdit::FillCombineLine(const QString &goodsNo)
{
    // The flag returns to its former value on each way out, an exception included; if it stayed
    // set, typed kit codes would no longer be looked up.
    const QScopedValueRollback<bool> filling(m_fillingKit, true);
    // The function passed in builds the message from a goods name: for "Tea" it reads "Goods : Tea
    // exist!".
    return FillKitLine(*dtsCombine, goodsNo,
                       [](const QString &name) { return QStringLiteral("Goods : ") + name + QStringLiteral(" exist!"); });
}

// Runs once for each goods picked, in the order picked. m_lastFilledKitRow carries the position
// from one call to the next, and `last` marks the end of the series.
void TfrmGoodsEdit::GoodsChosen(const QString &goodsNo, bool last)
{
    if (!dtsCombine->isActive() || EditFlag() == efShow)
        return;
    KitGoodsChosen(*dtsCombine, goodsNo, last, m_lastFilledKitRow,
                   [this](const QString &key) { return FillCombineLine(key); });
}

void TfrmGoodsEdit::customEvent(QEvent *event)
{
    if (event->type() == GoodsChosenEvent::EventType) {
        const auto *chosen = static_cast<GoodsChosenEvent *>(event);
        if (!chosen->goodsKey().isEmpty())
            GoodsChosen(chosen->goodsKey(), chosen->isLast());
        // The event ends here even when its key is empty; events of other types go to the base.
        // The sender keeps ownership of the event, so the key is just read.
        return;
    }
    TfrmRootSet::customEvent(event);
}

void TfrmGoodsEdit::CombineGridDoubleClick()
{
    if (EditFlag() == efShow || !dtsCombine->isActive())
        return;
    const QModelIndex index = grdCombine->currentIndex();
    // A double-click in another column does nothing here, which leaves quantity and loss rate to
    // the grid. With no current cell, as in an empty grid, the picker still opens.
    if (index.isValid() && index.column() != grdCombine->columnOfField(QStringLiteral("GoodsCode")))
        return;
    openKitPicker(QString());
}

// Opens the goods picker with this dialog as opener, which is how the picked goods come back to
// customEvent. The settings are passed as named properties, so the picker's class need not be
// known here. The condition limits it to goods with CombineFlag 1, the same limit KitCodeTyped
// uses.
void TfrmGoodsEdit::openKitPicker(const QString &text)
{
    WindowRegistry::instance().open(QStringLiteral("TfrmSelectGoods"), this, [text](QWidget *picker) {
        picker->setProperty("strWhereSelect", QStringLiteral(" CombineFlag=1 "));
        picker->setProperty("strCodeFieldValue", text);
        picker->setProperty("strNameFieldValue", text);
    });
}

// Looks for an exact name first and an exact code second. If "100" is the name of one goods and
// the code of another, the goods named "100" is taken; of several with the same name, the lowest
// code wins. Without a match the picker opens with the text.
void TfrmGoodsEdit::KitCodeTyped(const QString &text)
{
    if (EditFlag() == efShow || text.isEmpty())
        return;
    for (const QString &field : {QStringLiteral("GoodsName"), QStringLiteral("GoodsCode")}) {
        // The column name comes from the two literals of the loop and is put into the statement;
        // the typed text is passed as a parameter.
        const QString key = sqlScalar(DMFM.PADOConnetion1(),
                                      QStringLiteral("select GoodsNo from JBGoods where %1 = :text"
                                                     " and coalesce(StopFlag, 0) = 0 and CombineFlag = 1"
                                                     " order by GoodsCode limit 1")
                                          .arg(field),
                                      {{QStringLiteral("text"), text}})
                                .toString();
        if (!key.isEmpty()) {
            FillCombineLine(key);
            return;
        }
    }
    openKitPicker(text);
}

// ---- Extra bar codes.

void TfrmGoodsEdit::AddBarCode()
{
    if (EditFlag() == efShow || !dtsBarCode->isActive())
        return;
    TfrmBarCodeInPut dialog(this);
    // Set before IniForm, which reads it to open the inputs.
    dialog.blnEdit = true;
    dialog.IniForm();
    RunBarCodeInput(dialog);
    // Empty text means the input was cancelled.
    if (dialog.strBarCode.isEmpty())
        return;
    // A line still being edited is posted before another one is begun.
    if (editing(*dtsBarCode))
        dtsBarCode->post();
    // The new code is not compared with the database here. If it is taken, the insert in SaveData
    // is refused and the whole save fails. UnitName serves the grid; the table receives the code
    // and the unit type.
    dtsBarCode->append();
    dtsBarCode->setValue(QStringLiteral("BarCode"), dialog.strBarCode);
    dtsBarCode->setValue(QStringLiteral("UnitType"), dialog.intBarType);
    dtsBarCode->setValue(QStringLiteral("UnitName"), UnitNames.value(dialog.intBarType));
    dtsBarCode->post();
}

// Takes the line out of the list. The table follows with the next save, which replaces all extra
// codes of the goods.
void TfrmGoodsEdit::DelBarCode()
{
    if (EditFlag() == efShow || !dtsBarCode->isActive() || dtsBarCode->recNo() < 0)
        return;
    dtsBarCode->deleteRow();
}

// Works in show mode too, since the dialog is opened with blnEdit false and changes nothing. A
// null unit type is shown as the basic unit.
void TfrmGoodsEdit::ShowBarCode()
{
    if (!dtsBarCode->isActive() || dtsBarCode->recNo() < 0)
        return;
    TfrmBarCodeInPut dialog(this);
    dialog.blnEdit = false;
    dialog.strBarCode = dtsBarCode->text(QStringLiteral("BarCode"));
    dialog.intBarType = dtsBarCode->value(QStringLiteral("UnitType")).toInt();
    dialog.IniForm();
    RunBarCodeInput(dialog);
}

// ---- Other buttons.

void TfrmGoodsEdit::GoodsTypeClick()
{
    if (EditFlag() == efShow)
        return;
    // The choice comes back through the shared LoginContext. A value left from an earlier pick
    // would be taken for a new choice if the window is closed without one.
    LoginContext.ReturnTypeNo.clear();
    LoginContext.ReturnTypeName.clear();
    // The result is read right after this call, so the type window has to run to its end inside
    // open().
    WindowRegistry::instance().open(QStringLiteral("TfrmGoodsType"), this);
    if (!LoginContext.ReturnTypeNo.isEmpty() && dtsBaseInfo->isActive()) {
        put(*dtsBaseInfo, QStringLiteral("GoodsTypeNo"), LoginContext.ReturnTypeNo);
        if (dtsBaseInfo->hasField(QStringLiteral("GoodsTypeName")))
            dtsBaseInfo->setValue(QStringLiteral("GoodsTypeName"), LoginContext.ReturnTypeName);
    }
    // Cleared once more, so that the next user of these shared fields does not find this choice.
    LoginContext.ReturnTypeNo.clear();
    LoginContext.ReturnTypeName.clear();
}

void TfrmGoodsEdit::AddBrandClick()
{
    // The brand dialog is looked up by name; where it is not registered, the button does nothing.
    if (EditFlag() == efShow || !WindowRegistry::instance().contains(QStringLiteral("TfrmBrandEdit")))
        return;
    // The condition 1=2 holds for no row, so the dialog gets the columns of the brand query
    // without data and appends its own row in efAdd.
    const QString sql = FormatModuleSql(GetModuleSqlTemplate(QStringLiteral("SQLBrand")),
                                        SqlCondition(QStringLiteral("1=2")))
                            .Sql;
    // Gives the dialog its table, key, query and mode, because no brand list stands behind it
    // here. A window of another class is left unconfigured.
    WindowRegistry::instance().open(QStringLiteral("TfrmBrandEdit"), this, [sql](QWidget *w) {
        if (auto *dialog = qobject_cast<TfrmRootSet *>(w)) {
            dialog->TableName = QStringLiteral("JBBrand");
            dialog->TableKey = QStringLiteral("BrandNo");
            dialog->BaseSQL = sql;
            dialog->setEditFlag(efAdd);
        }
    });
    OpenBrands();
    if (cmbBrand->count() > 0 && dtsBaseInfo->isActive())
        put(*dtsBaseInfo, QStringLiteral("BrandNo"), cmbBrand->itemData(cmbBrand->count() - 1));
}

// Returns false in show mode and for a file that cannot be read as an image; the former photo then
// stays. On success the new one is shown and marked for SaveData.
bool TfrmGoodsEdit::LoadPhoto(const QString &file)
{
    if (EditFlag() == efShow)
        return false;
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    m_photo = image;
    m_photoChanged = true;
    imgPhoto->setPixmap(
        QPixmap::fromImage(m_photo.scaled(imgPhoto->minimumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // The photo touches no field of the row, so the row is put into edit state by hand to count as
    // being changed.
    if (dtsBaseInfo->isActive() && dtsBaseInfo->recNo() >= 0 && !editing(*dtsBaseInfo))
        dtsBaseInfo->edit();
    return true;
}

// The null image together with the mark makes SaveData store null in Picture.
void TfrmGoodsEdit::DelPhoto()
{
    if (EditFlag() == efShow)
        return;
    m_photo = QImage();
    m_photoChanged = true;
    imgPhoto->clear();
    if (dtsBaseInfo->isActive() && dtsBaseInfo->recNo() >= 0 && !editing(*dtsBaseInfo))
        dtsBaseInfo->edit();
}

// Overwrites name, bar code, model, basic unit and producing area with the catalogue's values, but
// fills the goods code only where it is blank. An unknown code changes nothing. The first write
// goes through put(), which opens the row for those after it.
void TfrmGoodsEdit::FillFromCatalogue(const QString &barcode)
{
    if (EditFlag() == efShow || !dtsBaseInfo->isActive())
        return;
    const std::optional<CatalogueGoods> found = LookupGoodsCatalogue(CatalogueFile, barcode);
    if (!found)
        return;
    DataSet &ds = *dtsBaseInfo;
    put(ds, QStringLiteral("GoodsName"), found->goodsName);
    ds.setValue(QStringLiteral("BarCode"), found->barcode);
    ds.setValue(QStringLiteral("Model"), found->model);
    ds.setValue(QStringLiteral("BaseUnit"), found->unit);
    ds.setValue(QStringLiteral("ProduceArea"), found->produceArea);
    if (blank(ds, QStringLiteral("GoodsCode")))
        ds.setValue(QStringLiteral("GoodsCode"), found->barcode);
}

bool TfrmGoodsEdit::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    // Enter on the number pad carries the keypad modifier, so that modifier has to pass beside
    // none at all.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // Enter in either edit looks up its text as a bar code, even when it was typed as the
        // goods code. The key is used up here and does not reach the base.
        if (control == suidbCode || control == suidbBarCode) {
            FillFromCatalogue(static_cast<QLineEdit *>(control)->text().trimmed());
            return true;
        }
        if (control == edtGoodsType) {
            GoodsTypeClick();
            return true;
        }
    }
    // F7 and F8 work from any control and page of the dialog; show mode is checked in the methods
    // they call.
    if (plain && event->key() == Qt::Key_F7) {
        AddBarCode();
        return true;
    }
    if (plain && event->key() == Qt::Key_F8) {
        DelBarCode();
        return true;
    }
    return TfrmRootSet::FormKeyDown(control, event);
}

void TfrmGoodsEdit::closeEvent(QCloseEvent *event)
{
    TfrmRootSet::closeEvent(event);
    // The base may refuse to close, and then the dialog goes on with its photo. After an accepted
    // close the image is released at once instead of with the dialog object.
    if (event->isAccepted()) {
        m_photo = QImage();
        imgPhoto->clear();
    }
}
