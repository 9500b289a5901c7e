/*
 * Defers each alert to the event loop, then finds the context's window and swaps in a new
 * MessageBar, so a window holds one alert at a time.
 */
#include "app/utils/show_alert.h"

#include "app/utils/message_bar.h"
#include "i18n/locale_settings.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

void showAlert(QWidget *context, const QString &message)
{
    QPointer<QWidget> guard(context);
    QTimer::singleShot(0, context, [guard, message] {
        if (!guard)
            return;
        QWidget *window = guard->window();
        // Deleting removes the old bar at once, whereas close() would only schedule it.
        for (MessageBar *shown : window->findChildren<MessageBar *>(Qt::FindDirectChildrenOnly))
            delete shown;
        (new MessageBar(message, window))->show();
    });
}

void showAlertCannotChangeData(QWidget *context)
{
    showAlert(context, translate(u"error.please_firstly_disconnect"));
}
