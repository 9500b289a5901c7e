#pragma once

#include <QWidget>

#include <optional>

// The application's screen: the landing screens before sign-in and the main view after, following
// the current top-level screen. Showing it the first time starts the boot.
class MainApp : public QWidget {
    Q_OBJECT
public:
    explicit MainApp(QWidget *parent = nullptr);

    // The screen shown now: a LoadingScreen or AuthScreen in the welcome frame, or the MainView.
    QWidget *page() const { return m_page; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    enum class Page { loading, signin, main };

    // Swaps the page when the current screen calls for another kind; a page of the same kind
    // follows the state itself.
    void follow();

    std::optional<Page> m_shown;
    QWidget *m_page = nullptr;
    bool m_booted = false;
};
