#pragma once
#include "pos/core/TillSeams.h"

class ReportData;

namespace till {

// The report data of a hand-over: the local store's shift row `OrderNo` as
// data source "Shift".
ReportData ShiftReportData(const QString &OrderNo);

// The till's seams with the devices filled in: the cash drawer and the
// printing of the hand-over summary (text or template). A device that fails
// shows its reason as an error; the sale or shift goes on.
class DeviceTillSeams : public TillSeams {
public:
    // A display that does not open shows nothing; the till goes on.
    void InitCustomerDisplay() override;
    void OpenCashDrawer() override;
    void PrintText(const QStringList &lines) override;
    // "SysFile/QTOver.frf" with the shift row (data source "Shift" of the
    // local store) and the receipt variables.
    void PrintOverTemplate(const QString &OrderNo) override;
    void DesignOverTemplate(const QString &OrderNo) override;
};

} // namespace till
