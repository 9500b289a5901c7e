/*
 * Defines the random steps of a sequence test: user actions on the screens, pauses, daemon faults
 * and checks. Each command draws its parameters while it is constructed, acts on the system in
 * run() and describes itself in show(), so a failing sequence can be read as a list of steps. A
 * weighted generator picks among the commands. The checks wait until the system is quiet, then
 * compare the daemon's state with the ledger, both within a sequence and once more at its end.
 */
#include "sequence_commands.h"

#include "sequence_invariants.h"
#include "user_actions.h"

#include "app/providers/app_router_provider.h"
#include "app/providers/auth_provider.h"
#include "scenario.h"

#include <rapidcheck/state.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using user_actions::HopChoice;
using user_actions::Press;

namespace {

// Procedures the screens' operations send, which faults may hit. The boot's own are left alone: a
// boot that waits for good on an unanswered request is the protocol's rule, not a fault of the client.
const std::vector<std::string> kOperationProcedures {"save_application_mode", "do_set_connection_settings",
    "do_route_start", "do_set_user_route_from_config", "do_route_stop", "clear_inactive_routes", "get_route",
    "get_nodes_list", "get_data_source", "get_platform_route_constraint", "do_set_platform_route_constraint",
    "get_user_services_accesses", "get_sdk_config", "do_set_sdk_config"};

// The mode screens, by the name the user knows them by.
const std::map<AppRoute, std::string> kModeScreens {{AppRoute::umbralAccess, "Umbral Access"},
    {AppRoute::shroudPlatform, "Shroud Platform"}, {AppRoute::umbralServices, "Umbral Services"}};

// Draws one of the mode screens. Each value here needs an entry in kModeScreens, since show()
// looks names up with at(), which throws for an unknown screen.
AppRoute genModeScreen()
{
    return *rc::gen::element(AppRoute::umbralAccess, AppRoute::shroudPlatform, AppRoute::umbralServices);
}

// Writes nothing for a single press, so the step's description simply ends there.
std::ostream &operator<<(std::ostream &os, Press press)
{
    if (press.again)
        os << ", pressed again " << press.again->count() << " ms later";
    return os;
}

// A negative draw stands for a single press. It fills three of the seven places, so four draws in
// seven press again, after 0, 40, 120 or 300 ms; 0 asks for the second press with no delay.
Press genPress()
{
    const int again = *rc::gen::element(-1, -1, -1, 0, 40, 120, 300);
    return again < 0 ? Press {} : Press {std::chrono::milliseconds(again)};
}

// The upper bound is exclusive, so this gives 0 to 7. The number is drawn without knowing how many
// rows or nodes there will be when the step runs.
int genPick()
{
    return *rc::gen::inRange(0, 8);
}

// The services of the built-in scenario, by id.
std::vector<std::string> serviceIds()
{
    std::vector<std::string> ids;
    // Reads the built-in scenario itself, so edits made to a running daemon's scenario do not
    // change the ids drawn here.
    const nlohmann::ordered_json scenario = Scenario::builtInJson();
    for (const auto &service : scenario.at("services"))
        ids.push_back(service.at("_id").get<std::string>());
    return ids;
}

// The member initialiser draws the screen when the command is constructed. The run is const and
// cannot draw again, so replaying the same command shows the same screen.
struct ShowScreen : SequenceCommand {
    AppRoute screen = genModeScreen();
    void run(const SequenceModel &, SequenceSystem &system) const override { user_actions::show(system, screen); }
    void show(std::ostream &os) const override { os << "show " << kModeScreens.at(screen); }
};

struct RefreshTick : SequenceCommand {
    AppRoute screen = genModeScreen();
    void run(const SequenceModel &, SequenceSystem &system) const override { user_actions::tick(system, screen); }
    void show(std::ostream &os) const override { os << "refresh tick on " << kModeScreens.at(screen); }
};

struct PressPersonal : SequenceCommand {
    Press press = genPress();
    void run(const SequenceModel &, SequenceSystem &system) const override
    {
        user_actions::pressPersonal(system, press);
    }
    void show(std::ostream &os) const override { os << "press connect on Umbral Access" << press; }
};

struct ChooseHop : SequenceCommand {
    NodeRole role = *rc::gen::elementOf(kNodeRoles);
    HopChoice choice = *rc::gen::element(HopChoice::automatic, HopChoice::country, HopChoice::address);
    // Drawn for every choice, also for automatic, where show() leaves the number out because it
    // means nothing there.
    int pick = genPick();
    void run(const SequenceModel &, SequenceSystem &system) const override
    {
        user_actions::chooseHop(system, role, choice, pick);
    }
    void show(std::ostream &os) const override
    {
        os << "choose hop " << toString(role) << ": "
           << (choice == HopChoice::automatic        ? "automatic"
                      : choice == HopChoice::country ? "country #" + std::to_string(pick)
                                                     : "node #" + std::to_string(pick));
    }
};

struct CreatePlatformRoute : SequenceCommand {
    // False is listed twice, so about one route in three is created to start on boot.
    bool startOnBoot = *rc::gen::element(false, false, true);
    void run(const SequenceModel &, SequenceSystem &system) const override
    {
        user_actions::createPlatformRoute(system, startOnBoot);
    }
    void show(std::ostream &os) const override
    {
        os << "create a platform route" << (startOnBoot ? " started on boot" : "");
    }
};

struct EditPlatformRoute : SequenceCommand {
    int pick = genPick();
    // Saving and cancelling are equally likely, so leaving the editor without a change is
    // exercised as much as a change.
    bool save = *rc::gen::arbitrary<bool>();
    void run(const SequenceModel &, SequenceSystem &system) const override
    {
        user_actions::editPlatformRoute(system, pick, save);
    }
    void show(std::ostream &os) const override
    {
        os << "edit platform route #" << pick << (save ? " and save" : " and cancel");
    }
};

struct DeletePlatformRoute : SequenceCommand {
    int pick = genPick();
    void run(const SequenceModel &, SequenceSystem &system) const override
    {
        user_actions::deletePlatformRoute(system, pick);
    }
    void show(std::ostream &os) const override { os << "delete platform route #" << pick; }
};

// A press of the connect button of the `pick`th row or card that `action` finds.
template <void (*action)(SequenceSystem &, int, Press), const char *what> struct PressPicked : SequenceCommand {
    // The template lets one command serve both platform routes and services: the action and the
    // word shown are fixed at compile time, and only the row and the press are drawn.
    int pick = genPick();
    Press press = genPress();
    void run(const SequenceModel &, SequenceSystem &system) const override { action(system, pick, press); }
    void show(std::ostream &os) const override { os << "press connect on " << what << " #" << pick << press; }
};

// Named arrays because a string literal cannot be a template argument, while an array with static
// storage can.
constexpr char kPlatformRoute[] = "platform route";
constexpr char kService[] = "service";
using PressPlatformRoute = PressPicked<user_actions::pressPlatformRoute, kPlatformRoute>;
using PressService = PressPicked<user_actions::pressService, kService>;

struct PressBulk : SequenceCommand {
    // A mask from 0 to 15, so at most four bits are set. 0 does not mean that nothing is ticked:
    // it stands for the header box, as show() tells.
    unsigned ticks = *rc::gen::inRange(0U, 16U);
    Press press = genPress();
    void run(const SequenceModel &, SequenceSystem &system) const override
    {
        user_actions::pressBulk(system, ticks, press);
    }
    void show(std::ostream &os) const override
    {
        os << "press the bulk button with ";
        if (ticks == 0)
            os << "the header box ticked";
        else
            os << "routes ticked by mask " << ticks;
        os << press;
    }
};

struct ChangeSettings : SequenceCommand {
    // An empty optional means the automatic port. The type is spelt out in each element so that
    // the three alternatives share one type.
    std::optional<int> port
        = *rc::gen::element(std::optional<int>(), std::optional<int>(3001), std::optional<int>(443));
    bool confirmPort = *rc::gen::arbitrary<bool>();
    // Drawn independently of confirmPort, so the debug log may be switched after a cancelled port
    // change as well as after a confirmed one.
    bool thenDebugLog = *rc::gen::arbitrary<bool>();
    void run(const SequenceModel &, SequenceSystem &system) const override
    {
        user_actions::changeSettings(system, port, confirmPort, thenDebugLog);
    }
    void show(std::ostream &os) const override
    {
        os << "settings: choose port " << (port ? std::to_string(*port) : "automatic")
           << (confirmPort ? " and restart" : " and cancel") << (thenDebugLog ? ", then switch the debug log" : "");
    }
};

struct SignOut : SequenceCommand {
    void run(const SequenceModel &, SequenceSystem &system) const override { user_actions::signOut(system); }
    void show(std::ostream &os) const override { os << "sign out"; }
};

struct SignIn : SequenceCommand {
    void run(const SequenceModel &, SequenceSystem &system) const override { user_actions::signIn(system); }
    void show(std::ostream &os) const override { os << "sign in"; }
};

struct Wait : SequenceCommand {
    // Short pauses let the next step fall in the middle of work that is still under way, which a
    // quiet point would wait out.
    int milliseconds = *rc::gen::element(1, 10, 40, 100);
    void run(const SequenceModel &, SequenceSystem &system) const override
    {
        system.pause(std::chrono::milliseconds(milliseconds));
    }
    void show(std::ostream &os) const override { os << "wait " << milliseconds << " ms"; }
};

// Checks in the middle of a sequence, so a broken rule is found near the step that caused it and
// not only at the end.
struct QuietPoint : SequenceCommand {
    void run(const SequenceModel &, SequenceSystem &system) const override { checkAtQuietPoint(system); }
    void show(std::ostream &os) const override { os << "wait for a quiet point and check"; }
};

// A daemon fault, sent through its control channel.
struct Fault : SequenceCommand {
    // Left empty here; the constructor of each derived fault fills it in. The same text is sent
    // and shown, so a failing sequence prints the exact command.
    std::string command;
    void run(const SequenceModel &, SequenceSystem &system) const override { system.fault(command); }
    void show(std::ostream &os) const override { os << "daemon: " << command; }
};

struct DropConnection : Fault {
    DropConnection() { command = *rc::gen::element<std::string>("drop", "restart"); }
};

// Builds a command such as "delay get_route 100". The procedure comes from the operations list, so
// the boot's own requests are not named.
struct DelayAnswers : Fault {
    DelayAnswers()
    {
        command = "delay " + *rc::gen::elementOf(kOperationProcedures) + " "
            + std::to_string(*rc::gen::element(0, 25, 100, 250));
    }
};

// The range ends before 5, so one to four failures are asked for, as in "fail do_route_stop 3
// sdk". The last word selects between the two kinds of error.
struct FailRequests : Fault {
    FailRequests()
    {
        command = "fail " + *rc::gen::elementOf(kOperationProcedures) + " " + std::to_string(*rc::gen::inRange(1, 5))
            + " " + *rc::gen::element<std::string>("platform", "sdk");
    }
};

// The start is refused by an ordinary answer that carries the route id -1, not by an error, so
// this takes another path than FailRequests. Only the two procedures that start a route are drawn.
struct RefuseStart : Fault {
    RefuseStart()
    {
        command = "answer " + *rc::gen::element<std::string>("do_route_start", "do_set_user_route_from_config")
            + R"( 1 {"routeId":-1})";
    }
};

// The request gets no answer at all, which can leave a screen waiting. That is why the checks
// below ask swallowing() before they judge the screens.
struct SwallowRequest : Fault {
    SwallowRequest() { command = "swallow " + *rc::gen::elementOf(kOperationProcedures) + " 1"; }
};

struct ServiceOffline : Fault {
    ServiceOffline()
    {
        command = "service " + *rc::gen::elementOf(serviceIds()) + " "
            + *rc::gen::element<std::string>("offline", "online");
    }
};

// A live route of the daemon loses its link.
struct LinkLoss : SequenceCommand {
    int pick = genPick();
    void run(const SequenceModel &, SequenceSystem &system) const override
    {
        // The active routes are looked up when the step runs, because their ids are not known when
        // the sequence is generated.
        std::vector<qint64> live;
        for (const DaemonTruth::Route &held : system.truth().routes) {
            if (held.route.status == UserRouteStatus::ROUTE_ACTIVE)
                live.push_back(held.route.id);
        }
        // The remainder brings the pick into range: pick 5 with three active routes takes index 2.
        // With no active route the step does nothing, which also avoids a remainder by zero.
        if (!live.empty())
            system.fault("link-loss " + std::to_string(live[std::size_t(pick) % live.size()]));
    }
    void show(std::ostream &os) const override { os << "daemon: active route #" << pick << " loses its link"; }
};

// `Command` drawn `weight` times in a hundred.
template <typename Command>
std::pair<std::size_t, rc::Gen<std::shared_ptr<const SequenceCommand>>> weighted(
    std::size_t weight, const SequenceModel &model)
{
    // The generator constructs the command, and that is when the members draw their values. The
    // weight is only relative; it reads as a percentage because the weights in sequenceCommands()
    // add up to 100, so raising one means lowering another.
    return {weight, rc::state::gen::execOneOfWithArgs<Command>()(model)};
}

// Puts each broken rule on an indented line of its own, beginning with a line break, so the text
// can follow a heading directly.
std::string describe(const std::vector<std::string> &broken)
{
    std::string text;
    for (const std::string &line : broken)
        text += "\n  " + line;
    return text;
}

} // namespace

