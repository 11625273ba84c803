/*
 * Drives the template list of one module: tool bar actions call the command methods, which check
 * the current row and the operator's right, ask for input and then read or write XTReport. Changes
 * to that table go through applyChange, where a command supplies its SQL as a lambda that returns
 * an empty text or a refusal. Add and Modify meet in design(), which opens the designer and hands
 * its save requests to designerSave. Those two share m_designReportNo, m_designName and
 * m_engineTemplate, so the row number a first save obtains is there for the next one. The module
 * and the data sources have to be set before the list is read or a template designed; the window
 * class factory at the end does this from the opening window.
 */
#include "core/reporting/ReportDesign.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/reporting/RepNameInPut.h"
#include "core/reporting/ReportEngineService.h"
#include "core/reporting/ReptModel.h"
#include "core/routines/Rights.h"
#include "core/reporting/UpdateRptName.h"
#include "core/routines/UserLog.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/report/ReportDefaults.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QAbstractItemView>
#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

const char *const ClassName = "TfrmReportDesign";
// Used by the constructor and by the registered window class, so that both carry the same form
// name.
const char *const FormName = "frmReportDesign";
const QString DefaultSourceName = QStringLiteral("frDBDataSet1");
// Also serves as a marker: checkChangeRight compares the refusal with this text to tell a missing
// right from a database failure.
const QString NoChangeRight =
    QStringLiteral("You are not authorized to change the report templates of this module!");
const QString DatabaseFailed = QStringLiteral("Failed while saving-getting the database!");
// Shown when a row can no longer be read, and when an update or delete by ReportNo does not touch
// exactly one row.
const QString TemplateGone = QStringLiteral("The report template no longer exists!");

// Puts the general sentence first and the database's own text on a second line; without such text
// the sentence stands alone.
QString databaseMessage(const DbError &e)
{
    return e.message().isEmpty() ? DatabaseFailed : DatabaseFailed + QLatin1Char('\n') + e.message();
}

bool endsWithExtension(const QString &name)
{
    return name.endsWith(QLatin1String(TfrmReportDesign::FileExtension), Qt::CaseInsensitive);
}

// Sets the object name as well as the caption, so that an action can be found by a name that does
// not depend on its visible text.
QAction *toolAction(QToolBar *bar, const char *name, const QString &text)
{
    QAction *a = bar->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}

} // namespace

// Builds the widgets but reads no rows: the query is bound to m_module, which setPrintModule fills
// only after construction, so the first read is left to IniForm. The variable list starts with one
// name and keeps it unless setPrintVariables replaces it.
TfrmReportDesign::TfrmReportDesign(QWidget *parent)
    : TfrmRootDialog(QLatin1String(FormName), parent), m_variables{QStringLiteral("操作员")}
{
    setWindowTitle(QStringLiteral("Report Design"));
    auto *layout = new QVBoxLayout(this);

    tlbReport = new QToolBar(this);
    tlbReport->setObjectName(QStringLiteral("tlbReport"));
    tlbReport->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnAdd = toolAction(tlbReport, "btnAdd", QStringLiteral("Add"));
    btnModify = toolAction(tlbReport, "btnModify", QStringLiteral("Modify"));
    btnRename = toolAction(tlbReport, "btnRename", QStringLiteral("Rename"));
    btnDelete = toolAction(tlbReport, "btnDelete", QStringLiteral("Delete"));
    btnExport = toolAction(tlbReport, "btnExport", QStringLiteral("Export"));
    btnImport = toolAction(tlbReport, "btnImport", QStringLiteral("Import"));
    btnExit = toolAction(tlbReport, "btnExit", QStringLiteral("Exit"));
    layout->addWidget(tlbReport);

    dtsRept = new DataSet(this);
    dtsRept->setObjectName(QStringLiteral("dtsRept"));
    dbgRpt = new DataGrid(this, QStringLiteral("dbgRpt"));
    dbgRpt->setDataSet(dtsRept);
    GridColumn name;
    name.fieldName = QStringLiteral("ReportName");
    name.caption = QStringLiteral("Name");
    name.width = 260;
    // Shows the Yes/No text that the query in RefreshList computes, not the stored IsDefault
    // number.
    GridColumn sysDefault;
    sysDefault.fieldName = QStringLiteral("SysDefault");
    sysDefault.caption = QStringLiteral("System default");
    sysDefault.width = 100;
    dbgRpt->setColumns({name, sysDefault});
    dbgRpt->setChoiceList();
    layout->addWidget(dbgRpt, 1);
    resize(480, 360);

    // The lambdas drop the commands' bool results, which matter only to callers that invoke the
    // methods directly.
    connect(btnAdd, &QAction::triggered, this, [this] { Add(); });
    connect(btnModify, &QAction::triggered, this, [this] { Modify(); });
    connect(btnRename, &QAction::triggered, this, [this] { Rename(); });
    connect(btnDelete, &QAction::triggered, this, [this] { Delete(); });
    connect(btnExport, &QAction::triggered, this, [this] { Export(); });
    connect(btnImport, &QAction::triggered, this, [this] { Import(); });
    connect(btnExit, &QAction::triggered, this, &TfrmReportDesign::Exit);
}

