/* paintcalc-naive-batch: the yardstick of `paintcalc-cli --batch`. The same 26 rules written the
 * plain way in C, as someone would for a one-off script: fgets per line, the settings kept in a
 * small array and found by strcmp, numbers through strtold (the comma turned into a point), the
 * rounding of the calculators, the results printed with printf("%.15Lg"), an error a return.
 *   paintcalc-naive-batch < schedule.tsv > outcomes.txt
 * Its outcome lines are those of paintcalc-cli for lines whose values print alike; it does not
 * check control names (a line naming a control the window lacks is computed, not refused).
 * For timing only: nothing in the product depends on it. */
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Reads a schedule from stdin and prints one outcome line for each line read. main cuts the line
   in place into a unit and its settings, then compute picks the unit's rule, which looks its
   fields up by name. The rules share the settings arrays, the outcome buffer and the ended flag,
   so main must reset all three before each line. The buffer starts as RESULT; put appends fields
   to it, while an error replaces the whole text. */
#define MAX_SETTINGS 64

/* Both arrays hold pointers into main's line buffer, so they are good only until the next fgets.
   Entries at or above the settings count are left over from earlier lines. */
static const char* names[MAX_SETTINGS];
static const char* values[MAX_SETTINGS];
static int settings;

/* The first setting of a name wins if it is given twice. A missing name gives an empty text, so
   the rules see no difference between a field left out and one left empty. */
static const char* text(const char* name) {
    for (int i = 0; i < settings; ++i)
        if (strcmp(names[i], name) == 0) return values[i];
    return "";
}
static int empty(const char* name) { return text(name)[0] == 0; }
/* Only the exact text "1" is a tick; "0", an empty text and a box not named are all unticked. */
static int ticked(const char* name) { return strcmp(text(name), "1") == 0; }

/* The outcome of the current line. */
static char out[4096];
/* Set once the outcome is an error. The loop in doors stops on it; other rules stop by the return
   value of number or roundTo. */
static int ended;

/* Overwrites whatever the outcome held. An empty focus prints as "-", which keeps the column
   filled when no single field is to blame. It returns nothing, so rules can end with "return
   fail(...)". */
static void fail(const char* focus, const char* message) {
    snprintf(out, sizeof out, "INPUT_ERROR %s %s", focus[0] ? focus : "-", message);
    ended = 1;
}

/* A field's number: [spaces][sign]digits[,digits][E[sign]digits][spaces]; else the conversion error. */
static int number(const char* name, long double* v) {
    const char* t = text(name);
    char buf[256];
    size_t n = strlen(t);
    /* A length below the buffer size leaves room for the terminator. An empty text fails here, so
       rules that allow an empty field must test for it before calling. */
    int ok = n > 0 && n < sizeof buf;
    for (size_t i = 0; ok && i < n; ++i) {
        const char c = t[i];
        /* This filter keeps out what strtold would accept beyond plain decimals, such as
           hexadecimal numbers, "inf" and "nan". */
        ok = (c >= '0' && c <= '9') || c == ',' || c == 'E' || c == 'e' || c == '+' || c == '-' || c == ' ';
        buf[i] = c == ',' ? '.' : c;
    }
    if (ok) {
        char* end;
        buf[n] = 0;
        *v = strtold(buf, &end);
        /* No progress means there were no digits, as in "-". After trailing spaces nothing may
           remain: "1,2,3" becomes "1.2.3", strtold stops at the second point and the text is
           refused. The finite test catches an overflow such as "1E5000". */
        ok = end != buf;
        while (*end == ' ') ++end;
        ok = ok && *end == 0 && isfinite(*v);
    }
    if (!ok) {
        /* Quotes the text as it was typed, with its comma, and not the converted copy. */
        snprintf(out, sizeof out, "CONVERT_ERROR '%s' is not a valid floating point value.", t);
        ended = 1;
    }
    return ok;
}

