// Draws the calculators' pictures and the program icon:
//   paintcalc-drawpictures <resources folder> [unit...]
// writes <folder>/pictures/<unit>.jpg (baseline JPEG, each exactly the size of its window's
// picture box), <folder>/icons/paintcalc-<size>.png and the scalable <folder>/icons/paintcalc.svg.
// Every picture is a line drawing with light shading on a light ground, drawn here with QPainter;
// scripts/render-pictures runs it.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace {

// ---------------------------------------------------------------------------------------------
// The palette and the pens: one ink for outlines, a softer ink for details, light tones for
// shading. Light falls from the upper left.

const QColor kInk(0x2e, 0x36, 0x40);
const QColor kInkSoft(0x74, 0x7f, 0x8b);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kWall(0xf2, 0xf4, 0xf6);
const QColor kFloor(0xe2, 0xe6, 0xea);
const QColor kLight(0xec, 0xef, 0xf2);
const QColor kMid(0xd6, 0xdc, 0xe2);
const QColor kShade(0xbb, 0xc4, 0xcd);
const QColor kDeep(0x9d, 0xa8, 0xb3);
const QColor kGlass(0xdd, 0xec, 0xf6);
const QColor kGlassDeep(0xb7, 0xd1, 0xe5);
const QColor kWood(0xf4, 0xe7, 0xd0);
const QColor kWoodMid(0xe6, 0xcf, 0xa8);
const QColor kWoodShade(0xcf, 0xb0, 0x84);
const QColor kWoodLine(0xb4, 0x91, 0x66);
const QColor kBrick(0xe6, 0xc2, 0xab);
const QColor kBrickShade(0xd5, 0xa7, 0x8c);
const QColor kMortar(0xf5, 0xf0, 0xea);
const QColor kConcrete(0xea, 0xe8, 0xe3);
const QColor kConcreteShade(0xcf, 0xcb, 0xc3);
const QColor kBorder(0x9a, 0xa4, 0xae);

using Stops = std::initializer_list<std::pair<double, QColor>>;

QLinearGradient Lin(double x1, double y1, double x2, double y2, Stops stops) {
    QLinearGradient g(x1, y1, x2, y2);
    for (const auto& [at, color] : stops) g.setColorAt(at, color);
    return g;
}

// A cylinder's shading across its width: a light band left of the middle.
QLinearGradient Cylinder(double x1, double y1, double x2, double y2, const QColor& light,
                         const QColor& dark) {
    return Lin(x1, y1, x2, y2, {{0.0, dark}, {0.3, light}, {0.45, light}, {1.0, dark}});
}

void Pen(QPainter& p, double width = 1.0, const QColor& color = kInk) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
}

void Shape(QPainter& p, const QPainterPath& path, const QBrush& fill, double width = 1.0,
           const QColor& line = kInk) {
    p.setBrush(fill);
    if (width > 0)
        Pen(p, width, line);
    else
        p.setPen(Qt::NoPen);
    p.drawPath(path);
}

QPainterPath PolyPath(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>(points)));
    path.closeSubpath();
    return path;
}

