#include "ui/whole_texts.h"

#include <QLabel>

#include <gtest/gtest.h>

void expectTextsWhole(QWidget *window, const QString &state)
{
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(window) || label->wordWrap() || label->text().isEmpty())
            continue;
        // QLabel's own measure of the text it shows now, one line per paragraph; a label that elides
        // may ask for more (the whole text) but shows what fits.
        const int needed = label->QLabel::sizeHint().width();
        if (needed > label->width()) {
            ADD_FAILURE() << state.toStdString() << ": \"" << label->text().simplified().toStdString() << "\" needs "
                          << needed << " pixels and has " << label->width();
        }
    }
}