/* The calculators' rounding: half up on the magnitude, the value handed over as a double. */
static int roundTo(long double x, int d, long double* r) {
    /* Narrowing comes first, so the digits that decide the rounding are those of the double and
       not of the wider product. The step p is narrowed in the same way. */
    const double xd = (double)x;
    const double p = (double)(1.0L / powl(10.0L, d));
    const long double s = fabsl((long double)xd) / (long double)p + 0.5L;
    /* A value too large for a double has become infinite by now. The bound on s is 2^63, past
       which the cast to int64_t below would be undefined. */
    if (!isfinite(xd) || !(s < 9223372036854775808.0L)) {
        snprintf(out, sizeof out, "FP_ERROR Invalid floating point operation.");
        ended = 1;
        return 0;
    }
    /* The cast drops the fraction, which completes the rounding: 2.347 with d = 2 gives s = 235.2,
       then 235, then 2.35. The sign goes back on afterwards, so -2.347 gives -2.35. */
    const double rd = (double)((long double)(int64_t)s * (long double)p);
    *r = xd < 0 ? -rd : rd;
    return 1;
}

/* Appends " field=value" to the outcome, so the buffer must already hold RESULT and no error. The
   order of calls is the order of the fields in the line. */
static void put(const char* field, long double v) {
    char num[64];
    snprintf(num, sizeof num, "%.15Lg", v);
    size_t len = strlen(out);
    snprintf(out + len, sizeof out - len, " %s=", field);
    len = strlen(out);
    /* The bound leaves room for the terminator. The copy puts numbers in the calculators'
       notation: "1.5" becomes "1,5" and "1e+15" becomes "1E15". */
    for (const char* p = num; *p && len + 2 < sizeof out; ++p) {
        if (*p == '.')
            out[len++] = ',';
        else if (*p == 'e') {
            out[len++] = 'E';
            if (p[1] == '+') ++p;
        } else
            out[len++] = *p;
    }
    out[len] = 0;
}

/* When the rounding fails nothing is appended, and the error roundTo wrote stands as the outcome. */
static void show(const char* field, long double v, int d) {
    long double r;
    if (roundTo(v, d, &r)) put(field, r);
}

/* ------------------------------------------------------------------------ the calculators */

static void singleFactor(long double k) {
    long double v = 0;
    /* An empty field is not an error here: v stays 0 and the outcome is "RESULT Edit1=0". */
    if (!empty("Edit2")) {
        if (!number("Edit2", &v)) return;
        v *= k;
    }
    show("Edit1", v, 2);
}

/* Sums the fields times the factor at the same index and skips empty ones. With kSteel, Edit3=10
   and Edit2=20 give 10 * 0.11 + 20 * 0.13 = 3.7. The first text that does not convert ends the
   line with its error. */
static void pipeline(const char* const* fields, const long double* perMetre, int rows) {
    long double total = 0, v;
    for (int i = 0; i < rows; ++i) {
        if (empty(fields[i])) continue;
        if (!number(fields[i], &v)) return;
        total += v * perMetre[i];
    }
    show("Edit1", total, 2);
}

static void kalkulyat61(void) {
    /* A row names its two input fields, then the field that shows its area. */
    static const char* const run[9][3] = {
        {"Edit3", "Edit1", "Edit19"},  {"Edit4", "Edit2", "Edit20"},   {"Edit5", "Edit12", "Edit21"},
        {"Edit6", "Edit13", "Edit22"}, {"Edit7", "Edit14", "Edit23"},  {"Edit8", "Edit15", "Edit24"},
        {"Edit9", "Edit10", "Edit11"}, {"Edit16", "Edit17", "Edit18"}, {"Edit25", "Edit26", "Edit27"}};
    const long double pi = 3.14159265358979323846264338327950288L;
    long double area[9], total = 0, d, l, r[9], t;
    for (int i = 0; i < 9; ++i) {
        area[i] = 0;
        /* A row with only one field filled counts as 0 and is not read, so a bad text in it raises
           no error. */
        if (!empty(run[i][0]) && !empty(run[i][1])) {
            /* The reading order decides which text the error quotes when neither converts: the
               second column in the first eight rows, the first column in the last. Inputs 100 and
               10 give 10 * pi * 100 / 1000 = 3.14159..., shown as 3,142. */
            if (i < 8) {
                if (!number(run[i][1], &l) || !number(run[i][0], &d)) return;
                area[i] = l * pi * d / 1000.0L;
            } else {
                if (!number(run[i][0], &d) || !number(run[i][1], &l)) return;
                area[i] = d * pi * l / 1000.0L;
            }
        }
        total += area[i];
    }
    /* All the rounding is done before the first put, since a field appended after a failure would
       land behind the error text. The total is rounded from the unrounded areas, so it need not
       equal the sum of those shown. */
    for (int i = 0; i < 9; ++i)
        if (!roundTo(area[i], 3, &r[i])) return;
    if (!roundTo(total, 2, &t)) return;
    put("Edit28", t);
    for (int i = 0; i < 9; ++i) put(run[i][2], r[i]);
}

