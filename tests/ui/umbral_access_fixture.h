#pragma once

#include "integration/sim_fixture.h"

#include "app/components/hover_container.h"
#include "app/components/vt_modal.h"
#include "app/providers/umbral_access_provider.h"
#include "support/click_at.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

// A signed-in client booted against the stand-in daemon, its node lists loaded, and a window of the
// program's size in which a test shows the personal route screen or a part of it.
class UmbralAccessFixture : public SimFixture {
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        startDaemon(DaemonState {"ada@veltrane.example", "umbralAccess"});
        boot();
        ASSERT_TRUE(running());
        router().navigateTo(AppRoute::umbralAccess, true);
        window = std::make_unique<QWidget>();
        window->resize(600, 720);
        new QVBoxLayout(window.get());
        window->layout()->setContentsMargins(0, 0, 0, 0);
    }

    void TearDown() override
    {
        window.reset();
        SimFixture::TearDown();
    }

    template <typename W> W *show(W *content)
    {
        window->layout()->addWidget(content);
        window->show();
        QApplication::processEvents();
        return content;
    }

    // The dialog on top, once one is open.
    VTModal *openDialog() const
    {
        VTModal *top = nullptr;
        waitUntil([&] {
            for (VTModal *modal : window->findChildren<VTModal *>())
                if (modal->isVisible())
                    top = modal;
            return top != nullptr;
        });
        return top;
    }
    static QStringList rowTexts(VTModal *dialog)
    {
        QStringList texts;
        for (HoverContainer *row : dialog->findChildren<HoverContainer *>())
            texts.append(row->findChild<QLabel *>()->text());
        return texts;
    }
    // Picks the row reading `text` with the mouse; false when the open dialog has none.
    bool pick(const QString &text)
    {
        // The click may close and delete the dialog before it returns.
        const QPointer<VTModal> dialog = openDialog();
        if (!dialog)
            return false;
        for (HoverContainer *row : dialog->findChildren<HoverContainer *>()) {
            if (row->findChild<QLabel *>()->text() == text) {
                clickAt(row);
                return waitUntil([dialog] { return !dialog || !dialog->isVisible(); });
            }
        }
        return false;
    }

    bool reaches(UserRouteStatus status)
    {
        return waitUntil([&] { return access.status() == status; });
    }

    UmbralAccessProvider &access = UmbralAccessProvider::instance();
    std::unique_ptr<QWidget> window;
};
