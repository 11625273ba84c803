#pragma once
#include "PgTest.h"
#include "pos/core/PosStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

// A copy of the local-store template that the build laid out, in a folder of
// its own; removed at the end.
class LocalStoreCopy {
public:
    LocalStoreCopy()
    {
        m_file = m_dir.filePath(QStringLiteral("Velto.mdb"));
        QFile::copy(QStringLiteral(VELTO_STORE_TEMPLATE), m_file);
    }
    const QString &file() const { return m_file; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QString m_file;
};

// The local store opened on a fresh copy of the template.
inline std::unique_ptr<till::LocalStore> openLocalCopy(const LocalStoreCopy &copy, const QString &connection)
{
    auto store = std::make_unique<till::LocalStore>(connection);
    store->open(copy.file());
    return store;
}
