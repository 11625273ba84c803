#pragma once
#include "core/admin/UpgradePackage.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

// The minor and major upgrade of an account set with the upgrade package
// "Upgrade.dat" (UpgradePackage.h), and the export of a reference set into
// a package.

// Writes the package of the reference set on `source` to `file`: the file is
// made beside it and renamed over it when complete. Throws UpgradeError.
void ExportUpgradePackage(const QSqlDatabase &source, const QString &file);

// The minor upgrade of the set on `db` (version `setVersion`) to the
// package's newest, in one transaction: every newer version's table script,
// then its procedure and view script, in version order; then the system
// tables emptied and copied from the package (XTFCondition; XTSqlField,
// XTSqlData, XTModule, XTGroupRight, XTSysRight, XTModuleGroup emptied, then
// copied in the reverse order; XTTables; XTUpgrade), each only when both the
// package and the set have it; then the package's report templates merged
// (the set's own stay). `progress` is told each step's text as it begins.
// A failing script throws DbError beginning "Upgrading the table has faild!"
// or "Upgrading the view has faild!" and naming the version; then nothing has
// changed.
using UpgradeProgress = std::function<void(const QString &text)>;
void RunMinorUpgrade(const QSqlDatabase &db, const UpgradePackage &package, double setVersion,
                     const UpgradeProgress &progress = {});

class QWidget;

// The account set a major upgrade creates: its register name and database.
struct NewAccountSet {
    QString AccountName;
    QString DBName;
};
// Lets the operator create the new set (from the template, registered);
// empty DBName when none was created.
using CreateNewAccountSet = std::function<NewAccountSet(QWidget *owner)>;

// The start-up's upgrade of the open account set with the package `file`:
// 0 failed (the program ends), 1 go on, 2 upgraded (the program ends).
// A missing package: 1, nothing asked. A bad package: 0 before anything is
// asked or changed. A set without a version: 0, saying so. The set not
// older than the package: 1. Otherwise the operator is asked; No, an
// operator who is no system administrator, or declining to end the other
// sessions give 1. A minor upgrade runs in one transaction (failure: 0,
// unchanged). A major upgrade has `create` make a new set and copies the
// data into it; none made, or a failed copy (the new database is dropped and
// unregistered), give 0. While an upgrade runs, a progress window in front
// of `owner` shows each step's text ("Updateing the database system
// table...", "Upgrading.........", the data copy, a failing script's text).
int UpdateAccountSet(const QString &file, QWidget *owner, const CreateNewAccountSet &create);
