/*
 * Checks the non-blocking UNIX stream socket against a Peer that uses plain blocking system calls.
 * The socket under test lives in the test's thread and makes progress while waitUntil runs the
 * event loop. Where the peer would block on a large transfer, it gets a thread of its own, which
 * must be joined before the test returns. The tests cover connecting, the end of a connection from
 * the peer's side, large transfers in both directions, and the rule that a broken connection is
 * reported as an error and a single disconnect.
 */
#include "runtime/unix_stream_socket.h"
#include "support/run_task.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Bytes no socket buffer of this machine holds at once.
constexpr qsizetype kLargeBytes = qsizetype(8) * 1024 * 1024;

// The letters repeat every 23 bytes: byte 22 is 'w' and byte 23 is 'a' again. As 23 shares no
// factor with powers of two, a block of such a size that is lost or repeated shifts the pattern
// and shows in a comparison.
QByteArray pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % 23);
    return bytes;
}

// The far end, with plain blocking calls: a listener on a temporary path and the connection it accepts.
class Peer {
public:
    // The listener is ready when the constructor returns, so a socket can connect before accept is
    // called.
    explicit Peer(int backlog = 4)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        // At most one byte less than the field is copied, so the zeroed structure keeps a
        // terminating null.
        path().toStdString().copy(address.sun_path, sizeof address.sun_path - 1);
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, backlog);
    }
    ~Peer()
    {
        close();
        ::close(m_listener);
    }

    QString path() const { return m_dir.filePath(QStringLiteral("peer.sock")); }
    int connection() const { return m_connection; }

    // Blocks until a connection is waiting. It overwrites the previous descriptor, so close comes
    // first when a second connection is accepted.
    void accept() { m_connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC); }
    // Wakes a thread blocked on the connection, so a failed test ends instead of hanging.
    void shutdown() const { ::shutdown(m_connection, SHUT_RDWR); }
    void close()
    {
        if (m_connection >= 0)
            ::close(m_connection);
        // Makes a second call harmless: tests close the peer themselves and the destructor calls
        // this again.
        m_connection = -1;
    }
    void send(const QByteArray &bytes) const
    {
        for (qsizetype done = 0; done < bytes.size();) {
            // May take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
            // receiver into an error return instead of a SIGPIPE that could end the test program.
            const ssize_t sent = ::send(m_connection, bytes.constData() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            done += sent;
        }
    }
    // Blocks until `size` bytes have come, or returns the shorter part received if the connection
    // ends or fails first.
    QByteArray receive(qsizetype size) const
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype done = 0; done < size;) {
            const ssize_t got = ::recv(m_connection, bytes.data() + done, size - done, 0);
            if (got <= 0)
                return bytes.first(done);
            done += got;
        }
        return bytes;
    }

private:
    QTemporaryDir m_dir;
    int m_listener = -1;
    int m_connection = -1;
};

// Puts back the default action of SIGPIPE, ending the program, for as long as it lives: the test
// daemons' Qt Network ignores the signal for the whole process once used.
class DefaultSigpipe {
public:
    DefaultSigpipe()
    {
        struct sigaction byDefault { };
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &byDefault, &m_saved);
    }
    ~DefaultSigpipe() { ::sigaction(SIGPIPE, &m_saved, nullptr); }
    // A copy would restore the saved action a second time, possibly over one set since.
    DefaultSigpipe(const DefaultSigpipe &) = delete;
    DefaultSigpipe &operator=(const DefaultSigpipe &) = delete;

private:
    struct sigaction m_saved { };
};

// A socket connected to a Peer, counting its disconnects.
class Connected : public testing::Test {
protected:
    void SetUp() override
    {
        QObject::connect(&socket, &UnixStreamSocket::disconnected, [this] { ++disconnects; });
        socket.connectToPath(peer.path());
        // Connected is expected at once, before the peer accepts and without a pass of the event
        // loop, because the kernel completes the connection as soon as it has a place in the
        // backlog.
        ASSERT_EQ(socket.state(), UnixStreamSocket::State::Connected);
        peer.accept();
    }

    // Declared before the socket and so destroyed after it: the far end outlives the socket under
    // test.
    Peer peer;
    UnixStreamSocket socket;
    int disconnects = 0;
};

struct RefusedCase {
    const char *name;
    // The path to connect to, with what lies there made in `dir`.
    QString (*prepare)(const QTemporaryDir &dir);
    const char *error;
};

