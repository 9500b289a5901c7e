/*
 * The editor for creating or changing one platform route, shown in a modal. The editor holds no
 * copy of the values: each edit goes straight to ShroudPlatformProvider, and refresh() reads them
 * back into the fields when the provider or the language changes. Save checks the destination
 * filter, starts a detached task, closes the dialog and then resets the provider's temporary
 * constraint; Cancel only closes and resets. Since the provider outlives the dialog, the
 * constructor has to set the boot flag for each visit.
 */
#include "app/screens/main_page/shroud_platform/shroud_platform_advanced.h"

#include "app/components/select_dialog.h"
#include "app/components/spacing.h"
#include "app/components/typed_name.h"
#include "app/components/vt_button.h"
#include "app/components/vt_checkbox.h"
#include "app/components/vt_dropdown.h"
#include "app/components/vt_error_text.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_input.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_theme.h"
#include "app/providers/shroud_platform_provider.h"
#include "app/screens/main_page/coalesced_refresh.h"
#include "app/screens/main_page/shroud_platform/shroud_platform_advanced_customization.h"
#include "app/utils/show_alert.h"
#include "i18n/locale_settings.h"
#include "shared/detached_task.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int contentWidth = 500;
// Keeps the fields off the card's rounded edge.
constexpr int cardPadding = 16;
// With the gap of 20 this leaves 500 - 200 - 20 = 280 for the right column.
constexpr int leftWidth = 200;
constexpr int columnGap = 20;
constexpr QSize saveSize(110, Theme::compactButtonHeight);
constexpr int headingSize = 15;
constexpr int bootGap = 160;
// The data source taken when the user has chosen none; it is also looked up in the pool to
// preselect its entry.
const QString kLocalTrafficCapture = QStringLiteral("local_traffic_capture");

ShroudPlatformProvider &platform()
{
    return ShroudPlatformProvider::instance();
}

// The label starts without text or parent: refresh() or the constructor's caller fills it, and the
// layout it is added to takes it over.
QLabel *text(int size, QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel;
    label->setFont(VTFonts::text(size, weight));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(Theme::plainText).name()));
    return label;
}

// Shows `value` unless the field already holds it, so typing is never disturbed.
void showText(VTInput *input, const QString &value)
{
    if (input->text() != value)
        input->setText(value);
}

} // namespace

// These strings are both what the dropdown shows and what is passed to the provider as the period,
// so they are not translated. The list is built once, on the first call.
const QStringList &ShroudPlatformAdvanced::refreshPeriodChoices()
{
    static const QStringList choices {QStringLiteral("Off"), QStringLiteral("5m"), QStringLiteral("10m"),
        QStringLiteral("20m"), QStringLiteral("30m"), QStringLiteral("1h"), QStringLiteral("3h"), QStringLiteral("1d")};
    return choices;
}

// Without `routeKey` the editor creates a route; with one it edits that route. The call returns as
// soon as the modal is shown and does not wait for a result.
VTModal *ShroudPlatformAdvanced::open(QWidget *context, std::optional<qint64> routeKey)
{
    auto *editor = new ShroudPlatformAdvanced(context, routeKey);
    auto *modal = new VTModal(VTModal::TitleKey {u"shroud_platform.manage_route"}, editor, context);
    modal->show();
    editor->m_ruleName->field()->setFocus();
    return modal;
}

