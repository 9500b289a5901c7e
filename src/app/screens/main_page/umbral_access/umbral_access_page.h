#pragma once

#include <QWidget>

class Layout2Columns;
class PageRefreshTimer;
class UmbAccessLeft;
class UmbAccessMap;

// The Umbral Access screen: the personal route panel, and beside it the map when the window is wide
// enough; the map is built the first time it is shown, and kept when the window narrows again.
// Loads the node lists at the refresh period while shown, and follows every change of the personal
// route state in place.
class UmbralAccessPage : public QWidget {
    Q_OBJECT
public:
    explicit UmbralAccessPage(QWidget *parent = nullptr);
    // Leaving the screen forgets its lists and the stored node choice, once the screen is gone.
    ~UmbralAccessPage() override;

    UmbAccessLeft *left() const { return m_left; }
    // Null until the window has first been wide enough for the map.
    UmbAccessMap *map() const { return m_map; }
    bool mapShown() const;
    PageRefreshTimer *refreshTimer() const { return m_refreshTimer; }

    // Brings the panel and the map up to date with the state and the window's width.
    void refresh();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    UmbAccessLeft *m_left;
    QWidget *m_mapPlace;
    UmbAccessMap *m_map = nullptr;
    Layout2Columns *m_columns;
    PageRefreshTimer *m_refreshTimer;
};
