/*
 * Builds a fixed-size calculator window from a CalculatorDef, with one widget per Control, and
 * runs its presses. The constructor makes the widgets but leaves some labels unmeasured and the
 * pictures undecoded; prepare() finishes both, at the latest in showEvent(). A press goes from
 * gather() through Calculate() to apply(), which writes the results into fields or shows a box.
 * Widgets are found again by object name, so the names in the definition tie controls, tab order,
 * reset list and results together. Button palettes, label sizes and menu bar heights are kept in
 * static caches without locks, shared by all windows on the GUI thread.
 */
#include "widgets/calculatorform.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>

#include "widgets/boxes.h"
#include "widgets/fonts.h"
#include "widgets/jpeg.h"
#include "widgets/keyfilter.h"

namespace paintcalc {

namespace {

// The shared palettes: one object per set of colours, never destroyed.
QPalette SharedPalette(const QPalette& colours) {
    // A hit returns a copy that shares its data with the stored palette, which is what makes
    // buttons of different windows count as having the same one. The search is linear.
    static auto* palettes = new QList<QPalette>;
    for (const QPalette& p : *palettes)
        if (p == colours) return p;
    // Every role set: QWidget::setPalette then takes the object as it is, without a copy.
    QPalette full = colours;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = static_cast<QPalette::ColorGroup>(g);
            const auto role = static_cast<QPalette::ColorRole>(r);
            // Writing a brush back onto itself changes no colour, but marks the role as explicitly
            // set. Such a palette inherits nothing more from the parent, which is why
            // PaletteFollower has to renew it.
            full.setBrush(group, role, full.brush(group, role));
        }
    palettes->append(full);
    return full;
}

void ApplySharedPalette(QWidget* parent) {
    const QPalette shared = SharedPalette(parent->palette());
    // Only direct children are reached; a button nested in another widget keeps its inherited
    // palette.
    for (QPushButton* b : parent->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly))
        b->setPalette(shared);
}

// Renews the buttons' palette whenever the watched parent's own changes. The filter returns false
// so that the parent still handles the event, and setting the buttons' palettes sends no palette
// change back to the parent, so it does not loop. The cast holds because only ShareButtonPalette
// installs it, on a QWidget.
class PaletteFollower : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::PaletteChange) ApplySharedPalette(static_cast<QWidget*>(watched));
        return false;
    }
};

}  // namespace

void ShareButtonPalette(QWidget* parent) {
    ApplySharedPalette(parent);
    // The parent owns the follower and deletes it with itself. Buttons added after this call get
    // the shared palette only at the next palette change.
    parent->installEventFilter(new PaletteFollower(parent));
}

namespace {

// A standard icon of the style that is made only when first drawn or measured. The extension
// button a menu bar makes appears only when the bar is too narrow for its menus, which the windows
// here never are, so its icon is as a rule never read at all.
class LateStandardIcon : public QIconEngine {
  public:
    LateStandardIcon(QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : which_(which), direction_(direction) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The explicit ratio of 1.0 keeps QIcon from multiplying the size by the screen's pixel
        // ratio.
        return icon().pixmap(size, 1.0, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("paintcalc-late-standard-icon"); }
    // The clone takes only the request, not the finished icon, so it makes its own when first
    // used.
    QIconEngine* clone() const override { return new LateStandardIcon(which_, direction_); }

  private:
    // Fetches the real icon on first use and keeps it. The flag is set before the fetch, so a
    // style that yields an empty icon is asked just once. When the application's style is a proxy
    // its base style is asked directly, past the override that hands out this engine.
    const QIcon& icon() {
        if (!made_) {
            made_ = true;
            QStyleOption option;  // the style reads only the layout direction for this icon
            option.direction = direction_;
            QStyle* style = QApplication::style();
            auto* late = dynamic_cast<QProxyStyle*>(style);
            icon_ = (late ? late->baseStyle() : style)->standardIcon(which_, &option);
        }
        return icon_;
    }

    QStyle::StandardPixmap which_;
    Qt::LayoutDirection direction_;
    bool made_ = false;
    QIcon icon_;
};

class LateIconStyle : public QProxyStyle {
  public:
    explicit LateIconStyle(const QString& key) : QProxyStyle(key) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        // Only a request without an option is deferred, since the engine keeps nothing but the
        // icon and the layout direction and could not repeat other option data later. The
        // direction is the application's at the time of the request.
        if (option ||
            (icon != SP_ToolBarHorizontalExtensionButton && icon != SP_ToolBarVerticalExtensionButton))
            return QProxyStyle::standardIcon(icon, option, widget);
        return QIcon(new LateStandardIcon(icon, QGuiApplication::layoutDirection()));
    }
};

}  // namespace

