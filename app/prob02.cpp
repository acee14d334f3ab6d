#include "app/prob02.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>

#include "app/forms.h"
#include "app/schedulelink.h"
#include "calculators/registry.h"
#include "widgets/boxes.h"
#include "widgets/calculatorform.h"
#include "widgets/fonts.h"
#include "widgets/jpeg.h"
#include "widgets/keyfilter.h"
#include "widgets/placement.h"
#include "widgets/transient.h"
#include "window/moduleapi.h"

namespace {

// Set once the launcher has drawn itself for the first time: what comes before that (the focus
// of Button1, the pointer resting where the window appears) readies nothing, so that nothing
// delays the first picture of the launcher.
bool launcherDrawn = false;

// Readies the calculator window of a launcher button while the pointer comes to the button or
// the button takes the focus, so that the press itself only hides, shows and moves windows.
class Approach : public QObject {
  public:
    Approach(QObject* parent, const paintcalc::CalculatorDef& def) : QObject(parent), def_(def) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (launcherDrawn && (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn))
            if (paintcalc::CalculatorForm* w = CalculatorWindow(def_)) w->prepare();
        return false;
    }

  private:
    const paintcalc::CalculatorDef& def_;
};

// Notes the launcher's first drawing, then readies the window of the button that has the focus.
class FirstDrawing : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !launcherDrawn) {
            launcherDrawn = true;
            watched->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                if (QWidget* focused = QApplication::focusWidget())
                    if (const QString name = focused->objectName(); name.startsWith(QLatin1String("Button")))
                        if (paintcalc::CalculatorForm* w = CalculatorWindow(name.mid(6).toInt() + 1))
                            w->prepare();
            });
        }
        return false;
    }
};

constexpr int kClientWidth = 404;
constexpr int kClientHeight = 697;  // below the menu bar, the status bar included
constexpr int kStatusHeight = 25;
// The window manager's frame above and below the launcher, until it has framed the window.
constexpr int kFrameHeightEstimate = 25;
constexpr int kFrameWidthEstimate = 8;

}  // namespace

QString TForm1::StatusNotice() {
    return QStringLiteral("Выберите вид работ, чтобы открыть калькулятор");
}

QString TForm1::AboutText() {
    return QStringLiteral("Velmori Калькулятор окраски: площади окраски по нормам, 26 калькуляторов.");
}

TForm1::TForm1()
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(paintcalc::ApplicationTitle());
    setWindowIcon(paintcalc::WindowIcon());
    setFont(paintcalc::WindowFont());

    auto* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    file->setObjectName(QStringLiteral("N1"));
    // The schedule: its window lives in a module loaded on the first of these.
    QAction* schedule = file->addAction(QStringLiteral("Ведомость окраски…"));
    schedule->setObjectName(QStringLiteral("ShowSchedule"));
    schedule->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(schedule, &QAction::triggered, this, [] {
        if (auto* m = paintcalc::ScheduleModule()) m->showSchedule();
    });
    QAction* open = file->addAction(QStringLiteral("Открыть ведомость…"));
    open->setObjectName(QStringLiteral("OpenSchedule"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, [] {
        if (auto* m = paintcalc::ScheduleModule()) m->openScheduleDialog();
    });
    QAction* exit = file->addAction(QStringLiteral("Выход"));
    exit->setObjectName(QStringLiteral("N2"));
    connect(exit, &QAction::triggered, this, [this] { N2Click(); });
    auto* help = menuBar()->addMenu(QStringLiteral("&Справка"));
    help->setObjectName(QStringLiteral("N3"));
    QAction* about = help->addAction(QStringLiteral("О программе"));
    about->setObjectName(QStringLiteral("N4"));
    connect(about, &QAction::triggered, this, [this] { N4Click(); });

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, QColor(215, 228, 242));  // the gradient of an inactive caption
    pal.setColor(QPalette::WindowText, Qt::black);          // its text, whatever the colour scheme
    client->setPalette(pal);

    auto* heading = new QLabel(QStringLiteral("Калькуляторы площади окраски"), client);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont headingFont = paintcalc::RoleFont(paintcalc::FontRole::LabelLarge, true);
    heading->setFont(headingFont);
    paintcalc::FitLabelToText(heading);
    heading->move((kClientWidth - heading->width()) / 2, 8);

    const QFont buttonFont = paintcalc::RoleFont(paintcalc::FontRole::Label);
    QWidget* previous = nullptr;
    for (const paintcalc::CalculatorDef* def : paintcalc::Calculators()) {
        const int k = def->buttonNumber();
        auto* b = new QPushButton(QString::fromStdString(def->launcherText), client);
        b->setObjectName(QStringLiteral("Button%1").arg(k));
        b->setFont(buttonFont);
        b->setAutoDefault(false);
        b->setGeometry(17, 32 + 24 * def->place, 369, 25);
        connect(b, &QPushButton::clicked, this, [this, k] { ButtonClick(k); });
        paintcalc::ButtonEnterFilter::install(b);
        b->installEventFilter(new Approach(b, *def));
        if (previous)
            QWidget::setTabOrder(previous, b);
        else
            b->setFocus();
        previous = b;
    }
    paintcalc::ShareButtonPalette(client);
    client->installEventFilter(new FirstDrawing(client));

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    status->setFixedHeight(kStatusHeight);
    auto* notice = new QLabel(StatusNotice(), status);
    notice->setObjectName(QStringLiteral("StatusPanel"));
    notice->setAlignment(Qt::AlignCenter);
    status->addWidget(notice, 1);
    setStatusBar(status);

    client->setFixedSize(kClientWidth, kClientHeight - kStatusHeight);
    // The column of buttons scrolls where the screen is lower than the launcher (a large scale
    // factor on a small screen); where the screen has room, nothing of the scroll area shows.
    column_ = new QScrollArea(this);
    column_->setObjectName(QStringLiteral("Column"));
    column_->setFrameShape(QFrame::NoFrame);
    column_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column_->setWidget(client);
    setCentralWidget(column_);
    fitToScreen();

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(StartPosition(screen->availableGeometry(),
                           size() + QSize(kFrameWidthEstimate, kFrameHeightEstimate)));
}

