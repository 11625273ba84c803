#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QTime>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QToolButton;

// A backup file name chosen in the save dialog: ".dat" is added only when
// the name does not end so already (letter case ignored).
QString BackupFileName(const QString &chosen);
// True when `name` is usable as a backup or restore file as far as its folder
// goes: a bare name has none to check; otherwise the folder must exist.
bool BackupFolderExists(const QString &name);
// Where a bare backup name (one without a folder) is written: the folder
// "Backup" beside the program, made when missing.
QString DefaultBackupFolder();

// "Data Backup": writes a backup of the open account set to a file.
class TfrmBackUp : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmBackUp(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLabel *lblAccount;
    QLineEdit *dbeBackUpDir;
    QToolButton *btDir;
    QPushButton *suibtackUp, *suibtCancel;
    QProgressBar *pgbBackup;

    void IniForm() override;
    // "Backup"; true when the file was written.
    bool BackUpClick();
    void DirClick();
};

// "Data Restore": replaces the open account set by a backup, then the
// program ends. System administrators only. The backup is restored beside
// the set first; only then are the other sessions ended (declining keeps the
// set as it was) and the set replaced.
class TfrmDataBaseRestore : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmDataBaseRestore(QWidget *parent = nullptr);
    static WindowClass windowClass();

    // What a successful restore runs to end the program; by default the
    // application quits as soon as control returns to its event loop.
    static std::function<void()> &TerminateAfterRestore();

    QLabel *lblAccount;
    QLineEdit *dbeRestoreDir;
    QToolButton *btDir;
    QPushButton *suibtackUp, *suibtCancel;
    QProgressBar *pgbBackup;

    void IniForm() override;
    // "Restore"; true when the set was replaced.
    bool RestoreClick();
    void DirClick();

private:
    bool m_refused = false;
};

// The automatic backup's schedule.
struct AutoBackUpSchedule {
    QString path;      // folder of the backups
    QTime time;        // time of day
    int type = 4;      // 4 every day, 8 every week
    int weekdays = 1;  // every week: the weekday's bit (Sunday 1 … Saturday 64)
    bool used = true;  // false: stopped
};

// The latest scheduled moment not after `now` (within the last week); an
// invalid time when the schedule is stopped or names no moment.
QDateTime AutoBackUpSlot(const AutoBackUpSchedule &schedule, const QDateTime &now);
// Due: a scheduled moment has come that no run has claimed yet (`lastRun`
// is the moment the last claimed run was scheduled for; invalid: none).
bool AutoBackUpDue(const AutoBackUpSchedule &schedule, const QDateTime &lastRun, const QDateTime &now);

// One automatic run on the open account set, for the program's timer:
// reads the schedule, and when a run is due claims it (one conditional
// update, so of several workstations one makes it) and writes the backup
// to PathFile + database + "_auto.dat". A failed backup keeps the old file
// and is logged. Never inside a transaction or a modal dialog.
struct AutoBackUpResult {
    enum Kind { NotDue, Done, Failed } kind = NotDue;
    QString file;
    QString message; // for a failure: what to show once no dialog is open
};
AutoBackUpResult RunAutoBackUp(const QSqlDatabase &db, const QString &database, const QDateTime &now);

// "Auto BackUp": the schedule of the automatic backup. "OK" checks the
// boxes, then stores the schedule through P_BackUp in one transaction.
class TfrmAutoBackUp : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmAutoBackUp(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QTimeEdit *dtBackTime;
    QRadioButton *rbEveryDay, *rbEveryWeek;
    QRadioButton *rbWeekday[7]; // Sunday … Saturday
    QLineEdit *dbeBackUpDir;
    QToolButton *btDir;
    QCheckBox *chkStop;
    QPushButton *suibtackUp, *suibtCancel;

    void IniForm() override;
    // The schedule the boxes hold.
    AutoBackUpSchedule Schedule() const;
    // "OK"; true when stored (the dialog then closes).
    bool OkClick();
    void DirClick();

private:
    void kindChanged();
};
