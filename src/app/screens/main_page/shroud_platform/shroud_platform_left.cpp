/*
 * Shows the platform routes held by ShroudPlatformProvider and turns presses into calls on it. The
 * constructor builds the fixed widgets once, mostly without text, and refresh() then fills them
 * from the providers, calling rebuildTable() when the route keys differ from those in m_rows.
 * Actions change the provider, not the widgets, and its change notice brings refresh() round
 * again; the two option boxes and a row's tick also call refresh() directly. Both editors work on
 * the provider's temporary route constraint, which is set before the editor opens and emptied when
 * it finishes.
 */
#include "app/screens/main_page/shroud_platform/shroud_platform_left.h"

#include "app/components/flow_row.h"
#include "app/components/spacing.h"
#include "app/components/vt_button.h"
#include "app/components/vt_checkbox.h"
#include "app/components/vt_data_table.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_scroll_bars.h"
#include "app/components/vt_theme.h"
#include "app/providers/global_provider.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/screens/main_page/coalesced_refresh.h"
#include "app/screens/main_page/shroud_platform/platform_route_row.h"
#include "app/screens/main_page/shroud_platform/platform_route_texts.h"
#include "app/screens/main_page/shroud_platform/shroud_platform_advanced.h"
#include "app/utils/show_alert.h"
#include "i18n/locale_settings.h"
#include "shared/detached_task.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <array>

namespace {

constexpr QSize bulkSize(225, Theme::compactButtonHeight);
constexpr QSize createSize(130, Theme::compactButtonHeight);
constexpr int countWidth = 300;
constexpr int topRowGap = 20;
constexpr int topRowLineGap = 10;
constexpr int largeBodySize = 16;
constexpr int deleteBodyHeight = 180;
const QString kBlank = QStringLiteral("         ");

// The text headers of the routes table, after the tick column.
constexpr std::array<QStringView, 9> kHeaderKeys {u"shroud_platform.refresh_routes", u"shroud_platform.route_id",
    u"shroud_platform.name", u"shroud_platform.source", u"shroud_platform.source_filters",
    u"shroud_platform.destination_filters", u"shroud_platform.veltrane_route", u"common.actions",
    u"shroud_platform.start_on_boot"};

// The table's sheet, which its scroll area fills, is as white as the page around it.
void paintWhite(VTDataTable *table)
{
    // palette() hands out a const reference, so the colour is changed on a copy and the copy is
    // set back.
    QPalette palette = table->widget()->palette();
    palette.setColor(QPalette::Window, QColor(Theme::surface));
    table->widget()->setPalette(palette);
}

// The label has no parent and no text yet: the layout or table it is put into takes it over, and
// refresh() sets the text of those kept in members.
QLabel *text(int size, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel;
    label->setFont(VTFonts::text(size, weight));
    return label;
}

ShroudPlatformProvider &platform()
{
    return ShroudPlatformProvider::instance();
}

QHBoxLayout *row(QWidget *owner)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

} // namespace

