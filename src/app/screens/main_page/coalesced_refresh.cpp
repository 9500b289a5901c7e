/*
 * Turns a burst of schedule calls into one queued run, with m_scheduled marking that one is
 * waiting.
 */
#include "app/screens/main_page/coalesced_refresh.h"

CoalescedRefresh::CoalescedRefresh(QObject *screen, std::function<void()> refresh)
    : QObject(screen)
    , m_refresh(std::move(refresh))
{
}

void CoalescedRefresh::schedule()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &CoalescedRefresh::run, Qt::QueuedConnection);
}

void CoalescedRefresh::run()
{
    // Cleared before the call, so that a change announced during the refresh queues another run.
    m_scheduled = false;
    m_refresh();
}