ShroudPlatformAdvanced::ShroudPlatformAdvanced(QWidget *context, std::optional<qint64> routeKey)
    : m_context(context)
    , m_routeKey(routeKey)
    , m_ruleName(new VTInput(VTInputType::multiRoute, QString()))
    , m_ruleNameError(new VTErrorText)
    , m_dataSource(new VTButton(QString(), VTButtonType::select))
    , m_sourceFilter(new VTInput(VTInputType::multiRoute, QString()))
    , m_destinationFilter(new VTInput(VTInputType::multiRoute, QString()))
    , m_destinationHint(text(Theme::bodySmallSize))
    , m_destinationError(new VTErrorText)
    , m_period(new VTDropdown(refreshPeriodChoices(), QStringLiteral("route refresh period")))
    , m_periodText(text(Theme::bodySmallSize))
    , m_startOnBoot(new VTCheckbox(false))
    , m_startOnBootText(text(Theme::bodySize))
    , m_cancel(new VTButton(QString(), VTButtonType::link))
    , m_save(new VTButton(QString(), VTButtonType::primary))
    , m_heading(text(headingSize, QFont::DemiBold))
{
    // A new route starts with the flag off, an edited one with its stored value, so nothing is
    // carried over from an earlier visit. It has to come before the refresh() below, which shows
    // the provider's flag in the checkbox.
    platform().setStartOnBoot(routeKey && platform().platformRoutes().value(*routeKey).startOnBoot);

    // The layout's margins take the padding off again: 500 + 2 * 16 = 532 outside leaves 500 for
    // the fields.
    setFixedWidth(contentWidth + 2 * cardPadding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(cardPadding, 0, cardPadding, cardPadding);
    layout->setSpacing(0);
    layout->addWidget(new Spacing(0, 10));
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 10, 0);
    nameRow->addWidget(m_ruleName);
    layout->addLayout(nameRow);
    layout->addWidget(m_ruleNameError);
    layout->addWidget(new Spacing(0, 25));
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    // Six hex digits, padded with zeros: 0x00ff00 has to become "#00ff00", as "#ff00" would name
    // another colour.
    divider->setStyleSheet(QStringLiteral("background: #%1;").arg(Theme::grey, 6, 16, QLatin1Char('0')));
    layout->addWidget(divider);

    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(buildLeftColumn(), 0, Qt::AlignTop);
    columns->addWidget(new Spacing(columnGap, 0));
    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 10, 0, 0);
    right->addWidget(m_heading);
    right->addWidget(new ShroudPlatformAdvancedCustomization(routeKey));
    right->addStretch();
    columns->addLayout(right, 1);
    layout->addLayout(columns);

    connect(m_ruleName, &VTInput::textEdited, this, &ShroudPlatformAdvanced::ruleNameEdited);
    connect(m_sourceFilter, &VTInput::textEdited, &platform(), &ShroudPlatformProvider::setDataSourceFilterText);
    // Editing takes the refusal away at once; the rules are not judged again until the next save.
    connect(m_destinationFilter, &VTInput::textEdited, this, [this](const QString &rules) {
        platform().setProtocolsText(rules);
        refuseDestinationFilter(false);
    });
    connect(m_dataSource, &QAbstractButton::clicked, this, &ShroudPlatformAdvanced::chooseDataSource);
    // QComboBox emits activated only when the user picks an entry, so setCurrentChoice() in
    // refresh() does not come back here.
    connect(m_period, &QComboBox::activated, this, [this](int index) {
        platform().setRouteRefreshPeriod(m_period->itemText(index));
        refresh();
    });
    connect(m_startOnBoot, &VTCheckbox::valueChanged, this, [](bool value) { platform().setStartOnBoot(value); });
    // After closing, the handler touches only the provider and no member of the editor.
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        closeEditor(QDialog::Rejected);
        platform().setTempRouteConstraint({});
    });
    connect(m_save, &QAbstractButton::clicked, this, &ShroudPlatformAdvanced::save);
    (new CoalescedRefresh(this, [this] { refresh(); }))
        ->follow(&platform(), &ShroudPlatformProvider::changed)
        ->follow(&LocaleSettings::instance(), &LocaleSettings::localeChanged);
    // The first fill: the buttons, inputs and labels were made with empty texts and get them here.
    refresh();
}

