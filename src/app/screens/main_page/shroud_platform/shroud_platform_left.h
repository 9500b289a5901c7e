#pragma once

#include "app/providers/screen_context.h"

#include <QList>
#include <QWidget>

#include <map>
#include <optional>

class PlatformRouteRow;
class QLabel;
class QVBoxLayout;
class VTButton;
class VTCheckbox;
class VTDataTable;
class VTModal;

// The content of the Shroud Platform screen: the bulk button and active route count, the two
// connection options, "Create +", and the table of platform routes or the empty state. It redraws in
// place whenever the platform or the global state notifies; the table is only rebuilt when routes
// are added or removed.
class ShroudPlatformLeft : public QWidget {
    Q_OBJECT
public:
    explicit ShroudPlatformLeft(QWidget *parent = nullptr);

    void refresh();

private:
    ScreenContext context();
    QWidget *buildTopRow();
    QWidget *buildEmptyState();
    void rebuildTable(const QList<qint64> &keys);
    QList<QWidget *> headerCells();
    void changeAutoRetry(bool value);
    void changeKillSwitch(bool value);
    void runBulkAction();
    // An editor closed without a save leaves nothing of what was typed into it.
    void followEditor(VTModal *editor);
    void openCreate();
    void openEdit(qint64 key);
    void confirmDelete(qint64 key);

    QVBoxLayout *m_column;
    QLabel *m_title;
    VTButton *m_bulk;
    QLabel *m_activeCount;
    VTCheckbox *m_autoRetry;
    QLabel *m_autoRetryText;
    VTCheckbox *m_killSwitch;
    QLabel *m_killSwitchText;
    VTButton *m_create;
    QWidget *m_emptyState;
    QLabel *m_emptyText;
    QList<QLabel *> m_placeholderHeaders;
    QWidget *m_tableGap;
    VTDataTable *m_table = nullptr;
    VTCheckbox *m_selectAll = nullptr;
    QList<QLabel *> m_headers;
    std::map<qint64, PlatformRouteRow *> m_rows;
};
