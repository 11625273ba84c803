#pragma once
#include "platform/report/DesignerModel.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class DesignerCanvas;
class ReportDocument;
class DesignerFieldList;
class DesignerPropertyPanel;
class DesignerVariableList;

// The report designer window for one template: the band canvas with rulers
// in the middle, the data sources' fields and the variables on the left, the
// property panel on the right; menus and tool bars for files, undo/redo,
// objects, bands and zoom. The logic lives in ReportDesignerModel (model());
// this window shows it and turns gestures into its calls.
//
// The template manager's use:
//   ReportDesigner d(parent);
//   d.setData(data);                       // the window's data sources: field list and preview
//   d.setPrintVariables({"操作员", "查询条件"});
//   d.setReportName(name);
//   d.openBytes(row.Report);               // empty bytes: a blank template
//   connect(&d, &ReportDesigner::saveRequested, ...,
//           [&](const QByteArray &bytes, const QString &name) {
//               // write Report, ReportName, ModuleNo; on failure: d.refuseSave();
//           });
//   d.exec();                              // modal; returns when closed
// Without a saveRequested receiver, Save writes the template's file (the till
// edits its receipt template so: d.openFile("SysFile/QTPrint.frf")).
//
// Messages (a malformed file, a refused edit, the question about unsaved
// changes on close) go through MessageService.
class ReportDesigner : public QMainWindow
{
    Q_OBJECT
public:
    // Shows a prepared print of the open template (the designer's data, the
    // print variables empty) in a preview window; a handler may set
    // variables on the document first.
    using PreviewHandler = std::function<void(std::shared_ptr<ReportDocument> document, QWidget *parent)>;

    explicit ReportDesigner(QWidget *parent = nullptr);
    ~ReportDesigner() override;

    ReportDesignerModel *model() const { return m_model; }
    DesignerCanvas *canvas() const { return m_canvas; }
    DesignerPropertyPanel *properties() const { return m_properties; }
    DesignerFieldList *fieldList() const { return m_fields; }
    DesignerVariableList *variableList() const { return m_variables; }

    void setData(const ReportData &data);
    void setPrintVariables(const QStringList &names);
    void setReportName(const QString &name);
    QString reportName() const;

    // Open and save; failures are shown (and leave the open template as it was).
    bool openBytes(const QByteArray &bytes);
    bool openFile(const QString &path);
    bool saveToFile(const QString &path);
    // The Save command: hands the bytes to the saveRequested receiver, or
    // writes the template's file.
    bool save();
    // For a saveRequested receiver that could not store the template: the
    // designer keeps it marked as changed; a message, when given, is shown.
    void refuseSave(const QString &message = {});
    QByteArray templateBytes() const;
    bool isModified() const;

    // Preview of the open template with the designer's data; a template
    // that cannot print shows why instead. An empty handler restores the
    // default preview window.
    void setPreviewHandler(PreviewHandler handler);
    void preview();
    // Shows whether the template can print with the designer's data.
    void checkTemplate();

    // Shows the designer as a modal window and returns when it is closed.
    void exec();

    // File dialog filter for template files.
    static QString fileFilter();

signals:
    // Save: the template's bytes (our XML format) and the name shown in the
    // designer. Connect directly to be able to call refuseSave().
    void saveRequested(const QByteArray &bytes, const QString &reportName);
    void saved();
    // The window was closed (after the question about unsaved changes).
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    void buildActions();
    void buildMenus();
    void updateTitle();
    void updateActions();
    void showRefusal(const QString &message);
    void insertField(const QString &source, const QString &field);
    void insertVariable(const QString &name);
    void insertReference(const QString &reference, int preferredBand);
    void chooseOpenFile();
    bool chooseSaveFile();
    void setTool(std::optional<ReportObject::Kind> tool);

    ReportDesignerModel *m_model;
    DesignerCanvas *m_canvas;
    DesignerPropertyPanel *m_properties;
    DesignerFieldList *m_fields;
    DesignerVariableList *m_variables;
    QLabel *m_pointer;
    QLabel *m_selectionInfo;
    QComboBox *m_zoom;
    PreviewHandler m_preview;
    QMetaObject::Connection m_saveForward;
    QString m_messageCaption;

    QAction *m_actNew, *m_actOpen, *m_actSave, *m_actSaveAs, *m_actPreview, *m_actCheck, *m_actClose;
    QAction *m_actUndo, *m_actRedo, *m_actDelete, *m_actFront, *m_actBack;
    QAction *m_actDeleteBand, *m_actBandUp, *m_actBandDown;
    QActionGroup *m_tools;
    QAction *m_actToolSelect;
    QList<QAction *> m_bandActions;
};
