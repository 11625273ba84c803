#pragma once
#include <QString>

// The back office's process-wide login state. Filled by start-up and the login
// wizard, read everywhere else; a few members hand values from one window to
// the window it opens (the opener sets them just before, the receiver reads
// them while it is created and clears DrillQueryStr, DrillQueryExplain and
// OpenOrderNo). Only the main thread touches it.
struct TLoginContext {
    QString ConfigFileName;   // full path of ConfigServer.ini beside the program
    QString ServerName;       // server in use (status bar)
    int AccountNo = 0;        // AccountInfo.AccountNo of the open set
    QString AccountName;
    QString DBName;           // database of the open account set
    QString SqlPath;          // folder for restored databases' dumps
    int GetBillType = 0;      // non-zero: running numbers; zero: daily numbers
    int OrderNoLength = 0;    // digits of the running number
    bool MinusStorage = false; // stock may go below zero
    bool PrintPrivew = false; // print menus preview (true) or print directly
    bool UseOA = false;       // internal messages on
    int AlarmBeforeDay = 0;   // days ahead for the birthday list
    int SGetPriceType = 0;    // remembered price a new sales line takes
    int BuyPriceType = 0;     // remembered price a new purchase line takes
    QString DefaultStoreNo;   // workstation defaults (ConfigServer.ini, Select)
    QString DefaultClientNo;
    QString DefaultSupplierNo;
    QString UserNo;           // the logged-in operator
    QString UserCode;
    QString UserName;         // empty while nobody is logged in
    QString OrgDptNo;         // organisation code, prefix of new keys
    QString ReturnTypeNo;     // hand-over: node picked in a type-tree dialog
    QString ReturnTypeName;
    QString DrillQueryStr;    // hand-over: condition for the list window opened
    QString DrillQueryExplain;
    bool ExpenseSelectMode = false; // hand-over: expense picker starts on income
    QString OpenOrderNo;      // hand-over: document number to open
    QString ClientRightFilter; // client visibility condition of the operator
    QString ResolvedDBName;   // database a hosted-server lookup found
    int AutoDayBalance = 0;   // 1 daily balance without window, 2 data processing
    int DialogBorderFlag = 0;
    QString SoftwareName;     // product title in captions
};

extern TLoginContext LoginContext;
