#pragma once
#include <QLocale>
#include <QString>

// Qt's own texts (the buttons of message boxes, the colour and file dialogs) in the
// user's language, from the translations the distribution installs for Qt.
namespace zent::platform::linuxos {

// The folder Qt's translations are installed in.
QString qtTranslationsFolder();
// Loads Qt's base translations for locale and installs them in the application,
// replacing any loaded before; false when there are none for that language.
bool installQtTranslations(const QLocale& locale);

}  // namespace zent::platform::linuxos
