/*
 * Holds the template being designed, with its selection, undo history, data sources and save
 * state. An edit is first made on a copy and checked against the limits below, then pushed as a
 * command holding the state before and after. Pushing runs the command, which changes the
 * template, corrects the selection and signals the views, and undo takes the same path backwards.
 * Commands address bands and objects by index, so they are valid only in stack order, and opening
 * a template clears the stack. Refused edits leave the template as it was and report a message
 * through refuse().
 */
#include "platform/report/DesignerModel.h"

#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPicture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMetaMethod>
#include <QUndoCommand>
#include <QUndoStack>

#include <algorithm>

namespace
{

// The limits the template reader enforces; the designer refuses edits beyond
// them so that every saved template can be opened again.
constexpr int MaxCoordinate = 100000;
// Lengths are in tenths of a millimetre, so a page side may run from 10 mm to 5000 mm.
constexpr int MinPageSide = 100;
constexpr int MaxPageSide = 50000;
constexpr double MinFontSize = 1.0;
constexpr double MaxFontSize = 500.0;
// 100 mm, which is why checkObject() divides by 10 for its message.
constexpr int MaxLineWidth = 1000;

// New objects: 3 cm wide, 5 mm high.
constexpr int NewObjectWidth = 300;
constexpr int NewObjectHeight = 50;

// Serves both as the prefix for fresh object names and as the fallback name when an added object
// arrives without a usable one.
QString kindName(ReportObject::Kind kind)
{
    switch (kind) {
    case ReportObject::Kind::Text:
        return QStringLiteral("Text");
    case ReportObject::Kind::Line:
        return QStringLiteral("Line");
    case ReportObject::Kind::Rectangle:
        return QStringLiteral("Rectangle");
    case ReportObject::Kind::Picture:
        return QStringLiteral("Picture");
    case ReportObject::Kind::Barcode:
        return QStringLiteral("Barcode");
    }
    return QStringLiteral("Object");
}

// Where a band type sits among the others, top to bottom.
int bandRank(ReportBand::Type t)
{
    using T = ReportBand::Type;
    // bandInsertPosition() compares these numbers, so their order decides where a new band lands.
    // A type added to the enum needs its own rank, or it is placed among the master data bands.
    switch (t) {
    case T::ReportTitle:
        return 0;
    case T::PageHeader:
        return 1;
    case T::ColumnHeader:
        return 2;
    case T::GroupHeader:
        return 3;
    case T::MasterData:
        return 4;
    case T::DetailData:
        return 5;
    case T::GroupFooter:
        return 6;
    case T::MasterFooter:
        return 7;
    case T::Summary:
        return 8;
    case T::PageFooter:
        return 9;
    }
    return 4;
}

// The rectangle with a positive size covering the same area (QRect's own
// normalized() is off by one for negative sizes).
QRect positive(const QRect &r)
{
    // A negative size means the rectangle extends left of or above its origin. For x 10 and width
    // -4, x becomes 6 and the width 4, covering the same span from 6 to 10.
    int x = r.x(), y = r.y(), w = r.width(), h = r.height();
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return QRect(x, y, w, h);
}

bool inRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Copies a band's settings, leaving its objects.
void setBandSettings(ReportBand &target, const ReportBand &settings)
{
    // The objects are moved out before the assignment, which would otherwise replace them with
    // those of the settings, and are put back afterwards.
    QList<ReportObject> objects = std::move(target.objects);
    target = settings;
    target.objects = std::move(objects);
}

// A copy without objects, so that a band command does not store them and comparing two settings is
// not affected by them.
ReportBand bandSettings(const ReportBand &b)
{
    ReportBand s = b;
    s.objects.clear();
    return s;
}

// The parts of a template outside its bands.
struct TemplateHead {
    // A field added here must also be copied in headOf() and in HeadCommand::apply(), or edits to
    // it would be lost.
    QString title;
    ReportPageSetup page;
    QList<ReportVariable> variables;
    // Compares all members; setHead() relies on it to drop edits that change nothing.
    bool operator==(const TemplateHead &) const = default;
};

TemplateHead headOf(const ReportTemplate &t)
{
    return TemplateHead{t.title, t.page, t.variables};
}

} // namespace

// ---------------------------------------------------------------- commands

// A change of the template that can be undone. A command pushed on its own
// (not part of a group) restores the selection it found on undo and sets the
// selection its caller gave on redo, then tells the views once.
class DesignerCommand : public QUndoCommand
{
public:
    // A command with a parent is a step of a group. It changes the template but leaves the
    // selection and the signals to the outermost command.
    DesignerCommand(ReportDesignerModel *model, const QString &text, QUndoCommand *parent = nullptr)
        : QUndoCommand(text, parent), m_model(model), m_top(parent == nullptr)
    {
    }

    // To be called before the command is pushed, since pushing runs redo() at once and uses the
    // second selection. Children of a group need no selections.
    void setSelections(const DesignerSelection &before, const DesignerSelection &after)
    {
        m_before = before;
        m_after = after;
    }

    // Final, so that subclasses supply only apply() and cannot skip the notification that follows
    // it.
    void redo() final
    {
        apply(true);
        if (m_top)
            m_model->afterChange(&m_after);
    }
    void undo() final
    {
        apply(false);
        if (m_top)
            m_model->afterChange(&m_before);
    }

protected:
    // Applies the change when forward is true and takes it back otherwise. It must restore exactly
    // what it changed, because later undo steps count on the same indices.
    virtual void apply(bool forward) = 0;
    ReportTemplate &tpl() { return m_model->m_template; }

private:
    ReportDesignerModel *m_model;
    bool m_top;
    DesignerSelection m_before;
    DesignerSelection m_after;
};

