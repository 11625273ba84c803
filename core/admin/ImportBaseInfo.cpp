/*
 * Carries a table import from the choice of source to the finished report. NextClick checks the
 * input of the page shown, opens the source into m_source and lists its tables; ExteriorChanged
 * then turns the columns of the chosen table into rows of the mapping model. The second model
 * column holds a caption for display and, under ChoiceRole, the column name that ImportClick
 * passes on to ImportRows. ObjectiveChanged fills m_choices, which the list editor, the caption
 * matching and SetDestination read, so it has to run before them; NextClick sees to that when it
 * opens the last page.
 */
#include "core/admin/ImportBaseInfo.h"

#include "common/Messages.h"
#include "core/admin/AdminWindows.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DbError.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/WorkProgress.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// The values are used as indexes into `pages`, so their order has to agree with the order in which
// the constructor adds the pages.
enum Page { PageSource, PageExcel, PageAccess, PageServer, PageFields };
constexpr int ChoiceRole = Qt::UserRole + 1; // the chosen column's name

// The destination column's editor: a list of the target's captions.
class ChoiceDelegate : public QStyledItemDelegate
{
public:
    // Keeps the window rather than a copy of its choices, so an editor opened after a change of
    // target lists the new columns.
    ChoiceDelegate(const TfrmImportBaseInfo *window, QObject *parent)
        : QStyledItemDelegate(parent), m_window(window)
    {
    }
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *combo = new QComboBox(parent);
        // The blank entry at index 0 lets the operator take a mapping back; setEditorData and
        // setModelData both count on it being first.
        combo->addItem(QString(), QString());
        for (const ImportChoice &c : m_window->Choices())
            combo->addItem(c.caption, c.field);
        return combo;
    }
    // findData gives -1 for a name that the current target does not offer, and qMax turns that
    // into 0, the blank entry. A name found at index 3 stays 3.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        combo->setCurrentIndex(qMax(0, combo->findData(index.data(ChoiceRole).toString())));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *combo = static_cast<QComboBox *>(editor);
        // Name and caption are written together: the import reads the name, the grid shows the
        // caption. At index 0 both become empty, which ImportClick takes as not mapped.
        model->setData(index, combo->currentData().toString(), ChoiceRole);
        model->setData(index, combo->currentIndex() > 0 ? combo->currentText() : QString(), Qt::DisplayRole);
    }

private:
    const TfrmImportBaseInfo *m_window;
};

QPushButton *button(QWidget *parent, const char *name, const char *caption)
{
    return AdminButton(parent, name, caption);
}

QToolButton *pathButton(QWidget *parent, const char *name)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("......."));
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, const QString &text = QString())
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}
} // namespace

