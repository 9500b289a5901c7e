// Request round trip through the whole client stack against a minimal responder, beside the raw
// floor of the same responder pinged with bare writes and reads of the same lines, measured in turns
// within one benchmark; once with an empty answer and once each for typed calls with realistic
// answers (the 48 nodes of the stand-in daemon's scenario, a list of routes). The same for the
// program as it runs, logging to its file and standard output, against the stand-in daemon. And the
// line framing rate.

#include "app/rpc_client/rpc_client.h"
#include "figures_output.h"
#include "runtime/line_framer.h"
#include "runtime/log_desktop.h"
#include "runtime/rpc_desktop_linux.h"
#include "shared/process_scope.h"
#include "sim_process.h"
#include "verdict.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

using Json = nlohmann::ordered_json;

// The data of the answer to each procedure; any other procedure gets an empty object.
using Answers = std::map<std::string, std::string>;

// Answers every request line at once with a success for its reqId, on a thread of its own.
class Responder {
public:
    explicit Responder(Answers answers)
        : m_answers(std::move(answers))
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
    static std::string quoted(const std::string &line, std::string_view key)
    {
        const std::string opening = std::string("\"").append(key).append("\":\"");
        const std::size_t start = line.find(opening);
        if (start == std::string::npos)
            return {};
        const std::size_t from = start + opening.size();
        return line.substr(from, line.find('"', from) - from);
    }

    void serve()
    {
        m_connection = ::accept(m_listener, nullptr, nullptr);
        std::string buffer;
        char chunk[65536];
        for (ssize_t n; (n = ::read(m_connection, chunk, sizeof chunk)) > 0;) {
            buffer.append(chunk, std::size_t(n));
            for (std::size_t end; (end = buffer.find('\n')) != std::string::npos; buffer.erase(0, end + 1)) {
                const std::string line = buffer.substr(0, end);
                const auto answer = m_answers.find(quoted(line, "procedure"));
                std::string response = R"({"reqId":")";
                response.append(quoted(line, "reqId")).append(R"(","type":"procedure","data":)");
                response.append(answer == m_answers.end() ? std::string("{}") : answer->second).append("}\n");
                for (std::size_t sent = 0; sent < response.size();) {
                    const ssize_t written = ::write(m_connection, response.data() + sent, response.size() - sent);
                    if (written <= 0)
                        return;
                    sent += std::size_t(written);
                }
            }
        }
        ::close(m_connection);
    }

    QTemporaryDir m_dir;
    Answers m_answers;
    std::string m_path;
    int m_listener = -1;
    std::atomic<int> m_connection = -1;
    std::thread m_thread;
};

// All 48 nodes of the stand-in daemon's built-in scenario, in the form the daemon lists them.
std::string nodeListAnswer()
{
    std::ifstream file(VELTRANE_SCENARIO_FILE);
    const Json scenario = Json::parse(file);
    Json list = Json::array();
    for (const Json &entry : scenario.at("nodes"))
        list.push_back(entry.at("node"));
    return Json {{"list", list}}.dump();
}

// Routes as a signed-in user with several modes running has them.
std::string routeListAnswer()
{
    Json routes = Json::array();
    for (int id = 1; id <= 6; ++id) {
        const std::string base = std::string("198.51.100.").append(std::to_string(10 * id));
        routes.push_back(Json {{"id", id}, {"status", id % 3 ? "ROUTE_ACTIVE" : "PENDING_START"}, {"pu1", base + "1"},
            {"pu2", base + "2"}, {"ps1", base + "3"}, {"ps2", base + "4"}, {"pr", id % 2 ? Json(base + "5") : Json()},
            {"service",
                id % 2 ? Json()
                       : Json {{"_id", std::string("64f1a2b3c4d5e6f70819").append(std::to_string(id))},
                           {"nickname", "Wiki"}, {"publicIP", "203.0.113.7"}, {"localIP", "10.8.0.4"},
                           {"status", {{"active", true}}}, {"tenant", {{"name", "Acme"}}}}},
            {"mode", id % 2 ? "privacy" : "tunnel"}});
    }
    return Json {{"routes", routes}}.dump();
}

class RouteRequest : public IProcedureRequest {
public:
    RPCProcedureName name() const override { return RPCProcedureName::get_route; }
    nlohmann::ordered_json toJson() const override { return {{"routeId", 7}}; }
};

using Clock = std::chrono::steady_clock;

struct Spread {
    double p50 = 0, p99 = 0, mean = 0;
};

// Percentiles and mean of samples in microseconds.
Spread spreadOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    Spread spread;
    spread.p50 = samples[samples.size() / 2];
    spread.p99 = samples[samples.size() * 99 / 100];
    spread.mean = std::accumulate(samples.begin(), samples.end(), 0.0) / double(samples.size());
    return spread;
}

