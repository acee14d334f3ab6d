/*
 * Lays a schedule out as a table with traces, totals and signature lines, and paints it on a paged
 * device, a printer or a PDF writer. PaintSheet pairs each schedule row with a result and runs
 * SheetPainter twice on the same device: once without a painter to count the pages, then with one
 * to draw them. Both runs go through the same code and move the same vertical cursor, so their
 * page breaks agree. Text does the measuring and drawing of each paragraph. The PDF path sends the
 * writer's bytes through a ReplacingFile, which is committed after the writer is gone, while a
 * cancelled run discards it.
 */
#include "schedule/sheet.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>
#include <memory>
#include <vector>

#include "schedule/export.h"

namespace paintcalc {

namespace {

// The PDF writer's device: a ReplacingFile, so the sheet replaces the file at its path only when
// whole, and a failure says why in Russian.
class ReplacingDevice : public QIODevice {
  public:
    // Holds a reference, so the file must outlive the device. The device is opened here and is
    // ready for the writer once constructed.
    explicit ReplacingDevice(ReplacingFile& file) : file_(file) { QIODevice::open(QIODevice::WriteOnly); }
    // Bytes go straight on to the file in order, with no seeking back.
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        // All or nothing: -1 tells the writer of the failure, while the ReplacingFile keeps the
        // reason for its commit.
        return file_.write(data, static_cast<std::size_t>(size)) ? size : -1;
    }

