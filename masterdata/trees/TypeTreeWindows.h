#pragma once
#include "core/framework/RootTypeBase.h"
#include "core/framework/RootTypeEdit.h"

#include <QList>
#include <QStringList>

// The category tree windows of master data (goods, client and supplier types,
// departments, expense/income types). Each is one row of settings applied to
// the tree base and its node dialog; the rows are registered as window
// classes under their class names.
struct TypeTreeSettings {
    QString className;     // "TfrmGoodsType"
    QString caption;       // the window's caption
    QString table;         // TreeTableName
    QString key;           // SelfID
    QString name;          // SelfName
    QString rootCaption;   // the root node
    QString editClass;     // the node dialog's class, "TfrmGoodsTypEdit"
    QString codeField;     // CodeFieldName of the node dialog
    QString editCaption;   // the node dialog's caption
    bool designMenuKey = false; // F2 toggles the developer menu
};

// Every tree window, in the order the main menu lists them.
const QList<TypeTreeSettings> &TypeTreeTable();
// The settings of the class (or form) named `name`; nullptr when none.
const TypeTreeSettings *FindTypeTree(const QString &name);

// The node dialog of one tree: code and name bound to the settings' columns.
class TfrmTypeTreeEdit : public TfrmTypeEdit
{
    Q_OBJECT
public:
    TfrmTypeTreeEdit(const TypeTreeSettings &settings, QWidget *parent);
};

// A tree window made from its settings.
class TfrmTypeTree : public TfrmTypeBase
{
    Q_OBJECT
public:
    TfrmTypeTree(const TypeTreeSettings &settings, QWidget *owner);
    const TypeTreeSettings &Settings() const { return m_settings; }

    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;

private:
    TypeTreeSettings m_settings;
};

// Registers this folder's window classes in the window registry; returns the
// class names it added.
QStringList RegisterTypeTreeWindows();