QPainterPath PolyPath(const QVector<QPointF>& points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

void Poly(QPainter& p, std::initializer_list<QPointF> points, const QBrush& fill, double width = 1.0,
          const QColor& line = kInk) {
    Shape(p, PolyPath(points), fill, width, line);
}

// A box covering the pixels x .. x+w-1, y .. y+h-1, its outline on its edge pixels.
void Box(QPainter& p, double x, double y, double w, double h, const QBrush& fill, double width = 1.0,
         const QColor& line = kInk) {
    QPainterPath path;
    path.addRect(QRectF(x + 0.5, y + 0.5, w - 1, h - 1));
    Shape(p, path, fill, width, line);
}

void Oval(QPainter& p, double cx, double cy, double rx, double ry, const QBrush& fill, double width = 1.0,
          const QColor& line = kInk) {
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    Shape(p, path, fill, width, line);
}

void Line(QPainter& p, double x1, double y1, double x2, double y2, double width = 1.0,
          const QColor& color = kInk) {
    Pen(p, width, color);
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Lines along pixel rows and columns, covering whole pixels.
void HLine(QPainter& p, double x1, double x2, double y, const QColor& color = kInk) {
    QPen pen(color, 1.0);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(x1, y + 0.5), QPointF(x2, y + 0.5));
}

void VLine(QPainter& p, double x, double y1, double y2, const QColor& color = kInk) {
    QPen pen(color, 1.0);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.drawLine(QPointF(x + 0.5, y1), QPointF(x + 0.5, y2));
}

void Curve(QPainter& p, const QPainterPath& path, double width = 1.0, const QColor& color = kInk) {
    p.setBrush(Qt::NoBrush);
    Pen(p, width, color);
    p.drawPath(path);
}

// A pane of glass: a cool gradient with two thin diagonal reflections.
void Glass(QPainter& p, const QRectF& r, double width = 0.8) {
    p.save();
    QPainterPath pane;
    pane.addRect(r);
    Shape(p, pane, Lin(r.left(), r.top(), r.right(), r.bottom(), {{0, kGlass}, {1, kGlassDeep}}), 0);
    p.setClipPath(pane);
    const double d = std::min(r.width(), r.height());
    Line(p, r.left() + 0.25 * r.width(), r.bottom() - 0.15 * r.height(),
         r.left() + 0.25 * r.width() + 0.5 * d, r.bottom() - 0.15 * r.height() - 0.5 * d, 1.2,
         QColor(255, 255, 255, 200));
    Line(p, r.left() + 0.25 * r.width() + 0.2 * d, r.bottom() - 0.15 * r.height(),
         r.left() + 0.25 * r.width() + 0.45 * d, r.bottom() - 0.15 * r.height() - 0.25 * d, 0.8,
         QColor(255, 255, 255, 190));
    p.restore();
    p.setBrush(Qt::NoBrush);
    Pen(p, width, kInk);
    p.drawRect(r);
}

// Vertical wood grain inside a rectangle: a few soft wavy lines.
void Grain(QPainter& p, const QRectF& r, int lines, unsigned seed, bool vertical = true) {
    p.save();
    p.setClipRect(r);
    for (int i = 0; i < lines; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double f = (i + 0.5 + ((seed >> 16) % 100) / 250.0 - 0.2) / lines;
        QPainterPath g;
        if (vertical) {
            const double x = r.left() + f * r.width();
            g.moveTo(x, r.top());
            const double a = 0.6 + ((seed >> 8) % 10) / 10.0;
            g.cubicTo(x + a, r.top() + r.height() * 0.3, x - a, r.top() + r.height() * 0.6, x + a * 0.5,
                      r.bottom());
        } else {
            const double y = r.top() + f * r.height();
            g.moveTo(r.left(), y);
            const double a = 0.6 + ((seed >> 8) % 10) / 10.0;
            g.cubicTo(r.left() + r.width() * 0.3, y + a, r.left() + r.width() * 0.6, y - a, r.right(),
                      y + a * 0.5);
        }
        Curve(p, g, 0.6, kWoodLine);
    }
    p.restore();
}

// The thin frame every picture carries along its edge.
void Border(QPainter& p, int w, int h) {
    Box(p, 0, 0, w, h, Qt::NoBrush, 1.0, kBorder);
}

// Looking up at a ceiling in one-point perspective: a point X across, Z ahead of the eye, and
// H above it appears at (cx + f X / Z, horizon - f H / Z).
struct Perspective {
    double cx, horizon, f;
    QPointF at(double X, double Z, double H) const { return {cx + f * X / Z, horizon - f * H / Z}; }
};

// A pipe or rod drawn along a path: an ink outline with a lighter core.
void Tube(QPainter& p, const QPainterPath& path, double width, const QColor& core = kLight) {
    p.setBrush(Qt::NoBrush);
    QPen outer(kInk, width);
    outer.setCapStyle(Qt::FlatCap);
    outer.setJoinStyle(Qt::RoundJoin);
    p.setPen(outer);
    p.drawPath(path);
    QPen inner(core, std::max(0.6, width - 2.0));
    inner.setCapStyle(Qt::FlatCap);
    inner.setJoinStyle(Qt::RoundJoin);
    p.setPen(inner);
    p.drawPath(path);
}

// Square tiles drawn with soft joints over a rectangle.
void Tiles(QPainter& p, const QRectF& r, double size, const QColor& fill = kWall) {
    p.save();
    p.setClipRect(r);
    p.fillRect(r, fill);
    for (double x = r.left() + size; x < r.right(); x += size)
        VLine(p, std::floor(x), r.top(), r.bottom(), kMid);
    for (double y = r.top() + size; y < r.bottom(); y += size)
        HLine(p, r.left(), r.right(), std::floor(y), kMid);
    p.restore();
}

// ---------------------------------------------------------------------------------------------
// A small solid modeller for the pictures drawn in perspective: convex solids of flat faces,
// back faces dropped, solids painted from the farthest to the nearest, each face shaded by its
// angle to the light and outlined.

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(Vec3 a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Unit(Vec3 a) {
    return a * (1.0 / std::sqrt(Dot(a, a)));
}

// A pinhole camera: world y is up.
struct Camera {
    Vec3 eye, right, up, forward;
    double focal;
    QPointF centre;
    Camera(Vec3 eyeAt, Vec3 target, double f, QPointF screenCentre)
        : eye(eyeAt), focal(f), centre(screenCentre) {
        forward = Unit(target - eyeAt);
        right = Unit(Cross(forward, Vec3{0, 1, 0}));
        up = Cross(right, forward);
    }
    QPointF project(Vec3 p) const {
        const Vec3 d = p - eye;
        const double z = Dot(d, forward);
        return {centre.x() + focal * Dot(d, right) / z, centre.y() - focal * Dot(d, up) / z};
    }
    double distance(Vec3 p) const { return Dot(p - eye, forward); }
    // Chooses the scale and the centre so that the given points fill the frame.
    void fit(const std::vector<Vec3>& points, const QRectF& frame) {
        focal = 1;
        centre = {0, 0};
        QRectF box;
        for (const Vec3& v : points) {
            const QPointF q = project(v);
            box = box.isNull() ? QRectF(q, QSizeF(1e-9, 1e-9)) : box.united(QRectF(q, QSizeF(1e-9, 1e-9)));
        }
        focal = std::min(frame.width() / box.width(), frame.height() / box.height());
        centre = frame.center() - box.center() * focal;
    }
};

struct Face {
    std::vector<Vec3> points;  // counter-clockwise seen from outside
    QColor color;
    double line = 0.8;
    QColor ink = kInk;
};

struct Solid {
    std::vector<Face> faces;
    Vec3 centre;
};

// Light from the upper left and in front; ceilings are lit from below.
const Vec3 kLightDir = Unit(Vec3{-0.5, 0.8, 0.6});
const Vec3 kLightFromBelow = Unit(Vec3{-0.5, -0.8, -0.4});

QColor Lit(const QColor& base, Vec3 normal, Vec3 light = kLightDir) {
    const double l = std::max(0.0, Dot(Unit(normal), light));
    const double k = 0.6 + 0.4 * l;
    return QColor::fromRgbF(static_cast<float>(std::min(1.0, base.redF() * k + 0.05 * l)),
                            static_cast<float>(std::min(1.0, base.greenF() * k + 0.05 * l)),
                            static_cast<float>(std::min(1.0, base.blueF() * k + 0.05 * l)));
}

void DrawSolids(QPainter& p, const Camera& cam, std::vector<Solid> solids, bool sortByDistance = true,
                Vec3 light = kLightDir) {
    if (sortByDistance)
        std::sort(solids.begin(), solids.end(), [&](const Solid& a, const Solid& b) {
            return Dot(a.centre - cam.eye, a.centre - cam.eye) > Dot(b.centre - cam.eye, b.centre - cam.eye);
        });
    for (const Solid& s : solids) {
        for (const Face& f : s.faces) {
            const Vec3 n = Cross(f.points[1] - f.points[0], f.points[2] - f.points[0]);
            if (Dot(n, cam.eye - f.points[0]) <= 0) continue;
            QVector<QPointF> screen;
            for (const Vec3& v : f.points) screen << cam.project(v);
            Shape(p, PolyPath(screen), Lit(f.color, n, light), f.line, f.ink);
        }
    }
}

// A prism: the convex polygon (a, b) in the plane of axes A and B at origin, extruded along E
// by length. Its faces are turned to face outwards whatever the polygon's direction.
Solid Prism(const std::vector<QPointF>& outline, Vec3 origin, Vec3 A, Vec3 B, Vec3 E, double length,
            const QColor& color, double capLine = 0.8, double sideLine = 0.5,
            const QColor& sideInk = kInkSoft) {
    Solid s;
    std::vector<Vec3> nearCap, farCap;
    Vec3 sum;
    for (const QPointF& q : outline) {
        const Vec3 v = origin + A * q.x() + B * q.y();
        nearCap.push_back(v);
        farCap.push_back(v + E * length);
        sum = sum + v;
    }
    s.centre = sum * (1.0 / outline.size()) + E * (length / 2);
    s.faces.push_back({nearCap, color, capLine, kInk});
    s.faces.push_back({farCap, color, capLine, kInk});
    const size_t n = outline.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        s.faces.push_back({{nearCap[i], nearCap[j], farCap[j], farCap[i]}, color, sideLine, sideInk});
    }
    for (Face& f : s.faces) {
        Vec3 mid;
        for (const Vec3& v : f.points) mid = mid + v;
        mid = mid * (1.0 / f.points.size());
        const Vec3 normal = Cross(f.points[1] - f.points[0], f.points[2] - f.points[0]);
        if (Dot(normal, mid - s.centre) < 0) std::reverse(f.points.begin(), f.points.end());
    }
    return s;
}

// An axis-aligned box from corner lo to corner hi.
Solid Block(Vec3 lo, Vec3 hi, const QColor& color, double line = 0.7) {
    const std::vector<QPointF> rect = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    return Prism(rect, {0, 0, lo.z}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, hi.z - lo.z, color, line, line, kInk);
}

// A rectangle with its corners cut, for rounded-looking profiles.
std::vector<QPointF> Chamfered(double w, double h, double c) {
    return {{c, 0}, {w - c, 0}, {w, c}, {w, h - c}, {w - c, h}, {c, h}, {0, h - c}, {0, c}};
}

// ---------------------------------------------------------------------------------------------
// The pictures.

// A kitchen sink in its worktop above a wash-basin on a pedestal.
void DrawMoika(QPainter& p, int w, int h) {
    // The kitchen sink.
    Tiles(p, QRectF(0, 0, w, 52), 14);
    // Worktop, seen a little from above, and its front edge.
    Poly(p, {{6.5, 50.5}, {162.5, 50.5}, {166.5, 68.5}, {2.5, 68.5}}, kLight);
    Box(p, 2, 68, 165, 6, kMid);
    // The bowl let into the worktop.
    QPainterPath rim;
    rim.addRoundedRect(QRectF(46.5, 53.5, 76, 13), 5, 5);
    Shape(p, rim, kPaper);
    QPainterPath bowl;
    bowl.addRoundedRect(QRectF(50.5, 55.5, 68, 9), 4, 4);
    Shape(p, bowl, Lin(0, 55, 0, 65, {{0, kShade}, {0.6, kMid}, {1, kLight}}), 0.8);
    Oval(p, 84.5, 62, 3, 1.3, kDeep, 0.6);
    // Gooseneck tap with its lever.
    QPainterPath tap;
    tap.moveTo(84.5, 53);
    tap.lineTo(84.5, 26);
    tap.cubicTo(84.5, 12, 103.5, 12, 103.5, 26);
    tap.lineTo(103.5, 33);
    Tube(p, tap, 4.0);
    Box(p, 80, 48, 10, 6, Lin(80, 0, 90, 0, {{0, kPaper}, {1, kMid}}));
    Line(p, 89, 47.5, 96, 44.5, 2.6);
    Line(p, 89, 47.5, 96, 44.5, 1.0, kLight);
    // Base cabinet with two doors and a plinth.
    Box(p, 6, 73, 157, 26, kWall);
    Box(p, 9, 75, 74, 21, Lin(0, 75, 0, 96, {{0, kPaper}, {1, kLight}}), 0.9);
    Box(p, 86, 75, 74, 21, Lin(0, 75, 0, 96, {{0, kPaper}, {1, kLight}}), 0.9);
    Box(p, 75, 80, 3, 9, kMid, 0.8);
    Box(p, 91, 80, 3, 9, kMid, 0.8);
    HLine(p, 0, w, 99, kInkSoft);

    // The wash-basin.
    const int top = 101;
    Tiles(p, QRectF(0, top, w, 86), 14);
    p.fillRect(QRectF(0, top + 86, w, h - top - 86), kFloor);
    HLine(p, 0, w, top + 86, kInkSoft);
    // Shadow on the floor, pedestal and bowl.
    Oval(p, 86, 195, 22, 3, QColor(0, 0, 0, 28), 0);
    QPainterPath pedestal;
    pedestal.moveTo(73.5, 162);
    pedestal.lineTo(70.5, 195.5);
    pedestal.lineTo(98.5, 195.5);
    pedestal.lineTo(95.5, 162);
    Shape(p, pedestal, Cylinder(70, 0, 99, 0, kPaper, kMid));
    QPainterPath basin;
    basin.moveTo(36.5, 141);
    basin.cubicTo(38.5, 156, 58.5, 166, 84.5, 166);
    basin.cubicTo(110.5, 166, 130.5, 156, 132.5, 141);
    basin.closeSubpath();
    Shape(p, basin, Lin(0, 141, 0, 166, {{0, kPaper}, {1, kMid}}));
    QPainterPath top1;
    top1.addRoundedRect(QRectF(36.5, 131.5, 96, 13), 6, 6);
    Shape(p, top1, kPaper);
    Oval(p, 84.5, 139, 38, 4.6, Lin(0, 134, 0, 144, {{0, kShade}, {1, kLight}}), 0.8);
    // Mixer tap on the back of the rim.
    QPainterPath mixer;
    mixer.moveTo(84.5, 134);
    mixer.lineTo(84.5, 121);
    mixer.quadTo(84.5, 118, 88.5, 118);
    mixer.lineTo(94.5, 118);
    Tube(p, mixer, 4.0);
    Line(p, 81, 118.5, 76, 114.5, 2.6);
    Line(p, 81, 118.5, 76, 114.5, 1.0, kLight);
}

// A roll-top bath on four feet.
void DrawVanna(QPainter& p, int w, int h) {
    Tiles(p, QRectF(0, 0, w, 80), 16);
    p.fillRect(QRectF(0, 80, w, h - 80), kFloor);
    HLine(p, 0, w, 80, kInkSoft);
    Oval(p, 80, 93, 62, 4, QColor(0, 0, 0, 26), 0);
    // Feet.
    for (double x : {34.0, 120.0}) {
        QPainterPath foot;
        foot.moveTo(x - 3, 76);
        foot.cubicTo(x - 5, 84, x - 8, 89, x - 9, 93);
        foot.lineTo(x + 1, 93);
        foot.cubicTo(x + 1, 88, x + 3, 82, x + 5, 76);
        Shape(p, foot, kMid, 0.9);
    }
    // Body, with the rolled rim seen a little from above.
    QPainterPath body;
    body.moveTo(12.5, 38);
    body.cubicTo(12.5, 58, 20.5, 78, 36.5, 79.5);
    body.lineTo(123.5, 79.5);
    body.cubicTo(139.5, 78, 147.5, 58, 147.5, 38);
    body.closeSubpath();
    Shape(p, body, Lin(0, 38, 0, 80, {{0, kPaper}, {0.5, kLight}, {1, kShade}}));
    QPainterPath rim;
    rim.addRoundedRect(QRectF(9.5, 29.5, 141, 14), 7, 7);
    Shape(p, rim, kPaper);
    QPainterPath inside;
    inside.addRoundedRect(QRectF(16.5, 32.5, 127, 8), 4, 4);
    Shape(p, inside, Lin(0, 32, 0, 41, {{0, kShade}, {1, kLight}}), 0.8);
    Oval(p, 26, 38, 2.5, 1.1, kDeep, 0.6);
    // Mixer and spout at the far end.
    QPainterPath spout;
    spout.moveTo(134.5, 32);
    spout.lineTo(134.5, 20);
    spout.quadTo(134.5, 15, 129.5, 15);
    spout.lineTo(124.5, 15);
    spout.lineTo(124.5, 19);
    Tube(p, spout, 3.6);
    for (double x : {129.0, 140.0}) {
        Line(p, x, 25.5, x, 31.5, 2.6);
        Oval(p, x, 24.5, 2.6, 1.5, kLight, 0.8);
    }
}

// A close-coupled flush cistern, and below it a high-mounted cistern on brackets with its pipe.
void DrawSmivbachok(QPainter& p, int w, int h) {
    // The low cistern on the pan.
    Tiles(p, QRectF(0, 0, w, 100), 14);
    p.fillRect(QRectF(0, 100, w, 20), kFloor);
    HLine(p, 0, w, 100, kInkSoft);
    Oval(p, 74, 116, 30, 3, QColor(0, 0, 0, 26), 0);
    // Pan: bowl seen from the side, the foot narrowing to the floor.
    QPainterPath pan;
    pan.moveTo(46.5, 72);
    pan.lineTo(112.5, 72);
    pan.cubicTo(112.5, 86, 100.5, 92, 90.5, 94);
    pan.lineTo(92.5, 115.5);
    pan.lineTo(58.5, 115.5);
    pan.lineTo(58.5, 92);
    pan.cubicTo(50.5, 90, 46.5, 84, 46.5, 72);
    Shape(p, pan, Lin(0, 72, 0, 116, {{0, kPaper}, {1, kMid}}));
    Box(p, 42, 67, 74, 6, kPaper);  // seat
    // The cistern: lid, body, push button.
    Box(p, 40, 20, 56, 48, Lin(40, 0, 96, 0, {{0, kPaper}, {0.7, kLight}, {1, kMid}}));
    Box(p, 37, 15, 62, 7, kPaper);
    Oval(p, 68, 14.5, 7, 2, kMid, 0.9);
    Line(p, 44.5, 60.5, 91.5, 60.5, 0.7, kShade);
    HLine(p, 0, w, 120, kInkSoft);

    // The high-mounted cistern with its flush pipe and chain.
    const int top = 121;
    p.fillRect(QRectF(0, top, w, h - top), kWall);
    p.fillRect(QRectF(0, 210, w, h - 210), kFloor);
    HLine(p, 0, w, 210, kInkSoft);
    // Brackets under the cistern.
    for (double x : {58.0, 88.0}) Poly(p, {{x, 141.5}, {x + 4, 141.5}, {x + 4, 152.5}}, kMid, 0.9);
    Box(p, 50, 128, 50, 14, Lin(0, 128, 0, 142, {{0, kLight}, {1, kShade}}));
    HLine(p, 51, 99, 131, kInkSoft);
    // Pull chain with its handle.
    Pen(p, 0.8, kInkSoft);
    p.setBrush(Qt::NoBrush);
    for (double y = 143; y < 178; y += 3) p.drawEllipse(QPointF(96.5, y), 0.9, 1.5);
    Line(p, 92.5, 134.5, 97.5, 134.5, 1.2);
    Oval(p, 96.5, 181, 1.6, 3.2, kMid, 0.9);
    // Flush pipe down to the pan.
    QPainterPath pipe;
    pipe.moveTo(63, 142);
    pipe.lineTo(63, 186);
    pipe.quadTo(63, 190, 67, 190);
    pipe.lineTo(71, 190);
    Tube(p, pipe, 3.2);
    QPainterPath pan2;
    pan2.moveTo(62.5, 189);
    pan2.lineTo(100.5, 189);
    pan2.cubicTo(100.5, 197, 94.5, 200, 88.5, 201);
    pan2.lineTo(89.5, 208.5);
    pan2.lineTo(71.5, 208.5);
    pan2.lineTo(71.5, 200);
    pan2.cubicTo(65.5, 199, 62.5, 195, 62.5, 189);
    Shape(p, pan2, Lin(0, 189, 0, 209, {{0, kPaper}, {1, kMid}}), 0.9);
    Box(p, 60, 186, 43, 4, kPaper, 0.9);
}

// A shape drawn on a plane of the scene: the points (a, b) of path at origin + A a + B b.
QPainterPath OnPlane(const Camera& cam, const QPainterPath& path, Vec3 origin, Vec3 A, Vec3 B) {
    QPainterPath out;
    for (const QPolygonF& poly : path.toSubpathPolygons()) {
        QVector<QPointF> screen;
        for (const QPointF& q : poly) screen << cam.project(origin + A * q.x() + B * q.y());
        out.addPolygon(QPolygonF(screen));
        out.closeSubpath();
    }
    return out;
}

// A round bar along E from origin: an octagonal prism.
Solid Bar(Vec3 origin, Vec3 A, Vec3 B, Vec3 E, double radius, double length, const QColor& color) {
    std::vector<QPointF> octagon;
    for (int k = 0; k < 8; ++k) {
        const double a = (k + 0.5) * M_PI / 4;
        octagon.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return Prism(octagon, origin, A, B, E, length, color, 0.7, 0.35, kInkSoft);
}

// A cast-iron sectional radiator standing against the wall z = 0 on the floor y = 0, its
// sections along x; sizes in millimetres.
void DrawRadiator(QPainter& p, const Camera& cam, int w, int h, int sections, double height) {
    const Vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    const double pitch = 93, thick = 78, depth = 140, lift = 90;
    // Wall and floor.
    p.fillRect(QRectF(0, 0, w, h), kWall);
    const QPointF f1 = cam.project({-2000, 0, 0}), f2 = cam.project({4000, 0, 0});
    Shape(p, PolyPath({f1, f2, {f2.x(), h + 10.0}, {f1.x(), h + 10.0}}), kFloor, 0);
    Line(p, f1.x(), f1.y(), f2.x(), f2.y(), 0.8, kInkSoft);

    // Painted from the right-hand end, the far one, to the left: feet, then each section with
    // the hubs that join it to its left-hand neighbour, then the pipes.
    std::vector<Solid> solids;
    const QColor iron(0xee, 0xf0, 0xf2);
    const double gap = pitch - thick;
    for (int i : {1, sections - 2})
        solids.push_back(Block({i * pitch + 20, 0, 30}, {i * pitch + 70, lift, 110}, kShade, 0.7));
    for (int i = sections - 1; i >= 0; --i) {
        solids.push_back(Prism(Chamfered(depth, height, 26), {i * pitch + gap / 2, lift, 0}, Z, Y, X, thick,
                               iron, 0.9, 0.35, kInkSoft));
        for (double y : {lift + 45.0, lift + height - 45.0})
            solids.push_back(Bar({i * pitch - gap / 2 - 2, y, depth / 2}, Y, Z, X, 26, gap + 4, iron));
    }
    for (double y : {lift + height - 45.0, lift + 45.0})
        solids.push_back(Bar({-1500, y, depth / 2}, Y, Z, X, 14, 1490, kLight));
    DrawSolids(p, cam, solids, false);
    // The groove down the front of each section.
    for (int i = 0; i < sections; ++i) {
        const double x = i * pitch + pitch / 2;
        const QPointF a = cam.project({x, lift + 80, depth}), b = cam.project({x, lift + height - 80, depth});
        Line(p, a.x(), a.y(), b.x(), b.y(), 0.8, kInkSoft);
    }
    // The slot through the middle of the nearest section, where its end face shows.
    const Vec3 camSide = cam.eye - Vec3{0, 0, 0};
    if (camSide.x < (pitch - thick) / 2) {
        QPainterPath slot;
        slot.addRoundedRect(QRectF(depth * 0.36, height * 0.2, depth * 0.28, height * 0.6), depth * 0.14,
                            depth * 0.14);
        Shape(p, OnPlane(cam, slot, {(pitch - thick) / 2, lift, 0}, Z, Y), kWall, 0.8);
    }
}

// A tall cast-iron sectional radiator, seen nearly from the front.
void DrawChugunradiator(QPainter& p, int w, int h) {
    Camera cam({-500, 1000, 2400}, {230, 360, 60}, 1, {0, 0});
    cam.fit({{0, 0, 0}, {5 * 93, 0, 140}, {0, 678, 140}, {5 * 93, 678, 0}, {-250, 300, 0}},
            QRectF(8, 12, w - 24, h - 30));
    DrawRadiator(p, cam, w, h, 5, 588);
}

// A low cast-iron sectional radiator in perspective.
void DrawChugunradiatori(QPainter& p, int w, int h) {
    Camera cam({-800, 1200, 1500}, {520, 240, 60}, 1, {0, 0});
    cam.fit({{0, 0, 0}, {930, 0, 140}, {0, 478, 140}, {930, 478, 0}}, QRectF(14, 22, w - 24, h - 40));
    DrawRadiator(p, cam, w, h, 10, 388);
}

// A ceiling rosette in the plane: a boss, a ring of leaves and a beaded rim; radius 1.
QPainterPath RosettePetals(int count, double inner, double outer, double width) {
    QPainterPath petals;
    for (int k = 0; k < count; ++k) {
        const double a = 2 * M_PI * k / count;
        const QPointF dir(std::cos(a), std::sin(a)), side(-std::sin(a), std::cos(a));
        const QPointF base = dir * inner, tip = dir * outer;
        const QPointF mid = dir * ((inner + outer) / 2);
        QPainterPath leaf;
        leaf.moveTo(base);
        leaf.quadTo(mid + side * width, tip);
        leaf.quadTo(mid - side * width, base);
        petals.addPath(leaf);
    }
    return petals;
}

// Looking up at a coffered ceiling: square coffers between crossing beams, a rosette in each.
void DrawKessonpotolok(QPainter& p, int w, int h) {
    const Vec3 X{1, 0, 0}, Z{0, 0, 1};
    const double H = 2.0, D = 0.24, B = 0.2, P = 1.1;
    const Camera cam({0.55, -3.5, -1.0}, {0.55, 2.0, 2.6}, 300, {w / 2.0, h / 2.0 + 4});
    const QColor plaster(0xfb, 0xfb, 0xf9);
    // The slab between the beams, and on it each coffer's moulding and rosette.
    p.fillRect(QRectF(0, 0, w, h), Lit(plaster, {0, -1, 0}, kLightFromBelow));
    for (int row = 0; row < 9; ++row) {
        for (int col = -9; col <= 8; ++col) {
            const double x0 = col * P + B / 2, z0 = 1.0 + row * P + B / 2, s = P - B;
            QPainterPath frame;
            frame.addRect(QRectF(0.07 * s, 0.07 * s, 0.86 * s, 0.86 * s));
            Shape(p, OnPlane(cam, frame, {x0, H + D, z0}, X, Z), Qt::NoBrush, 0.6, kInkSoft);
            QPainterPath boss;
            boss.addEllipse(QPointF(s / 2, s / 2), 0.08, 0.08);
            Shape(p,
                  OnPlane(cam, RosettePetals(8, 0.06, 0.3, 0.3).translated(s / 2, s / 2), {x0, H + D, z0}, X,
                          Z),
                  kMid, 0.5, kInkSoft);
            Shape(p, OnPlane(cam, boss, {x0, H + D, z0}, X, Z), kLight, 0.6);
        }
    }
    // The beams: junction blocks and the pieces between them.
    std::vector<Solid> beams;
    for (int row = 0; row <= 9; ++row) {
        for (int col = -9; col <= 9; ++col) {
            const double x = col * P, z = 1.0 + row * P;
            beams.push_back(Block({x - B / 2, H, z - B / 2}, {x + B / 2, H + D, z + B / 2}, plaster, 0.6));
            if (col < 9)
                beams.push_back(
                    Block({x + B / 2, H, z - B / 2}, {x + P - B / 2, H + D, z + B / 2}, plaster, 0.6));
            if (row < 9)
                beams.push_back(
                    Block({x - B / 2, H, z + B / 2}, {x + B / 2, H + D, z + P - B / 2}, plaster, 0.6));
        }
    }
    DrawSolids(p, cam, beams, true, kLightFromBelow);
}

// Looking up at a ribbed floor slab: ribs running away from the eye, a cross girder in front.
void DrawRebristperekritiya(QPainter& p, int w, int h) {
    const Vec3 X{1, 0, 0}, Z{0, 0, 1};
    const double H = 2.2, R = 0.3, B = 0.14, P = 0.7;
    const Camera cam({0.25, 0, 0}, {0, 1.4, 4.4}, 120, {w / 2.0, h / 2.0 + 10});
    p.fillRect(QRectF(0, 0, w, h), Lit(kConcrete, {0, -1, 0}, kLightFromBelow));
    // Faint formwork joints on the slab between the ribs.
    for (double z = 1.6; z < 30; z += 1.2) {
        const QPointF a = cam.project({-6, H, z}), b = cam.project({6, H, z});
        Line(p, a.x(), a.y(), b.x(), b.y(), 0.4, kConcreteShade);
    }
    (void)X;
    (void)Z;
    std::vector<Solid> ribs;
    for (int k = -7; k <= 7; ++k) {
        const double x = k * P;
        ribs.push_back(Block({x - B / 2, H - R, 1.9}, {x + B / 2, H, 40}, kConcrete, 0.6));
    }
    ribs.push_back(Block({-8, H - 0.55, 1.2}, {8, H, 1.9}, kConcrete, 0.7));
    DrawSolids(p, cam, ribs, true, kLightFromBelow);
}

// Wooden tongue-and-groove boarding, and below it the section through three boards.
void DrawVagonka(QPainter& p, int w, int h) {
    const int bottom = 64, pitch = 16;
    for (int k = 0; k * pitch < w; ++k) {
        const double x = k * pitch - 5;
        QRectF board(x, 0, pitch, bottom);
        Shape(p, PolyPath({board.topLeft(), board.topRight(), board.bottomRight(), board.bottomLeft()}),
              Lin(x, 0, x + pitch, 0, {{0, kWoodMid}, {0.25, kWood}, {0.7, kWood}, {1, kWoodMid}}), 0);
        Grain(p, board.adjusted(2, 0, -2, 0), 3, 17u + static_cast<unsigned>(k) * 7u);
        // The joint: a chamfer in shadow and the edge in light.
        p.fillRect(QRectF(x, 0, 2, bottom), kWoodShade);
        VLine(p, x, 0, bottom, kInkSoft);
        if (k % 3 == 1) Oval(p, x + 9, 18 + (k % 2) * 24, 1.6, 2.4, kWoodShade, 0.6, kWoodLine);
    }
    HLine(p, 0, w, bottom, kInk);
    // The section, three boards joined.
    const double y0 = 74, t = 10, bw = 56, x0 = -14;
    for (int k = 0; k < 3; ++k) {
        const double x = x0 + k * bw;
        QPainterPath s;
        s.moveTo(x + 2, y0);
        s.lineTo(x + bw - 2, y0);
        s.lineTo(x + bw, y0 + 2);
        s.lineTo(x + bw, y0 + 3.5);
        s.lineTo(x + bw + 6, y0 + 3.5);
        s.lineTo(x + bw + 6, y0 + 6.5);
        s.lineTo(x + bw, y0 + 6.5);
        s.lineTo(x + bw, y0 + t);
        s.lineTo(x, y0 + t);
        s.lineTo(x, y0 + 6.5);
        s.lineTo(x + 6, y0 + 6.5);
        s.lineTo(x + 6, y0 + 3.5);
        s.lineTo(x, y0 + 3.5);
        s.lineTo(x, y0 + 2);
        s.closeSubpath();
        Shape(p, s, kWood, 0);
        p.save();
        p.setClipPath(s);
        for (double d = -20; d < bw + 20; d += 3.5) Line(p, x + d, y0 + t, x + d + 10, y0, 0.5, kWoodLine);
        p.restore();
        Shape(p, s, Qt::NoBrush, 0.9);
    }
    // A leader from the joint to the face above.
    Line(p, x0 + bw + 3, y0 - 1, x0 + bw + 3, y0 - 8, 0.6, kInkSoft);
    Line(p, x0 + 2 * bw + 3, y0 - 1, x0 + 2 * bw + 3, y0 - 8, 0.6, kInkSoft);
    (void)h;
}

// The corner of a log wall: two walls receding from the corner, the logs' ends crossing there.
void DrawBrevno(QPainter& p, int w, int h) {
    const double corner = 82, horizon = 40, leftVp = -260, rightVp = 430, pitch = 11.5, top = 2, ground = 86;
    p.fillRect(QRectF(0, ground, w, h - ground), QColor(0xe6, 0xea, 0xe0));
    HLine(p, 0, w, ground, kInkSoft);
    auto atLeft = [&](double y, double x) {
        return horizon + (y - horizon) * (x - leftVp) / (corner - leftVp);
    };
    auto atRight = [&](double y, double x) {
        return horizon + (y - horizon) * (rightVp - x) / (rightVp - corner);
    };
    auto log = [&](double y1, double y2, double xa, double xb, bool left) {
        const double ya1 = left ? atLeft(y1, xa) : atRight(y1, xb),
                     ya2 = left ? atLeft(y2, xa) : atRight(y2, xb);
        const double farX = left ? xa : xb, nearX = left ? xb : xa;
        QPainterPath band;
        band.moveTo(nearX, y1);
        band.lineTo(farX, ya1);
        band.lineTo(farX, ya2);
        band.lineTo(nearX, y2);
        band.closeSubpath();
        Shape(p, band, Lin(0, y1, 0, y2, {{0, kWoodMid}, {0.3, kWood}, {0.55, kWood}, {1, kWoodShade}}), 0.8);
        Grain(p, QRectF(std::min(farX, nearX), std::min(y1, ya1) + 3, std::abs(farX - nearX), 4), 1, 5u,
              false);
    };
    p.save();
    p.setClipRect(QRectF(0, 0, w, ground));
    // Left wall, its logs half a log higher than those of the right wall.
    for (int k = -1; k < 8; ++k) {
        const double y = top + pitch / 2 + k * pitch;
        log(y, y + pitch, 0, corner, true);
    }
    for (int k = 0; k < 8; ++k) {
        const double y = top + k * pitch;
        log(y, y + pitch, corner, w, false);
    }
    // The ends at the corner: right-wall logs reach out to the left, left-wall logs to the right.
    for (int k = 0; k < 15; ++k) {
        const bool rightWall = k % 2 == 0;
        const double y = top + (k / 2) * pitch + (rightWall ? 0 : pitch / 2);
        if (y + pitch > ground + 2) break;
        const double reach = 10;
        const double x1 = rightWall ? corner - reach : corner, x2 = rightWall ? corner : corner + reach;
        Shape(p, PolyPath({{x1, y + 0.5}, {x2, y + 0.5}, {x2, y + pitch - 0.5}, {x1, y + pitch - 0.5}}),
              Lin(0, y, 0, y + pitch, {{0, kWoodMid}, {0.35, kWood}, {1, kWoodShade}}), 0.8);
        const double ex = rightWall ? x1 : x2;
        Oval(p, ex, y + pitch / 2, 3.6, pitch / 2 - 0.3, QColor(0xef, 0xdc, 0xbb), 0.8);
        Oval(p, ex, y + pitch / 2, 2.2, pitch / 2 - 2.2, Qt::NoBrush, 0.5, kWoodLine);
        Oval(p, ex, y + pitch / 2, 0.9, 1.2, kWoodLine, 0);
    }
    p.restore();
    HLine(p, 0, w, ground, kInkSoft);
}

// A sheet seen from above at an angle: its profile along the front edge, its ribs running back
// along depth; each strip of the surface shaded by its slope.
void DrawSheet(QPainter& p, const std::vector<QPointF>& front, QPointF depth, const QColor& color,
               double thickness) {
    const QColor light = color.lighter(108), dark = color.darker(118);
    for (size_t i = 0; i + 1 < front.size(); ++i) {
        const QPointF a = front[i], b = front[i + 1];
        const double slope = (b.y() - a.y()) / std::max(0.01, b.x() - a.x());
        const double t = std::clamp(0.5 + slope * 0.5, 0.0, 1.0);
        const QColor c = QColor::fromRgbF(static_cast<float>(light.redF() * (1 - t) + dark.redF() * t),
                                          static_cast<float>(light.greenF() * (1 - t) + dark.greenF() * t),
                                          static_cast<float>(light.blueF() * (1 - t) + dark.blueF() * t));
        p.setPen(QPen(c, 0.6));
        p.setBrush(c);
        p.drawPolygon(QPolygonF({a, b, b + depth, a + depth}));
    }
    // The cut edge along the front, showing the sheet's thickness.
    QPainterPath edge;
    edge.moveTo(front.front());
    for (const QPointF& q : front) edge.lineTo(q);
    for (auto it = front.rbegin(); it != front.rend(); ++it) edge.lineTo(*it + QPointF(0, thickness));
    edge.closeSubpath();
    Shape(p, edge, dark, 0.8);
    QPainterPath back;
    back.moveTo(front.front() + depth);
    for (const QPointF& q : front) back.lineTo(q + depth);
    Curve(p, back, 0.9);
    Line(p, front.front().x(), front.front().y(), front.front().x() + depth.x(),
         front.front().y() + depth.y(), 0.9);
    Line(p, front.back().x(), front.back().y(), front.back().x() + depth.x(), front.back().y() + depth.y(),
         0.9);
}

// A wavy asbestos-cement sheet above a trapezoidal steel sheet.
void DrawVolnistlisti(QPainter& p, int w, int h) {
    p.fillRect(QRectF(0, 0, w, h), kPaper);
    std::vector<QPointF> wave;
    for (double x = 0; x <= 104; x += 1) wave.emplace_back(8 + x, 66 + 5 * std::sin(x * 2 * M_PI / 17));
    DrawSheet(p, wave, QPointF(42, -54), QColor(0xe4, 0xe4, 0xe0), 3);
    // The steel sheet's trapezoids: top, slope, bottom, slope.
    std::vector<QPointF> trap;
    double x = 6;
    trap.emplace_back(x, 142);
    for (int k = 0; k < 5; ++k) {
        trap.emplace_back(x + 4, 142);
        trap.emplace_back(x + 8, 133);
        trap.emplace_back(x + 15, 133);
        trap.emplace_back(x + 19, 142);
        x += 21;
    }
    trap.emplace_back(x + 2, 142);
    DrawSheet(p, trap, QPointF(42, -54), QColor(0xd8, 0xe1, 0xea), 2);
    (void)h;
}

// A stucco rosette, lit from the upper left: boss, two rings of leaves, beads round the rim.
void DrawRosette(QPainter& p, QPointF c, double r) {
    QRadialGradient lightFall(c - QPointF(0.4 * r, 0.4 * r), 1.8 * r);
    lightFall.setColorAt(0, kPaper);
    lightFall.setColorAt(1, kShade);
    Oval(p, c.x() + 0.04 * r, c.y() + 0.05 * r, r, r, QColor(0, 0, 0, 30), 0);  // shadow on the ceiling
    Oval(p, c.x(), c.y(), r, r, lightFall, 0.9);
    Oval(p, c.x(), c.y(), 0.86 * r, 0.86 * r, Qt::NoBrush, 0.7, kInkSoft);
    const int beads = std::max(16, static_cast<int>(r * 0.9));
    for (int k = 0; k < beads; ++k) {
        const double a = 2 * M_PI * k / beads;
        Oval(p, c.x() + 0.93 * r * std::cos(a), c.y() + 0.93 * r * std::sin(a), 0.045 * r, 0.045 * r, kLight,
             0.5);
    }
    p.save();
    p.translate(c);
    Shape(p, RosettePetals(12, 0.3 * r, 0.82 * r, 0.22 * r), lightFall, 0.8);
    for (int k = 0; k < 12; ++k) {
        const double a = 2 * M_PI * k / 12;
        Line(p, 0.36 * r * std::cos(a), 0.36 * r * std::sin(a), 0.7 * r * std::cos(a), 0.7 * r * std::sin(a),
             0.5, kInkSoft);
    }
    p.rotate(15);
    Shape(p, RosettePetals(12, 0.14 * r, 0.42 * r, 0.12 * r), lightFall, 0.7);
    p.restore();
    QRadialGradient boss(c - QPointF(0.06 * r, 0.06 * r), 0.2 * r);
    boss.setColorAt(0, kPaper);
    boss.setColorAt(1, kMid);
    Oval(p, c.x(), c.y(), 0.16 * r, 0.16 * r, boss, 0.8);
}

// A ceiling seen from below: cornice round the edge, a moulded panel, a rosette in the middle.
void DrawLeppotolok(QPainter& p, int w, int h) {
    p.fillRect(QRectF(0, 0, w, h), QColor(0xfa, 0xfa, 0xf8));
    // The cornice: stepped bands with a row of eggs between them.
    for (int k = 0; k < 3; ++k) {
        const double m = 2 + k * 5;
        const QColor tone = k == 0 ? kMid : k == 1 ? kLight : kPaper;
        Box(p, m, m, w - 2 * m, h - 2 * m, tone, k == 2 ? 0.9 : 0.7, k == 2 ? kInk : kInkSoft);
    }
    for (double x = 14; x < w - 12; x += 7) {
        Oval(p, x, 9.5, 2.2, 1.6, kPaper, 0.5, kInkSoft);
        Oval(p, x, h - 9.5, 2.2, 1.6, kPaper, 0.5, kInkSoft);
    }
    for (double y = 16; y < h - 14; y += 7) {
        Oval(p, 9.5, y, 1.6, 2.2, kPaper, 0.5, kInkSoft);
        Oval(p, w - 9.5, y, 1.6, 2.2, kPaper, 0.5, kInkSoft);
    }
    // The moulded panel with its corner leaves.
    QPainterPath panel;
    panel.addRoundedRect(QRectF(24.5, 24.5, w - 49, h - 49), 9, 9);
    Shape(p, panel, Qt::NoBrush, 2.6, kMid);
    Shape(p, panel, Qt::NoBrush, 0.7, kInkSoft);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(28.5, 28.5, w - 57, h - 57), 7, 7);
    Shape(p, inner, Qt::NoBrush, 0.7, kInkSoft);
    for (const QPointF corner :
         {QPointF(24, 24), QPointF(w - 24, 24), QPointF(24, h - 24), QPointF(w - 24, h - 24)}) {
        const double sx = corner.x() < w / 2 ? 1 : -1, sy = corner.y() < h / 2 ? 1 : -1;
        p.save();
        p.translate(corner);
        p.scale(sx, sy);
        QPainterPath leaf;
        leaf.moveTo(0, 0);
        leaf.quadTo(9, 1, 13, 6);
        leaf.quadTo(6, 7, 0, 0);
        leaf.moveTo(0, 0);
        leaf.quadTo(1, 9, 6, 13);
        leaf.quadTo(7, 6, 0, 0);
        Shape(p, leaf, kLight, 0.6);
        p.restore();
    }
    DrawRosette(p, QPointF(w / 2.0, h / 2.0), 27);
}

// A round stucco ceiling rosette.
void DrawLepizdeliya(QPainter& p, int w, int h) {
    p.fillRect(QRectF(0, 0, w, h), QColor(0xfa, 0xfa, 0xf8));
    DrawRosette(p, QPointF(w / 2.0 - 1, h / 2.0 - 1), 66);
}

// A steel bar between two points: an ink outline with a grey core.
void Bar2(QPainter& p, double x1, double y1, double x2, double y2, double width = 3.0) {
    QPainterPath path;
    path.moveTo(x1, y1);
    path.lineTo(x2, y2);
    Tube(p, path, width, kMid);
}

// A fire-escape ladder on a wall, a parapet railing on a roof edge, a wire-mesh panel in its frame.
void DrawProstreshetki(QPainter& p, int w, int h) {
    // The ladder beside the wall, with its hoops.
    p.fillRect(QRectF(56, 0, 8, h), kBrick);
    for (double y = 4; y < h; y += 4) HLine(p, 56, 64, y, kMortar);
    VLine(p, 56, 0, h, kInkSoft);
    VLine(p, 64, 0, h, kInkSoft);
    for (double y = 14; y < h - 4; y += 38) Bar2(p, 46, y, 60, y, 2.4);  // brackets to the wall
    for (double y = 10; y < h - 2; y += 8) Bar2(p, 22, y, 46, y, 2.2);   // rungs
    Bar2(p, 22, 0, 22, h - 3);
    Bar2(p, 46, 0, 46, h - 3);
    for (double y = 8; y < 100; y += 22) {
        QPainterPath hoop;
        hoop.moveTo(22, y);
        hoop.cubicTo(22, y + 9, 6, y + 9, 6, y);
        hoop.moveTo(46, y);
        hoop.lineTo(46, y);
        Tube(p, hoop, 2.2, kMid);
        Bar2(p, 6, y - 2, 6, y + 2, 2.2);
    }
    Bar2(p, 6, 0, 6, 96, 2.0);
    Bar2(p, 14, 0, 14, 100, 1.8);

    // The parapet railing on the roof edge.
    const double x0 = 70, x1 = w - 6;
    p.fillRect(QRectF(66, 62, w - 66, 14), kConcrete);
    HLine(p, 66, w, 62, kInk);
    HLine(p, 66, w, 75, kInkSoft);
    for (double x = x0; x <= x1 + 0.1; x += (x1 - x0) / 4) Bar2(p, x, 14, x, 62, 3.2);
    Bar2(p, x0 - 1, 14, x1 + 1, 14, 3.4);
    Bar2(p, x0, 38, x1, 38, 2.4);

    // The wire-mesh panel in an angle frame.
    const QRectF frame(72.5, 88.5, w - 82, h - 98);
    p.save();
    p.setClipRect(frame);
    p.fillRect(frame, kPaper);
    for (double d = -frame.height(); d < frame.width(); d += 7) {
        Line(p, frame.left() + d, frame.bottom(), frame.left() + d + frame.height(), frame.top(), 0.6,
             kInkSoft);
        Line(p, frame.left() + d, frame.top(), frame.left() + d + frame.height(), frame.bottom(), 0.6,
             kInkSoft);
    }
    p.restore();
    Box(p, frame.left() - 3.5, frame.top() - 3.5, frame.width() + 7, frame.height() + 7, Qt::NoBrush, 1.0);
    Box(p, frame.left() - 0.5, frame.top() - 0.5, frame.width() + 1, frame.height() + 1, Qt::NoBrush, 0.8);
    p.setBrush(kMid);
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(frame.left() - 2.5, frame.top() - 2.5, frame.width() + 5, 2));
    p.drawRect(QRectF(frame.left() - 2.5, frame.bottom() + 0.5, frame.width() + 5, 2));
    p.drawRect(QRectF(frame.left() - 2.5, frame.top() - 0.5, 2, frame.height() + 1));
    p.drawRect(QRectF(frame.right() + 0.5, frame.top() - 0.5, 2, frame.height() + 1));
}