std::function<rc::Gen<std::shared_ptr<const SequenceCommand>>(const SequenceModel &)> sequenceCommands()
{
    // Called with the model for each step to be generated. The commands differ in type, so each is
    // handed on as a shared pointer to the common base.
    return [](const SequenceModel &model) {
        // Mostly presses, now and then a fault; a sign-out waits a second for the routes, so it is rare.
        return rc::gen::weightedOneOf<std::shared_ptr<const SequenceCommand>>({
            weighted<ShowScreen>(8, model),
            weighted<RefreshTick>(5, model),
            weighted<PressPersonal>(6, model),
            weighted<ChooseHop>(5, model),
            weighted<CreatePlatformRoute>(8, model),
            weighted<EditPlatformRoute>(4, model),
            weighted<DeletePlatformRoute>(3, model),
            weighted<PressPlatformRoute>(10, model),
            weighted<PressBulk>(6, model),
            weighted<PressService>(7, model),
            weighted<ChangeSettings>(3, model),
            weighted<SignOut>(1, model),
            weighted<SignIn>(3, model),
            weighted<Wait>(5, model),
            weighted<QuietPoint>(10, model),
            weighted<DropConnection>(2, model),
            weighted<DelayAnswers>(3, model),
            weighted<FailRequests>(4, model),
            weighted<RefuseStart>(2, model),
            weighted<SwallowRequest>(1, model),
            weighted<ServiceOffline>(2, model),
            weighted<LinkLoss>(2, model),
        });
    };
}

