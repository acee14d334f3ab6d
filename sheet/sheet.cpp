#include "sheet/sheet.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextBoundaryFinder>
#include <memory>
#include <vector>

#include "schedule/export.h"

namespace paintcalc {

namespace {

// The PDF writer's device: a ReplacingFile, so the sheet replaces the file at its path only when
// whole, and a failure says why in Russian.
class ReplacingDevice : public QIODevice {
  public:
    explicit ReplacingDevice(ReplacingFile& file) : file_(file) { QIODevice::open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        return file_.write(data, static_cast<std::size_t>(size)) ? size : -1;
    }

  private:
    ReplacingFile& file_;
};

const char* const kTitle = "Ведомость подсчета площадей окраски";

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// The label beside a control without the request and the colon: "площадь оконных проемов по
// наружному обводу коробок".
QString Label(const RowResult& r, const std::string& name) {
    if (r.def)
        if (const Control* c = r.def->find(name); c && !c->describe.empty()) {
            QString s = Q(c->describe).trimmed();
            if (s.startsWith(QStringLiteral("Введите "))) s.remove(0, 8);
            while (s.endsWith(QLatin1Char(':')) || s.endsWith(QLatin1Char(' '))) s.chop(1);
            if (!s.isEmpty()) s[0] = s[0].toUpper();
            return s;
        }
    return Q(name);
}

// The unit of a measurement, read from the words of its label: areas, running metres, diameters
// and heights in millimetres, percentages, radiator sections, sashes, pieces.
QString FieldUnit(const RowResult& r, const std::string& name) {
    if (!r.def) return {};
    const Control* c = r.def->find(name);
    if (!c) return {};
    const QString d = Q(c->describe).toLower();
    if (d.contains(QStringLiteral("в %"))) return QStringLiteral("%");
    if (d.contains(QStringLiteral("м.п."))) return QStringLiteral("м");
    if (d.contains(QStringLiteral("площадь"))) return QStringLiteral("м²");
    if (d.contains(QStringLiteral("в мм"))) return QStringLiteral("мм");
    if (d.contains(QStringLiteral("секций"))) return QStringLiteral("секц.");
    if (d.contains(QStringLiteral("переплетов"))) return QStringLiteral("перепл.");
    if (d.contains(QStringLiteral("количество смывных"))) return QStringLiteral("шт.");
    return {};
}

bool IsResult(const RowResult& r, const std::string& name) {
    if (!r.def) return false;
    for (const std::string& f : r.def->resultFields)
        if (SameName(f, name)) return true;
    return false;
}

// One filled measurement: "1,5*1,2*6 = 10,8 м²" or "12,5 м".
QString Measurement(const RowResult& r, const std::string& name, const std::string& text) {
    QString s = Q(text);
    for (const auto& [field, value] : r.resolved)
        if (SameName(field, name)) s += QStringLiteral(" = ") + Q(value);
    const QString unit = FieldUnit(r, name);
    if (!unit.isEmpty()) s += QLatin1Char(' ') + unit;
    return s;
}

// A font on the sheet's device with the widths of the pieces of text it has measured: the words
// of a schedule repeat from row to row, so the sheet is laid out by adding up widths it mostly
// knows, and both passes over the sheet (counting the pages, painting them) share them.
class Face {
  public:
    Face(const QFont& font, QPaintDevice* device) : font_(font, device), metrics_(font_, device) {
        lineHeight_ = metrics_.ascent() + metrics_.descent();
        space_ = metrics_.horizontalAdvance(QLatin1Char(' '));
    }
    const QFont& font() const { return font_; }
    qreal lineHeight() const { return lineHeight_; }
    qreal ascent() const { return metrics_.ascent(); }
    qreal space() const { return space_; }
    QString elided(const QString& s, qreal width) const {
        return metrics_.elidedText(s.left(1000), Qt::ElideRight, width);
    }
    // The width of a piece of text drawn on its own.
    qreal width(QStringView s) const {
        if (s.size() > 64) return metrics_.horizontalAdvance(s.toString());
        if (widths_.size() > 100000) widths_.clear();  // a file of countless different words
        const QString key = s.toString();
        const auto it = widths_.constFind(key);
        if (it != widths_.constEnd()) return *it;
        const qreal w = metrics_.horizontalAdvance(key);
        widths_.insert(key, w);
        return w;
    }