// Pings the responder with bare writes and reads of the line the client would send.
class RawPinger {
public:
    RawPinger(const std::string &path, std::string request)
        : m_request(std::move(request))
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = Responder::addressOf(path);
        ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    }
    ~RawPinger() { ::close(m_fd); }

    bool once()
    {
        if (::write(m_fd, m_request.data(), m_request.size()) < 0)
            return false;
        while (m_buffer.find('\n') == std::string::npos) {
            const ssize_t n = ::read(m_fd, m_chunk, sizeof m_chunk);
            if (n <= 0)
                return false;
            m_buffer.append(m_chunk, std::size_t(n));
        }
        m_buffer.erase(0, m_buffer.find('\n') + 1);
        return true;
    }

private:
    std::string m_request;
    std::string m_buffer;
    char m_chunk[65536];
    int m_fd = -1;
};

// One client call: sends through `client` and waits for the typed answer.
using Call = std::function<QCoro::Task<>(RPCClient &)>;

// Runs the event loop, as the program does, until the task ends; no loop is left per request, since
// leaving one wakes the loop once more and the program never does that.
void runToEnd(QCoro::Task<> task)
{
    while (!task.isReady())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct RoundTrips {
    std::vector<double> floor;
    std::vector<double> client;
    // This thread's CPU time over all of each, in microseconds: what a round trip costs the caller
    // whatever else the machine is doing.
    double floorCpu = 0;
    double clientCpu = 0;
    std::string failure;
};

double threadCpuMicroseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}

// Round trips through the client and through the raw floor in alternating turns, so that both see
// the same load on a shared machine.
RoundTrips alternateInLoop(benchmark::State &state, RawPinger &raw, RPCClient &client, const Call &call)
{
    constexpr int kTurns = 20;
    constexpr int kPerTurn = 500;
    RoundTrips trips;
    const auto timed = [](auto &&work, std::vector<double> &samples) {
        const auto start = Clock::now();
        work();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    };
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) {
            const double floorStart = threadCpuMicroseconds();
            for (int i = 0; i < kPerTurn; ++i) {
                timed(
                    [&] {
                        if (!raw.once())
                            state.SkipWithError("raw round trip failed");
                    },
                    trips.floor);
            }
            const double clientStart = threadCpuMicroseconds();
            trips.floorCpu += clientStart - floorStart;
            for (int i = 0; i < kPerTurn; ++i) {
                timed(
                    [&] {
                        runToEnd([&]() -> QCoro::Task<> {
                            try {
                                co_await call(client);
                            } catch (const std::exception &error) {
                                trips.failure = error.what();
                            }
                        }());
                    },
                    trips.client);
            }
            trips.clientCpu += threadCpuMicroseconds() - clientStart;
        }
    }
    return trips;
}

// The same inside a running event loop, where the program spends its life: only there does the
// logger leave its lines for the loop's wait.
RoundTrips alternate(benchmark::State &state, RawPinger &raw, RPCClient &client, const Call &call)
{
    RoundTrips trips;
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        trips = alternateInLoop(state, raw, client, call);
        loop.quit();
    });
    loop.exec();
    return trips;
}

// The spreads of both and their ratios; with a target, each ratio is judged against it.
void report(benchmark::State &state, const std::string &what, const RoundTrips &trips, std::optional<double> target)
{
    if (!trips.failure.empty()) {
        state.SkipWithError(trips.failure.c_str());
        return;
    }
    const Spread floor = spreadOf(trips.floor);
    const Spread through = spreadOf(trips.client);
    state.counters["floor_p50_us"] = floor.p50;
    state.counters["floor_p99_us"] = floor.p99;
    state.counters["floor_mean_us"] = floor.mean;
    state.counters["client_p50_us"] = through.p50;
    state.counters["client_p99_us"] = through.p99;
    state.counters["client_mean_us"] = through.mean;
    state.counters["ratio_p50"] = through.p50 / floor.p50;
    state.counters["ratio_mean"] = through.mean / floor.mean;
    state.counters["ratio_p99"] = through.p99 / floor.p99;
    const std::pair<const char *, double> ratios[]
        = {{"p50", through.p50 / floor.p50}, {"mean", through.mean / floor.mean}, {"p99", through.p99 / floor.p99}};
    for (const auto &[statistic, ratio] : ratios) {
        const std::string figure = what + ": " + statistic + " round trip to the raw floor's";
        if (target)
            Verdicts::atMost(figure, ratio, *target, "x");
        else
            Verdicts::figure(figure, ratio, "x");
    }
    Verdicts::figure(what + ": p99 round trip", through.p99, " us");
    const double floorCpu = trips.floorCpu / double(trips.floor.size());
    const double clientCpu = trips.clientCpu / double(trips.client.size());
    state.counters["floor_cpu_us"] = floorCpu;
    state.counters["client_cpu_us"] = clientCpu;
    Verdicts::figure(what + ": CPU per round trip", clientCpu, " us");
    Verdicts::figure(what + ": CPU per raw round trip", floorCpu, " us");
}