void checkAtQuietPoint(SequenceSystem &system)
{
    // The rules hold only once nothing is under way. If the system never settles, that is a
    // failure in itself, reported with what is still busy.
    if (!system.settle())
        RC_FAIL("no quiet point came: " + system.busyness());
    // Screens waiting for an answer that never comes show what they last knew, by the protocol's rule.
    std::vector<std::string> broken
        = brokenInvariants(system.truth(), *system.ledger(), system.swallowing() ? Judged::daemonOnly : Judged::all);
    // One load at a time is the limit. An excess joins the other broken rules, so a single report
    // shows everything found at this point.
    if (const int loads = system.takeMostLoadsInFlight(); loads > 1)
        broken.push_back(std::to_string(loads) + " loads of one screen were in flight at once");
    if (!broken.empty())
        RC_FAIL("at a quiet point:" + describe(broken));
}

void checkAtEnd(SequenceSystem &system)
{
    // While swallowing() holds, the check judges the daemon alone. The connection is dropped first
    // so that the last check does not begin with a request still waiting on it for an answer.
    if (system.swallowing())
        system.fault("drop");
    checkAtQuietPoint(system);
    // Which kinds of route the sequence got the daemon to start, for the distribution shown on success.
    std::set<std::string> started;
    // A set, so two personal routes count once: the distribution tells in how many sequences a
    // kind occurred, not how many routes there were.
    for (const DaemonTruth::Route &held : system.truth().routes)
        started.insert(held.origin + " route");
    for (const std::string &kind : started)
        RC_CLASSIFY(true, kind);
}