/* Both emptiness checks come before any conversion, so a missing field is reported ahead of a bad
   text in the other one. */
static void leppotolok(void) {
    long double percent, projection, k;
    if (empty("Edit2")) return fail("Edit2", "Введите площадь горизонтальной проекции лепных потолков !");
    if (empty("Edit1"))
        return fail("Edit1", "Введите площадь горизонтальной проекции лепных изделий в % от площади потолков !");
    if (!number("Edit1", &percent) || !number("Edit2", &projection)) return;
    if (percent > 100.0L) return fail("Edit4", "Не более 100%");
    /* Each limit belongs to the step above it: 2,04 takes 1.0 and 2,05 takes 1.1. A projection of
       20 at 30 percent gives 20 * 1.5 = 30. */
    k = percent < 2.05L ? 1.0L : percent < 10.05L ? 1.1L : percent < 40.05L ? 1.5L : percent < 70.05L ? 2.1L : 2.8L;
    show("Edit4", projection * k, 2);
}

/* Checks run in the order empty fields, ticks, conversion, and the first to fail gives the
   message. By the time a factor is chosen exactly one box is ticked, so "not sparse" means dense. */
static void lepizdeliya(void) {
    long double base, height, k;
    if (empty("Edit2")) return fail("Edit2", "Введите площадь основания лепных изделий !");
    if (empty("Edit3")) return fail("Edit3", "Введите высоту рельефа лепных изделий в мм !");
    const int sparse = ticked("CheckBox1"), dense = ticked("CheckBox2");
    if (sparse && dense) return fail("", "Оставьте только одну галочку !");
    if (!sparse && !dense) return fail("", "Поставьте галочку !");
    if (!number("Edit2", &base) || !number("Edit3", &height)) return;
    /* A height of exactly 30 still takes the lower factor. Base 4 and height 35 with CheckBox1
       give 4 * 3 = 12. */
    if (sparse)
        k = height > 30.0L ? 3.0L : 1.5L;
    else
        k = height > 30.0L ? 5.0L : 3.0L;
    show("Edit4", base * k, 2);
}

static const char* const kOnlyOne = "Оставьте только одну галочку !";
static const char* const kPutTick = "Поставьте галочку !";
static const char* const kWrong = "Галочки расставлены неверно!";
static const char* const kTriple = "При тройном остеклении количество переплетов должно быть 2!";

/* Returns 1 when the line may go on. In "return fail(...), 0" the comma runs fail for its message
   and then yields 0. */
static int areaAndSashes(const char* areaMessage) {
    if (empty("Edit2")) return fail("Edit2", areaMessage), 0;
    if (empty("Edit3")) return fail("Edit3", "Введите количество переплетов !"), 0;
    /* Compares the text and not its value, so "1,0" or " 1" is refused. After this check the
       number is exactly 1 or 2, which opening relies on to pick a column. */
    if (strcmp(text("Edit3"), "1") != 0 && strcmp(text("Edit3"), "2") != 0)
        return fail("Edit3", "Введите количество переплетов 1 или 2!"), 0;
    return 1;
}

/* A row of a window table: box, glazing box, glazed; factors of N = 1, N = 2, N = 1 oiled, N = 2 oiled. */
struct OpeningRow {
    /* An empty glazing name makes the row ignore glazing; otherwise the row matches only when that
       box's tick equals glazed. */
    const char *box, *glazing;
    int glazed;
    /* Up to three factors for each of the four cells, with n giving how many are used; a cell with
       n = 0 has none. */
    long double f[4][3];
    int n[4];
};

/* Only the first row that matches is computed. Callers must have checked the ticks before this,
   because a line matching no row keeps a bare RESULT. */