void DeferMenuBarIcons() {
    if (dynamic_cast<LateIconStyle*>(QApplication::style())) return;
    // The name is read before setStyle() deletes the old style; the proxy then creates a new base
    // style of that name.
    QApplication::setStyle(new LateIconStyle(QApplication::style()->name()));
}

int MenuBarHeight(QMenuBar* bar) {
    static QHash<QString, int> heights;
    // Polishing comes first because the style may still change the font, which is part of the key.
    // With one menu at 96 dpi under "fusion" the key is the font's key followed by
    // "@96|fusion|&Файл".
    bar->ensurePolished();
    QString key = bar->font().key();
    key += QLatin1Char('@') + QString::number(bar->logicalDpiY()) + QLatin1Char('|') + bar->style()->name();
    for (const QAction* a : bar->actions()) key += QLatin1Char('|') + a->text();
    auto it = heights.constFind(key);
    if (it == heights.constEnd()) it = heights.insert(key, bar->sizeHint().height());
    return *it;
}

void PictureBox::setPicture(QImage picture) {
    // A name still waiting would otherwise be decoded at the next picture() call and replace this
    // picture.
    pending_.clear();
    picture_ = std::move(picture);
    update();
}

void PictureBox::setPictureName(const QString& unit) {
    picture_ = QImage();
    pending_ = unit;
    update();
}

// Decodes a waiting name at the first call, whether from prepare() or from painting. The name is
// cleared whatever the outcome, so a picture that comes out null is not tried again at each
// repaint.
const QImage& PictureBox::picture() const {
    if (!pending_.isEmpty()) {
        picture_ = EmbeddedPicture(pending_);
        pending_.clear();
    }
    return picture_;
}

void PictureBox::paintEvent(QPaintEvent*) {
    const QImage& shown = picture();
    if (shown.isNull()) return;
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.drawImage(QPoint(0, 0), shown);
}

namespace {

// Reads the bytes as UTF-8; gather() goes back the same way with toStdString().
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

}  // namespace

// What adjustSize() makes of a plain, unwrapped, frameless label: its sizeHint(), which is the
// text's bounding box. QLabel works out two minimum sizes beside it, each a further layout of
// the text; here the one box is measured once per text and font, and the many labels that
// repeat a text ("м2", "м.п.", the prompts) take it from the cache.
void FitLabelToText(QLabel* label) {
    static QHash<QString, QSize> measured;
    label->ensurePolished();
    const QFont font = label->font();
    QString key = font.key();
    // The text comes last, after a line break, so nothing in it can be mistaken for the font or
    // the resolution.
    key += QLatin1Char('@') + QString::number(label->logicalDpiY()) + QLatin1Char('\n');
    key += label->text();
    auto it = measured.constFind(key);
    if (it == measured.constEnd()) {
        // No word-wrap flag is given, so lines break only at the text's own line breaks and the
        // 2000-pixel rectangle does not fold a long label.
        const QRect box =
            QFontMetrics(font, label)
                .boundingRect(0, 0, 2000, 2000, Qt::AlignLeft | Qt::TextExpandTabs, label->text());
        it = measured.insert(key, box.size());
    }
    label->resize(*it);
}