  private:
    QFont font_;
    QFontMetricsF metrics_;
    qreal lineHeight_ = 0, space_ = 0;
    mutable QHash<QString, qreal> widths_;
};

bool IsBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == '\n' || u == '\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// White space a line may break after: not the no-break spaces.
bool IsSpace(QChar c) {
    const char16_t u = c.unicode();
    return c.isSpace() && u != 0xA0 && u != 0x2007 && u != 0x202F;
}

// A paragraph broken into lines of a given width: at the places Unicode allows a line break, after
// a line feed always, and between characters (whole graphemes) in a word too long for the width.
// Each piece of the text is measured once, so the time is linear in the text's length. Every line
// has the face's height.
class Text {
  public:
    Text(QString text, const Face& face, qreal width, Qt::Alignment align = Qt::AlignLeft)
        : text_(std::move(text)), face_(face), width_(width), align_(align) {
        text_.replace(QLatin1Char('\t'), QLatin1Char(' '));
        // Pieces measured apart add up to the line's width: the fonts kern no pair across a space.
        const qreal room = width;
        int start = 0, end = 0;  // the current line, and the end of what it shows
        qreal shown = 0;         // the width of what it shows
        qreal advance = 0;       // with the spaces after it
        const auto close = [&](int next) {
            lines_.push_back({start, end - start, shown});
            start = end = next;
            shown = advance = 0;
        };
        // The places to break: Unicode's, and after every run of spaces (Qt's rules give none in
        // "×0,28 ×0,37"), never inside a decimal number. Both scans only go forward: linear.
        const int size = static_cast<int>(text_.size());
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text_);
        int unicode = 0;
        const auto nextBreak = [&](int at) {
            while (unicode >= 0 && unicode <= at) unicode = finder.toNextBoundary();
            const int limit = unicode < 0 ? size : unicode;
            int k = at;
            while (k < limit && !IsSpace(text_[k])) ++k;
            if (k < limit) {
                while (k < size && IsSpace(text_[k]) && !IsBreak(text_[k])) ++k;
                if (k < size && IsBreak(text_[k])) {
                    ++k;
                    if (text_[k - 1] == QLatin1Char('\r') && k < size && text_[k] == QLatin1Char('\n')) ++k;
                }
            }
            return std::min(k, limit);
        };
        int from = 0;
        while (from < size) {
            int to = nextBreak(from);
            while (to >= 2 && to < size && text_[to].isDigit() &&
                   (text_[to - 1] == QLatin1Char(',') || text_[to - 1] == QLatin1Char('.')) &&
                   text_[to - 2].isDigit())
                to = nextBreak(to);
            // The piece [from, to): what it shows, then its spaces and a line break if any.
            int visible = to;
            bool hard = false;
            while (visible > from && (IsSpace(text_[visible - 1]) || IsBreak(text_[visible - 1]))) {
                hard |= IsBreak(text_[visible - 1]);
                --visible;
            }
            if (visible > from) {
                const QStringView piece = QStringView(text_).mid(from, visible - from);
                const qreal w = piece.size() > 1000 ? room + 1 : face_.width(piece);
                if (end > start && advance + w > room) close(from);
                if (end == start) {  // a line starts at its first piece that shows
                    start = end = from;
                    shown = advance = 0;
                }
                if (w <= room) {
                    shown = advance + w;
                    end = visible;
                } else {
                    // Too long for a line of its own: cut between graphemes.
                    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, piece.data(),
                                                  static_cast<int>(piece.size()));
                    int g = 0;
                    while (g < piece.size()) {
                        int n = graphemes.toNextBoundary();
                        if (n <= g) n = static_cast<int>(piece.size());
                        const qreal gw = face_.width(piece.mid(g, n - g));
                        if (end > start && shown + gw > room) close(from + g);
                        shown += gw;
                        end = from + n;
                        g = n;
                    }
                }
                advance = shown;
            }
            for (int k = visible; k < to; ++k)
                if (!IsBreak(text_[k])) advance += face_.space();
            if (hard) close(to);  // "\r\n" is one break: the finder puts no boundary between them
            from = to;
        }
        if (end > start || lines_.empty()) lines_.push_back({start, end - start, shown});
    }
    qreal height() const { return lineHeight() * static_cast<qreal>(lines_.size()); }
    int lines() const { return static_cast<int>(lines_.size()); }
    qreal lineHeight() const { return face_.lineHeight(); }
    // Line i with its top at `at` (the paragraph's left edge).
    void drawLine(QPainter* p, int i, QPointF at, const QColor& color) const {
        if (!p) return;
        const Line& l = lines_[static_cast<std::size_t>(i)];
        if (l.length == 0) return;
        qreal x = at.x();
        if (align_ & Qt::AlignRight)
            x += width_ - l.width;
        else if (align_ & Qt::AlignHCenter)
            x += (width_ - l.width) / 2;
        const QPen pen = p->pen();  // the frame's lines keep theirs
        p->setPen(color);
        p->setFont(face_.font());
        p->drawText(QPointF(x, at.y() + face_.ascent()), text_.mid(l.start, l.length));
        p->setPen(pen);
    }
    void draw(QPainter* p, QPointF at, const QColor& color = Qt::black) const {
        for (int i = 0; i < lines(); ++i) drawLine(p, i, at + QPointF(0, i * lineHeight()), color);
    }