TfrmReportDesign::~TfrmReportDesign() = default;

// ---------------------------------------------------------------------------
// Data sources

QObject *TfrmReportDesign::PrintDataSet() const
{
    // Takes the first source that still has a data set, so entries with a null one are passed
    // over; null when none is left.
    for (const TReportDataSource &s : m_sources)
        if (s.dataSet)
            return s.dataSet.data();
    return nullptr;
}

void TfrmReportDesign::setPrintDataSet(QObject *dataSet)
{
    // Null and objects of another type are ignored and leave the present sources as they are.
    auto *ds = qobject_cast<DataSet *>(dataSet);
    if (!ds)
        return;
    // A data set that is already listed changes nothing, which keeps the other sources as well as
    // this one's own name and masked fields.
    for (const TReportDataSource &s : m_sources)
        if (s.dataSet == ds)
            return;
    TReportDataSource source;
    source.name = DefaultSourceName;
    source.dataSet = ds;
    // Replaces the whole list. The new source has no masked fields set here, so a caller that
    // needs masking must use setPrintDataSources.
    m_sources = {source};
}

// Tries the window's own template, then builds a list from the first source that has both a data
// set and a name. The title is used only for the generated list.
QByteArray TfrmReportDesign::DefaultTemplate(const QString &title) const
{
    if (!m_windowDefault.isEmpty())
        return m_windowDefault;
    for (const TReportDataSource &s : m_sources) {
        if (!s.dataSet || s.name.isEmpty())
            continue;
        // Goes through MakeReportData with this single source, so the columns are derived from the
        // same kind of source the report will read, masking included.
        const ReportData data = MakeReportData({s});
        const auto source = data.source(s.name);
        if (!source)
            continue;
        QList<ReportColumn> columns = reportColumnsOf(*source);
        for (ReportColumn &c : columns) {
            // Carries the data set's visibility over to the column; a column whose field the data
            // set does not know keeps the visibility it came with.
            const int index = s.dataSet->fieldIndex(c.field);
            if (index >= 0)
                c.visible = s.dataSet->field(index).visible;
        }
        // Ends the search here: a usable source without columns gives an empty template, and later
        // sources are not tried.
        if (columns.isEmpty())
            return {};
        return makeListReportTemplate(title, columns, s.name).toXml();
    }
    return {};
}

// ---------------------------------------------------------------------------
// The list

void TfrmReportDesign::IniForm()
{
    RefreshList();
}

