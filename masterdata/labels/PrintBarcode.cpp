/*
 * Runs the label window and the small chooser for the scale make that it opens. Goods enter
 * dtsList through ChoseClick, or through a GoodsChosenEvent handled in customEvent, and both end
 * in AddGoods; the user then edits the rows in the grid. Printing and the three kinds of file
 * output read that one list, and each first posts a row still being edited so that its values
 * count. The click handlers ask for a file or a make and pass it on to the methods that write.
 * Text and scale files are encoded completely in memory before a target file is opened, and
 * failures there are shown to the user instead of being thrown further.
 */
#include "masterdata/labels/PrintBarcode.h"

#include "common/Messages.h"
#include "core/framework/WorksheetExport.h"
#include "core/routines/DmQel.h"
#include "masterdata/goods/GoodsChosen.h"
#include "masterdata/labels/LabelRows.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/sheet/LegacyCodec.h"
#include "platform/sheet/ReplacingFile.h"
#include "platform/sheet/SheetError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Serves twice in AddGoods: as the select list, and split at ", " as the names of the fields to
// copy. The separator must therefore stay exactly a comma and one space, and a column added here
// must also exist in the label list.
const QString GoodsColumns =
    QStringLiteral("GoodsNo, GoodsCode, GoodsName, Model, BaseUnit, BRefPrice, SRefPrice, BarCode");

GridColumn column(const QString &field, const QString &caption, int width, bool readOnly)
{
    GridColumn c;
    c.fieldName = field;
    c.caption = caption;
    c.width = width;
    c.readOnly = readOnly;
    return c;
}

} // namespace

// ---- TfrmOutChengType

