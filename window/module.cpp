// The schedule module's side of the seam (see moduleapi.h).
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <string>
#include <utility>

#include "sheet/sheet.h"
#include "window/dialogwords.h"
#include "window/moduleapi.h"
#include "window/schedules.h"

namespace {

// Holds no state of its own: each call is passed straight to the schedule functions, so whatever
// must last between calls lives behind them.
class Module final : public paintcalc::ScheduleModuleApi {
  public:
    void setHost(paintcalc::ScheduleHost& host) override {
        paintcalc::InstallFileDialogWords();
        // The address is passed on, not a copy, so the host has to outlive its use by the
        // schedules.
        paintcalc::SetScheduleHost(&host);
    }
    void showSchedule() override { paintcalc::ShowSchedule(); }
    void openScheduleDialog() override { paintcalc::OpenScheduleDialog(nullptr); }
    void openSchedule(const QByteArray& path) override { paintcalc::OpenScheduleFile(path); }
    void addRow(paintcalc::ScheduleRow row) override { paintcalc::AddRowToSchedule(std::move(row)); }
    void replaceRow(paintcalc::ScheduleRow row) override {
        paintcalc::ReplaceRowFromCalculator(std::move(row));
    }
    void calculatorClosed(const std::string& unit) override { paintcalc::CalculatorClosed(unit); }
    void offerRecovery() override { paintcalc::OfferRecovery(); }
    bool closeAll() override { return paintcalc::CloseAllSchedules(); }
    // Works from file to file without the host. Returns 0 once the PDF is written, 1 if writing it
    // fails and 2 if the schedule cannot be read, in which case no PDF is attempted; each failure
    // puts its reason on stderr.
    int exportPdf(const char* schedulePath, const char* pdfPath) override {
        const paintcalc::ScheduleRead read = paintcalc::ReadScheduleFile(schedulePath);
        if (!read.ok()) {
            std::fprintf(stderr, "paintcalc: %s: %s\n", schedulePath, read.error.c_str());
            return 2;
        }
        const paintcalc::Expected<void> written =
            paintcalc::WriteSheetPdf(read.schedule, QString::fromLocal8Bit(pdfPath));
        if (!written) {
            std::fprintf(stderr, "paintcalc: %s\n", written.problem().message.c_str());
            return 1;
        }
        return 0;
    }
};

}  // namespace

// C linkage keeps the symbol's name unmangled, and default visibility exports it even in a build
// that hides symbols.
extern "C" __attribute__((visibility("default"))) paintcalc::ScheduleModuleApi* paintcalc_schedule_module_api(
    void) {
    // Built on the first call and shared by all later ones; the caller must not delete it.
    static Module module;
    return &module;
}