// The client against a minimal responder, beside the raw floor of the same responder.
void measureRoundTrips(benchmark::State &state, const std::string &what, const Answers &answers,
    const std::string &rawRequest, const Call &call, std::optional<double> target)
{
    Responder floorResponder(answers);
    Responder clientResponder(answers);
    RawPinger raw(floorResponder.path(), rawRequest);
    RPCClient client;
    runToEnd(client.start(std::make_shared<RPCTransportLinux>(QString::fromStdString(clientResponder.path()))));
    const RoundTrips trips = alternate(state, raw, client, call);
    client.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    report(state, what, trips, target);
}

std::string requestLine(std::string_view procedure, std::string_view data)
{
    std::string line = R"({"reqId":"0b5c2e53-5a7e-4c55-9a55-3b1b8d2b6f10","type":"procedure","procedure":")";
    return line.append(procedure).append(R"(","data":)").append(data).append("}\n");
}

void BM_RoundTripEmptyAnswer(benchmark::State &state)
{
    const RouteRequest request;
    measureRoundTrips(
        state, "empty answer", {}, requestLine("get_route", R"({"routeId":7})"),
        [&request](
            RPCClient &client) -> QCoro::Task<> { benchmark::DoNotOptimize(co_await client._makeRPCRequest(request)); },
        3);
}
BENCHMARK(BM_RoundTripEmptyAnswer)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RoundTripNodeList(benchmark::State &state)
{
    measureRoundTrips(
        state, "48-node list", {{"get_nodes_list", nodeListAnswer()}},
        requestLine("get_nodes_list", R"({"type":"pu"})"),
        [](RPCClient &client) -> QCoro::Task<> {
            const QList<VeltraneNode> nodes = co_await client.getListVnodes();
            if (nodes.size() != 48)
                throw std::runtime_error("expected the 48 nodes of the scenario");
        },
        std::nullopt);
}
BENCHMARK(BM_RoundTripNodeList)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RoundTripRouteList(benchmark::State &state)
{
    measureRoundTrips(
        state, "route list", {{"get_all_routes", routeListAnswer()}}, requestLine("get_all_routes", "{}"),
        [](RPCClient &client) -> QCoro::Task<> {
            const QList<VeltraneRoute> routes = co_await client.getAllRoutes();
            if (routes.size() != 6)
                throw std::runtime_error("expected six routes");
        },
        std::nullopt);
}
BENCHMARK(BM_RoundTripRouteList)->Iterations(1)->Unit(benchmark::kMillisecond);

// Points standard output, where the logger writes, at a file for as long as it lives, the way a
// terminal or the journal takes the program's output.
class StdoutToFile {
public:
    StdoutToFile()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        m_file.open();
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~StdoutToFile()
    {
        logger().flush();
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

// The program's round trip: the client stack as the program runs it, its logger writing each line to
// today's log file and to standard output, against the stand-in daemon as its own process, beside a
// raw ping-pong with the same daemon.
void BM_RoundTripProgram(benchmark::State &state)
{
    SimProcess sim;
    sim.start();
    const StdoutToFile output;
    RawPinger raw(sim.socketPath().toStdString(), requestLine("get_application_mode", "{}"));
    RPCClient client;
    runToEnd(client.start(std::make_shared<RPCTransportLinux>(sim.socketPath())));
    const RoundTrips trips = alternate(state, raw, client,
        [](RPCClient &through) -> QCoro::Task<> { benchmark::DoNotOptimize(co_await through.getApplicationMode()); });
    client.reset();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    report(state, "program against the stand-in", trips, 2);
}
BENCHMARK(BM_RoundTripProgram)->Iterations(1)->Unit(benchmark::kMillisecond);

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
    const auto start = Clock::now();
    for (auto _ : state) {
        for (qsizetype at = 0; at < stream.size(); at += kChunk)
            framer.push(QByteArrayView(stream).sliced(at, std::min(kChunk, stream.size() - at)));
        benchmark::DoNotOptimize(delivered);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetBytesProcessed(state.iterations() * stream.size());
    Verdicts::above("line framing", double(state.iterations() * stream.size()) / 1e6 / seconds, 200, " MB/s");
}
BENCHMARK(BM_LineFraming)->Iterations(100);

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    const ProcessScope scope;
    QCoreApplication::setApplicationName(QStringLiteral("veltrane-qovr-bench"));

    FiguresOutput figures;
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter console(figures.reporterOptions());
    console.SetOutputStream(&figures.stream());
    console.SetErrorStream(&figures.stream());
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    Verdicts::print(figures.stream());
    return 0;
}
