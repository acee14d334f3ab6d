// Writes the printed calculation sheet of a schedule file as a PDF, without a window: for the
// guide's picture of the sheet (scripts/sheet-picture).
//   paintcalc-sheetpdf SCHEDULE OUT.pdf
#include <QGuiApplication>
#include <cstdio>

#include "schedule/document.h"
#include "sheet/sheet.h"

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: paintcalc-sheetpdf SCHEDULE OUT.pdf\n", stderr);
        return 64;
    }
    const paintcalc::ScheduleRead read = paintcalc::ReadScheduleFile(argv[1]);
    if (!read.ok()) {
        std::fprintf(stderr, "paintcalc-sheetpdf: %s: %s\n", argv[1], read.error.c_str());
        return 2;
    }
    const paintcalc::Expected<void> written =
        paintcalc::WriteSheetPdf(read.schedule, QString::fromLocal8Bit(argv[2]));
    if (!written) {
        std::fprintf(stderr, "paintcalc-sheetpdf: %s\n", written.problem().message.c_str());
        return 1;
    }
    return 0;
}