class Refused : public testing::TestWithParam<RefusedCase> { };

TEST_P(Refused, LeavesTheSocketUnconnectedWithTheSystemsReason)
{
    const QTemporaryDir dir;
    const QString path = GetParam().prepare(dir);
    UnixStreamSocket socket;
    int stateChanges = 0;
    QObject::connect(&socket, &UnixStreamSocket::stateChanged, [&] { ++stateChanges; });
    // A connection that was never made must not be reported as lost.
    QObject::connect(&socket, &UnixStreamSocket::disconnected, [] { ADD_FAILURE() << "disconnected"; });
    socket.connectToPath(path);
    EXPECT_EQ(socket.state(), UnixStreamSocket::State::Unconnected);
    EXPECT_EQ(socket.errorString(), QString::fromLatin1(GetParam().error));
    // Both changes are counted without running the event loop, so a refusal has to be complete
    // when connectToPath returns.
    EXPECT_EQ(stateChanges, 2) << "connecting, then unconnected";
    EXPECT_FALSE(socket.write("x"));
}

INSTANTIATE_TEST_SUITE_P(Connect, Refused,
    testing::Values(
        RefusedCase {"missing", [](const QTemporaryDir &dir) { return dir.filePath(QStringLiteral("daemon.sock")); },
            "No such file or directory"},
        RefusedCase {"regular_file",
            [](const QTemporaryDir &dir) {
                QFile file(dir.filePath(QStringLiteral("daemon.sock")));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                return file.fileName();
            },
            "Connection refused"},
        RefusedCase {"nobody_listens",
            [](const QTemporaryDir &dir) {
                const QString path = dir.filePath(QStringLiteral("daemon.sock"));
                // The peer ends with this function and closes its listener, but its socket file
                // was moved out of the peer's temporary directory and so survives. What remains at
                // the path is a socket without a listener.
                const Peer gone;
                EXPECT_TRUE(QFile::rename(gone.path(), path));
                return path;
            },
            "Connection refused"},
        RefusedCase {"path_too_long", [](const QTemporaryDir &dir) { return dir.filePath(QString(200, u'x')); },
            "File name too long"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(Connect, WaitsWhileTheBacklogIsFullAndConnectsOnceThereIsRoom)
{
    // On Linux a backlog of 0 still lets one connection wait to be accepted, so the second one
    // finds it full.
    Peer peer(0);
    // Takes the only place in the backlog.
    UnixStreamSocket occupant;
    occupant.connectToPath(peer.path());
    ASSERT_EQ(occupant.state(), UnixStreamSocket::State::Connected);

    UnixStreamSocket socket;
    socket.connectToPath(peer.path());
    ASSERT_EQ(socket.state(), UnixStreamSocket::State::Connecting);
    // Idles for 30 ms to show that the waiting socket neither gives up nor connects while there is
    // no room.
    waitUntil([] { return false; }, std::chrono::milliseconds(30));
    EXPECT_EQ(socket.state(), UnixStreamSocket::State::Connecting);

    peer.accept();
    ASSERT_TRUE(waitUntil([&] { return socket.state() == UnixStreamSocket::State::Connected; }));
    // The first accept took the occupant's connection. It is closed so that the next accept takes
    // the one from `socket`, and receive then reads from the right one.
    peer.close();
    peer.accept();
    ASSERT_TRUE(socket.write("hello"));
    EXPECT_EQ(peer.receive(5), QByteArray("hello"));
}

struct PeerEndCase {
    const char *name;
    // Bytes we send that the peer never reads: closing on them resets the connection.
    QByteArray unreadByPeer;
    const char *error;
};

class PeerEnds : public Connected, public testing::WithParamInterface<PeerEndCase> { };

TEST_P(PeerEnds, WhatCameBeforeStaysReadableAndDisconnectedComesOnce)
{
    // One of the rows has no bytes to send, so writing nothing must succeed too.
    ASSERT_TRUE(socket.write(GetParam().unreadByPeer));
    peer.send("last words");
    peer.close();
    ASSERT_TRUE(waitUntil([&] { return disconnects > 0; }));
    // Gives a second disconnect 10 ms to show up before the count is checked.
    waitUntil([] { return false; }, std::chrono::milliseconds(10));
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(socket.state(), UnixStreamSocket::State::Unconnected);
    EXPECT_EQ(socket.errorString(), QString::fromLatin1(GetParam().error));
    // The bytes are read only after the disconnect was reported, so the socket has to keep what it
    // received beyond the end of the connection.
    EXPECT_EQ(socket.read(1024), QByteArray("last words"));
    EXPECT_FALSE(socket.write("late"));
}

INSTANTIATE_TEST_SUITE_P(Disconnect, PeerEnds,
    testing::Values(PeerEndCase {"closes", {}, ""}, PeerEndCase {"resets", "unread", "Connection reset by peer"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(Connected, AWriteTheKernelCannotTakeAtOnceArrivesWholeAndInOrder)
{
    const QByteArray large = pattern(kLargeBytes);
    QByteArray received;
    // Tells the waiting test that the thread is finished. The received bytes themselves are looked
    // at only after join, so the two threads never use them at the same time.
    std::atomic<bool> done = false;
    std::thread reader([&] {
        received = peer.receive(large.size() + 4);
        done = true;
    });
    ASSERT_TRUE(socket.write(large));
    // Written while much of the large block is still queued, so it must line up behind it and not
    // overtake it.
    ASSERT_TRUE(socket.write("tail"));
    const bool arrived = waitUntil([&] { return done.load(); });
    if (!arrived)
        peer.shutdown();
    // Must come before the assertion, which returns from the test on failure: destroying a thread
    // that was not joined ends the program.
    reader.join();
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(received == large + "tail") << "received " << received.size() << " bytes";
    EXPECT_EQ(disconnects, 0);
}

TEST_F(Connected, ReadsAheadNoMoreThanItsBoundAndResumesAsTheOwnerReads)
{
    constexpr qint64 kBound = 64 * 1024;
    socket.setReadBufferSize(kBound);
    const QByteArray burst = pattern(kLargeBytes / 2);
    std::thread writer([&] { peer.send(burst); });
    qint64 mostHeld = 0;
    // Samples what the socket holds each time it announces data, which is when a read past the
    // bound would show.
    QObject::connect(
        &socket, &UnixStreamSocket::readyRead, [&] { mostHeld = std::max(mostHeld, socket.bytesAvailable()); });
    // The owner reads small pieces, one per pass of the event loop.
    QByteArray received;
    QTimer reader;
    // At 8 KiB a piece the 4 MiB burst takes at least 512 reads, so the socket has to stop at its
    // bound and resume many times.
    QObject::connect(&reader, &QTimer::timeout, [&] { received += socket.read(8 * 1024); });
    reader.start(0);
    const bool arrived = waitUntil([&] { return received.size() == burst.size(); });
    if (!arrived)
        peer.shutdown();
    writer.join();
    ASSERT_TRUE(arrived);
    EXPECT_LE(mostHeld, kBound);
    EXPECT_TRUE(received == burst) << "received " << received.size() << " bytes";
}

TEST_F(Connected, APeerGoneWhileWritingIsAnErrorAndADisconnectNeverASignal)
{
    // With the default action restored, a write that raised SIGPIPE would end the test program, so
    // reaching the checks proves that it did not.
    const DefaultSigpipe sigpipe;
    peer.close();
    EXPECT_FALSE(socket.write("request\n"));
    EXPECT_EQ(socket.errorString(), QStringLiteral("Broken pipe"));
    // No event loop runs between the write and this check: the disconnect is reported from within
    // write.
    EXPECT_EQ(disconnects, 1);
    EXPECT_EQ(socket.state(), UnixStreamSocket::State::Unconnected);
}

TEST_F(Connected, APeerGoneWithAWriteQueuedEndsTheConnectionOnce)
{
    const DefaultSigpipe sigpipe;
    // Nobody reads at the far end, so the kernel takes only part of this. Success here means
    // accepted, with the rest queued in the socket.
    ASSERT_TRUE(socket.write(pattern(kLargeBytes)));
    peer.close();
    ASSERT_TRUE(waitUntil([&] { return disconnects > 0; }));
    waitUntil([] { return false; }, std::chrono::milliseconds(10));
    EXPECT_EQ(disconnects, 1);
    // Only the presence of a reason is checked, as the peer closes on unread bytes while more are
    // queued, and the end may be noticed by reading or by writing.
    EXPECT_FALSE(socket.errorString().isEmpty());
}

} // namespace