// Balusters with a ring in the middle, between two rails.
void Balusters(QPainter& p, double x1, double x2, double step, std::function<double(double)> top,
               std::function<double(double)> bottom) {
    for (double x = x1; x <= x2 + 0.01; x += step) {
        const double t = top(x), b = bottom(x);
        Bar2(p, x, t, x, b, 2.0);
        Oval(p, x, (t + b) / 2, 2.0, 2.6, Qt::NoBrush, 0.9);
    }
}

// A balcony with its railing, and a flight of stairs with its railing.
void DrawSredniereshetki(QPainter& p, int w, int h) {
    // The balcony: wall, door opening, slab and railing.
    p.fillRect(QRectF(0, 0, w, 78), kWall);
    Box(p, 52, 0, 44, 44, kGlass, 0.8, kInkSoft);
    VLine(p, 74, 0, 44, kInkSoft);
    Poly(p, {{4, 58.5}, {w - 4.0, 58.5}, {w - 10.0, 52.5}, {10, 52.5}}, kLight, 0.9);  // top of the slab
    Box(p, 4, 58, w - 8, 6, kMid, 0.9);
    Bar2(p, 8, 22, w - 8, 22, 3.2);
    Bar2(p, 8, 50, w - 8, 50, 2.4);
    Balusters(
        p, 14, w - 14, 8, [](double) { return 23.0; }, [](double) { return 50.0; });
    Bar2(p, 8, 20, 8, 58, 3.2);
    Bar2(p, w - 8, 20, w - 8, 58, 3.2);
    HLine(p, 0, w, 78, kInkSoft);

    // The stairs: steps rising to the right, the railing along their slope.
    p.save();
    p.setClipRect(QRectF(0, 79, w, h - 79));
    const double y0 = h - 6.0, rise = 9, run = 14;
    QPainterPath steps;
    steps.moveTo(0, y0);
    double x = 8, y = y0;
    steps.lineTo(x, y);
    for (int k = 0; k < 9 && x < w; ++k) {
        y -= rise;
        steps.lineTo(x, y);
        x += run;
        steps.lineTo(x, y);
    }
    steps.lineTo(w + 1, y);
    steps.lineTo(w + 1, h + 1.0);
    steps.lineTo(0, h + 1.0);
    steps.closeSubpath();
    Shape(p, steps, Lin(0, y0, w, y, {{0, kLight}, {1, kMid}}), 0.9);
    const double slope = rise / run;
    auto nosing = [&](double at) { return y0 - rise * std::floor((at - 8) / run + 1) + 0.0; };
    auto rail = [&](double at) { return y0 - 30 - (at - 8) * slope; };
    for (double bx = 15; bx < w - 4; bx += run / 2) {
        const double b = nosing(bx);
        Bar2(p, bx, rail(bx), bx, b, 2.0);
    }
    QPainterPath hand;
    hand.moveTo(4, rail(4));
    hand.lineTo(w, rail(w));
    Tube(p, hand, 3.6, kMid);
    Bar2(p, 8, rail(8) - 2, 8, y0 - rise, 3.2);
    p.restore();
}

