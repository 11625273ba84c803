/*
 * Runs the designer window: a canvas, a property panel and lists of fields and variables around
 * one shared ReportDesignerModel, which holds the template, its undo stack and the file or name it
 * is saved under. User commands end up as calls on the model, and its signals refresh the title,
 * the actions and the status bar. Text still being typed in the property panel is handed to the
 * model by commitText(), so commands such as save, preview, undo and close call that first. Model
 * refusals arrive as signals and are shown with a caption that depends on whether an open or save
 * is running.
 */
#include "platform/report/ReportDesigner.h"

#include "platform/report/DesignerCanvas.h"
#include "platform/report/DesignerLists.h"
#include "platform/report/DesignerPropertyPanel.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMetaMethod>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUndoStack>

#include <cmath>

namespace
{

// showRefusal compares the current caption with ErrorCaption to choose the icon, so these texts
// also carry state.
const QString HintCaption = QStringLiteral("Hint!");
const QString ErrorCaption = QStringLiteral("Error!");

// Sets the caption of the messages shown while an open or save runs.
class CaptionScope
{
public:
    // The old caption is copied in the initialiser list, before the body overwrites it; the
    // destructor puts it back on each way out of the function.
    CaptionScope(QString &caption, const QString &value) : m_caption(caption), m_old(caption)
    {
        caption = value;
    }
    ~CaptionScope() { m_caption = m_old; }

private:
    QString &m_caption;
    QString m_old;
};

void defaultPreview(std::shared_ptr<ReportDocument> document, QWidget *parent)
{
    // The title is built before the move below: `t` refers into the document and is not to be used
    // once the document has been handed over.
    const ReportTemplate &t = document->reportTemplate();
    QString title = QStringLiteral("Preview");
    if (!t.title.isEmpty())
        title += QStringLiteral(" - ") + t.title;
    execReportPreview(std::move(document), title, parent);
}

QAction *action(QObject *parent, const QString &name, const QString &text, const QKeySequence &keys = {})
{
    auto *a = new QAction(text, parent);
    a->setObjectName(name);
    if (!keys.isEmpty())
        a->setShortcut(keys);
    return a;
}

} // namespace