static void opening(const struct OpeningRow* rows, int count) {
    long double area, sashes;
    if (!number("Edit2", &area) || !number("Edit3", &sashes)) return;
    const int oiled = ticked("CheckBox4");
    for (int i = 0; i < count; ++i) {
        const struct OpeningRow* r = &rows[i];
        if (!ticked(r->box)) continue;
        if (r->glazing[0] && ticked(r->glazing) != r->glazed) continue;
        /* Columns 0 and 1 are one and two sashes, 2 and 3 the same with CheckBox4 ticked. In
           oknarazdvizh, area 10 with CheckBox1, CheckBox4 and two sashes takes column 3: 10 * 2.8
           * 0.3 = 8.4. */
        const int cell = sashes == 1.0L ? (oiled ? 2 : 0) : sashes == 2.0L ? (oiled ? 3 : 1) : -1;
        if (cell < 0 || r->n[cell] == 0) return;
        long double v = area;
        for (int k = 0; k < r->n[cell]; ++k) v *= r->f[cell][k];
        show("Edit4", v, 2);
        return;
    }
}

/* Returns 1 when exactly one box is ticked. c may be NULL for a window with two boxes. */
static int oneOf(const char* a, const char* b, const char* c) {
    const int n = ticked(a) + ticked(b) + (c ? ticked(c) : 0);
    if (n >= 2) return fail("", kOnlyOne), 0;
    if (n == 0) return fail("", kPutTick), 0;
    return 1;
}

static void oknarazdvizh(void) {
    static const struct OpeningRow rows[] = {
        {"CheckBox1", "", 0, {{1.5L}, {2.8L}, {1.5L, 0.3L}, {2.8L, 0.3L}}, {1, 1, 2, 2}},
        {"CheckBox2", "", 0, {{1.2L}, {2.5L}, {1.2L, 1.0L}, {2.5L, 1.0L}}, {1, 1, 2, 2}},
        {"CheckBox3", "", 0, {{2.2L}, {3.5L}, {2.2L, 0.6L}, {3.5L, 0.5L}}, {1, 1, 2, 2}},
    };
    if (!areaAndSashes("Введите площадь оконных проемов !")) return;
    if (!oneOf("CheckBox1", "CheckBox2", "CheckBox3")) return;
    opening(rows, 3);
}

static void oknapromish(void) {
    static const struct OpeningRow rows[] = {
        {"CheckBox1", "", 0, {{2.1L}, {3.2L}, {2.1L, 0.3L}, {3.2L, 0.3L}}, {1, 1, 2, 2}},
        {"CheckBox2", "", 0, {{1.7L}, {2.6L}, {1.7L, 0.2L}, {2.6L, 0.2L}}, {1, 1, 2, 2}},
    };
    if (!areaAndSashes("Введите площадь оконных проемов !")) return;
    if (!oneOf("CheckBox1", "CheckBox2", NULL)) return;
    opening(rows, 2);
}

/* CheckBox1 and CheckBox2 have two rows each, told apart by the glazing box, so a line that passes
   the checks matches exactly one row. Area 10 with two sashes, CheckBox1 and CheckBox5 gives 10 *
   2.5 * 1.5 = 37.5. */
static void oknasparen(void) {
    static const struct OpeningRow rows[] = {
        {"CheckBox1", "CheckBox5", 0, {{1.0L}, {2.5L}, {1.0L, 1.0L}, {2.5L, 0.3L}}, {1, 1, 2, 2}},
        {"CheckBox1", "CheckBox5", 1, {{0}, {2.5L, 1.5L}, {0}, {2.5L, 1.5L, 0.3L}}, {0, 2, 0, 3}},
        {"CheckBox2", "CheckBox6", 0, {{1.0L}, {2.2L}, {1.0L, 1.0L}, {2.2L, 1.0L}}, {1, 1, 2, 2}},
        {"CheckBox2", "CheckBox6", 1, {{0}, {2.2L, 1.5L}, {0}, {2.2L, 1.5L}}, {0, 2, 0, 2}},
        {"CheckBox3", "", 0, {{1.6L}, {1.0L}, {1.6L, 0.7L}, {1.0L, 1.0L}}, {1, 1, 2, 2}},
        {"CheckBox7", "", 0, {{1.75L}, {3.5L}, {1.75L, 0.45L}, {3.5L, 0.9L}}, {1, 1, 2, 2}},
    };
    if (!areaAndSashes("Введите площадь оконных проемов !")) return;
    const int two = strcmp(text("Edit3"), "2") == 0;
    /* The glazing checks come before the count of ticks, so their message wins when both faults
       are present. They also keep opening away from the cells that have no factors. */
    if (ticked("CheckBox1") && ticked("CheckBox5") && !two) return fail("", kTriple);
    if (ticked("CheckBox2") && ticked("CheckBox6") && !two) return fail("", kTriple);
    const int n = ticked("CheckBox1") + ticked("CheckBox2") + ticked("CheckBox3") + ticked("CheckBox7");
    if (n >= 2) return fail("", kOnlyOne);
    if (ticked("CheckBox5") && ticked("CheckBox6")) return fail("", kOnlyOne);
    if (n == 0) return fail("", kPutTick);
    if (ticked("CheckBox5") && !ticked("CheckBox1")) return fail("", kWrong);
    if (ticked("CheckBox6") && !ticked("CheckBox2")) return fail("", kWrong);
    opening(rows, 6);
}

