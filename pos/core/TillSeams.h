#pragma once
#include <QString>
#include <QStringList>

namespace till {

// What the till hands to the parts that come with their own work: the
// master-data download and the up-sending, the cash drawer and the receipt
// printer. Until those are installed, each does nothing (and reports
// success), so start-up and shifts run as they will with them.
class TillSeams {
public:
    virtual ~TillSeams() = default;

    // Master-data download (1 = incremental, as start-up asks).
    virtual bool DownloadBaseData(int mode);
    // Up-sending of the local bills and shifts.
    virtual bool UploadLocalData();
    // Opens the customer pole display's port (the home screen on show).
    virtual void InitCustomerDisplay();
    // Opens the cash drawer when the till has one (HardWareSet HaveCashBox "Y").
    virtual void OpenCashDrawer();
    // Writes text lines to the receipt printer (HardWareSet PrintPort).
    virtual void PrintText(const QStringList &lines);
    // Prints the hand-over template "SysFile/QTOver.frf" for the shift `OrderNo`.
    virtual void PrintOverTemplate(const QString &OrderNo);
    // Opens "SysFile/QTOver.frf" in the report designer with the shift `OrderNo`.
    virtual void DesignOverTemplate(const QString &OrderNo);

    // The seams in use; the doing-nothing ones unless others were installed.
    static TillSeams &current();
    // Installs `seams` (not owned) and returns the previous ones; nullptr
    // puts the doing-nothing ones back.
    static TillSeams *install(TillSeams *seams);
};

// Opens the cash drawer through the seams when the settings say the till has
// one (HardWareSet HaveCashBox "Y").
void OpenCashDrawerWhenFitted();
// HardWareSet `key` of the settings file equals "Y".
bool HardwareFitted(const QString &key);

} // namespace till
