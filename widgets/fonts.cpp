#include "widgets/fonts.h"

#include <QStringList>

namespace paintcalc {

namespace {
QFont TimesNewRoman(int pixels) {
    QFont f(QStringLiteral("Times New Roman"));
    f.setStyleHint(QFont::Serif);
    f.setPixelSize(pixels);
    return f;
}
}  // namespace

QFont WindowFont() {
    // Where "MS Sans Serif" is missing, Liberation Sans (Arial's metrics) comes closest to its
    // widths; the generic sans-serif fallback is often much wider and cuts off the cell texts.
    QFont f;
    f.setFamilies(QStringList{QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(8);
    return f;
}

QFont RoleFont(FontRole role, bool bold, bool italic) {
    QFont f;
    switch (role) {
        case FontRole::Label:
            f = TimesNewRoman(13);
            break;
        case FontRole::LabelSmall:
            f = TimesNewRoman(11);
            break;
        case FontRole::LabelLarge:
            f = TimesNewRoman(15);
            break;
        case FontRole::Window:
            f = WindowFont();
            break;
    }
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// A 16-pixel cell height is about a 14-pixel character height in Times New Roman.
QFont ButtonFont() {
    return TimesNewRoman(14);
}

}  // namespace paintcalc