// A wrought-iron gate under an arch, and a louvred grille.
void DrawSlozhniereshetki(QPainter& p, int w, int h) {
    // The gate: two leaves of bars with spear heads, scrolls along the bottom.
    const double gx = 6, gw = 70, top = 18, base = h - 6.0;
    for (double x = gx + 4; x <= gx + gw - 4 + 0.1; x += 6) {
        const double dx = x - (gx + gw / 2);
        const double t = top - 12 * (1 - dx * dx / ((gw / 2) * (gw / 2)));
        Bar2(p, x, t, x, base, 1.8);
        Poly(p, {{x, t - 4}, {x + 1.8, t}, {x, t + 1.2}, {x - 1.8, t}}, kInk, 0.6);
    }
    QPainterPath arch;
    arch.moveTo(gx, top + 6);
    arch.quadTo(gx + gw / 2, top - 18, gx + gw, top + 6);
    Tube(p, arch, 2.6, kMid);
    Bar2(p, gx, top + 6, gx + gw, top + 6, 2.6);
    Bar2(p, gx, base - 14, gx + gw, base - 14, 2.6);
    for (double x = gx + 7; x < gx + gw - 4; x += 6) {
        Oval(p, x, base - 10.5, 2.6, 2.6, Qt::NoBrush, 1.1);
        Oval(p, x, base - 4.5, 2.6, 2.6, Qt::NoBrush, 1.1);
    }
    Bar2(p, gx, top + 2, gx, base + 1, 3.4);
    Bar2(p, gx + gw, top + 2, gx + gw, base + 1, 3.4);
    Bar2(p, gx + gw / 2, top + 6, gx + gw / 2, base, 2.6);
    HLine(p, 0, 84, base + 1, kInkSoft);

    // The louvred grille: slanting slats in a frame.
    const QRectF frame(90.5, 10.5, w - 98, h - 20);
    p.fillRect(frame, kDeep);
    for (double y = frame.top() + 2; y < frame.bottom() - 2; y += 5.5) {
        Poly(p, {{frame.left(), y}, {frame.right(), y}, {frame.right(), y + 4.5}, {frame.left(), y + 4.5}},
             Lin(0, y, 0, y + 4.5, {{0, kPaper}, {1, kMid}}), 0.6);
    }
    Box(p, frame.left() - 3.5, frame.top() - 3.5, frame.width() + 7, frame.height() + 7, Qt::NoBrush, 1.0);
    Box(p, frame.left() - 0.5, frame.top() - 0.5, frame.width() + 1, frame.height() + 1, Qt::NoBrush, 0.8);
}

