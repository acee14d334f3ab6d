// Qt's own texts (the fields' context menu, the standard dialogs) in the user's language.
#pragma once

class QLocale;

namespace paintcalc {

// Loads Qt's catalogue for the locale ("qt_" + its name, from Qt's translations folder; on
// Debian the package qt6-translations-l10n) and installs it in the application. Returns false,
// leaving Qt's English texts, where there is no catalogue for the locale.
bool InstallQtTranslations(const QLocale& locale);

}  // namespace paintcalc
