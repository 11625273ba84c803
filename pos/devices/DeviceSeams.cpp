/*
 * Connects the till's seams to the real devices and turns their failures into error messages.
 * Drawer and text printing report through an error text; the hand-over template first reads its
 * shift row from the local store, where a DbError can arise and is caught. No seam method here
 * returns a failure, so callers carry on.
 */
#include "pos/devices/DeviceSeams.h"

#include "common/Messages.h"
#include "pos/devices/CashDrawer.h"
#include "pos/devices/PoleDisplay.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportDataSource.h"
#include "pos/core/Stores.h"
#include "pos/devices/Receipt.h"
#include "pos/devices/ReceiptTemplate.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace till {

void DeviceTillSeams::InitCustomerDisplay()
{
    // The qualified name reaches the free function; unqualified, the method would call itself.
    till::InitCustomerDisplay();
}

void DeviceTillSeams::OpenCashDrawer()
{
    QString error;
    // Settings refusals leave the error empty, since they were already shown.
    if (!till::OpenCashDrawer(&error) && !error.isEmpty())
        ShowError(error);
}

void DeviceTillSeams::PrintText(const QStringList &lines)
{
    QString error;
    if (!PrintTextToPort(lines, &error) && !error.isEmpty())
        ShowError(error);
}

ReportData ShiftReportData(const QString &OrderNo)
{
    // A table held by the report data: the rows outlive this call.
    QSqlQuery q = local().exec(QStringLiteral("select * from QTOnOverOrder where OrderNo = :no"), {{"no", OrderNo}});
    // Taken from the record, so an unknown OrderNo still gives the column names, with no rows.
    QStringList fields;
    for (int i = 0; i < q.record().count(); ++i)
        fields << q.record().fieldName(i);
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < fields.size(); ++i)
            row << q.value(i);
        rows << row;
    }
    ReportData data;
    data.addTable(QStringLiteral("Shift"), fields, rows);
    return data;
}

void DeviceTillSeams::PrintOverTemplate(const QString &OrderNo)
{
    QString error;
    try {
        if (!PrintTemplateFile(OverTemplateFile(), ShiftReportData(OrderNo), {}, OrderNo, &error))
            ShowError(error);
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

void DeviceTillSeams::DesignOverTemplate(const QString &OrderNo)
{
    try {
        DesignTemplateFile(OverTemplateFile(), ShiftReportData(OrderNo));
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

} // namespace till