// Joinery: white-painted frames and casings, natural wood for door leaves, glass in light blue.

// A frame member band around a rectangle: outer edge r, width b, shaded on the lower right.
void FrameBand(QPainter& p, const QRectF& r, double b, const QColor& face = kPaper,
               const QColor& line = kInk) {
    QPainterPath band;
    band.addRect(r);
    band.addRect(r.adjusted(b, b, -b, -b));
    band.setFillRule(Qt::OddEvenFill);
    Shape(p, band, Lin(r.left(), r.top(), r.right(), r.bottom(), {{0, face}, {1, face.darker(110)}}), 0.9,
          line);
}

// A glazed sash: a frame of width b round panes divided cols x rows by glazing bars.
void Sash(QPainter& p, const QRectF& r, double b, int cols, int rows, double bar = 1.6,
          const QColor& face = kPaper) {
    const QRectF glass = r.adjusted(b, b, -b, -b);
    Glass(p, glass);
    Pen(p, bar + 1.0, kInk);
    for (int c = 1; c < cols; ++c) {
        const double x = glass.left() + glass.width() * c / cols;
        p.drawLine(QPointF(x, glass.top()), QPointF(x, glass.bottom()));
    }
    for (int k = 1; k < rows; ++k) {
        const double y = glass.top() + glass.height() * k / rows;
        p.drawLine(QPointF(glass.left(), y), QPointF(glass.right(), y));
    }
    Pen(p, std::max(0.6, bar - 0.6), face);
    for (int c = 1; c < cols; ++c) {
        const double x = glass.left() + glass.width() * c / cols;
        p.drawLine(QPointF(x, glass.top()), QPointF(x, glass.bottom()));
    }
    for (int k = 1; k < rows; ++k) {
        const double y = glass.top() + glass.height() * k / rows;
        p.drawLine(QPointF(glass.left(), y), QPointF(glass.right(), y));
    }
    FrameBand(p, r, b, face);
}

