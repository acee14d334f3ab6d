// The embedded pictures and the icon: every picture decodes with libjpeg as a baseline JPEG of
// exactly its window's picture box size and is drawn unscaled from the box's top-left corner;
// damaged picture data leave the box empty without a crash.
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "calculators/registry.h"
#include "frame/form.h"
#include "support.h"
#include "widgets/calculatorform.h"
#include "widgets/jpeg.h"

using paintcalc::CalculatorDef;
using paintcalc::Control;
using paintcalc::ControlKind;

namespace {

// The picture boxes of the calculator windows (Image1), width x height.
struct BoxSize {
    const char* unit;
    int width, height;
};
const BoxSize kBoxes[] = {
    {"moika", 169, 201},
    {"vanna", 160, 105},
    {"smivbachok", 147, 225},
    {"chugunradiator", 225, 225},
    {"chugunradiatori", 252, 233},
    {"leppotolok", 161, 137},
    {"kessonpotolok", 449, 97},
    {"rebristperekritiya", 157, 97},
    {"vagonka", 157, 97},
    {"brevno", 156, 97},
    {"lepizdeliya", 153, 161},
    {"prostreshetki", 161, 161},
    {"sredniereshetki", 148, 161},
    {"slozhniereshetki", 148, 73},
    {"volnistlisti", 161, 161},
    {"oknarazdvizh", 41, 113},
    {"oknasparen", 73, 153},
    {"oknapromish", 73, 153},
    {"dveribalkon", 97, 161},
    {"dverigluhie", 145, 153},
    {"dveriosteklenie", 161, 161},
    {"shkafniedveri", 113, 161},
    {"arka", 145, 161},
};

const Control* ImageBox(const CalculatorDef& def) {
    for (const Control& c : def.controls)
        if (c.kind == ControlKind::Image) return &c;
    return nullptr;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The marker of the first frame header: 0xC0 for a baseline JPEG, 0 when there is none.
int FrameMarker(const QByteArray& data) {
    const auto* b = reinterpret_cast<const unsigned char*>(data.constData());
    qsizetype i = 2;  // after SOI
    while (i + 4 <= data.size() && b[i] == 0xFF) {
        const int marker = b[i + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return marker;
        i += 2 + (b[i + 2] << 8 | b[i + 3]);
    }
    return 0;
}

QImage Grab(QWidget& w) {
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class PicturesTest : public QObject {
    Q_OBJECT

  private slots:
    void embedded_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QSize>("box");
        for (const BoxSize& b : kBoxes)
            QTest::newRow(qPrintable(QStringLiteral("%1 -> %2 x %3").arg(b.unit).arg(b.width).arg(b.height)))
                << QString::fromLatin1(b.unit) << QSize(b.width, b.height);
    }

    // Each picture: a baseline JPEG that decodes at exactly the size of its window's box, read
    // from the window's description where it has its box already.
    void embedded() {
        QFETCH(QString, unit);
        QFETCH(QSize, box);
        const CalculatorDef* def = paintcalc::FindCalculator(unit.toStdString());
        QVERIFY(def);
        if (const Control* image = ImageBox(*def)) {
            QCOMPARE(QString::fromStdString(image->picture), unit);
            QCOMPARE(QSize(image->w, image->h), box);
        }
        const QByteArray data = ReadAll(paintcalc::PicturePath(unit));
        QVERIFY2(!data.isEmpty(), qPrintable(paintcalc::PicturePath(unit)));
        QCOMPARE(FrameMarker(data), 0xC0);
        const QImage picture = paintcalc::DecodeJpeg(data);
        QCOMPARE(picture.size(), box);
        QCOMPARE(paintcalc::EmbeddedPicture(unit).size(), box);
    }

    // Every window with a picture box has its picture; the three pipe windows have neither.
    void everyBoxHasItsPicture() {
        int boxes = 0;
        for (const CalculatorDef* def : paintcalc::Calculators()) {
            const Control* image = ImageBox(*def);
            const bool pipes = def->formNumber() >= 2 && def->formNumber() <= 4;
            QVERIFY2(!(pipes && image), def->unit.c_str());
            if (!image) continue;
            ++boxes;
            QVERIFY2(!paintcalc::EmbeddedPicture(QString::fromStdString(image->picture)).isNull(),
                     def->unit.c_str());
        }
        QVERIFY(boxes > 0);
        QVERIFY(paintcalc::EmbeddedPicture(QStringLiteral("kalkulyat61")).isNull());
    }

    // The window draws the picture at its own size from the box's top-left corner, unscaled.
    void drawnUnscaledInTheWindow() {
        const CalculatorDef* def = paintcalc::FindCalculator("moika");
        QVERIFY(def && ImageBox(*def));
        paintcalc::CalculatorForm form(*def);
        auto* box = form.findChild<paintcalc::PictureBox*>(QStringLiteral("Image1"));
        QVERIFY(box);
        QCOMPARE(box->size(), QSize(169, 201));
        const QImage expected =
            paintcalc::EmbeddedPicture(QStringLiteral("moika")).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(box->picture().size(), expected.size());
        QCOMPARE(Grab(*box), expected);
    }

    // A picture larger than its box is cut at the box's edges, a smaller one leaves the rest of
    // the box to the window's background.
    void cutAtTheBoxEdges() {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(10, 120, 200));
        picture.setPixel(0, 0, qRgb(255, 0, 0));
        QWidget parent;
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(192, 192, 192));
        parent.setPalette(pal);
        parent.resize(100, 100);
        auto* box = new paintcalc::PictureBox(&parent);
        box->setGeometry(10, 10, 25, 50);
        box->setPicture(picture);
        const QImage shot = Grab(parent);
        QCOMPARE(QColor(shot.pixel(10, 10)), QColor(255, 0, 0));      // top-left pixel at the box's corner
        QCOMPARE(QColor(shot.pixel(34, 39)), QColor(10, 120, 200));   // last column of the box
        QCOMPARE(QColor(shot.pixel(35, 20)), QColor(192, 192, 192));  // cut at the box's right edge
        QCOMPARE(QColor(shot.pixel(20, 40)), QColor(192, 192, 192));  // below the picture
    }

    void damaged_data() {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = ReadAll(paintcalc::PicturePath(QStringLiteral("vanna")));
        QVERIFY(good.size() > 1000);
        const qsizetype scan = good.lastIndexOf(QByteArray("\xFF\xDA", 2));
        QVERIFY(scan > 0);
        QTest::newRow("empty -> no picture") << QByteArray();
        QTest::newRow("text -> no picture") << QByteArray("not a picture at all");
        QTest::newRow("start marker only -> no picture") << good.left(2);
        QTest::newRow("headers without scan data -> no picture") << good.left(scan + 14);
        QTest::newRow("cut halfway -> no picture") << good.left(good.size() / 2);
        QTest::newRow("last byte missing -> no picture") << good.left(good.size() - 1);
        QByteArray stray = good;
        stray.replace(scan + 300, 2, QByteArray("\xFF\xE1", 2));  // a marker where coded data belong
        QTest::newRow("stray marker in the scan data -> no picture") << stray;
        QByteArray size = good;
        const qsizetype sof = good.indexOf(QByteArray("\xFF\xC0", 2));
        size[sof + 5] = 0, size[sof + 6] = 0;  // zero height
        QTest::newRow("zero height in the frame header -> no picture") << size;
        QByteArray table = good;
        const qsizetype dht = good.indexOf(QByteArray("\xFF\xC4", 2));
        table[dht + 2] = '\x7F';  // a table length running past the data
        QTest::newRow("broken Huffman table -> no picture") << table;
        QByteArray components = good;
        components[sof + 9] = 4;  // four components announced, three described
        QTest::newRow("wrong component count -> no picture") << components;
    }

    // Damaged data give a null picture (libjpeg neither prints nor ends the program), and the
    // box shows nothing but the window's background.
    void damaged() {
        QFETCH(QByteArray, data);
        QVERIFY(paintcalc::DecodeJpeg(data).isNull());

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("damaged.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        const QImage loaded = paintcalc::LoadJpeg(path);
        QVERIFY(loaded.isNull());

        QWidget parent;
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(192, 192, 192));
        parent.setPalette(pal);
        parent.resize(60, 60);
        auto* box = new paintcalc::PictureBox(&parent);
        box->setGeometry(5, 5, 50, 50);
        box->setPicture(loaded);
        const QImage shot = Grab(parent);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) QCOMPARE(QColor(shot.pixel(x, y)), QColor(192, 192, 192));
    }

