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
#include <vector>

#include "app/forms.h"
#include "app/prob02.h"
#include "frame/boxes.h"
#include "frame/calculatorform.h"
#include "window/moduleapi.h"
#include "window/statedir.h"

namespace paintcalc {

namespace {

const char kModuleFile[] = "libpaintcalc-schedule.so";

// Hands the window's row to one of the module's entries that take a row as the C table's arrays.
void PassRow(const CalculatorForm& w,
             void (*entry)(const char*, const PaintcalcScheduleField*, int, const char* const*, int)) {
    const WindowRow row = RowOfWindow(w);
    std::vector<PaintcalcScheduleField> fields;
    for (const auto& [name, text] : row.fields) fields.push_back({name.c_str(), text.c_str()});
    std::vector<const char*> ticks;
    for (const std::string& t : row.ticks) ticks.push_back(t.c_str());
    entry(row.unit.c_str(), fields.data(), static_cast<int>(fields.size()), ticks.data(),
          static_cast<int>(ticks.size()));
}

void AddWindowToSchedule(CalculatorForm& w) {
    if (const PaintcalcScheduleModule* module = ScheduleModule()) PassRow(w, module->addRow);
}

// The row's texts and ticks put into its calculator's window, shown as its launcher button shows it.
void OpenInCalculator(const char* unit, const PaintcalcScheduleField* fields, int fieldCount,
                      const char* const* ticks, int tickCount) {
    const CalculatorDef* def = FindCalculator(unit);
    CalculatorForm* w = def ? CalculatorWindow(def->form) : nullptr;
    if (!w || !Form1) return;
    for (const Control& c : def->controls) {
        if (c.kind == ControlKind::Edit) {
            if (QLineEdit* e = w->edit(QString::fromStdString(c.name))) e->clear();
        } else if (c.kind == ControlKind::CheckBox) {
            if (QCheckBox* b = w->box(QString::fromStdString(c.name))) b->setChecked(false);
        }
    }
    for (int i = 0; i < fieldCount; ++i)
        if (QLineEdit* e = w->edit(QString::fromUtf8(fields[i].name)))
            e->setText(QString::fromUtf8(fields[i].text));
    for (int i = 0; i < tickCount; ++i)
        if (QCheckBox* b = w->box(QString::fromUtf8(ticks[i]))) b->setChecked(true);
    Form1->ButtonClick(def->form - 1);
}

struct ReplaceHandlers {
    std::function<void(CalculatorForm&)> replace, closed;
};
ReplaceHandlers& Handlers() {
    static ReplaceHandlers handlers;
    return handlers;
}

void ReplaceFromWindow(CalculatorForm& w) {
    if (Handlers().replace) {
        Handlers().replace(w);
        return;
    }
    if (const PaintcalcScheduleModule* module = LoadedScheduleModule()) PassRow(w, module->replaceRow);
}

// Tells the schedule when a calculator window holding one of its rows closes ("Выход", the
// title bar's close): the window's own handling is untouched.
class ClosingWatch : public QObject {
  public:
    explicit ClosingWatch(CalculatorForm* w) : QObject(w), form_(w) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == form_ && event->type() == QEvent::Close) {
            if (Handlers().closed)
                Handlers().closed(*form_);
            else if (const PaintcalcScheduleModule* module = LoadedScheduleModule())
                module->calculatorClosed(form_->def().unit.c_str());
        }
        return false;
    }

  private:
    CalculatorForm* form_;
};

void ShowReplaceItemOf(const char* unit, const char* text) {
    const CalculatorDef* def = FindCalculator(unit);
    if (CalculatorForm* w = def ? CalculatorWindow(def->form) : nullptr)
        ShowReplaceItem(*w, text ? QString::fromUtf8(text) : QString());
}

const PaintcalcScheduleHost kHost{&OpenInCalculator, &ShowReplaceItemOf};

}  // namespace

WindowRow RowOfWindow(const CalculatorForm& w) {
    const CalculatorDef& def = w.def();
    WindowRow row;
    row.unit = def.unit;
    for (const Control& c : def.controls) {
        if (def.find(c.name) != &c) continue;
        if (c.kind == ControlKind::Edit) {
            bool result = false;
            for (const std::string& f : def.resultFields) result = result || f == c.name;
            QLineEdit* e = w.edit(QString::fromStdString(c.name));
            if (!result && e && !e->text().isEmpty())
                row.fields.emplace_back(c.name, e->text().toStdString());
        } else if (c.kind == ControlKind::CheckBox) {
            QCheckBox* b = w.box(QString::fromStdString(c.name));
            if (b && b->isChecked()) row.ticks.push_back(c.name);
        }
    }
    return row;
}

void ShowReplaceItem(CalculatorForm& w, const QString& text) {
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
        menu->insertAction(at + 1 < actions.size() ? actions.at(at + 1) : nullptr, item);
        QObject::connect(item, &QAction::triggered, &w, [&w] { ReplaceFromWindow(w); });
        w.installEventFilter(new ClosingWatch(&w));
    }
    item->setText(text);
    item->setVisible(!text.isEmpty());
}

void SetReplaceHandlers(std::function<void(CalculatorForm&)> replace,
                        std::function<void(CalculatorForm&)> closed) {
    Handlers() = ReplaceHandlers{std::move(replace), std::move(closed)};
}

namespace {
const PaintcalcScheduleModule* module = nullptr;
}  // namespace

const PaintcalcScheduleModule* LoadedScheduleModule() {
    return module;
}

const PaintcalcScheduleModule* ScheduleModule() {
    static bool tried = false;
    if (tried) return module;
    tried = true;
    // Beside the program in the build tree; in its library folder when installed.
    const QString here = QCoreApplication::applicationDirPath();
    QStringList candidates{here + QLatin1Char('/') + QLatin1String(kModuleFile),
                           QDir::cleanPath(here + QStringLiteral("/" PAINTCALC_MODULE_DIR "/")) +
                               QLatin1Char('/') + QLatin1String(kModuleFile)};
    QString problem;
    for (const QString& path : candidates) {
        if (!QFileInfo::exists(path)) continue;
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        auto entry = reinterpret_cast<PaintcalcScheduleEntry>(library.resolve(PAINTCALC_SCHEDULE_ENTRY));
        if (!entry) {
            problem = library.errorString();
            continue;
        }
        const PaintcalcScheduleModule* m = entry();
        if (!m || m->version != PAINTCALC_SCHEDULE_MODULE_VERSION) {
            problem = QStringLiteral("модуль %1 другой версии").arg(path);
            continue;
        }
        m->setHost(&kHost);
        module = m;
        return module;
    }
    if (problem.isEmpty()) problem = QStringLiteral("не найден файл %1").arg(candidates.last());
    tried = false;  // the user may install it and ask again
    ShowBox(BoxKind::Error, QStringLiteral("Ведомость окраски недоступна: ") + problem);
    return nullptr;
}

void InstallScheduleLinks() {
    SetScheduleAdder(&AddWindowToSchedule);
}

bool RecoveryFilesWaiting() {
    const QDir dir(RecoveryFolder());
    return dir.exists() && !dir.entryList({QStringLiteral("*.paintcalc")}, QDir::Files).isEmpty();
}

}  // namespace paintcalc