namespace
{

// Several commands as one (their children run in order, undone in reverse).
class GroupCommand : public DesignerCommand
{
public:
    using DesignerCommand::DesignerCommand;

protected:
    void apply(bool forward) override
    {
        // The base class versions run the children's redo() in order or their undo() in reverse.
        // The children's own redo() and undo() then see that they are not on top and send no
        // signals.
        if (forward)
            QUndoCommand::redo();
        else
            QUndoCommand::undo();
    }
};

// Replaces one object by a stored copy. Whole objects are kept, so a single command type serves
// moves, renames, text changes and pictures alike.
class ObjectCommand : public DesignerCommand
{
public:
    ObjectCommand(ReportDesignerModel *m, const QString &text, DesignerObjectRef ref, ReportObject before,
                  ReportObject after, QUndoCommand *parent = nullptr)
        : DesignerCommand(m, text, parent), m_ref(ref), m_before(std::move(before)), m_after(std::move(after))
    {
    }

protected:
    void apply(bool forward) override
    {
        tpl().bands[m_ref.band].objects[m_ref.index] = forward ? m_after : m_before;
    }

private:
    DesignerObjectRef m_ref;
    // Object states, separate from the private selections with the same names in DesignerCommand.
    ReportObject m_before;
    ReportObject m_after;
};

// Adds or removes one object at a fixed index. The object itself is stored, so undoing a removal
// brings back all its properties.
class ObjectListCommand : public DesignerCommand
{
public:
    ObjectListCommand(ReportDesignerModel *m, const QString &text, DesignerObjectRef ref, ReportObject object,
                      bool insert, QUndoCommand *parent = nullptr)
        : DesignerCommand(m, text, parent), m_ref(ref), m_object(std::move(object)), m_insert(insert)
    {
    }

protected:
    void apply(bool forward) override
    {
        QList<ReportObject> &objects = tpl().bands[m_ref.band].objects;
        // Redoing an insertion and undoing a removal both insert; the other two cases remove. One
        // comparison covers all four.
        if (forward == m_insert)
            objects.insert(m_ref.index, m_object);
        else
            objects.removeAt(m_ref.index);
    }

private:
    DesignerObjectRef m_ref;
    ReportObject m_object;
    bool m_insert;
};

class BandCommand : public DesignerCommand
{
public:
    BandCommand(ReportDesignerModel *m, const QString &text, int index, ReportBand before, ReportBand after)
        : DesignerCommand(m, text), m_index(index), m_before(std::move(before)), m_after(std::move(after))
    {
    }

protected:
    // Changes the settings in place, so objects added to the band by other commands are not
    // disturbed.
    void apply(bool forward) override { setBandSettings(tpl().bands[m_index], forward ? m_after : m_before); }

private:
    int m_index;
    ReportBand m_before; // settings only; the objects stay where they are
    ReportBand m_after;
};

// The counterpart of ObjectListCommand for whole bands. The stored band includes its objects, so
// undoing a deletion restores those too.
class BandListCommand : public DesignerCommand
{
public:
    BandListCommand(ReportDesignerModel *m, const QString &text, int index, ReportBand band, bool insert)
        : DesignerCommand(m, text), m_index(index), m_band(std::move(band)), m_insert(insert)
    {
    }

protected:
    void apply(bool forward) override
    {
        if (forward == m_insert)
            tpl().bands.insert(m_index, m_band);
        else
            tpl().bands.removeAt(m_index);
    }

private:
    int m_index;
    ReportBand m_band;
    bool m_insert;
};

class MoveBandCommand : public DesignerCommand
{
public:
    MoveBandCommand(ReportDesignerModel *m, const QString &text, int from, int to)
        : DesignerCommand(m, text), m_from(from), m_to(to)
    {
    }

protected:
    // Swapping the two indices reverses the move. In A, B, C, D a move from 0 to 2 gives B, C, A,
    // D, and a move from 2 to 0 gives the first order again.
    void apply(bool forward) override
    {
        if (forward)
            tpl().bands.move(m_from, m_to);
        else
            tpl().bands.move(m_to, m_from);
    }

private:
    int m_from;
    int m_to;
};

// Stores title, page setup and variables together, so an edit to one of them is undone by
// restoring all three.
class HeadCommand : public DesignerCommand
{
public:
    HeadCommand(ReportDesignerModel *m, const QString &text, TemplateHead before, TemplateHead after)
        : DesignerCommand(m, text), m_before(std::move(before)), m_after(std::move(after))
    {
    }

protected:
    void apply(bool forward) override
    {
        const TemplateHead &h = forward ? m_after : m_before;
        tpl().title = h.title;
        tpl().page = h.page;
        tpl().variables = h.variables;
    }

private:
    TemplateHead m_before;
    TemplateHead m_after;
};

} // namespace

// ---------------------------------------------------------------- model

ReportDesignerModel::ReportDesignerModel(QObject *parent) : QObject(parent), m_undo(new QUndoStack(this))
{
    m_template = blankTemplate();
    m_selection.band = m_template.bands.isEmpty() ? -1 : 0;
    // The undo stack decides whether the template counts as modified, so undoing back to the saved
    // state reports it as unmodified again.
    connect(m_undo, &QUndoStack::cleanChanged, this, [this](bool clean) { emit modifiedChanged(!clean); });
}

ReportDesignerModel::~ReportDesignerModel() = default;

ReportTemplate ReportDesignerModel::blankTemplate(const QStringList &dataSources)
{
    ReportTemplate t;
    ReportBand header;
    header.type = ReportBand::Type::PageHeader;
    header.name = QStringLiteral("PageHeader1");
    // 15 mm for the header; the data band below gets 6 mm.
    header.height = 150;
    ReportBand data;
    data.type = ReportBand::Type::MasterData;
    data.name = QStringLiteral("MasterData1");
    data.height = 60;
    // value(0) gives an empty name when the list is empty, leaving the band without a source.
    data.dataSource = dataSources.value(0);
    t.bands = {header, data};
    return t;
}

// Records the message and returns false, so callers can write "return refuse(...)". An empty
// message is recorded but not signalled.
bool ReportDesignerModel::refuse(const QString &message)
{
    m_lastError = message;
    if (!message.isEmpty())
        emit refused(message);
    return false;
}

// The stack takes ownership and runs redo() before returning. Pointers and references into the
// template obtained earlier must not be used after this call.
void ReportDesignerModel::push(DesignerCommand *command)
{
    m_undo->push(command);
}

// Makes a selection fit the current template: objects that do not exist and duplicates are
// dropped, and the band index is brought into range. For instance, band 5 in a template of three
// bands becomes 2, the last one.
DesignerSelection ReportDesignerModel::validSelection(const DesignerSelection &s) const
{
    DesignerSelection out;
    for (const DesignerObjectRef &r : s.objects)
        if (object(r) && !out.objects.contains(r))
            out.objects.append(r);
    out.band = s.band;
    // Selected objects without a usable band take the band of the first object.
    if (!out.objects.isEmpty() && (out.band < 0 || !band(out.band)))
        out.band = out.objects.first().band;
    if (out.band >= m_template.bands.size())
        out.band = m_template.bands.isEmpty() ? -1 : int(m_template.bands.size()) - 1;
    if (out.band < 0 && !m_template.bands.isEmpty() && s.band >= 0)
        out.band = 0;
    return out;
}

// Run after each top-level redo or undo. A null selection means keeping the current one, as far as
// it still fits the changed template.
void ReportDesignerModel::afterChange(const DesignerSelection *selection)
{
    const DesignerSelection next = validSelection(selection ? *selection : m_selection);
    const bool selectionMoved = next != m_selection;
    // Stored before the signals go out, so a view that reads the selection while handling
    // templateChanged finds indices that exist.
    m_selection = next;
    emit templateChanged();
    if (selectionMoved)
        emit selectionChanged();
}

