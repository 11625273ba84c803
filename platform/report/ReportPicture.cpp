#include "platform/report/ReportPicture.h"

#include <QBuffer>
#include <QImageReader>

#include <atomic>

namespace
{

std::atomic<quint64> decodes{0};

// A reader of picture bytes in memory.
struct PictureReader {
    explicit PictureReader(const QByteArray &bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        reader.setDevice(&buffer);
    }

    QBuffer buffer; // before the reader, which reads from it until destroyed
    QImageReader reader;
};

} // namespace

QSize reportPictureSize(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QSize();
    return PictureReader(bytes).reader.size();
}

QString reportPictureSizeProblem(const QSize &size)
{
    if (!size.isValid() || size.isEmpty())
        return QStringLiteral("is not a picture whose size can be read");
    if (size.width() > MaxReportPictureSide || size.height() > MaxReportPictureSide)
        return QStringLiteral("is %1 x %2 pixels, wider or taller than %3")
            .arg(size.width())
            .arg(size.height())
            .arg(MaxReportPictureSide);
    if (qint64(size.width()) * size.height() > MaxReportPicturePixels)
        return QStringLiteral("is %1 x %2 pixels, more than %3 million")
            .arg(size.width())
            .arg(size.height())
            .arg(MaxReportPicturePixels / 1'000'000);
    return QString();
}

QImage decodeReportPicture(const QByteArray &bytes, const QSize &drawnSize)
{
    if (bytes.isEmpty())
        return QImage();
    PictureReader picture(bytes);
    QImageReader &reader = picture.reader;
    const QSize size = reader.size();
    if (!reportPictureSizeProblem(size).isEmpty())
        return QImage();
    ++decodes;
    QImage image;
    if (!reader.read(&image))
        return QImage();
    // Scaled after decoding, in true colour: scaling pictures of one bit or
    // a palette a pixel (and the readers' own scaled decoding) loses their colours.
    if (drawnSize.isValid() && !drawnSize.isEmpty()) {
        const QSize scaled = drawnSize.boundedTo(image.size());
        if (scaled != image.size()) {
            if (image.depth() < 16)
                image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
            image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    return image;
}

quint64 reportPictureDecodeCount()
{
    return decodes.load();
}

// ---------------------------------------------------------------- cache

ReportPictureCache::ReportPictureCache(qint64 maxBytes) : m_entries(maxBytes)
{
}

ReportPictureCache::Entry *ReportPictureCache::entry(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    // The entry holds the bytes, so no other picture can have their address
    // while it lives: the address is the key.
    Entry *e = m_entries.object(bytes.constData());
    if (e && e->bytes.size() == bytes.size())
        return e;
    auto *created = new Entry{bytes, reportPictureSize(bytes), QImage()};
    if (!reportPictureSizeProblem(created->size).isEmpty())
        created->size = QSize();
    const char *key = bytes.constData();
    if (!m_entries.insert(key, created, bytes.size()))
        return nullptr; // larger than the whole cache; insert() deleted it
    return created;
}

QSize ReportPictureCache::pictureSize(const QByteArray &bytes)
{
    if (const Entry *e = entry(bytes))
        return e->size;
    const QSize size = reportPictureSize(bytes);
    return reportPictureSizeProblem(size).isEmpty() ? size : QSize();
}

QImage ReportPictureCache::picture(const QByteArray &bytes, const QSize &drawnSize)
{
    Entry *e = entry(bytes);
    if (!e)
        return decodeReportPicture(bytes, drawnSize);
    if (!e->size.isValid())
        return QImage();
    const QSize wanted = drawnSize.isValid() && !drawnSize.isEmpty() ? drawnSize.boundedTo(e->size) : e->size;
    if (!e->image.isNull() && e->image.width() >= wanted.width() && e->image.height() >= wanted.height())
        return e->image;
    const QImage image = decodeReportPicture(bytes, e->image.isNull() ? wanted : wanted.expandedTo(e->image.size()));
    // Replaced with its new cost (a picture that does not decode is remembered as such).
    auto *replaced = new Entry{e->bytes, image.isNull() ? QSize() : e->size, image};
    const char *key = bytes.constData();
    m_entries.insert(key, replaced, bytes.size() + image.sizeInBytes());
    return image;
}

void ReportPictureCache::clear()
{
    m_entries.clear();
}