  private:
    ReplacingFile& file_;
};

const char* const kTitle = "Ведомость подсчета площадей окраски";

QString Q(std::string_view s) {
    // The length is passed because a string_view need not end in a zero byte.
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// The label beside a control without the request and the colon: "площадь оконных проемов по
// наружному обводу коробок".
QString Label(const RowResult& r, const std::string& name) {
    if (r.def)
        if (const Control* c = r.def->find(name); c && !c->describe.empty()) {
            QString s = Q(c->describe).trimmed();
            // The prefix is 8 characters with its space, so "Введите площадь стен:" ends up as
            // "Площадь стен".
            if (s.startsWith(QStringLiteral("Введите "))) s.remove(0, 8);
            while (s.endsWith(QLatin1Char(':')) || s.endsWith(QLatin1Char(' '))) s.chop(1);
            // Stripping may leave nothing, and s[0] needs at least one character.
            if (!s.isEmpty()) s[0] = s[0].toUpper();
            return s;
        }
    // Without a definition, or a control with a description, the field's own name serves as its
    // label.
    return Q(name);
}

// The unit of a measurement, read from the words of its label: areas, running metres, diameters
// and heights in millimetres, percentages, radiator sections, sashes, pieces.
QString FieldUnit(const RowResult& r, const std::string& name) {
    if (!r.def) return {};
    const Control* c = r.def->find(name);
    if (!c) return {};
    // Lower case lets a word at the start of the label match too. The first match below wins, so
    // the order matters: a label holding both "площадь" and "в мм" gets м².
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

// Tells the fields a calculator fills from those the user measured; the row shows the latter as
// measurements. Without a definition no field counts as a result.
bool IsResult(const RowResult& r, const std::string& name) {
    if (!r.def) return false;
    for (const std::string& f : r.def->resultFields)
        if (SameName(f, name)) return true;
    return false;
}

// One filled measurement: "1,5*1,2*6 = 10,8 м²" or "12,5 м".
QString Measurement(const RowResult& r, const std::string& name, const std::string& text) {
    QString s = Q(text);
    // Fields listed in resolved get their value after the text; for others the text stands alone.
    for (const auto& [field, value] : r.resolved)
        if (SameName(field, name)) s += QStringLiteral(" = ") + Q(value);
    const QString unit = FieldUnit(r, name);
    if (!unit.isEmpty()) s += QLatin1Char(' ') + unit;
    return s;
}

// A paragraph laid out in a given width, wrapping at words (or anywhere in a word too long for
// the width). Laid out once with the device's metrics; drawn only when a painter is given.
class Text {
  public:
    Text(const QString& text, const QFont& font, QPaintDevice* device, qreal width,
         Qt::Alignment align = Qt::AlignLeft)
        : layout_(text, font, device) {
        QTextOption option(align);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // The option must be set before the lines are made, since it decides the wrapping and the
        // alignment.
        layout_.setTextOption(option);
        layout_.beginLayout();
        for (;;) {
            QTextLine line = layout_.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            // Each line is placed below the ones before it, so height_ is both the next line's top
            // and, at the end, the height of the paragraph.
            line.setPosition(QPointF(0, height_));
            height_ += line.height();
        }
        layout_.endLayout();
    }
    qreal height() const { return height_; }
    int lines() const { return layout_.lineCount(); }
    qreal lineHeight(int i) const { return layout_.lineAt(i).height(); }
    // Line i with its top at `at`, for a paragraph that goes on over a page break.
    void drawLine(QPainter* p, int i, QPointF at, const QColor& color) const {
        // Without a painter nothing is drawn, which lets the counting pass run the same calls as
        // the painting one.
        if (!p) return;
        const QPen pen = p->pen();
        p->setPen(color);
        const QTextLine line = layout_.lineAt(i);
        // A line draws itself at its own offset within the paragraph, so that offset is taken off:
        // a line at 30 that should appear at 100 is drawn from 70, and 70 + 30 is 100.
        line.draw(p, at - QPointF(0, line.position().y()));
        p->setPen(pen);
    }
    void draw(QPainter* p, QPointF at, const QColor& color = Qt::black) const {
        if (!p) return;
        // The pen is put back because the table's lines are drawn with whatever pen is set.
        const QPen pen = p->pen();
        p->setPen(color);
        layout_.draw(p, at);
        p->setPen(pen);
    }

  private:
    QTextLayout layout_;
    qreal height_ = 0;
};

using TextPtr = std::unique_ptr<Text>;

// Indexes the shares, the headings and the cells of a row, which must keep this order. kColumns is
// their count. The shares add up to 1, so the columns fill the width.
enum Column { kNumber, kMark, kElement, kMeasurement, kConditions, kFactors, kArea, kColumns };
// Shares of the width; the measurement and the conditions take the most.
constexpr qreal kShares[kColumns] = {0.04, 0.13, 0.155, 0.19, 0.22, 0.135, 0.13};
const char* const kHeadings[kColumns] = {"№",       "Марка",        "Элемент",    "Измерение",
                                         "Условия", "Коэффициенты", "Площадь, м²"};

// Lays the sheet out and, given a painter, paints it. Run once without a painter to count the
// pages, then with one, so that every page can say "Лист N из M".
class SheetPainter {
  public:
    SheetPainter(const Schedule& schedule, const std::vector<const RowResult*>& rows,
                 const ScheduleTotals& totals, QPagedPaintDevice& device, QPainter* painter, int pages)
        : schedule_(schedule), rows_(rows), totals_(totals), device_(device), p_(painter), pages_(pages) {
        // Device units in a millimetre: at 600 dpi, 600 / 25.4 is about 23.6. Lengths below are
        // given in millimetres and multiplied by this.
        mm_ = device.logicalDpiX() / 25.4;
        width_ = device.width();
        const QString family = QStringLiteral("Liberation Sans");
        normal_ = QFont(family);
        normal_.setPointSizeF(8.5);
        bold_ = normal_;
        bold_.setBold(true);
        heading_ = bold_;
        heading_.setPointSizeF(7.5);
        small_ = QFont(family);
        small_.setPointSizeF(7.5);
        title_ = QFont(family);
        title_.setPointSizeF(13);
        title_.setBold(true);
        pad_ = 1.2 * mm_;
        // One line of small text plus 3 mm: footer() leaves 2 mm above the text, and 1 mm remains
        // beneath it.
        footerHeight_ = Text(QStringLiteral("Лист"), small_, &device_, width_).height() + 3 * mm_;
        // The lowest point the content of a page may reach; the footer lies below it.
        bottom_ = device.height() - footerHeight_;
        qreal x = 0;
        for (int c = 0; c < kColumns; ++c) {
            x_[c] = x;
            x += kShares[c] * width_;
        }
        // Set outright, so that rounding in the sum of the shares cannot move the right border.
        x_[kColumns] = width_;
        // The same measurement as in tableHeading, made beforehand because row needs to know how
        // much of a fresh page the headings take. It relies on pad_ and x_, which must be set by
        // now.
        for (int c = 0; c < kColumns; ++c)
            headingHeight_ = std::max(headingHeight_, Text(QString::fromUtf8(kHeadings[c]), heading_,
                                                           &device_, cellWidth(c), Qt::AlignHCenter)
                                                          .height());
        headingHeight_ += 2 * pad_;
    }

    // Returns the number of pages, or kSheetCancelled when tick returns false (called after each
    // row with the number of rows done).
    int run(const std::function<bool(std::size_t)>& tick) {
        // The pen for the table's lines; other code that changes it puts it back.
        if (p_) p_->setPen(QPen(Qt::black, 0.2 * mm_));
        header();
        tableHeading();
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            row(i);
            // Asked after each row, so a long sheet can be stopped midway. The page is then left
            // without its footer, and the caller has to drop the output.
            if (!tick(i + 1)) return kSheetCancelled;
        }
        totals();
        signatures();
        // fit draws the footer of each page it closes; the last page is closed here.
        footer();
        return page_;
    }

  private:
    // Paragraphs live on the heap because a QTextLayout cannot be copied, yet they have to be kept
    // in vectors and arrays until their heights are known.
    TextPtr text(const QString& s, const QFont& f, qreal width, Qt::Alignment a = Qt::AlignLeft) const {
        return std::make_unique<Text>(s, f, &device_, width, a);
    }
    // The room for text within a cell. In a sheet 180 mm wide the number's column is 7.2 mm, and
    // 4.8 mm of it is left after 1.2 mm of padding on each side.
    qreal cellWidth(int c) const { return x_[c + 1] - x_[c] - 2 * pad_; }

    void line(qreal x1, qreal y1, qreal x2, qreal y2) const {
        if (p_) p_->drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }

    // Starts a new page when height does not fit below y_ on this one, unless the page is still
    // empty (a block taller than a page is then drawn from its top). Returns whether it did.
    bool fit(qreal height) {
        // pageTop_ is where content begins on this page, so y_ at or above it means nothing has
        // been placed yet. A break then would leave an empty page.
        if (y_ + height <= bottom_ || y_ <= pageTop_) return false;
        // The footer belongs to the page being left, so it is drawn before newPage and before
        // page_ grows.
        footer();
        if (p_) device_.newPage();
        ++page_;
        y_ = 0;
        // The page starts bare. A caller that goes on with the table must call tableHeading, which
        // moves pageTop_ below the headings; totals and signatures go on without them.
        pageTop_ = 0;
        return true;
    }

    void footer() {
        // The height of the footer is already set aside in bottom_, so the counting pass has
        // nothing to do here.
        if (!p_) return;
        const qreal y = device_.height() - footerHeight_ + 2 * mm_;
        text(Q(schedule_.header.object), small_, width_ * 0.7)->draw(p_, QPointF(0, y), Qt::darkGray);
        const QString number = pages_ > 0 ? QStringLiteral("Лист %1 из %2").arg(page_).arg(pages_)
                                          : QStringLiteral("Лист %1").arg(page_);
        // Laid out over the full width and aligned right, on the same line as the object's name.
        text(number, small_, width_, Qt::AlignRight)->draw(p_, QPointF(0, y));
    }

    void header() {
        const TextPtr title = text(QString::fromUtf8(kTitle), title_, width_, Qt::AlignHCenter);
        title->draw(p_, QPointF(0, y_));
        y_ += title->height() + 3 * mm_;
        const ScheduleHeader& h = schedule_.header;
        const std::pair<const char*, const std::string*> lines[] = {{"Объект: ", &h.object},
                                                                    {"Сметчик: ", &h.estimator},
                                                                    {"Дата: ", &h.date},
                                                                    {"Примечание: ", &h.note}};
        for (const auto& [label, value] : lines) {
            // Empty entries take no line at all, so the table starts higher.
            if (value->empty()) continue;
            const TextPtr t = text(QString::fromUtf8(label) + Q(*value), normal_, width_);
            t->draw(p_, QPointF(0, y_));
            y_ += t->height() + 0.8 * mm_;
        }
        y_ += 3 * mm_;
        pageTop_ = y_;
    }

    // The column headings, at the top of the table on every page.
    void tableHeading() {
        TextPtr cells[kColumns];
        qreal h = 0;
        for (int c = 0; c < kColumns; ++c) {
            cells[c] = text(QString::fromUtf8(kHeadings[c]), heading_, cellWidth(c), Qt::AlignHCenter);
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
        // From here on the page counts as empty until a row is placed, so a tall first row does
        // not push itself off a page holding just headings.
        pageTop_ = y_;
    }

    // A row: its cells, and beneath them, across all but the number's column, its trace; kept on
    // one page.
    void row(std::size_t i) {
        const ScheduleRow& row = schedule_.rows[i];
        const RowResult& r = *rows_[i];
        QString measurement;
        for (const auto& [name, value] : row.fields) {
            // Fields left blank and the calculator's own results are not measurements.
            if (value.empty() || IsResult(r, name)) continue;
            if (!measurement.isEmpty()) measurement += QStringLiteral("; ");
            measurement += Measurement(r, name, value);
        }
        // In column order. A row that could not be counted shows a dash for its area, and its
        // message goes into the trace.
        const QString cellTexts[kColumns] = {QString::number(i + 1),
                                             Q(row.mark),
                                             Q(ElementText(row, r)),
                                             measurement,
                                             Q(ConditionsText(row, r)),
                                             Q(FactorsText(r)),
                                             r.counted() ? Q(r.area) : QStringLiteral("—")};
        TextPtr cells[kColumns];
        qreal cellsHeight = 0;
        for (int c = 0; c < kColumns; ++c) {
            const Qt::Alignment a = c == kArea || c == kNumber ? Qt::AlignRight : Qt::AlignLeft;
            cells[c] = text(cellTexts[c], c == kArea ? bold_ : normal_, cellWidth(c), a);
            // The tallest cell sets the height of all of them.
            cellsHeight = std::max(cellsHeight, cells[c]->height());
        }
        cellsHeight += 2 * pad_;

        // A trace paragraph with its indent, kept so that the heights can be summed before
        // anything is drawn.
        struct TraceLine {
            TextPtr text;
            qreal indent;
            QColor color;
        };
        std::vector<TraceLine> trace;
        const qreal traceX = x_[kMark] + pad_;
        // Starts under the mark's column, leaving the number's column blank beneath the number.
        const qreal traceWidth = width_ - traceX - pad_;
        const auto add = [&](const QString& s, qreal indent = 0, const QColor& color = Qt::black) {
            // The indent is taken off the width as well, so an indented paragraph ends at the same
            // right edge as the others.
            trace.push_back({text(s, small_, traceWidth - indent), indent, color});
        };
        // The cell above joins the bare values; here each one gets a line with its full label.
        for (const auto& [name, value] : row.fields)
            if (!value.empty() && !IsResult(r, name))
                add(Label(r, name) + QStringLiteral(": ") + Measurement(r, name, value));
        if (r.counted()) {
            for (const TraceStep& step : r.trace.steps) {
                const bool area = SameName(step.field, r.areaField);
                // Skips a step that is a plain 0 from beginning to end. The area's own step is
                // shown even then, and so is a longer expression that comes to 0.
                if (!area && step.expression == "0" && step.shown == "0") continue;  // an unused pipe
                // Several steps are told apart by their field's label; a single one needs none.
                // Skipped steps count here as well.
                QString s = r.trace.steps.size() > 1 ? Label(r, step.field) + QStringLiteral(": ")
                                                     : QStringLiteral("Расчет: ");
                s += Q(step.expression) + QStringLiteral(" = ") + Q(step.unrounded) + QStringLiteral(" → ") +
                     Q(step.shown);
                add(s);
                // The reasons for each factor stand indented beneath the step that used them.
                for (const TraceFactor& f : step.because)
                    add(QStringLiteral("×") + Q(f.factor) + QStringLiteral(" — ") + Q(f.reason), 4 * mm_);
            }
        } else {
            add(QStringLiteral("Не рассчитано: ") + Q(r.message), 0, QColor(0xa0, 0, 0));
        }
        // The stored values are listed as field=value pairs beside the newly computed ones, so the
        // reader can compare them.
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
        // One padding above the trace and one below.
        if (traceHeight > 0) traceHeight += 2 * pad_;

        // Kept on one page when a page can hold it; a row taller than that (a very long note) goes
        // on over the next pages between its trace lines.
        const qreal whole = cellsHeight + traceHeight;
        // The least that may stand at the foot of a page when a row is split: its cells and the
        // first paragraph of its trace.
        const qreal first = cellsHeight + (trace.empty() ? 0 : pad_ + trace.front().text->height());
        // With 250 mm free below the headings of a fresh page, a row of 60 mm moves there whole if
        // it does not fit here, while a row of 300 mm asks just for its first part and is split
        // further down.
        if (fit(whole <= bottom_ - headingHeight_ ? whole : first)) tableHeading();
        // Read after fit and tableHeading, which may have moved y_ to another page.
        qreal top = y_;
        for (int c = 0; c < kColumns; ++c) {
            cells[c]->draw(p_, QPointF(x_[c] + pad_, top + pad_));
            // The lines between cells stop where the trace begins; the outer borders come from
            // frame.
            if (c > 0) line(x_[c], top, x_[c], top + cellsHeight);
        }
        if (traceHeight > 0 && p_) {
            p_->save();
            p_->setPen(QPen(Qt::gray, 0.1 * mm_, Qt::DotLine));
            line(x_[kMark], top + cellsHeight, width_, top + cellsHeight);
            p_->restore();
        }
        // Draws the sides and the bottom of the part of the row on this page. The upper edge is
        // already there, from the row before or the headings. top is captured by reference, so
        // after a break the frame starts on the new page.
        const auto frame = [&](qreal bottom) {
            line(0, top, 0, bottom);
            line(width_, top, width_, bottom);
            line(0, bottom, width_, bottom);
        };
        y_ = top + cellsHeight + (trace.empty() ? 0 : pad_);
        for (const TraceLine& t : trace) {
            // A paragraph that fits is drawn whole; one that does not is divided line by line, so
            // the rest of the page is still used.
            if (y_ + t.text->height() <= bottom_ || y_ <= pageTop_) {
                t.text->draw(p_, QPointF(traceX + t.indent, y_), t.color);
                y_ += t.text->height();
                continue;
            }
            for (int l = 0; l < t.text->lines(); ++l) {
                // The second condition lets a line taller than the page be drawn on an empty page
                // instead of asking for another.
                if (y_ + t.text->lineHeight(l) > bottom_ && y_ > pageTop_) {
                    // Close the frame on the old page before leaving it; the headings and a new
                    // top then open the row's next part.
                    frame(y_);
                    // Asking for the full height forces the break, since y_ is already below the
                    // top of the page.
                    fit(bottom_);
                    tableHeading();
                    top = y_;
                }
                t.text->drawLine(p_, l, QPointF(traceX + t.indent, y_), t.color);
                y_ += t.text->lineHeight(l);
            }
        }
        if (!trace.empty()) y_ += pad_;
        frame(y_);
    }

    // Totals by group and overall, in m² and in 100 m², with the rows left out; kept together.
    void totals() {
        // These shares add up to 1 as well: the name takes half, the numbers the rest.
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
                l.cells[c] = text(texts[c], bold ? bold_ : normal_, w[c] - 2 * pad_,
                                  c ? Qt::AlignRight : Qt::AlignLeft);
                // The padding is split in two: the cells are drawn half of it below the line's
                // top.
                l.height = std::max(l.height, l.cells[c]->height() + pad_);
            }
            lines.push_back(std::move(l));
        };
        add(QStringLiteral("Итоги по группам"), QStringLiteral("Строк"), QStringLiteral("м²"),
            QStringLiteral("100 м²"), true);
        for (int g = 0; g < kCalculatorGroupCount; ++g) {
            const AreaSum& s = totals_.group(static_cast<CalculatorGroup>(g));
            // A group whose rows were all left out still appears, with 0 rows; a group with no
            // rows at all does not.
            if (s.rows + s.leftOut == 0) continue;
            // Both areas are formatted from the same count of hundredths, not one from the other's
            // rounded text.
            add(Q(GroupTitle(static_cast<CalculatorGroup>(g))), QString::number(s.rows),
                Q(FormatSquareMetres(s.hundredths)), Q(FormatHundredSquareMetres(s.hundredths)), false);
        }
        const AreaSum& all = totals_.overall();
        add(QStringLiteral("Всего"), QString::number(all.rows), Q(FormatSquareMetres(all.hundredths)),
            Q(FormatHundredSquareMetres(all.hundredths)), true);
        TextPtr leftOut;
        if (all.leftOut > 0)
            leftOut = text(QStringLiteral("Не учтено в итогах строк с ошибками: %1").arg(all.leftOut),
                           normal_, width_);

        // Must match what is drawn below, gap and notice included; otherwise the block could run
        // into the footer.
        qreal height = 5 * mm_ + (leftOut ? leftOut->height() + pad_ : 0);
        for (const Line& l : lines) height += l.height;
        fit(height);
        y_ += 5 * mm_;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            qreal x = 0;
            for (int c = 0; c < 4; ++c) {
                l.cells[c]->draw(p_, QPointF(x + pad_, y_ + pad_ / 2));
                x += w[c];
            }
            // A rule under the heading line and another above the overall line; x has reached the
            // full width by now.
            if (i == 0 || i + 1 == lines.size())
                line(0, y_ + (i == 0 ? l.height : 0), x, y_ + (i == 0 ? l.height : 0));
            y_ += l.height;
        }
        if (leftOut) {
            y_ += pad_;
            leftOut->draw(p_, QPointF(0, y_), QColor(0xa0, 0, 0));
            y_ += leftOut->height();
        }
    }

