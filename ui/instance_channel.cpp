#include "ui/instance_channel.h"

#include "app/framework/document.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr QByteArrayView magic = "ZELOPEN1";
constexpr qsizetype header_size = 8 + 4;
constexpr qsizetype max_request_size = header_size + instance_channel::max_path_bytes;

int remaining_ms(const QDeadlineTimer& deadline)
{
    return static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
}

// Whether the process at the other end of a connected local socket runs as this user. The
// socket's folder and permissions already keep other users out; this also covers a socket
// that another user planted where ours should be.
bool peer_is_same_user(qintptr descriptor)
{
#ifdef SO_PEERCRED
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
#else
    Q_UNUSED(descriptor);
    return true;
#endif
}

// Whether a live instance answers at `name`; a socket file left by one that ended does not.
bool instance_is_running(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    return probe.waitForConnected(1000);
}

} // namespace

namespace instance_channel {

QString socket_name()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/zeledit-%1").arg(::getuid());
}

QByteArray encode_open_request(const QString& absolute_path)
{
    const QByteArray path = absolute_path.toUtf8();
    QByteArray request;
    request.reserve(header_size + path.size());
    request.append(magic);
    const quint32 length = qToBigEndian(static_cast<quint32>(path.size()));
    request.append(reinterpret_cast<const char*>(&length), sizeof length);
    request.append(path);
    return request;
}

DecodedRequest decode_open_request(const QByteArray& bytes)
{
    using Status = DecodedRequest::Status;
    const qsizetype magic_bytes = std::min(bytes.size(), magic.size());
    if (QByteArrayView(bytes).first(magic_bytes) != magic.first(magic_bytes))
        return {Status::malformed, {}};
    if (bytes.size() < header_size)
        return {Status::incomplete, {}};

    const quint32 length = qFromBigEndian<quint32>(bytes.constData() + magic.size());
    if (length == 0 || length > static_cast<quint32>(max_path_bytes))
        return {Status::malformed, {}};
    const qsizetype total = header_size + static_cast<qsizetype>(length);
    if (bytes.size() < total)
        return {Status::incomplete, {}};
    if (bytes.size() > total)
        return {Status::malformed, {}};

    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString path = utf8.decode(QByteArrayView(bytes).sliced(header_size));
    if (utf8.hasError() || path.contains(QChar(u'\0')) || !path.startsWith(u'/'))
        return {Status::malformed, {}};
    return {Status::complete, path};
}

bool hand_over(const QString& path, const QString& socket_name, int timeout_ms)
{
    const QString absolute = absolute_document_path(path);
    if (absolute.isEmpty() || absolute.toUtf8().size() > max_path_bytes)
        return false;

    const QDeadlineTimer deadline(timeout_ms);
    QLocalSocket socket;
    socket.connectToServer(socket_name);
    if (!socket.waitForConnected(remaining_ms(deadline)) || !peer_is_same_user(socket.socketDescriptor()))
        return false;
    socket.write(encode_open_request(absolute));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remaining_ms(deadline)))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(remaining_ms(deadline)))
            return false;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == acknowledgement;
}

} // namespace instance_channel

InstanceServer::InstanceServer(QString socket_name, QObject* parent)
    : QObject(parent), socket_name_(std::move(socket_name)), server_(new QLocalServer(this))
{
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(max_open_connections);
    connect(server_, &QLocalServer::newConnection, this, &InstanceServer::accept_connections);
}

InstanceServer::~InstanceServer()
{
    // The connections go first, while their bookkeeping still has an object to count in.
    delete server_;
}

bool InstanceServer::listen()
{
    if (server_->isListening())
        return true;
    // Listening replaces whatever socket file is there, so a live instance must be asked first.
    if (instance_is_running(socket_name_))
        return false;
    QLocalServer::removeServer(socket_name_);
    return server_->listen(socket_name_);
}

bool InstanceServer::is_listening() const
{
    return server_->isListening();
}

void InstanceServer::accept_connections()
{
    using instance_channel::DecodedRequest;
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (open_connections_ >= max_open_connections || !peer_is_same_user(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++open_connections_;
        connect(socket, &QObject::destroyed, this, [this] { --open_connections_; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);

        const auto drop = [socket] {
            socket->abort();
            socket->deleteLater();
        };
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, drop);
        deadline->start(request_timeout_ms_);

        auto received = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, received, deadline, drop] {
            // Never more than one whole request is held, whatever the client sends.
            const qsizetype room = max_request_size + 1 - received->size();
            received->append(socket->read(std::max<qsizetype>(room, 0)));
            const DecodedRequest request = instance_channel::decode_open_request(*received);
            switch (request.status) {
            case DecodedRequest::Status::incomplete:
                return;
            case DecodedRequest::Status::malformed:
                drop();
                return;
            case DecodedRequest::Status::complete:
                deadline->stop();
                disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
                socket->putChar(instance_channel::acknowledgement);
                socket->disconnectFromServer();
                emit open_requested(request.path);
                return;
            }
        });
    }
}