// The common end of all ways to open a template. A refusal leaves the current template, history
// and selection untouched; success replaces them together.
bool ReportDesignerModel::setTemplateFromOpen(ReportTemplate t, const QString &filePath, bool keepName)
{
    // What is opened must survive a save: a template the reader would refuse
    // after saving is not taken.
    QString error;
    // Writes the template to XML and reads it back, keeping just the verdict. This also covers
    // templates built in memory, which have not passed the reader yet.
    if (!ReportTemplate::fromXml(t.toXml(), &error))
        return refuse(error);
    m_template = std::move(t);
    m_filePath = filePath;
    // For a path ending in "invoice.v2.xml" the name becomes "invoice.v2", as completeBaseName()
    // cuts at the last dot.
    if (!keepName && !filePath.isEmpty())
        setReportName(QFileInfo(filePath).completeBaseName());
    // The old commands hold indices into the previous template, so undoing one of them against the
    // new template would change the wrong band or object.
    m_undo->clear();
    m_undo->setClean();
    m_selection = DesignerSelection{{}, m_template.bands.isEmpty() ? -1 : 0};
    m_lastError.clear();
    emit templateOpened();
    emit templateChanged();
    emit selectionChanged();
    // Sent explicitly because the stack signals only a change of its clean state, and it may have
    // been clean already.
    emit modifiedChanged(false);
    return true;
}

bool ReportDesignerModel::openTemplate(const ReportTemplate &t)
{
    return setTemplateFromOpen(t, QString(), true);
}

void ReportDesignerModel::newTemplate()
{
    setTemplateFromOpen(blankTemplate(m_data.names()), QString(), true);
}

bool ReportDesignerModel::openBytes(const QByteArray &bytes)
{
    // Empty or blank bytes open as a new template rather than as a reading error.
    if (bytes.trimmed().isEmpty())
        return setTemplateFromOpen(blankTemplate(m_data.names()), QString(), true);
    QString error;
    auto t = ReportTemplate::fromXml(bytes, &error);
    if (!t)
        return refuse(error);
    return setTemplateFromOpen(std::move(*t), QString(), true);
}

bool ReportDesignerModel::openFile(const QString &path)
{
    QString error;
    auto t = ReportTemplate::fromFile(path, &error);
    if (!t)
        return refuse(error);
    // The manager's template keeps its name when a file is opened into it;
    // otherwise the template is the file and takes its name.
    return setTemplateFromOpen(std::move(*t), path, hasSaveReceiver());
}

// Writes the template to a file after the same read-back check as on opening. The path is
// remembered after a successful write, so a failure does not redirect later saves.
bool ReportDesignerModel::saveToFile(const QString &path)
{
    QString error;
    if (!ReportTemplate::fromXml(m_template.toXml(), &error))
        return refuse(QStringLiteral("The template cannot be saved: %1").arg(error));
    if (!m_template.saveToFile(path, &error))
        return refuse(error);
    m_filePath = path;
    if (m_reportName.isEmpty())
        setReportName(QFileInfo(path).completeBaseName());
    // With a receiver connected, the file is a copy beside the real destination, so the template
    // stays modified until save() has handed it over.
    if (!hasSaveReceiver()) {
        m_undo->setClean();
        emit saved();
    }
    return true;
}

// Whether something is connected to saveRequested decides where save() sends the template and
// whether openFile() keeps the report's name.
bool ReportDesignerModel::hasSaveReceiver() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&ReportDesignerModel::saveRequested));
}

// Without a receiver this writes to the known file. With one it emits the bytes and then looks
// whether refuseSave() was called while the signal was being handled.
bool ReportDesignerModel::save()
{
    if (!hasSaveReceiver()) {
        if (m_filePath.isEmpty())
            return refuse(QStringLiteral("Choose a file to save the template to."));
        return saveToFile(m_filePath);
    }
    const QByteArray bytes = m_template.toXml();
    QString error;
    if (!ReportTemplate::fromXml(bytes, &error))
        return refuse(QStringLiteral("The template cannot be saved: %1").arg(error));
    // Cleared before the signal so that a refusal left from earlier cannot fail this save.
    m_saveRefused = false;
    m_saveRefusal.clear();
    // The answer is read directly after this line, so a receiver has to call refuseSave() before
    // its slot returns. One connected through a queue would answer too late, and the save would
    // count as done.
    emit saveRequested(bytes, m_reportName);
    if (m_saveRefused) {
        m_saveRefused = false;
        return refuse(m_saveRefusal);
    }
    // Marked clean only once the receiver has not refused, so a refused save leaves the template
    // modified.
    m_undo->setClean();
    emit saved();
    return true;
}

// Only sets a flag and a text; save() turns them into the refusal and its message.
void ReportDesignerModel::refuseSave(const QString &message)
{
    m_saveRefused = true;
    m_saveRefusal = message;
}

void ReportDesignerModel::setReportName(const QString &name)
{
    if (name == m_reportName)
        return;
    m_reportName = name;
    emit reportNameChanged(name);
}

bool ReportDesignerModel::isModified() const
{
    return !m_undo->isClean();
}

// ---- data and variables

void ReportDesignerModel::setData(const ReportData &data)
{
    // Data is not part of the template, so this makes no undo step. The templateChanged signal
    // still goes out because lists and views depend on the sources.
    m_data = data;
    emit templateChanged();
}

QStringList ReportDesignerModel::fieldNames(const QString &source) const
{
    const auto s = m_data.source(source);
    return s ? s->fieldNames() : QStringList();
}

void ReportDesignerModel::setPrintVariables(const QStringList &names)
{
    // As with the data, the names are outside the undo history, and the signal tells the variable
    // list to rebuild.
    m_printVariables = names;
    emit templateChanged();
}

QStringList ReportDesignerModel::systemVariables()
{
    return {QStringLiteral("PAGE"), QStringLiteral("TOTALPAGES"), QStringLiteral("LINE"),
            QStringLiteral("DATE"), QStringLiteral("TIME"),       QStringLiteral("NOW")};
}

QString ReportDesignerModel::fieldReference(const QString &source, const QString &field)
{
    // Without a source the result is a plain "[Field]" instead of "[.Field]".
    if (source.isEmpty())
        return variableReference(field);
    return QLatin1Char('[') + source + QLatin1Char('.') + field + QLatin1Char(']');
}