ShroudPlatformLeft::ShroudPlatformLeft(QWidget *parent)
    : QWidget(parent)
    , m_title(text(Theme::pageTitleSize, QFont::Bold))
    , m_bulk(new VTButton(QString(), VTButtonType::primary))
    , m_activeCount(text(largeBodySize))
    , m_autoRetry(new VTCheckbox(false))
    , m_autoRetryText(text(Theme::bodySmallSize))
    , m_killSwitch(new VTCheckbox(false))
    , m_killSwitchText(text(Theme::bodySmallSize))
    , m_create(new VTButton(QString(), VTButtonType::primary))
    , m_emptyText(text(Theme::bodySmallSize))
    , m_tableGap(new Spacing(0, 10))
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the focused control as it scrolls; the area itself is no stop for the keyboard.
    scroll->setFocusPolicy(Qt::NoFocus);
    // Lets the sheet take the width of the viewport; with a width of its own, the top row would
    // not break into lines as the window narrows.
    scroll->setWidgetResizable(true);
    styleScrollBars(scroll);
    auto *sheet = new QWidget;
    sheet->setObjectName(QStringLiteral("sheet"));
    // The #sheet selector limits the background to this one widget; a bare declaration would also
    // apply to its children.
    sheet->setStyleSheet(QStringLiteral("#sheet { background: %1; }").arg(QColor(Theme::surface).name()));
    m_column = new QVBoxLayout(sheet);
    m_column->setContentsMargins(Theme::pageMargin, 0, Theme::pageMargin, Theme::pageMargin);
    m_column->setSpacing(0);
    m_column->addWidget(new Spacing(0, Theme::pageMargin));
    // Six digits, base 16, filled with zeros: 0x00123a becomes "00123a". Without the fill the
    // leading zeros would be lost and the colour would be read wrongly.
    m_title->setStyleSheet(QStringLiteral("color: #%1;").arg(Theme::darkBlue, 6, 16, QLatin1Char('0')));
    m_column->addWidget(m_title);
    m_column->addWidget(new Spacing(0, Theme::pageTitleGap));
    m_column->addWidget(buildTopRow());
    m_emptyState = buildEmptyState();
    m_column->addWidget(m_emptyState);
    m_column->addWidget(m_tableGap);
    // Takes up the spare height so that the content stays at the top. rebuildTable() inserts the
    // table above this stretch, not after it.
    m_column->addStretch();
    scroll->setWidget(sheet);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(scroll);

    (new CoalescedRefresh(this, [this] { refresh(); }))
        ->follow(&platform(), &ShroudPlatformProvider::changed)
        ->follow(&LocaleSettings::instance(), &LocaleSettings::localeChanged);
    // Has to follow the build calls above, since refresh() uses m_emptyState and the placeholder
    // headers, which do not exist before them.
    refresh();
}

QWidget *ShroudPlatformLeft::buildTopRow()
{
    // The row breaks into lines where a narrow window or a long language needs it; the options
    // and "Create +" keep to the right end of theirs.
    auto *top = new QWidget;
    auto *layout = new FlowRow(top, topRowGap, topRowLineGap);
    m_bulk->setFixedSize(bulkSize);
    layout->addWidget(m_bulk);
    m_activeCount->setMaximumWidth(countWidth);
    layout->addWidget(m_activeCount);
    layout->startRightPart();
    for (auto [box, label] : {std::pair {m_autoRetry, m_autoRetryText}, std::pair {m_killSwitch, m_killSwitchText}}) {
        auto *option = new QWidget;
        QHBoxLayout *optionRow = row(option);
        optionRow->addWidget(box);
        optionRow->addWidget(label);
        layout->addWidget(option);
    }
    m_create->setFixedSize(createSize);
    m_create->setTextStyle({.size = Theme::compactButtonTextSize, .colour = std::nullopt, .weight = std::nullopt});
    layout->addWidget(m_create);

    connect(m_bulk, &QAbstractButton::clicked, this, &ShroudPlatformLeft::runBulkAction);
    connect(m_autoRetry, &VTCheckbox::valueChanged, this, &ShroudPlatformLeft::changeAutoRetry);
    connect(m_killSwitch, &VTCheckbox::valueChanged, this, &ShroudPlatformLeft::changeKillSwitch);
    connect(m_create, &QAbstractButton::clicked, this, &ShroudPlatformLeft::openCreate);
    return top;
}

QWidget *ShroudPlatformLeft::buildEmptyState()
{
    auto *block = new QWidget;
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(0);
    m_emptyText->setWordWrap(true);
    layout->addWidget(m_emptyText);
    layout->addWidget(new Spacing(0, 20));
    QList<VTTableCell> headers;
    QList<VTTableCell> blanks;
    // One blank cell goes with each header, which makes a single row of nine. There is no tick
    // column here, so a header's position equals that of its key, and the labels are kept for
    // refresh() to translate in the same order.
    for (std::size_t index = 0; index < kHeaderKeys.size(); ++index) {
        QLabel *header = text(Theme::bodySmallSize, QFont::DemiBold);
        m_placeholderHeaders.append(header);
        headers.append(header);
        blanks.append(QVariant(kBlank));
    }
    auto *placeholder = new VTDataTable(headers, {blanks});
    placeholder->setAccessibleName(QStringLiteral("placeholder table"));
    paintWhite(placeholder);
    layout->addWidget(placeholder);
    return block;
}