// The model is made in the initialiser list because the widgets created below take it in their
// constructors. The order of the later steps matters too: the menus need the actions and the
// canvas, and updateActions() writes to actions and the status label, so it runs last.
ReportDesigner::ReportDesigner(QWidget *parent)
    : QMainWindow(parent), m_model(new ReportDesignerModel(this)), m_preview(defaultPreview),
      m_messageCaption(HintCaption)
{
    setObjectName(QStringLiteral("frmReportDesigner"));
    // Closing only hides the window. The object stays with its owner and can still be asked for
    // its bytes or shown again after exec() returns.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(1280, 800);

    m_canvas = new DesignerCanvas(m_model, this);
    setCentralWidget(m_canvas);

    m_properties = new DesignerPropertyPanel(m_model, this);
    auto *propDock = new QDockWidget(QStringLiteral("Properties"), this);
    propDock->setObjectName(QStringLiteral("dckProperties"));
    propDock->setWidget(m_properties);
    // Without DockWidgetClosable the panel cannot be closed; no menu built here could bring it
    // back.
    propDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    propDock->setMinimumWidth(330);
    addDockWidget(Qt::RightDockWidgetArea, propDock);

    m_fields = new DesignerFieldList(m_model, this);
    m_variables = new DesignerVariableList(m_model, this);
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabData"));
    tabs->addTab(m_fields, QStringLiteral("Fields"));
    tabs->addTab(m_variables, QStringLiteral("Variables"));
    auto *dataDock = new QDockWidget(QStringLiteral("Data"), this);
    dataDock->setObjectName(QStringLiteral("dckData"));
    dataDock->setWidget(tabs);
    dataDock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    dataDock->setMinimumWidth(230);
    addDockWidget(Qt::LeftDockWidgetArea, dataDock);

    m_pointer = new QLabel(this);
    m_pointer->setObjectName(QStringLiteral("lblPointer"));
    m_selectionInfo = new QLabel(this);
    m_selectionInfo->setObjectName(QStringLiteral("lblSelection"));
    statusBar()->addWidget(m_selectionInfo, 1);
    statusBar()->addPermanentWidget(m_pointer);

    buildActions();
    buildMenus();

    connect(m_model, &ReportDesignerModel::refused, this, &ReportDesigner::showRefusal);
    connect(m_model, &ReportDesignerModel::modifiedChanged, this, &ReportDesigner::updateTitle);
    connect(m_model, &ReportDesignerModel::reportNameChanged, this, &ReportDesigner::updateTitle);
    connect(m_model, &ReportDesignerModel::templateOpened, this, &ReportDesigner::updateTitle);
    connect(m_model, &ReportDesignerModel::templateChanged, this, &ReportDesigner::updateActions);
    connect(m_model, &ReportDesignerModel::selectionChanged, this, &ReportDesigner::updateActions);
    connect(m_model, &ReportDesignerModel::saved, this, &ReportDesigner::saved);
    connect(m_canvas, &DesignerCanvas::pointerMoved, m_pointer, &QLabel::setText);
    // A finished drawing tool returns to Select. setChecked() does not emit triggered, so
    // setTool() does not run again from here.
    connect(m_canvas, &DesignerCanvas::toolFinished, this, [this] { m_actToolSelect->setChecked(true); });
    connect(m_fields, &DesignerFieldList::fieldChosen, this, &ReportDesigner::insertField);
    connect(m_variables, &DesignerVariableList::variableChosen, this, &ReportDesigner::insertVariable);
    updateTitle();
    updateActions();
}

ReportDesigner::~ReportDesigner()
{
    // The model and the child widgets outlive this body: what they signal while
    // Qt destroys them must not reach this window's handlers.
    if (m_model)
        m_model->undoStack()->disconnect(this);
}

QString ReportDesigner::fileFilter()
{
    return QStringLiteral("Print report (*.frf);;All files (*)");
}

// ---- actions and menus