TfrmImportBaseInfo::TfrmImportBaseInfo(QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmImportBaseInfo"), parent)
{
    setWindowTitle(QStringLiteral("Import  Base Data"));
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));

    // Page 0: the kind of source.
    auto *p0 = new QWidget(pages);
    auto *kinds = new QGroupBox(QStringLiteral("Data Source Type"), p0);
    rbExcel = new QRadioButton(QStringLiteral("Excel "), kinds);
    rbExcel->setObjectName(QStringLiteral("rbExcel"));
    rbAccess = new QRadioButton(QStringLiteral("Access "), kinds);
    rbAccess->setObjectName(QStringLiteral("rbAccess"));
    rbSqlServer = new QRadioButton(QStringLiteral("SQL Server"), kinds);
    rbSqlServer->setObjectName(QStringLiteral("rbSqlServer"));
    rbExcel->setChecked(true);
    auto *kindLayout = new QVBoxLayout(kinds);
    for (QRadioButton *b : {rbExcel, rbAccess, rbSqlServer})
        kindLayout->addWidget(b);
    auto *l0 = new QVBoxLayout(p0);
    l0->addWidget(new QLabel(QStringLiteral("Choose data sourse"), p0));
    l0->addWidget(kinds);
    l0->addStretch(1);

    // Pages 1 and 2: a file.
    const auto filePage = [this](const char *title, QLineEdit *&path, QToolButton *&pick, const char *editName,
                                 const char *buttonName) {
        // Path edit and button go back through the reference parameters, so both file pages share
        // this code while each fills its own pair of members.
        auto *page = new QWidget(pages);
        path = edit(page, editName);
        pick = pathButton(page, buttonName);
        auto *grid = new QGridLayout(page);
        grid->addWidget(new QLabel(QString::fromLatin1(title), page), 0, 0, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Path："), page), 1, 0);
        grid->addWidget(path, 1, 1);
        grid->addWidget(pick, 1, 2);
        grid->setColumnStretch(1, 1);
        grid->setRowStretch(2, 1);
        return page;
    };
    QWidget *p1 = filePage("Import from Excel", edtExcelPath, btExcelPath, "edtExcelPath", "btExcelPath");
    QWidget *p2 = filePage("Import from Access", edtAccessPath, btAccessPath, "edtAccessPath", "btAccessPath");

    // Page 3: a database server.
    auto *p3 = new QWidget(pages);
    edtUser = edit(p3, "edtUser");
    edtPassword = edit(p3, "edtPassword");
    edtPassword->setEchoMode(QLineEdit::Password);
    edtServer = edit(p3, "edtServer", QStringLiteral("localhost"));
    edtDatabase = edit(p3, "edtDatabase");
    auto *g3 = new QGridLayout(p3);
    g3->addWidget(new QLabel(QStringLiteral("Import from SQL Server"), p3), 0, 0, 1, 2);
    // Row 0 holds the title. The four controls take rows 1 to 4, which leaves r at 5 for the
    // stretch row that pushes them to the top.
    int r = 1;
    for (auto [caption, control] : {std::pair{"Admistrator", edtUser}, std::pair{"Password", edtPassword},
                                    std::pair{"Server Name", edtServer}, std::pair{"Database Name", edtDatabase}}) {
        g3->addWidget(new QLabel(QString::fromLatin1(caption), p3), r, 0);
        g3->addWidget(control, r++, 1);
    }
    g3->setColumnStretch(1, 1);
    g3->setRowStretch(r, 1);

    // Page 4: tables and the mapping.
    auto *p4 = new QWidget(pages);
    cmbExterior = new QComboBox(p4);
    cmbExterior->setObjectName(QStringLiteral("cmbExterior"));
    cmbObjective = new QComboBox(p4);
    cmbObjective->setObjectName(QStringLiteral("cmbObjective"));
    // Items are added in the order of ImportTargets(), because Target() uses the combo's index as
    // the index into that list.
    for (const ImportTarget &t : ImportTargets())
        cmbObjective->addItem(QString::fromLatin1(t.caption));
    mapping = new QStandardItemModel(0, 2, this);
    mapping->setHorizontalHeaderLabels({QStringLiteral("Extrior Field Name"), QStringLiteral("Destination Field Name")});
    gdMapping = new QTableView(p4);
    gdMapping->setObjectName(QStringLiteral("gdMapping"));
    gdMapping->setModel(mapping);
    gdMapping->setItemDelegateForColumn(1, new ChoiceDelegate(this, gdMapping));
    gdMapping->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // With all triggers on, a single click opens the destination list. The outside names stay
    // fixed because ExteriorChanged makes their items not editable.
    gdMapping->setEditTriggers(QAbstractItemView::AllEditTriggers);
    mmResult = new QPlainTextEdit(p4);
    mmResult->setObjectName(QStringLiteral("mmResult"));
    mmResult->setReadOnly(true);
    auto *g4 = new QGridLayout(p4);
    g4->addWidget(new QLabel(QStringLiteral("Exterior Table"), p4), 0, 0);
    g4->addWidget(cmbExterior, 0, 1);
    g4->addWidget(new QLabel(QStringLiteral("Objective Table"), p4), 0, 2);
    g4->addWidget(cmbObjective, 0, 3);
    g4->addWidget(gdMapping, 1, 0, 1, 2);
    auto *result = new QVBoxLayout;
    result->addWidget(new QLabel(QStringLiteral("Result"), p4));
    result->addWidget(mmResult, 1);
    g4->addLayout(result, 1, 2, 1, 2);
    g4->setColumnStretch(1, 1);
    g4->setColumnStretch(3, 1);

    // Must follow the order of the Page values: p3, for example, has to land at index 3, which is
    // PageServer.
    for (QWidget *p : {p0, p1, p2, p3, p4})
        pages->addWidget(p);

    auto *previous = button(this, "btPrevious", "Previous");
    auto *next = button(this, "btNext", "Next");
    btImport = button(this, "btImport", "Import");
    auto *cancel = button(this, "btCancel", "Cancel");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {previous, next, btImport, cancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    resize(760, 460);

    // Captures by value: the button pointers are locals of the constructor, and the lambda is
    // called long after it has returned.
    const auto pageShown = [=](int page) {
        previous->setVisible(page != PageSource);
        next->setVisible(page != PageFields);
        btImport->setVisible(page == PageFields);
        cancel->setText(page == PageSource ? QStringLiteral("Cance") : QStringLiteral("Cancel"));
    };
    connect(pages, &QStackedWidget::currentChanged, this, pageShown);
    // The stack made page 0 current while the pages were being added, before the connect, so the
    // first button state has to be set by hand.
    pageShown(PageSource);
    connect(previous, &QPushButton::clicked, this, [this] { PreviousClick(); });
    connect(next, &QPushButton::clicked, this, [this] { NextClick(); });
    connect(btImport, &QPushButton::clicked, this, [this] { ImportClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(btExcelPath, &QToolButton::clicked, this, [this] {
        // A cancelled dialog returns an empty string; the path already in the box is then kept.
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                       QStringLiteral("EXCEL File(*.xls *.xlsx);;All File(*)"));
        if (!f.isEmpty())
            edtExcelPath->setText(f);
    });
    connect(btAccessPath, &QToolButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                       QStringLiteral("Database File(*.mdb *.db *.sqlite);;All File(*)"));
        if (!f.isEmpty())
            edtAccessPath->setText(f);
    });
    // Connected after the combo was filled, so building the window does not run ObjectiveChanged;
    // NextClick makes the first call.
    connect(cmbObjective, &QComboBox::currentIndexChanged, this, [this] { ObjectiveChanged(); });
    // textActivated answers to the operator's choice and not to changes made in code, so refilling
    // the list in NextClick does not read columns.
    connect(cmbExterior, &QComboBox::textActivated, this, [this] { ExteriorChanged(); });
}