QString ReportDesignerModel::variableReference(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// Prepares a temporary document from the template and the current data and returns its error and
// warnings, one per line. An empty result means that nothing was reported.
QString ReportDesignerModel::checkTemplate() const
{
    ReportDocument doc(m_template, m_data);
    // Variables the window passes at print time are known names, even though
    // their values come only then.
    for (const QString &name : m_printVariables)
        if (!m_template.variable(name))
            doc.setVariable(name, QString());
    QStringList problems;
    if (!doc.prepare())
        problems << doc.errorText();
    problems << doc.warnings();
    return problems.join(QLatin1Char('\n'));
}

// ---- selection

DesignerObjectRef ReportDesignerModel::currentObject() const
{
    // With several objects selected there is no current one, and a default reference is returned,
    // as for an empty selection.
    return m_selection.objects.size() == 1 ? m_selection.objects.first() : DesignerObjectRef();
}

// The requested selection is corrected first and compared afterwards. Setting an equivalent
// selection again emits nothing, which keeps views that answer the signal from calling back
// endlessly.
void ReportDesignerModel::setSelection(const DesignerSelection &selection)
{
    const DesignerSelection next = validSelection(selection);
    if (next == m_selection)
        return;
    m_selection = next;
    emit selectionChanged();
}

void ReportDesignerModel::selectObject(const DesignerObjectRef &ref, bool add)
{
    if (!object(ref))
        return;
    DesignerSelection s = add ? m_selection : DesignerSelection();
    // Adding an object that is already selected keeps it selected; this does not toggle.
    if (!s.objects.contains(ref))
        s.objects.append(ref);
    s.band = ref.band;
    setSelection(s);
}

void ReportDesignerModel::selectBand(int index)
{
    // An index without a band gives -1, meaning no band is selected.
    setSelection(DesignerSelection{{}, band(index) ? index : -1});
}

void ReportDesignerModel::clearSelection()
{
    // Deselects the objects but keeps the band, so that insertReference() still has a band to
    // place new text on.
    setSelection(DesignerSelection{{}, m_selection.band});
}

// Returns null for a reference that does not fit the template. The pointer leads into the template
// itself and should not be kept across a change.
const ReportObject *ReportDesignerModel::object(const DesignerObjectRef &ref) const
{
    const ReportBand *b = band(ref.band);
    if (!b || ref.index < 0 || ref.index >= b->objects.size())
        return nullptr;
    return &b->objects[ref.index];
}

const ReportBand *ReportDesignerModel::band(int index) const
{
    if (index < 0 || index >= m_template.bands.size())
        return nullptr;
    return &m_template.bands[index];
}

// Gives the first match from the top band down, ignoring case, and a default reference when there
// is none.
DesignerObjectRef ReportDesignerModel::findObject(const QString &name) const
{
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const QList<ReportObject> &objects = m_template.bands[b].objects;
        for (int i = 0; i < objects.size(); ++i)
            if (objects[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return DesignerObjectRef{b, i};
    }
    return {};
}

int ReportDesignerModel::findBand(const QString &name) const
{
    for (int b = 0; b < m_template.bands.size(); ++b)
        if (m_template.bands[b].name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return -1;
}

// ---- checks

bool ReportDesignerModel::nameTaken(const QString &name, const DesignerObjectRef &selfObject,
                                    int selfBand) const
{
    // Bands and objects share one set of names, compared without regard to case. The item being
    // edited is exempt, so it can keep its name or change only its case.
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const ReportBand &band = m_template.bands[b];
        if (b != selfBand && band.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        for (int i = 0; i < band.objects.size(); ++i)
            if (DesignerObjectRef{b, i} != selfObject &&
                band.objects[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

QString ReportDesignerModel::freshName(const QString &prefix) const
{
    return m_template.uniqueName(prefix);
}

// Returns the message for the first rule broken, or an empty string when the object is acceptable.
// The reference tells which object is being checked, so that its own name does not count as taken.
QString ReportDesignerModel::checkObject(const ReportObject &o, const DesignerObjectRef &self) const
{
    if (o.name.trimmed().isEmpty())
        return QStringLiteral("An object needs a name.");
    if (nameTaken(o.name, self, -1))
        return QStringLiteral("The name \"%1\" is already used in this template.").arg(o.name);
    // A line may run left or upwards, so its width and height may be negative. Other kinds need
    // sizes of zero or more.
    const int minSize = o.kind == ReportObject::Kind::Line ? -MaxCoordinate : 0;
    if (!inRange(o.x, -MaxCoordinate, MaxCoordinate) || !inRange(o.y, -MaxCoordinate, MaxCoordinate) ||
        !inRange(o.width, minSize, MaxCoordinate) || !inRange(o.height, minSize, MaxCoordinate))
        return QStringLiteral("The position or size of \"%1\" is out of range (at most 10 m).").arg(o.name);
    // Written as a negated range so that a value that is not a number fails as well, since its
    // comparisons are false.
    if (!(o.font.pointSize >= MinFontSize && o.font.pointSize <= MaxFontSize))
        return QStringLiteral("The font size must be from %1 to %2 points.")
            .arg(MinFontSize)
            .arg(MaxFontSize);
    if (!inRange(o.frame.width, 0, MaxLineWidth) || !inRange(o.lineWidth, 0, MaxLineWidth))
        return QStringLiteral("Line widths must be from 0 to %1 mm.").arg(MaxLineWidth / 10);
    return {};
}

QString ReportDesignerModel::checkBand(const ReportBand &b, int self) const
{
    if (b.name.trimmed().isEmpty())
        return QStringLiteral("A band needs a name.");
    // The default object reference exempts no object, so a band cannot take an object's name
    // either.
    if (nameTaken(b.name, DesignerObjectRef(), self))
        return QStringLiteral("The name \"%1\" is already used in this template.").arg(b.name);
    if (!inRange(b.height, 0, MaxCoordinate))
        return QStringLiteral("The height of a band must be from 0 to 10 m.");
    return {};
}

QString ReportDesignerModel::checkVariableName(const QString &name, const QString &self) const
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A variable needs a name.");
    // References are written as "[Name]", so a bracket inside the name would make its end
    // ambiguous.
    if (name.contains(QLatin1Char('[')) || name.contains(QLatin1Char(']')))
        return QStringLiteral("A variable's name cannot hold square brackets.");
    // The name passed as self is exempt, which lets "total" be renamed to "Total". When adding,
    // self is empty and exempts nothing.
    for (const ReportVariable &v : m_template.variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0 && v.name.compare(self, Qt::CaseInsensitive) != 0)
            return QStringLiteral("The variable \"%1\" already exists.").arg(name);
    return {};
}

QString ReportDesignerModel::checkPage(const ReportPageSetup &p)
{
    if (!inRange(p.width, MinPageSide, MaxPageSide))
        return QStringLiteral("The paper width must be from %1 to %2 mm.")
            .arg(MinPageSide / 10)
            .arg(MaxPageSide / 10);
    // Zero is accepted for the height alone and stands for a continuous roll.
    if (p.height != 0 && !inRange(p.height, MinPageSide, MaxPageSide))
        return QStringLiteral("The paper height must be from %1 to %2 mm (0 for a continuous roll).")
            .arg(MinPageSide / 10)
            .arg(MaxPageSide / 10);
    for (int m : {p.marginLeft, p.marginTop, p.marginRight, p.marginBottom})
        if (!inRange(m, 0, MaxPageSide))
            return QStringLiteral("A margin cannot be negative.");
    // Equality is refused too: margins of 1000 and 1100 on a page width of 2100 would leave a
    // printable width of zero.
    if (p.marginLeft + p.marginRight >= p.pageWidth())
        return QStringLiteral("The left and right margins leave no room on the page.");
    // A continuous roll has no fixed height to compare the margins with, so this check is skipped
    // for it.
    if (!p.isContinuous() && p.marginTop + p.marginBottom >= p.pageHeight())
        return QStringLiteral("The top and bottom margins leave no room on the page.");
    return {};
}

// ---- objects

DesignerObjectRef ReportDesignerModel::addObject(int bandIndex, ReportObject::Kind kind, const QRect &rect,
                                                 const QString &text)
{
    ReportObject o;
    const QString name = freshName(kindName(kind));
    // The text argument fills the content of text, picture and barcode objects; lines and
    // rectangles ignore it.
    switch (kind) {
    case ReportObject::Kind::Text:
        o = ReportObject::makeText(name, rect, text);
        break;
    case ReportObject::Kind::Line:
        o = ReportObject::makeLine(name, rect);
        break;
    case ReportObject::Kind::Rectangle:
        o = ReportObject::makeRectangle(name, rect);
        break;
    case ReportObject::Kind::Picture:
        o = ReportObject::makePicture(name, rect, text);
        break;
    case ReportObject::Kind::Barcode:
        o = ReportObject::makeBarcode(name, rect, ReportObject::BarcodeType::Code128, text);
        break;
    }
    return addObject(bandIndex, o);
}

// All additions of single objects end here. The object is appended to the band's list, and its
// reference is returned and selected; on refusal a default reference comes back.
DesignerObjectRef ReportDesignerModel::addObject(int bandIndex, const ReportObject &object)
{
    if (!band(bandIndex)) {
        refuse(QStringLiteral("Add a band first: objects are placed on bands."));
        return {};
    }
    ReportObject o = object;
    // A missing or taken name is replaced rather than refused, so a copy of an existing object can
    // be added as it is.
    if (o.name.trimmed().isEmpty() || nameTaken(o.name, DesignerObjectRef(), -1))
        o.name = freshName(kindName(o.kind));
    // A rectangle drawn from right to left arrives with a negative size. Lines keep their signs,
    // because these give the line's direction.
    if (o.kind != ReportObject::Kind::Line)
        o.setRect(positive(o.rect()));
    // The current count is the index the object will have once appended.
    const DesignerObjectRef ref{bandIndex, int(m_template.bands[bandIndex].objects.size())};
    const QString problem = checkObject(o, ref);
    if (!problem.isEmpty()) {
        refuse(problem);
        return {};
    }
    auto *cmd = new ObjectListCommand(this, QStringLiteral("Add %1").arg(o.name), ref, o, true);
    cmd->setSelections(m_selection, DesignerSelection{{ref}, bandIndex});
    push(cmd);
    return ref;
}

bool ReportDesignerModel::removeObjects(const QList<DesignerObjectRef> &refs)
{
    QList<DesignerObjectRef> valid;
    for (const DesignerObjectRef &r : refs)
        if (object(r) && !valid.contains(r))
            valid.append(r);
    // Nothing to delete counts as success and leaves no undo step.
    if (valid.isEmpty())
        return true;
    // Removed from the last to the first, so that the indices stay right.
    std::sort(valid.begin(), valid.end(), [](const DesignerObjectRef &a, const DesignerObjectRef &b) {
        return a.band != b.band ? a.band > b.band : a.index > b.index;
    });
    const QString text = valid.size() == 1 ? QStringLiteral("Delete %1").arg(object(valid.first())->name)
                                           : QStringLiteral("Delete %1 objects").arg(valid.size());
    auto *group = new GroupCommand(this, text);
    // The objects are copied while all of them are still in place, since the group runs only when
    // pushed. For indices 1 and 3 it removes 3, then 1; undo inserts 1 first and then 3, so both
    // return to their places.
    for (const DesignerObjectRef &r : valid)
        new ObjectListCommand(this, text, r, *object(r), false, group);
    group->setSelections(m_selection, DesignerSelection{{}, m_selection.band});
    push(group);
    return true;
}

// The common path for changes to one object: the callback works on a copy, which is checked and
// then pushed as a command. The parameter named what becomes the start of the undo text, as in
// "Rename Text1".
bool ReportDesignerModel::editObject(const DesignerObjectRef &ref, const QString &what,
                                     const std::function<void(ReportObject &)> &change)
{
    const ReportObject *current = object(ref);
    if (!current)
        return refuse(QStringLiteral("The object no longer exists."));
    ReportObject changed = *current;
    change(changed);
    if (changed.kind != ReportObject::Kind::Line)
        changed.setRect(positive(changed.rect()));
    // An edit without effect succeeds without adding an undo step or marking the template as
    // modified.
    if (changed == *current)
        return true;
    const QString problem = checkObject(changed, ref);
    if (!problem.isEmpty())
        return refuse(problem);
    auto *cmd =
        new ObjectCommand(this, QStringLiteral("%1 %2").arg(what, current->name), ref, *current, changed);
    cmd->setSelections(m_selection, m_selection);
    push(cmd);
    return true;
}

bool ReportDesignerModel::setObjectRect(const DesignerObjectRef &ref, const QRect &rect)
{
    const ReportObject *o = object(ref);
    if (!o)
        return refuse(QStringLiteral("The object no longer exists."));
    // The size only selects the wording of the undo step. A rectangle whose position and size both
    // change is called a resize.
    const bool resized = rect.size() != o->rect().size();
    return editObject(ref, resized ? QStringLiteral("Resize") : QStringLiteral("Move"),
                      [&](ReportObject &c) { c.setRect(rect); });
}

// Moves several objects in one undo step. If one of them would leave the allowed range, none is
// moved.
bool ReportDesignerModel::moveObjects(const QList<DesignerObjectRef> &refs, const QPoint &delta)
{
    if (delta.isNull())
        return true;
    QList<DesignerObjectRef> valid;
    for (const DesignerObjectRef &r : refs)
        if (object(r) && !valid.contains(r))
            valid.append(r);
    if (valid.isEmpty())
        return true;
    // A single object takes the ordinary route, so its undo text carries its name instead of a
    // count.
    if (valid.size() == 1)
        return setObjectRect(valid.first(), object(valid.first())->rect().translated(delta));
    auto *group = new GroupCommand(this, QStringLiteral("Move %1 objects").arg(valid.size()));
    for (const DesignerObjectRef &r : valid) {
        ReportObject moved = *object(r);
        moved.x += delta.x();
        moved.y += delta.y();
        const QString problem = checkObject(moved, r);
        if (!problem.isEmpty()) {
            // Deleting the group also deletes the children created so far. None of them has run,
            // so the template is unchanged.
            delete group;
            return refuse(problem);
        }
        new ObjectCommand(this, group->text(), r, *object(r), moved, group);
    }
    group->setSelections(m_selection, m_selection);
    push(group);
    return true;
}

// Returns where the object is afterwards, which differs from the reference passed in when the band
// changes. The position is relative to the target band.
DesignerObjectRef ReportDesignerModel::moveObjectToBand(const DesignerObjectRef &ref, int bandIndex,
                                                        const QPoint &topLeft)
{
    const ReportObject *o = object(ref);
    if (!o || !band(bandIndex)) {
        refuse(QStringLiteral("The object or band no longer exists."));
        return {};
    }
    // Within the same band it is a plain move that keeps the object's place in the list. The code
    // further down counts on two different bands.
    if (bandIndex == ref.band) {
        if (!setObjectRect(ref, QRect(topLeft, o->rect().size())))
            return {};
        return ref;
    }
    ReportObject moved = *o;
    moved.x = topLeft.x();
    moved.y = topLeft.y();
    // Checked under the old reference, since the object is still there and its own name must not
    // count as taken.
    const QString problem = checkObject(moved, ref);
    if (!problem.isEmpty()) {
        refuse(problem);
        return {};
    }
    // Removing the object from its old band does not shift the target band, so this count is still
    // the right end position when the insertion runs.
    const DesignerObjectRef target{bandIndex, int(m_template.bands[bandIndex].objects.size())};
    const QString text = QStringLiteral("Move %1 to %2").arg(o->name, m_template.bands[bandIndex].name);
    auto *group = new GroupCommand(this, text);
    new ObjectListCommand(this, text, ref, *o, false, group);
    new ObjectListCommand(this, text, target, moved, true, group);
    group->setSelections(m_selection, DesignerSelection{{target}, bandIndex});
    push(group);
    return target;
}

namespace
{
// The reference the object has after a change of place within its band.
DesignerObjectRef restack(const DesignerObjectRef &ref, int to)
{
    return DesignerObjectRef{ref.band, to};
}
} // namespace

bool ReportDesignerModel::bringToFront(const DesignerObjectRef &ref)
{
    const ReportObject *o = object(ref);
    if (!o)
        return refuse(QStringLiteral("The object no longer exists."));
    // This index is the end of the list once the object is taken out. With four objects and the
    // one at index 1 moved, three remain and inserting at 3 appends it.
    const int last = int(m_template.bands[ref.band].objects.size()) - 1;
    if (ref.index == last)
        return true;
    const QString text = QStringLiteral("Bring %1 to front").arg(o->name);
    auto *group = new GroupCommand(this, text);
    // The order of the two children matters: the object is removed first, and the insertion index
    // is counted in the shortened list.
    new ObjectListCommand(this, text, ref, *o, false, group);
    new ObjectListCommand(this, text, restack(ref, last), *o, true, group);
    group->setSelections(m_selection, DesignerSelection{{restack(ref, last)}, ref.band});
    push(group);
    return true;
}

bool ReportDesignerModel::sendToBack(const DesignerObjectRef &ref)
{
    const ReportObject *o = object(ref);
    if (!o)
        return refuse(QStringLiteral("The object no longer exists."));
    if (ref.index == 0)
        return true;
    const QString text = QStringLiteral("Send %1 to back").arg(o->name);
    auto *group = new GroupCommand(this, text);
    new ObjectListCommand(this, text, ref, *o, false, group);
    // Index 0 puts the object before the others in the band's list, where bringToFront() puts it
    // after them.
    new ObjectListCommand(this, text, restack(ref, 0), *o, true, group);
    group->setSelections(m_selection, DesignerSelection{{restack(ref, 0)}, ref.band});
    push(group);
    return true;
}

bool ReportDesignerModel::renameObject(const DesignerObjectRef &ref, const QString &name)
{
    return editObject(ref, QStringLiteral("Rename"), [&](ReportObject &o) { o.name = name.trimmed(); });
}

// Stores picture bytes after checking them from the cheapest test to the dearest: byte count,
// format and size from the header, total pixels, and a full decode last. Empty bytes clear the
// picture and skip the checks.
bool ReportDesignerModel::setPicture(const DesignerObjectRef &ref, const QByteArray &bytes)
{
    const ReportObject *o = object(ref);
    if (!o || o->kind != ReportObject::Kind::Picture)
        return refuse(QStringLiteral("Select a picture object first."));
    if (!bytes.isEmpty()) {
        if (bytes.size() > MaxPictureBytes)
            return refuse(
                QStringLiteral("The picture is larger than %1 MB.").arg(MaxPictureBytes / (1024 * 1024)));
        // Only PNG and JPEG travel with templates: every printer and PDF takes them.
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        const QByteArray format = reader.format();
        const QSize size = reader.size();
        if ((format != "png" && format != "jpeg") || !size.isValid())
            return refuse(QStringLiteral("The file is not a PNG or JPEG picture."));
        // The limits of the template reader, checked on the header before decoding.
        if (const QString problem = reportPictureSizeProblem(size); !problem.isEmpty())
            return refuse(QStringLiteral("The picture %1.").arg(problem));
        // Widened to 64 bits before multiplying, as the product of two int sides may not fit an
        // int.
        qint64 pixels = qint64(size.width()) * size.height();
        for (int b = 0; b < m_template.bands.size(); ++b)
            for (int i = 0; i < m_template.bands[b].objects.size(); ++i)
                if (DesignerObjectRef{b, i} != ref)
                    if (const QSize other = reportPictureSize(m_template.bands[b].objects[i].imageData); other.isValid())
                        pixels += qint64(other.width()) * other.height();
        // The picture being replaced was left out of the sum, so exchanging a large picture for
        // another is not charged twice.
        if (pixels > MaxReportTemplatePicturePixels)
            return refuse(QStringLiteral("The pictures of the template would have more than %1 million pixels "
                                         "together.")
                              .arg(MaxReportTemplatePicturePixels / 1'000'000));
        // A file can have a good header and damaged contents, which only decoding shows. The
        // decoded image is dropped and the original bytes are stored.
        if (reader.read().isNull())
            return refuse(QStringLiteral("The file is not a PNG or JPEG picture."));
    }
    return editObject(
        ref, bytes.isEmpty() ? QStringLiteral("Clear picture of") : QStringLiteral("Change picture of"),
        [&](ReportObject &c) { c.imageData = bytes; });
}

bool ReportDesignerModel::setPictureFromFile(const DesignerObjectRef &ref, const QString &path)
{
    const ReportObject *o = object(ref);
    if (!o || o->kind != ReportObject::Kind::Picture)
        return refuse(QStringLiteral("Select a picture object first."));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("The picture \"%1\" cannot be opened: %2.").arg(path, f.errorString()));
    if (f.size() > MaxPictureBytes)
        return refuse(QStringLiteral("The picture \"%1\" is larger than %2 MB.")
                          .arg(path, QString::number(MaxPictureBytes / (1024 * 1024))));
    // One byte more than allowed is read, so a file that has grown since the size check is still
    // recognised as too large by setPicture() without being read whole.
    const QByteArray bytes = f.read(MaxPictureBytes + 1);
    // setPicture() takes empty bytes as a request to clear the picture, so an empty file has to be
    // stopped here.
    if (bytes.isEmpty())
        return refuse(QStringLiteral("The file \"%1\" is empty.").arg(path));
    return setPicture(ref, bytes);
}

bool ReportDesignerModel::setObjectText(const DesignerObjectRef &ref, const QString &text)
{
    return editObject(ref, QStringLiteral("Change text of"), [&](ReportObject &o) { o.text = text; });
}

// Puts a reference into the one selected object if it can hold text, and otherwise adds a new text
// object. Returns the object that now holds the reference, or a default reference after a refusal.
DesignerObjectRef ReportDesignerModel::insertReference(const QString &reference, int position,
                                                       int preferredBand)
{
    const DesignerObjectRef current = currentObject();
    if (const ReportObject *o = object(current);
        o && o->kind != ReportObject::Kind::Line && o->kind != ReportObject::Kind::Rectangle) {
        QString text = o->text;
        // A picture shows one field: the reference replaces its expression.
        if (o->kind == ReportObject::Kind::Picture)
            text = reference;
        else
            text.insert(position < 0 || position > text.size() ? text.size() : position, reference);
        if (!setObjectText(current, text))
            return {};
        return current;
    }
    // The selected band comes first, then the caller's preferred one, then the first band of the
    // template.
    int target = band(m_selection.band) ? m_selection.band : preferredBand;
    if (!band(target))
        target = m_template.bands.isEmpty() ? -1 : 0;
    if (target < 0) {
        refuse(QStringLiteral("Add a band first: objects are placed on bands."));
        return {};
    }
    // Placed to the right of what the band holds, or at its left edge when
    // the row is full.
    const ReportBand &b = m_template.bands[target];
    int x = 0;
    // The larger of both ends is used because a line's width can be negative: with x 200 and width
    // -50 its right end is 200, not 150.
    for (const ReportObject &o : b.objects)
        x = std::max(x, std::max(o.x, o.x + o.width));
    // Rounds up to the next grid step. With a grid of 10, 301 becomes 310 and 300 stays 300.
    x = (x + DefaultGrid - 1) / DefaultGrid * DefaultGrid;
    if (x + NewObjectWidth > m_template.page.printableWidth())
        x = 0;
    // Limited to the band's height, so a 30 unit band gets a 30 unit text. A band of height zero
    // would give an invisible object, so the standard height is used there.
    const int height = b.height > 0 ? std::min(NewObjectHeight, b.height) : NewObjectHeight;
    return addObject(target, ReportObject::Kind::Text, QRect(x, 0, NewObjectWidth, height), reference);
}

DesignerObjectRef ReportDesignerModel::insertField(const QString &source, const QString &field, int position)
{
    int preferred = -1;
    // The first data band bound to this source is preferred, so that the field is placed where its
    // records are printed. insertReference() uses it only when no band is selected.
    for (int b = 0; b < m_template.bands.size() && preferred < 0; ++b)
        if (m_template.bands[b].isDataBand() &&
            m_template.bands[b].dataSource.compare(source, Qt::CaseInsensitive) == 0)
            preferred = b;
    return insertReference(fieldReference(source, field), position, preferred);
}

// ---- bands

int ReportDesignerModel::bandInsertPosition(ReportBand::Type type) const
{
    // For most types the place is after the last band of equal or lower rank. With a page header
    // and master data, a group header (rank 3) goes to index 1, between them, and a second one
    // follows the first.
    const int rank = bandRank(type);
    const QList<ReportBand> &bands = m_template.bands;
    if (type == ReportBand::Type::GroupFooter) {
        // Before the footers already there: the new footer closes the
        // innermost group, which the newest header opened.
        for (int i = 0; i < bands.size(); ++i)
            if (bandRank(bands[i].type) >= rank)
                return i;
        return int(bands.size());
    }
    int pos = 0;
    for (int i = 0; i < bands.size(); ++i)
        if (bandRank(bands[i].type) <= rank)
            pos = i + 1;
    return pos;
}

int ReportDesignerModel::addBand(ReportBand::Type type)
{
    ReportBand b;
    b.type = type;
    b.name = freshName(ReportBand::typeName(type));
    // 10 mm in the template's units.
    b.height = 100;
    // A data band starts with the first bound source, or with none when no data is set.
    if (b.isDataBand())
        b.dataSource = m_data.names().value(0);
    return insertBand(bandInsertPosition(type), b);
}

int ReportDesignerModel::insertBand(int index, const ReportBand &band)
{
    // An index equal to the number of bands is allowed and appends.
    if (index < 0 || index > m_template.bands.size()) {
        refuse(QStringLiteral("There is no such place for a band."));
        return -1;
    }
    ReportBand b = band;
    if (b.name.trimmed().isEmpty() || nameTaken(b.name, DesignerObjectRef(), -1))
        b.name = freshName(ReportBand::typeName(b.type));
    QString problem = checkBand(b, -1);
    // The band may bring objects with it. Band -1 in the reference matches nothing in the
    // template, so each of their names is compared with all existing ones.
    for (int i = 0; i < b.objects.size() && problem.isEmpty(); ++i)
        problem = checkObject(b.objects[i], DesignerObjectRef{-1, i});
    if (!problem.isEmpty()) {
        refuse(problem);
        return -1;
    }
    auto *cmd = new BandListCommand(this, QStringLiteral("Add %1").arg(b.name), index, b, true);
    // The selection's band indices move with the bands after the new one.
    DesignerSelection before = m_selection;
    cmd->setSelections(before, DesignerSelection{{}, index});
    push(cmd);
    return index;
}

bool ReportDesignerModel::removeBand(int index)
{
    const ReportBand *b = band(index);
    if (!b)
        return refuse(QStringLiteral("The band no longer exists."));
    auto *cmd = new BandListCommand(this, QStringLiteral("Delete %1").arg(b->name), index, *b, false);
    // Selects the band that moves up into the gap, or the new last one. With three bands, deleting
    // index 2 gives min(2, 1) = 1; deleting the only band gives -1.
    const int next = m_template.bands.size() > 1 ? std::min(index, int(m_template.bands.size()) - 2) : -1;
    // Undo selects the restored band rather than whatever was selected before.
    cmd->setSelections(DesignerSelection{{}, index}, DesignerSelection{{}, next});
    push(cmd);
    return true;
}

bool ReportDesignerModel::moveBand(int from, int to)
{
    if (!band(from) || !band(to))
        return refuse(QStringLiteral("The band cannot be moved there."));
    if (from == to)
        return true;
    // The selection follows the moved band in both directions: to its new index on redo and back
    // to the old one on undo.
    auto *cmd =
        new MoveBandCommand(this, QStringLiteral("Move %1").arg(m_template.bands[from].name), from, to);
    cmd->setSelections(DesignerSelection{{}, from}, DesignerSelection{{}, to});
    push(cmd);
    return true;
}

// The counterpart of editObject() for band settings. The callback sees a copy without objects, and
// objects it might add are discarded.
bool ReportDesignerModel::editBand(int index, const QString &what,
                                   const std::function<void(ReportBand &)> &change)
{
    const ReportBand *current = band(index);
    if (!current)
        return refuse(QStringLiteral("The band no longer exists."));
    const ReportBand before = bandSettings(*current);
    ReportBand after = before;
    change(after);
    after.objects.clear(); // the objects are not a setting of the band
    if (after == before)
        return true;
    const QString problem = checkBand(after, index);
    if (!problem.isEmpty())
        return refuse(problem);
    auto *cmd = new BandCommand(this, QStringLiteral("%1 %2").arg(what, current->name), index, before, after);
    cmd->setSelections(m_selection, m_selection);
    push(cmd);
    return true;
}

bool ReportDesignerModel::setBandHeight(int index, int height)
{
    return editBand(index, QStringLiteral("Resize"), [&](ReportBand &b) { b.height = height; });
}

bool ReportDesignerModel::setBandDataSource(int index, const QString &source)
{
    // Stored as the source is named in the data, when it is there.
    const QString canonical = m_data.canonicalName(source.trimmed());
    // A source that is not in the current data is kept as typed, so a band can name data that is
    // bound later.
    const QString name = canonical.isEmpty() ? source.trimmed() : canonical;
    return editBand(index, QStringLiteral("Change data source of"),
                    [&](ReportBand &b) { b.dataSource = name; });
}

bool ReportDesignerModel::setBandGroupExpression(int index, const QString &expression)
{
    return editBand(index, QStringLiteral("Change group of"),
                    [&](ReportBand &b) { b.groupExpression = expression.trimmed(); });
}

bool ReportDesignerModel::renameBand(int index, const QString &name)
{
    return editBand(index, QStringLiteral("Rename"), [&](ReportBand &b) { b.name = name.trimmed(); });
}

// ---- page, title, variables

bool ReportDesignerModel::setHead(const QString &what, const ReportTemplate &changed)
{
    // Only title, page and variables are taken from the changed template; differences in its bands
    // are ignored. Callers therefore may edit a full copy, and have to do their own checks first.
    const TemplateHead before = headOf(m_template);
    const TemplateHead after = headOf(changed);
    if (before == after)
        return true;
    auto *cmd = new HeadCommand(this, what, before, after);
    cmd->setSelections(m_selection, m_selection);
    push(cmd);
    return true;
}

bool ReportDesignerModel::setPage(const ReportPageSetup &page)
{
    const QString problem = checkPage(page);
    if (!problem.isEmpty())
        return refuse(problem);
    ReportTemplate t = m_template;
    t.page = page;
    return setHead(QStringLiteral("Change page settings"), t);
}

bool ReportDesignerModel::setPaper(const QString &paperName)
{
    ReportPageSetup p;
    if (paperName.compare(QLatin1String("Custom"), Qt::CaseInsensitive) == 0) {
        // Choosing "Custom" keeps the present dimensions and margins and changes only the paper's
        // name.
        p = m_template.page;
        p.paperName = QStringLiteral("Custom");
    } else {
        const auto named = ReportPageSetup::paper(paperName);
        if (!named)
            return refuse(QStringLiteral("There is no paper named \"%1\".").arg(paperName));
        // A named paper replaces the whole page setup. The current orientation is carried over
        // except for a roll, which keeps the one it is defined with.
        p = *named;
        if (!p.isContinuous())
            p.orientation = m_template.page.orientation;
    }
    return setPage(p);
}

bool ReportDesignerModel::setTitle(const QString &title)
{
    ReportTemplate t = m_template;
    t.title = title;
    return setHead(QStringLiteral("Change title"), t);
}

bool ReportDesignerModel::addVariable(const QString &name, const QVariant &value)
{
    // Trimmed before the check, so the stored name is exactly the one that was checked.
    const QString n = name.trimmed();
    const QString problem = checkVariableName(n, QString());
    if (!problem.isEmpty())
        return refuse(problem);
    ReportTemplate t = m_template;
    t.variables.append(ReportVariable{n, value});
    return setHead(QStringLiteral("Add variable %1").arg(n), t);
}

bool ReportDesignerModel::removeVariable(const QString &name)
{
    ReportTemplate t = m_template;
    for (int i = 0; i < t.variables.size(); ++i) {
        if (t.variables[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            // The loop is left right after the removal, so the shifted indices are not used again.
            t.variables.removeAt(i);
            return setHead(QStringLiteral("Delete variable %1").arg(name), t);
        }
    }
    return refuse(QStringLiteral("There is no variable \"%1\".").arg(name));
}

bool ReportDesignerModel::setVariableValue(const QString &name, const QVariant &value)
{
    // An unknown name is refused here, so this call changes existing variables and is not a way to
    // add one.
    if (!m_template.variable(name))
        return refuse(QStringLiteral("There is no variable \"%1\".").arg(name));
    ReportTemplate t = m_template;
    t.setVariable(name, value);
    return setHead(QStringLiteral("Change variable %1").arg(name), t);
}

bool ReportDesignerModel::renameVariable(const QString &name, const QString &newName)
{
    const QString n = newName.trimmed();
    ReportTemplate t = m_template;
    for (ReportVariable &v : t.variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            // The variable's own stored name is passed as the exempt one, because the caller's
            // spelling may differ in case.
            const QString problem = checkVariableName(n, v.name);
            if (!problem.isEmpty())
                return refuse(problem);
            // This changes the copy t; the model's template follows when setHead() pushes the
            // command.
            v.name = n;
            return setHead(QStringLiteral("Rename variable %1").arg(name), t);
        }
    }
    return refuse(QStringLiteral("There is no variable \"%1\".").arg(name));
}
