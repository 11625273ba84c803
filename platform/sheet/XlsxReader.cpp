// The .xlsx half of ReadWorkbook: the package is opened with minizip's unzip
// API (QuaZip cannot share a program with libxlsxwriter), its XML parts are
// read with QXmlStreamReader.
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <algorithm>

using workbook_detail::SheetBuilder;

namespace
{
[[noreturn]] void damaged(const QString &what)
{
    throw SheetError(QStringLiteral("The workbook is damaged (%1).").arg(what));
}

// The parts of one open package; every part read counts against the limit
// on uncompressed bytes.
class Package
{
public:
    Package(const QString &path, const WorkbookLimits &limits) : m_limits(limits)
    {
        m_zip = unzOpen64(QFile::encodeName(path).constData());
        if (!m_zip)
            damaged(QStringLiteral("its zip directory cannot be read"));
    }
    ~Package() { unzClose(m_zip); }
    Package(const Package &) = delete;
    Package &operator=(const Package &) = delete;

    // The part's bytes; a null array when the package lacks the part.
    QByteArray read(const QString &partName)
    {
        const QByteArray name = partName.toUtf8();
        if (unzLocateFile(m_zip, name.constData(), 2 /* names ignore case */) != UNZ_OK)
            return {};
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            damaged(QStringLiteral("part %1 cannot be read").arg(partName));
        if (info.flag & 1)
            throw SheetError(QStringLiteral("The workbook is protected by a password."));
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            damaged(QStringLiteral("part %1 uses an unknown compression").arg(partName));
        // minizip never unpacks more than the size the directory declares, so
        // the declared size bounds what is read.
        if (info.uncompressed_size > quint64(m_limits.maxUncompressedBytes - m_unpacked))
            throw SheetError(QStringLiteral("The workbook unpacks to more than %1 MB.")
                                 .arg(m_limits.maxUncompressedBytes / (1024 * 1024)));
        m_unpacked += qint64(info.uncompressed_size);
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            damaged(QStringLiteral("part %1 cannot be opened").arg(partName));
        QByteArray bytes(qsizetype(info.uncompressed_size), Qt::Uninitialized);
        qsizetype done = 0;
        int n = 0;
        while (done < bytes.size()) {
            const unsigned chunk = unsigned(qMin<qsizetype>(bytes.size() - done, 1 << 20));
            n = unzReadCurrentFile(m_zip, bytes.data() + done, chunk);
            if (n <= 0)
                break;
            done += n;
        }
        const int closed = unzCloseCurrentFile(m_zip);
        if (n < 0 || done != bytes.size() || closed != UNZ_OK)
            damaged(QStringLiteral("part %1 is cut short or corrupt").arg(partName));
        return bytes;
    }

private:
    const WorkbookLimits &m_limits;
    unzFile m_zip = nullptr;
    qint64 m_unpacked = 0;
};

// Steps through an XML part; a document type declaration (DTD) and
// malformed XML are refused.
class XmlPart
{
public:
    XmlPart(const QByteArray &bytes, const QString &partName) : m_xml(bytes), m_name(partName) {}

    // The next start or end element; false at the end of the document.
    bool next()
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::DTD)
                throw SheetError(
                    QStringLiteral("The workbook declares a document type (DTD), which is not accepted."));
            if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement)
                return true;
        }
        if (m_xml.hasError())
            damaged(QStringLiteral("part %1: %2").arg(m_name, m_xml.errorString()));
        return false;
    }
    bool isStart(QStringView name) const { return m_xml.isStartElement() && m_xml.name() == name; }
    // How far into the part the reading is, in characters.
    qint64 offset() const { return m_xml.characterOffset(); }
    bool isEnd(QStringView name) const { return m_xml.isEndElement() && m_xml.name() == name; }
    QString attribute(const char *name) const
    {
        return m_xml.attributes().value(QLatin1StringView(name)).toString();
    }
    // The relationship id of a <sheet>: the "id" attribute in a namespace
    // (r:id), whatever the prefix.
    QString relationshipId() const
    {
        for (const QXmlStreamAttribute &a : m_xml.attributes())
            if (a.name() == u"id" && !a.namespaceUri().isEmpty())
                return a.value().toString();
        return {};
    }
    // The text of the current element (no child elements expected).
    QString text()
    {
        const QString t = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (m_xml.hasError())
            damaged(QStringLiteral("part %1: %2").arg(m_name, m_xml.errorString()));
        return t;
    }
    // The text of a rich string (<si> or <is>): its <t> elements, runs
    // included, phonetic hints (<rPh>) left out. Ends on the element's end.
    QString richText(QStringView element)
    {
        QString out;
        int phonetic = 0;
        while (next() && !isEnd(element)) {
            if (isStart(u"rPh"))
                ++phonetic;
            else if (isEnd(u"rPh"))
                --phonetic;
            else if (isStart(u"t") && phonetic == 0)
                out += text();
        }
        return out;
    }