    // "Составил" and "Проверил", each with a line to sign on and the name where it is known.
    void signatures() {
        const TextPtr made = text(QStringLiteral("Составил"), normal_, width_ * 0.2);
        const qreal lineHeight = made->height();
        // The space of 12 mm above, then two signatures, each a line of text and 8 mm; the same
        // steps are drawn below, so the pair stays on one page.
        const qreal height = 12 * mm_ + 2 * (lineHeight + 8 * mm_);
        fit(height);
        y_ += 12 * mm_;
        const auto sign = [&](const QString& role, const QString& name) {
            const TextPtr t = text(role, normal_, width_ * 0.2);
            t->draw(p_, QPointF(0, y_));
            // The line to sign on runs level with the bottom of the text, from 15 to 45 percent of
            // the width; the name follows at 48.
            const qreal base = y_ + lineHeight;
            line(width_ * 0.15, base, width_ * 0.45, base);
            if (!name.isEmpty()) text(name, normal_, width_ * 0.5)->draw(p_, QPointF(width_ * 0.48, y_));
            y_ += lineHeight + 8 * mm_;
        };
        sign(QStringLiteral("Составил"), Q(schedule_.header.estimator));
        sign(QStringLiteral("Проверил"), QString());
    }

    const Schedule& schedule_;
    // These are references, so the schedule, the results and the totals must outlive the painter's
    // run.
    const std::vector<const RowResult*>& rows_;
    const ScheduleTotals& totals_;
    QPagedPaintDevice& device_;
    // Null in the counting pass.
    QPainter* p_;
    // 0 while the count is not known yet.
    int pages_;
    // Starts at 1, so a finished run returns at least 1 even for an empty schedule.
    int page_ = 1;
    qreal mm_ = 1, width_ = 0, bottom_ = 0, footerHeight_ = 0, pad_ = 0, headingHeight_ = 0;
    // y_ is where the next block goes, in device units from the top of the page.
    qreal y_ = 0, pageTop_ = 0;
    // The left edge of each column, with one more entry for the right border.
    qreal x_[kColumns + 1] = {};
    QFont normal_, bold_, heading_, small_, title_;
};

}  // namespace

