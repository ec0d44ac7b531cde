#pragma once

// A loopback TCP proxy in front of the test server's Unix socket that can break a connection at a
// COMMIT: either after the server has answered it (the reply is dropped, so the client cannot
// tell whether the commit happened) or before the server gets it. It can also refuse new
// connections for a while (the server unreachable).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

class CommitCutProxy {
public:
    enum class Cut { None, DropReply, DropCommit };

    CommitCutProxy(const QString& socketDir, int serverPort)
        : m_socketPath(QStringLiteral("%1/.s.PGSQL.%2").arg(socketDir).arg(serverPort).toLocal8Bit()) {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }
    ~CommitCutProxy() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_acceptor.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::thread& t : m_relays)
            t.join();
    }

    int Port() const { return m_port; }
    // A URI of the test server's database reached through this proxy.
    QString Uri(const QString& database) const {
        return QStringLiteral("postgresql://telvar@127.0.0.1:%1/%2?sslmode=disable&gssencmode=disable")
            .arg(m_port)
            .arg(database);
    }
    // The next COMMIT seen is cut this way (once).
    void CutNextCommit(Cut cut) { m_cut = int(cut); }
    // New connections are closed at once while set.
    void RefuseConnections(bool refuse) { m_refuse = refuse; }
    int CommitsCut() const { return m_cutCount; }

private:
    QByteArray m_socketPath;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_cut{int(Cut::None)};
    std::atomic<bool> m_refuse{false};
    std::atomic<int> m_cutCount{0};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_relays;

    void AcceptLoop() {
        for (;;) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0 || m_stop) {
                if (client >= 0)
                    ::close(client);
                return;
            }
            if (m_refuse) {
                ::close(client);
                continue;
            }
            const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, m_socketPath.constData(), sizeof address.sun_path - 1);
            if (::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(server);
                ::close(client);
                continue;
            }
            std::lock_guard<std::mutex> lock(m_mutex);
            m_relays.emplace_back([this, client, server] { Relay(client, server); });
        }
    }

    static bool SendAll(int fd, const char* data, size_t size) {
        while (size > 0) {
            const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            data += sent;
            size -= size_t(sent);
        }
        return true;
    }

    static quint32 BigEndian(const char* p) {
        return (quint32(quint8(p[0])) << 24) | (quint32(quint8(p[1])) << 16) | (quint32(quint8(p[2])) << 8) |
               quint32(quint8(p[3]));
    }

    void Relay(int client, int server) {
        QByteArray pending;      // client bytes not yet forwarded (an incomplete message)
        bool startup = true;     // the untyped start-up messages come first
        bool awaitReply = false; // a cut COMMIT was forwarded: its reply is dropped
        for (bool open = true; open && !m_stop;) {
            pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(fds, 2, 200) <= 0)
                continue;
            char buffer[65536];
            if (fds[1].revents) {
                const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
                if (got <= 0 || awaitReply)
                    break; // the reply to the cut COMMIT never reaches the client
                open = SendAll(client, buffer, size_t(got));
            }
            if (fds[0].revents) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                pending.append(buffer, got);
                for (;;) {
                    const int header = startup ? 0 : 1;
                    if (pending.size() < header + 4)
                        break;
                    const qsizetype length = qsizetype(BigEndian(pending.constData() + header)) + header;
                    if (pending.size() < length)
                        break;
                    const QByteArray message = pending.left(length);
                    pending.remove(0, length);
                    if (startup) {
                        // SSL and GSS requests (80877103, 80877104) precede the real start-up message.
                        const quint32 code = message.size() >= 8 ? BigEndian(message.constData() + 4) : 0;
                        startup = code == 80877103u || code == 80877104u;
                    } else if (message.at(0) == 'Q' && message.toUpper().contains("COMMIT") &&
                               m_cut != int(Cut::None)) {
                        const Cut cut = Cut(m_cut.exchange(int(Cut::None)));
                        ++m_cutCount;
                        if (cut == Cut::DropCommit) {
                            open = false;
                            break;
                        }
                        awaitReply = true;
                    }
                    if (!SendAll(server, message.constData(), size_t(message.size()))) {
                        open = false;
                        break;
                    }
                }
            }
        }
        if (awaitReply) {
            // Let the server finish the commit it was sent before the connection goes.
            pollfd fd{server, POLLIN, 0};
            ::poll(&fd, 1, 2000);
        }
        ::close(client);
        ::close(server);
    }
};
