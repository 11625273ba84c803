// The upgrade package: a package written from fuzzed tables and rows by
// UpgradePackageWriter, then opened by OpenUpgradePackage. The program must
// open every package it wrote whose versions are sound (in 0 to 9999.99,
// at most two decimals) with every row counted, refuse the others with
// UpgradeError, and a damaged copy of the file opens or is refused with
// UpgradeError, never worse.
//
// Input: two bytes choosing the tables; per table a byte of extra columns
// (XTUpgrade always has CurrVersion first), each column's name (1 to 4
// characters from a small alphabet with a quote and a space) and type, a
// byte choosing the key columns, a byte of rows and per cell a kind (null,
// integer, real, text, blob) and its value; then up to three byte changes
// (position, xor) for the damaged copy.
#include "FuzzSupport.h"

#include "core/admin/UpgradePackage.h"

#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace
{

QString columnName(fuzz::Input &in)
{
    static const char alphabet[] = "abcXYZ_1\" ";
    const int length = 1 + in.byte() % 4;
    QString name;
    for (int i = 0; i < length; ++i)
        name += QLatin1Char(alphabet[in.byte() % (sizeof alphabet - 1)]);
    return name;
}

QVariant cell(fuzz::Input &in, bool version)
{
    const int kind = in.byte() % (version ? 3 : 5);
    switch (kind) {
    case 0:
        return QVariant();
    case 1:
        return version ? QVariant(double(int32_t(in.uint32())) / 100) : QVariant(qint64(int32_t(in.uint32())));
    case 2:
        return in.float64();
    case 3: {
        QByteArray text;
        for (int n = in.byte() % 8; n > 0; --n)
            text += char(in.byte());
        return QString::fromUtf8(text);
    }
    default: {
        QByteArray blob;
        for (int n = in.byte() % 8; n > 0; --n)
            blob += char(in.byte());
        return blob;
    }
    }
}

// What a reader of the written file finds: the versions all sound.
bool versionsSound(const QString &file, bool hasVersions)
{
    if (!hasVersions)
        return false;
    bool sound = true;
    {
        QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz_versions"));
        lite.setDatabaseName(file);
        if (!lite.open())
            fuzz::fail("the written package does not open");
        QSqlQuery q(lite);
        if (!q.exec(QStringLiteral("select CurrVersion from XTUpgrade")))
            fuzz::fail("the written package has no versions");
        while (q.next()) {
            const double v = q.value(0).toDouble();
            sound = sound && VersionInRange(v) && HasAtMostTwoDecimals(v);
        }
        q = QSqlQuery();
        lite.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fuzz_versions"));
    return sound;
}

} // namespace

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const QString file = fuzz::scratchPath(QStringLiteral("upgrade/Upgrade.dat"));
    QFile::remove(file);
    const int mask = int(in.byte()) << 8 | in.byte();
    QMap<QString, int> written; // table -> rows
    try {
        UpgradePackageWriter writer(file);
        const QStringList &tables = UpgradePackageTables();
        for (int t = 0; t < tables.size(); ++t) {
            if (!(mask & (1 << t)))
                continue;
            const QString &table = tables[t];
            const bool versions = table == QLatin1String("XTUpgrade");
            QList<std::pair<QString, QString>> columns;
            if (versions)
                columns.append({QStringLiteral("CurrVersion"), QStringLiteral("real")});
            static const char *const types[] = {"integer", "real", "text", "blob"};
            for (int n = in.byte() % 4 + (versions ? 0 : 1); n > 0; --n)
                columns.append({columnName(in), QString::fromLatin1(types[in.byte() % 4])});
            const int keyMask = in.byte();
            QStringList key;
            for (int c = 0; c < columns.size(); ++c)
                if (keyMask & (1 << c))
                    key << columns[c].first;
            if (key.isEmpty())
                for (const auto &c : columns)
                    key << c.first;
            writer.beginTable(table, columns, key);
            const int rows = in.byte() % 8;
            for (int r = 0; r < rows; ++r) {
                QVariantList values;
                for (int c = 0; c < columns.size(); ++c)
                    values << cell(in, versions && c == 0);
                writer.addRow(values);
            }
            written.insert(table, rows);
        }
        writer.commit();
    } catch (const UpgradeError &e) {
        // Columns SQLite refuses (a name twice): nothing may be left behind.
        FUZZ_CHECK(!QFile::exists(file) && !QFile::exists(file + QStringLiteral(".part")), e.text());
        return 0;
    }

    const bool sound = versionsSound(file, written.contains(QStringLiteral("XTUpgrade")));
    try {
        const auto package = OpenUpgradePackage(file);
        FUZZ_CHECK(sound, QStringLiteral("a package with unsound versions opened"));
        FUZZ_CHECK(package->tables().size() == written.size(), QString::number(package->tables().size()));
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            QSqlQuery q(package->db());
            FUZZ_CHECK(q.exec(QStringLiteral("select count(*) from \"%1\"").arg(it.key())) && q.next() &&
                           q.value(0).toInt() == it.value(),
                       it.key());
        }
        FUZZ_CHECK(VersionInRange(package->newest()), QString::number(package->newest()));
    } catch (const UpgradeError &e) {
        FUZZ_CHECK(!sound, QStringLiteral("a package the program wrote is refused: ") + e.text());
    }

    // A damaged copy.
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        fuzz::fail("the package cannot be reopened");
    const qint64 length = f.size();
    for (int n = in.byte() % 4; n > 0 && length > 0; --n) {
        const qint64 at = in.uint32() % length;
        const char change = char(in.byte() | 1);
        f.seek(at);
        char c = 0;
        f.getChar(&c);
        f.seek(at);
        f.putChar(char(c ^ change));
    }
    f.close();
    try {
        OpenUpgradePackage(file);
    } catch (const UpgradeError &) {
    }
    return 0;
}
