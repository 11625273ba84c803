#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSet;

// The values a report template refers to by name (the operator, a period,
// a caption). Values travel as values: a text with a quote in it is a text,
// never a piece of an expression of the report engine.
class TReportVariables
{
public:
    // Sets (or replaces) a variable; names ignore letter case.
    void setVariable(const QString &name, const QVariant &value);
    QVariant value(const QString &name) const; // invalid when not set
    bool contains(const QString &name) const;
    QStringList names() const;
    const QList<QPair<QString, QVariant>> &items() const { return m_items; }
    bool isEmpty() const { return m_items.isEmpty(); }

private:
    qsizetype indexOf(const QString &name) const;
    QList<QPair<QString, QVariant>> m_items;
};

// A data set a report prints from, under the name its template uses. Fields
// in maskedFields (case-folded names, the grid's cost masking) print as
// "******".
struct TReportDataSource {
    QString name;
    QPointer<DataSet> dataSet;
    QSet<QString> maskedFields;
};

// Where windows hand a template to the report engine: preview or direct
// print (all pages, one copy, default printer). The engine installs its
// implementation at start-up; tests install a recorder.
class ReportPrintService
{
public:
    virtual ~ReportPrintService() = default;
    // True when the report was shown or printed; false when it failed (the
    // engine has told the operator why).
    virtual bool print(const QByteArray &templateBytes, const QString &title, const TReportVariables &variables,
                       const QList<TReportDataSource> &dataSources, bool preview) = 0;

    // The service in use; nullptr while no engine is installed.
    static ReportPrintService *current();
    // Installs `service` (not owned) and returns the previous one.
    static ReportPrintService *install(ReportPrintService *service);
};

// Installs a service for the lifetime of the guard.
class ScopedReportPrintService
{
public:
    explicit ScopedReportPrintService(ReportPrintService *service)
        : m_prev(ReportPrintService::install(service))
    {
    }
    ~ScopedReportPrintService() { ReportPrintService::install(m_prev); }
    ScopedReportPrintService(const ScopedReportPrintService &) = delete;
    ScopedReportPrintService &operator=(const ScopedReportPrintService &) = delete;

private:
    ReportPrintService *m_prev;
};
