#pragma once
#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures of reports: embedded in templates (PNG or JPEG bytes) or given by
// data fields. Their size is read from the header without decoding them, so
// limits are checked before any memory is spent; they are decoded only to be
// drawn, no larger than they are drawn, and kept in a bounded cache.

// Limits on decoded pictures. A picture needs four bytes a pixel once decoded:
// 25 million pixels (5000 x 5000) are 100 MB, and the pictures of one
// template together at most 400 MB. Templates with larger pictures are
// refused when read; larger pictures from data are not shown.
inline constexpr int MaxReportPictureSide = 10000;                   // pixels, width or height
inline constexpr qint64 MaxReportPicturePixels = 25'000'000;         // one picture
inline constexpr qint64 MaxReportTemplatePicturePixels = 100'000'000; // all pictures of a template

// The size the picture's header gives (nothing decoded); invalid when the
// bytes are not a picture whose size can be read.
QSize reportPictureSize(const QByteArray &bytes);

// Why a picture of `size` pixels may not be decoded, as a sentence part
// ("is 12000 x 80 pixels, wider or taller than 10000"); empty when it may.
QString reportPictureSizeProblem(const QSize &size);

// Decodes a picture whose size is within the limits, scaled down to
// `drawnSize` pixels when that is smaller (an invalid size: as large as it
// is). Null when the bytes are no picture or it is too large.
QImage decodeReportPicture(const QByteArray &bytes, const QSize &drawnSize = QSize());

// How many pictures this process has decoded so far (all threads). Tells
// tests and diagnostics that pictures are decoded only when drawn.
quint64 reportPictureDecodeCount();

// Decoded pictures by their bytes, up to a total size; the least recently
// used go first. A picture is decoded again only when it is drawn larger
// than it was decoded. Not thread-safe.
class ReportPictureCache
{
public:
    explicit ReportPictureCache(qint64 maxBytes = 256 * 1024 * 1024);

    // The size of the picture (from its header, read once); invalid when it
    // cannot be drawn: not a picture, or too large.
    QSize pictureSize(const QByteArray &bytes);
    // The picture decoded for drawing at `drawnSize` device pixels (at most
    // its own size); null when it cannot be drawn.
    QImage picture(const QByteArray &bytes, const QSize &drawnSize);
    void clear();

private:
    struct Entry {
        QByteArray bytes; // keeps the key's data alive, so its address is not reused
        QSize size;       // of the picture; invalid: cannot be drawn
        QImage image;     // null until drawn
    };
    Entry *entry(const QByteArray &bytes);

    QCache<const char *, Entry> m_entries;
};
