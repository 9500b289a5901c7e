/*
 * Puts a frameless QLineEdit inside an outline and a label that this widget paints itself. The
 * label rests inside the box while the field is empty and unfocused, and otherwise moves up onto
 * the outline. The field's focus and text changes therefore have to repaint this widget too: focus
 * is watched through an event filter, text through a signal. A password input also gets an eye
 * button that switches between hidden and readable text.
 */
#include "app/components/vt_input.h"

#include "app/components/vt_fonts.h"
#include "app/components/vt_icon_button.h"
#include "app/components/vt_theme.h"
#include "i18n/locale_settings.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

VTInput::VTInput(VTInputType type, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_hidden(type == VTInputType::password)
    , m_field(new QLineEdit(this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(Theme::inputHeight + Theme::inputLabelRoom);
    setLabel(label);

    m_field->setFrame(false);
    m_field->setFont(VTFonts::text(Theme::inputTextSize));
    // The colour is padded to six hexadecimal digits, as a style sheet needs: 0x1a2b becomes
    // 001a2b.
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: #%1; "
                                          "lineedit-password-character: 8226; }")
                               .arg(Theme::darkBlue, 6, 16, QLatin1Char('0')));
    m_field->installEventFilter(this);
    m_field->setInputMethodHints(type == VTInputType::number ? Qt::ImhPreferNumbers : Qt::ImhNone);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Theme::inputPadding + Theme::inputLeadIn, Theme::inputLabelRoom + Theme::inputPadding,
        Theme::inputPadding, Theme::inputPadding);
    row->addWidget(m_field);
    if (type == VTInputType::password) {
        m_eye = new VTIconButton(MaterialIcon::visibilityOff, Theme::inputEyeSize, QColor(Theme::eyeHidden), {}, this);
        connect(m_eye, &QAbstractButton::clicked, this, &VTInput::toggleTextHidden);
        // The eye button's accessible name is translated text, so a change of language sets it
        // again.
        connect(&LocaleSettings::instance(), &LocaleSettings::localeChanged, this, &VTInput::applyHidden);
        row->addWidget(m_eye);
    }
    // Runs after the eye button exists, since the button was made with an empty name and gets its
    // real one here.
    applyHidden();

    // textEdited comes from the user's typing and not from setText, so a screen that sets a text
    // does not hear it back. textChanged covers both, which is why the repaint hangs on it.
    connect(m_field, &QLineEdit::textEdited, this, &VTInput::textEdited);
    connect(m_field, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
    connect(m_field, &QLineEdit::returnPressed, this, &VTInput::submitted);
}

QString VTInput::text() const
{
    return m_field->text();
}

void VTInput::setText(const QString &text)
{
    m_field->setText(text);
}

void VTInput::setLabel(const QString &label)
{
    // The spaces are part of the painted and measured label and form the gap between its words and
    // the outline; screen readers get the label without them.
    m_label = QStringLiteral("  %1 ").arg(label);
    setAccessibleName(label);
    m_field->setAccessibleName(label);
    update();
}

void VTInput::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    showPlaceholderWhileFocused();
}

void VTInput::showPlaceholderWhileFocused()
{
    // Without focus an empty field has its label resting in the same place, and the two texts
    // would overlap.
    m_field->setPlaceholderText(m_field->hasFocus() ? m_placeholder : QString());
}

void VTInput::setInputFilter(const QValidator *filter)
{
    // QLineEdit does not take ownership, so the filter has to live as long as it is in use here;
    // null removes it.
    m_field->setValidator(filter);
}

void VTInput::toggleTextHidden()
{
    m_hidden = !m_hidden;
    applyHidden();
}

void VTInput::applyHidden()
{
    m_field->setEchoMode(m_hidden ? QLineEdit::Password : QLineEdit::Normal);
    // Added to the hints already set, not put in their place. They ask an input method not to
    // suggest or store what is typed.
    if (m_hidden)
        m_field->setInputMethodHints(m_field->inputMethodHints() | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    if (m_eye) {
        m_eye->setIcon(m_hidden ? MaterialIcon::visibilityOff : MaterialIcon::visibility);
        m_eye->setColour(QColor(m_hidden ? Theme::eyeHidden : Theme::eyeShown));
        // The name tells what a press will do, while the icon shows the present state.
        m_eye->setAccessibleName(translate(m_hidden ? u"accessibility.show_password" : u"accessibility.hide_password"));
    }
}

bool VTInput::labelFloats() const
{
    return m_field->hasFocus() || !m_field->text().isEmpty();
}

QFont VTInput::labelFont() const
{
    // Gives three sizes. With a label size of 12, a floating label is 11 and a resting one of a
    // number or multiRoute input is 12; other resting labels take the size of the input text.
    const bool small = m_type == VTInputType::number || m_type == VTInputType::multiRoute || labelFloats();
    const bool semiBold = m_type == VTInputType::number || m_type == VTInputType::multiRoute;
    return VTFonts::text(small ? Theme::inputLabelSize - (labelFloats() ? 1 : 0) : Theme::inputTextSize,
        semiBold ? QFont::DemiBold : QFont::Normal);
}

bool VTInput::eventFilter(QObject *watched, QEvent *event)
{
    // Qt moves the focus before it sends these events, so hasFocus() already gives the new answer.
    // The event is passed on below, as the field itself still has to handle it.
    if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        showPlaceholderWhileFocused();
        update();
    }
    return QWidget::eventFilter(watched, event);
}

void VTInput::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel puts the one-pixel pen on pixel centres, which keeps straight edges sharp.
    // The top is lowered by the label's room so that a floating label can rise above the line.
    const QRectF outline = QRectF(rect()).adjusted(0.5, Theme::inputLabelRoom + 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor(Theme::darkBlue), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, Theme::inputRadius, Theme::inputRadius);

    const QFont font = labelFont();
    painter.setFont(font);
    const QFontMetrics metrics(font);
    if (labelFloats()) {
        // Centred on the outline's top edge: with a label room of 8 and a text height of 16 the
        // box runs from 0 to 16.
        const QRectF labelBox(Theme::inputLeadIn, Theme::inputLabelRoom - metrics.height() / 2.0,
            metrics.horizontalAdvance(m_label), metrics.height());
        // Covers the piece of outline behind the label, so the outline must be drawn first. The
        // fill matches the surroundings where the input stands on the surface colour.
        painter.fillRect(labelBox, QColor(Theme::surface));
        painter.setPen(QColor(Theme::darkBlue));
        painter.drawText(labelBox, Qt::AlignCenter, m_label);
    } else {
        painter.setPen(Theme::withAlpha(Theme::darkBlue, Theme::inputLabelRestingOpacity));
        const QRectF inside = outline.adjusted(Theme::inputPadding, 0, 0, 0);
        painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter, m_label);
    }
}
