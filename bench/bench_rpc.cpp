// Request round trip through the whole client stack against a minimal responder, beside the raw
// floor of the same responder pinged with bare writes and reads; and the line framing rate.

#include "app/rpc_client/rpc_client.h"
#include "runtime/line_framer.h"
#include "runtime/rpc_desktop_linux.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Answers every request line at once with an empty success for its reqId, on a thread of its own.
class Responder {
public:
    Responder()
    {
        m_path = m_dir.filePath(QStringLiteral("responder.sock")).toStdString();
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = addressOf(m_path);
        ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(m_listener, 1);
        m_thread = std::thread([this] { serve(); });
    }
    ~Responder()
    {
        ::shutdown(m_connection.load(), SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }

    const std::string &path() const { return m_path; }

    static sockaddr_un addressOf(const std::string &path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        return address;
    }

private:
    void serve()
    {
        m_connection = ::accept(m_listener, nullptr, nullptr);
        std::string buffer;
        char chunk[65536];
        for (ssize_t n; (n = ::read(m_connection, chunk, sizeof chunk)) > 0;) {
            buffer.append(chunk, std::size_t(n));
            for (std::size_t end; (end = buffer.find('\n')) != std::string::npos; buffer.erase(0, end + 1)) {
                const std::size_t idStart = buffer.find("\"reqId\":\"") + 9;
                const std::string reqId = buffer.substr(idStart, buffer.find('"', idStart) - idStart);
                const std::string response = R"({"reqId":")" + reqId
                    + R"(","type":"procedure","data":{}})"
                      "\n";
                if (::write(m_connection, response.data(), response.size()) < 0)
                    return;
            }
        }
        ::close(m_connection);
    }

    QTemporaryDir m_dir;
    std::string m_path;
    int m_listener = -1;
    std::atomic<int> m_connection = -1;
    std::thread m_thread;
};

class RouteRequest : public IProcedureRequest {
public:
    RPCProcedureName name() const override { return RPCProcedureName::get_route; }
    nlohmann::ordered_json toJson() const override { return {{"routeId", 7}}; }
};

void BM_RoundTripRawFloor(benchmark::State &state)
{
    Responder responder;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = Responder::addressOf(responder.path());
    ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    const std::string request
        = R"({"reqId":"0b5c2e53-5a7e-4c55-9a55-3b1b8d2b6f10","type":"procedure","procedure":"get_route","data":{"routeId":7}})"
          "\n";
    std::string buffer;
    char chunk[4096];
    for (auto _ : state) {
        if (::write(fd, request.data(), request.size()) < 0)
            state.SkipWithError("write failed");
        while (buffer.find('\n') == std::string::npos) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0) {
                state.SkipWithError("read failed");
                break;
            }
            buffer.append(chunk, std::size_t(n));
        }
        buffer.erase(0, buffer.find('\n') + 1);
    }
    ::close(fd);
}
BENCHMARK(BM_RoundTripRawFloor)->UseRealTime();

void BM_RoundTripClient(benchmark::State &state)
{
    Responder responder;
    RPCClient client;
    QEventLoop loop;
    bool done = false;
    const auto once = [&](QCoro::Task<> task) {
        done = false;
        if (!task.isReady())
            loop.exec();
    };
    once([&]() -> QCoro::Task<> {
        co_await client.start(std::make_shared<RPCTransportLinux>(QString::fromStdString(responder.path())));
        done = true;
        loop.quit();
    }());
    const RouteRequest request;
    for (auto _ : state) {
        once([&]() -> QCoro::Task<> {
            benchmark::DoNotOptimize(co_await client._makeRPCRequest(request));
            done = true;
            loop.quit();
        }());
    }
    client.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_RoundTripClient)->UseRealTime();

// Daemon output as it comes: route lists, events, text with non-ASCII characters, read in 64 KiB chunks.
void BM_LineFraming(benchmark::State &state)
{
    QByteArray stream;
    const QByteArray lines[] = {
        R"({"reqId":"0b5c2e53-5a7e-4c55-9a55-3b1b8d2b6f10","type":"procedure","data":{"routes":[{"id":7,"status":"ROUTE_ACTIVE","pu1":"10.0.0.1","pu2":"10.0.0.2","ps1":"10.0.0.3","ps2":"10.0.0.4","pr":"10.0.0.5","mode":"privacy"}]}})"
        "\n",
        R"({"reqId":"","type":"event","data":{"type":"UserRouteStatus","routeId":7,"status":"ROUTE_ACTIVE"}})"
        "\r\n",
        "{\"reqId\":\"a\",\"type\":\"procedure\",\"data\":{\"country\":\"S\xc3\xa3o Tom\xc3\xa9 \xe2\x80\x94 "
        "\xf0\x9f\x8c\x8d\"}}\n",
    };
    while (stream.size() < 4 * 1024 * 1024) {
        for (const auto &line : lines)
            stream += line;
    }
    qsizetype delivered = 0;
    LineFramer framer([&](const QString &line) { delivered += line.size(); }, [](const QString &) {});
    constexpr qsizetype kChunk = 64 * 1024;
    for (auto _ : state) {
        for (qsizetype at = 0; at < stream.size(); at += kChunk)
            framer.push(QByteArrayView(stream).sliced(at, std::min(kChunk, stream.size() - at)));
        benchmark::DoNotOptimize(delivered);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}
BENCHMARK(BM_LineFraming);

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("veltrane-qovr-bench"));

    // The client's debug lines go to standard output; the figures go to where it pointed before.
    std::fflush(stdout);
    const int figures = ::dup(STDOUT_FILENO);
    std::ofstream report("/proc/self/fd/" + std::to_string(figures));
    std::freopen("/dev/null", "w", stdout);

    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter console;
    console.SetOutputStream(&report);
    console.SetErrorStream(&report);
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    return 0;
}