// Packs this widget together with an alert callback, so that a provider action can put its message
// on this screen without depending on the screen's class.
ScreenContext ShroudPlatformLeft::context()
{
    return ScreenContext(this, [this](const QString &message) { showAlert(this, message); });
}

void ShroudPlatformLeft::refresh()
{
    ShroudPlatformProvider &state = platform();
    const GlobalProvider &global = GlobalProvider::instance();
    m_title->setText(translate(u"no_translate.shroud_platform_access"));

    m_bulk->setVisible(state.isMultipleRoutesSelected());
    m_bulk->setLoading(state.bulkBusy());
    // One answer from the provider decides both the label and the look: the two connect offers get
    // the primary style, and every other offer gets the secondary one.
    const MultirouteSelectionStatus offer = state.getButtonMessage();
    m_bulk->setLabel(translate(bulkLabelKey(offer)));
    m_bulk->setType(
        offer == MultirouteSelectionStatus::connectAll || offer == MultirouteSelectionStatus::connectSelected
            ? VTButtonType::primary
            : VTButtonType::secondary);
    const int active = global.routeTable().getTotalActiveRoutes();
    // With three active routes the text is built with "3" for activeRoutes; with none the label is
    // emptied and hidden, so it takes no room in the row.
    m_activeCount->setText(active == 0 ? QString()
                                       : translate(u"shroud_platform.total_number_of_active_routes_activeroutes",
                                           {{QStringLiteral("activeRoutes"), QString::number(active)}}));
    m_activeCount->setVisible(active != 0);

    m_autoRetry->setValue(state.autoReconnect());
    m_autoRetryText->setText(translate(u"umbral_access.auto_retry_on_connection_lost_npreserve_connectivity"));
    m_autoRetry->setAccessibleName(m_autoRetryText->text());
    m_killSwitch->setValue(state.killSwitch());
    m_killSwitchText->setText(translate(u"umbral_access.kill_switch_mode_npreserve_anonymity"));
    m_killSwitch->setAccessibleName(m_killSwitchText->text());
    m_create->setLabel(translate(u"shroud_platform.create"));
    // A route being saved is not in the daemon yet; the editor opens again once it is.
    m_create->setLoading(state.saveBusy());

    const QList<qint64> keys = state.platformRoutes().keys();
    // The empty state and the gap above the table are shown in turn, never together. The table
    // itself needs no such switch, because it is not created when there are no keys.
    m_emptyState->setVisible(keys.isEmpty());
    m_tableGap->setVisible(!keys.isEmpty());
    m_emptyText->setText(translate(u"shroud_platform.you_dont_yet_have_any_rules_please_create_one_if_you_wa"));
    for (std::size_t index = 0; index < kHeaderKeys.size(); ++index)
        m_placeholderHeaders[qsizetype(index)]->setText(translate(kHeaderKeys[index]));

    // m_rows is a std::map, so `shown` comes out in ascending key order and matches only if the
    // provider's keys have the same order. Rows 3 and 7 against keys 3 and 7 keep the table and
    // its widgets; a new key 9 makes the lists differ and rebuilds it. With no routes at the start
    // both lists are empty and nothing is built.
    QList<qint64> shown;
    for (const auto &[key, routeRow] : m_rows)
        shown.append(key);
    if (shown != keys)
        rebuildTable(keys);
    // Without routes m_headers is empty while there are still nine keys, so the loop must not
    // index into it.
    for (std::size_t index = 0; index < kHeaderKeys.size() && !m_headers.isEmpty(); ++index)
        m_headers[qsizetype(index)]->setText(translate(kHeaderKeys[index]));
    // Null while there is no table.
    if (m_selectAll) {
        m_selectAll->setValue(state.selectAllTicked());
        m_selectAll->setAccessibleName(translate(u"shroud_platform.connect_all"));
    }
    // Runs after a possible rebuild, so new rows are filled in the same pass as the ones that
    // stayed.
    for (const auto &[key, routeRow] : m_rows)
        routeRow->refresh();
}