TfrmImportBaseInfo::~TfrmImportBaseInfo() = default;

// The index is clamped because an empty selection is -1. With eight targets the range is 0 to 7,
// so -1 gives the first target. The list must hold at least one entry.
const ImportTarget &TfrmImportBaseInfo::Target() const
{
    return ImportTargets().at(qBound(0, cmbObjective->currentIndex(), int(ImportTargets().size()) - 1));
}

// Returns to the choice of source from whatever page is shown, not one page back. The open source
// and the typed values stay; the next successful NextClick replaces the source.
void TfrmImportBaseInfo::PreviousClick()
{
    pages->setCurrentIndex(PageSource);
}

// Works in three steps: check the input, open the source, then move on. A failure in the first two
// returns false with the same page still shown, so the operator can correct the entry.
bool TfrmImportBaseInfo::NextClick()
{
    const int page = pages->currentIndex();
    if (page == PageSource) {
        // The radio buttons exclude one another, so when neither Excel nor Access is checked the
        // server page is the one left.
        pages->setCurrentIndex(rbExcel->isChecked() ? PageExcel : rbAccess->isChecked() ? PageAccess : PageServer);
        return true;
    }
    if (page == PageFields)
        return false;
    // Tells a blank path from one that names no file. The path is trimmed here and again when it
    // is opened, so both steps mean the same file; a folder fails isFile().
    const auto fileChecked = [](const QString &path, const QString &missing) {
        if (path.trimmed().isEmpty()) {
            ShowHint(missing);
            return false;
        }
        if (!QFileInfo(path.trimmed()).isFile()) {
            ShowHint(QStringLiteral("File '%1'not exist.Please check it!").arg(path.trimmed()));
            return false;
        }
        return true;
    };
    if (page == PageExcel && !fileChecked(edtExcelPath->text(), QStringLiteral("Please choose the Excel file!！")))
        return false;
    if (page == PageAccess && !fileChecked(edtAccessPath->text(), QStringLiteral("Please choose the Access file!")))
        return false;
    if (page == PageServer) {
        // Reports the first empty box and stops. The password is not in the list, so a blank one
        // goes on to the connection attempt.
        for (auto [box, text] : {std::pair{edtServer, "Please input the server name!"},
                                 std::pair{edtUser, "Please input the administrator name!"},
                                 std::pair{edtDatabase, "Please input the database name!"}}) {
            if (box->text().trimmed().isEmpty()) {
                ShowHint(QString::fromLatin1(text));
                return false;
            }
        }
    }
    try {
        // Releases the former source before the new one is opened. If opening throws, m_source
        // stays null and ImportClick has nothing to read.
        m_source.reset();
        if (page == PageExcel) {
            // The progress object lives in this block, so it is gone before the table list is
            // filled.
            WorkProgress reading(this, QStringLiteral("Reading the workbook…"));
            m_source = OpenWorkbookSource(edtExcelPath->text().trimmed(), reading.reporter());
        } else if (page == PageAccess)
            m_source = OpenSqliteSource(edtAccessPath->text().trimmed());
        else
            m_source = OpenPgSource(edtServer->text().trimmed(), edtUser->text().trimmed(), edtPassword->text(),
                                    edtDatabase->text().trimmed());
        cmbExterior->clear();
        cmbExterior->addItems(m_source->tables());
        // Adding items to an empty combo selects the first one. Clearing the selection makes the
        // operator pick a table, and that pick is what loads the columns.
        cmbExterior->setCurrentIndex(-1);
    } catch (const ImportError &e) {
        // The error may also come from tables(), after m_source was set, so the source is dropped
        // here as well. Stopping the reading arrives as an ImportError too, but gets no message.
        m_source.reset();
        if (e.text() != WorkbookReadCancelled)
            ShowError(e.text());
        return false;
    }
    // The password has served; it is kept nowhere.
    edtPassword->clear();
    // Rows left from an earlier source would name columns that the new one may not have, so they
    // go before the last page appears.
    mapping->removeRows(0, mapping->rowCount());
    mmResult->clear();
    pages->setCurrentIndex(PageFields);
    // Called directly because showing the page does not change the target combo's index, and
    // without a change there is no signal. On the first pass this is what fills m_choices.
    ObjectiveChanged();
    return true;
}

