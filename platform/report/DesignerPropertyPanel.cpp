/*
 * Shows the selected object, the current band and the page of a report template in editable
 * fields, and turns what the operator enters into calls on ReportDesignerModel. The path is a
 * circle: an editor's signal runs a handler, the handler calls the model, the model emits
 * templateChanged, and refresh() reads all fields back from the model. The widgets therefore hold
 * no state of their own that counts; after a refused edit, a refresh puts the stored value back.
 * While refresh() fills the fields, m_updating and signal blockers keep those changes from coming
 * back as edits. Lengths are shown in millimetres and stored in tenths of a millimetre, and the
 * panel also remembers the text cursor so that a reference can be inserted where the operator last
 * typed.
 */
#include "platform/report/DesignerPropertyPanel.h"

#include "platform/report/ReportExpression.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// A text editor that hands its text over when it loses the focus or on
// Ctrl+Enter (Enter alone starts a new line of the text).
class DesignerTextEdit : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    // Called without arguments when the text is to be handed over. It may be empty, so both
    // callers test it first; the panel sets it in build() to run commitText().
    std::function<void()> finished;

protected:
    // The base class handles the event first, so the editor has already finished its own focus
    // handling when the callback changes the model and the panel refreshes.
    void focusOutEvent(QFocusEvent *e) override
    {
        QPlainTextEdit::focusOutEvent(e);
        if (finished)
            finished();
    }
    // Ctrl+Enter is used up here and does not reach the base class, so it commits the text without
    // altering it. Both the main Return key and the keypad Enter count.
    void keyPressEvent(QKeyEvent *e) override
    {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            (e->modifiers() & Qt::ControlModifier)) {
            if (finished)
                finished();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
};

namespace
{

// Millimetres to template units, ten to the millimetre: 12.5 mm gives 125, -0.3 mm gives -3.
// Rounding matters because a product that lands just under a whole number would lose a unit if it
// were cut off.
int toUnits(double mm)
{
    return int(std::lround(mm * 10.0));
}

// The reverse of toUnits(). One unit is 0.1 mm, which a spin box with one decimal shows exactly,
// so a value that is displayed and read back unchanged gives the same number of units.
double toMm(int units)
{
    return units / 10.0;
}

// The entries of the paper list. "Custom" has to stay among them: commitPage() stores that name
// for a changed sheet size, and refreshPage() falls back to it for a paper name it does not find.
const char *const PaperNames[] = {"A4", "A5", "A3", "B5", "Letter", "Legal", "Roll80", "Roll58", "Custom"};

// Puts several editors side by side as one form field. The layout makes the returned widget their
// parent, and that widget is what refreshObject() passes to setRowVisible() to show or hide the
// whole group with its label.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    auto *w = new QWidget(parent);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    for (QWidget *c : widgets)
        l->addWidget(c);
    // The stretch takes the spare width, so the editors stay together at the left.
    l->addStretch(1);
    return w;
}

QToolButton *toggle(QWidget *parent, const QString &name, const QString &text, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(tip);
    b->setCheckable(true);
    b->setAutoRaise(true);
    return b;
}

QCheckBox *check(QWidget *parent, const QString &name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(name);
    return c;
}

QComboBox *combo(QWidget *parent, const QString &name, const QStringList &items)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    return c;
}

// Shows why a text's [expressions] cannot be read; hidden while they can.
QLabel *problemLabel(QWidget *parent, const QString &name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0xb0, 0x20, 0x20));
    l->setPalette(pal);
    l->hide();
    return l;
}

// Parses the text only to obtain the error message. Empty text counts as fine without parsing, and
// the message is cleared after a successful parse, so the label is visible exactly when it has
// something to say.
void showProblem(QLabel *label, const QString &text)
{
    QString error;
    if (text.isEmpty() || ReportText::parse(text, &error))
        error.clear();
    label->setText(error);
    label->setVisible(!error.isEmpty());
}

// Draws the colour as a 14 by 14 swatch on the button. An invalid colour is shown as black,
// because filling with it would not give a usable swatch.
void setColorButton(QToolButton *b, const QColor &c)
{
    QPixmap swatch(14, 14);
    swatch.fill(c.isValid() ? c : QColor(Qt::black));
    b->setIcon(QIcon(swatch));
}

} // namespace

DesignerPropertyPanel::DesignerPropertyPanel(ReportDesignerModel *model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("dsgProperties"));
    // The widgets must exist before the first refresh, which writes to them without testing the
    // pointers.
    build();
    connect(m_model, &ReportDesignerModel::templateChanged, this, &DesignerPropertyPanel::refresh);
    connect(m_model, &ReportDesignerModel::selectionChanged, this, [this] { refresh(); });
    // The model may already hold a template and a selection, for which no signal will come, so the
    // panel is filled once here.
    refresh();
}

// A length editor in millimetres; the limits are millimetres too, not units. The panel is its
// first parent, and the layout it is added to later gives it its final one.
QDoubleSpinBox *DesignerPropertyPanel::mmSpin(const QString &name, double min, double max)
{
    auto *s = new QDoubleSpinBox(this);
    s->setObjectName(name);
    // One decimal is exactly one template unit; more decimals would let the operator enter lengths
    // that toUnits() rounds away.
    s->setDecimals(1);
    s->setRange(min, max);
    s->setSingleStep(1.0);
    s->setSuffix(QStringLiteral(" mm"));
    // Without this, valueChanged would fire on each keystroke: typing 125 would commit 1, then 12,
    // then 125, each as its own undo command, with a refresh in between.
    s->setKeyboardTracking(false);
    s->setAccelerated(true);
    return s;
}