private:
    QXmlStreamReader m_xml;
    QString m_name;
};

struct Relationship {
    QString type;
    QString target; // part name
};

// The folder of a part name ("xl/workbook.xml" → "xl").
QString folderOf(const QString &partName)
{
    const qsizetype slash = partName.lastIndexOf(u'/');
    return slash < 0 ? QString() : partName.left(slash);
}

// A relationship's target as a part name of the package, relative targets
// taken from `folder`; empty when it leaves the package.
QString resolveTarget(const QString &folder, const QString &target)
{
    QStringList parts;
    if (!target.startsWith(u'/') && !folder.isEmpty())
        parts = folder.split(u'/', Qt::SkipEmptyParts);
    for (const QString &p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u".")
            continue;
        if (p == u"..") {
            if (parts.isEmpty())
                return {};
            parts.removeLast();
        } else {
            parts << p;
        }
    }
    return parts.join(u'/');
}

// The relationships of `partName` (from its _rels/<name>.rels), by id.
QHash<QString, Relationship> relationshipsOf(Package &package, const QString &partName)
{
    const QString folder = folderOf(partName);
    const QString relsName = (folder.isEmpty() ? QString() : folder + u'/') + QStringLiteral("_rels/") +
                             partName.mid(partName.lastIndexOf(u'/') + 1) + QStringLiteral(".rels");
    const QByteArray bytes = package.read(relsName);
    QHash<QString, Relationship> rels;
    if (bytes.isNull())
        return rels;
    XmlPart xml(bytes, relsName);
    while (xml.next()) {
        if (!xml.isStart(u"Relationship") || xml.attribute("TargetMode") == u"External")
            continue;
        rels.insert(xml.attribute("Id"),
                    {xml.attribute("Type"), resolveTarget(folder, xml.attribute("Target"))});
    }
    return rels;
}

bool hasType(const Relationship &rel, QStringView kind)
{
    return rel.type.endsWith(u'/' + kind.toString());
}

// Column of a cell reference ("B7" → 1); -1 without letters.
qint64 columnOf(QStringView ref)
{
    qint64 column = 0;
    qsizetype i = 0;
    for (; i < ref.size() && i < 8; ++i) {
        const QChar c = ref.at(i).toUpper();
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
    }
    return i == 0 ? -1 : column - 1;
}

// Row of a cell reference ("B7" → 6); -1 without digits.
qint64 rowOf(QStringView ref)
{
    qsizetype i = 0;
    while (i < ref.size() && ref.at(i).isLetter())
        ++i;
    bool ok = false;
    const qint64 row = ref.mid(i).toLongLong(&ok);
    return ok && row > 0 ? row - 1 : -1;
}

[[noreturn]] void cellTooLong(const WorkbookLimits &limits)
{
    throw SheetError(
        QStringLiteral("A cell of the worksheet holds more than %1 characters.").arg(limits.maxCellChars));
}

QStringList readSharedStrings(Package &package, const QString &partName, const WorkbookLimits &limits)
{
    QStringList strings;
    const QByteArray bytes = package.read(partName);
    if (bytes.isNull())
        return strings;
    XmlPart xml(bytes, partName);
    while (xml.next()) {
        if (!xml.isStart(u"si"))
            continue;
        if (strings.size() >= limits.maxCells)
            throw SheetError(QStringLiteral("The workbook has more than %1 texts.").arg(limits.maxCells));
        strings << xml.richText(u"si");
        if (strings.last().size() > limits.maxCellChars)
            cellTooLong(limits);
    }
    return strings;
}

// How a number format shows a number: as a number, a date (with or without
// its time) or a time only.
enum class NumberShown { Number, Date, Time };