void ReportDesigner::buildActions()
{
    m_actNew = action(this, QStringLiteral("actNew"), QStringLiteral("&New"), QKeySequence::New);
    m_actOpen = action(this, QStringLiteral("actOpen"), QStringLiteral("&Open file..."), QKeySequence::Open);
    m_actSave = action(this, QStringLiteral("actSave"), QStringLiteral("&Save"), QKeySequence::Save);
    m_actSaveAs =
        action(this, QStringLiteral("actSaveAs"), QStringLiteral("Save as &file..."), QKeySequence::SaveAs);
    m_actPreview =
        action(this, QStringLiteral("actPreview"), QStringLiteral("&Preview"), QKeySequence(Qt::Key_F5));
    m_actCheck = action(this, QStringLiteral("actCheck"), QStringLiteral("C&heck"));
    m_actClose = action(this, QStringLiteral("actClose"), QStringLiteral("&Close"), QKeySequence::Close);
    connect(m_actNew, &QAction::triggered, this, [this] {
        // Committed before the question, so that text still being typed counts as a change and is
        // not lost unasked.
        m_properties->commitText();
        if (m_model->isModified() &&
            MessageService::current().show(
                HintCaption, QStringLiteral("The template has been changed. Discard the changes?"),
                MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        m_model->newTemplate();
    });
    connect(m_actOpen, &QAction::triggered, this, &ReportDesigner::chooseOpenFile);
    connect(m_actSave, &QAction::triggered, this, &ReportDesigner::save);
    connect(m_actSaveAs, &QAction::triggered, this, &ReportDesigner::chooseSaveFile);
    connect(m_actPreview, &QAction::triggered, this, &ReportDesigner::preview);
    connect(m_actCheck, &QAction::triggered, this, &ReportDesigner::checkTemplate);
    connect(m_actClose, &QAction::triggered, this, &QWidget::close);

    // Text being typed is handed over first, so that undo takes it back as
    // the latest change.
    QUndoStack *stack = m_model->undoStack();
    m_actUndo = action(this, QStringLiteral("actUndo"), QStringLiteral("&Undo"), QKeySequence::Undo);
    m_actRedo = action(this, QStringLiteral("actRedo"), QStringLiteral("&Redo"), QKeySequence::Redo);
    connect(m_actUndo, &QAction::triggered, this, [this, stack] {
        m_properties->commitText();
        stack->undo();
    });
    connect(m_actRedo, &QAction::triggered, this, [this, stack] {
        m_properties->commitText();
        stack->redo();
    });
    // Names the step in the menu, "Undo" followed by the text of the latest command, and falls
    // back to the bare word when there is none. Called once below, because the stack sends no
    // signal until something changes.
    auto updateUndo = [this, stack] {
        m_actUndo->setEnabled(stack->canUndo());
        m_actUndo->setText(stack->canUndo() ? QStringLiteral("&Undo %1").arg(stack->undoText())
                                            : QStringLiteral("&Undo"));
        m_actRedo->setEnabled(stack->canRedo());
        m_actRedo->setText(stack->canRedo() ? QStringLiteral("&Redo %1").arg(stack->redoText())
                                            : QStringLiteral("&Redo"));
    };
    connect(stack, &QUndoStack::indexChanged, this, updateUndo);
    connect(stack, &QUndoStack::cleanChanged, this, updateUndo);
    updateUndo();
    m_actDelete = action(this, QStringLiteral("actDelete"), QStringLiteral("&Delete"));
    connect(m_actDelete, &QAction::triggered, this, [this] { m_model->removeSelection(); });
    m_actFront = action(this, QStringLiteral("actBringToFront"), QStringLiteral("Bring to &front"));
    connect(m_actFront, &QAction::triggered, this,
            [this] { m_model->bringToFront(m_model->currentObject()); });
    m_actBack = action(this, QStringLiteral("actSendToBack"), QStringLiteral("Send to &back"));
    connect(m_actBack, &QAction::triggered, this, [this] { m_model->sendToBack(m_model->currentObject()); });

    m_tools = new QActionGroup(this);
    m_tools->setExclusive(true);
    // One tool; no kind means Select, which draws nothing. The order of the table is the order in
    // the Insert menu and on the toolbar.
    struct Tool {
        const char *name;
        const char *text;
        std::optional<ReportObject::Kind> kind;
    };
    const Tool tools[] = {
        {"actToolSelect", "Select", std::nullopt},
        {"actToolText", "Text", ReportObject::Kind::Text},
        {"actToolLine", "Line", ReportObject::Kind::Line},
        {"actToolRectangle", "Rectangle", ReportObject::Kind::Rectangle},
        {"actToolPicture", "Picture", ReportObject::Kind::Picture},
        {"actToolBarcode", "Bar code", ReportObject::Kind::Barcode},
    };
    for (const Tool &t : tools) {
        QAction *a = action(this, QLatin1String(t.name), QLatin1String(t.text));
        a->setCheckable(true);
        m_tools->addAction(a);
        // Copied for the lambda: `t` refers to a local table that is gone when the action fires.
        const auto kind = t.kind;
        connect(a, &QAction::triggered, this, [this, kind] { setTool(kind); });
        if (!kind)
            m_actToolSelect = a;
    }
    // Possible only after the loop, which sets m_actToolSelect. The canvas is not told, since
    // setChecked() does not emit triggered.
    m_actToolSelect->setChecked(true);

    // Walks the enum by number, so the band types must stay consecutive, with ReportTitle first
    // and Summary last; a type put between them gets its action without a change here.
    for (int t = int(ReportBand::Type::ReportTitle); t <= int(ReportBand::Type::Summary); ++t) {
        const auto type = ReportBand::Type(t);
        QAction *a = action(this, QStringLiteral("actAddBand%1").arg(ReportBand::typeName(type)),
                            ReportBand::typeName(type));
        connect(a, &QAction::triggered, this, [this, type] { m_model->addBand(type); });
        m_bandActions << a;
    }
    m_actDeleteBand = action(this, QStringLiteral("actDeleteBand"), QStringLiteral("Delete band"));
    connect(m_actDeleteBand, &QAction::triggered, this,
            [this] { m_model->removeBand(m_model->currentBand()); });
    m_actBandUp = action(this, QStringLiteral("actBandUp"), QStringLiteral("Move band up"));
    // updateActions() disables this for the first band and the next action for the last, so the
    // target index stays within the list.
    connect(m_actBandUp, &QAction::triggered, this,
            [this] { m_model->moveBand(m_model->currentBand(), m_model->currentBand() - 1); });
    m_actBandDown = action(this, QStringLiteral("actBandDown"), QStringLiteral("Move band down"));
    connect(m_actBandDown, &QAction::triggered, this,
            [this] { m_model->moveBand(m_model->currentBand(), m_model->currentBand() + 1); });
}

void ReportDesigner::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    // Menus and toolbars share the same QAction objects, so enabling, checking or renaming one
    // shows in both places.
    file->addActions({m_actNew, m_actOpen, m_actSave, m_actSaveAs});
    file->addSeparator();
    file->addActions({m_actPreview, m_actCheck});
    file->addSeparator();
    file->addAction(m_actClose);
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->addActions({m_actUndo, m_actRedo});
    edit->addSeparator();
    edit->addActions({m_actDelete, m_actFront, m_actBack});
    QMenu *insert = menuBar()->addMenu(QStringLiteral("&Insert"));
    insert->addActions(m_tools->actions());
    QMenu *bands = menuBar()->addMenu(QStringLiteral("&Band"));
    QMenu *add = bands->addMenu(QStringLiteral("Add band"));
    add->addActions(m_bandActions);
    bands->addActions({m_actDeleteBand, m_actBandUp, m_actBandDown});

    QToolBar *main = addToolBar(QStringLiteral("File"));
    main->setObjectName(QStringLiteral("tlbFile"));
    main->setMovable(false);
    main->addActions({m_actOpen, m_actSave, m_actPreview, m_actCheck});
    main->addSeparator();
    main->addActions({m_actUndo, m_actRedo, m_actDelete});
    main->addSeparator();
    m_zoom = new QComboBox(main);
    m_zoom->setObjectName(QStringLiteral("cboZoom"));
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoom->setCurrentIndex(2);
    m_zoom->setEditable(false);
    // activated comes only from the user's choice, so setCurrentIndex() in the handler below does
    // not send a zoom back to the canvas.
    connect(m_zoom, &QComboBox::activated, this,
            [this](int i) { m_canvas->setZoom(m_zoom->itemData(i).toDouble()); });
    connect(m_canvas, &DesignerCanvas::zoomChanged, this, [this](double zoom) {
        // Zoom by the wheel shows the nearest step of the list.
        int best = 0;
        // A zoom of 1.1 is 0.1 from 100% and 0.15 from 125%, so the box shows 100% while the
        // canvas stays at 1.1. On a tie the smaller step is kept.
        for (int i = 1; i < m_zoom->count(); ++i)
            if (std::abs(m_zoom->itemData(i).toDouble() - zoom) <
                std::abs(m_zoom->itemData(best).toDouble() - zoom))
                best = i;
        m_zoom->setCurrentIndex(best);
    });
    main->addWidget(m_zoom);

    QToolBar *objects = addToolBar(QStringLiteral("Objects"));
    objects->setObjectName(QStringLiteral("tlbObjects"));
    objects->setMovable(false);
    objects->addActions(m_tools->actions());
    objects->addSeparator();
    auto *bandButton = new QAction(QStringLiteral("Add band"), objects);
    bandButton->setObjectName(QStringLiteral("actAddBand"));
    auto *bandMenu = new QMenu(this);
    bandMenu->addActions(m_bandActions);
    bandButton->setMenu(bandMenu);
    // A plain click adds a master data band; the other types come from the menu.
    connect(bandButton, &QAction::triggered, this,
            [this] { m_model->addBand(ReportBand::Type::MasterData); });
    objects->addAction(bandButton);
    objects->addActions({m_actDeleteBand, m_actBandUp, m_actBandDown});
}

void ReportDesigner::setTool(std::optional<ReportObject::Kind> tool)
{
    m_canvas->setTool(tool);
    // Focus goes to the canvas so that the next keys reach it.
    m_canvas->setFocus();
}

void ReportDesigner::updateTitle()
{
    const QString name =
        m_model->reportName().isEmpty() ? QStringLiteral("(new template)") : m_model->reportName();
    // Qt shows the modified mark in place of [*], and setWindowModified() below switches it; the
    // placeholder must stay in the title.
    setWindowTitle(QStringLiteral("Report designer - %1[*]").arg(name));
    setWindowModified(m_model->isModified());
}

void ReportDesigner::updateActions()
{
    // A negative value means that no band is current. With three bands, band 0 cannot go up and
    // band 2 cannot go down, because 2 < 3 - 1 fails.
    const int band = m_model->currentBand();
    const int bands = int(m_model->reportTemplate().bands.size());
    const QList<DesignerObjectRef> selected = m_model->selectedObjects();
    m_actDelete->setEnabled(!selected.isEmpty());
    m_actFront->setEnabled(selected.size() == 1);
    m_actBack->setEnabled(selected.size() == 1);
    m_actDeleteBand->setEnabled(band >= 0);
    m_actBandUp->setEnabled(band > 0);
    m_actBandDown->setEnabled(band >= 0 && band < bands - 1);
    // The status text takes the first case that holds: one object, several objects, the current
    // band, nothing. Positions are kept in tenths of a millimetre, so an x of 125 shows as 12.5.
    if (selected.size() == 1) {
        const ReportObject *o = m_model->object(selected.first());
        m_selectionInfo->setText(QStringLiteral("%1   %2, %3 mm   %4 x %5 mm")
                                     .arg(o->name)
                                     .arg(o->x / 10.0, 0, 'f', 1)
                                     .arg(o->y / 10.0, 0, 'f', 1)
                                     .arg(o->width / 10.0, 0, 'f', 1)
                                     .arg(o->height / 10.0, 0, 'f', 1));
    } else if (!selected.isEmpty()) {
        m_selectionInfo->setText(QStringLiteral("%1 objects").arg(selected.size()));
    } else if (const ReportBand *b = m_model->band(band)) {
        m_selectionInfo->setText(QStringLiteral("%1: %2").arg(ReportBand::typeName(b->type), b->name));
    } else {
        m_selectionInfo->clear();
    }
}

void ReportDesigner::showRefusal(const QString &message)
{
    // A refusal inside an open or save counts as an error, elsewhere, for example while editing,
    // as a warning.
    const MsgIcon icon = m_messageCaption == ErrorCaption ? MsgIcon::Error : MsgIcon::Warning;
    MessageService::current().show(m_messageCaption, message, icon, MsgButtons::Ok);
}

// ---- data and names

void ReportDesigner::setData(const ReportData &data)
{
    m_model->setData(data);
}

void ReportDesigner::setPrintVariables(const QStringList &names)
{
    m_model->setPrintVariables(names);
}

void ReportDesigner::setReportName(const QString &name)
{
    m_model->setReportName(name);
}

QString ReportDesigner::reportName() const
{
    return m_model->reportName();
}

// ---- insertion

void ReportDesigner::insertReference(const QString &reference, int preferredBand)
{
    // Typed text goes to the model first, because `position` counts in the text as the panel shows
    // it, and the model must insert into that same text.
    m_properties->commitText();
    const int position = m_properties->textCursorPosition();
    const DesignerObjectRef current = m_model->currentObject();
    const DesignerObjectRef ref = m_model->insertReference(reference, position, preferredBand);
    // The cursor moves behind the insertion only if the reference went into the object that was
    // already current: at position 5 a reference of 11 characters leaves it at 16. If the model
    // chose another object, the old position means nothing there.
    if (ref.isValid() && ref == current && position >= 0)
        m_properties->setTextCursorPosition(position + int(reference.size()));
}

void ReportDesigner::insertField(const QString &source, const QString &field)
{
    // Looks for the first data band that prints this source; -1 leaves the choice of the band to
    // the model.
    int preferred = -1;
    const ReportTemplate &t = m_model->reportTemplate();
    for (int b = 0; b < t.bands.size() && preferred < 0; ++b)
        if (t.bands[b].isDataBand() && t.bands[b].dataSource.compare(source, Qt::CaseInsensitive) == 0)
            preferred = b;
    insertReference(ReportDesignerModel::fieldReference(source, field), preferred);
}

void ReportDesigner::insertVariable(const QString &name)
{
    insertReference(ReportDesignerModel::variableReference(name), -1);
}

// ---- files and saving

bool ReportDesigner::openBytes(const QByteArray &bytes)
{
    // The model's refusals reach showRefusal() while this scope lives, because the signal is
    // delivered directly; that is what gives them the error caption.
    CaptionScope scope(m_messageCaption, ErrorCaption);
    return m_model->openBytes(bytes);
}

bool ReportDesigner::openFile(const QString &path)
{
    CaptionScope scope(m_messageCaption, ErrorCaption);
    return m_model->openFile(path);
}

bool ReportDesigner::saveToFile(const QString &path)
{
    // Done before the scope, so a refusal of the typed text itself still shows as a hint.
    m_properties->commitText();
    CaptionScope scope(m_messageCaption, ErrorCaption);
    return m_model->saveToFile(path);
}

bool ReportDesigner::save()
{
    m_properties->commitText();
    // Three targets are possible: a listener on saveRequested, the file already in use, or one the
    // user picks now. In the last case saveToFile() sets its own caption scope.
    if (!m_model->hasSaveReceiver() && m_model->filePath().isEmpty())
        return chooseSaveFile();
    CaptionScope scope(m_messageCaption, ErrorCaption);
    return m_model->save();
}

void ReportDesigner::refuseSave(const QString &message)
{
    m_model->refuseSave(message);
}

QByteArray ReportDesigner::templateBytes() const
{
    // Neither this nor isModified() commits typed text, so both describe the template as the model
    // holds it at the moment.
    return m_model->templateBytes();
}

bool ReportDesigner::isModified() const
{
    return m_model->isModified();
}

void ReportDesigner::chooseOpenFile()
{
    m_properties->commitText();
    if (m_model->isModified() &&
        MessageService::current().show(HintCaption,
                                       QStringLiteral("The template has been changed. Discard the changes?"),
                                       MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open report template"),
                                                      QFileInfo(m_model->filePath()).path(), fileFilter());
    if (!path.isEmpty())
        openFile(path);
}

bool ReportDesigner::chooseSaveFile()
{
    QString proposal = m_model->filePath();
    if (proposal.isEmpty() && !m_model->reportName().isEmpty())
        proposal = m_model->reportName() + QStringLiteral(".frf");
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("Save report template"), proposal, fileFilter());
    // Cancelling counts as not saved, which makes closeEvent() keep the window open.
    if (path.isEmpty())
        return false;
    return saveToFile(path);
}

// ---- preview

void ReportDesigner::setPreviewHandler(PreviewHandler handler)
{
    // An empty handler brings back the built-in preview, so preview() can call m_preview without a
    // test.
    m_preview = handler ? std::move(handler) : PreviewHandler(defaultPreview);
}

void ReportDesigner::preview()
{
    m_properties->commitText();
    auto document = std::make_shared<ReportDocument>(m_model->reportTemplate(), m_model->data());
    // Names announced through setPrintVariables() have no value in the designer, so they are set
    // to empty before prepare(); those the template declares keep its own value.
    for (const QString &name : m_model->printVariables())
        if (!m_model->reportTemplate().variable(name))
            document->setVariable(name, QString());
    // Prepared here so that a template that cannot print ends in a message, and the handler only
    // receives a prepared document.
    if (!document->prepare()) {
        MessageService::current().show(
            ErrorCaption, QStringLiteral("The template cannot print:\n%1").arg(document->errorText()),
            MsgIcon::Error, MsgButtons::Ok);
        return;
    }
    m_preview(std::move(document), this);
}

void ReportDesigner::checkTemplate()
{
    m_properties->commitText();
    const QString problems = m_model->checkTemplate();
    if (problems.isEmpty())
        MessageService::current().show(HintCaption, QStringLiteral("The template has no errors."),
                                       MsgIcon::Information, MsgButtons::Ok);
    else
        MessageService::current().show(HintCaption, problems, MsgIcon::Warning, MsgButtons::Ok);
}

// ---- closing and the save signal

void ReportDesigner::closeEvent(QCloseEvent *event)
{
    m_properties->commitText();
    if (!m_model->isModified()) {
        // closed() is emitted at both accepting exits and at no other, because exec() waits for
        // it.
        event->accept();
        emit closed();
        return;
    }
    const MsgAnswer a = MessageService::current().show(
        HintCaption, QStringLiteral("The template has been changed. Save the changes?"), MsgIcon::Question,
        MsgButtons::YesNoCancel);
    // A save that fails or is cancelled keeps the window open, so no change is lost. The answer No
    // passes both tests and closes without saving; the model is not reset.
    if (a == MsgAnswer::Yes && !save()) {
        event->ignore();
        return;
    }
    if (a == MsgAnswer::Cancel) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

void ReportDesigner::exec()
{
    // Set before show(), because Qt applies a changed modality only when the window is shown next.
    setWindowModality(Qt::ApplicationModal);
    show();
    QEventLoop loop;
    // A refused close leaves the loop running. The connection ends with the local loop, so
    // repeated exec() calls do not pile up connections.
    connect(this, &ReportDesigner::closed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

// The model hands its bytes on only while someone listens here, so that Save
// writes the file when nobody does.
void ReportDesigner::connectNotify(const QMetaMethod &signal)
{
    // One forward serves all listeners: a second connection finds m_saveForward set, otherwise
    // each listener would be called twice. The direct connection runs the forward inside the
    // model's own emit.
    if (signal == QMetaMethod::fromSignal(&ReportDesigner::saveRequested) && !m_saveForward)
        m_saveForward = connect(m_model, &ReportDesignerModel::saveRequested, this,
                                &ReportDesigner::saveRequested, Qt::DirectConnection);
    QMainWindow::connectNotify(signal);
}

void ReportDesigner::disconnectNotify(const QMetaMethod &signal)
{
    // Qt passes an invalid signal when everything is disconnected at once. The forward is removed
    // only when no listener is left on saveRequested; clearing the handle lets connectNotify() set
    // it up again.
    if ((!signal.isValid() || signal == QMetaMethod::fromSignal(&ReportDesigner::saveRequested)) &&
        m_saveForward && !isSignalConnected(QMetaMethod::fromSignal(&ReportDesigner::saveRequested))) {
        disconnect(m_saveForward);
        m_saveForward = {};
    }
    QMainWindow::disconnectNotify(signal);
}