/* Door rules: every matching rule writes the area times its factors; the last one stands. */
struct DoorRule {
    /* A null name sets no condition. The boxes named in t1 to t3 must be ticked, and the one in
       clear must not be. */
    const char *t1, *t2, *t3, *clear;
    /* f2 = 0 means there is no second factor, not a product of zero. */
    long double f1, f2;
    /* 0 matches any number of sashes; callers without a sash field pass 0 as well. */
    int sashes;
};

/* There is no stop at the first match, so the order of a table matters: general rules first,
   special ones after. In dveribalkon, area 10 with CheckBox2, CheckBox6 and two sashes writes 26,
   then 10 * 2.6 * 1.5 = 39 replaces it. */
static void doors(const struct DoorRule* rules, int count, long double area, long double sashes) {
    for (int i = 0; i < count && !ended; ++i) {
        const struct DoorRule* r = &rules[i];
        if ((r->t1 && !ticked(r->t1)) || (r->t2 && !ticked(r->t2)) || (r->t3 && !ticked(r->t3))) continue;
        if (r->clear && ticked(r->clear)) continue;
        if (r->sashes && sashes != r->sashes) continue;
        long double v = area * r->f1;
        if (r->f2 != 0) v *= r->f2;
        long double rounded;
        if (!roundTo(v, 2, &rounded)) return;
        /* Starts the outcome afresh, or a second matching rule would append another Edit4 after
           the first. */
        snprintf(out, sizeof out, "RESULT");
        put("Edit4", rounded);
    }
}

static const char* const kDoorArea = "Введите площадь дверных проемов !";

static void dveribalkon(void) {
    static const struct DoorRule rules[] = {
        {"CheckBox1", 0, 0, 0, 2.1L, 0, 1},         {"CheckBox1", 0, 0, 0, 3.5L, 0, 2},
        {"CheckBox2", 0, 0, 0, 1.0L, 0, 1},         {"CheckBox2", 0, 0, 0, 2.6L, 0, 2},
        {"CheckBox2", "CheckBox6", 0, 0, 2.6L, 1.5L, 2},
    };
    long double area, sashes;
    if (!areaAndSashes(kDoorArea)) return;
    if (ticked("CheckBox2") && ticked("CheckBox6") && strcmp(text("Edit3"), "2") != 0) return fail("", kTriple);
    if (ticked("CheckBox1") && ticked("CheckBox2")) return fail("", kOnlyOne);
    if (!ticked("CheckBox1") && !ticked("CheckBox2")) return fail("", kPutTick);
    if (ticked("CheckBox6") && !ticked("CheckBox2")) return fail("", kWrong);
    if (!number("Edit2", &area) || !number("Edit3", &sashes)) return;
    doors(rules, 5, area, sashes);
}

/* With wooden = 0 a tick in CheckBox2 is not counted at all. Returns 1 when the line may go on;
   the order of the tests decides which message a line with several faults gets. */
static int solidOrGlazedChecks(int wooden) {
    const int n = ticked("CheckBox1") + (wooden ? ticked("CheckBox2") : 0) + ticked("CheckBox3");
    if (empty("Edit2")) return fail("Edit2", kDoorArea), 0;
    if (n >= 2) return fail("", kOnlyOne), 0;
    if (ticked("CheckBox5") && ticked("CheckBox7")) return fail("", "Оставьте только одну галочку для наличников!"), 0;
    if (n == 0) return fail("", kPutTick), 0;
    if (ticked("CheckBox5") && !ticked("CheckBox1")) return fail("", kWrong), 0;
    if (ticked("CheckBox7") && !ticked("CheckBox1")) return fail("", kWrong), 0;
    if (ticked("CheckBox6") && !ticked("CheckBox3")) return fail("", kWrong), 0;
    return 1;
}

