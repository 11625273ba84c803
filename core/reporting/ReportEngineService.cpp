/*
 * Turns stored template bytes, a window's variables and its data sources into a prepared report
 * document and sends it to the preview or the printer. print() relies on makeDocument, which loads
 * the template, wraps the data sets through MakeReportData, sorts them, sets the variables and
 * prepares the pages, stopping at the first step that fails. Masking happens in a wrapper around
 * the source, so the report gets placeholder text in place of the protected values.
 * InstallReportEngine connects the service, the template function and the template manager to the
 * program, and has to run before windows can print through this engine.
 */
#include "core/reporting/ReportEngineService.h"

#include "common/Messages.h"
#include "core/routines/Prices.h"
#include "core/reporting/ReportDesign.h"
#include "platform/db/DataSet.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplate.h"

#include <QApplication>
#include <QSet>

namespace
{

// Looked up among the window's variables and in the template; the spelling is part of that
// contract and must match on both sides.
const QString SortVariable = QStringLiteral("StortStr");

// A source whose masked fields read as the grid shows them.
class MaskedReportSource : public ReportDataSource
{
public:
    // Expects names that are already case-folded, see folded(). The masked fields are resolved to
    // indexes once, so value() needs no name comparison for each cell.
    MaskedReportSource(std::shared_ptr<const ReportDataSource> source, const QSet<QString> &maskedFields)
        : m_source(std::move(source))
    {
        const int n = m_source->fieldCount();
        for (int i = 0; i < n; ++i)
            if (maskedFields.contains(m_source->fieldName(i).toCaseFolded()))
                m_masked.insert(i);
    }
    int rowCount() const override { return m_source->rowCount(); }
    int fieldCount() const override { return m_source->fieldCount(); }
    QString fieldName(int field) const override { return m_source->fieldName(field); }
    QString fieldLabel(int field) const override { return m_source->fieldLabel(field); }
    QMetaType fieldType(int field) const override
    {
        // Masked fields report text as their type because value() returns text for them; a numeric
        // type would contradict the asterisks.
        return m_masked.contains(field) ? QMetaType(QMetaType::QString) : m_source->fieldType(field);
    }
    QVariant value(int row, int field) const override
    {
        // Applies to each row without reading the real value, so an empty cell looks the same as a
        // filled one.
        if (m_masked.contains(field))
            return QString::fromLatin1("******");
        return m_source->value(row, field);
    }
    int fieldIndex(const QString &name) const override { return m_source->fieldIndex(name); }

private:
    std::shared_ptr<const ReportDataSource> m_source;
    QSet<int> m_masked;
};

QSet<QString> folded(const QSet<QString> &names)
{
    QSet<QString> out;
    for (const QString &n : names)
        out.insert(n.toCaseFolded());
    return out;
}

// Puts every source that holds the order's fields in that order. False (and
// the first source's complaint) when none could take it.
bool applySortOrder(ReportData &data, const QString &order, QString *error)
{
    // No order or no sources is a success that leaves the rows as they are.
    if (order.trimmed().isEmpty() || data.isEmpty())
        return true;
    bool sorted = false;
    QString firstError;
    // One source that accepts the order is enough: if a header source lacks the field and the
    // lines source has it, the lines are sorted and the result is true.
    for (const QString &name : data.names()) {
        try {
            data.sortSource(name, order);
            sorted = true;
        } catch (const ReportError &e) {
            if (firstError.isEmpty())
                firstError = e.message();
        }
    }
    if (!sorted && error)
        *error = QStringLiteral("The print order \"%1\" cannot be applied: %2").arg(order, firstError);
    return sorted;
}

// Prefers the active modal window, so that a preview opened from a dialog belongs to that dialog
// and not to the window it blocks. May return null when no window is active.
QWidget *previewParent()
{
    QWidget *w = QApplication::activeModalWidget();
    return w ? w : QApplication::activeWindow();
}

} // namespace

ReportData MakeReportData(const QList<TReportDataSource> &dataSources)
{
    ReportData data;
    for (const TReportDataSource &s : dataSources) {
        // Sources without a data set or a name are left out silently; templates refer to a source
        // by its name.
        if (!s.dataSet || s.name.isEmpty())
            continue;
        std::shared_ptr<const ReportDataSource> source = std::make_shared<DataSetReportSource>(*s.dataSet);
        if (!s.maskedFields.isEmpty())
            source = std::make_shared<MaskedReportSource>(source, folded(s.maskedFields));
        data.add(s.name, std::move(source));
    }
    return data;
}

// Returns null on failure and puts the reason in *error when a pointer was given.
std::shared_ptr<ReportDocument> ReportEngineService::makeDocument(const QByteArray &templateBytes,
                                                                  const TReportVariables &variables,
                                                                  const QList<TReportDataSource> &dataSources,
                                                                  QString *error)
{
    QString why;
    // A row added but never designed has no template yet: it prints a blank page.
    ReportTemplate t;
    if (!templateBytes.isEmpty() && !t.load(templateBytes, &why)) {
        if (error)
            *error = why;
        return nullptr;
    }

    ReportData data = MakeReportData(dataSources);
    // The window's order wins whenever the variable is present, even with an empty value: that
    // switches sorting off instead of falling back to the template's order.
    const QString order = variables.contains(SortVariable) ? variables.value(SortVariable).toString()
                                                           : t.variableValue(SortVariable).toString();
    if (!applySortOrder(data, order, &why)) {
        if (error)
            *error = why;
        return nullptr;
    }

    auto doc = std::make_shared<ReportDocument>(t, data);
    // Set before prepare(), so that the window's values are in place when the pages are made.
    for (const auto &item : variables.items())
        doc->setVariable(item.first, item.second);
    if (!doc->prepare()) {
        if (error)
            *error = doc->errorText();
        return nullptr;
    }
    return doc;
}

bool ReportEngineService::print(const QByteArray &templateBytes, const QString &title,
                                const TReportVariables &variables,
                                const QList<TReportDataSource> &dataSources, bool preview)
{
    QString error;
    std::shared_ptr<ReportDocument> doc = makeDocument(templateBytes, variables, dataSources, &error);
    if (!doc) {
        ShowError(error);
        return false;
    }
    if (preview) {
        // A preview set on the service replaces the built-in window. Either way the document is
        // handed over, and the result is true once the preview call returns, whether or not
        // anything was printed from it.
        if (m_preview)
            m_preview(std::move(doc), title);
        else
            execReportPreview(std::move(doc), title, previewParent());
        return true;
    }
    ReportPrintOptions options;
    options.printerName = m_direct.printerName;
    options.outputFile = m_direct.outputFile;
    options.documentName = title;
    if (!printReport(*doc, options, &error)) {
        ShowError(error);
        return false;
    }
    return true;
}

bool RegisterReportFunctions()
{
    return ReportFunctions::registerFunction(
        QStringLiteral("ChangeToCh"),
        [](const QVariantList &args) {
            const QVariant amount = args.value(0);
            // Text goes to the text overload directly and so avoids the rounding of a conversion
            // to double; other types are converted to a number.
            if (amount.typeId() == QMetaType::QString)
                return QVariant(AmountInChinese(amount.toString().trimmed()));
            return QVariant(AmountInChinese(amount.toDouble()));
        },
        1, 1);
}

ReportEngineService *InstallReportEngine()
{
    // Created at the first call and kept until the program ends, so the installed pointer stays
    // valid. Later calls return the same object, and the results of the two registrations are
    // ignored.
    static ReportEngineService service;
    RegisterReportFunctions();
    ReportPrintService::install(&service);
    RegisterReportDesign();
    return &service;
}