  private:
    struct Line {
        int start, length;
        qreal width;
    };
    QString text_;
    const Face& face_;
    qreal width_;
    Qt::Alignment align_;
    std::vector<Line> lines_;
};

using TextPtr = std::unique_ptr<Text>;

// The faces of the sheet, made once for a device and shared by both passes.
struct Faces {
    explicit Faces(QPaintDevice* device)
        : normal(Font(8.5, false), device),
          bold(Font(8.5, true), device),
          heading(Font(7.5, true), device),
          small(Font(7.5, false), device),
          title(Font(13, true), device) {}
    static QFont Font(qreal points, bool bold) {
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    }
    Face normal, bold, heading, small, title;
};

enum Column { kNumber, kMark, kElement, kMeasurement, kConditions, kFactors, kArea, kColumns };
// Shares of the width; the measurement and the conditions take the most.
constexpr qreal kShares[kColumns] = {0.04, 0.13, 0.155, 0.19, 0.22, 0.135, 0.13};
const char* const kHeadings[kColumns] = {"№",       "Марка",        "Элемент",    "Измерение",
                                         "Условия", "Коэффициенты", "Площадь, м²"};

// Lays the sheet out and, given a painter, paints it. Run once without a painter to count the
// pages, then with one, so that every page can say "Лист N из M". Anything taller than the room
// left on a page, the header included, goes on over the next pages line by line; a row that fits
// on a page is kept on one.
class SheetPainter {
  public:
    SheetPainter(const Schedule& schedule, const std::vector<RowResult>& rows, const ScheduleTotals& totals,
                 QPagedPaintDevice& device, const Faces& faces, QPainter* painter, int pages)
        : schedule_(schedule),
          rows_(rows),
          totals_(totals),
          device_(device),
          f_(faces),
          p_(painter),
          pages_(pages) {
        mm_ = device.logicalDpiX() / 25.4;
        width_ = device.width();
        pad_ = 1.2 * mm_;
        footerHeight_ = f_.small.lineHeight() + 3 * mm_;
        bottom_ = device.height() - footerHeight_;
        // The number's column as wide as the last row's number needs (10000 must not wrap), the
        // conditions' column giving up the difference.
        qreal widths[kColumns];
        for (int c = 0; c < kColumns; ++c) widths[c] = kShares[c] * width_;
        const qreal number = f_.normal.width(QString::number(rows_.size())) + 2 * pad_ + mm_;
        if (number > widths[kNumber]) {
            widths[kConditions] -= number - widths[kNumber];
            widths[kNumber] = number;
        }
        qreal x = 0;
        for (int c = 0; c < kColumns; ++c) {
            x_[c] = x;
            x += widths[c];
        }
        x_[kColumns] = width_;
    }

