// The hosted-server list (db.xml) as a web server hands it over, read by
// ReadServerList from a local file (file: address, no network): it either
// gives an entry whose names are trimmed or fails with DbError and a message.
// A list with a document type declaration is refused, as every XML document
// from outside is (no entities, internal or external).
//
// Input: a first byte (odd: the second address "ip2"), then the document.
#include "FuzzSupport.h"

#include "common/HostedServer.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <QXmlStreamReader>

namespace
{

// True when the document declares a document type before its root element.
bool hasDocumentType(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return true;
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::Invalid:
            return false;
        default:
            break;
        }
    }
    return false;
}

} // namespace

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const bool second = in.byte() & 1;
    const QByteArray document = in.rest();

    const QString path = fuzz::scratchPath(QStringLiteral("list/UploadFile/db.xml"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(document) != document.size())
            fuzz::fail("cannot write the server list");
    }
    HostedServerSettings settings;
    settings.ServerListAddress1 = fuzz::scratchPath(QStringLiteral("list"));
    settings.ServerListTimeout = 5;
    try {
        const ServerListEntry e = ReadServerList(1, second, settings);
        FUZZ_CHECK(!hasDocumentType(document), QStringLiteral("a list with a document type declaration was read"));
        FUZZ_CHECK(e.address == e.address.trimmed() && e.dbName == e.dbName.trimmed() && e.user == e.user.trimmed(),
                   QStringLiteral("untrimmed names"));
    } catch (const DbError &e) {
        FUZZ_CHECK(!e.message().isEmpty(), QStringLiteral("DbError without a message"));
        FUZZ_CHECK(!e.message().contains(QStringLiteral("no answer within")),
                   QStringLiteral("reading a local list timed out: %1").arg(e.message()));
    }
    return 0;
}
