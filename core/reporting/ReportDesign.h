#pragma once
#include "core/windows/ReportPrintService.h"
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class DataGrid;
class DataSet;
class QAction;
class QSqlDatabase;
class QToolBar;
class ReportDesigner;

// The report template manager of one module (PrintModule): lists the
// module's XTReport rows and adds, designs, renames, deletes, exports and
// imports them. The print menu of every window opens it from its "Designer"
// item (registered as TfrmReportDesign, see RegisterReportDesign) and fills
// itself again afterwards.
//
// Templates are our report engine's XML; template files carry the extension
// ".frf" (ReportDesigner::fileFilter()).
//
// Add: a name (TfrmRepNameInPut), an optional model (TfrmReptModel), then
// the designer opens on the model's template; without a model on the
// template this manager loaded last, or, when it has loaded none yet, on the
// window's own starting template (its grid's captions and visible columns,
// a document's header and lines), else the default list template generated
// from the window's first data source (a blank template when it has none). The row is inserted only when
// the designer saves, so closing the designer without saving leaves no row
// behind; later saves in the same designer update that row.
//
// Modify: the designer opens on the current row's template; each save
// writes Report, ReportName (the name the designer shows) and ModuleNo of
// the row at once.
//
// Rename and Delete refuse templates supplied with the system (IsDefault 1),
// read from the database at the time of the command. Export writes the
// stored bytes unchanged; Import accepts only files the engine reads (size,
// depth, no document type declarations, known elements: see
// ReportTemplate::fromXml) and stores them unchanged.
//
// Adding, changing, renaming, deleting and importing need the print right of
// the module (HasRight(LoginContext.UserNo, PrintModule, "bPrint"); system
// administrators hold every right) and write one XTUserLog line in the same
// transaction as the change: a change that cannot be logged is not made.
// Database errors are shown; nothing half-written remains.
//
// The modal parts (the three small dialogs, the designer, the file dialogs)
// run through replaceable runners, so tests drive the manager without
// modal loops.
class TfrmReportDesign : public TfrmRootDialog
{
    Q_OBJECT
    Q_PROPERTY(QString PrintModule READ PrintModule WRITE setPrintModule)
    Q_PROPERTY(QObject *PrintDataSet READ PrintDataSet WRITE setPrintDataSet)

public:
    // The template files' extension.
    static constexpr const char *FileExtension = ".frf";

    explicit TfrmReportDesign(QWidget *parent = nullptr);
    ~TfrmReportDesign() override;

    DataSet *dtsRept; // ReportNo, ModuleNo, ReportName, IsDefault, SysDefault ("No"/"Yes")
    DataGrid *dbgRpt; // "Name", "System default"
    QToolBar *tlbReport;
    QAction *btnAdd, *btnModify, *btnRename, *btnDelete, *btnExport, *btnImport, *btnExit;

    // ---- What the manager serves.
    QString PrintModule() const { return m_module; }
    void setPrintModule(const QString &module) { m_module = module; }
    // The window's report data set: it becomes the only data source
    // ("frDBDataSet1") unless it is one of the data sources already set.
    QObject *PrintDataSet() const;
    void setPrintDataSet(QObject *dataSet);
    // The window's data sources (the designer lists their fields and
    // previews with them; the default template is made from the first).
    void setPrintDataSources(const QList<TReportDataSource> &sources) { m_sources = sources; }
    QList<TReportDataSource> PrintDataSources() const { return m_sources; }
    // The window's own starting template (TfrmRoot::DefaultReportTemplate):
    // what Add starts from without a model; empty: the default list of the
    // first data source.
    QByteArray WindowDefaultTemplate() const { return m_windowDefault; }
    void setWindowDefaultTemplate(const QByteArray &bytes) { m_windowDefault = bytes; }
    // The variables the window passes when it prints ("操作员" by default).
    void setPrintVariables(const QStringList &names) { m_variables = names; }
    QStringList PrintVariables() const { return m_variables; }

