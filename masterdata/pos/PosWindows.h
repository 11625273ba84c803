#pragma once
#include <QStringList>

// The windows of what the tills use, kept in the back office: shops,
// shelves, cashiers and their rights; member cards, discount bands and
// top-ups; vouchers, till and mobile settings and the cashiers' shift log.
// Each returns the window classes it registered.
QStringList RegisterShopWindows();
QStringList RegisterCardWindows();
QStringList RegisterVoucherWindows();
QStringList RegisterPosWindows();
