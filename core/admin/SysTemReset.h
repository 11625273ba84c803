#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

#include <QSqlDatabase>

#include <functional>

class QCheckBox;
class QProgressBar;
class QPushButton;

// What a clearing keeps.
struct ResetOptions {
    bool keepBase = false;  // the base data (XTTables TType 1, operators aside)
    bool keepFirst = false; // opening balances and the audited opening stock; with keepBase only
    bool keepUser = false;  // operators and their rights
};

// Clears the open account set in one transaction on `db` (the caller's
// transaction when one is open). Every non-system table of XTTables is
// emptied, levels 8 down to -3, apart from what the options keep; the names
// are checked against the catalogue (a listed table that does not exist
// fails the clearing) and quoted. Kept base data loses its running balances,
// counters and cost prices; kept opening data becomes the current balances
// again and the audited opening-stock bills are posted again. Without the
// base data, the tables of `defaultsFile` (a SQLite file of default rows)
// are filled from it. Without the operators, "system" is recreated as the
// system administrator with `adminHash` as its password. `adminName` (the
// confirming administrator) and the options are logged inside the
// transaction. Throws DbError; then nothing has changed.
void ClearAccountSet(const QSqlDatabase &db, const ResetOptions &options, const QString &defaultsFile,
                     const QString &adminName, const QString &adminHash);

// The administrator's confirmation the clearing asks for: the name of the
// system administrator who confirmed, empty when declined. Set by the
// program (the administrator log-in dialog); unset, nobody can confirm.
using ResetConfirm = std::function<QString(QWidget *owner)>;

// "Account-book clearing".
class TfrmSysTemReset : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSysTemReset(QWidget *parent = nullptr);
    static WindowClass windowClass();
    static ResetConfirm &ConfirmAdministrator();

    QCheckBox *chkKeepBase, *chkKeepFirst, *chkKeepUser;
    QPushButton *suibtBegin, *suibtCancel;
    QProgressBar *pgbBackup;
    // The default rows; "Data/Vlto.MDB" beside the program unless set.
    QString DefaultsFile;

    ResetOptions Options() const;
    // "OK"; true when cleared (the dialog then closes).
    bool BeginClick();

private:
    void optionClicked();
};
