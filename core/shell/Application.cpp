#include "core/shell/Application.h"

#include "common/ServerConnection.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

#include <QRegularExpression>
#include <QSqlDatabase>

namespace
{
const char *const LostServer = "Can not connected the server,system exit。";
constexpr int ReconnectTimeoutSeconds = 15;

QString errorText(const std::exception &error)
{
    if (const auto *db = dynamic_cast<const DbError *>(&error))
        return db->message();
    return QString::fromUtf8(error.what());
}

// The connection's options with its connect time-out set to `seconds`; the
// other options (statement time-out, application name) stay.
QString withConnectTimeout(const QString &options, int seconds)
{
    static const QRegularExpression timeout(QStringLiteral("connect_timeout\\s*=\\s*\\d+"));
    const QString value = QStringLiteral("connect_timeout=%1").arg(seconds);
    QString result = options;
    if (result.contains(timeout))
        return result.replace(timeout, value);
    return result.isEmpty() ? value : value + QLatin1Char(';') + result;
}
} // namespace

void ShowApplicationError(const QString &text)
{
    MessageService::current().show(QGuiApplication::applicationDisplayName(), text, MsgIcon::Error, MsgButtons::Ok);
}

TErrorOutcome ApplicationErrorOutcome(const std::exception &error, const TReconnect &reconnect)
{
    const auto *dbError = dynamic_cast<const DbError *>(&error);
    if (!dbError || !dbError->connectionLost()) {
        ShowApplicationError(errorText(error));
        return TErrorOutcome::Shown;
    }
    bool ok = false;
    try {
        ok = reconnect && reconnect();
    } catch (...) {
        ok = false;
    }
    if (ok)
        return TErrorOutcome::Reconnected;
    MessageService::current().show(QStringLiteral("hit"), QString::fromUtf8(LostServer), MsgIcon::Error,
                                   MsgButtons::Ok);
    return TErrorOutcome::Terminate;
}

bool ReconnectSharedConnection()
{
    try {
        QSqlDatabase db = DMFM.PADOConnetion1();
        if (!db.isValid() || db.hostName().isEmpty())
            return false; // never connected: there is nothing to reconnect to
        db.close();
        db.setConnectOptions(withConnectTimeout(db.connectOptions(), ReconnectTimeoutSeconds));
        if (!db.open())
            return false;
        if (!LoginContext.DBName.isEmpty() && !UseDatabase(db, LoginContext.DBName))
            return false;
        return db.isOpen();
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------

TApplicationErrorHandler::TApplicationErrorHandler(TReconnect reconnect) : m_reconnect(std::move(reconnect)) {}

TErrorOutcome TApplicationErrorHandler::handle(const std::exception &error)
{
    if (m_handling) {
        // Detached: an error raised while the handler runs is only shown.
        ShowApplicationError(errorText(error));
        return TErrorOutcome::Shown;
    }
    struct Attach {
        bool &handling;
        ~Attach() { handling = false; }
    } attach{m_handling};
    m_handling = true;

    const auto *dbError = dynamic_cast<const DbError *>(&error);
    if (dbError && dbError->connectionLost())
        ++m_reconnects;
    const TErrorOutcome outcome = ApplicationErrorOutcome(error, m_reconnect);
    if (outcome == TErrorOutcome::Terminate)
        m_terminated = true;
    return outcome;
}

// ---------------------------------------------------------------------------

TorvexApplication::TorvexApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Velto Management System"));
    setApplicationDisplayName(QStringLiteral("Velto Management System"));
}

TorvexApplication::~TorvexApplication() = default;

TorvexApplication *TorvexApplication::instance()
{
    return qobject_cast<TorvexApplication *>(QCoreApplication::instance());
}

bool TorvexApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        handleError(error);
    } catch (...) {
        handleError(std::runtime_error("An unknown error occurred."));
    }
    return false;
}

TErrorOutcome TorvexApplication::handleError(const std::exception &error)
{
    const TErrorOutcome outcome = m_handler.handle(error);
    if (outcome == TErrorOutcome::Terminate)
        exit(1); // every running event loop ends; start-up code checks terminating()
    return outcome;
}
