#include "translations.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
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

// The file dialog writes its entries' dates in the workstation's system
// locale ("17 Dec" under an English or C one); they are written again in the
// program's own, as every other date it shows.
class FileDialogDates : public QIdentityProxyModel
{
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == 3)
            if (const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel())) {
                const QDateTime moment = QFileInfo(files->filePath(mapToSource(index))).lastModified();
                if (moment.isValid())
                    return QLocale().toString(moment, QStringLiteral("dd/MM/yyyy HH:mm"));
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// Gives every file dialog of the program, when it is first shown, the dates
// above; a dialog shown by the system's own file picker has none to give.
class FileDialogWatch : public QObject
{
  public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QFileDialog *>(watched); dialog && !dialog->proxyModel())
                dialog->setProxyModel(new FileDialogDates(dialog));
        return false;
    }
};

} // namespace

bool installQtTranslations(const QString &folder)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    auto *app = QCoreApplication::instance();
    if (!app)
        return false;
    // Once per application object, however often this runs.
    const QString vigia = QStringLiteral("vxFileDialogDates");
    if (qobject_cast<QApplication *>(app) && !app->findChild<QObject *>(vigia, Qt::FindDirectChildrenOnly)) {
        auto *w = new FileDialogWatch(app);
        w->setObjectName(vigia);
        app->installEventFilter(w);
    }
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