TfrmOutChengType::TfrmOutChengType(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmOutChengType"), parent)
{
    setWindowTitle(QStringLiteral("选择导出类型"));
    cbType = new QComboBox(this);
    cbType->setObjectName(QStringLiteral("cbType"));
    // The captions are also the way back to the enum: SelectedMake looks the shown text up again,
    // so the items must be the unchanged names from ScaleMakeNames.
    cbType->addItems(ScaleMakeNames());
    cbType->setCurrentIndex(0);
    cbType->setMinimumWidth(200);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(cbType);
    // Has to run before the connects below, which use btnOK and btnCancel; nothing else in this
    // constructor sets them.
    layout->addLayout(ButtonRow(btnOK, btnCancel, QStringLiteral("btnOK"), QStringLiteral("btnCancel"),
                                QStringLiteral("确定"), QStringLiteral("取消")));
    // Both buttons only close: the make shown in the box is what counts.
    connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    // The title bar shows the title followed by the program's name: the
    // dialog is wide enough for both and the title bar's buttons.
    setMinimumWidth(TitleBarWidth(windowTitle(), font()));
}

// Measures the text in bold so that a title bar with a bold font still fits it, then adds 160 for
// the buttons: a text 300 wide gives 460. Without an application display name only the title is
// measured, with no dash.
int TfrmOutChengType::TitleBarWidth(const QString &title, const QFont &font)
{
    const QString program = QGuiApplication::applicationDisplayName();
    const QString shown = program.isEmpty() ? title : title + QStringLiteral(" \u2014 ") + program;
    QFont bold = font;
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(shown) + 160;
}

// The name given here is the key that AskScaleMake passes to WindowRegistry to open the dialog, so
// the two strings must stay equal.
WindowClass TfrmOutChengType::windowClass()
{
    return MakeWindowClass<TfrmOutChengType>(QStringLiteral("TfrmOutChengType"), QStringLiteral("选择导出类型"),
                                             WindowKind::Dialog, WindowOpenMode::Dialog);
}

// Reads the box rather than a stored result, so the answer is the same after OK and after Cancel.
// A caption that is not in the list gives Tuoliduo.
ScaleMake TfrmOutChengType::SelectedMake() const
{
    return ScaleMakeOf(cbType->currentText());
}

// Deliberately empty: the override keeps the base class's version from running for this dialog.
void TfrmOutChengType::LoadUserRights() {}

// ---- TfrmPrintBarcode

TfrmPrintBarcode::TfrmPrintBarcode(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmPrintBarcode"), parent)
{
    setWindowTitle(QStringLiteral("Print barcode"));
    dtsList = new DataSet(this);
    dtsList->setObjectName(QStringLiteral("dtsList"));
    CreateLabelList(*dtsList);
    dtsPrint = new DataSet(this);
    dtsPrint->setObjectName(QStringLiteral("dtsPrint"));
    // The same call lays out both data sets, so the print rows are set up like the list they are
    // expanded from.
    CreateLabelList(*dtsPrint);
    // Reports read dtsPrint, not the list, which is why CanPrint has to fill it before a print.
    addReportDataSource(dtsPrint);

    edtGoods = new QLineEdit(this);
    edtGoods->setObjectName(QStringLiteral("edtGoods"));
    edtGoods->setPlaceholderText(QStringLiteral("输入编号或名称按回车"));
    edtGoods->setToolTip(QStringLiteral("输入编号或名称按回车"));
    edtGoods->setMinimumWidth(220);
    // Takes the member pointer by reference, so creating the button also sets the member that the
    // layout and the connects use later.
    auto button = [this](QPushButton *&b, const char *name, const QString &caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    button(btnChose, "btnChose", QStringLiteral("Chose"));
    button(btnDeleteLine, "btnDeleteLine", QStringLiteral("Delete line"));
    btnPrint = new QToolButton(this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setText(QStringLiteral("Print"));
    btnPrint->setMenu(suiPrintMenu);
    // With InstantPopup a click opens the menu and does not trigger the button's own action, so
    // btnPrint has no click handler below.
    btnPrint->setPopupMode(QToolButton::InstantPopup);
    btnPrint->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnPrint->setMinimumWidth(80);
    button(btnImport, "btnImport", QStringLiteral("Import"));
    button(btnExport, "btnExport", QStringLiteral("Export"));
    button(btnExportElectronic, "btnExportElectronic", QStringLiteral("Export Electronic"));
    button(btnExit, "btnExit", QStringLiteral("Exit"));

    dbgList = new DataGrid(this, QStringLiteral("dbgList"));
    dbgList->setDataSet(dtsList);
    // Quantity, code, name and both prices can be edited for the labels at hand. The edits stay in
    // dtsList, and the exports take their values from there, not from JBGoods.
    dbgList->setColumns({column(QStringLiteral("GoodsCode"), QStringLiteral("Goods Code"), 110, false),
                         column(QStringLiteral("GoodsName"), QStringLiteral("Goods Name"), 200, false),
                         column(QStringLiteral("BarCode"), QStringLiteral("Barcode"), 130, true),
                         column(QStringLiteral("BaseUnit"), QStringLiteral("Base unit"), 80, true),
                         column(QStringLiteral("Model"), QStringLiteral("Model"), 100, true),
                         column(QStringLiteral("num"), QStringLiteral("Quantity"), 80, false),
                         column(QStringLiteral("BRefPrice"), QStringLiteral("Purchase price"), 130, false),
                         column(QStringLiteral("SRefPrice"), QStringLiteral("Sale Price"), 110, false)});

    auto *top = new QHBoxLayout;
    top->addWidget(edtGoods);
    for (QWidget *w : std::initializer_list<QWidget *>{btnChose, btnDeleteLine, btnPrint, btnImport, btnExport,
                                                       btnExportElectronic, btnExit})
        top->addWidget(w);
    top->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgList, 1);
    resize(980, 520);

    connect(btnChose, &QPushButton::clicked, this, &TfrmPrintBarcode::ChoseClick);
    connect(btnDeleteLine, &QPushButton::clicked, this, &TfrmPrintBarcode::DeleteLineClick);
    connect(btnImport, &QPushButton::clicked, this, &TfrmPrintBarcode::ImportClick);
    connect(btnExport, &QPushButton::clicked, this, &TfrmPrintBarcode::ExportClick);
    connect(btnExportElectronic, &QPushButton::clicked, this, &TfrmPrintBarcode::ExportElectronicClick);
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
}

TfrmPrintBarcode::~TfrmPrintBarcode() = default;

WindowClass TfrmPrintBarcode::windowClass()
{
    return MakeWindowClass<TfrmPrintBarcode>(QStringLiteral("TfrmPrintBarcode"), QStringLiteral("Print barcode"),
                                             WindowKind::Dialog, WindowOpenMode::Dialog);
}

// Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so both are
// tested. Other keys, and Enter in other controls, go to the base class.
bool TfrmPrintBarcode::FormKeyDown(QWidget *control, QKeyEvent *event)
{
    // Enter in the goods box presses "Chose" instead of moving on.
    if (control == edtGoods && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        ChoseClick();
        return true;
    }
    return TfrmRootDialog::FormKeyDown(control, event);
}

void TfrmPrintBarcode::FormShow()
{
    TfrmRootDialog::FormShow();
    // Every showing starts an empty list and the counter at 1.
    m_counter = 1;
    CreateLabelList(*dtsList);
    InitPrintMenu();
}

// Reads the goods afresh by key and appends a row; goods already in the list get a second row,
// their quantities are not merged. A database error is shown and also gives false, so a caller
// cannot tell it from an unknown key.
bool TfrmPrintBarcode::AddGoods(const QString &goodsNo)
{
    try {
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                              QStringLiteral("select %1 from JBGoods where GoodsNo = :GoodsNo").arg(GoodsColumns),
                              {{QStringLiteral("GoodsNo"), goodsNo}});
        if (!q.next())
            return false;
        // Raised only once the goods is found, and before it is stored: after a showing the first
        // row gets i = 2, the next 3. Deleting a row does not free its number.
        ++m_counter;
        dtsList->last();
        dtsList->append();
        for (const QString &field : GoodsColumns.split(QStringLiteral(", ")))
            dtsList->setValue(field, q.value(field));
        dtsList->setValue(QStringLiteral("num"), 1);
        dtsList->setValue(QStringLiteral("i"), m_counter);
        dtsList->post();
        return true;
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
}

// A goods code wins over a bar code: the second query runs only when the first finds nothing.
// Empty text skips the bar code query and, if no goods has an empty code, opens the picker without
// a filter text. After a database error the picker stays closed.
void TfrmPrintBarcode::ChoseClick()
{
    const QString text = edtGoods->text();
    QString goodsNo;
    try {
        // If several goods share the code, the order and the limit make the choice repeatable: the
        // lowest GoodsNo is taken. No match gives an empty string.
        goodsNo = sqlScalar(DMFM.PADOConnetion1(),
                            QStringLiteral("select GoodsNo from JBGoods where GoodsCode = :text order by GoodsNo limit 1"),
                            {{QStringLiteral("text"), text}})
                      .toString();
        if (goodsNo.isEmpty() && !text.isEmpty())
            goodsNo = sqlScalar(DMFM.PADOConnetion1(),
                                QStringLiteral("select GoodsNo from JBGoodsBarCode where BarCode = :text"),
                                {{QStringLiteral("text"), text}})
                          .toString();
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    if (!goodsNo.isEmpty())
        AddGoods(goodsNo);
    else
        openPicker(text);
}

// Hands the filter over as dynamic properties, so this window needs no knowledge of the picker's
// class. The text goes into both the code and the name filter, since the user may have typed
// either.
void TfrmPrintBarcode::openPicker(const QString &text)
{
    WindowRegistry::instance().open(QStringLiteral("TfrmSelectGoods"), this, [text](QWidget *picker) {
        picker->setProperty("strWhereSelect", QStringLiteral(" a.StopFlag=0"));
        picker->setProperty("strCodeFieldValue", text);
        picker->setProperty("strNameFieldValue", text);
    });
}

void TfrmPrintBarcode::customEvent(QEvent *event)
{
    // The type test is what makes the static_cast valid. An event with an empty key adds nothing
    // but still counts as handled.
    if (event->type() == GoodsChosenEvent::EventType) {
        const auto *chosen = static_cast<GoodsChosenEvent *>(event);
        if (!chosen->goodsKey().isEmpty())
            AddGoods(chosen->goodsKey());
        return;
    }
    TfrmRootDialog::customEvent(event);
}

void TfrmPrintBarcode::DeleteLineClick()
{
    // Without a current row there is nothing to delete, so a click on an empty list has no effect.
    if (dtsList->recordCount() > 0 && dtsList->recNo() >= 0)
        dtsList->deleteRow();
}

// Posts the open edit first, otherwise a quantity just typed would be missing from the labels.
// Rows with quantities 3 and 2 become five print rows; an empty list gives false.
bool TfrmPrintBarcode::CanPrint()
{
    if (dtsList->state() != DataSet::State::Browse)
        dtsList->post();
    ExpandLabelPrintRows(*dtsList, *dtsPrint);
    return dtsPrint->recordCount() > 0;
}

// An empty result means cancelled, and the callers then stop without a message. Qt adds the suffix
// only to a name typed without one.
QString TfrmPrintBarcode::AskSaveFile(const QString &title, const QString &filter, const QString &suffix)
{
    QFileDialog dialog(this, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

ScaleMake TfrmPrintBarcode::AskScaleMake()
{
    // Either button closes the dialog; the make shown in its box is used.
    QWidget *w = WindowRegistry::instance().open(QStringLiteral("TfrmOutChengType"), this);
    // The cast gives null for a null pointer or another kind of window, and the first make is then
    // used.
    if (auto *dialog = qobject_cast<TfrmOutChengType *>(w))
        return dialog->SelectedMake();
    return ScaleMake::Tuoliduo;
}

void TfrmPrintBarcode::ImportClick()
{
    if (dtsList->recordCount() == 0) {
        ShowHint(QStringLiteral("Data is empty, you can not export!"));
        return;
    }
    // No default suffix is passed because ImportToFile appends ".xls" itself: "labels" becomes
    // "labels.xls".
    const QString file = AskSaveFile(QStringLiteral("Import"), QStringLiteral("Excel Files(*.xls)"), QString());
    if (!file.isEmpty())
        ImportToFile(file);
}

bool TfrmPrintBarcode::ImportToFile(const QString &file)
{
    if (dtsList->state() != DataSet::State::Browse)
        dtsList->post();
    // A local set takes the expanded rows, so dtsPrint is left alone.
    DataSet rows;
    ExpandLabelSheetRows(*dtsList, rows);
    return ExportDataSetToXls(file + QStringLiteral(".xls"), true, rows);
}

void TfrmPrintBarcode::ExportClick()
{
    const QString file = AskSaveFile(QStringLiteral("Export"), QStringLiteral("Text files (*.txt)"), QStringLiteral("txt"));
    if (file.isEmpty())
        return;
    // Only the folder of the chosen file matters, since the three file names are fixed. The result
    // -1 has already been shown as an error, while 0 is still reported as a total.
    const int written = ExportTextFiles(QFileInfo(file).absolutePath());
    if (written >= 0)
        ShowHint(QStringLiteral("Total export") + QString::number(written) + QStringLiteral(" "));
}

// Line n of each file belongs to the same label, so the three buffers must grow together. A goods
// with quantity 3 and price 12.5 adds "12.5" three times to Price.txt, and its code and bar code
// three times to the other two.
int TfrmPrintBarcode::ExportTextFiles(const QString &folder)
{
    if (dtsList->state() != DataSet::State::Browse)
        dtsList->post();
    QByteArray style, price, barCode;
    int labels = 0;
    try {
        LegacyCodec codec(DeviceFileCodePage());
        for (int row = 0; row < dtsList->recordCount(); ++row) {
            const int copies = LabelCopies(*dtsList, row);
            const QByteArray code = codec.encode(dtsList->valueAt(row, QStringLiteral("GoodsCode")).toString());
            const QVariant sale = dtsList->valueAt(row, QStringLiteral("SRefPrice"));
            // A null price becomes an empty line, which keeps the files in step; converting it
            // directly would print "0", as for a real price of zero.
            const QByteArray saleText = codec.encode(sale.isNull() ? QString() : ScalePriceText(sale.toDouble()));
            const QByteArray bar = codec.encode(dtsList->valueAt(row, QStringLiteral("BarCode")).toString());
            for (int copy = 0; copy < copies; ++copy) {
                style += code + "\r\n";
                price += saleText + "\r\n";
                barCode += bar + "\r\n";
                ++labels;
            }
        }
        const QDir dir(folder);
        for (const auto &[name, bytes] : {std::pair{QStringLiteral("Style.txt"), &style},
                                          std::pair{QStringLiteral("Price.txt"), &price},
                                          std::pair{QStringLiteral("BarCode.txt"), &barCode}}) {
            ReplacingFile out(dir.filePath(name));
            // Catches both a failed write (-1) and a short one; commit is reached only when all
            // bytes were taken.
            if (out.device().write(*bytes) != bytes->size())
                throw SheetError(QStringLiteral("Cannot write %1: %2").arg(out.target(), out.device().errorString()));
            out.commit();
        }
    } catch (const SheetError &e) {
        ShowError(e.message());
        return -1;
    }
    return labels;
}

// Gives one entry per list row whatever its quantity, and a null price becomes 0. It does not post
// an open edit, so callers do that first.
QList<ScaleRow> TfrmPrintBarcode::ScaleRows() const
{
    QList<ScaleRow> rows;
    for (int row = 0; row < dtsList->recordCount(); ++row)
        rows << ScaleRow{dtsList->valueAt(row, QStringLiteral("GoodsCode")).toString(),
                         dtsList->valueAt(row, QStringLiteral("GoodsName")).toString(),
                         dtsList->valueAt(row, QStringLiteral("SRefPrice")).toDouble()};
    return rows;
}

// The order spares the user useless questions: the codes are checked before the make is asked for
// because that check is the same for every make, and the file comes last.
void TfrmPrintBarcode::ExportElectronicClick()
{
    if (dtsList->state() != DataSet::State::Browse)
        dtsList->post();
    if (dtsList->recordCount() == 0)
        return;
    const QString codes = CheckScaleCodes(ScaleRows());
    if (!codes.isEmpty()) {
        ShowHint(codes);
        return;
    }
    const ScaleMake make = AskScaleMake();
    // What the make's file cannot hold is said before a file is asked for.
    QString refusal;
    try {
        // The codec is created inside the try so that a SheetError raised here is shown and ends
        // the export.
        refusal = CheckScaleRows(make, ScaleRows(), LegacyCodec(DeviceFileCodePage()));
    } catch (const SheetError &e) {
        ShowError(e.message());
        return;
    }
    if (!refusal.isEmpty()) {
        MessageService::current().show(QStringLiteral("提示"), refusal, MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    // Filter and suffix follow the make, for example "csv" for Dingjian and "scl" for DigiSm80.
    const ScaleFileKind kind = ScaleFileKindOf(make);
    const QString file = AskSaveFile(QStringLiteral("Save the export files"), kind.filter, kind.suffix);
    if (!file.isEmpty())
        ExportScaleFile(make, file);
}

// Repeats the checks of the click handler because it can be called directly, and ScaleFileBytes
// relies on rows that passed them.
bool TfrmPrintBarcode::ExportScaleFile(ScaleMake make, const QString &file)
{
    if (dtsList->state() != DataSet::State::Browse)
        dtsList->post();
    const QList<ScaleRow> rows = ScaleRows();
    try {
        LegacyCodec codec(DeviceFileCodePage());
        QString refusal = CheckScaleRows(make, rows, codec);
        // Runs after CheckScaleRows and replaces its text, so a code such as "12A45" is reported
        // with this one message whichever make is chosen.
        if (!CheckScaleCodes(rows).isEmpty())
            refusal = QStringLiteral("导出失败！货品代码有非数字编码。电子秤货品代码只能用数字编码。");
        if (!refusal.isEmpty()) {
            MessageService::current().show(QStringLiteral("提示"), refusal, MsgIcon::Information, MsgButtons::Ok);
            return false;
        }
        // Built before the file is opened, so a refusal or an encoding error never reaches the
        // target.
        const QByteArray bytes = ScaleFileBytes(make, rows, codec);
        ReplacingFile out(file);
        if (out.device().write(bytes) != bytes.size())
            throw SheetError(QStringLiteral("Cannot write %1: %2").arg(file, out.device().errorString()));
        out.commit();
    } catch (const SheetError &e) {
        ShowError(e.message());
        return false;
    }
    MessageService::current().show(QStringLiteral("提示"), QStringLiteral("导出电子秤数据成功！"), MsgIcon::Information,
                                   MsgButtons::Ok);
    return true;
}
