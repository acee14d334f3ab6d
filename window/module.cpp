// The schedule module's entry points for the program (see moduleapi.h).
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <string>
#include <vector>

#include "schedule/sheet.h"
#include "window/dialogwords.h"
#include "window/moduleapi.h"
#include "window/schedules.h"

namespace {

const PaintcalcScheduleHost* host = nullptr;

paintcalc::ScheduleRow MakeRow(const char* unit, const PaintcalcScheduleField* fields, int fieldCount,
                               const char* const* ticks, int tickCount) {
    paintcalc::ScheduleRow row;
    row.unit = unit;
    for (int i = 0; i < fieldCount; ++i) row.fields.emplace_back(fields[i].name, fields[i].text);
    for (int i = 0; i < tickCount; ++i) row.ticks.emplace_back(ticks[i]);
    return row;
}

void OpenInCalculator(const paintcalc::ScheduleRow& row) {
    if (!host || !host->openInCalculator) return;
    std::vector<PaintcalcScheduleField> fields;
    for (const auto& [name, text] : row.fields) fields.push_back({name.c_str(), text.c_str()});
    std::vector<const char*> ticks;
    for (const std::string& t : row.ticks) ticks.push_back(t.c_str());
    host->openInCalculator(row.unit.c_str(), fields.data(), static_cast<int>(fields.size()), ticks.data(),
                           static_cast<int>(ticks.size()));
}

const PaintcalcScheduleModule kModule{
    PAINTCALC_SCHEDULE_MODULE_VERSION,
    [](const PaintcalcScheduleHost* h) {
        host = h;
        paintcalc::InstallFileDialogWords();
        paintcalc::SetCalculatorOpener(&OpenInCalculator);
        paintcalc::SetReplaceItemShower([](const std::string& unit, const QString& text) {
            if (!host || !host->showReplaceItem) return;
            const QByteArray utf8 = text.toUtf8();
            host->showReplaceItem(unit.c_str(), text.isEmpty() ? nullptr : utf8.constData());
        });
    },
    [] { paintcalc::ShowSchedule(); },
    [] { paintcalc::OpenScheduleDialog(nullptr); },
    // The name's own bytes: a name that is not UTF-8 opens too.
    [](const char* path) { paintcalc::OpenScheduleFile(QByteArray(path)); },
    [](const char* unit, const PaintcalcScheduleField* fields, int fieldCount, const char* const* ticks,
       int tickCount) { paintcalc::AddRowToSchedule(MakeRow(unit, fields, fieldCount, ticks, tickCount)); },
    [](const char* unit, const PaintcalcScheduleField* fields, int fieldCount, const char* const* ticks,
       int tickCount) {
        paintcalc::ReplaceRowFromCalculator(MakeRow(unit, fields, fieldCount, ticks, tickCount));
    },
    [](const char* unit) { paintcalc::CalculatorClosed(unit); },
    [] { paintcalc::OfferRecovery(); },
    [] { return paintcalc::CloseAllSchedules() ? 1 : 0; },
    [](const char* schedulePath, const char* pdfPath) {
        const paintcalc::ScheduleRead read = paintcalc::ReadScheduleFile(schedulePath);
        if (!read.ok()) {
            std::fprintf(stderr, "paintcalc: %s: %s\n", schedulePath, read.error.c_str());
            return 2;
        }
        QString error;
        if (!paintcalc::WriteSheetPdf(read.schedule, QString::fromLocal8Bit(pdfPath), &error)) {
            std::fprintf(stderr, "paintcalc: %s\n", error.toLocal8Bit().constData());
            return 1;
        }
        return 0;
    },
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const PaintcalcScheduleModule* paintcalc_schedule_module(
    void) {
    return &kModule;
}