/* The rules with CheckBox5, CheckBox7 or CheckBox6 follow the plain one for the same filling and
   overwrite it. Area 10 with CheckBox1 and CheckBox5 writes 24, then 26. */
static void dverigluhie(void) {
    static const struct DoorRule rules[] = {
        {"CheckBox1", 0, 0, "CheckBox4", 2.4L, 0, 0},
        {"CheckBox1", "CheckBox5", 0, "CheckBox4", 2.6L, 0, 0},
        {"CheckBox1", "CheckBox7", 0, "CheckBox4", 2.8L, 0, 0},
        {"CheckBox1", "CheckBox4", 0, 0, 2.4L, 1.0L, 0},
        {"CheckBox1", "CheckBox5", "CheckBox4", 0, 2.6L, 1.0L, 0},
        {"CheckBox1", "CheckBox7", "CheckBox4", 0, 2.8L, 1.0L, 0},
        {"CheckBox2", 0, 0, "CheckBox4", 2.7L, 0, 0},
        {"CheckBox2", "CheckBox4", 0, 0, 2.7L, 0.3L, 0},
        {"CheckBox3", 0, 0, "CheckBox4", 2.7L, 0, 0},
        {"CheckBox3", "CheckBox6", 0, "CheckBox4", 2.9L, 0, 0},
        {"CheckBox3", "CheckBox4", 0, 0, 2.7L, 0.3L, 0},
        {"CheckBox3", "CheckBox6", "CheckBox4", 0, 2.9L, 0.3L, 0},
    };
    long double area;
    if (!solidOrGlazedChecks(1) || !number("Edit2", &area)) return;
    doors(rules, 12, area, 0);
}

static void dveriosteklenie(void) {
    static const struct DoorRule rules[] = {
        {"CheckBox1", 0, 0, "CheckBox4", 1.8L, 0, 0},
        {"CheckBox1", "CheckBox5", 0, "CheckBox4", 2.0L, 0, 0},
        {"CheckBox1", "CheckBox7", 0, "CheckBox4", 2.2L, 0, 0},
        {"CheckBox1", "CheckBox4", 0, 0, 1.8L, 1.0L, 0},
        {"CheckBox1", "CheckBox5", "CheckBox4", 0, 2.0L, 1.0L, 0},
        {"CheckBox1", "CheckBox7", "CheckBox4", 0, 2.2L, 1.0L, 0},
        {"CheckBox3", 0, 0, "CheckBox4", 2.1L, 0, 0},
        {"CheckBox3", "CheckBox6", 0, "CheckBox4", 2.3L, 0, 0},
        {"CheckBox3", "CheckBox4", 0, 0, 2.1L, 0.3L, 0},
        {"CheckBox3", "CheckBox6", "CheckBox4", 0, 2.3L, 0.3L, 0},
    };
    long double area;
    if (!solidOrGlazedChecks(0) || !number("Edit2", &area)) return;
    doors(rules, 10, area, 0);
}

/* No tick is required: CheckBox4 is either clear or ticked, so exactly one rule applies. Area 10
   gives 21, or 6.3 with the tick. */
static void shkafniedveri(void) {
    static const struct DoorRule rules[] = {
        {0, 0, 0, "CheckBox4", 2.1L, 0, 0},
        {"CheckBox4", 0, 0, 0, 2.1L, 0.3L, 0},
    };
    long double area;
    if (empty("Edit2")) return fail("Edit2", kDoorArea);
    if (!number("Edit2", &area)) return;
    doors(rules, 2, area, 0);
}

/* CheckBox3 is required because all four rules test it. With CheckBox6 and CheckBox4 also ticked,
   area 10 writes 3.6 and then 10 * 1.1 * 0.4 = 4.4. */
static void arka(void) {
    static const struct DoorRule rules[] = {
        {"CheckBox3", 0, 0, "CheckBox4", 0.9L, 0, 0},
        {"CheckBox3", "CheckBox6", 0, "CheckBox4", 1.1L, 0, 0},
        {"CheckBox3", "CheckBox4", 0, 0, 0.9L, 0.4L, 0},
        {"CheckBox3", "CheckBox6", "CheckBox4", 0, 1.1L, 0.4L, 0},
    };
    long double area;
    if (empty("Edit2")) return fail("Edit2", kDoorArea);
    if (!ticked("CheckBox3")) return fail("", "Поставьте галочку для состава заполнения!");
    if (!number("Edit2", &area)) return;
    doors(rules, 4, area, 0);
}