    // Returns the number of pages, or kSheetCancelled when tick returns false (called after each
    // row with the number of rows done).
    int run(const std::function<bool(std::size_t)>& tick) {
        if (p_) p_->setPen(QPen(Qt::black, 0.2 * mm_));
        header();
        tableHeading();
        inTable_ = true;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            row(i);
            if (!tick(i + 1)) return kSheetCancelled;
        }
        inTable_ = false;
        ending();
        footer();
        return page_;
    }

  private:
    TextPtr text(const QString& s, const Face& f, qreal width, Qt::Alignment a = Qt::AlignLeft) const {
        return std::make_unique<Text>(s, f, width, a);
    }
    qreal cellWidth(int c) const { return x_[c + 1] - x_[c] - 2 * pad_; }

    void line(qreal x1, qreal y1, qreal x2, qreal y2) const {
        if (p_) p_->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }

    // A new page, with the column headings on it within the table.
    void newPage() {
        footer();
        if (p_) device_.newPage();
        ++page_;
        y_ = 0;
        pageTop_ = 0;
        if (inTable_) tableHeading();
    }

    // Starts a new page when height does not fit below y_ on this one, unless the page is still
    // empty. Returns whether it did.
    bool fit(qreal height) {
        if (y_ + height <= bottom_ || y_ <= pageTop_) return false;
        newPage();
        return true;
    }

    // A paragraph from y_ on at x, going on over the next pages between its lines.
    void paragraph(const Text& t, qreal x, const QColor& color = Qt::black) {
        for (int l = 0; l < t.lines(); ++l) {
            fit(t.lineHeight());
            t.drawLine(p_, l, QPointF(x, y_), color);
            y_ += t.lineHeight();
        }
    }

    void footer() {
        if (!p_) return;
        const qreal y = device_.height() - footerHeight_ + 2 * mm_;
        // The object once more, on one line: the header has it whole.
        const qreal objectWidth = width_ * 0.7;
        Text(f_.small.elided(Q(schedule_.header.object).simplified(), objectWidth), f_.small, objectWidth)
            .draw(p_, QPointF(0, y), Qt::darkGray);
        const QString number = pages_ > 0 ? QStringLiteral("Лист %1 из %2").arg(page_).arg(pages_)
                                          : QStringLiteral("Лист %1").arg(page_);
        Text(number, f_.small, width_, Qt::AlignRight).draw(p_, QPointF(0, y));
    }

    void header() {
        paragraph(*text(QString::fromUtf8(kTitle), f_.title, width_, Qt::AlignHCenter), 0);
        y_ += 3 * mm_;
        const ScheduleHeader& h = schedule_.header;
        const std::pair<const char*, const std::string*> lines[] = {{"Объект: ", &h.object},
                                                                    {"Документ № ", &h.number},
                                                                    {"Сметчик: ", &h.estimator},
                                                                    {"Дата: ", &h.date},
                                                                    {"Примечание: ", &h.note}};
        for (const auto& [label, value] : lines) {
            if (value->empty()) continue;
            paragraph(*text(QString::fromUtf8(label) + Q(*value), f_.normal, width_), 0);
            y_ += 0.8 * mm_;
        }
        y_ += 3 * mm_;
        // The table's headings and first row's line go on a new page rather than alone at its foot.
        fit(headingHeight() + f_.normal.lineHeight() + 2 * pad_);
        pageTop_ = y_;
    }

    qreal headingHeight() const {
        qreal h = 0;
        for (int c = 0; c < kColumns; ++c)
            h = std::max(h, Text(QString::fromUtf8(kHeadings[c]), f_.heading, cellWidth(c)).height());
        return h + 2 * pad_;
    }

    // The column headings, at the top of the table on every page.
    void tableHeading() {
        TextPtr cells[kColumns];
        qreal h = 0;
        for (int c = 0; c < kColumns; ++c) {
            cells[c] = text(QString::fromUtf8(kHeadings[c]), f_.heading, cellWidth(c), Qt::AlignHCenter);
            h = std::max(h, cells[c]->height());
        }
        h += 2 * pad_;
        if (p_) p_->fillRect(QRectF(0, y_, width_, h), QColor(0xe6, 0xe6, 0xe6));
        for (int c = 0; c < kColumns; ++c) {
            cells[c]->draw(p_, QPointF(x_[c] + pad_, y_ + pad_));
            line(x_[c], y_, x_[c], y_ + h);
        }
        line(width_, y_, width_, y_ + h);
        line(0, y_, width_, y_);
        y_ += h;
        line(0, y_, width_, y_);
        pageTop_ = y_;
    }

    // A row: its cells, and beneath them, across all but the number's column, its trace. Kept on
    // one page when a page holds it; else its cells and trace go on over the next pages line by
    // line, every text whole.
    void row(std::size_t i) {
        const ScheduleRow& row = schedule_.rows[i];
        RowResult traced;
        if (rows_[i].counted() && rows_[i].trace.steps.empty()) traced = ComputeRow(row, true);
        const RowResult& r = traced.def ? traced : rows_[i];
        QString measurement;
        for (const auto& [name, value] : row.fields) {
            if (value.empty() || IsResult(r, name)) continue;
            if (!measurement.isEmpty()) measurement += QStringLiteral("; ");
            measurement += Measurement(r, name, value);
        }
        const QString cellTexts[kColumns] = {
            QString::number(i + 1),
            Q(row.mark),
            Q(ElementText(row, r)),
            measurement,
            Q(ConditionsText(row, r)),
            Q(FactorsText(r)),
            r.counted() ? Q(FormatSquareMetres(r.hundredths)) : QStringLiteral("—")};
        TextPtr cells[kColumns];
        qreal cellsHeight = 0;
        for (int c = 0; c < kColumns; ++c) {
            const Qt::Alignment a = c == kArea || c == kNumber ? Qt::AlignRight : Qt::AlignLeft;
            cells[c] = text(cellTexts[c], c == kArea ? f_.bold : f_.normal, cellWidth(c), a);
            cellsHeight = std::max(cellsHeight, cells[c]->height());
        }
        cellsHeight += 2 * pad_;

        struct TraceLine {
            TextPtr text;
            qreal indent;
            QColor color;
        };
        std::vector<TraceLine> trace;
        const qreal traceX = x_[kMark] + pad_;
        const qreal traceWidth = width_ - traceX - pad_;
        const auto add = [&](const QString& s, qreal indent = 0, const QColor& color = Qt::black) {
            trace.push_back({text(s, f_.small, traceWidth - indent), indent, color});
        };
        if (!row.drawing.empty()) add(QStringLiteral("Чертеж: ") + Q(row.drawing));
        for (const auto& [name, value] : row.fields)
            if (!value.empty() && !IsResult(r, name))
                add(Label(r, name) + QStringLiteral(": ") + Measurement(r, name, value));
        if (r.counted()) {
            for (const TraceStep& step : r.trace.steps) {
                const bool area = SameName(step.field, r.areaField);
                if (!area && step.expression == "0" && step.shown == "0") continue;  // an unused pipe
                QString s = r.trace.steps.size() > 1 ? Label(r, step.field) + QStringLiteral(": ")
                                                     : QStringLiteral("Расчет: ");
                // The painted area as the sheet shows areas, with two decimals.
                s += Q(step.expression) + QStringLiteral(" = ") + Q(step.unrounded) + QStringLiteral(" → ") +
                     (area ? Q(FormatSquareMetres(r.hundredths)) : Q(step.shown));
                add(s);
                for (const TraceFactor& f : step.because)
                    add(QStringLiteral("×") + Q(f.factor) + QStringLiteral(" — ") + Q(f.reason), 4 * mm_);
            }
        } else {
            add(QStringLiteral("Не рассчитано: ") + Q(r.problem.message), 0, QColor(0xa0, 0, 0));
        }
        if (r.shownDiffers) {
            QString stored;
            for (const auto& [field, value] : row.shown)
                stored += (stored.isEmpty() ? QString() : QStringLiteral(", ")) + Q(field) +
                          QLatin1Char('=') + Q(value);
            add(QStringLiteral("В файле сохранено другое значение: ") + stored, 0, QColor(0xa0, 0, 0));
        }
        if (!row.note.empty()) add(QStringLiteral("Примечание: ") + Q(row.note));
        qreal traceHeight = 0;
        for (const TraceLine& t : trace) traceHeight += t.text->height();
        if (traceHeight > 0) traceHeight += 2 * pad_;

        // On a new page when it fits there whole but not here, or when not even its first lines
        // fit here.
        const qreal whole = cellsHeight + traceHeight;
        const qreal page = bottom_ - headingHeight();
        if (y_ + whole > bottom_ && (whole <= page || y_ + 2 * pad_ + f_.normal.lineHeight() > bottom_))
            fit(whole <= page ? whole : bottom_);

        qreal top = y_;
        const auto frame = [&](qreal bottom) {
            line(0, top, 0, bottom);
            line(width_, top, width_, bottom);
            line(0, bottom, width_, bottom);
        };
        // The cells, each going on over a page break at its own lines.
        int next[kColumns] = {};
        for (;;) {
            qreal end = top + pad_;
            bool more = false;
            for (int c = 0; c < kColumns; ++c) {
                const Text& t = *cells[c];
                qreal y = top + pad_;
                while (next[c] < t.lines() && (y + t.lineHeight() + pad_ <= bottom_ || y == top + pad_)) {
                    t.drawLine(p_, next[c]++, QPointF(x_[c] + pad_, y), Qt::black);
                    y += t.lineHeight();
                }
                more |= next[c] < t.lines();
                end = std::max(end, y);
            }
            end += pad_;
            for (int c = 1; c < kColumns; ++c) line(x_[c], top, x_[c], end);
            if (!more) {
                y_ = end;
                break;
            }
            frame(end);
            y_ = end;
            newPage();
            top = y_;
        }
        if (traceHeight > 0 && p_) {
            p_->save();
            p_->setPen(QPen(Qt::gray, 0.1 * mm_, Qt::DotLine));
            line(x_[kMark], y_, width_, y_);
            p_->restore();
        }
        if (!trace.empty()) y_ += pad_;
        for (const TraceLine& t : trace) {
            for (int l = 0; l < t.text->lines(); ++l) {
                if (y_ + t.text->lineHeight() > bottom_ && y_ > pageTop_) {
                    frame(y_);
                    newPage();
                    top = y_;
                }
                t.text->drawLine(p_, l, QPointF(traceX + t.indent, y_), t.color);
                y_ += t.text->lineHeight();
            }
        }
        if (!trace.empty()) y_ += pad_;
        frame(y_);
    }

    // Totals by group and overall, in m² and in 100 m², with the rows left out; then the lines
    // for the signatures. The totals are kept together, and the signatures with them: both go on
    // a new page when they do not fit below the last row.
    void ending() {
        const qreal w[4] = {width_ * 0.5, width_ * 0.12, width_ * 0.19, width_ * 0.19};
        struct Line {
            TextPtr cells[4];
            bool bold;
            qreal height;
        };
        std::vector<Line> lines;
        const auto add = [&](const QString& name, const QString& rows, const QString& m2, const QString& h,
                             bool bold) {
            Line l{{}, bold, 0};
            const QString texts[4] = {name, rows, m2, h};
            for (int c = 0; c < 4; ++c) {
                l.cells[c] = text(texts[c], bold ? f_.bold : f_.normal, w[c] - 2 * pad_,
                                  c ? Qt::AlignRight : Qt::AlignLeft);
                l.height = std::max(l.height, l.cells[c]->height() + pad_);
            }
            lines.push_back(std::move(l));
        };
        add(QStringLiteral("Итоги по группам"), QStringLiteral("Строк"), QStringLiteral("м²"),
            QStringLiteral("100 м²"), true);
        for (int g = 0; g < kCalculatorGroupCount; ++g) {
            const AreaSum& s = totals_.group(static_cast<CalculatorGroup>(g));
            if (s.rows + s.leftOut == 0) continue;
            add(Q(GroupTitle(static_cast<CalculatorGroup>(g))), QString::number(s.rows),
                Q(FormatSquareMetres(s.hundredths)), Q(FormatHundredSquareMetres(s.hundredths)), false);
        }
        const AreaSum& all = totals_.overall();
        add(QStringLiteral("Всего"), QString::number(all.rows), Q(FormatSquareMetres(all.hundredths)),
            Q(FormatHundredSquareMetres(all.hundredths)), true);
        TextPtr leftOut;
        if (all.leftOut > 0)
            leftOut = text(QStringLiteral("Не учтено в итогах строк с ошибками: %1").arg(all.leftOut),
                           f_.normal, width_);

        qreal totalsHeight = 5 * mm_ + (leftOut ? leftOut->height() + pad_ : 0);
        for (const Line& l : lines) totalsHeight += l.height;
        // "Составил" and "Проверил", each with the position, a line to sign on and the name where they
        // are known (a long text goes on beneath, whole).
        const ScheduleHeader& h = schedule_.header;
        struct Signer {
            QString role;
            TextPtr position, name;
            qreal height;
        };
        const qreal signLine = f_.normal.lineHeight();
        const auto signer = [&](const char* role, const std::string& position, const std::string& name) {
            Signer s{QString::fromUtf8(role), nullptr, nullptr, signLine};
            if (!position.empty()) {
                s.position = text(Q(position), f_.normal, width_ * 0.26);
                s.height = std::max(s.height, s.position->height());
            }
            if (!name.empty()) {
                s.name = text(Q(name), f_.normal, width_ * 0.36);
                s.height = std::max(s.height, s.name->height());
            }
            return s;
        };
        const Signer signers[2] = {signer("Составил", h.estimatorPosition, h.estimator),
                                   signer("Проверил", h.checkerPosition, h.checker)};
        const qreal signHeight = 10 * mm_ + signers[0].height + 8 * mm_ + signers[1].height;
        if (!fit(totalsHeight + signHeight)) fit(totalsHeight);

        y_ += 5 * mm_;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            qreal x = 0;
            for (int c = 0; c < 4; ++c) {
                l.cells[c]->draw(p_, QPointF(x + pad_, y_ + pad_ / 2));
                x += w[c];
            }
            if (i == 0 || i + 1 == lines.size())
                line(0, y_ + (i == 0 ? l.height : 0), x, y_ + (i == 0 ? l.height : 0));
            y_ += l.height;
        }
        if (leftOut) {
            y_ += pad_;
            leftOut->draw(p_, QPointF(0, y_), QColor(0xa0, 0, 0));
            y_ += leftOut->height();
        }

        fit(signHeight <= bottom_ ? signHeight : 10 * mm_ + 2 * signLine);  // a name over pages starts here
        y_ += 10 * mm_;
        for (const Signer& s : signers) {
            const qreal top = y_;
            text(s.role, f_.normal, width_ * 0.12)->draw(p_, QPointF(0, y_));
            line(width_ * 0.40, y_ + signLine, width_ * 0.62, y_ + signLine);
            // The position and the name side by side, each going on over a page break by itself.
            qreal end = top + signLine;
            // A text that went on over a page break ends where it ended; the name then goes on below.
            if (s.position) {
                const int page = page_;
                paragraph(*s.position, width_ * 0.13);
                end = page_ == page ? std::max(end, y_) : y_;
                if (page_ == page) y_ = top;
            }
            if (s.name) {
                const int page = page_;
                paragraph(*s.name, width_ * 0.64);
                end = page_ == page ? std::max(end, y_) : y_;
            }
            y_ = end + 8 * mm_;
        }
    }

    const Schedule& schedule_;
    const std::vector<RowResult>& rows_;
    const ScheduleTotals& totals_;
    QPagedPaintDevice& device_;
    const Faces& f_;
    QPainter* p_;
    int pages_;
    int page_ = 1;
    bool inTable_ = false;
    qreal mm_ = 1, width_ = 0, bottom_ = 0, footerHeight_ = 0, pad_ = 0;
    qreal y_ = 0, pageTop_ = 0;
    qreal x_[kColumns + 1] = {};
};

}  // namespace