void TfrmReportDesign::RefreshList()
{
    // Must be taken before open() replaces the rows, because the number is read from the current
    // row.
    const int current = CurrentReportNo();
    dtsRept->open(
        DMFM.PADOConnetion1(),
        QStringLiteral("select ReportNo, ModuleNo, ReportName, IsDefault,"
                       " case when coalesce(IsDefault, 0) = 0 then 'No' else 'Yes' end as SysDefault"
                       " from XTReport where ModuleNo = :ModuleNo order by ReportNo"),
        {{QStringLiteral("ModuleNo"), m_module}});
    // Falls back to the first row when nothing was selected or the old row is gone. After row 12
    // of 11, 12, 13 is deleted, for example, the selection moves to 11. A DbError from open() is
    // left to the caller.
    if (current == 0 || !LocateReport(current))
        dtsRept->first();
}

int TfrmReportDesign::CurrentReportNo() const
{
    // The two checks come first so that value() is not asked for a field of a closed or empty
    // list; 0 then stands for "no row", and the commands return on it.
    if (!dtsRept->isActive() || dtsRept->isEmpty())
        return 0;
    return dtsRept->value(QStringLiteral("ReportNo")).toInt();
}

bool TfrmReportDesign::LocateReport(int reportNo)
{
    return dtsRept->isActive() && dtsRept->locate(QStringLiteral("ReportNo"), reportNo);
}

// ---------------------------------------------------------------------------
// Names of files

QString TfrmReportDesign::ImportedReportName(const QString &filePath)
{
    const QString file = QFileInfo(filePath).fileName();
    QString name = file;
    // Removes one extension only: "Sales.FRF" becomes "Sales" and "a.frf.frf" becomes "a.frf".
    if (endsWithExtension(name))
        name.chop(int(qstrlen(FileExtension)));
    // A file called just ".frf" would leave a blank name, so the full file name is used instead.
    // Blanks around any other name are kept.
    return name.trimmed().isEmpty() ? file : name;
}

QString TfrmReportDesign::ExportFileName(const QString &chosenName)
{
    // An empty name means the file dialog was cancelled and has to stay empty; with the extension
    // added, Export would take it for a file called ".frf". "Sales" becomes "Sales.frf", while
    // "Sales.FRF" stays as it is.
    if (chosenName.isEmpty() || endsWithExtension(chosenName))
        return chosenName;
    return chosenName + QLatin1String(FileExtension);
}

// ---------------------------------------------------------------------------
// Helpers

int TfrmReportDesign::runDialog(TfrmRootDialog &dialog)
{
    if (m_dialogRunner)
        return m_dialogRunner(dialog);
    return dialog.ShowModal();
}

QString TfrmReportDesign::askFileName(bool forSaving, const QString &suggestion)
{
    if (m_fileNames)
        return m_fileNames(forSaving, suggestion);
    if (forSaving)
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export"), suggestion,
                                            ReportDesigner::fileFilter());
    return QFileDialog::getOpenFileName(this, QStringLiteral("Import"), QString(),
                                        ReportDesigner::fileFilter());
}

// Only asks and shows nothing, so that checkChangeRight can use a message box and designerSave can
// pass the refusal to the designer. A failed query counts as no right; *refusal is written only
// when the result is false.
bool TfrmReportDesign::holdsChangeRight(QString *refusal)
{
    try {
        if (HasRight(LoginContext.UserNo, m_module, QStringLiteral("bPrint")))
            return true;
        *refusal = NoChangeRight;
    } catch (const DbError &e) {
        *refusal = databaseMessage(e);
    }
    return false;
}

bool TfrmReportDesign::checkChangeRight()
{
    QString refusal;
    if (holdsChangeRight(&refusal))
        return true;
    // A missing right is an ordinary answer and gets a hint; other text comes from a database
    // failure and is shown as an error.
    if (refusal == NoChangeRight)
        ShowHint(refusal);
    else
        ShowError(refusal);
    return false;
}

