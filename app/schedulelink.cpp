/*
 * Carries schedule rows between the calculator windows and the schedule module, in both
 * directions. A row read from a window's widgets goes to the module's addRow or replaceRow; the
 * module in turn reaches the windows through ProgramHost, which fills one in and presses its
 * launcher button. Both directions share one module pointer: ScheduleModule fills it on demand,
 * while LoadedScheduleModule just reads it, so that closing a window or quitting loads nothing.
 * Windows are looked up by calculator, so CreateWindows has to run before a row can be shown.
 */
#include "app/schedulelink.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLineEdit>
#include <QMenu>
#include <string>

#include "app/forms.h"
#include "app/prob02.h"
#include "calculators/registry.h"
#include "frame/problem.h"
#include "widgets/boxes.h"
#include "widgets/calculatorform.h"
#include "window/moduleapi.h"
#include "window/statedir.h"

namespace paintcalc {

namespace {

const char kModuleFile[] = "libpaintcalc-schedule.so";

void AddWindowToSchedule(CalculatorForm& w) {
    if (ScheduleModuleApi* module = ScheduleModule()) module->addRow(RowOfWindow(w));
}

// A row to replace exists only in a module already in use, so this never loads one; without it the
// click does nothing.
void ReplaceFromWindow(CalculatorForm& w) {
    if (ScheduleModuleApi* module = LoadedScheduleModule()) module->replaceRow(RowOfWindow(w));
}

// Tells the schedule when a calculator window holding one of its rows closes ("Выход", the
// title bar's close): the window's own handling is untouched.
class ClosingWatch : public QObject {
  public:
    explicit ClosingWatch(CalculatorForm* w) : QObject(w), form_(w) {}

  protected:
    // Runs before the window handles the event, and returns false so that the close goes on.
    // TForm1::ButtonClick closes the other visible calculators, so opening another calculator also
    // reports here.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_ && event->type() == QEvent::Close) {
            if (ScheduleModuleApi* module = LoadedScheduleModule())
                module->calculatorClosed(form_->def().unit);
        }
        return false;
    }

  private:
    CalculatorForm* form_;
};

// The program's side of the seam: rows opened in their calculators, and those calculators'
// replace items.
class ProgramHost final : public ScheduleHost {
  public:
    void openInCalculator(const ScheduleRow& row) override { PutRowInWindow(row); }
    void showReplaceItem(const std::string& unit, const QString& text) override {
        const CalculatorDef* def = FindCalculator(unit);
        if (CalculatorForm* w = def ? CalculatorWindow(*def) : nullptr) ShowReplaceItem(*w, text);
    }
};

}  // namespace

ScheduleRow RowOfWindow(const CalculatorForm& w) {
    const CalculatorDef& def = w.def();
    ScheduleRow row;
    row.unit = def.unit;
    for (const Control& c : def.controls) {
        // Where two controls share a name, only the one that find returns is read, so a name
        // enters the row at most once.
        if (def.find(c.name) != &c) continue;
        if (c.kind == ControlKind::Edit) {
            bool result = false;
            for (const std::string& f : def.resultFields) result = result || f == c.name;
            QLineEdit* e = w.edit(QString::fromStdString(c.name));
            // The text is kept as typed, unparsed: "2,5" stays "2,5", and a field holding just
            // spaces counts as filled.
            if (!result && e && !e->text().isEmpty())
                row.fields.emplace_back(c.name, e->text().toStdString());
        } else if (c.kind == ControlKind::CheckBox) {
            QCheckBox* b = w.box(QString::fromStdString(c.name));
            if (b && b->isChecked()) row.ticks.push_back(c.name);
        }
    }
    return row;
}

void PutRowInWindow(const ScheduleRow& row) {
    const CalculatorDef* def = FindCalculator(row.unit);
    CalculatorForm* w = def ? CalculatorWindow(*def) : nullptr;
    if (!w || !Form1) return;
    // RowOfWindow leaves out empty fields and unticked boxes, so without this clearing, values
    // from the window's earlier use would mix into the row.
    for (const Control& c : def->controls) {
        if (c.kind == ControlKind::Edit) {
            if (QLineEdit* e = w->edit(QString::fromStdString(c.name))) e->clear();
        } else if (c.kind == ControlKind::CheckBox) {
            if (QCheckBox* b = w->box(QString::fromStdString(c.name))) b->setChecked(false);
        }
    }
    for (const auto& [name, text] : row.fields)
        if (QLineEdit* e = w->edit(QString::fromStdString(name))) e->setText(QString::fromStdString(text));
    for (const std::string& tick : row.ticks)
        if (QCheckBox* b = w->box(QString::fromStdString(tick))) b->setChecked(true);
    Form1->ButtonClick(def->buttonNumber());
}

