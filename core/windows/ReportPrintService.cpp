/*
 * Keeps report variables as an insertion-ordered list searched linearly by name, and holds the one
 * process-wide print service pointer, which installing swaps without deleting.
 */
#include "core/windows/ReportPrintService.h"

#include "platform/db/DataSet.h"

namespace
{
ReportPrintService *g_service = nullptr;
}

qsizetype TReportVariables::indexOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i)
        if (m_items[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TReportVariables::setVariable(const QString &name, const QVariant &value)
{
    const qsizetype i = indexOf(name);
    // Replacing keeps the first spelling and position: setting "Period" and then "PERIOD" leaves
    // one item, still named "Period", with the new value.
    if (i >= 0)
        m_items[i].second = value;
    else
        m_items.append({name, value});
}

QVariant TReportVariables::value(const QString &name) const
{
    const qsizetype i = indexOf(name);
    return i >= 0 ? m_items[i].second : QVariant();
}

bool TReportVariables::contains(const QString &name) const
{
    // Asks for the index, not the value, so a variable stored with an invalid QVariant still
    // counts as set.
    return indexOf(name) >= 0;
}

QStringList TReportVariables::names() const
{
    QStringList out;
    for (const auto &item : m_items)
        out << item.first;
    return out;
}

ReportPrintService *ReportPrintService::current()
{
    return g_service;
}

ReportPrintService *ReportPrintService::install(ReportPrintService *service)
{
    ReportPrintService *prev = g_service;
    g_service = service;
    return prev;
}