// Only arranges the widgets that the constructor's initialiser list has made, so it has to run
// after them. The returned widget has no parent until the caller adds it to a layout.
QWidget *ShroudPlatformAdvanced::buildLeftColumn()
{
    auto *left = new QWidget;
    left->setFixedWidth(leftWidth);
    auto *column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Spacing(0, 10));
    m_dataSource->setFullWidth();
    m_dataSource->setFixedHeight(Theme::buttonHeight);
    column->addWidget(m_dataSource);
    column->addWidget(new Spacing(0, 15));
    column->addWidget(m_sourceFilter);
    column->addWidget(new Spacing(0, 15));
    column->addWidget(m_destinationFilter);
    m_destinationHint->setWordWrap(true);
    // Replaces the whole style sheet set by text(), so the hint is grey instead of the plain text
    // colour.
    m_destinationHint->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(Theme::grey).name()));
    column->addWidget(m_destinationHint);
    column->addWidget(m_destinationError);
    column->addWidget(new Spacing(0, 25));

    auto *periodRow = new QHBoxLayout;
    periodRow->setSpacing(0);
    periodRow->addWidget(new Spacing(4, 0));
    periodRow->addWidget(m_period);
    periodRow->addWidget(new Spacing(2, 0));
    m_periodText->setWordWrap(true);
    periodRow->addWidget(m_periodText, 1);
    column->addLayout(periodRow);
    column->addWidget(new Spacing(0, 10));

    auto *bootRow = new QHBoxLayout;
    bootRow->setSpacing(0);
    bootRow->addWidget(m_startOnBoot);
    bootRow->addWidget(new Spacing(20, 0));
    m_startOnBootText->setWordWrap(true);
    bootRow->addWidget(m_startOnBootText, 1);
    column->addLayout(bootRow);
    column->addWidget(new Spacing(0, bootGap));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(m_cancel);
    buttons->addWidget(new Spacing(10, 0));
    m_save->setFixedSize(saveSize);
    m_save->setTextStyle({.size = Theme::compactButtonTextSize, .colour = std::nullopt, .weight = std::nullopt});
    buttons->addWidget(m_save);
    buttons->addStretch();
    column->addLayout(buttons);
    return left;
}

// The dialog reports a choice as an index, so the callback keeps its own copy of the pool: the
// index then still fits the list that was shown, even if the provider's pool has changed since. An
// index outside the list gives an empty name.
void ShroudPlatformAdvanced::chooseDataSource()
{
    const QStringList pool = platform().dataSourcePool();
    const QString selected = platform().selectedDataSource();
    // The last argument is the preselected index; it is -1 when the pool does not contain the
    // source.
    showSelectDialog(
        this, [pool](int index) { platform().setDataSourceConstarint(pool.value(index)); }, pool,
        translate(u"umbral_access.select_data_source"),
        int(pool.indexOf(selected.isEmpty() ? kLocalTrafficCapture : selected)));
    // Opening the choice already settles on local capture when nothing was chosen.
    if (selected.isEmpty())
        platform().setDataSourceConstarint(kLocalTrafficCapture);
}

// Strips control characters from what was typed and tells the user. Typing "a", a tab and "b"
// leaves "ab" and shows the message; a lone tab leaves an empty name but still shows it, because
// the removal is tested first.
void ShroudPlatformAdvanced::ruleNameEdited(const QString &typed)
{
    const QString name = withoutControlCharacters(typed);
    // Typing on after a removal keeps the word about it; an emptied name starts afresh.
    if (name != typed)
        m_ruleNameError->setErrorText(translate(u"shroud_platform.control_characters_were_removed_from_the_name"));
    else if (name.isEmpty())
        m_ruleNameError->setErrorText({});
    // The texts differ only after a removal, so ordinary typing does not reset the field or its
    // cursor.
    showText(m_ruleName, name);
    // The provider gets the stripped name, the same one the field now shows, so the next refresh()
    // finds nothing to change.
    platform().setFilterNameText(name);
}

