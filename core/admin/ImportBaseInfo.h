#pragma once
#include "core/admin/ImportBase.h"
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QToolButton;

// "Import  Base Data": copies the rows of an outside table (a workbook, a
// SQLite file or a PostgreSQL database) into one of eight master-data
// tables. The operator picks the source (pages 0-3), then the outside table
// and the target, and maps outside columns to target columns (page 4, an
// in-memory model; same names are matched by themselves). Each row is
// imported on its own; the memo reports every row.
class TfrmImportBaseInfo : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmImportBaseInfo(QWidget *parent = nullptr);
    ~TfrmImportBaseInfo() override;
    static WindowClass windowClass();

    QStackedWidget *pages;
    QRadioButton *rbExcel, *rbAccess, *rbSqlServer;
    QLineEdit *edtExcelPath, *edtAccessPath;
    QToolButton *btExcelPath, *btAccessPath;
    QLineEdit *edtUser, *edtPassword, *edtServer, *edtDatabase;
    QComboBox *cmbExterior, *cmbObjective;
    QStandardItemModel *mapping; // columns SFieldName, DFieldName
    QTableView *gdMapping;
    QPlainTextEdit *mmResult;
    QPushButton *btImport;

    // "Next" of the page shown; true when it moved on.
    bool NextClick();
    void PreviousClick();
    // A new target: the destination choices change, mappings stay.
    void ObjectiveChanged();
    // A new outside table: one mapping row per outside column, matched by
    // caption where they agree (letter case ignored).
    void ExteriorChanged();
    // Sets the destination of mapping row `row` by the column's name (empty:
    // none); false when the target offers no such column.
    bool SetDestination(int row, const QString &field);
    // "Import".
    ImportReport ImportClick();

    const ImportTarget &Target() const;
    const QList<ImportChoice> &Choices() const { return m_choices; }

private:
    std::unique_ptr<ImportSource> m_source;
    QList<ImportChoice> m_choices;
};