// A sash swung open about its left or right edge: the free edge nearer, so taller.
void OpenSash(QPainter& p, double hingeX, double top, double bottom, double freeX, double grow,
              const QColor& face = kPaper) {
    const QPointF a(hingeX, top), b(freeX, top - grow), c(freeX, bottom + grow), d(hingeX, bottom);
    Shape(p, PolyPath({a, b, c, d}), face.darker(104), 0.9);
    const double inset = 0.18;
    auto mix = [&](QPointF u, QPointF v, double t) { return u + (v - u) * t; };
    const QPointF ia = mix(mix(a, b, inset), mix(d, c, inset), 0.07),
                  ib = mix(mix(b, a, inset), mix(c, d, inset), 0.07);
    const QPointF ic = mix(mix(c, d, inset), mix(b, a, inset), 0.07),
                  id = mix(mix(d, c, inset), mix(a, b, inset), 0.07);
    Shape(p, PolyPath({ia, ib, ic, id}), Lin(ia.x(), ia.y(), ic.x(), ic.y(), {{0, kGlass}, {1, kGlassDeep}}),
          0.8);
    Line(p, mix(ia, ic, 0.3).x(), mix(ia, ic, 0.3).y(), mix(ia, ic, 0.45).x(), mix(ia, ic, 0.38).y(), 0.9,
         QColor(255, 255, 255, 200));
}

// A door leaf with its panels: style 0 flush, 1 two panels, 2 four panels, 3 glazed upper
// part, 4 glass full height in three panes, 5 small panes.
void DoorLeaf(QPainter& p, const QRectF& r, int style, const QColor& wood, bool handleRight = true) {
    Shape(p, PolyPath({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}),
          Lin(r.left(), 0, r.right(), 0, {{0, wood.lighter(104)}, {1, wood.darker(106)}}), 1.0);
    const double m = r.width() * 0.16;
    auto panel = [&](const QRectF& q) {
        Shape(p, PolyPath({q.topLeft(), q.topRight(), q.bottomRight(), q.bottomLeft()}), wood.darker(104),
              0.7);
        const QRectF in = q.adjusted(2, 2, -2, -2);
        Shape(p, PolyPath({in.topLeft(), in.topRight(), in.bottomRight(), in.bottomLeft()}),
              Lin(in.left(), in.top(), in.right(), in.bottom(),
                  {{0, wood.lighter(106)}, {1, wood.darker(104)}}),
              0.6, kInkSoft);
    };
    const QRectF in = r.adjusted(m, m, -m, -m);
    switch (style) {
        case 0:
            Grain(p, r.adjusted(2, 2, -2, -2), 5, 11u);
            break;
        case 1:
            panel(QRectF(in.left(), in.top(), in.width(), in.height() * 0.38));
            panel(QRectF(in.left(), in.top() + in.height() * 0.45, in.width(), in.height() * 0.55));
            break;
        case 2:
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 2; ++col)
                    panel(QRectF(in.left() + col * in.width() * 0.54, in.top() + row * in.height() * 0.53,
                                 in.width() * 0.46, in.height() * 0.47));
            break;
        case 3:
            Sash(p, QRectF(in.left() - 1, in.top() - 1, in.width() + 2, in.height() * 0.6 + 2), 1, 1, 3, 1.4,
                 wood);
            panel(QRectF(in.left(), in.top() + in.height() * 0.7, in.width(), in.height() * 0.3));
            break;
        case 4:
            Sash(p, QRectF(in.left() - 1, in.top() - 1, in.width() + 2, in.height() + 2), 1, 1, 3, 1.4, wood);
            break;
        case 5:
            Sash(p, QRectF(in.left() - 1, in.top() - 1, in.width() + 2, in.height() * 0.72 + 2), 1, 2, 4, 1.4,
                 wood);
            panel(QRectF(in.left(), in.top() + in.height() * 0.8, in.width(), in.height() * 0.2));
            break;
    }
    const double hx = handleRight ? r.right() - m * 0.55 : r.left() + m * 0.55,
                 hy = r.top() + r.height() * 0.52;
    Oval(p, hx, hy, 1.6, 1.6, kMid, 0.8);
    Line(p, hx, hy, hx + (handleRight ? -5 : 5), hy, 1.8);
}

// A wall with a floor line.
void Room(QPainter& p, int w, int h, double floorY) {
    p.fillRect(QRectF(0, 0, w, floorY), kWall);
    p.fillRect(QRectF(0, floorY, w, h - floorY), kFloor);
    HLine(p, 0, w, floorY, kInkSoft);
}

// A window with separate sashes: the inner sash opened into the room, the outer one behind it.
void DrawOknarazdvizh(QPainter& p, int w, int h) {
    p.fillRect(QRectF(0, 0, w, h), kWall);
    const QRectF box(3, 4, w - 6, h - 14);
    Sash(p, box.adjusted(3, 3, -3, -3), 2, 1, 2, 1.4, QColor(0xf8, 0xf8, 0xf8));  // the outer sash
    FrameBand(p, box, 3);
    OpenSash(p, box.left() + 2, box.top() + 5, box.bottom() - 5, box.left() + 20, 4);
    Poly(p, {{0.5, h - 10.5}, {w - 0.5, h - 10.5}, {w - 0.5, h - 6.5}, {0.5, h - 6.5}}, kLight,
         0.9);  // sill board
    p.fillRect(QRectF(1, h - 6, w - 2, 5), kMid);
}