QPageLayout SheetPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 12, 10, 12),
                       QPageLayout::Millimeter);
}

int PaintSheet(const Schedule& schedule, const ComputedSchedule& computed, QPagedPaintDevice& device,
               const SheetProgress& progress) {
    // The sheet shows every row's trace: a row computed without one is traced again as it is
    // laid out, and let go after, so memory holds one trace, not one per row.
    ComputedSchedule own;
    const ComputedSchedule* c = &computed;
    if (computed.rows.size() != schedule.rows.size()) {
        own = ComputeSchedule(schedule, false);
        c = &own;
    }
    const std::vector<RowResult>& rows = c->rows;

    // Two passes over the rows: one to count the pages, one to paint them.
    const std::size_t n = schedule.rows.size();
    const std::size_t total = 2 * (n + 1);
    const auto tick = [&](std::size_t pass, std::size_t done) {
        return !progress || progress(pass * (n + 1) + done, total);
    };
    if (!tick(0, 0)) return kSheetCancelled;
    const Faces faces(&device);
    const int pages =
        SheetPainter(schedule, rows, c->totals, device, faces, nullptr, 0).run([&](std::size_t done) {
            return tick(0, done);
        });
    if (pages == kSheetCancelled || !tick(0, n + 1)) return kSheetCancelled;
    QPainter painter;
    if (!painter.begin(&device)) return 0;
    painter.setRenderHint(QPainter::Antialiasing);
    const int painted =
        SheetPainter(schedule, rows, c->totals, device, faces, &painter, pages).run([&](std::size_t done) {
            return tick(1, done);
        });
    painter.end();
    if (painted == kSheetCancelled || !tick(1, n + 1)) return kSheetCancelled;
    return painted;
}

