/*
 * Tests the check for cut-off label texts on labels squeezed to 60 pixels: a long one-line text
 * has to be reported, while wrapped, elided and short texts pass.
 */
#include "ui/whole_texts.h"

#include "app/components/vt_elided_label.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

constexpr int kNarrow = 60;
const QString kLongText = QStringLiteral("Automatische Wiederverbindung bei Verbindungsverlust");

// `label`, `kNarrow` pixels wide, alone in a shown window.
struct NarrowLabel {
    QWidget window;
    QLabel *label;

    explicit NarrowLabel(QLabel *made)
        : label(made)
    {
        auto *row = new QHBoxLayout(&window);
        // The layout hands the label to `window`, which deletes it at the end.
        row->addWidget(label);
        row->addStretch();
        label->setFixedWidth(kNarrow);
        window.show();
        QApplication::processEvents();
    }
};

TEST(WholeTexts, ReportsAOneLineTextCutByItsLabel)
{
    auto *label = new QLabel(kLongText);
    NarrowLabel shown(label);
    // Passes only if the check raises exactly one non-fatal failure whose message contains
    // "needs"; that failure is caught and does not fail this test.
    EXPECT_NONFATAL_FAILURE(expectTextsWhole(&shown.window, QStringLiteral("cut")), "needs");
}

TEST(WholeTexts, LetsWrappedElidedAndFittingTextsPass)
{
    auto *wrapped = new QLabel(kLongText);
    wrapped->setWordWrap(true);
    auto *elided = new VTElidedLabel;
    elided->setFullText(kLongText);
    for (QLabel *label : {wrapped, static_cast<QLabel *>(elided), new QLabel(QStringLiteral("OK"))}) {
        NarrowLabel shown(label);
        expectTextsWhole(&shown.window, QStringLiteral("whole"));
    }
}

} // namespace