void ShroudPlatformLeft::rebuildTable(const QList<qint64> &keys)
{
    // The row objects are deleted one by one through m_rows before the table that shows their
    // cells. The map is cleared at once, so that refresh() cannot reach a deleted row.
    for (const auto &[key, routeRow] : m_rows)
        delete routeRow;
    m_rows.clear();
    delete m_table;
    m_table = nullptr;
    // The select-all box and the header labels were cells of the deleted table, so their pointers
    // are dropped with it; refresh() tests both before use.
    m_selectAll = nullptr;
    m_headers.clear();
    if (keys.isEmpty())
        return;

    m_selectAll = new VTCheckbox(platform().selectAllTicked());
    connect(m_selectAll, &VTCheckbox::valueChanged, this, [](bool value) { platform().setSelectAllTicked(value); });
    // The tick box takes column 0, which moves each text header one to the right of its place in
    // kHeaderKeys: route_id, at index 1, stands in column 2.
    QList<VTTableCell> headers {m_selectAll};
    for (std::size_t index = 0; index < kHeaderKeys.size(); ++index) {
        QLabel *header = text(Theme::bodySmallSize, QFont::DemiBold);
        m_headers.append(header);
        headers.append(header);
    }
    QList<QList<VTTableCell>> rows;
    for (const qint64 key : keys) {
        auto *routeRow = new PlatformRouteRow(key, this);
        // A tick redraws the screen directly, because the bulk button and the select-all box
        // depend on which routes are ticked.
        connect(routeRow, &PlatformRouteRow::ticked, this, &ShroudPlatformLeft::refresh);
        // The screen context is made at the time of the press, and the task is started without
        // waiting for its result; the row changes when the provider notifies.
        connect(routeRow, &PlatformRouteRow::connectPressed, this,
            [this](qint64 routeKey) { startDetached(platform().connectOrDisconnect(context(), routeKey)); });
        connect(routeRow, &PlatformRouteRow::restartPressed, this,
            [](qint64 routeKey) { startDetached(platform().restartRoute(routeKey)); });
        connect(routeRow, &PlatformRouteRow::editPressed, this, &ShroudPlatformLeft::openEdit);
        connect(routeRow, &PlatformRouteRow::deletePressed, this, &ShroudPlatformLeft::confirmDelete);
        m_rows.emplace(key, routeRow);
        rows.append(routeRow->cells());
    }
    // The numbers are table columns, counted with the tick box: 0 is the tick box, 1
    // refresh_routes, 2 route_id and 9 start_on_boot. They fit their content, while columns 3 to 8
    // keep the table's default width. Adding or moving a header key means changing these numbers
    // as well.
    const VTColumnWidth content = VTColumnWidth::content();
    m_table = new VTDataTable(headers, rows, {{0, content}, {1, content}, {2, content}, {9, content}});
    m_table->setAccessibleName(QStringLiteral("platform routes"));
    paintWhite(m_table);
    // The position is looked up from the gap, so changes higher up in the column do not matter. As
    // built now the gap is item 5, which puts the table at 6 and moves the stretch to 7.
    m_column->insertWidget(m_column->indexOf(m_tableGap) + 1, m_table);
}

void ShroudPlatformLeft::changeAutoRetry(bool value)
{
    if (platform().isAnyRoutesActive())
        showAlertCannotChangeData(this);
    else
        platform().setAutoRetry(value);
    // A refused change leaves the provider as it was, and this redraw sets the box back to the
    // provider's value.
    refresh();
}

void ShroudPlatformLeft::changeKillSwitch(bool value)
{
    // Active routes are tested first, so with routes running the user gets that alert even if
    // auto-reconnect is off too. The requested value plays no part in the tests: switching off is
    // refused on the same terms as switching on.
    if (platform().isAnyRoutesActive())
        showAlertCannotChangeData(this);
    else if (platform().autoReconnect())
        platform().setKillSwitch(value);
    else
        showAlert(this, translate(u"umbral_access.kill_switch_requires_auto_reconnect_to_be_enabled"));
    refresh();
}

