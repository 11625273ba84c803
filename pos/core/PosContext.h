#pragma once
#include <QString>

namespace till {

class PosStore;

// The till's process-wide state: work mode, shop, shift, cashier and the
// receipt and points options. Strings empty and numbers zero at start.
struct PosContextData {
    QString IniFileName; // program folder + "SysFile/QTSet.ini"
    bool Online = false; // true: linked-net sale on the server's account set
    bool DemoData = false;
    bool DialogBorderFlag = false;
    QString ResolvedDBName;
    QString ShopNo, ShopCode, ShopName;
    QString StoreNo, StoreName;
    QString OnOverOrderNo;
    int OverFlag = 0; // 0 a shift is open, 1 none
    QString OnOperatorNo;
    QString CashierNo, CashierCode, CashierName;
    int AmountPoint = 3; // a fresh settings file's value
    double PerJFAmount = 0;
    bool SPLinesEarnPoints = false;
    bool VIPLinesEarnPoints = false;
    bool VoucherByCode = false;
    QString LockPassword;
};

// The one instance of the process.
extern PosContextData PosContext;
// Puts every field back to its start value.
void ResetPosContext();

// Sections of "SysFile/QTSet.ini".
namespace IniSection {
inline const QString ConnectSet = QStringLiteral("ConnectSet");
inline const QString SysSet = QStringLiteral("SysSet");
inline const QString HardWareSet = QStringLiteral("HardWareSet");
inline const QString Options = QStringLiteral("Options");
} // namespace IniSection

// The settings file below a program folder.
QString PosSettingsFile(const QString &programFolder);

// The settings part of InitShopInfo: the shift keys of `SysSet` and the
// points and receipt options of `Options` into PosContext (OverFlag 1 and
// AmountPoint 3 and PerJFAmount 1 when empty). A value of OverFlag or
// AmountPoint that is not a whole number, or of PerJFAmount that is not a
// number, leaves PosContext unchanged and returns the message naming the
// key, which stops start-up; empty on success.
QString ReadShopSettings(const QString &iniFile);

// InitShopInfo: ReadShopSettings, then the shop (`QTShop`) and its warehouse
// (`JBStore`) named by `SysSet` ShopNo and StoreNo, read on `store` (the
// store of the work mode); a missing row leaves those fields empty. Returns
// the settings message (empty on success); database errors reach the caller.
QString InitShopInfo(const PosStore &store);

// InitShopSysSet (online only; does nothing on the local store): the first
// `QTSysSet` row of the server sets AmountPoint, PerJFAmount and
// VoucherByCode, fills the receipt texts of `Options` that are still empty
// and always writes the print and points options from it. No row: nothing
// changes. False when the settings file could not be written.
bool InitShopSysSet(const PosStore &server);

} // namespace till