// Creates the widgets group by group and connects them afterwards, so that setting ranges, list
// entries and texts during creation cannot reach a handler.
void DesignerPropertyPanel::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no horizontal scrolling the fields have to fit the width of the panel, so wide editors
    // need a small minimum width.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *inner = new QWidget(scroll);
    auto *layout = new QVBoxLayout(inner);
    scroll->setWidget(inner);

    // ---- object
    m_objectBox = new QGroupBox(QStringLiteral("Object"), inner);
    m_objectBox->setObjectName(QStringLiteral("grpObject"));
    m_objectForm = new QFormLayout(m_objectBox);
    m_objectForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // This label must remain row 0 of the form: refreshObject() switches the rows from 1 on
    // together and controls this one separately, to show the count when several objects are
    // selected.
    m_multiple = new QLabel(m_objectBox);
    m_multiple->setObjectName(QStringLiteral("lblSelection"));
    m_objectForm->addRow(m_multiple);
    m_objKind = new QLabel(m_objectBox);
    m_objKind->setObjectName(QStringLiteral("lblObjKind"));
    m_objectForm->addRow(QStringLiteral("Kind"), m_objKind);
    m_objName = new QLineEdit(m_objectBox);
    m_objName->setObjectName(QStringLiteral("edtObjName"));
    m_objectForm->addRow(QStringLiteral("Name"), m_objName);
    // These ranges are only the widest case. refreshObject() raises the minimum of width and
    // height to 0 for objects that are not lines.
    m_objX = mmSpin(QStringLiteral("spnObjX"), -10000, 10000);
    m_objY = mmSpin(QStringLiteral("spnObjY"), -10000, 10000);
    m_objW = mmSpin(QStringLiteral("spnObjWidth"), -10000, 10000);
    m_objH = mmSpin(QStringLiteral("spnObjHeight"), -10000, 10000);
    m_objectForm->addRow(QStringLiteral("Left / top"), row(m_objectBox, {m_objX, m_objY}));
    m_objectForm->addRow(QStringLiteral("Width / height"), row(m_objectBox, {m_objW, m_objH}));
    m_text = new DesignerTextEdit(m_objectBox);
    m_text->setObjectName(QStringLiteral("edtObjText"));
    // Tab moves on to the next field, and the loss of focus commits the text; otherwise Tab would
    // put a tab character into it.
    m_text->setTabChangesFocus(true);
    m_text->setFixedHeight(64);
    m_textLabel = new QLabel(QStringLiteral("Text"), m_objectBox);
    m_objectForm->addRow(m_textLabel, m_text);
    m_textProblem = problemLabel(m_objectBox, QStringLiteral("lblTextProblem"));
    m_objectForm->addRow(QString(), m_textProblem);

    m_fontFamily = new QFontComboBox(m_objectBox);
    m_fontFamily->setObjectName(QStringLiteral("cboFontFamily"));
    // Sizes the box for about twelve characters instead of the longest font name, which would
    // force the panel wider than its scroll area.
    m_fontFamily->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontFamily->setMinimumContentsLength(12);
    m_fontSize = new QDoubleSpinBox(m_objectBox);
    m_fontSize->setObjectName(QStringLiteral("spnFontSize"));
    m_fontSize->setRange(1, 500);
    m_fontSize->setDecimals(1);
    m_fontSize->setKeyboardTracking(false);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    m_bold = toggle(m_objectBox, QStringLiteral("btnBold"), QStringLiteral("B"), QStringLiteral("Bold"));
    m_italic =
        toggle(m_objectBox, QStringLiteral("btnItalic"), QStringLiteral("I"), QStringLiteral("Italic"));
    m_underline =
        toggle(m_objectBox, QStringLiteral("btnUnderline"), QStringLiteral("U"), QStringLiteral("Underline"));
    m_fontColor = new QToolButton(m_objectBox);
    m_fontColor->setObjectName(QStringLiteral("btnFontColor"));
    m_fontColor->setToolTip(QStringLiteral("Text colour"));
    m_fontColor->setAutoRaise(true);
    m_objectForm->addRow(QStringLiteral("Font"), m_fontFamily);
    m_fontRow = row(m_objectBox, {m_fontSize, m_bold, m_italic, m_underline, m_fontColor});
    m_objectForm->addRow(QString(), m_fontRow);

    // The order of these entries and of the vertical ones below is tied to the tables in
    // alignChanged and to the index mapping in refreshObject(); change all of them together.
    m_alignH = combo(m_objectBox, QStringLiteral("cboAlignH"),
                     {QStringLiteral("Left"), QStringLiteral("Centre"), QStringLiteral("Right"),
                      QStringLiteral("Justify")});
    m_alignV = combo(m_objectBox, QStringLiteral("cboAlignV"),
                     {QStringLiteral("Top"), QStringLiteral("Middle"), QStringLiteral("Bottom")});
    m_alignRow = row(m_objectBox, {m_alignH, m_alignV});
    m_objectForm->addRow(QStringLiteral("Alignment"), m_alignRow);

    m_frameLeft = check(m_objectBox, QStringLiteral("chkFrameLeft"), QStringLiteral("L"));
    m_frameTop = check(m_objectBox, QStringLiteral("chkFrameTop"), QStringLiteral("T"));
    m_frameRight = check(m_objectBox, QStringLiteral("chkFrameRight"), QStringLiteral("R"));
    m_frameBottom = check(m_objectBox, QStringLiteral("chkFrameBottom"), QStringLiteral("B"));
    m_frameWidth = mmSpin(QStringLiteral("spnFrameWidth"), 0, 100);
    m_frameWidth->setSingleStep(0.1);
    m_frameRow = row(m_objectBox, {m_frameLeft, m_frameTop, m_frameRight, m_frameBottom, m_frameWidth});
    m_objectForm->addRow(QStringLiteral("Frame"), m_frameRow);

    // The index is cast to ReportValueFormat::Kind and back, so the entries must follow the order
    // of that enum. The pattern list also tests for index 1 (number) and 2 (date/time).
    m_formatKind = combo(m_objectBox, QStringLiteral("cboFormatKind"),
                         {QStringLiteral("None"), QStringLiteral("Number"), QStringLiteral("Date/time")});
    m_formatPattern = new QComboBox(m_objectBox);
    m_formatPattern->setObjectName(QStringLiteral("cboFormatPattern"));
    m_formatPattern->setEditable(true);
    // A typed pattern goes to the object and is not added to the list.
    m_formatPattern->setInsertPolicy(QComboBox::NoInsert);
    m_formatPattern->setMinimumContentsLength(10);
    m_formatRow = row(m_objectBox, {m_formatKind, m_formatPattern});
    m_objectForm->addRow(QStringLiteral("Format"), m_formatRow);

    m_wordWrap = check(m_objectBox, QStringLiteral("chkWordWrap"), QStringLiteral("Word wrap"));
    m_autoStretch = check(m_objectBox, QStringLiteral("chkAutoStretch"), QStringLiteral("Stretch"));
    m_flagsRow = row(m_objectBox, {m_wordWrap, m_autoStretch});
    m_objectForm->addRow(QString(), m_flagsRow);

    m_lineWidth = mmSpin(QStringLiteral("spnLineWidth"), 0, 100);
    m_lineWidth->setSingleStep(0.1);
    // The index is stored as ReportObject::LineStyle, so the entries must keep the order of the
    // enum.
    m_lineStyle = combo(m_objectBox, QStringLiteral("cboLineStyle"),
                        {QStringLiteral("Solid"), QStringLiteral("Dash"), QStringLiteral("Dot")});
    m_lineRow = row(m_objectBox, {m_lineWidth, m_lineStyle});
    m_objectForm->addRow(QStringLiteral("Line"), m_lineRow);

    // As with the line style, the index is the value of ReportObject::BarcodeType, so a new type
    // has to be added at the matching place.
    m_barcodeType = combo(m_objectBox, QStringLiteral("cboBarcodeType"),
                          {QStringLiteral("Code 128"), QStringLiteral("EAN-13"), QStringLiteral("EAN-8"),
                           QStringLiteral("Code 39")});
    m_barcodeText = check(m_objectBox, QStringLiteral("chkBarcodeText"), QStringLiteral("Show text"));
    m_barcodeRow = row(m_objectBox, {m_barcodeType, m_barcodeText});
    m_objectForm->addRow(QStringLiteral("Bar code"), m_barcodeRow);

    m_keepAspect = check(m_objectBox, QStringLiteral("chkKeepAspect"), QStringLiteral("Keep aspect"));
    m_loadImage = new QPushButton(QStringLiteral("Load..."), m_objectBox);
    m_loadImage->setObjectName(QStringLiteral("btnLoadImage"));
    m_clearImage = new QPushButton(QStringLiteral("Clear"), m_objectBox);
    m_clearImage->setObjectName(QStringLiteral("btnClearImage"));
    m_pictureRow = row(m_objectBox, {m_keepAspect, m_loadImage, m_clearImage});
    m_objectForm->addRow(QStringLiteral("Picture"), m_pictureRow);
    layout->addWidget(m_objectBox);

    // ---- band
    m_bandBox = new QGroupBox(QStringLiteral("Band"), inner);
    m_bandBox->setObjectName(QStringLiteral("grpBand"));
    auto *bandForm = new QFormLayout(m_bandBox);
    bandForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    QStringList typeNames;
    // The list index is later cast straight to ReportBand::Type and back. This relies on
    // ReportTitle being 0 and on the types up to Summary being numbered without gaps.
    for (int t = int(ReportBand::Type::ReportTitle); t <= int(ReportBand::Type::Summary); ++t)
        typeNames << ReportBand::typeName(ReportBand::Type(t));
    m_bandType = combo(m_bandBox, QStringLiteral("cboBandType"), typeNames);
    bandForm->addRow(QStringLiteral("Type"), m_bandType);
    m_bandName = new QLineEdit(m_bandBox);
    m_bandName->setObjectName(QStringLiteral("edtBandName"));
    bandForm->addRow(QStringLiteral("Name"), m_bandName);
    m_bandHeight = mmSpin(QStringLiteral("spnBandHeight"), 0, 10000);
    bandForm->addRow(QStringLiteral("Height"), m_bandHeight);
    m_bandSource = new QComboBox(m_bandBox);
    m_bandSource->setObjectName(QStringLiteral("cboBandSource"));
    m_bandSource->setEditable(true);
    // refreshBand() compares the list with the model's data sources, so a typed name must not
    // become an entry of its own.
    m_bandSource->setInsertPolicy(QComboBox::NoInsert);
    bandForm->addRow(QStringLiteral("Data source"), m_bandSource);
    m_bandGroup = new QLineEdit(m_bandBox);
    m_bandGroup->setObjectName(QStringLiteral("edtBandGroup"));
    m_bandGroup->setPlaceholderText(QStringLiteral("[Field]"));
    bandForm->addRow(QStringLiteral("Group by"), m_bandGroup);
    m_groupProblem = problemLabel(m_bandBox, QStringLiteral("lblGroupProblem"));
    bandForm->addRow(QString(), m_groupProblem);
    m_bandLink = new QLineEdit(m_bandBox);
    m_bandLink->setObjectName(QStringLiteral("edtBandLink"));
    m_bandLink->setPlaceholderText(QStringLiteral("DetailField=MasterField;..."));
    bandForm->addRow(QStringLiteral("Link"), m_bandLink);
    m_bandNewPage = check(m_bandBox, QStringLiteral("chkBandNewPage"), QStringLiteral("New page before"));
    m_bandFirstPage =
        check(m_bandBox, QStringLiteral("chkBandFirstPage"), QStringLiteral("On the first page"));
    bandForm->addRow(QString(), row(m_bandBox, {m_bandNewPage, m_bandFirstPage}));
    layout->addWidget(m_bandBox);

    // ---- page
    auto *pageBox = new QGroupBox(QStringLiteral("Page"), inner);
    pageBox->setObjectName(QStringLiteral("grpPage"));
    auto *pageForm = new QFormLayout(pageBox);
    pageForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_title = new QLineEdit(pageBox);
    m_title->setObjectName(QStringLiteral("edtTitle"));
    pageForm->addRow(QStringLiteral("Title"), m_title);
    QStringList papers;
    for (const char *p : PaperNames)
        papers << QLatin1String(p);
    m_paper = combo(pageBox, QStringLiteral("cboPaper"), papers);
    m_orientation = combo(pageBox, QStringLiteral("cboOrientation"),
                          {QStringLiteral("Portrait"), QStringLiteral("Landscape")});
    pageForm->addRow(QStringLiteral("Paper"), row(pageBox, {m_paper, m_orientation}));
    m_pageWidth = mmSpin(QStringLiteral("spnPageWidth"), 10, 5000);
    m_pageHeight = mmSpin(QStringLiteral("spnPageHeight"), 0, 5000);
    // A spin box shows this text in place of its minimum, so a height of 0 reads "Roll". The
    // minimum must therefore stay 0, the height that stands for continuous paper.
    m_pageHeight->setSpecialValueText(QStringLiteral("Roll"));
    pageForm->addRow(QStringLiteral("Width / height"), row(pageBox, {m_pageWidth, m_pageHeight}));
    m_marginLeft = mmSpin(QStringLiteral("spnMarginLeft"), 0, 5000);
    m_marginTop = mmSpin(QStringLiteral("spnMarginTop"), 0, 5000);
    m_marginRight = mmSpin(QStringLiteral("spnMarginRight"), 0, 5000);
    m_marginBottom = mmSpin(QStringLiteral("spnMarginBottom"), 0, 5000);
    pageForm->addRow(QStringLiteral("Margins L / T"), row(pageBox, {m_marginLeft, m_marginTop}));
    pageForm->addRow(QStringLiteral("Margins R / B"), row(pageBox, {m_marginRight, m_marginBottom}));
    layout->addWidget(pageBox);
    layout->addStretch(1);

    // ---- wiring: object
    connect(m_objName, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also fires when the field is merely left. The modified flag is set by
        // typing and cleared by refresh, so just passing through the field does not rename
        // anything.
        if (!m_updating && m_objName->isModified())
            m_model->renameObject(m_model->currentObject(), m_objName->text());
        // After a refused name, such as a duplicate, this brings the stored name back into the
        // field.
        refresh();
    });
    // The four editors share one handler, since the model takes the rectangle as a whole.
    for (QDoubleSpinBox *s : {m_objX, m_objY, m_objW, m_objH})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { commitGeometry(); });
    m_text->finished = [this] { commitText(); };
    connect(m_text, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        // Only moves made while the operator is in the editor count. The position is kept after
        // the focus is lost, so it is still known when a reference is picked elsewhere in the
        // designer.
        if (!m_updating && m_text->hasFocus())
            m_lastCursor = m_text->textCursor().position();
    });
    connect(m_fontFamily, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        // Only the family is taken from the chosen font; size and style have their own editors and
        // stay as stored.
        editCurrent(QStringLiteral("Change font of"), [&](ReportObject &o) { o.font.family = f.family(); });
    });
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editCurrent(QStringLiteral("Change font size of"), [&](ReportObject &o) { o.font.pointSize = v; });
    });
    connect(m_bold, &QToolButton::toggled, this, [this](bool on) {
        editCurrent(QStringLiteral("Change font of"), [&](ReportObject &o) { o.font.bold = on; });
    });
    connect(m_italic, &QToolButton::toggled, this, [this](bool on) {
        editCurrent(QStringLiteral("Change font of"), [&](ReportObject &o) { o.font.italic = on; });
    });
    connect(m_underline, &QToolButton::toggled, this, [this](bool on) {
        editCurrent(QStringLiteral("Change font of"), [&](ReportObject &o) { o.font.underline = on; });
    });
    connect(m_fontColor, &QToolButton::clicked, this, [this] {
        const ReportObject *o = m_model->object(m_model->currentObject());
        if (!o)
            return;
        // The dialog returns an invalid colour when it is cancelled, and then nothing is stored.
        // The pointer o is not used after the dialog; editCurrent() looks up the current object
        // again.
        const QColor c = QColorDialog::getColor(o->font.color, this, QStringLiteral("Text colour"));
        if (c.isValid())
            editCurrent(QStringLiteral("Change colour of"), [&](ReportObject &obj) { obj.font.color = c; });
    });
    auto alignChanged = [this] {
        // Both tables are indexed by the list position. Entry 2 in the first list and entry 1 in
        // the second, for example, give AlignRight | AlignVCenter.
        static const int h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
        static const int v[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
        // An index of -1, when a list has no current entry, is treated as the first entry, so the
        // tables are never read before their start.
        const int a = h[std::max(0, m_alignH->currentIndex())] | v[std::max(0, m_alignV->currentIndex())];
        editCurrent(QStringLiteral("Change alignment of"), [&](ReportObject &o) { o.alignment = a; });
    };
    // activated fires for a choice made by the operator and not for setCurrentIndex(), so
    // refreshing the lists cannot start an edit.
    connect(m_alignH, &QComboBox::activated, this, alignChanged);
    connect(m_alignV, &QComboBox::activated, this, alignChanged);
    // Collects all four sides and the width, whichever editor changed, and stores them in one
    // edit, so undo takes back the frame as a unit. Left and bottom checked give ReportFrame::Left
    // | ReportFrame::Bottom.
    auto frameChanged = [this] {
        int sides = 0;
        if (m_frameLeft->isChecked())
            sides |= ReportFrame::Left;
        if (m_frameTop->isChecked())
            sides |= ReportFrame::Top;
        if (m_frameRight->isChecked())
            sides |= ReportFrame::Right;
        if (m_frameBottom->isChecked())
            sides |= ReportFrame::Bottom;
        const int width = toUnits(m_frameWidth->value());
        editCurrent(QStringLiteral("Change frame of"), [&](ReportObject &o) {
            o.frame.sides = sides;
            o.frame.width = width;
        });
    };
    for (QCheckBox *c : {m_frameLeft, m_frameTop, m_frameRight, m_frameBottom})
        connect(c, &QCheckBox::toggled, this, frameChanged);
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this, frameChanged);
    // Stores kind and pattern together. With kind None the pattern is dropped, so no leftover
    // pattern stays in the template.
    auto formatChanged = [this] {
        const auto kind = ReportValueFormat::Kind(std::max(0, m_formatKind->currentIndex()));
        const QString pattern =
            kind == ReportValueFormat::Kind::None ? QString() : m_formatPattern->currentText();
        editCurrent(QStringLiteral("Change format of"), [&](ReportObject &o) {
            o.format.kind = kind;
            o.format.pattern = pattern;
        });
    };
    connect(m_formatKind, &QComboBox::activated, this, [this, formatChanged] {
        // A kind comes with its first pattern; the operator may change it.
        {
            // Clearing and refilling the list changes its current text several times; none of
            // these steps should be seen as a change.
            QSignalBlocker block(m_formatPattern);
            m_formatPattern->clear();
            // Adding entries to the emptied list makes the first one current, so choosing the
            // number kind puts "#,##0.00" into the field. For None the list stays empty.
            if (m_formatKind->currentIndex() == 1)
                m_formatPattern->addItems({QStringLiteral("#,##0.00"), QStringLiteral("0.00"),
                                           QStringLiteral("#,##0"), QStringLiteral("0.###")});
            else if (m_formatKind->currentIndex() == 2)
                m_formatPattern->addItems({QStringLiteral("yyyy-mm-dd"),
                                           QStringLiteral("yyyy-mm-dd hh:nn:ss"), QStringLiteral("hh:nn"),
                                           QStringLiteral("yyyy年m月d日")});
        }
        // Must come after the list is refilled, because it reads the pattern from the field.
        formatChanged();
    });
    connect(m_formatPattern, &QComboBox::activated, this, formatChanged);
    // This runs whenever the pattern field is left, changed or not. It can do without a modified
    // test because the model pushes no command for an object edit that changes nothing.
    connect(m_formatPattern->lineEdit(), &QLineEdit::editingFinished, this, formatChanged);
    connect(m_wordWrap, &QCheckBox::toggled, this, [this](bool on) {
        editCurrent(QStringLiteral("Change word wrap of"), [&](ReportObject &o) { o.wordWrap = on; });
    });
    connect(m_autoStretch, &QCheckBox::toggled, this, [this](bool on) {
        editCurrent(QStringLiteral("Change stretching of"), [&](ReportObject &o) { o.autoStretch = on; });
    });
    connect(m_lineWidth, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        editCurrent(QStringLiteral("Change line of"), [&](ReportObject &o) { o.lineWidth = toUnits(v); });
    });
    connect(m_lineStyle, &QComboBox::activated, this, [this](int i) {
        editCurrent(QStringLiteral("Change line of"),
                    [&](ReportObject &o) { o.lineStyle = ReportObject::LineStyle(std::max(0, i)); });
    });
    connect(m_barcodeType, &QComboBox::activated, this, [this](int i) {
        editCurrent(QStringLiteral("Change bar code of"),
                    [&](ReportObject &o) { o.barcodeType = ReportObject::BarcodeType(std::max(0, i)); });
    });
    connect(m_barcodeText, &QCheckBox::toggled, this, [this](bool on) {
        editCurrent(QStringLiteral("Change bar code of"), [&](ReportObject &o) { o.showBarcodeText = on; });
    });
    connect(m_keepAspect, &QCheckBox::toggled, this, [this](bool on) {
        editCurrent(QStringLiteral("Change picture of"), [&](ReportObject &o) { o.keepAspectRatio = on; });
    });
    connect(m_loadImage, &QPushButton::clicked, this, &DesignerPropertyPanel::loadImage);
    connect(m_clearImage, &QPushButton::clicked, this, [this] {
        if (!m_updating)
            m_model->setPicture(m_model->currentObject(), QByteArray());
        refresh();
    });

    // ---- wiring: band
    connect(m_bandType, &QComboBox::activated, this, [this](int i) {
        // The index is the type itself, as the list was filled in the order of the enum.
        if (!m_updating)
            m_model->editBand(m_model->currentBand(), QStringLiteral("Change type of"),
                              [&](ReportBand &b) { b.type = ReportBand::Type(i); });
        refresh();
    });
    connect(m_bandName, &QLineEdit::editingFinished, this, [this] {
        if (!m_updating && m_bandName->isModified())
            m_model->renameBand(m_model->currentBand(), m_bandName->text());
        refresh();
    });
    connect(m_bandHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!m_updating)
            m_model->setBandHeight(m_model->currentBand(), toUnits(v));
        refresh();
    });
    // Serves both a choice from the list and typed text. The name is passed on as entered, so a
    // source that is not listed can be typed as well.
    auto sourceChanged = [this] {
        if (!m_updating)
            m_model->setBandDataSource(m_model->currentBand(), m_bandSource->currentText());
        refresh();
    };
    connect(m_bandSource, &QComboBox::activated, this, sourceChanged);
    connect(m_bandSource->lineEdit(), &QLineEdit::editingFinished, this, sourceChanged);
    connect(m_bandGroup, &QLineEdit::editingFinished, this, [this] {
        if (!m_updating && m_bandGroup->isModified())
            m_model->setBandGroupExpression(m_model->currentBand(), m_bandGroup->text());
        refresh();
    });
    connect(m_bandLink, &QLineEdit::editingFinished, this, [this] {
        if (!m_updating && m_bandLink->isModified()) {
            // Blanks around the link are removed before it is stored; the refresh below then shows
            // the trimmed form.
            const QString link = m_bandLink->text().trimmed();
            m_model->editBand(m_model->currentBand(), QStringLiteral("Change link of"),
                              [&](ReportBand &b) { b.linkFields = link; });
        }
        refresh();
    });
    connect(m_bandNewPage, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            m_model->editBand(m_model->currentBand(), QStringLiteral("Change page break of"),
                              [&](ReportBand &b) { b.startNewPage = on; });
        refresh();
    });
    connect(m_bandFirstPage, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_updating)
            m_model->editBand(m_model->currentBand(), QStringLiteral("Change first page of"),
                              [&](ReportBand &b) { b.printOnFirstPage = on; });
        refresh();
    });

    // ---- wiring: page
    connect(m_title, &QLineEdit::editingFinished, this, [this] {
        if (!m_updating && m_title->isModified())
            m_model->setTitle(m_title->text());
        refresh();
    });
    connect(m_paper, &QComboBox::activated, this, [this](int) {
        if (!m_updating)
            m_model->setPaper(m_paper->currentText());
        refresh();
    });
    connect(m_orientation, &QComboBox::activated, this, [this](int i) {
        if (!m_updating) {
            // The whole page setup is copied and only the orientation changed. Width and height
            // are left alone because the template keeps the sheet upright in either orientation.
            ReportPageSetup p = m_model->reportTemplate().page;
            p.orientation =
                i == 1 ? ReportPageSetup::Orientation::Landscape : ReportPageSetup::Orientation::Portrait;
            m_model->setPage(p);
        }
        refresh();
    });
    // Size and margins are committed together, since the model checks them against each other and
    // refuses margins wider than the page.
    for (QDoubleSpinBox *s :
         {m_pageWidth, m_pageHeight, m_marginLeft, m_marginTop, m_marginRight, m_marginBottom})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { commitPage(); });
}