// A collage: an opened casement window, a top-hung transom over a door, a glazed shop front.
void DrawOknasparen(QPainter& p, int w, int h) {
    const double third = h / 3.0;
    // The casement window, its right-hand leaf open.
    p.fillRect(QRectF(0, 0, w, third), kWall);
    const QRectF win(8, 5, w - 16, third - 10);
    FrameBand(p, win, 2.5, kWood);
    Sash(p, QRectF(win.left() + 2.5, win.top() + 2.5, win.width() / 2 - 2.5, win.height() - 5), 2.5, 1, 2,
         1.2, kWood);
    p.fillRect(QRectF(win.center().x(), win.top() + 2.5, win.width() / 2 - 2.5, win.height() - 5),
               kGlassDeep);
    OpenSash(p, win.right() - 2.5, win.top() + 3, win.bottom() - 3, win.center().x() + 12, 3, kWood);
    HLine(p, 0, w, third, kBorder);

    // The transom above a door, hung from its top edge and tilted out.
    const double y1 = third + 1;
    p.fillRect(QRectF(0, y1, w, third - 1), kWall);
    const QRectF door(14, y1 + 20, w - 28, third);
    FrameBand(p, QRectF(door.left() - 3, y1 + 4, door.width() + 6, third), 3, kWood);
    DoorLeaf(p, door, 1, kWood);
    const QRectF transom(door.left(), y1 + 7, door.width(), 12);
    p.fillRect(transom, kDeep);
    const QPointF a(transom.left(), transom.top()), b(transom.right(), transom.top());
    const QPointF c(transom.right() + 3, transom.bottom() + 4), d(transom.left() - 3, transom.bottom() + 4);
    Shape(p, PolyPath({a, b, c, d}), kWoodMid, 0.9);
    Shape(p, PolyPath({a + QPointF(3, 2), b + QPointF(-3, 2), c + QPointF(-5, -2.5), d + QPointF(5, -2.5)}),
          Lin(0, a.y(), 0, c.y(), {{0, kGlass}, {1, kGlassDeep}}), 0.7);
    HLine(p, 0, w, std::floor(2 * third), kBorder);

    // The shop front: sign band, big panes, a glazed door, a plinth.
    const double y2 = std::floor(2 * third) + 1;
    p.fillRect(QRectF(0, y2, w, h - y2), kWall);
    Box(p, 3, y2 + 4, w - 6, 8, QColor(0xd9, 0xe4, 0xee), 0.9);
    const QRectF front(3, y2 + 13, w - 6, h - y2 - 19);
    Sash(p, QRectF(front.left(), front.top(), 24, front.height() - 5), 1.5, 1, 2, 1.2);
    Sash(p, QRectF(front.right() - 24, front.top(), 24, front.height() - 5), 1.5, 1, 2, 1.2);
    Sash(p, QRectF(front.left() + 25, front.top(), front.width() - 50, front.height()), 2, 1, 1, 1.2);
    Oval(p, front.center().x() + 6, front.center().y(), 1.2, 1.2, kInk, 0);
    Box(p, front.left(), front.bottom() - 5, 24, 5, kMid, 0.8);
    Box(p, front.right() - 24, front.bottom() - 5, 24, 5, kMid, 0.8);
}

// A tall steel window of many panes in a brick wall, one row of panes tilted open.
void DrawOknapromish(QPainter& p, int w, int h) {
    p.fillRect(QRectF(0, 0, w, h), kBrick);
    for (int row = 0; row * 4 < h; ++row) {
        const double y = row * 4;
        HLine(p, 0, w, y, kMortar);
        for (double x = (row % 2) * 5 - 5; x < w; x += 10) VLine(p, x, y, y + 4, kMortar);
    }
    const QRectF opening(9, 14, w - 18, h - 30);
    Box(p, opening.left() - 3, opening.top() - 6, opening.width() + 6, 6, kConcrete, 0.9);  // lintel
    Poly(p,
         {{opening.left() - 4, opening.bottom() + 0.5},
          {opening.right() + 4, opening.bottom() + 0.5},
          {opening.right() + 6, opening.bottom() + 5.5},
          {opening.left() - 6, opening.bottom() + 5.5}},
         kConcrete, 0.9);  // sill
    const int cols = 4, rows = 10;
    Glass(p, opening);
    const double pw = opening.width() / cols, ph = opening.height() / rows;
    // The pivoted row: its lower edge swung out.
    const double oy = opening.top() + 4 * ph;
    p.fillRect(QRectF(opening.left(), oy, opening.width(), ph), kDeep);
    Shape(p,
          PolyPath({{opening.left() - 1, oy},
                    {opening.right() + 1, oy},
                    {opening.right() + 3, oy + ph + 2},
                    {opening.left() - 3, oy + ph + 2}}),
          Lin(0, oy, 0, oy + ph, {{0, kGlassDeep}, {1, kGlass}}), 0.9);
    Pen(p, 1.6, QColor(0x55, 0x5f, 0x6a));
    for (int c = 1; c < cols; ++c) {
        const double x = opening.left() + c * pw;
        p.drawLine(QPointF(x, opening.top()), QPointF(x, oy));
        p.drawLine(QPointF(x, oy + ph), QPointF(x, opening.bottom()));
        p.drawLine(QPointF(x, oy), QPointF(x + (c - 2) * 1.0, oy + ph + 2));
    }
    for (int r = 1; r < rows; ++r) {
        const double y = opening.top() + r * ph;
        if (r == 5) continue;
        p.drawLine(QPointF(opening.left(), y), QPointF(opening.right(), y));
    }
    Box(p, opening.left() - 1, opening.top() - 1, opening.width() + 2, opening.height() + 2, Qt::NoBrush, 1.6,
        QColor(0x55, 0x5f, 0x6a));
}

// Two glazed balcony doors in their frame, the balcony railing seen through the glass.
void DrawDveribalkon(QPainter& p, int w, int h) {
    Room(p, w, h, h - 7);
    const QRectF frame(6, 6, w - 12, h - 13);
    FrameBand(p, frame, 4);
    const double lw = (frame.width() - 8) / 2;
    for (int k = 0; k < 2; ++k) {
        const QRectF leaf(frame.left() + 4 + k * lw, frame.top() + 4, lw, frame.height() - 4);
        Shape(p, PolyPath({leaf.topLeft(), leaf.topRight(), leaf.bottomRight(), leaf.bottomLeft()}), kPaper,
              1.0);
        const QRectF glass(leaf.left() + 4, leaf.top() + 4, leaf.width() - 8, leaf.height() * 0.62);
        Sash(p, glass.adjusted(-1, -1, 1, 1), 1, 1, 3, 1.4);
        // Railing beyond the glass.
        p.save();
        p.setClipRect(glass);
        for (double x = glass.left() + 2; x < glass.right(); x += 4)
            Line(p, x, glass.bottom() - 22, x, glass.bottom(), 0.6, kInkSoft);
        Line(p, glass.left(), glass.bottom() - 22, glass.right(), glass.bottom() - 22, 0.9, kInkSoft);
        p.restore();
        const QRectF panel(leaf.left() + 4, leaf.top() + leaf.height() * 0.62 + 10, leaf.width() - 8,
                           leaf.height() * 0.38 - 16);
        Shape(p, PolyPath({panel.topLeft(), panel.topRight(), panel.bottomRight(), panel.bottomLeft()}),
              Lin(panel.left(), panel.top(), panel.right(), panel.bottom(), {{0, kPaper}, {1, kMid}}), 0.7);
        const double hx = k == 0 ? leaf.right() - 3 : leaf.left() + 3;
        Line(p, hx, leaf.center().y() + 8, hx, leaf.center().y() + 16, 1.8);
    }
}

// Three solid door leaves: flush, two panels, four panels.
void DrawDverigluhie(QPainter& p, int w, int h) {
    Room(p, w, h, h - 9);
    const double lw = 41, gap = (w - 3 * lw) / 4;
    const QColor woods[3] = {kWood, kPaper, kWoodMid};
    for (int k = 0; k < 3; ++k) {
        const double x = gap + k * (lw + gap);
        Oval(p, x + lw / 2, h - 6, lw / 2 + 2, 2, QColor(0, 0, 0, 26), 0);
        DoorLeaf(p, QRectF(x, 8, lw, h - 14), k, woods[k]);
    }
}

// Three doors with glazed leaves in their casings.
void DrawDveriosteklenie(QPainter& p, int w, int h) {
    Room(p, w, h, h - 7);
    const double cw = 50, gap = (w - 3 * cw) / 4;
    const int styles[3] = {4, 3, 5};
    const QColor woods[3] = {kPaper, kWood, kWoodMid};
    for (int k = 0; k < 3; ++k) {
        const double x = gap + k * (cw + gap);
        FrameBand(p, QRectF(x, 6, cw, h - 12), 4);
        DoorLeaf(p, QRectF(x + 5, 11, cw - 10, h - 18), styles[k], woods[k], k != 1);
    }
}

// A built-in closet: three panelled doors between a cornice and a plinth.
void DrawShkafniedveri(QPainter& p, int w, int h) {
    Room(p, w, h, h - 6);
    const QRectF body(5, 10, w - 10, h - 16);
    Box(p, body.left(), body.top(), body.width(), body.height(), kWoodMid);
    Box(p, body.left() - 3, body.top() - 6, body.width() + 6, 7,
        Lin(0, 4, 0, 11, {{0, kWood}, {1, kWoodShade}}));
    Box(p, body.left() + 1, body.bottom() - 7, body.width() - 2, 7, kWoodShade, 0.8);
    const double dw = (body.width() - 8) / 3;
    for (int k = 0; k < 3; ++k) {
        const QRectF door(body.left() + 2 + k * (dw + 2), body.top() + 3, dw, body.height() - 12);
        DoorLeaf(p, door, 1, kWood, k == 0);
    }
}

// Two door openings framed without leaves: one with a square head, one arched.
void DrawArka(QPainter& p, int w, int h) {
    Room(p, w, h, h - 8);
    const double top = 30, bottom = h - 8.0;
    // The room beyond each opening: a darker wall and its floor.
    auto beyond = [&](const QPainterPath& opening) {
        p.save();
        p.setClipPath(opening);
        p.fillRect(QRectF(0, 0, w, h), QColor(0xdd, 0xe2, 0xe8));
        p.fillRect(QRectF(0, bottom - 18, w, 18), QColor(0xcd, 0xd3, 0xda));
        HLine(p, 0, w, bottom - 18, kInkSoft);
        p.restore();
    };
    // Square head.
    const QRectF sq(14, top, 46, bottom - top);
    QPainterPath sqPath;
    sqPath.addRect(sq);
    beyond(sqPath);
    QPainterPath sqCasing;
    sqCasing.addRect(sq.adjusted(-7, -7, 7, 0));
    sqCasing.addRect(sq);
    sqCasing.setFillRule(Qt::OddEvenFill);
    Shape(p, sqCasing, Lin(0, top - 7, 0, bottom, {{0, kPaper}, {1, kLight}}), 1.0);
    Shape(p, PolyPath({sq.topLeft(), sq.topRight(), sq.bottomRight(), sq.bottomLeft()}), Qt::NoBrush, 0.9);
    Box(p, sq.left() - 3, sq.top() - 3, sq.width() + 6, sq.height() + 4, Qt::NoBrush, 0.6, kInkSoft);
    // Arched head.
    const double ax = 84, aw = 46, spring = top + 23;
    auto arch = [&](double grow) {
        QPainterPath a;
        a.moveTo(ax - grow, bottom);
        a.lineTo(ax - grow, spring);
        a.arcTo(QRectF(ax - grow, spring - aw / 2 - grow, aw + 2 * grow, aw + 2 * grow), 180, -180);
        a.lineTo(ax + aw + grow, bottom);
        a.closeSubpath();
        return a;
    };
    beyond(arch(0));
    QPainterPath casing = arch(7);
    casing.addPath(arch(0));
    casing.setFillRule(Qt::OddEvenFill);
    Shape(p, casing, Lin(0, top - 7, 0, bottom, {{0, kPaper}, {1, kLight}}), 1.0);
    Shape(p, arch(3), Qt::NoBrush, 0.6, kInkSoft);
    Shape(p, arch(0), Qt::NoBrush, 0.9);
}

