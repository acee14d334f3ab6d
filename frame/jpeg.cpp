#include "jpeg.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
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

// The first `count` sizes of the icon, read once by each caller and kept to the end of the
// process, past the application object (never destroyed). QIcon is shared data.
const QIcon* ReadIcon(int count) {
    RegisterPictureResources();
    auto* icon = new QIcon;
    for (int i = 0; i < count; ++i)
        icon->addFile(QStringLiteral(":/icons/paintcalc-%1.png").arg(kIconSizes[i]),
                      QSize(kIconSizes[i], kIconSizes[i]));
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