void ShowReplaceItem(CalculatorForm& w, const QString& text) {
    // Finding the item by name lets later calls reuse it, so the click handler and the closing
    // filter are installed once per window.
    auto* item = w.findChild<QAction*>(QStringLiteral("ReplaceInSchedule"));
    if (!item) {
        if (text.isEmpty()) return;
        auto* menu = w.findChild<QMenu*>(QStringLiteral("N1"));
        auto* add = w.findChild<QAction*>(QStringLiteral("AddToSchedule"));
        if (!menu || !add) return;
        item = new QAction(&w);
        item->setObjectName(QStringLiteral("ReplaceInSchedule"));
        const QList<QAction*> actions = menu->actions();
        const int at = static_cast<int>(actions.indexOf(add));
        // insertAction places the item before the given action, and nullptr appends it: with "add"
        // at index 2 of 3 actions, 3 < 3 fails and the item goes last.
        menu->insertAction(at + 1 < actions.size() ? actions.at(at + 1) : nullptr, item);
        QObject::connect(item, &QAction::triggered, &w, [&w] { ReplaceFromWindow(w); });
        w.installEventFilter(new ClosingWatch(&w));
    }
    item->setText(text);
    item->setVisible(!text.isEmpty());
}

namespace {
ScheduleModuleApi* module = nullptr;
}  // namespace

ScheduleModuleApi* LoadedScheduleModule() {
    return module;
}

void UseScheduleModule(ScheduleModuleApi* m) {
    module = m;
}

namespace {

// The module's factory from the first candidate file that has one, or why none could be used.
Expected<PaintcalcScheduleFactory> ModuleFactory() {
    // Beside the program in the build tree; in its library folder when installed.
    const QString here = QCoreApplication::applicationDirPath();
    QStringList candidates{here + QLatin1Char('/') + QLatin1String(kModuleFile),
                           QDir::cleanPath(here + QStringLiteral("/" PAINTCALC_MODULE_DIR "/")) +
                               QLatin1Char('/') + QLatin1String(kModuleFile)};
    // Reported when neither file exists; a file that exists but fails overwrites it, so the last
    // failure is the one shown.
    Problem problem(QStringLiteral("не найден файл %1").arg(candidates.last()).toStdString());
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path)) continue;
        QLibrary library(path);
        // Set before resolve, which loads the library. The returned function pointer outlives this
        // local QLibrary, so the code must stay mapped.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        auto factory = reinterpret_cast<PaintcalcScheduleFactory>(library.resolve(PAINTCALC_SCHEDULE_ENTRY));
        if (factory) return factory;
        // Loaded but without the entry symbol means another version; otherwise the loader's own
        // error is passed on.
        problem.message =
            (library.isLoaded() ? QStringLiteral("модуль %1 другой версии").arg(path) : library.errorString())
                .toStdString();
    }
    return problem;
}

}  // namespace

ScheduleModuleApi* ScheduleModule() {
    if (module) return module;
    const Expected<PaintcalcScheduleFactory> factory = ModuleFactory();
    if (!factory) {
        // Not loaded: the next call tries again (the user may install it meanwhile).
        ShowBox(BoxKind::Error, QStringLiteral("Ведомость окраски недоступна: ") +
                                    QString::fromStdString(factory.problem().message));
        return nullptr;
    }
    // Static because the module is handed a reference to it and stays in use after this call
    // returns.
    static ProgramHost host;
    module = (*factory)();
    module->setHost(host);
    return module;
}

// Registers just a function pointer; the module is loaded when a row is first added.
void InstallScheduleLinks() {
    SetScheduleAdder(&AddWindowToSchedule);
}

bool RecoveryFilesWaiting() {
    const QDir dir(RecoveryFolder());
    return dir.exists() && !dir.entryList({QStringLiteral("*.paintcalc")}, QDir::Files).isEmpty();
}

}  // namespace paintcalc
