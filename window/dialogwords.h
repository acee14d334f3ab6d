// Qt's file dialog (the one Qt draws itself, where the desktop offers none) types a folder
// "Folder": Qt 6 asks for that word under the context "QAbstractFileIconProvider", which the
// Russian catalogue Debian ships (qtbase_ru of Qt 6.4) does not hold yet. These few words are
// given here while the program speaks Russian.
#pragma once

namespace paintcalc {

// Installs the missing words once, for a Russian locale; harmless to call again.
void InstallFileDialogWords();

}  // namespace paintcalc