// The kind of a format code: its date and time letters count, outside
// quoted texts, escaped characters, [colour] and [$-locale] brackets; an
// elapsed-time bracket ([h], [mm], [ss]) counts as time.
NumberShown shownBy(const QString &code)
{
    bool date = false;
    bool time = false;
    bool month = false;
    QString section = code.section(u';', 0, 0).toLower();
    section.replace(QStringLiteral("am/pm"), QString());
    section.replace(QStringLiteral("a/p"), QString());
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            i = section.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype end = section.indexOf(u']', i + 1);
            const QStringView inside = QStringView(section).mid(i + 1, end < 0 ? -1 : end - i - 1);
            if (!inside.isEmpty() && (inside.front() == u'h' || inside.front() == u'm' || inside.front() == u's') &&
                std::all_of(inside.begin(), inside.end(), [&](QChar x) { return x == inside.front(); }))
                time = true;
            if (end < 0)
                break;
            i = end;
        } else if (c == u'y' || c == u'd') {
            date = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        } else if (c == u'm') {
            month = true;
        }
    }
    if (month && !time)
        date = true;
    if (date)
        return NumberShown::Date;
    return time ? NumberShown::Time : NumberShown::Number;
}

// The number formats of the workbook's cell styles (cellXfs), by style
// index, from its styles part.
QList<NumberShown> readCellStyles(Package &package, const QString &partName)
{
    QList<NumberShown> styles;
    const QByteArray bytes = package.read(partName);
    if (bytes.isNull())
        return styles;
    QHash<int, NumberShown> custom;
    XmlPart xml(bytes, partName);
    bool inCellXfs = false;
    while (xml.next()) {
        if (xml.isStart(u"numFmt")) {
            custom.insert(xml.attribute("numFmtId").toInt(), shownBy(xml.attribute("formatCode")));
        } else if (xml.isStart(u"cellXfs")) {
            inCellXfs = true;
        } else if (xml.isEnd(u"cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && xml.isStart(u"xf")) {
            if (styles.size() >= 65536)
                damaged(QStringLiteral("part %1 has too many cell styles").arg(partName));
            const int id = xml.attribute("numFmtId").toInt();
            // The built-in formats: 14-17 and 22 dates (22 with its time),
            // 18-21 and 45-47 times, 27-36 and 50-58 dates of East Asian
            // settings; a code of the workbook's own overrides them.
            NumberShown shown = NumberShown::Number;
            if (custom.contains(id))
                shown = custom.value(id);
            else if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
                shown = NumberShown::Date;
            else if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
                shown = NumberShown::Time;
            styles << shown;
        }
    }
    return styles;
}

// What readSheet needs besides the worksheet: the texts, the styles and
// the date system.
struct SheetContext {
    QStringList shared;
    QList<NumberShown> styles;
    bool date1904 = false;
};

// The text of a cell from its type and style attributes, its value and its
// inline text.
QString cellText(const QString &type, const QString &style, const QString &value, const QString &inlineText,
                 const SheetContext &context)
{
    if (type == u"s") {
        bool ok = false;
        const qint64 index = value.trimmed().toLongLong(&ok);
        if (!ok || index < 0 || index >= context.shared.size())
            damaged(QStringLiteral("text %1 of the string table is missing").arg(value.left(40)));
        return context.shared.at(index);
    }
    if (type == u"inlineStr")
        return inlineText;
    if (type.isEmpty() || type == u"n") {
        bool ok = false;
        const double number = QLocale::c().toDouble(value.trimmed(), &ok);
        if (!ok)
            return value;
        const NumberShown shown =
            style.isEmpty() ? NumberShown::Number : context.styles.value(style.toInt(), NumberShown::Number);
        if (shown != NumberShown::Number) {
            const QString date = WorkbookDateText(number, context.date1904, shown == NumberShown::Time);
            if (!date.isEmpty())
                return date;
        }
        return WorkbookNumberText(number);
    }
    if (type == u"d") {
        // A date written as ISO 8601 text.
        const QDateTime at = QDateTime::fromString(value.trimmed(), Qt::ISODateWithMs);
        if (at.isValid()) {
            const QString date = at.date().toString(u"yyyy-MM-dd");
            return at.time() == QTime(0, 0) ? date : date + u' ' + at.time().toString(u"HH:mm:ss");
        }
    }
    return value; // str (a formula's text), b, e: as saved
}

QList<QStringList> readSheet(Package &package, const QString &partName, const SheetContext &context,
                             const WorkbookLimits &limits)
{
    const QByteArray bytes = package.read(partName);
    if (bytes.isNull())
        damaged(QStringLiteral("the worksheet %1 is missing").arg(partName));
    XmlPart xml(bytes, partName);
    SheetBuilder builder(limits);
    qint64 row = -1;
    qint64 column = -1;
    qint64 rows = 0;
    bool inData = false;
    while (xml.next()) {
        if (xml.isStart(u"sheetData")) {
            inData = true;
        } else if (xml.isEnd(u"sheetData")) {
            inData = false;
        } else if (!inData) {
            continue;
        } else if (xml.isStart(u"row")) {
            if (limits.progress && ++rows % 256 == 0 && !limits.progress(xml.offset(), bytes.size()))
                throw SheetError(WorkbookReadCancelled);
            const QString r = xml.attribute("r");
            bool ok = true;
            row = r.isEmpty() ? row + 1 : r.toLongLong(&ok) - 1;
            if (!ok || row < 0)
                damaged(QStringLiteral("row number \"%1\"").arg(r));
            column = -1;
        } else if (xml.isStart(u"c")) {
            const QString ref = xml.attribute("r");
            if (ref.isEmpty()) {
                ++column;
            } else {
                column = columnOf(ref);
                const qint64 refRow = rowOf(ref);
                if (column < 0 || refRow < 0)
                    damaged(QStringLiteral("cell reference \"%1\"").arg(ref));
                row = refRow;
            }
            if (row < 0)
                row = 0;
            const QString type = xml.attribute("t");
            const QString style = xml.attribute("s");
            QString value;
            QString inlineText;
            while (xml.next() && !xml.isEnd(u"c")) {
                if (xml.isStart(u"v"))
                    value = xml.text();
                else if (xml.isStart(u"is"))
                    inlineText = xml.richText(u"is");
                if (value.size() > limits.maxCellChars || inlineText.size() > limits.maxCellChars)
                    cellTooLong(limits);
            }
            builder.setCell(row, column, cellText(type, style, value, inlineText, context));
        }
    }
    return builder.takeRows();
}
} // namespace

