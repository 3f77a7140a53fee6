/*
 * Checks a CStyledLabel through the real QLabel it is attached to: font, palette, cursor, rendered
 * pixels and the URLs that clicks open. Before each test `init` builds a new dialog, widget and
 * label and resets what the tests share, namely the application palette and the URL recorder.
 * Tests that count pixels, count paints or click call ShowDialog first. Most set a state through
 * the label, then read it back from the widget, so that both the label's own record and what the
 * user sees are covered.
 */
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>
#include <vector>

#include "sheet/CReadableColor.h"
#include "sheet/CStyledLabel.h"
#include "tests/support/CDesktopUrlRecorder.h"
#include "tests/support/CRegistryTestFolder.h"

namespace {

// Pixels of the rendered label that are (nearly) `color`.
int CountPixels(QWidget* widget, const QColor& color) {
    const QImage image = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // The differences of the three channels are added up, so (10, 10, 3) still counts as
            // black with 23, while (8, 8, 8) with 24 does not. Colours compared within one test
            // must lie further apart than this.
            if (std::abs(p.red() - color.red()) + std::abs(p.green() - color.green()) +
                    std::abs(p.blue() - color.blue()) <
                24) {
                ++count;
            }
        }
    }
    return count;
}

}  // namespace

// Counts the paint events delivered to the widget it is installed on. It returns false so that the
// widget still handles them and really paints.
class PaintCounter : public QObject {
  public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++count;
        }
        return false;
    }
};

class CStyledLabelWidgetTest : public QObject {
    Q_OBJECT

  private:
    // Declared first, so the temporary registry is in place before any label is made and outlasts
    // them all.
    CRegistryTestFolder m_registry;
    std::unique_ptr<QDialog> m_dialog;
    // Owned by m_dialog as its parent and valid only until `cleanup`, or until a test deletes it.
    QLabel* m_widget = nullptr;
    std::unique_ptr<CStyledLabel> m_label;
    // Receives the URLs the label hands to the desktop's URL opener.
    CDesktopUrlRecorder m_recorder{{"grimlore-test", "mailto", "file", ""}};
    // The application's palette before any test has changed it.
    QPalette m_originalPalette;

