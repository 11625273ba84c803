#pragma once
// A small goods master table and its edit dialog, made as the concrete
// master-data windows are made: for the tests of the list and pick bases.
#include "core/framework/RootSet.h"
#include "core/framework/DataBinding.h"
#include "platform/db/DataSet.h"

#include <QLineEdit>
#include <QStringList>
#include <QVBoxLayout>

class GoodsSet : public TfrmRootSet
{
public:
    explicit GoodsSet(QWidget *owner) : TfrmRootSet(QStringLiteral("frmTstGoodsSet"), owner)
    {
        setWindowTitle(QStringLiteral("Goods"));
        auto *layout = new QVBoxLayout(pnlBody);
        code = new QLineEdit(pnlBody);
        name = new QLineEdit(pnlBody);
        layout->addWidget(code);
        layout->addWidget(name);
    }
    void IniForm() override
    {
        TfrmRootSet::IniForm();
        dsBaseInfo->bind(code, QStringLiteral("GoodsCode"));
        dsBaseInfo->bind(name, QStringLiteral("GoodsName"));
        if (EditFlag() == efAdd) {
            dtsBaseInfo->append();
            if (!TypeNoValue.isEmpty())
                dtsBaseInfo->setValue("TypeNo", TypeNoValue);
        }
    }
    QLineEdit *code, *name;
};

// The goods codes of the rows a data set shows, in its order or sorted.
inline QStringList shownCodes(const DataSet &ds, bool sorted = false)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, "GoodsCode").toString();
    if (sorted)
        out.sort();
    return out;
}
