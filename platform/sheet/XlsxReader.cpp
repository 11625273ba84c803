// The .xlsx half of ReadWorkbook: the package is opened with minizip's unzip
// API (QuaZip cannot share a program with libxlsxwriter), its XML parts are
// read with QXmlStreamReader.
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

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
    }
    return strings;
}

// The text of a cell from its type attribute, its value and its inline text.
QString cellText(const QString &type, const QString &value, const QString &inlineText,
                 const QStringList &shared)
{
    if (type == u"s") {
        bool ok = false;
        const qint64 index = value.trimmed().toLongLong(&ok);
        if (!ok || index < 0 || index >= shared.size())
            damaged(QStringLiteral("text %1 of the string table is missing").arg(value));
        return shared.at(index);
    }
    if (type == u"inlineStr")
        return inlineText;
    if (type.isEmpty() || type == u"n") {
        bool ok = false;
        const double number = QLocale::c().toDouble(value.trimmed(), &ok);
        return ok ? WorkbookNumberText(number) : value;
    }
    return value; // str (a formula's text), b, e, d: as saved
}

QList<QStringList> readSheet(Package &package, const QString &partName, const QStringList &shared,
                             const WorkbookLimits &limits)
{
    const QByteArray bytes = package.read(partName);
    if (bytes.isNull())
        damaged(QStringLiteral("the worksheet %1 is missing").arg(partName));
    XmlPart xml(bytes, partName);
    SheetBuilder builder(limits);
    qint64 row = -1;
    qint64 column = -1;
    bool inData = false;
    while (xml.next()) {
        if (xml.isStart(u"sheetData")) {
            inData = true;
        } else if (xml.isEnd(u"sheetData")) {
            inData = false;
        } else if (!inData) {
            continue;
        } else if (xml.isStart(u"row")) {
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
            QString value;
            QString inlineText;
            while (xml.next() && !xml.isEnd(u"c")) {
                if (xml.isStart(u"v"))
                    value = xml.text();
                else if (xml.isStart(u"is"))
                    inlineText = xml.richText(u"is");
            }
            builder.setCell(row, column, cellText(type, value, inlineText, shared));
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
    XmlPart xml(workbook, workbookPart);
    while (sheetPart.isEmpty() && xml.next()) {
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

    QStringList shared;
    for (const Relationship &rel : rels)
        if (hasType(rel, u"sharedStrings") && !rel.target.isEmpty())
            shared = readSharedStrings(package, rel.target, limits);
    sheet.rows = readSheet(package, sheetPart, shared, limits);
    return sheet;
}
