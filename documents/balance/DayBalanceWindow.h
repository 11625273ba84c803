#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

class QProgressBar;
class QPushButton;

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

    QPushButton *suiButton1 = nullptr; // "Daily-balance"
    QPushButton *suiButton2 = nullptr; // "Check Pos Bill"
    QProgressBar *pgbBackup = nullptr;

    static WindowClass windowClass();
};

// Registers the daily-balance windows; returns the classes added.
QStringList RegisterDayBalanceWindows();
