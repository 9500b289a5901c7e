/*
 * Builds a scrolling list of clickable rows inside a modal card. showSelectDialog supplies label
 * rows for plain texts and passes through the generic template to showSelectDialogRows, which does
 * the work for any row content. The row builder is called once per index while the dialog is
 * built, whereas the selection handler is copied into each row's click connection and lives on
 * with it.
 */
#include "app/components/select_dialog.h"

#include "app/components/hover_container.h"
#include "app/components/outside_text.h"
#include "app/components/spacing.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_modal.h"
#include "app/components/vt_scroll_bars.h"
#include "app/components/vt_theme.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

VTModal *showSelectDialogRows(QWidget *context, SelectionHandler onSelected, int count, SelectRowBuilder rowBuilder,
    int selectedIndex, const QString &title)
{
    auto *body = new QWidget;
    body->setFixedSize(Theme::dialogContentWidth + 2 * Theme::selectListMargin, Theme::selectListHeight);
    auto *scroll = new QScrollArea(body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    styleScrollBars(scroll);
    // The rows take the focus; the arrows move between them rather than scroll.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *rows = new QWidget(scroll);
    // Without a selector the rule also reaches the widgets inside the rows, which is why the text
    // rows below declare a transparent background of their own.
    rows->setStyleSheet(QStringLiteral("background: %1;").arg(QColor(Theme::surface).name()));
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    scroll->setWidget(rows);
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(Theme::selectListMargin, 0, Theme::selectListMargin, 0);
    bodyLayout->addWidget(scroll);

    auto *modal = new VTModal(title, body, context);
    modal->setMaximumCardSize({Theme::dialogMaxSize, Theme::dialogMaxSize});
    QPointer<VTModal> guard(modal);
    HoverContainer *selectedRow = nullptr;
    for (int index = 0; index < count; ++index) {
        auto *row = new HoverContainer(rowBuilder(index, index == selectedIndex), rows);
        if (index == selectedIndex)
            selectedRow = row;
        // With the modal as the receiver, the connection ends when the modal is destroyed.
        QObject::connect(row, &HoverContainer::clicked, modal, [guard, onSelected, index] {
            onSelected(index);
            // The handler may already have closed every dialog.
            if (guard)
                guard->accept();
        });
        column->addWidget(row);
    }
    column->addWidget(new Spacing(0, Theme::selectListEndRoom, rows));
    // The scroll area stretches its content to the viewport; this takes up the spare height, so a
    // short list stays at the top instead of spreading out.
    column->addStretch();
    modal->show();
    // The keyboard starts from the current choice.
    if (selectedRow) {
        selectedRow->setFocus(Qt::OtherFocusReason);
        scroll->ensureWidgetVisible(selectedRow);
    }
    return modal;
}

VTModal *showSelectDialog(
    QWidget *context, SelectionHandler onSelected, const QStringList &items, const QString &title, int selectedIndex)
{
    const auto buildRow = [](const QString &text, bool selected) -> QWidget * {
        auto *label = new QLabel;
        showOutsideText(label, text);
        label->setFont(VTFonts::text(Theme::bodySize, QFont::DemiBold));
        const QRgb colour = selected ? Theme::accentBlue : Theme::darkBlue;
        // The padding to six hex digits matters: 0x0012ff would otherwise become #12ff, which is
        // another colour.
        label->setStyleSheet(QStringLiteral("color: #%1; background: transparent; padding: %2px;")
                                 .arg(colour, 6, 16, QLatin1Char('0'))
                                 .arg(Theme::selectRowPadding));
        // The label may show a shortened text; the accessible name carries the whole one.
        label->setAccessibleName(text);
        return label;
    };
    return showSelectDialogGeneric(context, std::move(onSelected), items, buildRow, selectedIndex, title);
}