// The common path for a property of the one selected object. `what` is the start of the undo
// command's name. The callers' lambdas capture locals by reference, so `change` has to run before
// this returns. With no object or several selected nothing is edited, and the refresh only
// restores the fields.
void DesignerPropertyPanel::editCurrent(const QString &what,
                                        const std::function<void(ReportObject &)> &change)
{
    if (m_updating)
        return;
    const DesignerObjectRef ref = m_model->currentObject();
    if (m_model->object(ref))
        m_model->editObject(ref, what, change);
    refresh();
}

// Runs when the text editor loses the focus or on Ctrl+Enter. It does not refresh by itself: a
// successful change comes back through templateChanged, while a refused text stays in the editor
// until the next refresh.
void DesignerPropertyPanel::commitText()
{
    if (m_updating)
        return;
    const DesignerObjectRef ref = m_model->currentObject();
    const ReportObject *o = m_model->object(ref);
    // The editor is hidden for lines and rectangles and may still hold another object's text, so a
    // hidden editor commits nothing. Unchanged text is skipped too.
    if (!o || !m_text->isVisible() || m_text->toPlainText() == o->text)
        return;
    m_model->setObjectText(ref, m_text->toPlainText());
}

// Where a reference should go in the current object's text, or -1 when no position is known, which
// insertReference() takes as the end of the text. A position remembered for a different object
// does not count.
int DesignerPropertyPanel::textCursorPosition() const
{
    const DesignerObjectRef ref = m_model->currentObject();
    const ReportObject *o = m_model->object(ref);
    if (!o || ref != m_shownObject || m_lastCursor < 0)
        return -1;
    // The stored text may be shorter than what the cursor was last moved in: position 12 in a text
    // of 8 characters becomes 8.
    return std::min(m_lastCursor, int(o->text.size()));
}

