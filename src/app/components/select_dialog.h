#pragma once

#include <QList>
#include <QStringList>

#include <functional>

class QWidget;
class VTModal;

using SelectionHandler = std::function<void(int index)>;
// Builds the row of the item at `index`; `selected` marks the current choice.
using SelectRowBuilder = std::function<QWidget *(int index, bool selected)>;

// Opens a list-choice dialog over `context`'s window: one row per item, in order. A click on a
// row calls `onSelected` with its index and then closes the dialog; dismissing it calls nothing.
VTModal *showSelectDialogRows(QWidget *context, SelectionHandler onSelected, int count, SelectRowBuilder rowBuilder,
    int selectedIndex, const QString &title);

template <typename Item, typename RowBuilder>
VTModal *showSelectDialogGeneric(QWidget *context, SelectionHandler onSelected, const QList<Item> &items,
    RowBuilder rowBuilder, int selectedIndex, const QString &title)
{
    return showSelectDialogRows(
        context, std::move(onSelected), int(items.size()),
        [items, rowBuilder](int index, bool selected) { return rowBuilder(items[index], selected); }, selectedIndex,
        title);
}

// The select dialog over plain texts, the current one in blue.
VTModal *showSelectDialog(QWidget *context, SelectionHandler onSelected, const QStringList &items, const QString &title,
    int selectedIndex = -1);
