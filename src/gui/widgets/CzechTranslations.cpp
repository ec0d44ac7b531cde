#include "gui/widgets/CzechTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

bool InstallCzechTranslations(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    if (!translator->load(czech, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

CzechSystemLocale::CzechSystemLocale() {
    // The C library takes the session's locale now; the application object's own attempt with
    // the Czech one below leaves it so where Czech is not installed for the C library.
    std::setlocale(LC_ALL, "");
    m_hadValue = qEnvironmentVariableIsSet("LC_ALL");
    m_value = qgetenv("LC_ALL");
    qputenv("LC_ALL", "cs_CZ.UTF-8");
}

void CzechSystemLocale::Apply() {
    (void)QLocale::system(); // Qt reads the environment now
    if (m_hadValue)
        qputenv("LC_ALL", m_value);
    else
        qunsetenv("LC_ALL");
    std::setlocale(LC_ALL, "");
}
