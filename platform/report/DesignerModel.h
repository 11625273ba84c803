#pragma once
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportTemplate.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class QUndoStack;
class DesignerCommand;

// One object of the template being designed: the band's index in the
// template and the object's index in that band.
struct DesignerObjectRef {
    int band = -1;
    int index = -1;
    bool isValid() const { return band >= 0 && index >= 0; }
    bool operator==(const DesignerObjectRef &) const = default;
};

// What is selected: objects, and the band the band settings refer to.
struct DesignerSelection {
    QList<DesignerObjectRef> objects;
    int band = -1;
    bool operator==(const DesignerSelection &) const = default;
};

// The logic of the report designer, without widgets: the template being
// edited, its undo stack, the selection, and the data sources and variables
// the designer lists. Every change of the template is one command on the undo
// stack (several objects moved at once are one command too); opening a
// template clears the stack.
//
// Edits that would make a template the engine refuses to read (duplicate or
// empty names, sizes out of range, margins wider than the page) are refused:
// the method returns false and refused() carries the message. The template
// is never left half-changed.
//
// Saving: save() hands the template's XML to whoever is connected to
// saveRequested() (the template manager writes it to the database); with no
// receiver it writes the file the template was opened from or last saved to.
class ReportDesignerModel : public QObject
{
    Q_OBJECT
public:
    explicit ReportDesignerModel(QObject *parent = nullptr);
    ~ReportDesignerModel() override;

    // ---- The template.
    const ReportTemplate &reportTemplate() const { return m_template; }
    // A new template: A4, a page header and a master data band on the first
    // data source.
    static ReportTemplate blankTemplate(const QStringList &dataSources = {});
    // Replaces the template (the undo stack is cleared, the template is not
    // modified). Refused when the template could not be saved and read back.
    bool openTemplate(const ReportTemplate &t);
    void newTemplate();
    // The template as stored. Empty bytes (a template row that never got a
    // template) open a blank template; malformed bytes are refused and the
    // open template stays as it was.
    bool openBytes(const QByteArray &bytes);
    // Reads a template file (size and format checked); on failure the open
    // template stays as it was. Save then writes that file unless a receiver
    // takes the bytes.
    bool openFile(const QString &path);
    // Writes the template to a file (atomically). The file becomes the one
    // save() writes when no receiver takes the bytes.
    bool saveToFile(const QString &path);
    QByteArray templateBytes() const { return m_template.toXml(); }

    // Emits saveRequested() with the template's bytes when something is
    // connected to it, otherwise writes filePath(). The template counts as
    // saved unless a receiver called refuseSave() during the signal (with a
    // direct connection). False when refused or when nothing could take it.
    bool save();
    // Called by a saveRequested() receiver that could not store the bytes;
    // the message, when given, is passed on through refused().
    void refuseSave(const QString &message = {});
    bool hasSaveReceiver() const;

    // The name the template is saved under (the manager's template name, or
    // the file's name).
    const QString &reportName() const { return m_reportName; }
    void setReportName(const QString &name);
    const QString &filePath() const { return m_filePath; }

    bool isModified() const;
    QUndoStack *undoStack() const { return m_undo; }
    // The message of the last refused operation.
    const QString &lastError() const { return m_lastError; }

    // ---- Data sources and variables listed for insertion.
    void setData(const ReportData &data);
    const ReportData &data() const { return m_data; }
    QStringList dataSourceNames() const { return m_data.names(); }
    QStringList fieldNames(const QString &source) const;
    // Variables the caller passes at print time (not stored in the template).
    void setPrintVariables(const QStringList &names);
    const QStringList &printVariables() const { return m_printVariables; }
    // The names the expression language provides without a data source.
    static QStringList systemVariables();
    // "[Source.Field]" and "[Name]".
    static QString fieldReference(const QString &source, const QString &field);
    static QString variableReference(const QString &name);

    // ---- Selection.
    const DesignerSelection &selection() const { return m_selection; }
    QList<DesignerObjectRef> selectedObjects() const { return m_selection.objects; }
    // The one selected object; invalid when none or several are selected.
    DesignerObjectRef currentObject() const;
    int currentBand() const { return m_selection.band; }
    void setSelection(const DesignerSelection &selection);
    void selectObject(const DesignerObjectRef &ref, bool add = false);
    void selectBand(int band); // clears the object selection
    void clearSelection();
    bool isSelected(const DesignerObjectRef &ref) const { return m_selection.objects.contains(ref); }

    const ReportObject *object(const DesignerObjectRef &ref) const;
    const ReportBand *band(int index) const;
    DesignerObjectRef findObject(const QString &name) const; // case-insensitive
    int findBand(const QString &name) const;                 // -1 when absent