bool PrintSheet(const Schedule& schedule, QPrinter& printer, const SheetProgress& progress, bool* cancelled) {
    return PrintSheet(schedule, ComputeSchedule(schedule, false), printer, progress, cancelled);
}

bool PrintSheet(const Schedule& schedule, const ComputedSchedule& computed, QPrinter& printer,
                const SheetProgress& progress, bool* cancelled) {
    if (cancelled) *cancelled = false;
    if (printer.docName().isEmpty()) printer.setDocName(QString::fromUtf8(kTitle));
    const int pages = PaintSheet(schedule, computed, printer, progress);
    if (pages == kSheetCancelled) {
        printer.abort();
        if (cancelled) *cancelled = true;
        return false;
    }
    return pages > 0;
}

Expected<void> WriteSheetPdf(const Schedule& schedule, const QString& path, const SheetProgress& progress,
                             bool* cancelled) {
    return WriteSheetPdf(schedule, ComputeSchedule(schedule, false), path, progress, cancelled);
}

Expected<void> WriteSheetPdf(const Schedule& schedule, const ComputedSchedule& computed, const QString& path,
                             const SheetProgress& progress, bool* cancelled) {
    if (cancelled) *cancelled = false;
    ReplacingFile file(QFile::encodeName(path).toStdString());
    if (Expected<void> opened = file.open(); !opened) return opened;
    {
        ReplacingDevice device(file);
        QPdfWriter pdf(&device);
        pdf.setPageLayout(SheetPageLayout());
        pdf.setResolution(600);
        pdf.setCreator(QStringLiteral("paintcalc"));
        QString title = QString::fromUtf8(kTitle);
        if (!schedule.header.object.empty()) title += QStringLiteral(" — ") + Q(schedule.header.object);
        pdf.setTitle(title);
        const int pages = PaintSheet(schedule, computed, pdf, progress);
        if (pages == kSheetCancelled) {
            file.discard();
            if (cancelled) *cancelled = true;
            return Problem();  // no fault to tell: *cancelled says why
        }
        if (pages == 0) file.fail(0, "PDF не создается");
    }
    return file.commit();
}

}  // namespace paintcalc