// Sets both the remembered position and the visible cursor, for instance to continue after an
// inserted reference. Without a single selected object it does nothing.
void DesignerPropertyPanel::setTextCursorPosition(int position)
{
    const ReportObject *o = m_model->object(m_model->currentObject());
    if (!o)
        return;
    // Limited to the stored text: with 8 characters, 20 becomes 8 and -1 becomes 0.
    m_lastCursor = std::clamp(position, 0, int(o->text.size()));
    QSignalBlocker b(m_text);
    QTextCursor c = m_text->textCursor();
    // The editor can hold text that differs from the stored one, so the position is limited again
    // by what it really contains.
    c.setPosition(std::min(m_lastCursor, int(m_text->toPlainText().size())));
    m_text->setTextCursor(c);
}

// Sends all four values even when one changed. The other three come back as the same number of
// units, because the editors show tenths of a millimetre exactly.
void DesignerPropertyPanel::commitGeometry()
{
    if (m_updating)
        return;
    const DesignerObjectRef ref = m_model->currentObject();
    if (m_model->object(ref))
        m_model->setObjectRect(ref, QRect(toUnits(m_objX->value()), toUnits(m_objY->value()),
                                          toUnits(m_objW->value()), toUnits(m_objH->value())));
    refresh();
}

// Starts from a copy of the stored page setup, so fields without an editor in this group, such as
// the orientation, are kept. If the model refuses the result, the refresh shows the old page
// again.
void DesignerPropertyPanel::commitPage()
{
    if (m_updating)
        return;
    ReportPageSetup p = m_model->reportTemplate().page;
    const bool landscape = p.orientation == ReportPageSetup::Orientation::Landscape;
    // The editors show the page as printed; the template keeps the sheet upright.
    int w = toUnits(m_pageWidth->value());
    int h = toUnits(m_pageHeight->value());
    // In landscape, editors reading 297.0 by 210.0 mm give 2970 and 2100, swapped here to the
    // upright sheet of 2100 by 2970. A height of 0 is a roll and is not swapped, or the roll would
    // end up with a width of 0.
    if (landscape && h != 0)
        std::swap(w, h);
    // The comparison needs the upright values from above. A changed margin leaves the size equal
    // and so keeps the paper's name; a changed width or height turns it into "Custom".
    if (w != p.width || h != p.height)
        p.paperName = QStringLiteral("Custom");
    p.width = w;
    p.height = h;
    p.marginLeft = toUnits(m_marginLeft->value());
    p.marginTop = toUnits(m_marginTop->value());
    p.marginRight = toUnits(m_marginRight->value());
    p.marginBottom = toUnits(m_marginBottom->value());
    m_model->setPage(p);
    refresh();
}

