/*
 * Provides two list windows, bulletins and personal memos, each with a dialog that adds or changes
 * one row. The list constructors set the query, table and key names, and CreateRootSetForm
 * supplies the dialog. In a dialog, IniForm connects boxes and fields, ValidateData checks the
 * input, and SaveData fills in the remaining fields before it hands over to the base class.
 * Bulletins are protected by comparing the stored poster with the logged-in user, memos by listing
 * only the user's own.
 */
#include "core/home/Bulletins.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/home/DateBox.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "core/routines/ShowMessage.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimeEdit>

namespace
{
// Puts the caption in column 0 and one or two controls in column 1. The caption is aligned to the
// top so that it stays beside the first line of a tall text box. The stretch after two controls
// keeps them together at the left.
void addRow(QGridLayout *grid, int row, const QString &caption, QWidget *control, QWidget *second = nullptr)
{
    auto *label = new QLabel(caption, control->parentWidget());
    grid->addWidget(label, row, 0, Qt::AlignTop);
    if (second) {
        auto *h = new QHBoxLayout;
        h->addWidget(control);
        h->addWidget(second);
        h->addStretch(1);
        grid->addLayout(h, row, 1);
    } else {
        grid->addWidget(control, row, 1);
    }
}

QTimeEdit *timeEdit(QWidget *parent, const char *name)
{
    auto *e = new QTimeEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    return e;
}

// Splits one date-time over two boxes. A null or unconvertible value shows NoDate and 00:00:00.
void showDateTime(const QVariant &value, QDateEdit *date, QTimeEdit *time)
{
    const QDateTime dt = value.toDateTime();
    date->setDate(dt.isValid() ? dt.date() : NoDate);
    time->setTime(dt.isValid() ? dt.time() : QTime(0, 0));
}

QVariant dateTimeOf(const QDateEdit *date, const QTimeEdit *time)
{
    // Without a date the time box is ignored, and the result is a null that keeps the date-time
    // type.
    if (!DateGiven(date->date()))
        return QVariant(QMetaType(QMetaType::QDateTime));
    return QDateTime(date->date(), time->time());
}

// Calls edit() only from the Browse state. A row just appended or already being edited is written
// to as it is, so several calls in a row share one edit.
void setField(DataSet &ds, const QString &field, const QVariant &value)
{
    if (ds.state() == DataSet::State::Browse)
        ds.edit();
    ds.setValue(field, value);
}
} // namespace

// ---------------------------------------------------------------------------
// Bulletins

bool MayChangeBulletin(const QString &key)
{
    if (IsSystemUser(LoginContext.UserCode))
        return true;
    const QVariant man = sqlScalar(DMFM.PADOConnetion1(),
                                   QStringLiteral("select AfficheMan from FZAffiche where AfficheNo = :key"),
                                   {{QStringLiteral("key"), key}});
    // A missing row gives an invalid value and an empty poster a null; both refuse. The comparison
    // is exact, letter case included, and uses UserName because that is what
    // TfrmAfficheEdit::SaveData stores in AfficheMan.
    return man.isValid() && !man.isNull() && man.toString() == LoginContext.UserName;
}

TfrmAfficheInfo::TfrmAfficheInfo(QWidget *parent)
    : TfrmRootBaseInfo(QStringLiteral("frmAfficheInfo"), parent)
{
    setWindowTitle(QStringLiteral("Bulletin Board"));
    strMDataSQL = QStringLiteral("SQLFZAffiche");
    strMTableName = QStringLiteral("FZAffiche");
    // This condition holds for every row, so it leaves nothing out of the list.
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("AfficheNo");
}

void TfrmAfficheInfo::ModifyClick()
{
    // Without a current row that has a key there is no bulletin to check, so the click does
    // nothing.
    if (!dtsBaseData->isActive() || dtsBaseData->isEmpty() || dtsBaseData->text(BTableKey).isEmpty())
        return;
    // Asked before the base class acts, so a user without the right is stopped at the click.
    // TfrmAfficheEdit::SaveData asks again, because the stored row can change while the dialog is
    // open.
    if (!MayChangeBulletin(dtsBaseData->text(BTableKey))) {
        ShowHint(QStringLiteral("only the person who proclaimed can modify it!"));
        return;
    }
    TfrmRootBaseInfo::ModifyClick();
}

void TfrmAfficheInfo::DeleteClick()
{
    if (!dtsBaseData->isActive() || dtsBaseData->isEmpty() || dtsBaseData->text(BTableKey).isEmpty())
        return;
    // The base class is reached only after this test, so a refused click deletes nothing.
    if (!MayChangeBulletin(dtsBaseData->text(BTableKey))) {
        ShowHint(QStringLiteral("only the person who proclaimed can delete it!"));
        return;
    }
    TfrmRootBaseInfo::DeleteClick();
}

