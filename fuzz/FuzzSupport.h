#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

// What the fuzz harnesses share: the Qt application object, reading the
// fuzzer's bytes as typed pieces, and failing a property loudly.
namespace fuzz
{

enum class AppKind { Core, Gui };

// Creates the application object once (the Gui kind on the offscreen
// platform) and silences Qt's warnings, which malformed input makes by the
// thousand. Call from LLVMFuzzerInitialize.
void startQt(AppKind kind);

// A path in a temporary folder of this process; `name` may hold subfolders,
// which are created.
QString scratchPath(const QString &name);

// A broken property: prints what and the details, then aborts, so libFuzzer
// keeps the input as a crash.
[[noreturn]] void fail(const char *what, const QString &details = {});

// The input split at the byte 0x1f (unit separator) into at most `parts`
// pieces; the last piece keeps the rest, separators included. Missing
// pieces are empty.
QList<QByteArray> splitInput(const uint8_t *data, size_t size, int parts);

// Reads typed values from the front of the input; past the end every value
// is 0 and every text empty.
class Input
{
public:
    Input(const uint8_t *data, size_t size) : m_data(data), m_size(size) {}
    uint8_t byte();
    uint32_t uint32();
    double float64();
    bool empty() const { return m_pos >= m_size; }
    // The bytes not read yet.
    QByteArray rest();
    // The rest as UTF-16 code units, unpaired surrogates included.
    QString restUtf16();

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace fuzz

// Defines LLVMFuzzerInitialize for a harness that needs only the application
// object: FUZZ_QT_INIT(Core) or FUZZ_QT_INIT(Gui).
#define FUZZ_QT_INIT(kind)                                                                                         \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                                           \
    {                                                                                                              \
        ::fuzz::startQt(::fuzz::AppKind::kind);                                                                    \
        return 0;                                                                                                  \
    }

#define FUZZ_CHECK(condition, details)                                                                             \
    do {                                                                                                           \
        if (!(condition))                                                                                          \
            ::fuzz::fail(#condition, details);                                                                     \
    } while (false)