void ShroudPlatformLeft::runBulkAction()
{
    // A press during a running bulk action is dropped, so two of them cannot overlap from this
    // button.
    if (platform().bulkBusy())
        return;
    // The context is passed as an argument and not captured: a coroutine keeps its parameters in
    // its own frame, whereas captures would vanish with the temporary lambda at the first
    // suspension. The ticks are cleared after the awaited action, which still needs to know what
    // was selected.
    startDetached([](ScreenContext screen) -> QCoro::Task<> {
        co_await platform().connectOrDisconnectMutlipleRoutes(screen);
        platform().clearcheckBox();
    }(context()));
}

void ShroudPlatformLeft::openCreate()
{
    // Starts the new route from an empty constraint, in which no hop carries a choice left over
    // from an earlier editor.
    platform().setTempRouteConstraint({});
    VTModal *editor = ShroudPlatformAdvanced::open(this, std::nullopt);
    // finished is emitted for accepting and rejecting alike, so the working choice is emptied
    // either way. The provider is the receiver, so the reset does not depend on this screen still
    // existing.
    connect(editor, &QDialog::finished, &platform(), [] { platform().setTempRouteConstraint({}); });
}

void ShroudPlatformLeft::openEdit(qint64 key)
{
    // value() gives a default-made route if the key is no longer in the list.
    const VeltranePlatformRouteConstraint route = platform().platformRoutes().value(key);
    // The editor changes a clone, so hops picked and then cancelled do not alter the listed route.
    // The provider is filled before open(), because the editor takes what it shows from there.
    platform().setTempRouteConstraint(route.veltraneRouteConstraint.clone());
    platform().setRouteRefreshPeriod(route.refreshPeriod);
    platform().showRouteDetails(route.toJson());
    VTModal *editor = ShroudPlatformAdvanced::open(this, key);
    connect(editor, &QDialog::finished, &platform(), [] { platform().setTempRouteConstraint({}); });
}

void ShroudPlatformLeft::confirmDelete(qint64 key)
{
    auto *body = new QWidget;
    body->setFixedSize(Theme::dialogContentWidth, deleteBodyHeight);
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(Theme::dialogPadding, 0, Theme::dialogPadding, 0);
    layout->setSpacing(0);
    // Together with the stretch at the end, this centres the question and buttons in the fixed
    // height.
    layout->addStretch();
    QLabel *question = text(Theme::bodySize);
    question->setText(translate(u"shroud_platform.are_you_sure_you_want_to_delete_this_route"));
    question->setAlignment(Qt::AlignCenter);
    question->setWordWrap(true);
    layout->addWidget(question);
    layout->addWidget(new Spacing(0, 20));
    auto *remove = new VTButton(translate(u"common.delete"), VTButtonType::primary);
    auto *cancel = new VTButton(translate(u"common.cancel"), VTButtonType::secondary);
    for (VTButton *button : {remove, cancel}) {
        button->setFullWidth();
        button->setFixedHeight(Theme::buttonHeight);
        button->setAccessibleName(button->label());
    }
    layout->addWidget(remove);
    layout->addWidget(new Spacing(0, 10));
    layout->addWidget(cancel);
    layout->addStretch();

    auto *modal = new VTModal(translate(u"shroud_platform.delete_confirmation"), body, this);
    // The handler below can outlive what it was made for, so it holds the screen weakly and the
    // key by value.
    QPointer<ShroudPlatformLeft> screen(this);
    connect(remove, &QAbstractButton::clicked, modal, [modal, screen, key] {
        // Deletion is started and not awaited, so the dialog closes without waiting for the
        // outcome. The screen is tested afterwards because the dialog was opened on it and must
        // not be touched once the screen is gone.
        startDetached(platform().deletePlatformRoute(key));
        if (screen)
            modal->accept();
    });
    connect(cancel, &QAbstractButton::clicked, modal, &QDialog::reject);
    // Focus starts on cancel, so a stray Enter or Space does not delete the route.
    modal->setInitialFocus(cancel);
    modal->show();
}