TfrmRootSet *TfrmAfficheInfo::CreateRootSetForm()
{
    return new TfrmAfficheEdit(this);
}

WindowClass TfrmAfficheInfo::windowClass()
{
    return MakeWindowClass<TfrmAfficheInfo>(QStringLiteral("TfrmAfficheInfo"), QStringLiteral("Bulletin Board"),
                                            WindowKind::MdiChild, WindowOpenMode::Once);
}

TfrmAfficheEdit::TfrmAfficheEdit(QWidget *parent)
    : TfrmRootSet(QStringLiteral("frmAfficheEdit"), parent)
{
    setWindowTitle(QStringLiteral("Bulletin Board edit"));
    suidbAfficheSubject = new QLineEdit(pnlBody);
    suidbAfficheSubject->setObjectName(QStringLiteral("suidbAfficheSubject"));
    suidbAfficheContent = new QPlainTextEdit(pnlBody);
    suidbAfficheContent->setObjectName(QStringLiteral("suidbAfficheContent"));
    auto *grid = new QGridLayout(pnlBody);
    grid->setContentsMargins(0, 0, 0, 0);
    addRow(grid, 0, QStringLiteral("Them"), suidbAfficheSubject);
    addRow(grid, 1, QStringLiteral("Contents"), suidbAfficheContent);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    setMinimumSize(460, 320);
}

void TfrmAfficheEdit::IniForm()
{
    TfrmRootSet::IniForm();
    dsBaseInfo->bind(suidbAfficheSubject, QStringLiteral("AfficheSubject"));
    dsBaseInfo->bind(suidbAfficheContent, QStringLiteral("AfficheContent"));
    // Only adding starts a new row. Its date and poster are left to SaveData, so the date is that
    // of saving, not of opening the dialog.
    if (EditFlag() == efAdd)
        dtsBaseInfo->append();
}

bool TfrmAfficheEdit::ValidateData()
{
    // Reads the data set's fields, not the boxes, so it sees what the bindings have passed on.
    // Spaces alone count as empty, but the trimmed form serves only this test and is not stored.
    if (dtsBaseInfo->text(QStringLiteral("AfficheSubject")).trimmed().isEmpty()) {
        ShowHint(QStringLiteral("The them can not be empty!"));
        suidbAfficheSubject->setFocus();
        return false;
    }
    if (dtsBaseInfo->text(QStringLiteral("AfficheContent")).trimmed().isEmpty()) {
        ShowHint(QStringLiteral("The contents can not be empty!"));
        suidbAfficheContent->setFocus();
        return false;
    }
    return true;
}

bool TfrmAfficheEdit::SaveData()
{
    // Date and poster are written only when adding. A later change leaves them alone, so a
    // bulletin edited by a system user still belongs to its poster.
    if (EditFlag() == efAdd) {
        setField(*dtsBaseInfo, QStringLiteral("AfficheDate"), GetServerTime());
        setField(*dtsBaseInfo, QStringLiteral("AfficheMan"), LoginContext.UserName);
    } else if (!MayChangeBulletin(dtsBaseInfo->text(TableKey))) {
        // The stored row decides, not the list the dialog was opened from.
        ShowHint(QStringLiteral("only the person who proclaimed can modify it!"));
        // The hint has been shown by now; throwing keeps the base class's SaveData from being
        // reached.
        throw ReportedRefusal();
    }
    return TfrmRootSet::SaveData();
}

void TfrmAfficheEdit::SaveRefused()
{
    suidbAfficheSubject->setFocus();
}

