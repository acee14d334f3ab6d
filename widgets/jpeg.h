// The pictures carried inside the program: the calculators' JPEG pictures, decoded with
// libjpeg, and the program's common window icon.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

namespace paintcalc {

// Decodes JPEG data into a 24-bit RGB image. Data that libjpeg cannot read cleanly (a bad
// header, damaged or missing scan data, a truncated file) give a null image; libjpeg never
// ends the program and prints nothing.
QImage DecodeJpeg(const QByteArray& data);

// Reads and decodes a JPEG file (a resource path such as ":/pictures/vanna.jpg" or a file on
// disk); a missing or unreadable file gives a null image.
QImage LoadJpeg(const QString& path);

// The resource path of a calculator's picture, named by its unit: ":/pictures/<unit>.jpg".
QString PicturePath(const QString& unit);

// The picture of a calculator, named by its unit; null when there is none or it is damaged.
QImage EmbeddedPicture(const QString& unit);

// The program's icon: drawn for 32 x 32, with larger renderings of the same drawing for the
// desktop (48, 128, 256).
QIcon ProgramIcon();

// The icon the windows carry (and the application's, for its message boxes): the 32 x 32 drawing
// and the 48 x 48 one for task lists. Every size of it goes to the window system each time a
// window is shown for the first time; the desktop takes the larger sizes from the installed
// theme icon.
QIcon WindowIcon();

}  // namespace paintcalc
