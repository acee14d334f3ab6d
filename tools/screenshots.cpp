// Renders every window of the program (menu bar and client area) into PNG files:
//   paintcalc-screenshots <folder> [FormN...]
// Runs offscreen (QT_QPA_PLATFORM=offscreen) or on any display.
#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "app/forms.h"
#include "app/prob02.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: paintcalc-screenshots <folder> [FormN...]\n");
        return 64;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QStringList wanted;
    for (int i = 2; i < argc; ++i) wanted << QString::fromLocal8Bit(argv[i]);
    CreateWindows();
    QList<QWidget*> windows{Form1};
    for (int n = 2; n <= 27; ++n) windows << CalculatorWindow(n);
    int failures = 0;
    for (QWidget* w : windows) {
        if (!wanted.isEmpty() && !wanted.contains(w->objectName())) continue;
        w->show();
        QCoreApplication::processEvents();
        const QString file = folder + QLatin1Char('/') + w->objectName() + QStringLiteral(".png");
        if (!w->grab().save(file)) ++failures;
        w->hide();
    }
    DestroyWindows();
    return failures == 0 ? 0 : 1;
}
