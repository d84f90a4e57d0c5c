#include "platform/ui/translations.h"

#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QAbstractProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Qt's dialogs and buttons speak Portuguese, the file dialog's kinds of entry
// included (Qt asks for them under a context its file does not keep), and
// its dates read as in Brazil.
TEST(QtTranslations, DialogsButtonsKindsAndDates)
{
    const QLocale before;
    ASSERT_TRUE(ui::installQtTranslations())
        << "qtbase_pt_BR.qm not found in "
        << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Cancelar"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().remove(QLatin1Char('&')), QStringLiteral("Salvar"));

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("pasta")));
    QAbstractFileIconProvider icons;
    EXPECT_EQ(icons.type(QFileInfo(dir.filePath(QStringLiteral("pasta")))), QStringLiteral("Pasta"));
    // A text nobody translates is left as it is.
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "no such text"),
              QStringLiteral("no such text"));

    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 16), QLocale::ShortFormat), QStringLiteral("16/12/2026"));
    EXPECT_EQ(QLocale().monthName(12), QStringLiteral("dezembro"));
    QLocale::setDefault(before);
}

// The file dialog's date column reads as in Brazil whatever the system's
// locale: "17/12/2026 09:30", not "17 Dec".
TEST(QtTranslations, FileDialogDatesReadAsInBrazil)
{
    const QLocale before;
    ui::installQtTranslations();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nota.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<a/>");
    f.flush();
    const QDateTime quando(QDate(2026, 12, 17), QTime(9, 30));
    ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    f.close();

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(dir.path());
    dialog.show();
    QCoreApplication::processEvents();
    const QAbstractProxyModel *datas = dialog.proxyModel();
    ASSERT_TRUE(datas);
    const auto *arquivos = qobject_cast<const QFileSystemModel *>(datas->sourceModel());
    ASSERT_TRUE(arquivos);
    const QModelIndex linha = datas->mapFromSource(arquivos->index(path, 3));
    EXPECT_EQ(datas->data(linha, Qt::DisplayRole).toString(), QStringLiteral("17/12/2026 09:30"));
    // Showing it again keeps the one it has.
    dialog.hide();
    dialog.show();
    EXPECT_EQ(dialog.proxyModel(), datas);
    dialog.hide();
    QLocale::setDefault(before);
}

// Without Qt's file the locale is still Brazil's, and nothing is installed.
TEST(QtTranslations, MissingFileIsReported)
{
    const QLocale before;
    QTemporaryDir empty;
    EXPECT_FALSE(ui::installQtTranslations(empty.path()));
    EXPECT_EQ(QLocale().decimalPoint(), QStringLiteral(","));
    QLocale::setDefault(before);
}