    void ShowDialog() {
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

  private slots:
    void initTestCase() { m_originalPalette = QApplication::palette(); }

    // A dialog with one static label, number 1067, attached to a fresh CStyledLabel.
    void init() {
        // A failed check returns from its test at once, so a palette set there may still be in
        // force. Restoring it here rather than at the end of each test covers that case.
        QApplication::setPalette(m_originalPalette);
        m_dialog = std::make_unique<QDialog>();
        m_dialog->resize(320, 60);
        m_widget = new QLabel("Label", m_dialog.get());
        m_widget->setObjectName("ctl1067");
        m_widget->setGeometry(10, 10, 300, 30);
        m_label = std::make_unique<CStyledLabel>();
        QVERIFY(m_label->Attach(m_widget));
        // The recorder lives as long as the whole test object, so URLs from an earlier test would
        // otherwise be counted again.
        m_recorder.m_opened.clear();
    }

    void cleanup() {
        // The label goes first, while the widget it is attached to still exists.
        m_label.reset();
        m_dialog.reset();
    }

    void boldFlagGivesFixedWeights_data() {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("weight");
        QTest::newRow("one") << 1 << 700;
        QTest::newRow("any non-zero") << 42 << 700;
        QTest::newRow("negative") << -1 << 700;
        QTest::newRow("zero") << 0 << 400;
    }

    void boldFlagGivesFixedWeights() {
        QFETCH(int, flag);
        QFETCH(int, weight);
        m_label->SetBold(flag);
        QCOMPARE(static_cast<int>(m_widget->font().weight()), weight);
    }

    // Zero means weight 400 even where the system's font is heavier.
    void boldOffIsNormalWeightNotTheDefaultFontsWeight() {
        // The application font is made DemiBold, 600, before the label is attached. If SetBold(0)
        // merely dropped the bold setting, the widget would fall back to 600 instead of 400.
        QFont heavy = QApplication::font();
        heavy.setWeight(QFont::DemiBold);
        const QFont previous = QApplication::font();
        QApplication::setFont(heavy);
        CStyledLabel label;
        QLabel widget("Heavy");
        label.Attach(&widget);
        QCOMPARE(widget.font().weight(), QFont::DemiBold);
        label.SetBold(0);
        // Put back before the last check, which would leave the function on failure and let the
        // heavy font reach later tests.
        QApplication::setFont(previous);
        QCOMPARE(widget.font().weight(), QFont::Normal);
    }

    // Each setter may change only its own attribute: the checks after every step would catch one
    // that rebuilds the font from scratch and loses the others.
    void stylesAccumulate() {
        m_label->SetItalic(1).SetBold(1);
        QVERIFY(m_widget->font().italic());
        QCOMPARE(m_widget->font().weight(), QFont::Bold);
        m_label->SetUnderline(1);
        QVERIFY(m_widget->font().italic());
        QVERIFY(m_widget->font().underline());
        QCOMPARE(m_widget->font().weight(), QFont::Bold);
        m_label->SetItalic(0);
        QVERIFY(!m_widget->font().italic());
        QVERIFY(m_widget->font().underline());
        QCOMPARE(m_widget->font().weight(), QFont::Bold);
    }

    // The face and size are the dialog's; the style fields are the label's own.
    void keepsTheDialogFontFaceAndSize() {
        QFont dialogFont("DejaVu Sans", 8);
        QLabel widget("Text");
        widget.setFont(dialogFont);
        CStyledLabel label;
        // A style set without a widget has to be remembered and applied by Attach.
        label.SetBold(1);  // before the label is attached
        label.Attach(&widget);
        QCOMPARE(widget.font().pointSizeF(), 8.0);
        QCOMPARE(widget.font().family(), dialogFont.family());
        QCOMPARE(widget.font().weight(), QFont::Bold);
    }

    void startsInTheWindowTextColour() {
        const QColor windowText = QApplication::palette().color(QPalette::WindowText);
        QCOMPARE(m_widget->palette().color(QPalette::WindowText), windowText);
        // The widget must not fill its own background, so that the dialog's colour shows behind
        // the text.
        QVERIFY(!m_widget->autoFillBackground());
        m_label->SetText("\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88").SetBold(1);
        ShowDialog();
        QVERIFY(CountPixels(m_widget, windowText) > 0);
    }

    void textColourSurvivesPaletteAndStyleChanges() {
        m_label->SetText("\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88")
            .SetTextColor(RgbColor{0, 0, 0});
        ShowDialog();

        QPalette changed = QApplication::palette();
        // The new text colour is far from black, so a label that wrongly followed the palette
        // would show up in both pixel counts. The new window colour is light, so black stays
        // readable and is painted unchanged.
        changed.setColor(QPalette::WindowText, QColor(200, 30, 30));
        changed.setColor(QPalette::Window, QColor(230, 230, 180));
        QApplication::setPalette(changed);
        QApplication::processEvents();
        QCOMPARE(m_widget->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        QVERIFY(CountPixels(m_widget, QColor(0, 0, 0)) > 0);
        QCOMPARE(CountPixels(m_widget, QColor(200, 30, 30)), 0);
        // The new dialog colour shows behind the text.
        QVERIFY(CountPixels(m_widget, QColor(230, 230, 180)) > 0);

        std::unique_ptr<QStyle> style(QStyleFactory::create("Fusion"));
        m_widget->setStyle(style.get());
        m_widget->setPalette(changed);  // a wholesale palette change of the widget itself
        QApplication::processEvents();
        QCOMPARE(m_widget->palette().color(QPalette::WindowText), QColor(0, 0, 0));
        QVERIFY(CountPixels(m_widget, QColor(0, 0, 0)) > 0);
        // A widget does not own the style set on it, so it has to let go before `style` is
        // destroyed at the end of this function.
        m_widget->setStyle(nullptr);
    }

    // A dark palette, for the whole program or for the window alone, and while the label is
    // shown: the label paints a readable colour of its own hue, black as the palette's text
    // colour, and keeps the colour it was given; back on a light palette it paints that again.
    void darkPalettesPaintReadableColoursOfTheSameHue_data() {
        QTest::addColumn<bool>("wholeProgram");
        // A palette reaches the label by two routes: from the application, or inherited from the
        // dialog alone.
        QTest::newRow("program") << true;
        QTest::newRow("window") << false;
    }
    void darkPalettesPaintReadableColoursOfTheSameHue() {
        QFETCH(bool, wholeProgram);
        const RgbColor darkRed{120, 0, 0};
        m_label->SetText("\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88").SetTextColor(darkRed);
        ShowDialog();
        QPalette dark = m_originalPalette;
        dark.setColor(QPalette::Window, QColor(30, 30, 30));
        dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
        const auto setPalette = [&](const QPalette& palette) {
            if (wholeProgram) {
                QApplication::setPalette(palette);
            } else {
                m_dialog->setPalette(palette);
            }
            // Lets the palette change reach the label and be repainted before the checks.
            QApplication::processEvents();
        };
        setPalette(dark);
        const QColor painted = m_widget->palette().color(QPalette::WindowText);
        const RgbColor shown{static_cast<uint8_t>(painted.red()),
                             static_cast<uint8_t>(painted.green()),
                             static_cast<uint8_t>(painted.blue())};
        // Dark red has a contrast of only about 1.4 against this grey, so it cannot pass unless
        // the label lightens it.
        QVERIFY(CReadableColor::ContrastRatio(shown, {30, 30, 30}) >= 4.5);
        QVERIFY2(shown.red > shown.green && shown.green == shown.blue,
                 qPrintable(painted.name()));  // still red
        // The given colour and the painted one are kept apart. Without the first, the return to a
        // light palette further down could not bring back the exact dark red.
        QVERIFY(m_label->GetTextColor() == darkRed);
        QVERIFY(m_label->PaintedColor() == shown);
        QVERIFY(CountPixels(m_widget, painted) > 0);
        QCOMPARE(CountPixels(m_widget, QColor(120, 0, 0)), 0);

        // Black has no hue to keep, so on a dark window it becomes the palette's text colour, here
        // (220, 220, 220), which reads well on (30, 30, 30).
        m_label->SetTextColor(RgbColor{0, 0, 0});
        QCOMPARE(m_widget->palette().color(QPalette::WindowText), QColor(220, 220, 220));
        QVERIFY(CountPixels(m_widget, QColor(220, 220, 220)) > 0);

        m_label->SetTextColor(darkRed);
        setPalette(m_originalPalette);
        QCOMPARE(m_widget->palette().color(QPalette::WindowText), QColor(120, 0, 0));
        QVERIFY(CountPixels(m_widget, QColor(120, 0, 0)) > 0);
    }

    // A label never given a colour shows the palette's text colour of the moment, on a light
    // palette and on a dark one.
    void aLabelWithoutAColourFollowsThePalettesText() {
        // Following the palette must not alter the colour the label reports, so it is noted here
        // and compared after both palettes.
        const RgbColor given = m_label->GetTextColor();
        m_label->SetText("\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88\xe2\x96\x88");
        ShowDialog();
        struct Case {
            QColor window;
            QColor text;
        };
        const Case cases[] = {
            {QColor(30, 30, 30), QColor(240, 240, 240)},
            {QColor(240, 240, 240), QColor(30, 30, 120)},
        };
        for (const Case& c : cases) {
            QPalette palette = m_originalPalette;
            palette.setColor(QPalette::Window, c.window);
            palette.setColor(QPalette::WindowText, c.text);
            QApplication::setPalette(palette);
            QApplication::processEvents();
            QCOMPARE(m_widget->palette().color(QPalette::WindowText), c.text);
            QVERIFY(CountPixels(m_widget, c.text) > 0);
        }
        QVERIFY(m_label->GetTextColor() == given);
    }

    // Every change paints the label before the call returns, without waiting for the event
    // loop.
    void everyChangeRepaintsAtOnce() {
        // A hidden widget receives no paint events, so the dialog must be on screen before
        // counting starts.
        ShowDialog();
        PaintCounter paints;
        m_widget->installEventFilter(&paints);
        const auto changes = std::vector<std::function<void()>>{
            [&] { m_label->SetText("new"); },  [&] { m_label->SetTextColor(RgbColor{0, 160, 0}); },
            [&] { m_label->SetBold(1); },      [&] { m_label->SetItalic(1); },
            [&] { m_label->SetUnderline(1); }, [&] { m_label->SetHyperlink(true); },
        };
        for (const auto& change : changes) {
            const int before = paints.count;
            // No events are processed between the two counts, so a paint that was merely scheduled
            // with update() would not be seen here.
            change();
            QVERIFY(paints.count > before);
        }
    }

    void linkModeLooksLikeALink() {
        // Link mode replaces the given colour: (90, 0, 0) gives way to blue.
        m_label->SetTextColor(RgbColor{90, 0, 0}).SetHyperlink(true);
        QCOMPARE(m_widget->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QVERIFY(m_widget->font().underline());
        QCOMPARE(m_widget->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(m_label->IsHyperlink());

        m_label->SetHyperlink(false);  // clicks off; the look stays
        QCOMPARE(m_widget->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QVERIFY(m_widget->font().underline());
        QCOMPARE(m_widget->cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(!m_label->IsHyperlink());
    }

    void hoverCursorIsSetAndCleared() {
        m_label->SetHoverCursor(QCursor(Qt::CrossCursor));
        QCOMPARE(m_widget->cursor().shape(), Qt::CrossCursor);
        QVERIFY(m_widget->testAttribute(Qt::WA_SetCursor));
        m_label->SetHoverCursor(std::nullopt);
        // The attribute is checked instead of the shape because a widget without a cursor of its
        // own reports its parent's.
        QVERIFY(!m_widget->testAttribute(Qt::WA_SetCursor));
    }

    // The schemes used here must be among those m_recorder handles, or a click would go to the
    // real desktop.
    void clickOpensExactlyItsText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("web page") << QByteArray("grimlore-test://www.tallowick.example/grimlore/");
        QTest::newRow("query and escapes")
            << QByteArray("grimlore-test://host/index.php?action=display&id=T%C3%A4-7#top");
        QTest::newRow("mail") << QByteArray("mailto:guide@tallowick.example");
    }

    void clickOpensExactlyItsText() {
        QFETCH(QByteArray, text);
        m_label->SetText(text.toStdString()).SetHyperlink(true);
        ShowDialog();
        QTest::mouseClick(m_widget, Qt::LeftButton);
        QCOMPARE(m_recorder.m_opened.size(), 1);
        // Compared in encoded form, so that an escape such as %C3%A4 that was decoded or rewritten
        // on the way is noticed.
        QCOMPARE(m_recorder.m_opened.front().toEncoded(), text);
        QCOMPARE(m_label->GetText(), text.toStdString());
    }

    // Only a left click on a label in link mode opens anything, and only a whole URL that
    // names no local file: a text is never run as a command or opened as a program.
    void clicksThatOpenNothing_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("link");
        QTest::addColumn<int>("button");
        QTest::newRow("not a link")
            << QByteArray("grimlore-test://host/") << false << int(Qt::LeftButton);
        QTest::newRow("right button")
            << QByteArray("grimlore-test://host/") << true << int(Qt::RightButton);
        QTest::newRow("command word") << QByteArray("xterm") << true << int(Qt::LeftButton);
        QTest::newRow("shell line") << QByteArray("; rm -rf ~ &") << true << int(Qt::LeftButton);
        // The recorder handles the file scheme too, so an attempt to open this would be recorded
        // and fail the test instead of starting the program.
        QTest::newRow("local program")
            << QByteArray("file:///bin/sh") << true << int(Qt::LeftButton);
        QTest::newRow("empty") << QByteArray("") << true << int(Qt::LeftButton);
    }

    void clicksThatOpenNothing() {
        QFETCH(QByteArray, text);
        QFETCH(bool, link);
        QFETCH(int, button);
        m_label->SetText(text.toStdString());
        // Rows without link mode never touch SetHyperlink, so they test a label in its initial
        // state. Switching it on and off again is tested separately below.
        if (link) {
            m_label->SetHyperlink(true);
        }
        ShowDialog();
        QTest::mouseClick(m_widget, static_cast<Qt::MouseButton>(button));
        QVERIFY(m_recorder.m_opened.isEmpty());
    }

    void linkModeSwitchedOffStopsOpening() {
        m_label->SetText("grimlore-test://host/").SetHyperlink(true).SetHyperlink(false);
        ShowDialog();
        QTest::mouseClick(m_widget, Qt::LeftButton);
        QVERIFY(m_recorder.m_opened.isEmpty());
    }

    // Markup in a text is shown as it is.
    void textIsPlain() {
        m_label->SetText("<b>Bold?</b> <a href=\"x\">y</a>");
        // QLabel's default format guesses from the text and would render these tags, so the label
        // has to set plain text explicitly.
        QCOMPARE(m_widget->textFormat(), Qt::PlainText);
        QCOMPARE(m_widget->text(), QString("<b>Bold?</b> <a href=\"x\">y</a>"));
    }

    // Before it is attached, and after its widget is gone, the label keeps its state and
    // touches nothing.
    void worksWithoutAWidget() {
        CStyledLabel label;
        label.SetText("x")
            .SetBold(1)
            .SetItalic(1)
            .SetTextColor(RgbColor{1, 2, 3})
            .SetHyperlink(true);
        // Link mode was switched on after (1, 2, 3) was set, so its blue is the colour kept, even
        // with no widget to show it.
        QCOMPARE(label.GetTextColor(), (RgbColor{0, 0, 255}));
        // Deleting a child takes it out of its parent's list, so the dialog will not delete it
        // again. The label has to notice the loss by itself, and m_widget must not be used from
        // here on.
        delete m_widget;
        m_label->SetText("gone").SetBold(1).SetHyperlink(true);
        QCOMPARE(m_label->GetText(), std::string("gone"));
    }
};

QTEST_MAIN(CStyledLabelWidgetTest)
#include "CStyledLabelWidgetTest.moc"
