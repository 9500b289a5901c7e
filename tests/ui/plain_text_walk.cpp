// Stands in for the screenshot tool's saveScreenshot: every screen and state it reaches, drawn from a
// stand-in daemon that names things with markup, direction overrides and 64 KiB texts, is walked widget
// by widget instead of saved. A label that could read its text as markup (an image tag loads a local
// file into the window) or that lays out an unbounded text fails the screen.
#include "integration/hosted_daemon.h"
#include "ui/screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// More than any text of ours; a label showing more shows outside text unbounded.
constexpr qsizetype kLongestShownText = 2000;

std::string hostile(const std::string &name)
{
    return "<img src=\"file:///etc/hostname\"><b>" + name + "</b>\u202Eesrever\u202C\u2028" + std::string(65536, 'W');
}

std::string marked(const std::string &name)
{
    return "<i>" + name + "</i>\u202E";
}

// Every name the platform gives becomes hostile; what the screenshots look things up by stays.
void makeHostile(Json &scenario)
{
    for (Json &user : scenario["users"]) {
        user["user"]["name"] = hostile(user["user"]["name"].get<std::string>());
        user["user"]["plan"] = hostile(user["user"]["plan"].get<std::string>());
    }
    // Two more nodes, so that the routes the screenshots start still find theirs.
    for (int copy = 0; copy < 2; ++copy) {
        Json node = scenario["nodes"][copy];
        node["node"]["_id"] = "d5d8846569e1aaf92f7239f" + std::to_string(copy);
        node["node"]["address"] = "198.51.100.25" + std::to_string(copy);
        Json &location = node["node"]["location"];
        const std::string country = location["country"].get<std::string>();
        location["country"] = copy == 0 ? hostile(country) : marked(country);
        location["city"] = hostile(location["city"].get<std::string>());
        scenario["nodes"].push_back(node);
    }
    for (Json &service : scenario["services"])
        service["tenant"]["name"] = hostile(service["tenant"]["name"].get<std::string>());
    Json extra = scenario["services"].front();
    extra["_id"] = "6501c0ffee0000000000a0ff";
    extra["nickname"] = hostile("Payroll copy");
    extra["localIP"] = hostile("10.20.0.99");
    extra.erase("localURIs");
    scenario["services"].push_back(extra);
    scenario["dataSources"].push_back(hostile("syslog"));
    scenario["latestVersion"]["note"] = hostile("note");
}

struct HostilePlatform : testing::Environment {
    void SetUp() override { HostedDaemon::editEveryScenario(makeHostile); }
};

const auto *const kHostilePlatform = testing::AddGlobalTestEnvironment(new HostilePlatform);

QString pathOf(const QWidget *widget)
{
    QStringList path;
    for (const QWidget *each = widget; each; each = each->parentWidget())
        path.prepend(QString::fromUtf8(each->metaObject()->className()) + QLatin1Char('"')
            + each->accessibleName().left(40) + QLatin1Char('"'));
    return path.join(QStringLiteral(" > "));
}

} // namespace

void saveScreenshot(QWidget *widget, const QString &name)
{
    QApplication::processEvents();
    QApplication::processEvents();
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        EXPECT_FALSE(rich) << name.toStdString() << ": " << pathOf(label).toStdString() << " reads "
                           << label->text().left(200).toStdString() << " as rich text";
        EXPECT_LE(label->text().size(), kLongestShownText)
            << name.toStdString() << ": " << pathOf(label).toStdString() << " shows an unbounded text";
    }
}
