#pragma once
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

// A tiny HTTP server on the loopback interface for tests: answers GET requests
// from a table of path → (status, body) and records the paths asked for.
// It runs on the test's thread; the code under test serves it from its own
// event loop while it waits for the answer.
class HttpStub {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
    };

    HttpStub()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                s->setParent(&m_server);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
            }
        });
    }

    bool listening() const { return m_server.isListening(); }
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void set(const QString &path, int status, const QByteArray &body) { m_answers[path] = {status, body}; }
    // Requests are accepted and read but never answered.
    void silence() { m_silent = true; }
    const QStringList &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *s)
    {
        QByteArray &buf = m_buffers[s];
        buf += s->readAll();
        if (!buf.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> line = buf.left(buf.indexOf("\r\n")).split(' ');
        const QString path = line.size() > 1 ? QString::fromLatin1(line.at(1)) : QString();
        m_requests << path;
        m_buffers.remove(s);
        if (m_silent)
            return;
        const Answer a = m_answers.value(path, Answer{404, "not found"});
        QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Error")
                           + "\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(a.body.size())
                           + "\r\nConnection: close\r\n\r\n" + a.body;
        s->write(reply);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QStringList m_requests;
    bool m_silent = false;
};
