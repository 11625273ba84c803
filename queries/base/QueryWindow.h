#pragma once
#include "queries/base/QueryCatalogue.h"
#include "queries/base/RootReport.h"

#include <QStringList>

// The query window of one catalogue row: caption, data source, default
// period, footer, quick-search panel, drill-down and routing all come from
// the row; nothing else differs between the windows it stands for.
class TfrmQueryWindow : public TfrmRootReport
{
    Q_OBJECT
public:
    TfrmQueryWindow(const TQueryRow &row, QWidget *parent = nullptr);
    const TQueryRow &Row() const { return m_row; }

    void IniForm() override;
    // A row of named parameters binds them from its panel: a date that does
    // not read (or a number field holding no number) gives a hint and keeps
    // the rows; the panel feeds only the explanation; a pending drill-down
    // hand-over is dropped unused. Other rows search as the base does.
    bool QueryClick() override;
    // A summary hands its condition and the current row's keys to its list;
    // a list opens the current row's bill in the window its routing names.
    void ShowDrillDown(int ViewFormType) override;
    // The window a list row opens: by the row's routing; empty when none.
    QString RouteTarget() const;
    // Routing.PrefixTarget when the current number holds the prefix of
    // Routing.PrefixBill anywhere, else `otherwise`.
    QString ByNumberContaining(const QString &otherwise) const;

private:
    void AddBillTypeDropDown();
    TQueryRow m_row;
};

// Registers one window class per catalogue row (child windows, at most one
// open per module name); returns the class names added.
QStringList RegisterQueryWindows();