QPoint TForm1::StartPosition(const QRect& available, const QSize& outer) {
    // Centred within the desktop's free area; where the window is larger than that area, its title
    // bar and menu still start inside it.
    return available.topLeft() + QPoint(std::max(0, (available.width() - outer.width()) / 2),
                                        std::max(0, (available.height() - outer.height()) / 2));
}

int TForm1::HeightOnScreen(int available, int frame, int menu) {
    const int full = kClientHeight + menu;
    const int lowest = menu + kStatusHeight + 3 * 24;  // a few buttons at least
    return std::max(lowest, std::min(full, available - frame));
}

void TForm1::fitToScreen() {
    const int menu = menuBar()->sizeHint().height();
    const int full = kClientHeight + menu;
    int fitted = full;
    if (const QScreen* s = screen()) {
        const QRect outer = frameGeometry();
        const int frame = outer != geometry() ? outer.height() - height() : kFrameHeightEstimate;
        fitted = HeightOnScreen(s->availableGeometry().height(), frame, menu);
    }
    const bool scrolls = fitted < full;
    const int width =
        kClientWidth + (scrolls ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, column_) : 0);
    column_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (size() != QSize(width, fitted)) setFixedSize(width, fitted);
    layout()->activate();  // the column takes its size before the window is first shown
}

void TForm1::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // Framed by the window manager, or moved to another screen: the height the screen allows.
    fitToScreen();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    fitToScreen();
    // The focused button shows its focus frame from the start, not only after the first Tab
    // (showing a window clears the mark of keyboard use).
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void TForm1::ButtonClick(int k) {
    const auto& all = paintcalc::Calculators();
    if (k < 1 || k > static_cast<int>(all.size())) return;
    paintcalc::CalculatorForm* w = CalculatorWindow(*all[static_cast<std::size_t>(k - 1)]);
    if (!w) return;
    for (const paintcalc::CalculatorDef* def : all) {
        if (def->buttonNumber() == k) continue;
        if (auto* other = CalculatorWindow(*def); other && other->isVisible()) other->close();
    }
    // Against the launcher's right edge where the screen has room; the frame's size is the
    // launcher's frame around W's own size until W has been framed.
    const QRect outer = frameGeometry();
    const QSize frame =
        w->frameGeometry() != w->geometry() ? w->frameGeometry().size() : w->size() + outer.size() - size();
    const QPoint place = screen() ? paintcalc::CalculatorPlace(screen()->availableGeometry(), outer, frame)
                                  : QPoint(outer.x() + outer.width(), outer.y());
    // Until the window manager has framed W (its first show, and every show after a close,
    // which gives W a new native window) a move after show() would put W's client area, not
    // its frame, at the place. Moved while hidden, W is mapped with its frame's corner there.
    const bool framed = w->testAttribute(Qt::WA_WState_Created) && w->frameGeometry() != w->geometry();
    if (!framed) w->move(place);
    w->show();
    paintcalc::MarkTransientFor(w, this);
    w->raise();
    w->activateWindow();
    if (framed) w->move(place);
}

void TForm1::N2Click() {
    close();
}

void TForm1::N4Click() {
    paintcalc::ShowBox(paintcalc::BoxKind::Plain, AboutText());
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program at once, open calculators included; an open
    // schedule with unsaved changes asks first.
    if (auto* m = paintcalc::LoadedScheduleModule(); m && !m->closeAll()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}