// Asks for a file when the one selected object is a picture; for anything else the button does
// nothing.
void DesignerPropertyPanel::loadImage()
{
    const DesignerObjectRef ref = m_model->currentObject();
    const ReportObject *o = m_model->object(ref);
    if (!o || o->kind != ReportObject::Kind::Picture)
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Picture"), QString(),
                                                      QStringLiteral("Pictures (*.png *.jpg *.jpeg)"));
    // The path is empty when the dialog was cancelled.
    if (!path.isEmpty())
        setImageFromFile(path);
}

// The part of loading that needs no dialog. The model checks format and size and reports a
// refusal; the panel is updated through templateChanged when the picture was stored.
bool DesignerPropertyPanel::setImageFromFile(const QString &path)
{
    return m_model->setPictureFromFile(m_model->currentObject(), path);
}

// Reads everything again from the model, whatever changed. The handlers test m_updating before
// they call the model, so it must be set before the first field is written and cleared after the
// last.
void DesignerPropertyPanel::refresh()
{
    m_updating = true;
    refreshObject();
    refreshBand();
    refreshPage();
    m_updating = false;
}

void DesignerPropertyPanel::refreshObject()
{
    const QList<DesignerObjectRef> selected = m_model->selectedObjects();
    const ReportObject *o = m_model->object(m_model->currentObject());
    m_objectBox->setVisible(!selected.isEmpty());
    m_multiple->setVisible(selected.size() > 1);
    if (selected.size() > 1)
        m_multiple->setText(QStringLiteral("%1 objects selected").arg(selected.size()));
    // Shows all rows below the count label when exactly one object is selected and hides them
    // otherwise. The lines further down then hide those that do not suit its kind, so this loop
    // has to run first.
    for (int r = 1; r < m_objectForm->rowCount(); ++r)
        m_objectForm->setRowVisible(r, o != nullptr);
    // A remembered cursor belongs to one object. This stands before the early return so that an
    // empty or multiple selection also forgets it.
    if (m_model->currentObject() != m_shownObject) {
        m_shownObject = m_model->currentObject();
        m_lastCursor = -1;
    }
    if (!o)
        return;

    using K = ReportObject::Kind;
    const bool text = o->kind == K::Text;
    const bool barcode = o->kind == K::Barcode;
    const bool picture = o->kind == K::Picture;
    const bool shape = o->kind == K::Line || o->kind == K::Rectangle;
    // Indexed by the value of ReportObject::Kind, so the names must follow the enum, and a new
    // kind needs an entry or the lookup reads past the end.
    static const char *const kinds[] = {"Text", "Line", "Rectangle", "Picture", "Bar code"};
    m_objKind->setText(QLatin1String(kinds[int(o->kind)]));
    // The field is left alone when the operator is in it and it already shows the right name,
    // because setText() would move the cursor to the end.
    if (!m_objName->hasFocus() || m_objName->text() != o->name)
        m_objName->setText(o->name);
    m_objName->setModified(false);
    // Only a line runs left or up (negative width or height).
    const double minSize = o->kind == ReportObject::Kind::Line ? -10000.0 : 0.0;
    for (auto [spin, value] :
         {std::pair{m_objX, o->x}, {m_objY, o->y}, {m_objW, o->width}, {m_objH, o->height}}) {
        // setMinimum() may itself change the value and would then emit valueChanged, so the
        // blocker comes first.
        QSignalBlocker b(spin);
        // The minimum has to be set before the value. When a line of -25.0 mm follows a rectangle,
        // a minimum still at 0 would turn its width into 0.
        if (spin == m_objW || spin == m_objH)
            spin->setMinimum(minSize);
        spin->setValue(toMm(value));
    }
    m_objectForm->setRowVisible(m_text, !shape);
    m_textLabel->setText(picture   ? QStringLiteral("Field")
                         : barcode ? QStringLiteral("Code")
                                   : QStringLiteral("Text"));
    m_text->setToolTip(
        picture ? QStringLiteral("Expression giving the picture, e.g. [Photo]; empty: the loaded picture")
                : QStringLiteral("Text with [expressions]: [Source.Field], [Variable], [SUM([Amount])]"));
    // Replacing the text resets the editor's cursor and its own undo history, so it happens only
    // when the text differs. Typing that was not yet committed gives way to the stored text here.
    if (m_text->toPlainText() != o->text) {
        QSignalBlocker b(m_text);
        const int pos = m_text->textCursor().position();
        m_text->setPlainText(o->text);
        QTextCursor c = m_text->textCursor();
        // setPlainText() puts the cursor at the start; this restores it, limited to the length of
        // the new text.
        c.setPosition(std::min(pos, int(o->text.size())));
        m_text->setTextCursor(c);
    }
    // Lines and rectangles have no text to check, so they pass an empty one, which clears the
    // message.
    showProblem(m_textProblem, shape ? QString() : o->text);
    // The loop above made this row visible, so it is hidden again unless there is a message.
    m_objectForm->setRowVisible(m_textProblem, !m_textProblem->text().isEmpty());
    m_objectForm->setRowVisible(m_fontFamily, text || barcode);
    m_objectForm->setRowVisible(m_fontRow, text || barcode);
    {
        // The toggles and spin boxes also signal when set from code, unlike the lists' activated,
        // so they are blocked while being filled.
        QSignalBlocker b1(m_fontFamily), b2(m_fontSize), b3(m_bold), b4(m_italic), b5(m_underline);
        m_fontFamily->setCurrentFont(QFont(o->font.family));
        m_fontSize->setValue(o->font.pointSize);
        m_bold->setChecked(o->font.bold);
        m_italic->setChecked(o->font.italic);
        m_underline->setChecked(o->font.underline);
        setColorButton(m_fontColor, o->font.color);
    }
    m_objectForm->setRowVisible(m_alignRow, text);
    m_objectForm->setRowVisible(m_frameRow, text || picture);
    m_objectForm->setRowVisible(m_formatRow, text);
    m_objectForm->setRowVisible(m_flagsRow, text);
    m_objectForm->setRowVisible(m_lineRow, shape);
    m_objectForm->setRowVisible(m_barcodeRow, barcode);
    m_objectForm->setRowVisible(m_pictureRow, picture);
    {
        const int h = o->alignment & Qt::AlignHorizontal_Mask;
        const int v = o->alignment & Qt::AlignVertical_Mask;
        QSignalBlocker b1(m_alignH), b2(m_alignV);
        // The reverse of the tables in alignChanged. Without a matching flag the horizontal list
        // shows Left and the vertical one Middle, so AlignRight | AlignVCenter gives entries 2 and
        // 1.
        m_alignH->setCurrentIndex(h & Qt::AlignHCenter   ? 1
                                  : h & Qt::AlignRight   ? 2
                                  : h & Qt::AlignJustify ? 3
                                                         : 0);
        m_alignV->setCurrentIndex(v & Qt::AlignTop ? 0 : v & Qt::AlignBottom ? 2 : 1);
    }
    {
        QSignalBlocker b1(m_frameLeft), b2(m_frameTop), b3(m_frameRight), b4(m_frameBottom), b5(m_frameWidth);
        m_frameLeft->setChecked(o->frame.sides & ReportFrame::Left);
        m_frameTop->setChecked(o->frame.sides & ReportFrame::Top);
        m_frameRight->setChecked(o->frame.sides & ReportFrame::Right);
        m_frameBottom->setChecked(o->frame.sides & ReportFrame::Bottom);
        m_frameWidth->setValue(toMm(o->frame.width));
    }
    {
        QSignalBlocker b1(m_formatKind), b2(m_formatPattern);
        m_formatKind->setCurrentIndex(int(o->format.kind));
        // Written only when it differs, so the cursor stays in place while the operator works in
        // the field.
        if (m_formatPattern->currentText() != o->format.pattern)
            m_formatPattern->setEditText(o->format.pattern);
        m_formatPattern->setEnabled(o->format.kind != ReportValueFormat::Kind::None);
    }
    {
        QSignalBlocker b1(m_wordWrap), b2(m_autoStretch), b3(m_lineWidth), b4(m_lineStyle), b5(m_barcodeType),
            b6(m_barcodeText), b7(m_keepAspect);
        m_wordWrap->setChecked(o->wordWrap);
        m_autoStretch->setChecked(o->autoStretch);
        m_lineWidth->setValue(toMm(o->lineWidth));
        m_lineStyle->setCurrentIndex(int(o->lineStyle));
        m_barcodeType->setCurrentIndex(int(o->barcodeType));
        m_barcodeText->setChecked(o->showBarcodeText);
        m_keepAspect->setChecked(o->keepAspectRatio);
        // Clear removes the embedded picture, so it is offered only when there is one; a picture
        // that comes from an expression is cleared through the text field.
        m_clearImage->setEnabled(!o->imageData.isEmpty());
    }
}

