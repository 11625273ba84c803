/*
 * Prints bills that handhelds ask for, and opens the report designer on a sample bill. The server
 * fills a queue, Timer1 drains it through TimerTick, and PrintBill loads the header, line and
 * size-line data sets before PrintWithTemplate renders them. ModifyClick takes the same path with
 * designOnly set, so the designer sees data loaded just as for a print. The three data sets are
 * shared by both uses and refilled for each bill. IniForm starts the listener and the timer, and
 * FormClose stops both.
 */
#include "masterdata/labels/PdaPrint.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "core/reporting/ReportEngineService.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/SqlDictionary.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportDocument.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString SysSet = QStringLiteral("SysSet");
const char *const NoDataText = "There is no data to  pirnt!";

// Why a step failed, for the log.
struct PrintFailure {
    QString text;
};

} // namespace

const QList<PdaBillKind> &PdaBillKinds()
{
    // Built once, on the first call, and kept for the rest of the run, so the pointers
    // PdaBillKindOf hands out stay valid.
    static const QList<PdaBillKind> kinds = {
        {1, QStringLiteral("CKXSCheck"), QStringLiteral("SQLCKXSCheck"), QStringLiteral("SQLCKXSCheckeDetail"),
         QStringLiteral("SQLCKXSCheckeDetailCS"), QStringLiteral("b"), QStringLiteral("frmCKXSOrder"),
         QStringLiteral("PDAPrint/CKXSCheck.frf"), QStringLiteral("Sales Bill")},
        {2, QStringLiteral("CKMove"), QStringLiteral("SQLCKMove"), QStringLiteral("SQLCKMoveDetail"),
         QStringLiteral("SQLCKMoveDetailCS"), QStringLiteral("b"), QStringLiteral("frmCKMove"),
         QStringLiteral("PDAPrint/CKMove.frf"), QStringLiteral("Warehouse allocation bill")},
        {3, QStringLiteral("CKCheck"), QStringLiteral("SQLCKCheck"), QStringLiteral("SQLCKCheckeDetail"),
         QStringLiteral("SQLCKCheckeDetailCS"), QStringLiteral("b"), QStringLiteral("frmCKCheck"),
         QStringLiteral("PDAPrint/CKCheck.frf"), QStringLiteral("Stock-taking")},
    };
    return kinds;
}