namespace {

QWidget* MakeControl(const Control& c, QWidget* parent) {
    QWidget* w = nullptr;
    switch (c.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(Q(c.text), parent);
            label->setFont(RoleFont(c.font, c.bold, c.italic));
            label->setTextFormat(Qt::PlainText);
            // Colour 0 means none given: the label keeps the text colour inherited from the client
            // area.
            if (c.color != 0) {
                QPalette pal = label->palette();
                pal.setColor(QPalette::WindowText, QColor::fromRgb(c.color));
                label->setPalette(pal);
            }
            w = label;
            // Width 0 marks a label that takes its size from its text. It returns early because
            // setGeometry() below would squeeze it to nothing.
            if (c.w == 0) {
                label->move(c.x, c.y);  // sized and placed by CalculatorForm::prepare()
                return label;
            }
            if (c.centred) label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            break;
        }
        case ControlKind::Cell: {
            auto* cell = new QLabel(Q(c.text), parent);
            cell->setFont(RoleFont(c.font, c.bold, c.italic));
            cell->setTextFormat(Qt::PlainText);
            cell->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            cell->setLineWidth(1);
            cell->setAlignment(Qt::AlignCenter);
            cell->setWordWrap(true);
            w = cell;
            break;
        }
        case ControlKind::Edit: {
            auto* edit = new QLineEdit(parent);
            edit->setFont(WindowFont());
            DecimalKeyFilterObject::install(edit);
            w = edit;
            break;
        }
        case ControlKind::CheckBox: {
            auto* box = new QCheckBox(parent);
            w = box;
            break;
        }
        case ControlKind::Button: {
            auto* button = new QPushButton(Q(c.text), parent);
            button->setFont(ButtonFont());
            button->setAutoDefault(false);
            button->setDefault(false);
            ButtonEnterFilter::install(button);
            w = button;
            break;
        }
        case ControlKind::Image: {
            auto* box = new PictureBox(parent);
            box->setPictureName(Q(c.picture));
            w = box;
            break;
        }
    }
    w->setGeometry(c.x, c.y, c.w, c.h);
    return w;
}

}  // namespace

// The definition is kept by reference, and unsized_ points into its controls, so it must outlive
// the window. The window flags leave out the maximise button, in keeping with the fixed size.
CalculatorForm::CalculatorForm(const CalculatorDef& def)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      def_(def) {
    setObjectName(QStringLiteral("Form%1").arg(def.formNumber()));
    setWindowTitle(Q(def.caption));
    setWindowIcon(WindowIcon());
    build();
}