// Either refuses and leaves the editor open with its text, or starts the save and closes without
// waiting for the daemon. The route key decides between editing and creating.
void ShroudPlatformAdvanced::save()
{
    // A filter the save cannot read would only fail once the editor and the user's text were gone.
    if (!platform().protocolsTextReads()) {
        // The message appears by the field, and the focus moves there so that the user can correct
        // the rules directly.
        refuseDestinationFilter(true);
        m_destinationFilter->field()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The save can outlast both the editor and the window it was opened from. Messages therefore
    // go to the window and not to the editor, and are dropped once the window is gone.
    QPointer<QWidget> screen(m_context);
    const ScreenContext context(m_context, [screen](const QString &message) {
        if (screen)
            showAlert(screen, message);
    });
    // The record is built from the fields before the editor goes; the rest of the save runs on.
    startDetached(m_routeKey ? platform().editandSaveRoute(*m_routeKey, context) : platform().createNewRoute(context));
    closeEditor(QDialog::Accepted);
    // Comes after the save has started, and like Cancel leaves a default constraint behind.
    platform().setTempRouteConstraint({});
}

// The message is translated when it is set, so refresh() calls this again to follow a change of
// language. `false` clears it.
void ShroudPlatformAdvanced::refuseDestinationFilter(bool refused)
{
    m_destinationError->setErrorText(
        refused ? translate(u"shroud_platform.destination_filter_is_not_a_json_list_of_rules") : QString());
}

// The editor does not know how deep the modal has nested it, so this climbs the parents and ends
// the nearest QDialog with `result`. Outside a dialog it does nothing.
void ShroudPlatformAdvanced::closeEditor(QDialog::DialogCode result)
{
    for (QWidget *holder = parentWidget(); holder; holder = holder->parentWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(holder)) {
            dialog->done(result);
            return;
        }
    }
}

// Safe to repeat at any time: it takes its values from the provider and rewrites a text field only
// where it differs. It runs from the constructor, after a period is picked, and on provider or
// language changes.
void ShroudPlatformAdvanced::refresh()
{
    const ShroudPlatformProvider &state = platform();
    m_ruleName->setLabel(translate(u"shroud_platform.enter_rule_name"));
    showText(m_ruleName, state.filterNameText());
    const QString source = state.selectedDataSource();
    // The name of a source is shown as it is; only the prompt for an empty choice is translated.
    m_dataSource->setLabel(source.isEmpty() ? translate(u"shroud_platform.select_data_source") : source);
    m_sourceFilter->setLabel(translate(u"shroud_platform.enter_source_filter"));
    showText(m_sourceFilter, state.dataSourceFilterText());
    m_destinationFilter->setLabel(translate(u"shroud_platform.enter_destination_filter"));
    showText(m_destinationFilter, state.protocolsText());
    m_destinationFilter->setPlaceholder(translate(u"no_translate.destination_filter_example"));
    const QString destinationHint = translate(u"shroud_platform.destination_filter_hint");
    m_destinationHint->setText(destinationHint);
    // The hint is a separate label, so the field carries it too for assistive technology.
    m_destinationFilter->field()->setAccessibleDescription(destinationHint);
    // isVisibleTo() asks whether the message would show along with the editor, so a standing
    // refusal is recognised even while the editor itself is hidden.
    if (m_destinationError->isVisibleTo(this))
        refuseDestinationFilter(true);
    m_period->setCurrentChoice(state.routeRefreshPeriod());
    const QString periodText = translate(u"shroud_platform.select_refreshn_period");
    m_periodText->setText(periodText);
    m_period->setToolTip(periodText);
    m_periodText->setToolTip(periodText);
    m_period->setAccessibleDescription(periodText);
    m_startOnBoot->setValue(state.startOnBoot());
    m_startOnBootText->setText(translate(u"shroud_platform.start_on_boot"));
    // Read from the label beside the checkbox, so it has to follow the line that sets that label.
    m_startOnBoot->setAccessibleName(m_startOnBootText->text());
    m_cancel->setLabel(translate(u"common.cancel"));
    m_save->setLabel(toEdit() ? translate(u"common.save") : translate(u"shroud_platform.create"));
    m_heading->setText(translate(u"shroud_platform.define_your_veltrane_route"));
}