const PdaBillKind *PdaBillKindOf(int kind)
{
    for (const PdaBillKind &k : PdaBillKinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

TfrmPDAPrint2::TfrmPDAPrint2(QWidget *parent) : TfrmRootMDI(QStringLiteral("frmPDAPrint2"), parent)
{
    setWindowTitle(QStringLiteral("PDA Print"));
    TemplateFolder = QCoreApplication::applicationDirPath();

    suiEdit1 = new QLineEdit(this);
    suiEdit1->setObjectName(QStringLiteral("suiEdit1"));
    suiEdit2 = new QLineEdit(this);
    suiEdit2->setObjectName(QStringLiteral("suiEdit2"));
    suiButton1 = new QPushButton(QStringLiteral("Save"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    lblExplain = new QLabel(QStringLiteral("Handheld PDA via WIFI, 3G for sock-takeing and automatically print"), this);
    lblExplain->setObjectName(QStringLiteral("lblExplain"));
    lblExplain->setWordWrap(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // A peer that keeps being refused must not grow the log without end:
    // the oldest lines go.
    Memo1->setMaximumBlockCount(PdaLogMaxLines);
    suiComboBox1 = new QComboBox(this);
    suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
    // The entries follow the order of the kind table, and ModifyClick relies on that: it turns the
    // chosen index into a kind by adding 1.
    for (const PdaBillKind &k : PdaBillKinds())
        suiComboBox1->addItem(k.designerChoice);
    suiComboBox1->setCurrentIndex(0);
    spbtSave = new QToolButton(this);
    spbtSave->setObjectName(QStringLiteral("spbtSave"));
    spbtSave->setText(QStringLiteral("Modify"));
    spbtSave->setToolButtonStyle(Qt::ToolButtonTextOnly);
    TcpServer1 = new PdaRequestServer(this);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // In milliseconds: the queue is looked at once a second, so a request can wait about that long
    // before its print begins.
    Timer1->setInterval(1000);

    dtsMain = new DataSet(this);
    dtsMain->setObjectName(QStringLiteral("dtsMain"));
    dtsDetail = new DataSet(this);
    dtsDetail->setObjectName(QStringLiteral("dtsDetail"));
    dtsDetailCS = new DataSet(this);
    dtsDetailCS->setObjectName(QStringLiteral("dtsDetailCS"));
    // The two line sets are registered under names that differ from their object names.
    // ReportDataSources() passes all three on to the printer and to the designer.
    addReportDataSource(dtsMain, QStringLiteral("dtsMain"));
    addReportDataSource(dtsDetail, QStringLiteral("frDBDataSet1"));
    addReportDataSource(dtsDetailCS, QStringLiteral("frDBDataSet2"));

    auto *server = new QHBoxLayout;
    auto *ipLabel = new QLabel(QStringLiteral("Server IP"), this);
    ipLabel->setBuddy(suiEdit1);
    auto *portLabel = new QLabel(QStringLiteral("Port"), this);
    portLabel->setBuddy(suiEdit2);
    server->addWidget(ipLabel);
    server->addWidget(suiEdit1, 2);
    server->addWidget(portLabel);
    server->addWidget(suiEdit2, 1);
    server->addWidget(suiButton1);
    auto *model = new QHBoxLayout;
    auto *modelLabel = new QLabel(QStringLiteral("Pirnt model"), this);
    modelLabel->setBuddy(suiComboBox1);
    model->addWidget(modelLabel);
    model->addWidget(suiComboBox1, 1);
    model->addWidget(spbtSave);
    model->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(server);
    layout->addWidget(lblExplain);
    layout->addLayout(model);
    layout->addWidget(Memo1, 1);
    resize(640, 420);

    connect(suiButton1, &QPushButton::clicked, this, &TfrmPDAPrint2::SaveClick);
    connect(spbtSave, &QToolButton::clicked, this, &TfrmPDAPrint2::ModifyClick);
    connect(Timer1, &QTimer::timeout, this, &TfrmPDAPrint2::TimerTick);
    connect(TcpServer1, &PdaRequestServer::logLine, this, &TfrmPDAPrint2::AddLog);
}

TfrmPDAPrint2::~TfrmPDAPrint2() = default;

WindowClass TfrmPDAPrint2::windowClass()
{
    return MakeWindowClass<TfrmPDAPrint2>(QStringLiteral("TfrmPDAPrint2"), QStringLiteral("PDA Print"),
                                          WindowKind::MdiChild, WindowOpenMode::Once);
}

QString TfrmPDAPrint2::settingsFile() const
{
    return LoginContext.ConfigFileName.isEmpty()
               ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ConfigServer.ini"))
               : LoginContext.ConfigFileName;
}

// A missing or unusable port only brings a hint; the window stays open so that the operator can
// correct it with "Save". The timer starts in either case, so a listener started later by
// SaveClick is served without further steps. The printer name is read only here, so a changed
// setting takes effect when the form is initialised again.
void TfrmPDAPrint2::IniForm()
{
    TfrmRootMDI::IniForm();
    const QString file = settingsFile();
    PrintOptions.printerName = ReadIniString(file, SysSet, QStringLiteral("PDAPrinter")).trimmed();
    const QString ip = ReadIniString(file, SysSet, QStringLiteral("IP")).trimmed();
    const QString port = ReadIniString(file, SysSet, QStringLiteral("Port")).trimmed();
    suiEdit1->setText(ip);
    suiEdit2->setText(port);
    if (port.isEmpty()) {
        ShowHint(QStringLiteral("Please set the server IP and Port！"));
    } else {
        bool ok = false;
        const uint number = port.toUInt(&ok);
        QString error;
        // The range is checked before the cast to quint16, which would otherwise wrap: 70000 would
        // become port 4464. Text such as "abc" or "-1" already fails in toUInt.
        if (!ok || number > 65535)
            error = QStringLiteral("\"%1\" is not a port number").arg(port);
        else
            TcpServer1->listen(ip, quint16(number), &error);
        if (!error.isEmpty())
            ShowHint(QStringLiteral("Error：") + error);
    }
    Timer1->start();
}

// The timer stops first, so no further print starts from it. The server's close() leaves the queue
// alone, hence the separate clearQueue(): requests not yet printed are dropped with the window.
void TfrmPDAPrint2::FormClose()
{
    Timer1->stop();
    TcpServer1->close();
    TcpServer1->clearQueue();
    TfrmRootMDI::FormClose();
}

// The new address is tried before it is stored, so a pair that cannot be listened on never
// replaces the working one in the settings file.
void TfrmPDAPrint2::SaveClick()
{
    const QString ip = suiEdit1->text().trimmed();
    const QString port = suiEdit2->text().trimmed();
    if (ip.isEmpty()) {
        ShowHint(QStringLiteral("Please input IP"));
        suiEdit1->setFocus();
        return;
    }
    if (port.isEmpty()) {
        ShowHint(QStringLiteral("Please input Port"));
        suiEdit2->setFocus();
        return;
    }
    bool ok = false;
    const uint number = port.toUInt(&ok);
    QString error;
    if (!ok || number > 65535) {
        // listen() is not reached for a bad port, so the previous listener is stopped here; after
        // either kind of error the server is not listening.
        TcpServer1->close();
        error = QStringLiteral("\"%1\" is not a port number").arg(port);
    } else if (!TcpServer1->listen(ip, quint16(number), &error)) {
        TcpServer1->close();
    }
    if (!error.isEmpty()) {
        ShowHint(QStringLiteral("Error：") + error);
        return;
    }
    const QString file = settingsFile();
    // When writing the IP fails, the port is not tried. The listener keeps running on the new
    // address even if the settings could not be stored.
    if (!WriteIniString(file, SysSet, QStringLiteral("IP"), ip) ||
        !WriteIniString(file, SysSet, QStringLiteral("Port"), port))
        ShowError(QStringLiteral("The settings could not be written to %1!").arg(file));
}

void TfrmPDAPrint2::TimerTick()
{
    PdaRequest request;
    // A request leaves the queue before it is printed, so a failed one is not tried again. The
    // result can be ignored because PrintBill logs the reason itself.
    while (TcpServer1->takeNext(&request))
        PrintBill(request, false);
}

void TfrmPDAPrint2::AddLog(const QString &text)
{
    Memo1->appendPlainText(text);
}

// Only the header counts: a bill with a header and no lines still prints.
bool TfrmPDAPrint2::CanPrint()
{
    return dtsMain->isActive() && dtsMain->recordCount() > 0;
}

bool TfrmPDAPrint2::PrintBill(const PdaRequest &request, bool designOnly)
{
    const PdaBillKind *kind = PdaBillKindOf(request.kind);
    // The kind and number are put back together as a request line, 2 and "A-17" giving "2A-17",
    // and pass the same check as a handheld's line. This also covers the number ModifyClick reads
    // from the database.
    if (!kind || CheckPdaRequest(QByteArray::number(request.kind) + request.number.toLatin1(), nullptr) != QString()) {
        if (!designOnly)
            AddLog(QStringLiteral("Error: request refused: %1%2").arg(request.kind).arg(request.number));
        return false;
    }
    try {
        const QSqlDatabase db = DMFM.PADOConnetion1();
        const SqlParams number{{QStringLiteral("OrderNo"), request.number}};
        // Loads one dictionary statement, limited to this bill. The alias comes from the kind
        // table and the number travels as a bound parameter: for the alias b the condition reads
        // "b.OrderNo = :OrderNo".
        auto open = [&](DataSet *data, const QString &key, const QString &alias) {
            const TModuleSql sql =
                GetModuleSql(key, SqlCondition(QStringLiteral("%1.OrderNo = :OrderNo").arg(alias), number));
            // Thrown rather than returned, so that one missing statement ends the whole load and
            // is logged in the catch below.
            if (sql.isEmpty())
                throw PrintFailure{QStringLiteral("Cannot find the SQl sentense of this module!")};
            data->open(db, sql.Sql, sql.Params);
        };
        open(dtsMain, kind->headerKey, QStringLiteral("a"));
        open(dtsDetail, kind->lineKey, kind->lineAlias);
        open(dtsDetailCS, kind->sizeLineKey, QStringLiteral("a"));
        // The size lines are sorted only if they carry both a colour and a size column, since the
        // sort names both.
        if (dtsDetailCS->recordCount() > 0 && dtsDetailCS->hasField(QStringLiteral("ColorName")) &&
            dtsDetailCS->hasField(QStringLiteral("SizeName")))
            dtsDetailCS->sortBy(QStringLiteral("OrderNo, SerialNo, ColorName, SizeName"));
        // In design mode nothing is logged here, because ModifyClick shows the same text as a hint
        // when it gets false.
        if (!CanPrint()) {
            if (!designOnly)
                AddLog(QString::fromLatin1(NoDataText));
            return false;
        }
        if (!PrintWithTemplate(*kind, designOnly))
            return false;
    } catch (const DbError &e) {
        // Database errors and missing statements are logged in design mode as well.
        AddLog(e.message());
        return false;
    } catch (const PrintFailure &e) {
        AddLog(e.text);
        return false;
    }
    if (!designOnly)
        AddLog(QStringLiteral("Printed:") + request.number);
    return true;
}

bool TfrmPDAPrint2::PrintWithTemplate(const PdaBillKind &kind, bool designOnly)
{
    const QString path = QDir(TemplateFolder).filePath(kind.templateFile);
    // The designer opens the template by its path, so the file is not read here. The result is
    // true once the designer closes, whatever the operator did in it.
    if (designOnly) {
        RunDesigner(path, MakeReportData(ReportDataSources()));
        return true;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        AddLog(QStringLiteral("Cannot open the template %1: %2").arg(path, file.errorString()));
        return false;
    }
    // Reads at most 8 MiB and one byte. The extra byte keeps a larger file distinguishable from
    // one of exactly 8 MiB, and bounds the memory used.
    const QByteArray bytes = file.read(8 * 1024 * 1024 + 1);
    TReportVariables variables;
    SetReportVariables(variables);
    QString error;
    std::shared_ptr<ReportDocument> document =
        ReportEngineService::makeDocument(bytes, variables, ReportDataSources(), &error);
    // If no document could be made, printReport is not called; either step leaves its reason in
    // the same error text.
    if (!document || !printReport(*document, PrintOptions, &error)) {
        AddLog(error);
        return false;
    }
    return true;
}

void TfrmPDAPrint2::RunDesigner(const QString &file, const ReportData &data)
{
    // The designer is a local object, so it lives only until exec() returns.
    ReportDesigner designer(this);
    designer.setData(data);
    designer.setPrintVariables({QStringLiteral("操作员")});
    designer.openFile(file);
    designer.exec();
}

void TfrmPDAPrint2::ModifyClick()
{
    // The first entry, index 0, is kind 1. With nothing chosen the index is -1, which gives kind
    // 0, and that has no entry.
    const PdaBillKind *kind = PdaBillKindOf(suiComboBox1->currentIndex() + 1);
    if (!kind)
        return;
    QString number;
    try {
        // The table name comes from the program's own kind table.
        number = sqlScalar(DMFM.PADOConnetion1(), QStringLiteral("select min(OrderNo) from %1").arg(kind->table))
                     .toString();
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    // An empty table makes min(OrderNo) null and the number empty, so the hint appears without a
    // load being tried.
    if (number.isEmpty() || !PrintBill(PdaRequest{kind->kind, number}, true))
        ShowHint(QString::fromLatin1(NoDataText));
}
