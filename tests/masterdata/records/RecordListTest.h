#pragma once
// Helpers of the record window tests: a list whose edit dialog runs a
// scripted operator, and readers of item lists and shown rows.
#include "core/framework/RootSet.h"
#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QStringList>

#include <functional>

// A list whose edit dialog runs a scripted operator instead of a modal loop.
template <class List, class Dialog>
class ScriptedList : public List
{
public:
    std::function<void(Dialog &)> inDialog;

protected:
    void ExecEditDialog(TfrmRootSet *dialog) override
    {
        dialog->show();
        if (inDialog)
            inDialog(static_cast<Dialog &>(*dialog));
        dialog->close();
    }
};

inline QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// The values of `field` in every row, sorted.
inline QStringList shown(const DataSet &ds, const QString &field)
{
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r)
        values << ds.valueAt(r, field).toString();
    values.sort();
    return values;
}