WindowClass TfrmAfficheEdit::windowClass()
{
    return MakeWindowClass<TfrmAfficheEdit>(QStringLiteral("TfrmAfficheEdit"), QStringLiteral("Bulletin Board edit"),
                                            WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------------------
// Memos

TfrmFZMemory::TfrmFZMemory(QWidget *parent)
    : TfrmRootBaseInfo(QStringLiteral("frmFZMemory"), parent)
{
    setWindowTitle(QStringLiteral("Personal Memorandum"));
    strMDataSQL = QStringLiteral("SQLFZMemory");
    strMTableName = QStringLiteral("FZMemory");
    BWhere = QStringLiteral("1=1");
    BTableKey = QStringLiteral("FZMemoryNo");
}

// The query behind this list must use the alias a for the table with the Operator column. The name
// compared is the one the dialog writes to that field. As the list holds only the user's own
// memos, this class adds no check to modifying or deleting.
SqlCondition TfrmFZMemory::ExtraBaseCondition() const
{
    return SqlCondition(QStringLiteral("a.Operator = :memoOperator"),
                        {{QStringLiteral("memoOperator"), LoginContext.UserName}});
}

TfrmRootSet *TfrmFZMemory::CreateRootSetForm()
{
    return new TfrmFZMemoryEdit(this);
}

WindowClass TfrmFZMemory::windowClass()
{
    return MakeWindowClass<TfrmFZMemory>(QStringLiteral("TfrmFZMemory"), QStringLiteral("Personal Memorandum"),
                                         WindowKind::MdiChild, WindowOpenMode::Once);
}

TfrmFZMemoryEdit::TfrmFZMemoryEdit(QWidget *parent)
    : TfrmRootSet(QStringLiteral("frmFZMemoryEdit"), parent)
{
    setWindowTitle(QStringLiteral("Personal Memorandum edit"));
    // The date and time boxes are not bound, because one field is spread over two boxes: IniForm
    // fills them and SaveData joins them again. The contents and the check box are bound.
    dtMemoryDate = BlankableDateEdit(pnlBody, "dtMemoryDate");
    dtMemoryTime = timeEdit(pnlBody, "dtMemoryTime");
    dtExcutDate = BlankableDateEdit(pnlBody, "dtExcutDate");
    dtExcutTime = timeEdit(pnlBody, "dtExcutTime");
    suidbMemoryContent = new QPlainTextEdit(pnlBody);
    suidbMemoryContent->setObjectName(QStringLiteral("suidbMemoryContent"));
    suidbchkExcut = new QCheckBox(QStringLiteral("Finishied"), pnlBody);
    suidbchkExcut->setObjectName(QStringLiteral("suidbchkExcut"));
    auto *grid = new QGridLayout(pnlBody);
    grid->setContentsMargins(0, 0, 0, 0);
    addRow(grid, 0, QStringLiteral("Input time"), dtMemoryDate, dtMemoryTime);
    addRow(grid, 1, QStringLiteral("Execution time"), dtExcutDate, dtExcutTime);
    addRow(grid, 2, QStringLiteral("Contents"), suidbMemoryContent);
    grid->addWidget(suidbchkExcut, 3, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    setMinimumSize(460, 320);
}

void TfrmFZMemoryEdit::IniForm()
{
    TfrmRootSet::IniForm();
    dsBaseInfo->bind(suidbMemoryContent, QStringLiteral("MemoryContent"));
    dsBaseInfo->bind(suidbchkExcut, QStringLiteral("ExcuteFlag"));
    if (EditFlag() == efAdd) {
        dtsBaseInfo->append();
        dtsBaseInfo->setValue(QStringLiteral("Operator"), LoginContext.UserName);
        const QDateTime now = GetServerTime();
        showDateTime(now, dtMemoryDate, dtMemoryTime);
        // A new memo proposes the server's time as input time but leaves the execution time for
        // the user to choose.
        showDateTime(QVariant(), dtExcutDate, dtExcutTime);
    } else {
        showDateTime(dtsBaseInfo->value(QStringLiteral("MemoryDate")), dtMemoryDate, dtMemoryTime);
        showDateTime(dtsBaseInfo->value(QStringLiteral("ExcutDate")), dtExcutDate, dtExcutTime);
    }
}

bool TfrmFZMemoryEdit::ValidateData()
{
    // Only the execution date is required. A time left at 00:00:00 means midnight, and a blank
    // input date is not refused: dateTimeOf turns it into null.
    if (!DateGiven(dtExcutDate->date())) {
        ShowHint(QStringLiteral("Please input the execution time!"));
        dtExcutDate->setFocus();
        return false;
    }
    return true;
}

bool TfrmFZMemoryEdit::SaveData()
{
    // Both fields must be set before the base class saves, since no binding carries these boxes
    // into the row. The operator is set only when adding, so an existing memo keeps its owner.
    setField(*dtsBaseInfo, QStringLiteral("MemoryDate"), dateTimeOf(dtMemoryDate, dtMemoryTime));
    setField(*dtsBaseInfo, QStringLiteral("ExcutDate"), dateTimeOf(dtExcutDate, dtExcutTime));
    if (EditFlag() == efAdd)
        setField(*dtsBaseInfo, QStringLiteral("Operator"), LoginContext.UserName);
    return TfrmRootSet::SaveData();
}

void TfrmFZMemoryEdit::SaveRefused()
{
    suidbMemoryContent->setFocus();
}

WindowClass TfrmFZMemoryEdit::windowClass()
{
    return MakeWindowClass<TfrmFZMemoryEdit>(QStringLiteral("TfrmFZMemoryEdit"),
                                             QStringLiteral("Personal Memorandum edit"), WindowKind::Dialog,
                                             WindowOpenMode::Dialog);
}

// Returns the names of the classes that add() accepted, in the order listed here; a class for
// which it gives false is left out.
QStringList RegisterBulletinWindows()
{
    QStringList added;
    for (const WindowClass &c : {TfrmAfficheInfo::windowClass(), TfrmAfficheEdit::windowClass(),
                                 TfrmFZMemory::windowClass(), TfrmFZMemoryEdit::windowClass()})
        if (WindowRegistry::instance().add(c))
            added << c.className;
    return added;
}
