#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>

// The application's one window. Closing it always ends the program, after telling the daemon to
// stop every route; maximising and restoring it are reported.
class MainAppOnDesktop : public QWidget {
    Q_OBJECT
public:
    // Ends the process with the given code; the application's own exit unless a test replaces it.
    using Quit = std::function<void(int code)>;

    explicit MainAppOnDesktop(QWidget *content, Quit quit = {}, QWidget *parent = nullptr);

signals:
    void maximisedChanged(bool maximised);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> closeSequence();

    Quit m_quit;
    bool m_closing = false;
    bool m_maximised = false;
};