QPageLayout SheetPageLayout() {
    // Left, top, right and bottom: a wide left margin leaves 180 by 273 mm of the A4 page.
    // PrintSheet does not apply this layout; a printer keeps the one its caller gave it.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 12, 10, 12),
                       QPageLayout::Millimeter);
}

// Returns the number of pages, kSheetCancelled when progress says stop, or 0 when the painter
// cannot begin on the device.
int PaintSheet(const Schedule& schedule, const ComputedSchedule& computed, QPagedPaintDevice& device,
               const SheetProgress& progress) {
    // The sheet shows every row's trace: rows computed without one (or a computed schedule that
    // does not match) are computed again here.
    ComputedSchedule own;
    const ComputedSchedule* c = &computed;
    // The rows are paired by index below, so the counts must agree.
    if (computed.rows.size() != schedule.rows.size()) {
        own = ComputeSchedule(schedule, true);
        c = &own;
    }
    std::vector<RowResult> retraced;
    // Needed for correctness, not just speed: rows keeps pointers into this vector, and growing it
    // would leave them dangling.
    retraced.reserve(schedule.rows.size());
    std::vector<const RowResult*> rows;
    rows.reserve(schedule.rows.size());
    for (std::size_t i = 0; i < schedule.rows.size(); ++i) {
        const RowResult& r = c->rows[i];
        // A row that was not counted shows its message instead of steps, so it is used as it is.
        // Recomputed rows supply the trace; the totals still come from *c.
        if (r.counted() && r.trace.steps.empty()) {
            retraced.push_back(ComputeRow(schedule.rows[i], true));
            rows.push_back(&retraced.back());
        } else {
            rows.push_back(&r);
        }
    }

    // Two passes over the rows: one to count the pages, one to paint them.
    const std::size_t n = schedule.rows.size();
    // Each pass has a step for each row and one for the rest of the sheet. With 3 rows the total
    // is 8: the first pass ends at 4, and the second goes from 5 to 8.
    const std::size_t total = 2 * (n + 1);
    const auto tick = [&](std::size_t pass, std::size_t done) {
        // Without a progress function nothing can cancel.
        return !progress || progress(pass * (n + 1) + done, total);
    };
    if (!tick(0, 0)) return kSheetCancelled;
    // The count is made with the metrics of the device that will be painted; another device could
    // break the pages elsewhere.
    const int pages = SheetPainter(schedule, rows, c->totals, device, nullptr, 0).run([&](std::size_t done) {
        return tick(0, done);
    });
    if (pages == kSheetCancelled || !tick(0, n + 1)) return kSheetCancelled;
    QPainter painter;
    // Painting starts after the count, so a run cancelled during it has put nothing on the device.
    if (!painter.begin(&device)) return 0;
    painter.setRenderHint(QPainter::Antialiasing);
    const int painted =
        SheetPainter(schedule, rows, c->totals, device, &painter, pages).run([&](std::size_t done) {
            return tick(1, done);
        });
    // Ended before the result is looked at, so the caller may abort the printer or drop the file
    // with no painter active on it.
    painter.end();
    if (painted == kSheetCancelled || !tick(1, n + 1)) return kSheetCancelled;
    return painted;
}