void DesignerPropertyPanel::refreshBand()
{
    const ReportBand *b = m_model->band(m_model->currentBand());
    m_bandBox->setVisible(b != nullptr);
    if (!b)
        return;
    // The line edits need no blocker: they are connected through editingFinished, which setText()
    // does not emit.
    QSignalBlocker b1(m_bandType), b2(m_bandHeight), b3(m_bandSource), b4(m_bandNewPage), b5(m_bandFirstPage);
    m_bandBox->setTitle(QStringLiteral("Band %1").arg(b->name));
    m_bandType->setCurrentIndex(int(b->type));
    if (!m_bandName->hasFocus() || m_bandName->text() != b->name)
        m_bandName->setText(b->name);
    // Clears the mark left by typing, also when the text was not rewritten above. Otherwise
    // leaving the field again would send the same name once more.
    m_bandName->setModified(false);
    m_bandHeight->setValue(toMm(b->height));
    // The list starts with an empty entry, so a band can be set to have no data source.
    const QStringList sources = QStringList{QString()} + m_model->dataSourceNames();
    QStringList items;
    for (int i = 0; i < m_bandSource->count(); ++i)
        items << m_bandSource->itemText(i);
    // Rebuilt only when the model's sources have changed, not on every refresh.
    if (items != sources) {
        m_bandSource->clear();
        m_bandSource->addItems(sources);
    }
    // Comes after the rebuild, which changes the field's text. Setting the text instead of an
    // index also shows a stored source that is not in the list.
    m_bandSource->setEditText(b->dataSource);
    if (!m_bandGroup->hasFocus() || m_bandGroup->text() != b->groupExpression)
        m_bandGroup->setText(b->groupExpression);
    m_bandGroup->setModified(false);
    // The expression is still shown for other band types, only not editable. A change of type
    // therefore does not lose it.
    m_bandGroup->setEnabled(b->type == ReportBand::Type::GroupHeader);
    showProblem(m_groupProblem, b->groupExpression);
    if (!m_bandLink->hasFocus() || m_bandLink->text() != b->linkFields)
        m_bandLink->setText(b->linkFields);
    m_bandLink->setModified(false);
    // Handled like the grouping: the stored link stays visible, but can be edited only on a detail
    // data band.
    m_bandLink->setEnabled(b->type == ReportBand::Type::DetailData);
    m_bandNewPage->setChecked(b->startNewPage);
    m_bandFirstPage->setChecked(b->printOnFirstPage);
    m_bandFirstPage->setEnabled(b->type == ReportBand::Type::PageHeader ||
                                b->type == ReportBand::Type::PageFooter);
}

