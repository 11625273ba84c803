/*
 * Gives the harnesses their Qt application object, a per-process scratch folder, an abort on a
 * broken property, and readers that turn raw fuzzer bytes into values. Input keeps a single cursor
 * that each read moves forward, so the order of the calls decides which bytes become which value.
 */
#include "FuzzSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz
{

namespace
{
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", qPrintable(message));
        std::abort();
    }
}
} // namespace

void startQt(AppKind kind)
{
    // A later call changes nothing, even with another kind: the first application object stays.
    if (QCoreApplication::instance())
        return;
    // Must come before the application object is built, as Qt picks its platform plugin then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    // Kept for the whole run: the application object must outlive every input.
    static int argc = 1;
    // Static because Qt keeps using argc and argv for as long as the application object lives.
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (kind == AppKind::Gui)
        new QGuiApplication(argc, argv);
    else
        new QCoreApplication(argc, argv);
}

QString scratchPath(const QString &name)
{
    // Removed at a normal exit; scripts/fuzz.sh points TMPDIR at a folder of
    // its own (on tmpfs) and removes what crashed runs leave.
    static const QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder", dir.errorString());
    const QString path = dir.filePath(name);
    // Only the parent folder is made; the file itself is left to the caller.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        fail("cannot create a temporary folder", path);
    return path;
}

void fail(const char *what, const QString &details)
{
    std::fprintf(stderr, "\n==== property broken: %s\n", what);
    if (!details.isEmpty())
        std::fprintf(stderr, "%s\n", details.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

QList<QByteArray> splitInput(const uint8_t *data, size_t size, int parts)
{
    QList<QByteArray> out;
    const char *p = reinterpret_cast<const char *>(data);
    const char *end = p + size;
    // With parts = 3, a 1f b 1f c 1f d gives a, b and "c 1f d".
    while (int(out.size()) < parts - 1) {
        const void *sep = p < end ? std::memchr(p, 0x1f, size_t(end - p)) : nullptr;
        if (!sep)
            break;
        out << QByteArray(p, static_cast<const char *>(sep) - p);
        p = static_cast<const char *>(sep) + 1;
    }
    out << QByteArray(p, end - p);
    while (int(out.size()) < parts)
        out << QByteArray();
    return out;
}

uint8_t Input::byte()
{
    return m_pos < m_size ? m_data[m_pos++] : 0;
}

uint32_t Input::uint32()
{
    uint32_t v = 0;
    // First byte highest, zeros once the input ends: 01 02 alone reads as 0x01020000.
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | byte();
    return v;
}

double Input::float64()
{
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | byte();
    double d;
    // Any bit pattern passes through, so callers can get NaN and infinities.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QByteArray Input::rest()
{
    const QByteArray out(reinterpret_cast<const char *>(m_data) + m_pos, qsizetype(m_size - m_pos));
    m_pos = m_size;
    return out;
}

QString Input::restUtf16()
{
    const QByteArray bytes = rest();
    QString out;
    out.reserve(bytes.size() / 2);
    // Low byte first: 41 00 becomes U+0041. An odd last byte is dropped.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out.append(QChar(char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8))));
    return out;
}

} // namespace fuzz
