// The platform the program asks for at start-up: XWayland on a Wayland desktop that has it, so
// that the launcher's placement of the calculators holds; otherwise Qt's own choice.
#include <QTest>

#include "app/display.h"

// Feeds PreferredPlatform four values as byte arrays, row by row, and compares the string it
// returns. An empty string means that the program asks for nothing and Qt decides.
class TestDisplay : public QObject {
    Q_OBJECT
  private slots:
    void preferredPlatform_data();
    void preferredPlatform();
};

void TestDisplay::preferredPlatform_data() {
    QTest::addColumn<QByteArray>("qpaPlatform");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("chosen");
    QTest::newRow("Wayland with XWayland -> xcb first")
        << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland")
        << QByteArray("xcb;wayland");
    // Either sign of Wayland is enough: here a display name without a session type, in the next
    // row a session type without a display name.
    QTest::newRow("Wayland display, no session type -> xcb first")
        << QByteArray() << QByteArray("wayland-1") << QByteArray(":1") << QByteArray()
        << QByteArray("xcb;wayland");
    QTest::newRow("Wayland session type only -> xcb first")
        << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray("wayland")
        << QByteArray("xcb;wayland");
    // The session is that of the first row but without an X display, so xcb would have nothing to
    // connect to.
    QTest::newRow("Wayland without XWayland -> Qt's choice")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray("wayland") << QByteArray();
    QTest::newRow("X11 session -> Qt's choice")
        << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray("x11") << QByteArray();
    // A platform already set wins even where Wayland and an X display are both present.
    QTest::newRow("user's platform on Wayland -> kept")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("wayland")
        << QByteArray();
    QTest::newRow("offscreen -> kept")
        << QByteArray("offscreen") << QByteArray() << QByteArray() << QByteArray() << QByteArray();
}

void TestDisplay::preferredPlatform() {
    QFETCH(QByteArray, qpaPlatform);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, chosen);
    // The four values share one type, so swapping two of them here would still compile and only
    // the rows would show it.
    QCOMPARE(paintcalc::PreferredPlatform({qpaPlatform, waylandDisplay, display, sessionType}), chosen);
}

QTEST_APPLESS_MAIN(TestDisplay)
#include "test_display.moc"