Worksheet workbook_detail::readXlsx(const QString &path, const WorkbookLimits &limits)
{
    Package package(path, limits);

    QString workbookPart;
    for (const Relationship &rel : relationshipsOf(package, QString()))
        if (hasType(rel, u"officeDocument"))
            workbookPart = rel.target;
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    const QByteArray workbook = package.read(workbookPart);
    if (workbook.isNull())
        throw SheetError(QStringLiteral("The file is not an Excel workbook (.xlsx or .xls)."));
    const QHash<QString, Relationship> rels = relationshipsOf(package, workbookPart);

    // The first <sheet> that is a worksheet (not a chart sheet), in the
    // workbook's own order.
    Worksheet sheet;
    QString sheetPart;
    SheetContext context;
    XmlPart xml(workbook, workbookPart);
    while (sheetPart.isEmpty() && xml.next()) {
        if (xml.isStart(u"workbookPr")) {
            const QString system = xml.attribute("date1904").trimmed().toLower();
            context.date1904 = system == u"1" || system == u"true";
        }
        if (!xml.isStart(u"sheet"))
            continue;
        const auto rel = rels.constFind(xml.relationshipId());
        if (rel != rels.cend() && hasType(*rel, u"worksheet") && !rel->target.isEmpty()) {
            sheet.name = xml.attribute("name");
            sheetPart = rel->target;
        }
    }
    if (sheetPart.isEmpty())
        throw SheetError(QStringLiteral("The workbook has no worksheet."));

    for (const Relationship &rel : rels) {
        if (hasType(rel, u"sharedStrings") && !rel.target.isEmpty())
            context.shared = readSharedStrings(package, rel.target, limits);
        else if (hasType(rel, u"styles") && !rel.target.isEmpty())
            context.styles = readCellStyles(package, rel.target);
    }
    sheet.rows = readSheet(package, sheetPart, context, limits);
    return sheet;
}
