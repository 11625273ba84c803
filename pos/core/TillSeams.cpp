/*
 * Routes device and data work through one replaceable object, falling back to a shared do-nothing
 * one, so callers of current() need no null check.
 */
#include "pos/core/TillSeams.h"

#include "common/IniFile.h"
#include "pos/core/PosContext.h"

namespace till {

bool TillSeams::DownloadBaseData(int)
{
    return true;
}

bool TillSeams::UploadLocalData()
{
    return true;
}

void TillSeams::InitCustomerDisplay() {}

void TillSeams::OpenCashDrawer() {}

void TillSeams::PrintText(const QStringList &) {}

void TillSeams::PrintOverTemplate(const QString &) {}

void TillSeams::DesignOverTemplate(const QString &) {}

namespace {
TillSeams &idle()
{
    static TillSeams seams;
    return seams;
}
TillSeams *g_current = nullptr;
} // namespace

TillSeams &TillSeams::current()
{
    return g_current ? *g_current : idle();
}

// The pointer is kept as given, so the caller must put the previous one back before `seams` is
// destroyed.
TillSeams *TillSeams::install(TillSeams *seams)
{
    TillSeams *previous = g_current;
    g_current = seams;
    return previous;
}

bool HardwareFitted(const QString &key)
{
    // The compare is case-sensitive: "y" counts as not fitted.
    return ReadIniString(PosContext.IniFileName, IniSection::HardWareSet, key).trimmed() == QLatin1String("Y");
}

void OpenCashDrawerWhenFitted()
{
    if (HardwareFitted(QStringLiteral("HaveCashBox")))
        TillSeams::current().OpenCashDrawer();
}

} // namespace till