void DesignerPropertyPanel::refreshPage()
{
    const ReportTemplate &t = m_model->reportTemplate();
    const ReportPageSetup &p = t.page;
    if (!m_title->hasFocus() || m_title->text() != t.title)
        m_title->setText(t.title);
    m_title->setModified(false);
    QSignalBlocker b1(m_paper), b2(m_orientation), b3(m_pageWidth), b4(m_pageHeight), b5(m_marginLeft),
        b6(m_marginTop), b7(m_marginRight), b8(m_marginBottom);
    // MatchFixedString ignores case, so a stored "a4" finds "A4". A name that is not in the list
    // is shown as "Custom"; the stored name is not changed by this.
    int paper = m_paper->findText(p.paperName, Qt::MatchFixedString);
    if (paper < 0)
        paper = m_paper->findText(QStringLiteral("Custom"));
    m_paper->setCurrentIndex(paper);
    m_orientation->setCurrentIndex(p.orientation == ReportPageSetup::Orientation::Landscape ? 1 : 0);
    // Paper without a fixed height has no second side to turn to, so the orientation is locked.
    m_orientation->setEnabled(!p.isContinuous());
    // These two are the size as printed, with the orientation applied, not the stored width and
    // height. commitPage() has to undo exactly this, so the two methods must be changed together.
    m_pageWidth->setValue(toMm(p.pageWidth()));
    m_pageHeight->setValue(toMm(p.pageHeight()));
    m_marginLeft->setValue(toMm(p.marginLeft));
    m_marginTop->setValue(toMm(p.marginTop));
    m_marginRight->setValue(toMm(p.marginRight));
    m_marginBottom->setValue(toMm(p.marginBottom));
}