void TfrmImportBaseInfo::ObjectiveChanged()
{
    // Taken before the loop, which looks up the caption of each mapped row in the new list.
    m_choices = ImportChoices(Target());
    // Mappings stay; their shown captions follow the new choices.
    for (int r = 0; r < mapping->rowCount(); ++r) {
        QStandardItem *item = mapping->item(r, 1);
        const QString field = item ? item->data(ChoiceRole).toString() : QString();
        QString caption;
        for (const ImportChoice &c : std::as_const(m_choices))
            if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                caption = c.caption;
        // A column that the new target lacks shows its bare name and keeps it under ChoiceRole.
        // Switching back to the former target therefore finds its caption again.
        if (item)
            item->setText(caption.isEmpty() ? field : caption);
    }
}

void TfrmImportBaseInfo::ExteriorChanged()
{
    // Needs an open source and a table name from its list; a blank selection ends here, before the
    // rows are touched.
    if (!m_source || !m_source->tables().contains(cmbExterior->currentText()))
        return;
    QStringList columns;
    try {
        columns = m_source->columns(cmbExterior->currentText());
    } catch (const ImportError &e) {
        ShowError(e.text());
        return;
    }
    mapping->removeRows(0, mapping->rowCount());
    for (const QString &c : std::as_const(columns)) {
        auto *source = new QStandardItem(c);
        source->setEditable(false);
        auto *target = new QStandardItem;
        // Compares the outside name with the captions, not with the column names, and the first
        // match wins: an outside column "NAME" meets the caption "Name". Without a match the
        // destination stays blank and ImportClick leaves the row out.
        for (const ImportChoice &choice : std::as_const(m_choices))
            if (choice.caption.compare(c, Qt::CaseInsensitive) == 0) {
                target->setText(choice.caption);
                target->setData(choice.field, ChoiceRole);
                break;
            }
        // The model takes ownership of both items, so removeRows also deletes them.
        mapping->appendRow({source, target});
    }
}