    // ---- Modal parts.
    // Runs one of the small dialogs and returns its ModalResult (default:
    // ShowModal()).
    using DialogRunner = std::function<int(TfrmRootDialog &dialog)>;
    // Runs the designer until it is closed (default: ReportDesigner::exec()).
    using DesignerRunner = std::function<void(ReportDesigner &designer)>;
    // Asks for a file to export to (forSaving) or import from; empty: cancelled.
    using FileNameProvider = std::function<QString(bool forSaving, const QString &suggestion)>;
    void setDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }
    void setDesignerRunner(DesignerRunner runner) { m_designerRunner = std::move(runner); }
    void setFileNameProvider(FileNameProvider provider) { m_fileNames = std::move(provider); }

    // ---- The tool bar's commands. True when something was stored or written.
    bool Add();
    bool Modify();
    bool Rename();
    bool Delete();
    bool Export();
    bool Import();
    void Exit();

    // Reads the module's templates again, keeping the current one.
    void RefreshList();
    // ReportNo of the current row; 0 when there is none.
    int CurrentReportNo() const;
    // Makes the template the current row; false when it is not listed.
    bool LocateReport(int reportNo);

    // The template name an imported file gets: the file's name without its
    // folder and without a final ".frf" in any letter case.
    static QString ImportedReportName(const QString &filePath);
    // The file an export writes: the chosen name with ".frf" appended unless
    // it already ends so (in any letter case).
    static QString ExportFileName(const QString &chosenName);
    // The window's own starting template when it gave one; otherwise the
    // default list template of the first data source titled `title`; empty
    // when there is no data source (the designer then opens a blank
    // template).
    QByteArray DefaultTemplate(const QString &title) const;

protected:
    void IniForm() override;

private:
    int runDialog(TfrmRootDialog &dialog);
    QString askFileName(bool forSaving, const QString &suggestion);
    bool holdsChangeRight(QString *refusal);
    bool checkChangeRight();
    // Runs `work` and writes the log line in one transaction; empty on
    // success, otherwise the message for the operator. `work` returns an
    // empty text or why it could not do its part (then nothing is kept).
    QString applyChange(const std::function<QString(const QSqlDatabase &db)> &work, const QString &logText);
    // The row's IsDefault (0 or 1); -1 when the row is gone.
    int storedIsDefault(int reportNo);
    // The stored row still exists, is not a system template (else
    // `systemRefusal` is shown under `caption`) and the operator may change
    // the module's templates.
    // Stores a new template of this module; returns its ReportNo.
    int insertTemplate(const QSqlDatabase &db, const QString &name, const QByteArray &bytes) const;
    bool checkChangeable(int reportNo, const QString &caption, const QString &systemRefusal);
    // Shows `error` when there is one; otherwise lists the templates again.
    bool finishChange(const QString &error);
    // Opens the designer; true when it stored the template at least once.
    bool design(int reportNo, const QString &name, const QByteArray &bytes);
    // Stores what the designer saves; false (and the designer told) when refused.
    bool designerSave(ReportDesigner &designer, const QByteArray &bytes, const QString &designerName);

    QString m_module;
    QList<TReportDataSource> m_sources;
    QStringList m_variables;
    QByteArray m_windowDefault;
    QByteArray m_engineTemplate; // the template loaded or saved last in this visit
    int m_designReportNo = 0;    // the row the open designer saves to; 0: not stored yet
    QString m_designName;
    DialogRunner m_dialogRunner;
    DesignerRunner m_designerRunner;
    FileNameProvider m_fileNames;
};

// The window class of the template manager: TfrmReportDesign, form name
// "frmReportDesign", a modal dialog. Opened by a window (TfrmRoot) it takes
// that window's ModuleNo as PrintModule, its report data sources, the
// names of the variables it prints with and its default layout
// (TfrmRoot::DefaultReportTemplate).
WindowClass ReportDesignWindowClass();
// Adds that class to the window registry; false when a class of that name
// is registered already.
bool RegisterReportDesign();