/* Paired by index with kSteelArea. The list starts with Edit3 and not Edit2, so 0.11 belongs to
   Edit3 and 0.13 to Edit2; sorting the names would swap the two factors. */
static const char* const kSteel[] = {"Edit3", "Edit2", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit9", "Edit10"};
static const long double kSteelArea[] = {0.11L, 0.13L, 0.16L, 0.18L, 0.21L, 0.26L, 0.31L, 0.36L, 0.46L};
static const char* const kIron[] = {"Edit3", "Edit2", "Edit4", "Edit5", "Edit6"};
static const long double kIronArea[] = {0.28L, 0.37L, 0.48L, 0.59L, 0.72L};

/* The rule of a unit; 0 when the unit is unknown. */
static int compute(const char* unit) {
    /* Units whose whole rule is Edit2 times one factor; a new one of that kind needs only an entry
       here. */
    static const struct {
        const char* unit;
        long double k;
    } single[] = {{"moika", 2.0L},           {"vanna", 3.0L},
                  {"smivbachok", 0.7L},      {"chugunradiator", 0.244L},
                  {"chugunradiatori", 0.208L}, {"kessonpotolok", 1.75L},
                  {"rebristperekritiya", 1.6L}, {"vagonka", 1.2L},
                  {"brevno", 1.05L},         {"prostreshetki", 0.5L},
                  {"sredniereshetki", 1.0L}, {"slozhniereshetki", 2.5L},
                  {"volnistlisti", 1.2L}};
    for (size_t i = 0; i < sizeof single / sizeof single[0]; ++i)
        if (strcmp(unit, single[i].unit) == 0) return singleFactor(single[i].k), 1;
    /* The 1 says that the unit is known, not that its rule succeeded: errors of the rule are
       already in the outcome. */
    if (strcmp(unit, "trubisfason") == 0) return pipeline(kSteel, kSteelArea, 9), 1;
    if (strcmp(unit, "chuguntrubi") == 0) return pipeline(kIron, kIronArea, 5), 1;
    if (strcmp(unit, "kalkulyat61") == 0) return kalkulyat61(), 1;
    if (strcmp(unit, "leppotolok") == 0) return leppotolok(), 1;
    if (strcmp(unit, "lepizdeliya") == 0) return lepizdeliya(), 1;
    if (strcmp(unit, "oknarazdvizh") == 0) return oknarazdvizh(), 1;
    if (strcmp(unit, "oknasparen") == 0) return oknasparen(), 1;
    if (strcmp(unit, "oknapromish") == 0) return oknapromish(), 1;
    if (strcmp(unit, "dveribalkon") == 0) return dveribalkon(), 1;
    if (strcmp(unit, "dverigluhie") == 0) return dverigluhie(), 1;
    if (strcmp(unit, "dveriosteklenie") == 0) return dveriosteklenie(), 1;
    if (strcmp(unit, "shkafniedveri") == 0) return shkafniedveri(), 1;
    if (strcmp(unit, "arka") == 0) return arka(), 1;
    return 0;
}

int main(void) {
    static char line[1 << 16];
    while (fgets(line, sizeof line, stdin)) {
        size_t n = strlen(line);
        while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = 0;
        /* unit, then Control=text settings separated by tabs */
        char* unit = line;
        char* p = strchr(line, '\t');
        settings = 0;
        while (p) {
            *p++ = 0;
            /* Found before anything is cut. The tab itself is overwritten at the start of the next
               pass, and that is what ends the current value. */
            char* next = strchr(p, '\t');
            char* eq = strchr(p, '=');
            /* The = must come before the next tab, or a piece without one would take the = of a
               later setting. Only the first = splits, so a value may contain more. Settings beyond
               MAX_SETTINGS are dropped. */
            if (eq && (!next || eq < next) && settings < MAX_SETTINGS) {
                *eq = 0;
                names[settings] = p;
                values[settings++] = eq + 1;
            }
            p = next;
        }
        ended = 0;
        strcpy(out, "RESULT");
        /* A blank line ends up here too, with an empty unit name, so it still produces an outcome
           line. */
        if (!compute(unit)) snprintf(out, sizeof out, "USAGE_ERROR unknown calculator '%s'", unit);
        printf("%s\n", out);
    }
    return 0;
}
