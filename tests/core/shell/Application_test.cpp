/*
 * Checks what happens to an error that reaches the top of the program: it is shown, answered with
 * a reconnect, or ends the program. The first tests feed made-up errors and a scripted reconnect
 * to ApplicationErrorOutcome and to TApplicationErrorHandler, which adds a count and state that
 * last across errors. The SharedConnection tests then kill the real server session, take the error
 * of the next query and let the real reconnect work or fail. A MessageRecorder collects the
 * messages, so the tests can compare their caption, text and icon.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "common/ServerConnection.h"
#include "core/shell/Application.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QGuiApplication>

#include <stdexcept>

namespace
{
// Compared character by character, including the full-width stop at the end.
const QString LostMessage = QStringLiteral("Can not connected the server,system exit。");

// 57P01 is the PostgreSQL code for a session ended by an administrator, which has to count as a
// lost connection.
DbError lostConnection()
{
    return DbError(QStringLiteral("server closed the connection unexpectedly"), QStringLiteral("57P01"));
}
} // namespace

TEST(ApplicationErrorHandler, DecidesByTheKindOfError)
{
    // An error that is merely shown uses this name as its caption, while the message before the
    // program ends has the fixed caption "hit".
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Pelko POS System"));
    struct Case {
        const char *what;
        std::function<void()> raise;
        int reconnectResult; // 1 true, 0 false, -1 throws
        TErrorOutcome outcome;
        int reconnects;
        QString caption; // of the one message; empty: no message
        QString text;
        MsgIcon icon;
    };
    // Codes decide between the database errors: 23505, a duplicate key, is only shown and starts
    // no reconnect, while 57P01 and 08001 start exactly one. A reconnect that returns false and
    // one that throws both lead to Terminate with the same message.
    const QList<Case> cases{
        {"a failed conversion in a dialog", [] { throw std::runtime_error("'abc' is not a valid number"); }, 1,
         TErrorOutcome::Shown, 0, "Pelko POS System", "'abc' is not a valid number", MsgIcon::Error},
        {"a database error on a working connection",
         [] { throw DbError("duplicate key value violates unique constraint", "23505"); }, 1, TErrorOutcome::Shown, 0,
         "Pelko POS System", "duplicate key value violates unique constraint", MsgIcon::Error},
        {"a lost connection that comes back", [] { throw lostConnection(); }, 1, TErrorOutcome::Reconnected, 1, "", "",
         MsgIcon::None},
        {"a lost connection that stays lost", [] { throw lostConnection(); }, 0, TErrorOutcome::Terminate, 1, "hit",
         LostMessage, MsgIcon::Error},
        {"a reconnect that throws", [] { throw DbError("no route to host", "08001"); }, -1, TErrorOutcome::Terminate, 1,
         "hit", LostMessage, MsgIcon::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MessageRecorder messages;
        int reconnects = 0;
        // Counts before it throws or returns, so a failed attempt is counted as well.
        const TReconnect reconnect = [&] {
            ++reconnects;
            if (c.reconnectResult < 0)
                throw DbError("still down", "08006");
            return c.reconnectResult == 1;
        };
        TErrorOutcome outcome{};
        // The error is really thrown and caught as std::exception, so the decision has to find the
        // actual type behind that reference.
        try {
            c.raise();
        } catch (const std::exception &e) {
            outcome = ApplicationErrorOutcome(e, reconnect);
        }
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(reconnects, c.reconnects);
        if (c.caption.isEmpty() && c.text.isEmpty()) {
            EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        } else {
            // Fatal, because last() below needs a recorded message.
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_EQ(messages.last().caption, c.caption);
            EXPECT_EQ(messages.last().text, c.text);
            EXPECT_EQ(messages.last().icon, c.icon);
            EXPECT_EQ(messages.last().buttons, MsgButtons::Ok);
        }
    }
}

TEST(ApplicationErrorHandler, StaysAttachedAfterEveryError)
{
    MessageRecorder messages;
    bool serverUp = true;
    // The lambda reads serverUp by reference, so changing the variable later changes what the next
    // reconnect returns.
    TApplicationErrorHandler handler([&] { return serverUp; });

    EXPECT_EQ(handler.handle(std::runtime_error("first")), TErrorOutcome::Shown);
    EXPECT_TRUE(handler.attached());
    // A lost connection afterwards is still caught and reconnected.
    EXPECT_EQ(handler.handle(lostConnection()), TErrorOutcome::Reconnected);
    EXPECT_TRUE(handler.attached());
    EXPECT_EQ(handler.handle(DbError("syntax error", "42601")), TErrorOutcome::Shown);
    // Only the lost connection added to the count; the two other errors did not try a reconnect.
    EXPECT_EQ(handler.reconnects(), 1);
    EXPECT_FALSE(handler.terminated());

    serverUp = false;
    EXPECT_EQ(handler.handle(lostConnection()), TErrorOutcome::Terminate);
    EXPECT_TRUE(handler.terminated());
    EXPECT_TRUE(handler.attached());
    // Attempts are counted, not successes: one worked and one failed.
    EXPECT_EQ(handler.reconnects(), 2);
    // Four errors leave three messages, because the successful reconnect is silent.
    EXPECT_EQ(messages.texts(), (QStringList{"first", "syntax error", LostMessage}));
}

TEST(ApplicationErrorHandler, AnErrorOfItsOwnReconnectDoesNotReenterIt)
{
    MessageRecorder messages;
    // The lambda needs the handler before it exists, so it goes through this pointer, which is set
    // before the first handle() call.
    TApplicationErrorHandler *self = nullptr;
    TErrorOutcome inner{};
    // Starts as true, so finding false later proves that the reconnect ran and that the handler
    // was detached during it.
    bool attachedDuring = true;
    TApplicationErrorHandler handler([&] {
        attachedDuring = self->attached();
        // The reconnect's own failure reaches the handler while it runs.
        inner = self->handle(DbError("could not connect to server", "08001"));
        return true;
    });
    self = &handler;

    EXPECT_EQ(handler.handle(lostConnection()), TErrorOutcome::Reconnected);
    EXPECT_FALSE(attachedDuring);
    EXPECT_EQ(inner, TErrorOutcome::Shown); // shown only, no second reconnect
    // The inner 08001 would start a reconnect of its own outside this situation. The count of 1
    // shows that it did not, which is what stops an endless chain of reconnects.
    EXPECT_EQ(handler.reconnects(), 1);
    EXPECT_TRUE(handler.attached());
    EXPECT_EQ(messages.texts(), QStringList{"could not connect to server"});
}

// The program's shared connection on a test account set.
class SharedConnection : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        // LoginContext is global, so it is saved before the tests change it and put back in
        // TearDown.
        m_saved = LoginContext;
        ASSERT_TRUE(ConnectServer(QString::fromLatin1(TDMFM::ConnectionName), server().serverName(),
                                  server().appUser(), dbName(), server().appPassword()));
        // The reconnect takes its database from here, so it has to name the test's own account
        // set.
        LoginContext.DBName = dbName();
    }
    void TearDown() override
    {
        pgClose(QString::fromLatin1(TDMFM::ConnectionName));
        LoginContext = m_saved;
        PgTest::TearDown();
    }
    // Ends the shared connection's server session from another session.
    void killSharedBackend()
    {
        // Asked over the shared connection itself, because pg_backend_pid() returns the process of
        // the session that runs it. The kill then goes through db(), which is a different session.
        const int pid = sqlScalar(DMFM.PADOConnetion1(), "select pg_backend_pid()").toInt();
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(sqlScalar(db(), "select pg_terminate_backend(:pid)", {{"pid", pid}}).toBool());
        m_killedPid = pid;
    }
    // The error the next query on the dead connection raises.
    std::optional<DbError> nextQueryError()
    {
        // The client learns of the dead session only when it next uses it, so a simple query is
        // enough to raise the error. An empty result means that the query worked, so callers check
        // for a value before they use it.
        try {
            sqlExec(DMFM.PADOConnetion1(), "select count(*) from JBUser");
        } catch (const DbError &e) {
            return e;
        }
        return std::nullopt;
    }
    TLoginContext m_saved;
    int m_killedPid = 0;
};

TEST_F(SharedConnection, AKilledBackendIsReconnectedExactlyOnce)
{
    MessageRecorder messages;
    killSharedBackend();
    const std::optional<DbError> error = nextQueryError();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->connectionLost()) << error->message().toStdString();

    int reconnects = 0;
    // Wraps the real reconnect only to count its calls.
    const TErrorOutcome outcome = ApplicationErrorOutcome(*error, [&] {
        ++reconnects;
        return ReconnectSharedConnection();
    });
    EXPECT_EQ(outcome, TErrorOutcome::Reconnected);
    EXPECT_EQ(reconnects, 1);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();

    // Back on the account set, in a new session, with the 15-second time-out.
    const QSqlDatabase shared = DMFM.PADOConnetion1();
    EXPECT_EQ(sqlScalar(shared, "select current_database()").toString(), dbName());
    // A different process number proves that this is a new session and not the old one still
    // answering.
    EXPECT_NE(sqlScalar(shared, "select pg_backend_pid()").toInt(), m_killedPid);
    EXPECT_TRUE(shared.connectOptions().contains("connect_timeout=15")) << shared.connectOptions().toStdString();
    EXPECT_TRUE(shared.connectOptions().contains("statement_timeout")) << shared.connectOptions().toStdString();
}

TEST_F(SharedConnection, AServerThatStaysAwayEndsTheProgram)
{
    struct Case {
        const char *what;
        std::function<void()> breakIt;
    };
    // Each case breaks one thing the reconnect depends on. Copies of a QSqlDatabase share one
    // connection, so setPort on the returned copy changes the shared one; the other case names a
    // database that does not exist.
    const QList<Case> cases{
        {"the server no longer answers", [] { DMFM.PADOConnetion1().setPort(1); }},
        {"the account set has gone", [] { LoginContext.DBName = QStringLiteral("t_gone_account_set"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Connects anew in each round, because the case before left a dead connection and a wrong
        // port or name behind.
        ASSERT_TRUE(ConnectServer(QString::fromLatin1(TDMFM::ConnectionName), server().serverName(),
                                  server().appUser(), dbName(), server().appPassword()));
        LoginContext.DBName = dbName();
        killSharedBackend();
        const std::optional<DbError> error = nextQueryError();
        ASSERT_TRUE(error.has_value());
        // Done after the query failed, so the error is the ordinary one of a killed session and
        // only the reconnect meets the broken setting.
        c.breakIt();

        MessageRecorder messages;
        // Built without a function, the handler uses its default reconnect, which really tries the
        // server here.
        TApplicationErrorHandler handler;
        EXPECT_EQ(handler.handle(*error), TErrorOutcome::Terminate);
        EXPECT_EQ(handler.reconnects(), 1);
        EXPECT_TRUE(handler.terminated());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().caption, "hit");
        EXPECT_EQ(messages.last().text, LostMessage);
        EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    }
}