// ---------------------------------------------------------------------------------------------
// The program icon: a paint roller over a wall with a freshly painted band. Drawn on a grid of
// 32 units with its lines on whole and half units, so that the 32 x 32 rendering is crisp; the
// desktop sizes are the same drawing at a larger scale.

void DrawIcon(QPainter& p, int size) {
    p.scale(size / 32.0, size / 32.0);
    const QColor paint(0x2f, 0x6f, 0xb5);
    const QColor paintLight(0x6f, 0xa6, 0xde);
    const QColor paintDark(0x1f, 0x4f, 0x86);
    // The wall.
    QPainterPath wall;
    wall.addRoundedRect(QRectF(1.5, 1.5, 29, 29), 4, 4);
    Shape(p, wall, Lin(0, 0, 32, 32, {{0, QColor(0xfb, 0xf8, 0xf1)}, {1, QColor(0xe6, 0xe0, 0xd3)}}), 1.0,
          QColor(0x6b, 0x73, 0x7c));
    // The painted band above the roller, inside the wall's outline.
    QPainterPath inside;
    inside.addRoundedRect(QRectF(2, 2, 28, 28), 3.5, 3.5);
    p.save();
    p.setClipPath(inside);
    QPainterPath band;
    band.moveTo(5, 0);
    band.lineTo(21, 0);
    band.lineTo(21, 12);
    band.lineTo(5, 12);
    band.closeSubpath();
    Shape(p, band, Lin(5, 0, 21, 0, {{0, paint}, {0.5, paintLight}, {1, paint}}), 0);
    p.restore();
    // The frame: out of the sleeve's right end, down, back to the middle, then the handle.
    QPainterPath frame;
    frame.moveTo(21, 13.5);
    frame.lineTo(24.5, 13.5);
    frame.lineTo(24.5, 19.5);
    frame.lineTo(13.5, 19.5);
    frame.lineTo(13.5, 22);
    p.setBrush(Qt::NoBrush);
    QPen wire(QColor(0x3a, 0x42, 0x4c), 1.6);
    wire.setJoinStyle(Qt::MiterJoin);
    wire.setCapStyle(Qt::FlatCap);
    p.setPen(wire);
    p.drawPath(frame);
    // The handle.
    QPainterPath handle;
    handle.addRoundedRect(QRectF(11.5, 21.5, 4, 6.5), 1.5, 1.5);  // clear of the wall's outline
    Shape(p, handle, Lin(11.5, 0, 15.5, 0, {{0, QColor(0xe0, 0x8a, 0x2c)}, {1, QColor(0xa8, 0x5a, 0x12)}}),
          1.0, QColor(0x5a, 0x34, 0x0c));
    // The sleeve, soaked with paint.
    QPainterPath sleeve;
    sleeve.addRoundedRect(QRectF(4.5, 10.5, 17, 6), 1.5, 1.5);
    Shape(p, sleeve, Lin(0, 10.5, 0, 16.5, {{0, paintLight}, {0.35, paint}, {1, paintDark}}), 1.0, paintDark);
    Line(p, 6, 12, 20, 12, 0.9, QColor(255, 255, 255, 150));
}

// The same drawing as scalable SVG, for the desktop's scalable icon folder.
std::string IconSvg() {
    return R"svg(<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <title>Velmori Калькулятор окраски</title>
  <defs>
    <linearGradient id="wall" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="32" y2="32">
      <stop offset="0" stop-color="#fbf8f1"/><stop offset="1" stop-color="#e6e0d3"/>
    </linearGradient>
    <linearGradient id="band" gradientUnits="userSpaceOnUse" x1="5" y1="0" x2="21" y2="0">
      <stop offset="0" stop-color="#2f6fb5"/><stop offset="0.5" stop-color="#6fa6de"/>
      <stop offset="1" stop-color="#2f6fb5"/>
    </linearGradient>
    <linearGradient id="handle" gradientUnits="userSpaceOnUse" x1="11.5" y1="0" x2="15.5" y2="0">
      <stop offset="0" stop-color="#e08a2c"/><stop offset="1" stop-color="#a85a12"/>
    </linearGradient>
    <linearGradient id="sleeve" gradientUnits="userSpaceOnUse" x1="0" y1="10.5" x2="0" y2="16.5">
      <stop offset="0" stop-color="#6fa6de"/><stop offset="0.35" stop-color="#2f6fb5"/>
      <stop offset="1" stop-color="#1f4f86"/>
    </linearGradient>
    <clipPath id="inside"><rect x="2" y="2" width="28" height="28" rx="3.5"/></clipPath>
  </defs>
  <rect x="1.5" y="1.5" width="29" height="29" rx="4" fill="url(#wall)" stroke="#6b737c"/>
  <rect x="5" y="0" width="16" height="12" fill="url(#band)" clip-path="url(#inside)"/>
  <path d="M21 13.5H24.5V19.5H13.5V22" fill="none" stroke="#3a424c" stroke-width="1.6"
        stroke-linejoin="miter" stroke-linecap="butt"/>
  <rect x="11.5" y="21.5" width="4" height="6.5" rx="1.5" fill="url(#handle)" stroke="#5a340c"
        stroke-linejoin="round"/>
  <rect x="4.5" y="10.5" width="17" height="6" rx="1.5" fill="url(#sleeve)" stroke="#1f4f86"
        stroke-linejoin="round"/>
  <path d="M6 12H20" stroke="#ffffff" stroke-opacity="0.59" stroke-width="0.9" stroke-linecap="round"/>
</svg>
)svg";
}

// ---------------------------------------------------------------------------------------------
// Output: baseline JPEG through libjpeg, full colour resolution so that thin lines stay sharp.

bool WriteJpeg(const QImage& picture, const std::string& file) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);  // errors here end the tool, which is what a build step wants
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);  // baseline sequential, Huffman coded
    jpeg_set_quality(&cinfo, 92, TRUE);
    cinfo.optimize_coding = TRUE;
    for (int c = 0; c < 3; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    FILE* out = std::fopen(file.c_str(), "wb");
    bool ok = out != nullptr && std::fwrite(buffer, 1, size, out) == size;
    if (out && std::fclose(out) != 0) ok = false;
    std::free(buffer);
    return ok;
}

struct Picture {
    const char* unit;
    int width, height;  // the size of the window's picture box
    void (*draw)(QPainter&, int, int);
};

const Picture kPictures[] = {
    {"moika", 169, 201, DrawMoika},
    {"vanna", 160, 105, DrawVanna},
    {"smivbachok", 147, 225, DrawSmivbachok},
    {"chugunradiator", 225, 225, DrawChugunradiator},
    {"chugunradiatori", 252, 233, DrawChugunradiatori},
    {"kessonpotolok", 449, 97, DrawKessonpotolok},
    {"rebristperekritiya", 157, 97, DrawRebristperekritiya},
    {"vagonka", 157, 97, DrawVagonka},
    {"brevno", 156, 97, DrawBrevno},
    {"prostreshetki", 161, 161, DrawProstreshetki},
    {"sredniereshetki", 148, 161, DrawSredniereshetki},
    {"slozhniereshetki", 148, 73, DrawSlozhniereshetki},
    {"volnistlisti", 161, 161, DrawVolnistlisti},
    {"leppotolok", 161, 137, DrawLeppotolok},
    {"lepizdeliya", 153, 161, DrawLepizdeliya},
    {"oknarazdvizh", 41, 113, DrawOknarazdvizh},
    {"oknasparen", 73, 153, DrawOknasparen},
    {"oknapromish", 73, 153, DrawOknapromish},
    {"dveribalkon", 97, 161, DrawDveribalkon},
    {"dverigluhie", 145, 153, DrawDverigluhie},
    {"dveriosteklenie", 161, 161, DrawDveriosteklenie},
    {"shkafniedveri", 113, 161, DrawShkafniedveri},
    {"arka", 145, 161, DrawArka},
};

QImage Render(const Picture& pic) {
    QImage image(pic.width, pic.height, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.save();
    pic.draw(p, pic.width, pic.height);
    p.restore();
    Border(p, pic.width, pic.height);
    return image;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: paintcalc-drawpictures <resources folder> [unit...]\n");
        return 64;
    }
    const std::string folder = argv[1];
    std::vector<std::string> wanted(argv + 2, argv + argc);
    auto want = [&](const std::string& name) {
        return wanted.empty() || std::find(wanted.begin(), wanted.end(), name) != wanted.end();
    };
    int failures = 0;
    for (const Picture& pic : kPictures) {
        if (!want(pic.unit)) continue;
        const std::string file = folder + "/pictures/" + pic.unit + ".jpg";
        if (!WriteJpeg(Render(pic), file)) {
            std::fprintf(stderr, "paintcalc-drawpictures: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    if (want("icon")) {
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            QImage icon(size, size, QImage::Format_ARGB32);
            icon.fill(Qt::transparent);
            {
                QPainter p(&icon);
                p.setRenderHint(QPainter::Antialiasing);
                DrawIcon(p, size);
            }
            const std::string file = folder + "/icons/paintcalc-" + std::to_string(size) + ".png";
            if (!icon.save(QString::fromStdString(file), "PNG")) {
                std::fprintf(stderr, "paintcalc-drawpictures: cannot write %s\n", file.c_str());
                ++failures;
            }
        }
        const std::string file = folder + "/icons/paintcalc.svg";
        const std::string svg = IconSvg();
        FILE* out = std::fopen(file.c_str(), "wb");
        bool written = out && std::fwrite(svg.data(), 1, svg.size(), out) == svg.size();
        if (out && std::fclose(out) != 0) written = false;
        if (!written) {
            std::fprintf(stderr, "paintcalc-drawpictures: cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
