#pragma once
#include "core/framework/RootMDI.h"
#include "core/windows/WindowRegistry.h"
#include "masterdata/labels/PdaRequests.h"
#include "platform/report/ReportOutput.h"

class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;
class ReportData;

// What one kind of handheld request prints: the bill's header table, the
// dictionary keys of its header, lines and colour-and-size lines, the module
// of its document window, the template file (beside the program) and the
// caption of the designer choice.
struct PdaBillKind {
    int kind;
    QString table;
    QString headerKey;
    QString lineKey;
    QString sizeLineKey;
    QString lineAlias; // the alias of the line table in the line key's text
    QString module;
    QString templateFile;
    QString designerChoice;
};
// The lines the window's log keeps; older ones are dropped.
inline constexpr int PdaLogMaxLines = 500;

// The three kinds, "1" to "3" in order.
const QList<PdaBillKind> &PdaBillKinds();
// The kind of a request; nullptr for another.
const PdaBillKind *PdaBillKindOf(int kind);

// The handheld print service "PDA Print": while it is open it listens for
// handheld requests (PdaRequestServer) and prints each requested bill, one
// after the other in arrival order, from the queue timer on the main thread.
class TfrmPDAPrint2 : public TfrmRootMDI
{
    Q_OBJECT
public:
    explicit TfrmPDAPrint2(QWidget *parent = nullptr);
    ~TfrmPDAPrint2() override;
    static WindowClass windowClass();

    QLineEdit *suiEdit1; // "Server IP"
    QLineEdit *suiEdit2; // "Port"
    QPushButton *suiButton1; // "Save"
    QLabel *lblExplain;
    QPlainTextEdit *Memo1;   // the log
    QComboBox *suiComboBox1; // "Pirnt model"
    QToolButton *spbtSave;   // "Modify"
    PdaRequestServer *TcpServer1;
    QTimer *Timer1;
    DataSet *dtsMain, *dtsDetail, *dtsDetailCS;

    // Where direct prints go: the printer from the setting "PDAPrinter" of
    // section SysSet (empty: the default printer); tests set a PDF file.
    ReportPrintOptions PrintOptions;
    // The folder holding "PDAPrint/…"; the program's folder unless set.
    QString TemplateFolder;

    // "Save": checks the two edits, listens on them and, when that works,
    // stores them in the settings file.
    void SaveClick();
    // "Modify": the designer on the lowest bill of the chosen kind.
    void ModifyClick();
    // The queue timer: prints every queued request in arrival order.
    void TimerTick();
    // Loads the bill of a request and prints it (or, with designOnly, opens
    // the designer on it). Errors go to the log. True when printed/designed.
    bool PrintBill(const PdaRequest &request, bool designOnly);

    bool CanPrint() override;
    void AddLog(const QString &text);

protected:
    void IniForm() override;
    void FormClose() override;
    bool PrintWithTemplate(const PdaBillKind &kind, bool designOnly);
    // Opens the designer on a template file with the bill's data; tests
    // replace it.
    virtual void RunDesigner(const QString &file, const ReportData &data);

private:
    QString settingsFile() const;
};