bool PrintSheet(const Schedule& schedule, QPrinter& printer, const SheetProgress& progress, bool* cancelled) {
    // Computed with traces, so PaintSheet has no counted row to compute again for lack of one.
    return PrintSheet(schedule, ComputeSchedule(schedule, true), printer, progress, cancelled);
}

bool PrintSheet(const Schedule& schedule, const ComputedSchedule& computed, QPrinter& printer,
                const SheetProgress& progress, bool* cancelled) {
    // Reset first, so that false with *cancelled unset means a failure and not the user's choice.
    if (cancelled) *cancelled = false;
    // A document name set by the caller is kept.
    if (printer.docName().isEmpty()) printer.setDocName(QString::fromUtf8(kTitle));
    const int pages = PaintSheet(schedule, computed, printer, progress);
    if (pages == kSheetCancelled) {
        // The pages painted so far must not come out as a finished document.
        printer.abort();
        if (cancelled) *cancelled = true;
        return false;
    }
    return pages > 0;
}

bool WriteSheetPdf(const Schedule& schedule, const QString& path, QString* error,
                   const SheetProgress& progress, bool* cancelled) {
    return WriteSheetPdf(schedule, ComputeSchedule(schedule, true), path, error, progress, cancelled);
}

bool WriteSheetPdf(const Schedule& schedule, const ComputedSchedule& computed, const QString& path,
                   QString* error, const SheetProgress& progress, bool* cancelled) {
    if (cancelled) *cancelled = false;
    // Paths go to the file system as bytes, so the name is converted to the encoding it uses.
    ReplacingFile file(QFile::encodeName(path).toStdString());
    std::string why;
    const auto fail = [&] {
        if (error) *error = QString::fromStdString(why);
        return false;
    };
    if (!file.open(&why)) return fail();
    {
        // The writer and its device are destroyed at the end of this block, before the commit, so
        // nothing can write to the file afterwards. The device is declared first and therefore
        // outlives the writer.
        ReplacingDevice device(file);
        QPdfWriter pdf(&device);
        pdf.setPageLayout(SheetPageLayout());
        // Layout and resolution must be set before PaintSheet, which takes its width, height and
        // units per millimetre from the device.
        pdf.setResolution(600);
        pdf.setCreator(QStringLiteral("paintcalc"));
        QString title = QString::fromUtf8(kTitle);
        if (!schedule.header.object.empty()) title += QStringLiteral(" — ") + Q(schedule.header.object);
        pdf.setTitle(title);
        const int pages = PaintSheet(schedule, computed, pdf, progress);
        if (pages == kSheetCancelled) {
            // The file at path stays as it was, and *error is left alone: a cancelled run is told
            // by *cancelled.
            file.discard();
            if (cancelled) *cancelled = true;
            return false;
        }
        // Marks the file as failed, so that an empty PDF is not put in the target's place.
        if (pages == 0) file.fail(0, "PDF не создается");
    }
    if (!file.commit(&why)) return fail();
    return true;
}

}  // namespace paintcalc