    // ---- Objects. Each call is one undo command; a call that changes
    // nothing pushes nothing and returns true.
    // A new object of `kind` with a unique name; text objects get `text`,
    // bar codes the text to encode, pictures the field expression.
    DesignerObjectRef addObject(int band, ReportObject::Kind kind, const QRect &rect,
                                const QString &text = {});
    // Adds a copy of `object` (renamed when its name is taken or empty).
    DesignerObjectRef addObject(int band, const ReportObject &object);
    bool removeObjects(const QList<DesignerObjectRef> &refs);
    bool removeSelection() { return removeObjects(m_selection.objects); }
    // Lines keep their direction; other objects are normalised to a
    // positive size.
    bool setObjectRect(const DesignerObjectRef &ref, const QRect &rect);
    bool moveObjects(const QList<DesignerObjectRef> &refs, const QPoint &delta);
    // Moves one object into another band, placed at `topLeft` there.
    DesignerObjectRef moveObjectToBand(const DesignerObjectRef &ref, int band, const QPoint &topLeft);
    bool bringToFront(const DesignerObjectRef &ref);
    bool sendToBack(const DesignerObjectRef &ref);
    // Any property change: `change` edits a copy; the result is checked and
    // stored as one command named `what` ("Change font").
    bool editObject(const DesignerObjectRef &ref, const QString &what,
                    const std::function<void(ReportObject &)> &change);
    bool renameObject(const DesignerObjectRef &ref, const QString &name);
    // Embeds a PNG or JPEG picture (at most MaxPictureBytes) in a picture
    // object; empty bytes remove it.
    bool setPicture(const DesignerObjectRef &ref, const QByteArray &bytes);
    bool setPictureFromFile(const DesignerObjectRef &ref, const QString &path);
    static constexpr qint64 MaxPictureBytes = 2 * 1024 * 1024;
    bool setObjectText(const DesignerObjectRef &ref, const QString &text);
    // Inserts `reference` ("[Lines.Amount]") into the one selected text, bar
    // code or picture object at `position` (-1: at the end); with no such
    // object selected it adds a text object holding it to the current band
    // (or to `preferredBand` when no band is current). Returns the object.
    DesignerObjectRef insertReference(const QString &reference, int position = -1, int preferredBand = -1);
    // insertReference for a field: without a current band the text goes to
    // the data band of that source.
    DesignerObjectRef insertField(const QString &source, const QString &field, int position = -1);

    // ---- Bands.
    // A band of `type` with a unique name, at the place its type belongs
    // (title and headers above the data, footers below; a new group header is
    // the innermost one, a new group footer follows the data). Data bands get
    // the first data source. Returns its index, -1 when refused.
    int addBand(ReportBand::Type type);
    int insertBand(int index, const ReportBand &band); // renamed when its name is taken or empty
    bool removeBand(int index);
    bool moveBand(int from, int to);
    bool editBand(int index, const QString &what, const std::function<void(ReportBand &)> &change);
    bool setBandHeight(int index, int height);
    bool setBandDataSource(int index, const QString &source);
    bool setBandGroupExpression(int index, const QString &expression);
    bool renameBand(int index, const QString &name);

    // ---- Page, title and variables.
    bool setPage(const ReportPageSetup &page);
    // A named paper ("A4", "Roll80"); keeps the orientation.
    bool setPaper(const QString &paperName);
    bool setTitle(const QString &title);
    bool addVariable(const QString &name, const QVariant &value = QString());
    bool removeVariable(const QString &name);
    bool setVariableValue(const QString &name, const QVariant &value);
    bool renameVariable(const QString &name, const QString &newName);

    // Compiles the template against the designer's data sources and
    // variables, as a print would: empty when it can print, otherwise the
    // problem (an unknown field, a syntax error) and the engine's warnings.
    QString checkTemplate() const;

    // Checks that only the designer makes; empty when fine.
    static QString checkPage(const ReportPageSetup &page);

    // Grid for new objects and dragging, units.
    static constexpr int DefaultGrid = 10;

signals:
    // The template changed (an edit, undo, redo or a newly opened template).
    void templateChanged();
    void selectionChanged();
    // A different template was opened (the undo stack was cleared).
    void templateOpened();
    void modifiedChanged(bool modified);
    void reportNameChanged(const QString &name);
    // An operation was refused; the designer window shows the message.
    void refused(const QString &message);
    // Save: the template's bytes and the name shown in the designer.
    void saveRequested(const QByteArray &bytes, const QString &reportName);
    // The template was saved (by a receiver or to the file).
    void saved();

private:
    friend class DesignerCommand;

    bool refuse(const QString &message);
    void push(DesignerCommand *command);
    void afterChange(const DesignerSelection *selection);
    DesignerSelection validSelection(const DesignerSelection &s) const;
    QString checkObject(const ReportObject &o, const DesignerObjectRef &self) const;
    QString checkBand(const ReportBand &b, int self) const;
    QString checkVariableName(const QString &name, const QString &self) const;
    bool nameTaken(const QString &name, const DesignerObjectRef &selfObject, int selfBand) const;
    QString freshName(const QString &prefix) const;
    int bandInsertPosition(ReportBand::Type type) const;
    bool setHead(const QString &what, const ReportTemplate &changed);
    bool setTemplateFromOpen(ReportTemplate t, const QString &filePath, bool keepName);

    ReportTemplate m_template;
    DesignerSelection m_selection;
    QUndoStack *m_undo = nullptr;
    ReportData m_data;
    QStringList m_printVariables;
    QString m_reportName;
    QString m_filePath;
    QString m_lastError;
    bool m_saveRefused = false;
    QString m_saveRefusal;
};
