#pragma once
#include <QString>
#include <QStringList>

namespace till {

// The tables of the local store that clearing empties; QTBill, FuncKeySet
// and JBGoodsBarCode stay.
QStringList ClearedLocalTables();

// What the local store still holds that the server has not got.
struct UnsentLocalData {
    int Bills = 0;         // QTSaleOrder rows (off-net bills waiting)
    int Shifts = 0;        // QTOnOverOrder rows with OverFlag 1 (closed, waiting)
    bool OpenShift = false; // a shift is open (PosContext.OverFlag 0 or a row with OverFlag 0)
    bool any() const { return Bills > 0 || Shifts > 0 || OpenShift; }
};
UnsentLocalData ReadUnsentLocalData();
// The refusal naming what is left.
QString UnsentDataText(const UnsentLocalData &unsent);

// How clearing ended.
enum class ClearResult {
    Cleared, // tables emptied and settings reset: the program ends
    Refused, // unsent bills or shifts or an open shift: nothing changed, said why
    Failed,  // an error: rolled back, "Clearing the data failed,Reason: " shown; the program ends
};

// Clears the local data: refused while unsent data remain (nothing is lost
// silently); otherwise one local transaction sets every DownLogNo to 0 and
// empties the tables of ClearedLocalTables(), and inside it the settings file
// is reset (ConnectSet ServerName and DBAPSW; SysSet ShopNo, StoreNo,
// OnOverOrderNo, OnDate, OnOperatorNo empty, OverFlag "1", OnverBoxAmount
// "0"; HardWareSet HavePrinter, HaveScreen, HaveCashBox "N"; DBAName and the
// rest kept). A failure leaves both the store and the file as they were.
ClearResult ClearLocalData();

} // namespace till
