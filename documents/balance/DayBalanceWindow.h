#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

class DataGrid;
class DataSet;
class QProgressBar;
class QPushButton;

// "Minus goods lsit": every goods the daily balance would refuse (stock may
// not go below zero), per warehouse, checked as the balance posts: "Pos Qty"
// the quantity its waiting bills sell (returns come back only after all
// sales), "Stock Qty" the warehouse's stock, "Total Qty" what would be left.
// "Export" writes the list as an .xls worksheet.
class TfrmQTSaleCheck : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmQTSaleCheck(QWidget *parent = nullptr);

    // Opens the list (the show handler does it too).
    void OpenList();
    // "Export": asks for a file name (ChooseExportFile) and writes the list;
    // ".xls" is added when the name lacks it. True when written.
    bool btnExportClick();
    virtual QString ChooseExportFile();

    DataSet *dtsQTSaleCheck = nullptr;
    DataGrid *dbgQTSaleCheck = nullptr;
    QPushButton *btnExport = nullptr;
    QPushButton *btnExit = nullptr;

    static WindowClass windowClass();

protected:
    void FormShow() override;
};

// "POS sales daily-balance": the dialog that runs the daily balance by hand.
// "Daily-balance" runs RunDayBalance with the progress in pgbBackup (hidden
// while nothing runs); the main window's timer runs the same balance without
// this window.
class TfrmQTDaySale_Total : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmQTDaySale_Total(QWidget *parent = nullptr);

    // "Daily-balance"; returns the number of bills balanced.
    int suiButton1Click();
    // "Check Pos Bill": the hints of the checks, in order; the negative-stock
    // list (when stock may not go below zero and a goods would) opens
    // ShowSaleCheck.
    void suiButton2Click();
    // Shows the list of goods that would go below zero (modal).
    virtual void ShowSaleCheck();

    QPushButton *suiButton1 = nullptr; // "Daily-balance"
    QPushButton *suiButton2 = nullptr; // "Check Pos Bill"
    QProgressBar *pgbBackup = nullptr;

    static WindowClass windowClass();
};

// Registers the daily-balance windows; returns the classes added.
QStringList RegisterDayBalanceWindows();
