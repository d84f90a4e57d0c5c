#pragma once
// The settings tests: the store's database with the main data module up, the
// executable's folder in a temporary folder of the test's own (the three INI
// files start absent), two installed printers of our own, the SAT library's
// list of signing libraries registered, the error dialogs' messages kept and
// the configuration pages built on a page control.
#include "appfixture.h"
#include "configpaginas.h"

#include "platform/os/printers.h"

#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

namespace configtest {

// Two queues, the second the default.
struct TImpressorasConfig : os::PrinterSystem
{
    QStringList printerNames() const override;
    QString defaultPrinter() const override;
    os::PrinterDetails details(const QString &) const override { return {}; }
};

// The signing libraries the fake SAT library lists.
QStringList bibliotecasSat();

class ConfigTest : public apptest::StoreTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the pages (again) for the current edition and reads the stores.
    void montar();
    // The setting of a control ("CbImpFormato", "CkCupCoz2").
    static const vxconfig::TConfiguracao &config(const QString &controle);
    template <class T> T *ctl(const QString &nome) const
    {
        return qobject_cast<T *>(paginas->Controle(nome));
    }
    QString impressao() const;   // impressao.ini
    QString programa() const;    // the program's INI file
    QString certificado() const; // NFEEXT.INI

    QTemporaryDir pasta;
    TImpressorasConfig impressoras;
    std::unique_ptr<QTabWidget> pc;
    TConfigPaginas *paginas = nullptr;
    QStringList mensagens;
    QString edicaoAnterior;
};

// Whether two stored values are the same (numbers by value, booleans as 0/1).
bool mesmoValor(const QVariant &a, const QVariant &b);

} // namespace configtest