    void missingFileGivesNoPicture() {
        QVERIFY(paintcalc::LoadJpeg(QStringLiteral(":/pictures/nosuch.jpg")).isNull());
        QVERIFY(paintcalc::EmbeddedPicture(QString()).isNull());
    }

    // One icon for every window, drawn for 32 x 32, with the desktop sizes beside it.
    void icon() {
        const QIcon icon = paintcalc::ProgramIcon();
        for (int size : {32, 48, 128, 256}) {
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
            QCOMPARE(QImage(QStringLiteral(":/icons/paintcalc-%1.png").arg(size)).size(), QSize(size, size));
        }
        paintcalc::CalculatorForm form(*paintcalc::FindCalculator("vanna"));
        QVERIFY(form.windowIcon().availableSizes().contains(QSize(32, 32)));
        const QImage shown =
            form.windowIcon().pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage drawn = QImage(QStringLiteral(":/icons/paintcalc-32.png"))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(shown.size(), drawn.size());
        QCOMPARE(shown, drawn);
    }

    // The icon at every size it is installed in: the painted band and the roller's handle stay
    // inside the wall's outline, which runs unbroken along the straight edges (grey, or the
    // light wall and the transparent outside mixed with it; never the paint's blue or the
    // handle's orange).
    void iconInsideItsOutline_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QTest::newRow(qPrintable(QStringLiteral("paintcalc-%1.png -> outline unbroken").arg(size)))
                << size;
    }
    void iconInsideItsOutline() {
        QFETCH(int, size);
        const QImage icon =
            QImage(QStringLiteral(PAINTCALC_SOURCE_DIR "/resources/icons/paintcalc-%1.png").arg(size))
                .convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(icon.size(), QSize(size, size));
        const double unit = size / 32.0;  // the drawing's grid is 32 units
        const double inner = 2 * unit;    // the outline lies between 1 and 2 units from each side
        auto outlineOnly = [&](int x, int y) {
            const QColor c = QColor::fromRgba(icon.pixel(x, y));
            const int spread =
                std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            return c.alpha() < 16 || spread <= 24;
        };
        QStringList painted;
        // Pixels wholly between the image's edge and the outline's inner side, along the straight
        // stretches (the corners' rounding left out).
        for (int i = int(std::ceil(6 * unit)); i + 1 <= int(26 * unit); ++i)
            for (int d = 0; d + 1 <= inner; ++d)
                for (const QPoint at :
                     {QPoint(i, d), QPoint(i, size - 1 - d), QPoint(d, i), QPoint(size - 1 - d, i)})
                    if (!outlineOnly(at.x(), at.y()))
                        painted << QStringLiteral("(%1,%2) #%3")
                                       .arg(at.x())
                                       .arg(at.y())
                                       .arg(icon.pixel(at) & 0xffffff, 6, 16, QLatin1Char('0'));
        QVERIFY2(painted.isEmpty(), qPrintable(painted.join(QStringLiteral(", "))));
    }
};

PAINTCALC_WIDGET_TEST_MAIN(PicturesTest)
#include "test_pictures.moc"
