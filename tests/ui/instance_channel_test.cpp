#include "ui/instance_channel.h"

#include "tests/ui/window_test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <future>

namespace {

using Status = instance_channel::DecodedRequest::Status;

QByteArray with_length(const QByteArray& payload, quint32 length)
{
    QByteArray bytes("ZELOPEN1");
    const quint32 big_endian = qToBigEndian(length);
    bytes.append(reinterpret_cast<const char*>(&big_endian), 4);
    return bytes + payload;
}

QByteArray request_for(const QByteArray& payload)
{
    return with_length(payload, static_cast<quint32>(payload.size()));
}

// Runs `work` on another thread while this one serves events, as the running instance would.
template <typename Work>
auto while_serving(Work work)
{
    auto result = std::async(std::launch::async, work);
    while (result.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return result.get();
}

class InstanceChannelTest : public ::testing::Test {
protected:
    QString socket() const { return folder.path() + QStringLiteral("/zeledit-test"); }

    // Sends `bytes` as a raw client and waits until the server has closed the connection;
    // returns what it answered.
    QByteArray exchange(const QByteArray& bytes)
    {
        QLocalSocket client;
        client.connectToServer(socket());
        EXPECT_TRUE(client.waitForConnected(2000));
        client.write(bytes);
        client.flush();
        QByteArray answer;
        QElapsedTimer clock;
        clock.start();
        while (client.state() == QLocalSocket::ConnectedState && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            answer += client.readAll();
        }
        answer += client.readAll();
        EXPECT_NE(client.state(), QLocalSocket::ConnectedState) << "the server kept the connection open";
        return answer;
    }

    QTemporaryDir folder;
};

TEST_F(InstanceChannelTest, RequestsCarryOneAbsolutePath)
{
    const QString path = QString::fromUtf8("/tmp/ünï cødé/tänk.hva");
    const QByteArray request = instance_channel::encode_open_request(path);
    const instance_channel::DecodedRequest decoded = instance_channel::decode_open_request(request);
    EXPECT_EQ(decoded.status, Status::complete);
    EXPECT_EQ(decoded.path, path);

    // Every shorter piece of a good request waits for the rest.
    for (qsizetype size = 0; size < request.size(); ++size)
        EXPECT_EQ(instance_channel::decode_open_request(request.first(size)).status, Status::incomplete) << size;

    const std::vector<std::pair<const char*, QByteArray>> malformed{
        {"other magic", QByteArray("ZELOPEN2") + request.mid(8)},
        {"not this protocol", QByteArray("GET / HTTP/1.1\r\n\r\n")},
        {"empty path", with_length({}, 0)},
        {"length beyond the limit", with_length({}, instance_channel::max_path_bytes + 1)},
        {"huge length", with_length({}, 0xFFFFFFFFu)},
        {"bytes after the path", request + "x"},
        {"relative path", request_for("tank.hva")},
        {"NUL in the path", request_for(QByteArray("/tmp/a\0b.hva", 12))},
        {"not UTF-8", request_for("/tmp/\xff\xfe.hva")},
    };
    for (const auto& [name, bytes] : malformed)
        EXPECT_EQ(instance_channel::decode_open_request(bytes).status, Status::malformed) << name;
}

TEST_F(InstanceChannelTest, SocketIsThisUsersAlone)
{
    const QString name = instance_channel::socket_name();
    EXPECT_TRUE(name.endsWith(QStringLiteral("/zeledit-%1").arg(::getuid()))) << name.toStdString();

    InstanceServer server(socket());
    ASSERT_TRUE(server.listen());
    const QFileInfo info(socket());
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.ownerId(), ::getuid());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(info.permissions() & others, QFile::Permissions());
}

TEST_F(InstanceChannelTest, ServerOpensAWellFormedRequestAndAnswers)
{
    InstanceServer server(socket());
    ASSERT_TRUE(server.listen());
    QSignalSpy requested(&server, &InstanceServer::open_requested);

    EXPECT_EQ(exchange(instance_channel::encode_open_request("/data/tank.hva")),
              QByteArray(1, instance_channel::acknowledgement));
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), "/data/tank.hva");
}

TEST_F(InstanceChannelTest, ServerDropsBadAndSilentClientsWithoutAnswer)
{
    InstanceServer server(socket());
    server.set_request_timeout(200);
    ASSERT_TRUE(server.listen());
    QSignalSpy requested(&server, &InstanceServer::open_requested);

    const std::vector<std::pair<const char*, QByteArray>> clients{
        {"garbage", QByteArray("hello there")},
        {"two requests", instance_channel::encode_open_request("/a.hva") + instance_channel::encode_open_request("/b.hva")},
        {"endless stream", request_for(QByteArray(instance_channel::max_path_bytes, '/')) + QByteArray(1 << 20, 'x')},
        {"silent", QByteArray()},
        {"half a header", QByteArray("ZELOP")},
        {"length promised but not sent", with_length("/tmp/a", 100)},
    };
    for (const auto& [name, bytes] : clients) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(exchange(bytes), QByteArray()) << name;
        EXPECT_LT(clock.elapsed(), 3000) << name;
    }
    EXPECT_EQ(requested.size(), 0);

    // Still serving after all that.
    EXPECT_EQ(exchange(instance_channel::encode_open_request("/ok.hva")), QByteArray(1, instance_channel::acknowledgement));
    EXPECT_EQ(requested.size(), 1);
}

TEST_F(InstanceChannelTest, OnlyOneInstanceServesAndALeftOverSocketIsReplaced)
{
    {
        InstanceServer first(socket());
        ASSERT_TRUE(first.listen());
        InstanceServer second(socket());
        EXPECT_FALSE(second.listen());
        EXPECT_TRUE(first.is_listening());
    }
    // A file where the socket should be, with nobody behind it, as a crashed instance leaves.
    QFile stale(socket());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    InstanceServer server(socket());
    EXPECT_TRUE(server.listen());
}

TEST_F(InstanceChannelTest, HandOverDeliversTheAbsolutePath)
{
    InstanceServer server(socket());
    ASSERT_TRUE(server.listen());
    QSignalSpy requested(&server, &InstanceServer::open_requested);

    const QString name = socket();
    EXPECT_TRUE(while_serving([name] { return instance_channel::hand_over("relative/../tank.hva", name); }));
    ASSERT_EQ(requested.size(), 1);
    EXPECT_EQ(requested.at(0).at(0).toString(), QDir::currentPath() + "/tank.hva");
}

TEST_F(InstanceChannelTest, HandOverFailsWithoutAnAnsweringInstance)
{
    const QString name = socket();
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(instance_channel::hand_over("/tmp/tank.hva", name, 2000));
    EXPECT_LT(clock.elapsed(), 1000) << "nobody listens: no waiting";

    // A server that takes the connection but never answers is given up after the timeout.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(name));
    clock.restart();
    EXPECT_FALSE(while_serving([name] { return instance_channel::hand_over("/tmp/tank.hva", name, 300); }));
    EXPECT_LT(clock.elapsed(), 2000);
}

} // namespace
