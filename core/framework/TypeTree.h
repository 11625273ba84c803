#pragma once
#include "core/routines/DmQel.h"
#include "platform/db/SqlCondition.h"

#include <QList>
#include <QMetaType>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;

// Category trees (goods types, client types, departments, …).
//
// Every row of a category table has a key (a text of digits: the 4-digit
// organisation code and a 4-digit serial, so 8 characters) and an AutoCode:
// the keys of its ancestors and its own, concatenated from the top. A
// top-level row's AutoCode is its own key. Because a parent's path is a
// prefix of its children's paths, reading a table ordered by AutoCode gives
// every parent before its children, and a branch is the rows whose AutoCode
// begins with the branch node's AutoCode.

// The record behind each tree node (the root node has none).
struct TNodeData {
    qint32 ParentID = 0;  // key of the parent row (0 at the top level)
    qint32 SonID = 0;     // key of the row
    QString Soncaption;   // name of the row
    QString AutoValue;    // AutoCode of the row

    bool operator==(const TNodeData &) const = default;
};
Q_DECLARE_METATYPE(TNodeData)

// Characters each level adds to an AutoCode.
inline constexpr int AutoCodeLevelWidth = 8;

// The level of a node: length of its AutoCode div 8 (8 characters = level 1;
// anything shorter is level 0, the root).
int AutoCodeLevel(const QString &autoCode);
// The AutoCode of a new node: the parent's AutoCode followed by the key, or
// the key alone at the top level (empty parent AutoCode).
QString ChildAutoCode(const QString &parentAutoCode, const QString &key);
// True when `autoCode` lies in the branch of `branchAutoCode` (the node itself
// included): it begins with the branch's path and continues it by whole
// 8-character levels, so "10001234" is not below the short key "10001".
// Every code lies in the branch of an empty code (the root).
bool InAutoCodeBranch(const QString &autoCode, const QString &branchAutoCode);
// The condition "column lies in the branch": the column's first characters
// equal the branch's AutoCode (bound), no LIKE wildcards involved. The
// condition that holds for every row for an empty branch. Whole levels only,
// as InAutoCodeBranch. `column` is a name
// written by the program (checked and quoted).
SqlCondition AutoCodeBranchCondition(const QString &column, const QString &branchAutoCode);

// Where each row of a list read in AutoCode order hangs: for every row, the
// index of its parent row in the list, or -1 for the root. A row goes below
// the last row read one level above it. A row whose path does not continue
// that row's path (an orphan whose parent row is missing) goes below the
// deepest row read before it whose AutoCode is a prefix of its own, or below
// the root, rather than below an unrelated node.
QList<int> PlaceByAutoCode(const QStringList &autoCodes);

// The node data of an item; a default record for the root or a foreign item.
TNodeData NodeData(const QTreeWidgetItem *item);
bool HasNodeData(const QTreeWidgetItem *item);
void SetNodeData(QTreeWidgetItem *item, const TNodeData &data);

// The columns of a category table that the loaders read. Names written by the
// program (checked and quoted).
struct TypeTableColumns {
    QString table;
    QString key;
    QString name;
    QString parent = QStringLiteral("ParentNo");
};

// Loads every row of the table below `root` in one pass ordered by AutoCode
// (PlaceByAutoCode), each node carrying its TNodeData; the tree is fully
// expanded. Existing children of `root` are removed first. Database errors
// (DbError) reach the caller.
void LoadTypeTree(QTreeWidget *tree, QTreeWidgetItem *root, const TypeTableColumns &columns,
                  const QSqlDatabase &db = DMFM.PADOConnetion1());
// Clears the tree, adds a root item captioned `rootCaption`, loads the table
// below it (LoadTypeTree) and makes the root current; returns the root.
QTreeWidgetItem *ShowTypeTree(QTreeWidget *tree, const QString &rootCaption, const TypeTableColumns &columns,
                              const QSqlDatabase &db = DMFM.PADOConnetion1());
// Loads the rows below `parent` by parent key, recursively from `parentKey`
// (0 for the top level); the tree is fully expanded. Rows that would repeat a
// key already on the path (a cycle in the parent keys) are not descended into
// again. Database errors (DbError) reach the caller.
void AddChildTypeNodes(QTreeWidget *tree, QTreeWidgetItem *parent, qint32 parentKey,
                       const TypeTableColumns &columns, const QSqlDatabase &db = DMFM.PADOConnetion1());
