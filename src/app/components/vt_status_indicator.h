#pragma once

#include <QWidget>

class VTLoadingIcon;

enum class VTStatusIndicatorState { active, inactive, loading };

// A route's state at a glance: a turning icon while it changes, else a coloured dot.
class VTStatusIndicator : public QWidget {
    Q_OBJECT
public:
    VTStatusIndicator(int size, VTStatusIndicatorState state, QWidget *parent = nullptr);

    void setState(VTStatusIndicatorState state);
    VTStatusIndicatorState state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
    VTStatusIndicatorState m_state;
    VTLoadingIcon *m_loading;
};
