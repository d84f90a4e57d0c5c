#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

namespace {

// Qt asks for the kinds of the file dialog's entries ("Folder", "Drive",
// "%1 File", ...) under the icon provider's name, while its translation file
// still keeps them under the file dialog's: those are answered from there.
class ComplementaryTranslator : public QTranslator
{
  public:
    explicit ComplementaryTranslator(const QTranslator *qt) : m_qt(qt) {}
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") == 0 || qstrcmp(context, "QFileIconProvider") == 0)
            return m_qt->translate("QFileDialog", sourceText, disambiguation, n);
        return QString();
    }
    bool isEmpty() const override { return false; }

  private:
    const QTranslator *m_qt;
};

} // namespace

bool installQtTranslations(const QString &folder)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Owned by the application object: they live as long as it does.
    auto *qt = new QTranslator(app);
    if (!qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                  QStringLiteral("_"),
                  folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder)) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    auto *complement = new ComplementaryTranslator(qt);
    complement->setParent(app);
    QCoreApplication::installTranslator(complement);
    return true;
}

} // namespace ui
