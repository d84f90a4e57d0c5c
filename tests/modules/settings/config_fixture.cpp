/*
 * Puts the process-wide settings state (program path, retry delay, error dialog, printer system,
 * edition, signing library call) under a test's control and restores it afterwards. SetUp brings
 * the store up first and opens the configuration row last. TearDown undoes the replacements in the
 * opposite order and ends with the store. The pages are built only when a test calls montar, over
 * the row SetUp opened.
 */
#include "config_fixture.h"

#include "bibglobal.h"
#include "entrypoints.h"
#include "vx_inifile.h"
#include "vx_trataerros.h"

#include <cmath>

namespace configtest {

QStringList TImpressorasConfig::printerNames() const
{
    return {QStringLiteral("Cozinha-Termica"), QStringLiteral("Balcao")};
}

QString TImpressorasConfig::defaultPrinter() const
{
    return QStringLiteral("Balcao");
}

QStringList bibliotecasSat()
{
    return {QStringLiteral("NENHUMA"), QStringLiteral("LIBXML2"), QStringLiteral("XMLSEC"),
            QStringLiteral("MSXML"), QStringLiteral("MSXML CAPICOM")};
}

void ConfigTest::SetUp()
{
    StoreTest::SetUp();
    ASSERT_TRUE(pasta.isValid());
    vxinifile::setProgramPath(pasta.filePath(QStringLiteral("tervalo")));
    vxinifile::setRetryDelay(0);
    vxtrataerros::setErrorDialog([this](const QString &title, const QString &message) {
        mensagens << title + QStringLiteral(": ") + message;
    });
    os::setPrinterSystem(&impressoras);
    edicaoAnterior = SistemaIdentificacao;
    SistemaIdentificacao = QStringLiteral("TERVALO");
    entrypoints::RegisterCall(QStringLiteral("SATRADU_XmlSignLibList"), [](QVariantMap &v) {
        v.insert(QStringLiteral("Lista"), bibliotecasSat().join(QLatin1Char('\n')));
    });
    dm->CFG.Open();
}

void ConfigTest::TearDown()
{
    // The pages were built on pc, so the plain pointer is dropped before pc goes.
    paginas = nullptr;
    pc.reset();
    entrypoints::Unregister(QStringLiteral("SATRADU_XmlSignLibList"));
    SistemaIdentificacao = edicaoAnterior;
    os::setPrinterSystem(nullptr);
    vxtrataerros::setErrorDialog(nullptr);
    vxinifile::setRetryDelay(1000);
    vxinifile::setProgramPath(QString());
    StoreTest::TearDown();
}

void ConfigTest::montar()
{
    paginas = nullptr;
    pc = std::make_unique<QTabWidget>();
    pc->setObjectName(QStringLiteral("PC"));
    pc->resize(1000, 720);
    paginas = new TConfigPaginas(pc.get(), &dm->CFG, &dm->BaseDados, &dm->DBTrans);
    paginas->Carregar();
}

const vxconfig::TConfiguracao &ConfigTest::config(const QString &controle)
{
    for (const vxconfig::TConfiguracao &c : vxconfig::Configuracoes())
        if (c.controle == controle)
            return c;
    // ADD_FAILURE does not leave the function, so a reference must still be returned; the first
    // setting serves, which needs a table that is not empty.
    ADD_FAILURE() << "no setting for " << controle.toStdString();
    return vxconfig::Configuracoes().front();
}

QString ConfigTest::impressao() const
{
    return pasta.filePath(QStringLiteral("impressao.ini"));
}

QString ConfigTest::programa() const
{
    return pasta.filePath(QStringLiteral("tervalo.ini"));
}

QString ConfigTest::certificado() const
{
    return pasta.filePath(QStringLiteral("NFEEXT.INI"));
}

bool mesmoValor(const QVariant &a, const QVariant &b)
{
    auto normal = [](const QVariant &v) {
        // As text a boolean would read "true" and never match a stored 1.
        return v.typeId() == QMetaType::Bool ? QVariant(v.toBool() ? 1 : 0) : v;
    };
    const QVariant x = normal(a), y = normal(b);
    // One double is enough to compare by number: 12.5 and the text "12.50" agree here but differ
    // as strings.
    if (x.typeId() == QMetaType::Double || y.typeId() == QMetaType::Double)
        return std::abs(x.toDouble() - y.toDouble()) < 1e-9;
    return x.toString() == y.toString();
}

} // namespace configtest
