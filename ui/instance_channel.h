#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;

// The hand-over of a file to the program's running instance. The first instance listens on a
// local socket that only its own user can reach; a later start with a file sends the file's
// path there and ends once the running instance has confirmed it.
//
// A request is "ZELOPEN1", the path's length in UTF-8 bytes as a 32-bit big-endian number,
// then the absolute path in UTF-8. The answer is one acknowledging byte.
namespace instance_channel {

inline constexpr int max_path_bytes = 16384;
inline constexpr char acknowledgement = '\x06';

// The socket of this user's running instance: in the user's private runtime folder, named
// with the user id.
QString socket_name();

QByteArray encode_open_request(const QString& absolute_path);

struct DecodedRequest {
    enum class Status {
        incomplete, // a prefix of a well-formed request: wait for more
        complete,
        malformed,
    };
    Status status = Status::incomplete;
    QString path; // when complete
};
DecodedRequest decode_open_request(const QByteArray& bytes);

// Sends `path`, made absolute, to the instance serving `socket_name`. True when it confirmed
// the request within `timeout_ms`; false when there is none, it is not this user's, or it
// does not answer in time.
bool hand_over(const QString& path, const QString& socket_name, int timeout_ms = 5000);

} // namespace instance_channel

// The running instance's end: accepts well-formed requests from the same user and reports
// each path once. A client that sends too much, something malformed, or nothing in time is
// dropped without an answer.
class InstanceServer : public QObject {
    Q_OBJECT

public:
    static constexpr int default_request_timeout_ms = 3000;
    static constexpr int max_open_connections = 8;

    explicit InstanceServer(QString socket_name, QObject* parent = nullptr);
    ~InstanceServer() override;

    // Starts serving. False when another live instance serves the name or the socket cannot be
    // made; a socket left behind by an instance that has ended is replaced.
    bool listen();
    bool is_listening() const;
    const QString& socket_name() const { return socket_name_; }

    void set_request_timeout(int milliseconds) { request_timeout_ms_ = milliseconds; }

signals:
    void open_requested(const QString& path);

private:
    void accept_connections();

    QString socket_name_;
    QLocalServer* server_;
    int request_timeout_ms_ = default_request_timeout_ms;
    int open_connections_ = 0;
};
