#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace zent::platform::linuxos {

QString qtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool installQtTranslations(const QLocale& locale) {
    // One translator for the application's life, owned by the application.
    static QPointer<QTranslator> translator;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    auto* loaded = new QTranslator(QCoreApplication::instance());
    if (!loaded->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtTranslationsFolder())) {
        delete loaded;
        return false;
    }
    QCoreApplication::installTranslator(loaded);
    translator = loaded;
    return true;
}

}  // namespace zent::platform::linuxos
