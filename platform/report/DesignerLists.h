#pragma once
#include "platform/report/DesignerModel.h"

#include <QTreeWidget>
#include <QWidget>

class QPushButton;

// The fields of the data sources bound to the designer, one branch per
// source. Activating a field (double-click, Enter) asks for it to be
// inserted as "[Source.Field]".
class DesignerFieldList : public QTreeWidget
{
    Q_OBJECT
public:
    explicit DesignerFieldList(ReportDesignerModel *model, QWidget *parent = nullptr);

public slots:
    void refresh();

signals:
    void fieldChosen(const QString &source, const QString &field);

private:
    ReportDesignerModel *m_model;
    QStringList m_shown; // "source\nfield..." of what is listed, to keep the tree when nothing changed
};

// The variables: the template's own (name and default value, edited in
// place, added and deleted with the buttons), those the calling window
// passes at print time, and the built-in ones. Activating one asks for
// "[Name]" to be inserted.
class DesignerVariableList : public QWidget
{
    Q_OBJECT
public:
    explicit DesignerVariableList(ReportDesignerModel *model, QWidget *parent = nullptr);
    QTreeWidget *tree() const { return m_tree; }

    // A typed value from what was typed, keeping the type of the old value
    // when the text fits it (numbers, yes/no, dates); text otherwise.
    static QVariant valueFromText(const QString &text, const QVariant &old);
    static QString valueText(const QVariant &value);

public slots:
    void refresh();
    void addVariable();
    void removeVariable();

signals:
    void variableChosen(const QString &name);

private:
    void itemEdited(QTreeWidgetItem *item, int column);

    ReportDesignerModel *m_model;
    QTreeWidget *m_tree;
    QPushButton *m_add;
    QPushButton *m_remove;
    bool m_updating = false;
};
