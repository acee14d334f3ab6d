// The painting schedule (ведомость окраски) as a document: a header and ordered rows, each row a
// calculator with the texts of its fields (plain numbers or formulas) and its ticks, exactly as
// its window would hold them. Read from and written to the schedule's JSON file. No Qt.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace paintcalc {

// Members of a JSON object this program does not know, each with its JSON text byte for byte as
// read (a number keeps all its digits), kept so that a save writes them back.
using UnknownMembers = std::vector<std::pair<std::string, std::string>>;

struct ScheduleHeader {
    std::string object;     // the object / title of the schedule
    std::string estimator;  // who drew it up
    std::string date;       // free text, as the user typed it
    std::string note;
    std::string number;             // the document's number ("12-ВО")
    std::string estimatorPosition;  // "Составил": the position of the one who drew it up
    std::string checker;            // "Проверил": who checked it
    std::string checkerPosition;    // and that one's position
    UnknownMembers unknown;
};

// Where an imported row's measurement came from: the designer's file, the place in it ("строка 12",
// "этаж 2") and the building model's elements (IFC GlobalIds). Empty for a row typed by hand.
struct RowSource {
    std::string file;  // the file's name, without its folder
    std::string place;
    std::vector<std::string> ids;
    UnknownMembers unknown;

    bool empty() const { return file.empty() && place.empty() && ids.empty(); }
};

// How the estimate prices one group of the schedule: the painting norm's code and name and the
// unit of its quantity ("м2" or "100 м2"). Keyed by the group's stable name ("windows", "pipes").
struct GroupNorm {
    std::string group;
    std::string code;  // "15-04-005-03"
    std::string name;
    std::string unit;  // "м2" or "100 м2"
    UnknownMembers unknown;
};

struct ScheduleRow {
    std::string mark;  // free text: "ОК-1, кухня"
    std::string unit;  // the calculator: "oknarazdvizh"
    // Control name -> text (a plain number or a formula), in the order the file or the window
    // gives them. Names the calculator does not have are kept (the row is then flagged).
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<std::string> ticks;  // names of the ticked boxes
    std::string note;
    // The result field texts last computed for this row (control name -> shown text), as stored
    // in the file. Never changed by a computation: a row whose recomputed values differ from
    // these is flagged instead. AcceptShown() takes the recomputed values in.
    std::vector<std::pair<std::string, std::string>> shown;
    std::string drawing;  // the drawing the measurement was taken from: sheet, or file and page
    RowSource source;     // an imported row's origin
    UnknownMembers unknown;

    // The text of a field (empty when not set) and whether a box is ticked.
    std::string_view field(std::string_view name) const;
    bool ticked(std::string_view name) const;
    void setField(std::string_view name, std::string_view text);
    void setTick(std::string_view name, bool ticked);
};

struct Schedule {
    ScheduleHeader header;
    std::vector<ScheduleRow> rows;
    std::vector<GroupNorm> norms;  // at most one per group, in the order the file gives them
    UnknownMembers unknown;        // top-level members other than format, version, header, rows, norms
};

inline constexpr const char* kScheduleFormat = "paintcalc-schedule";
inline constexpr int kScheduleVersion = 1;
inline constexpr const char* kScheduleExtension = ".paintcalc";  // the file name's ending

struct ScheduleRead {
    enum class Status { Ok, Damaged, Foreign, Newer, Unreadable };
    Status status = Status::Ok;
    Schedule schedule;  // Ok: the document; otherwise empty
    // Not Ok: the problem in Russian, without the file name (the caller names the file). For a
    // damaged file it names the line and column: "строка 3, столбец 14: ...".
    std::string error;
    int line = 0;    // Damaged: 1-based line of the fault
    int column = 0;  // Damaged: 1-based column (in characters) of the fault
    bool ok() const { return status == Status::Ok; }
};

// The largest schedule file read: a million rows as the program writes them take about 115 MB, so
// 256 MB leaves room for twice that, and the document of such a file fits in a few gigabytes.
inline constexpr long long kScheduleMaxBytes = 256LL << 20;

// Reads a schedule from the bytes of its file (UTF-8 JSON). Never throws; bad input of any kind
// gives a status and a message. A name given twice in one object (or a box twice in "ticks")
// makes the file damaged: no second value is ever kept out of sight.
ScheduleRead ReadSchedule(std::string_view bytes);
// Reads the regular file at path in blocks, without waiting on a device or a pipe and within
// kScheduleMaxBytes. Status::Unreadable, with the reason, when it is missing, not permitted, a
// folder, not a regular file, too large, or changed while it was read.
ScheduleRead ReadScheduleFile(const std::string& path);

// The same reading, with each row handed to sink as soon as it is read and then let go (the
// document's rows stay empty; its header and unknown members are read as usual), so that a long
// schedule is computed in the memory of one row. The rows come before the file is judged whole:
// what the sink made of them counts only when the returned status is Ok. The sink may take the
// row's contents.
using ScheduleRowSink = std::function<void(ScheduleRow&)>;
ScheduleRead ReadScheduleFile(const std::string& path, const ScheduleRowSink& sink);

// The file's text: UTF-8 JSON with "format", "version", "header", "rows", "norms" and every
// unknown member that was read, as its text. A member that holds nothing (a header's number, a
// row's drawing or source, the norms) is left out, so a file without them is written as before;
// a norm of a group already written is left out. A name is written once per object: the program's own
// members first, then the first of the unknown members of a name (and of the fields of a row).
// No number in it depends on the process's locale. The caller writes it.
std::string WriteSchedule(const Schedule& schedule);
// A text as a JSON string, appended to out as the schedule's text writes its texts (and as
// nlohmann's dump writes them, a text that is no UTF-8 with its bad bytes replaced).
void AppendJsonText(std::string& out, std::string_view text);
// The length of the well-formed UTF-8 sequence of two to four bytes at p, 0 when there is none
// (an overlong form, a surrogate, a value past U+10FFFF, a cut sequence).
std::size_t Utf8Length(const unsigned char* p, const unsigned char* e);
// The character a JSON string's escape letter stands for ('n' for a line feed, '"' for itself), 0
// for 'u' (four hex digits follow) and for a letter that is no escape.
inline char JsonEscaped(int letter) {
    switch (letter) {
        case '"':
        case '\\':
        case '/':
            return static_cast<char>(letter);
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        default:
            return 0;
    }
}
// The same text in pieces of about 64 KB, handed to sink in order: a long schedule written
// straight to a file without the whole text in memory.
using ScheduleTextSink = std::function<void(std::string_view)>;
void WriteSchedule(const Schedule& schedule, const ScheduleTextSink& sink);

// The same text for rows that come one at a time and are let go: the frame's header, then each
// row given to row(), then finish() with the frame's norms and unknown members (the frame's own
// rows are not written). The text is WriteSchedule's of the frame holding those rows, handed to
// sink in pieces of about 64 KB. The frame is read again by finish().
class ScheduleRowWriter {
  public:
    ScheduleRowWriter(const Schedule& frame, ScheduleTextSink sink);
    ScheduleRowWriter(const ScheduleRowWriter&) = delete;
    ScheduleRowWriter& operator=(const ScheduleRowWriter&) = delete;
    void row(const ScheduleRow& row);
    void finish();

  private:
    const Schedule& frame_;
    ScheduleTextSink sink_;
    std::string out_;
    std::unordered_set<std::string> scratch_;
    std::size_t rows_ = 0;
};

}  // namespace paintcalc
