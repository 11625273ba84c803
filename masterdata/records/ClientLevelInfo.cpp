/*
 * Provides the client-level list and its edit dialog with two fields, leaving loading and saving
 * to the base classes. The list names its query, table and key and creates the dialog; the dialog
 * binds its edits to the level's columns and, for a new level, starts an empty row. Validation
 * stops at the first blank field, says why and moves the focus there.
 */
#include "masterdata/records/ClientLevelInfo.h"

#include "core/framework/DataBinding.h"
#include "common/Messages.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"

#include <QGridLayout>
#include <QLineEdit>

using namespace RecordForm;

TfrmClientLevelInfo::TfrmClientLevelInfo(QWidget *parent)
    : TfrmRootBaseInfo(QStringLiteral("frmClientLevelInfo"), parent)
{
    setWindowTitle(QStringLiteral("Client Level"));
    strMDataSQL = QStringLiteral("SQLClientLevel");
    strMTableName = QStringLiteral("JBClientLevel");
    // Holds for every row, so all levels are listed.
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("ClientLevelNo");
}

TfrmRootSet *TfrmClientLevelInfo::CreateRootSetForm()
{
    return new TfrmClientLevelEdit(this);
}

WindowClass TfrmClientLevelInfo::windowClass()
{
    return MakeWindowClass<TfrmClientLevelInfo>(QStringLiteral("TfrmClientLevelInfo"), QStringLiteral("Client Level"), WindowKind::MdiChild, WindowOpenMode::Once);
}

TfrmClientLevelEdit::TfrmClientLevelEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmClientLevelEdit"), parent)
{
    setWindowTitle(QStringLiteral("Client Level edit"));
    suidbCode = lineEdit(pnlBody, "suidbCode");
    suidbName = lineEdit(pnlBody, "suidbName");
    auto *grid = new QGridLayout(pnlBody);
    grid->setContentsMargins(0, 0, 0, 0);
    addRow(grid, 0, 0, QStringLiteral("Level Code"), suidbCode);
    addRow(grid, 1, 0, QStringLiteral("Level Name"), suidbName);
    grid->setColumnStretch(1, 1);
    // The empty row 2 takes the spare height and keeps both edits at the top.
    grid->setRowStretch(2, 1);
    setMinimumWidth(320);
}

void TfrmClientLevelEdit::IniForm()
{
    TfrmRootSet::IniForm();
    dsBaseInfo->bind(suidbCode, QStringLiteral("LevelCode"));
    dsBaseInfo->bind(suidbName, QStringLiteral("LevelName"));
    // Only a new level needs an empty row, and it is appended once the edits are bound to show it;
    // otherwise the row opened for editing stays current.
    if (EditFlag() == efAdd)
        dtsBaseInfo->append();
}

bool TfrmClientLevelEdit::ValidateData()
{
    // The check only reads. Unlike the partner dialog, a blank code is refused here and not filled
    // in.
    const DataSet &ds = *dtsBaseInfo;
    if (blank(ds, QStringLiteral("LevelCode"))) {
        ShowHint(QStringLiteral("The level code can not be empty!"));
        suidbCode->setFocus();
        return false;
    }
    if (blank(ds, QStringLiteral("LevelName"))) {
        ShowHint(QStringLiteral("The level name can not be empty!"));
        suidbName->setFocus();
        return false;
    }
    return true;
}

void TfrmClientLevelEdit::AddData()
{
    TfrmRootSet::AddData();
    // Entry of the next level starts at the code, after the base has prepared the row.
    suidbCode->setFocus();
}

void TfrmClientLevelEdit::SaveRefused()
{
    suidbCode->setFocus();
}

WindowClass TfrmClientLevelEdit::windowClass()
{
    return MakeWindowClass<TfrmClientLevelEdit>(QStringLiteral("TfrmClientLevelEdit"), QStringLiteral("Client Level edit"), WindowKind::Dialog, WindowOpenMode::Dialog);
}
