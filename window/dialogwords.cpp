/*
 * Supplies a few Russian words for Qt's file dialog through a small translator that is installed
 * at most once.
 */
#include "window/dialogwords.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace paintcalc {

namespace {

class FileDialogWords : public QTranslator {
  public:
    using QTranslator::QTranslator;
    // The base class reports empty when no catalogue is loaded, and installTranslator announces no
    // language change for an empty translator.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                      int /*n*/) const override {
        // A null string means "not found", so Qt goes on to the other installed translators.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return QString();
        if (qstrcmp(source, "Folder") == 0) return QStringLiteral("Папка");
        if (qstrcmp(source, "File Folder") == 0) return QStringLiteral("Папка с файлами");
        if (qstrcmp(source, "Drive") == 0) return QStringLiteral("Диск");
        if (qstrcmp(source, "Unknown") == 0) return QStringLiteral("Неизвестно");
        return QString();
    }
};

}  // namespace

void InstallFileDialogWords() {
    static bool installed = false;
    if (installed || !QCoreApplication::instance() || QLocale().language() != QLocale::Russian) return;
    // Set only when installing, so a call made before the application exists does not block a
    // later one.
    installed = true;
    QCoreApplication::installTranslator(new FileDialogWords(QCoreApplication::instance()));
}

}  // namespace paintcalc