// Does in code what the list editor does by hand, writing the same two values. An unknown column
// returns false and leaves the row as it was.
bool TfrmImportBaseInfo::SetDestination(int row, const QString &field)
{
    if (row < 0 || row >= mapping->rowCount())
        return false;
    QStandardItem *item = mapping->item(row, 1);
    if (field.isEmpty()) {
        item->setText(QString());
        item->setData(QString(), ChoiceRole);
        return true;
    }
    for (const ImportChoice &c : std::as_const(m_choices))
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) {
            // Stores the spelling from the choice, not the caller's, since the comparison ignores
            // letter case.
            item->setText(c.caption);
            item->setData(c.field, ChoiceRole);
            return true;
        }
    return false;
}

// Gathers the pairs, reads the rows, imports them and shows the result lines. When there is no
// table or no pair it returns an untouched report, without a message and without clearing the
// memo.
ImportReport TfrmImportBaseInfo::ImportClick()
{
    ImportReport report;
    if (!m_source || !m_source->tables().contains(cmbExterior->currentText()))
        return report;
    QList<ImportPair> pairs;
    for (int r = 0; r < mapping->rowCount(); ++r) {
        const QString source = mapping->item(r, 0)->text();
        const QString target = mapping->item(r, 1)->data(ChoiceRole).toString();
        // Rows without a destination are left out: five outside columns with two blank
        // destinations give three pairs.
        if (!source.isEmpty() && !target.isEmpty())
            pairs.append({source, target});
    }
    if (pairs.isEmpty())
        return report;
    // Every new key starts with the organisation code.
    if (LoginContext.OrgDptNo.isEmpty()) {
        ShowHint(ImportNoOrgCodeText);
        // The refusal goes into the report as well as on the screen, so a caller can tell it from
        // an import with nothing to do.
        report.refused = true;
        report.refusal = ImportNoOrgCodeText;
        return report;
    }
    mmResult->clear();
    try {
        const QString table = cmbExterior->currentText();
        // Reading the rows and importing them show how far they are and
        // can be stopped.
        WorkProgress progress(this, QStringLiteral("Reading the rows…"));
        // The rows are read completely before the first one is imported, which is why the next
        // step can name their number. All of them are held in memory until then.
        const QList<QStringList> rows = m_source->rows(table, progress.reporter());
        progress.setText(QStringLiteral("Importing %1 rows…").arg(rows.size()));
        // The rows are bare lists of strings, so the column names go along with them; the pairs
        // refer to columns by name.
        report = ImportRows(DMFM.PADOConnetion1(), Target(), m_source->columns(table), rows, pairs,
                            [&progress](int done, int total) { return progress.report(done, total); });
    } catch (const ImportError &e) {
        // Stopping the reading ends quietly. The report was not assigned yet, so the caller gets
        // the empty one and the memo stays cleared.
        if (e.text() != WorkbookReadCancelled)
            ShowError(e.text());
        return report;
    } catch (const DbError &e) {
        ShowAdminDbError(e);
        return report;
    }
    // The lines are shown first, so they already stand in the memo behind the message box of a
    // refusal.
    mmResult->setPlainText(report.lines.join(QLatin1Char('\n')));
    if (report.refused)
        MessageService::current().show(QString(), report.refusal, MsgIcon::Information, MsgButtons::Ok);
    return report;
}

WindowClass TfrmImportBaseInfo::windowClass()
{
    return MakeWindowClass<TfrmImportBaseInfo>(QStringLiteral("TfrmImportBaseInfo"), QStringLiteral("Import  Base Data"),
                                               WindowKind::Dialog, WindowOpenMode::Dialog);
}