void CalculatorForm::build() {
    auto* menu = menuBar()->addMenu(QStringLiteral("&Файл"));
    menu->setObjectName(QStringLiteral("N1"));
    QAction* add = menu->addAction(QStringLiteral("Добавить в ведомость"));
    add->setObjectName(QStringLiteral("AddToSchedule"));
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(add, &QAction::triggered, this, [this] { AddToSchedule(); });
    QAction* copy = menu->addAction(QStringLiteral("Копировать результат"));
    copy->setObjectName(QStringLiteral("CopyResult"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    connect(copy, &QAction::triggered, this, [this] { CopyResult(); });
    QAction* exit = menu->addAction(QStringLiteral("Выход"));
    exit->setObjectName(QStringLiteral("N2"));
    connect(exit, &QAction::triggered, this, [this] { N2Click(); });

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(def_.width, def_.height);
    client->setAutoFillBackground(true);
    QPalette pal = client->palette();
    // The fixed background takes its fixed text colour along: under a dark colour scheme the
    // scheme's light text would vanish on it.
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    pal.setColor(QPalette::WindowText, Qt::black);
    client->setPalette(pal);
    setCentralWidget(client);

    for (const Control& c : def_.controls) {
        QWidget* w = MakeControl(c, client);
        w->setObjectName(Q(c.name));
        // These labels wait for prepare(), which needs the Control again for its position and
        // centring.
        if (c.kind == ControlKind::Label && c.w == 0) unsized_.emplace_back(static_cast<QLabel*>(w), &c);
        if (c.kind == ControlKind::Image) pictures_.push_back(static_cast<PictureBox*>(w));
        // Focus is taken from every control here and given back below to those named in the tab
        // order.
        w->setFocusPolicy(Qt::NoFocus);
        // A screen reader names each field and box by the text of the labels beside it.
        if (!c.describe.empty()) w->setAccessibleName(Q(c.describe));
    }
    // Only the controls of the tab order take the focus, in that order.
    QWidget* previous = nullptr;
    for (const std::string& name : def_.tabOrder) {
        auto* w = client->findChild<QWidget*>(Q(name));
        // A name without a widget is skipped and the chain closes over it: A, missing, C links A
        // to C. The first widget found gets the initial focus.
        if (!w) continue;
        w->setFocusPolicy(Qt::StrongFocus);
        if (previous)
            QWidget::setTabOrder(previous, w);
        else
            w->setFocus();
        previous = w;
    }
    if (auto* b = client->findChild<QPushButton*>(QStringLiteral("Button1")))
        connect(b, &QPushButton::clicked, this, [this] { Button1Click(); });
    if (auto* b = client->findChild<QPushButton*>(QStringLiteral("Button2")))
        connect(b, &QPushButton::clicked, this, [this] { Button2Click(); });

    ShareButtonPalette(client);
    // This comes after the menu is filled, as the bar's height depends on its titles. A definition
    // of 400 by 300 with a 22-pixel bar gives a window of 400 by 322.
    setFixedSize(def_.width, def_.height + MenuBarHeight(menuBar()));
}

void CalculatorForm::showEvent(QShowEvent* event) {
    prepare();
    QMainWindow::showEvent(event);
}

void CalculatorForm::prepare() {
    if (prepared_) return;
    prepared_ = true;
    for (const auto& [label, c] : unsized_) {
        FitLabelToText(label);
        // A centred label ignores its x: 120 pixels wide in a 400-pixel window, it goes to (400 -
        // 120) / 2 = 140.
        label->move(c->centred ? (def_.width - label->width()) / 2 : c->x, c->y);
    }
    unsized_.clear();
    unsized_.shrink_to_fit();
    // The returned picture is not needed; the call is made for the decoding, so that the first
    // paint does not wait for it.
    for (PictureBox* box : pictures_) box->picture();
}

QLineEdit* CalculatorForm::edit(const QString& name) const {
    return findChild<QLineEdit*>(name);
}

QCheckBox* CalculatorForm::box(const QString& name) const {
    return findChild<QCheckBox*>(name);
}

// Only edits and check boxes are read, under the names the definition gives them. Texts are passed
// on as typed, without any conversion to numbers.
Inputs CalculatorForm::gather() const {
    Inputs in;
    for (const Control& c : def_.controls) {
        if (c.kind == ControlKind::Edit) {
            if (auto* e = edit(Q(c.name))) in.setText(c.name, e->text().toStdString());
        } else if (c.kind == ControlKind::CheckBox) {
            if (auto* b = box(Q(c.name))) in.setTick(c.name, b->isChecked());
        }
    }
    return in;
}

// A result writes only the fields it names. An input error moves the focus first, then shows the
// box, and clears the error field after ShowBox() returns, so the old text stays visible behind a
// real box. The other two errors leave fields and focus as they were.
void CalculatorForm::apply(const Outcome& outcome) {
    switch (outcome.kind) {
        case Outcome::Kind::Result:
            for (const auto& [field, text] : outcome.results)
                if (auto* e = edit(Q(field))) e->setText(Q(text));
            break;
        case Outcome::Kind::InputError:
            if (!outcome.focus.empty())
                if (auto* w = findChild<QWidget*>(Q(outcome.focus))) w->setFocus();
            ShowBox(BoxKind::Plain, Q(outcome.message));
            if (auto* e = edit(Q(def_.errorField))) e->clear();
            break;
        case Outcome::Kind::ConvertError:
        case Outcome::Kind::FpError:
            ShowBox(BoxKind::Error, Q(outcome.message));
            break;
    }
}

void CalculatorForm::Button1Click() {
    // A definition without a rule makes the press do nothing.
    if (!def_.rule) return;
    apply(Calculate(def_.rule, gather()));
}

// Clears only what resetOrder names, trying each name as an edit first and then as a check box;
// other fields keep their contents, and the focus does not move.
void CalculatorForm::Button2Click() {
    for (const std::string& name : def_.resetOrder) {
        if (auto* e = edit(Q(name)))
            e->clear();
        else if (auto* b = box(Q(name)))
            b->setChecked(false);
    }
}

void CalculatorForm::N2Click() {
    close();
}

namespace {
// The static inside the function is built at first use, so the adder can be set at any point of
// start-up.
std::function<void(CalculatorForm&)>& ScheduleAdder() {
    static std::function<void(CalculatorForm&)> adder;
    return adder;
}
}  // namespace

void SetScheduleAdder(std::function<void(CalculatorForm&)> adder) {
    ScheduleAdder() = std::move(adder);
}

void CalculatorForm::AddToSchedule() {
    // Until an adder is set, the menu entry does nothing.
    if (ScheduleAdder()) ScheduleAdder()(*this);
}

void CalculatorForm::CopyResult() {
    // The painted area: the first field the press writes (the total of the pipe windows).
    if (def_.resultFields.empty()) return;
    // The text is copied as it stands in the field, so an empty field replaces the clipboard's
    // contents with an empty text.
    if (auto* e = edit(Q(def_.resultFields.front()))) QGuiApplication::clipboard()->setText(e->text());
}

}  // namespace paintcalc
