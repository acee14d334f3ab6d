#include "widgets/jpeg.h"

#include <QFile>
#include <QPixmap>
#include <QtEndian>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

// The pictures and the icon live in resources/paintcalc.qrc, compiled into this static library;
// registering them from here makes the linker keep them in every program that shows them.
static void RegisterPictureResources() {
    static std::once_flag once;
    std::call_once(once, [] { Q_INIT_RESOURCE(paintcalc); });
}

namespace paintcalc {

namespace {

// Larger than any picture of the program by far; a header that claims more is not ours.
constexpr unsigned long kMaxPixels = 4096UL * 4096UL;

// libjpeg reports a fatal error by calling error_exit, which by default prints and ends the
// program. Here it jumps back to the decoder instead; warnings (damaged or missing scan data)
// are counted, and nothing is printed.
struct ErrorManager {
    jpeg_error_mgr pub;  // first member: libjpeg sees only this part
    std::jmp_buf escape;
    int warnings;
};

ErrorManager* Manager(j_common_ptr cinfo) {
    return reinterpret_cast<ErrorManager*>(cinfo->err);
}

void ErrorExit(j_common_ptr cinfo) {
    std::longjmp(Manager(cinfo)->escape, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0) ++Manager(cinfo)->warnings;
}

void OutputMessage(j_common_ptr) {}

// The part of decoding that libjpeg may leave by longjmp. Only trivially destructible objects
// live in this frame, so the jump skips no destructor; the image is owned by the caller.
bool DecodeInto(jpeg_decompress_struct* cinfo, ErrorManager* err, const unsigned char* data,
                unsigned long size, QImage* out) {
    if (setjmp(err->escape) != 0) return false;
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, size);
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    if (cinfo->image_width == 0 || cinfo->image_height == 0 ||
        static_cast<unsigned long>(cinfo->image_width) * cinfo->image_height > kMaxPixels)
        return false;
    cinfo->out_color_space = JCS_RGB;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 3) return false;
    *out = QImage(static_cast<int>(cinfo->output_width), static_cast<int>(cinfo->output_height),
                  QImage::Format_RGB888);
    if (out->isNull()) return false;
    while (cinfo->output_scanline < cinfo->output_height) {
        JSAMPROW row = out->scanLine(static_cast<int>(cinfo->output_scanline));
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(cinfo);
    return err->warnings == 0;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data) {
    if (data.isEmpty()) return {};
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    err.pub.output_message = OutputMessage;
    QImage image;
    const bool ok = DecodeInto(&cinfo, &err, reinterpret_cast<const unsigned char*>(data.constData()),
                               static_cast<unsigned long>(data.size()), &image);
    jpeg_destroy_decompress(&cinfo);
    if (!ok) return {};
    return image;
}

QImage LoadJpeg(const QString& path) {
    RegisterPictureResources();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return DecodeJpeg(file.readAll());
}

QString PicturePath(const QString& unit) {
    return QStringLiteral(":/pictures/%1.jpg").arg(unit);
}

QImage EmbeddedPicture(const QString& unit) {
    if (unit.isEmpty()) return {};
    return LoadJpeg(PicturePath(unit));
}

namespace {

constexpr int kIconSizes[] = {32, 48, 128, 256};

QString IconPath(int size) {
    return QStringLiteral(":/icons/paintcalc-%1.png").arg(size);
}

// The byte of a PNG row that the filters predict from: PNG's Paeth predictor.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The icon's PNG files, read here directly: 8-bit RGBA, not interlaced, no chunks but the header,
// the physical size, the data and the end; zlib through qUncompress and PNG's five row filters.
// It spares the start-up Qt's survey of its image plugins, which any read through Qt begins with.
// Anything else (or damage) gives a null image, and the caller lets Qt read the file.
QImage ReadPlainPng(const QByteArray& data) {
    const auto* d = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype n = data.size();
    if (n < 8 || std::memcmp(d, "\x89PNG\r\n\x1a\n", 8) != 0) return {};
    int width = 0, height = 0;
    QByteArray packed(4, '\0');  // qUncompress wants the unpacked size first
    for (qsizetype pos = 8;;) {
        if (n - pos < 12) return {};
        const quint32 length = qFromBigEndian<quint32>(d + pos);
        if (length > static_cast<quint64>(n - pos - 12)) return {};
        const uchar* type = d + pos + 4;
        const uchar* body = type + 4;
        if (std::memcmp(type, "IHDR", 4) == 0) {
            if (length != 13 || body[8] != 8 || body[9] != 6 || body[10] != 0 || body[11] != 0 ||
                body[12] != 0)
                return {};
            width = static_cast<int>(qFromBigEndian<quint32>(body));
            height = static_cast<int>(qFromBigEndian<quint32>(body + 4));
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            packed.append(reinterpret_cast<const char*>(body), length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            break;
        } else if (std::memcmp(type, "pHYs", 4) != 0) {
            return {};
        }
        pos += 12 + static_cast<qsizetype>(length);
    }
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024) return {};
    const qsizetype stride = 1 + static_cast<qsizetype>(width) * 4;
    qToBigEndian<quint32>(static_cast<quint32>(stride * height), packed.data());
    const QByteArray rows = qUncompress(packed);
    if (rows.size() != stride * height) return {};
    QImage image(width, height, QImage::Format_RGBA8888);
    if (image.isNull()) return {};
    const int bytes = width * 4;
    const uchar* previous = nullptr;
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const uchar*>(rows.constData()) + y * stride;
        uchar* out = image.scanLine(y);
        const int filter = in[0];
        ++in;
        for (int x = 0; x < bytes; ++x) {
            const int a = x >= 4 ? out[x - 4] : 0;
            const int b = previous ? previous[x] : 0;
            const int c = previous && x >= 4 ? previous[x - 4] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    predicted = 0;
                    break;
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4:
                    predicted = Paeth(a, b, c);
                    break;
                default:
                    return {};
            }
            out[x] = static_cast<uchar>(in[x] + predicted);
        }
        previous = out;
    }
    return image.convertToFormat(QImage::Format_ARGB32);  // the format Qt's own reader gives
}

// The first `count` sizes of the icon, read once by each caller and kept to the end of the
// process, past the application object (never destroyed). QIcon is shared data.
const QIcon* ReadIcon(int count) {
    RegisterPictureResources();
    auto* icon = new QIcon;
    for (int i = 0; i < count; ++i) {
        QFile file(IconPath(kIconSizes[i]));
        const QImage image = file.open(QIODevice::ReadOnly) ? ReadPlainPng(file.readAll()) : QImage();
        if (image.size() == QSize(kIconSizes[i], kIconSizes[i]))
            icon->addPixmap(QPixmap::fromImage(image));
        else
            icon->addFile(IconPath(kIconSizes[i]), QSize(kIconSizes[i], kIconSizes[i]));
    }
    return icon;
}

}  // namespace

QIcon ProgramIcon() {
    static const QIcon* const icon = ReadIcon(4);
    return *icon;
}

QIcon WindowIcon() {
    static const QIcon* const icon = ReadIcon(2);
    return *icon;
}

}  // namespace paintcalc