// Calls `work` before it returns, so the callers' lambdas may capture locals by reference. `work`
// must use the connection it is given, since the transaction is open on that one. A DbError from
// the work, the log or the commit becomes the returned message; other exceptions pass through.
QString TfrmReportDesign::applyChange(const std::function<QString(const QSqlDatabase &db)> &work,
                                      const QString &logText)
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        Transaction transaction(db);
        const QString refused = work(db);
        if (!refused.isEmpty())
            return refused; // rolled back
        // Comes after the work and before the commit: refused work writes no log line, and a log
        // line that fails takes the change back with it.
        InsertUserLog(db, LoginContext.UserName, logText);
        transaction.commit();
    } catch (const DbError &e) {
        return databaseMessage(e);
    }
    return QString();
}

int TfrmReportDesign::storedIsDefault(int reportNo)
{
    const QVariant v =
        sqlScalar(DMFM.PADOConnetion1(),
                  QStringLiteral("select coalesce(IsDefault, 0) from XTReport where ReportNo = :ReportNo"),
                  {{QStringLiteral("ReportNo"), reportNo}});
    // The query turns a null IsDefault into 0, so an invalid value can only mean that no row was
    // found.
    if (!v.isValid())
        return -1;
    // Only 1 marks a system template; 0, null and other numbers such as 2 give 0. The "<> 1"
    // conditions in Rename and Delete draw the same line.
    return v.toInt() == 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Designing

bool TfrmReportDesign::design(int reportNo, const QString &name, const QByteArray &bytes)
{
    ReportDesigner designer(this);
    designer.setWindowFlag(Qt::Window, true);
    designer.setData(MakeReportData(m_sources));
    designer.setPrintVariables(m_variables);
    bool stored = false;
    // The direct connection makes designerSave run inside the designer's signal, so a refusal
    // reaches the designer before the emit returns. The captured locals stay valid because the
    // designer is itself a local of this method.
    connect(
        &designer, &ReportDesigner::saveRequested, this,
        [&](const QByteArray &saved, const QString &savedName) {
            if (designerSave(designer, saved, savedName))
                stored = true;
        },
        Qt::DirectConnection);
    designer.setReportName(name);
    if (!designer.openBytes(bytes))
        return false; // the designer said why
    // Set only after the designer has accepted the bytes, so a template that does not open leaves
    // the previous one as the start for the next Add. designerSave needs the number and name from
    // here on.
    m_engineTemplate = bytes;
    m_designReportNo = reportNo;
    m_designName = name;
    if (m_designerRunner)
        m_designerRunner(designer);
    else
        designer.exec();
    // Read after the designer has closed: for a new template the number was 0 on entry and became
    // the inserted row's number at the first save. It is cleared so that no later session writes
    // to this row.
    const int storedNo = m_designReportNo;
    m_designReportNo = 0;
    if (stored) {
        // A failed refresh is only reported; the saves are already committed, so the result stays
        // true.
        try {
            RefreshList();
            LocateReport(storedNo);
        } catch (const DbError &e) {
            ShowError(databaseMessage(e));
        }
    }
    return stored;
}

bool TfrmReportDesign::designerSave(ReportDesigner &designer, const QByteArray &bytes,
                                    const QString &designerName)
{
    // A blank name in the designer falls back to the name of the last successful save or, before
    // that, to the name the designer was opened with.
    QString name = designerName.trimmed();
    if (name.isEmpty())
        name = m_designName;
    QString refusal;
    // Asked again at each save, because the right may have been withdrawn while the designer was
    // open.
    if (!holdsChangeRight(&refusal)) {
        designer.refuseSave(refusal);
        return false;
    }
    QString error;
    // With 0 the row is inserted, otherwise updated: if the first save of an Add returns number
    // 17, the second save updates row 17.
    if (m_designReportNo == 0) {
        int newNo = 0;
        error = applyChange(
            [&](const QSqlDatabase &db) {
                newNo = insertTemplate(db, name, bytes);
                return QString();
            },
            QStringLiteral("Add report template \"%1\" of %2").arg(name, m_module));
        // Copied only after the commit. Had the insert been rolled back, a number kept here would
        // send the next save to a row that does not exist; with 0 it inserts again.
        if (error.isEmpty())
            m_designReportNo = newNo;
    } else {
        const int reportNo = m_designReportNo;
        error = applyChange(
            [&](const QSqlDatabase &db) {
                const int n = sqlCommand(
                    db,
                    QStringLiteral("update XTReport set Report = :Report, ReportName = :ReportName,"
                                   " ModuleNo = :ModuleNo where ReportNo = :ReportNo"),
                    {{QStringLiteral("Report"), bytes},
                     {QStringLiteral("ReportName"), name},
                     {QStringLiteral("ModuleNo"), m_module},
                     {QStringLiteral("ReportNo"), reportNo}});
                // No matching row means the template was deleted in the meantime; the text makes
                // applyChange roll back, and nothing is logged.
                return n == 1 ? QString() : TemplateGone;
            },
            QStringLiteral("Change report template \"%1\" of %2").arg(name, m_module));
    }
    if (!error.isEmpty()) {
        designer.refuseSave(error);
        return false;
    }
    // Reached only after a successful save, so a refused one changes neither the fallback name nor
    // the template the next Add starts from.
    m_designName = name;
    m_engineTemplate = bytes;
    return true;
}

// ---------------------------------------------------------------------------
// Commands

bool TfrmReportDesign::Add()
{
    if (!checkChangeRight())
        return false;

    TfrmRepNameInPut nameInput(this);
    runDialog(nameInput);
    // The dialog's result code is not needed: an empty name already stands for a cancelled input.
    const QString name = nameInput.ReptName();
    if (name.isEmpty())
        return false;

    // Starting point in order of preference: the chosen model, the template used last in this
    // manager, then the default template. The model dialog comes second because it is of use only
    // once there is a name.
    QByteArray bytes = m_engineTemplate;
    try {
        TfrmReptModel model(this);
        model.setModuleModel(m_module);
        runDialog(model);
        const QString modelNo = model.RReptNo();
        if (!modelNo.isEmpty()) {
            const QVariant stored =
                sqlScalar(DMFM.PADOConnetion1(),
                          QStringLiteral("select Report from XTReport where ReportNo = :ReportNo"),
                          {{QStringLiteral("ReportNo"), modelNo.toInt()}});
            // A chosen model wins even when its stored template is empty; the empty bytes then go
            // to the designer, and the default template is not tried.
            bytes = stored.toByteArray();
        } else if (bytes.isEmpty()) {
            bytes = DefaultTemplate(name);
        }
    } catch (const DbError &e) {
        ShowError(databaseMessage(e));
        return false;
    }
    return design(0, name, bytes);
}

bool TfrmReportDesign::Modify()
{
    const int reportNo = CurrentReportNo();
    if (reportNo == 0 || dtsRept->text(QStringLiteral("ReportName")).isEmpty())
        return false;
    if (!checkChangeRight())
        return false;
    QByteArray bytes;
    QString name;
    try {
        // Name and template are read afresh by number, since the list holds no template bytes and
        // its name may be out of date.
        QSqlQuery q =
            sqlExec(DMFM.PADOConnetion1(),
                    QStringLiteral("select ReportName, Report from XTReport where ReportNo = :ReportNo"),
                    {{QStringLiteral("ReportNo"), reportNo}});
        if (!q.next()) {
            ShowError(TemplateGone);
            // Stays inside the try because it runs a query of its own, whose failure is shown by
            // the same handler.
            RefreshList();
            return false;
        }
        name = q.value(0).toString();
        bytes = q.value(1).toByteArray();
    } catch (const DbError &e) {
        ShowError(databaseMessage(e));
        return false;
    }
    return design(reportNo, name, bytes);
}

int TfrmReportDesign::insertTemplate(const QSqlDatabase &db, const QString &name, const QByteArray &bytes) const
{
    // "returning" yields the new number from the insert itself, so no second query has to guess
    // which row was added. It runs on the caller's connection and thus inside applyChange's
    // transaction; a DbError is left to applyChange.
    return sqlScalar(db,
                     QStringLiteral("insert into XTReport (ModuleNo, ReportName, Report)"
                                    " values (:ModuleNo, :ReportName, :Report) returning ReportNo"),
                     {{QStringLiteral("ModuleNo"), m_module},
                      {QStringLiteral("ReportName"), name},
                      {QStringLiteral("Report"), bytes}})
        .toInt();
}

// Checks in a fixed order: the row exists, it is no system template, the operator has the right.
// The first failure shows its own message and ends the command, so at most one reason for refusal
// appears.
bool TfrmReportDesign::checkChangeable(int reportNo, const QString &caption, const QString &systemRefusal)
{
    try {
        const int isDefault = storedIsDefault(reportNo);
        if (isDefault < 0) {
            ShowError(TemplateGone);
            RefreshList();
            return false;
        }
        if (isDefault == 1) {
            MessageService::current().show(caption, systemRefusal, MsgIcon::Information, MsgButtons::Ok);
            return false;
        }
    } catch (const DbError &e) {
        ShowError(databaseMessage(e));
        return false;
    }
    return checkChangeRight();
}

bool TfrmReportDesign::finishChange(const QString &error)
{
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    try {
        RefreshList();
    } catch (const DbError &e) {
        ShowError(databaseMessage(e));
    }
    // True even when the list could not be read again, because the change itself is already
    // committed.
    return true;
}

bool TfrmReportDesign::Rename()
{
    const int reportNo = CurrentReportNo();
    if (reportNo == 0)
        return false;
    if (!checkChangeable(reportNo, QStringLiteral("提示"),
                         QStringLiteral("System administrator's data can not be rename! ")))
        return false;

    TfrmUpdateRptName input(this);
    // Closing the dialog without a name and entering only blanks are the same here: the trimmed
    // name is empty and nothing is changed.
    runDialog(input);
    const QString newName = input.NewName.trimmed();
    if (newName.isEmpty())
        return false;

    // Taken from the list before the update, because the log line names both the old and the new
    // name.
    const QString oldName = dtsRept->text(QStringLiteral("ReportName"));
    const QString error = applyChange(
        [&](const QSqlDatabase &db) {
            // The condition repeats the system template test, since the row may have changed while
            // the dialog was open. Zero rows then refuse the rename instead of altering a
            // protected row.
            const int n =
                sqlCommand(db,
                           QStringLiteral("update XTReport set ReportName = :ReportName"
                                          " where ReportNo = :ReportNo and coalesce(IsDefault, 0) <> 1"),
                           {{QStringLiteral("ReportName"), newName}, {QStringLiteral("ReportNo"), reportNo}});
            return n == 1 ? QString() : TemplateGone;
        },
        QStringLiteral("Rename report template \"%1\" to \"%2\" of %3").arg(oldName, newName, m_module));
    return finishChange(error);
}

bool TfrmReportDesign::Delete()
{
    const int reportNo = CurrentReportNo();
    if (reportNo == 0)
        return false;
    if (!checkChangeable(reportNo, QStringLiteral("Hint"),
                         QStringLiteral("System administrator's data can not be deleted! ")))
        return false;
    // Asked only after the checks, so the operator is not made to confirm a deletion that would be
    // refused anyway.
    if (MessageService::current().show(QStringLiteral("Hint"),
                                       QStringLiteral("Are you sure to delete this model? "),
                                       MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return false;

    const QString name = dtsRept->text(QStringLiteral("ReportName"));
    const QString error = applyChange(
        [&](const QSqlDatabase &db) {
            // Tests IsDefault again in the statement itself, as the confirmation may have been
            // open for some time after the first check.
            const int n =
                sqlCommand(db,
                           QStringLiteral("delete from XTReport"
                                          " where ReportNo = :ReportNo and coalesce(IsDefault, 0) <> 1"),
                           {{QStringLiteral("ReportNo"), reportNo}});
            return n == 1 ? QString() : TemplateGone;
        },
        QStringLiteral("Delete report template \"%1\" of %2").arg(name, m_module));
    return finishChange(error);
}

bool TfrmReportDesign::Export()
{
    const int reportNo = CurrentReportNo();
    if (reportNo == 0)
        return false;
    // The current template's name is offered as the file name. The extension is added before the
    // test for empty, which works because ExportFileName leaves a cancelled, empty name alone.
    const QString path = ExportFileName(askFileName(true, dtsRept->text(QStringLiteral("ReportName"))));
    if (path.isEmpty())
        return false;

    QByteArray bytes;
    try {
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                              QStringLiteral("select Report from XTReport where ReportNo = :ReportNo"),
                              {{QStringLiteral("ReportNo"), reportNo}});
        if (!q.next()) {
            ShowError(TemplateGone);
            RefreshList();
            return false;
        }
        bytes = q.value(0).toByteArray();
    } catch (const DbError &e) {
        ShowError(databaseMessage(e));
        return false;
    }

    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // or short write leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowError(QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, file.errorString()));
        return false;
    }
    ShowHint(QStringLiteral("Export succeed!"));
    return true;
}

bool TfrmReportDesign::Import()
{
    if (!checkChangeRight())
        return false;
    const QString path = askFileName(false, QString());
    if (path.isEmpty())
        return false;

    // The file is untrusted: read at most one byte more than a template may
    // have, and store it only when the engine reads it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("The file \"%1\" cannot be read: %2.").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.read(ReportTemplate::MaxBytes + 1);
    file.close();
    QString why;
    if (!ReportTemplate::fromXml(bytes, &why)) {
        ShowError(
            QStringLiteral("The file \"%1\" is no report template this program can use:\n%2").arg(path, why));
        return false;
    }

    // The name comes from the file, not from the template inside it, and is not checked against
    // names already in the list.
    const QString name = ImportedReportName(path);
    int newNo = 0;
    const QString error = applyChange(
        [&](const QSqlDatabase &db) {
            newNo = insertTemplate(db, name, bytes);
            return QString();
        },
        QStringLiteral("Import report template \"%1\" of %2").arg(name, m_module));
    if (!error.isEmpty()) {
        ShowError(error);
        return false;
    }
    try {
        // The new row has to be listed before it can be selected. If that fails, the import still
        // counts as done because it is committed.
        RefreshList();
        LocateReport(newNo);
    } catch (const DbError &e) {
        ShowError(databaseMessage(e));
    }
    return true;
}

void TfrmReportDesign::Exit()
{
    // Leaving through the tool bar reports mrOk whether or not a template was changed.
    done(mrOk);
}

// ---------------------------------------------------------------------------
// Registration

WindowClass ReportDesignWindowClass()
{
    WindowClass c;
    c.className = QLatin1String(ClassName);
    c.formName = QLatin1String(FormName);
    c.caption = QStringLiteral("Report Design");
    c.kind = WindowKind::Dialog;
    c.mode = WindowOpenMode::Dialog;
    c.factory = [](QWidget *owner) -> QWidget * {
        auto *manager = new TfrmReportDesign(owner);
        // The settings are taken over only from an owner that is a TfrmRoot; with another owner,
        // or none, the manager keeps its defaults and an empty module.
        if (auto *window = qobject_cast<TfrmRoot *>(owner)) {
            manager->setPrintModule(window->ModuleNo());
            manager->setPrintDataSources(window->ReportDataSources());
            manager->setWindowDefaultTemplate(window->DefaultReportTemplate());
            TReportVariables variables;
            window->SetReportVariables(variables);
            // Only the names are passed on, as the designer lists variables without needing their
            // values. A window that sets none leaves the constructor's default name in place.
            if (!variables.isEmpty())
                manager->setPrintVariables(variables.names());
        }
        return manager;
    };
    return c;
}

bool RegisterReportDesign()
{
    return WindowRegistry::instance().add(ReportDesignWindowClass());
}
