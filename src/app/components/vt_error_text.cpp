/*
 * Shows or hides a red label according to whether it has text, and gives it its own accessibility
 * interface. The interface reads the label's text whenever it is asked, so it holds no copy that
 * could go stale.
 */
#include "app/components/vt_error_text.h"

#include "app/components/outside_text.h"
#include "app/components/vt_fonts.h"
#include "app/components/vt_theme.h"

#include <QAccessibleWidget>

namespace {

// A screen reader announces an alert as it appears, and reads its text as its name.
class ErrorTextAccessible : public QAccessibleWidget {
public:
    explicit ErrorTextAccessible(VTErrorText *text)
        : QAccessibleWidget(text, QAccessible::AlertMessage)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<const QLabel *>(widget())->text()
                                         : QAccessibleWidget::text(kind);
    }
};

// Qt offers objects of other classes to this factory as well; null leaves those to the other
// factories.
QAccessibleInterface *errorTextAccessible(const QString &, QObject *object)
{
    auto *text = qobject_cast<VTErrorText *>(object);
    return text ? new ErrorTextAccessible(text) : nullptr;
}

} // namespace

VTErrorText::VTErrorText(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    // A static local is initialised once, so the factory is installed with the first error text
    // and not again for later ones.
    static const bool accessible = (QAccessible::installFactory(errorTextAccessible), true);
    Q_UNUSED(accessible);
    setFont(VTFonts::text(Theme::errorTextSize, QFont::Bold));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, QColor(Theme::errorRed));
    setPalette(palette);
    setWordWrap(true);
    setErrorText(text);
}

void VTErrorText::setErrorText(const QString &text)
{
    // Read before setVisible changes it. A label inside a hidden parent counts as not visible, so
    // no name change is sent for it.
    const bool shownBefore = isVisible();
    showOutsideText(this, text);
    setVisible(!text.isEmpty());
    // Appearing announces it; a new text in place needs telling.
    if (shownBefore && isVisible()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}
