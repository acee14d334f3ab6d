/*
 * Loads a catalogue into a translator owned by the application object, which keeps it alive after
 * the return; a failed load deletes it and installs nothing.
 */
#include "widgets/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace paintcalc {

bool InstallQtTranslations(const QLocale& locale) {
    auto* catalogue = new QTranslator(QCoreApplication::instance());
    if (!catalogue->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete catalogue;
        return false;
    }
    return QCoreApplication::installTranslator(catalogue);
}

}  // namespace paintcalc
