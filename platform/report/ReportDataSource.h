#pragma once
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class DataSet;

// Rows a report prints: a read-only table of named fields. The engine reads
// values by row index and never moves anything the caller sees.
class ReportDataSource
{
public:
    virtual ~ReportDataSource() = default;
    virtual int rowCount() const = 0;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // The caption a designer shows for the field; its name by default.
    virtual QString fieldLabel(int field) const { return fieldName(field); }
    // The field's type when known (invalid otherwise).
    virtual QMetaType fieldType(int field) const;
    // -1 when absent; names ignore case.
    virtual int fieldIndex(const QString &name) const;

    QStringList fieldNames() const;
};

// A DataSet as a report source: the rows it shows (filter and sort applied),
// read with valueAt, so its current row never moves. The data set must
// outlive the print; a data set destroyed meanwhile reads as empty.
class DataSetReportSource : public ReportDataSource
{
public:
    explicit DataSetReportSource(const DataSet &dataSet);
    int rowCount() const override;
    int fieldCount() const override;
    QString fieldName(int field) const override;
    QString fieldLabel(int field) const override;
    QMetaType fieldType(int field) const override;
    QVariant value(int row, int field) const override;
    int fieldIndex(const QString &name) const override;

private:
    QPointer<const DataSet> m_ds;
};

// A plain table held in memory: for tests, fixed lists and values computed
// by the program.
class TableReportSource : public ReportDataSource
{
public:
    TableReportSource() = default;
    TableReportSource(const QStringList &fields, const QList<QVariantList> &rows);
    void setFields(const QStringList &fields);
    void addRow(const QVariantList &values); // missing values are null, extra ones dropped

    int rowCount() const override { return int(m_rows.size()); }
    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.value(field); }
    QVariant value(int row, int field) const override;
    int fieldIndex(const QString &name) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index; // case-folded
    QList<QVariantList> m_rows;
};

// Another source's rows in another order ("Amount DESC, GoodsCode"; texts
// ignore case, null first when ascending), for templates whose "StortStr"
// variable fixes the print order without touching the window's data.
class SortedReportSource : public ReportDataSource
{
public:
    // Throws ReportError for a malformed order or an unknown field.
    SortedReportSource(std::shared_ptr<const ReportDataSource> source, const QString &order);
    int rowCount() const override { return int(m_order.size()); }
    int fieldCount() const override { return m_source->fieldCount(); }
    QString fieldName(int field) const override { return m_source->fieldName(field); }
    QString fieldLabel(int field) const override { return m_source->fieldLabel(field); }
    QMetaType fieldType(int field) const override { return m_source->fieldType(field); }
    QVariant value(int row, int field) const override;
    int fieldIndex(const QString &name) const override { return m_source->fieldIndex(name); }

private:
    std::shared_ptr<const ReportDataSource> m_source;
    std::vector<int> m_order;
};

// The named data sources of one print (names ignore case).
class ReportData
{
public:
    void add(const QString &name, std::shared_ptr<const ReportDataSource> source); // replaces a same-named one
    void addDataSet(const QString &name, const DataSet &dataSet);
    void addTable(const QString &name, const QStringList &fields, const QList<QVariantList> &rows);
    // Puts the named source in `order` (see SortedReportSource); an empty
    // order leaves it. Throws ReportError for an unknown source or bad order.
    void sortSource(const QString &name, const QString &order);

    std::shared_ptr<const ReportDataSource> source(const QString &name) const; // nullptr when absent
    QString canonicalName(const QString &name) const; // the name as added; empty when absent
    QStringList names() const { return m_names; }
    int count() const { return int(m_names.size()); }
    bool isEmpty() const { return m_names.isEmpty(); }

private:
    QStringList m_names;
    QHash<QString, std::shared_ptr<const ReportDataSource>> m_sources; // case-folded
};
