// A 50-item NF-e through the component: generated, signed (xmlsec signer,
// test A1 certificate) and validated against nfe_v4.00.xsd, in documents per
// second on one core; beside it, the same signing by the xmlsec1 command line
// (unsigned document with the empty signature template) and the same
// validation by xmllint --schema. Goals: the library signs a document in at
// most 0.05 of the time xmlsec1 takes (the certificate's key is loaded once,
// not per document), and validates no slower than xmllint.
//
// Build and run: cmake --build build --target bench_nfe_assinatura && build/bin/bench_nfe_assinatura
#include "certificados_teste.h"
#include "dfenfe.h"
#include "nfew_suporte.h"
#include "radudfeutil.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kEsquema = QStringLiteral(VX_SOURCE_DIR "/schemas/nfe/nfe_v4.00.xsd");

struct Ambiente
{
    QTemporaryDir pasta;
    certteste::Fabrica fabrica{pasta.path()};
    certteste::Certificado a1 = fabrica.emitir(QStringLiteral("a1"), certteste::pedidoA1());
    TRADuNFe nfe;
    NotaFiscal *nota = nullptr;
    QString semAssinatura; // generated, no signature
    QString assinado;      // signed by the library
    QString arqModelo;     // unsigned with the empty signature template (xmlsec1 input)
    QString arqAssinado;   // signed (xmllint input)

    Ambiente()
    {
        TConfiguracoesNFe &c = nfe.Configuracoes();
        c.Geral().setSSLLib(libOpenSSL);
        c.Geral().setSSLXmlSignLib(xsXmlSec);
        c.Certificados().setArquivoPFX(a1.arquivoPFX);
        c.Certificados().setSenha(a1.senha);
        c.Arquivos().setPathSchemas(QStringLiteral(VX_SOURCE_DIR "/schemas/nfe"));
        c.Arquivos().Salvar = false;
        c.WebServices().TimeZoneConf.setModoDeteccao(tzManual);
        c.WebServices().TimeZoneConf.setTimeZoneStr(QStringLiteral("-03:00"));

        nota = &nfe.NotasFiscais().Add();
        TNFe &n = nota->NFe();
        nfewteste::preencher(n, 4.00);
        for (int i = 2; i <= 50; ++i)
            nfewteste::novoItem(n, i);
        const rtl::Currency total = rtl::Currency(50.25) * 50.0;
        n.Total.ICMSTot.vProd = total;
        n.Total.ICMSTot.vNF = total;
        n.pag[0]->vPag = total;

        semAssinatura = nota->GerarXML();
        nota->Assinar();
        assinado = nota->XMLAssinado();

        QString modelo = semAssinatura;
        modelo.insert(modelo.lastIndexOf(QStringLiteral("</NFe>")),
                      GerarElementoAssinatura(QStringLiteral("NFe") + nota->NumID(), true, QString(),
                                              dgstSHA1, QString()));
        arqModelo = gravar(QStringLiteral("modelo.xml"), modelo);
        arqAssinado = gravar(QStringLiteral("assinado.xml"), assinado);
    }

    QString gravar(const QString &nome, const QString &texto) const
    {
        const QString arq = QDir(pasta.path()).filePath(nome);
        QFile f(arq);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(texto.toUtf8());
        return arq;
    }
};

Ambiente &ambiente()
{
    static Ambiente a;
    return a;
}

int executar(const QString &programa, const QStringList &args)
{
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    return p.exitCode();
}

void GerarAssinarValidar(benchmark::State &state)
{
    NotaFiscal &n = *ambiente().nota;
    for (auto _ : state) {
        n.GerarXML();
        n.Assinar();
        n.Validar();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GerarAssinarValidar)->Unit(benchmark::kMillisecond)->UseRealTime();

void AssinarBiblioteca(benchmark::State &state)
{
    TDFeSSL &ssl = ambiente().nfe.SSL();
    const QString &xml = ambiente().semAssinatura;
    for (auto _ : state)
        benchmark::DoNotOptimize(ssl.Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe")));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AssinarBiblioteca)->Unit(benchmark::kMillisecond)->UseRealTime();

void AssinarXmlsec1(benchmark::State &state)
{
    Ambiente &a = ambiente();
    const QString saida = QDir(a.pasta.path()).filePath(QStringLiteral("xmlsec1.xml"));
    const QStringList args{QStringLiteral("--sign"),
                           QStringLiteral("--pkcs12"),
                           a.a1.arquivoPFX,
                           QStringLiteral("--pwd"),
                           QString::fromLatin1(a.a1.senha),
                           QStringLiteral("--id-attr:Id"),
                           QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"),
                           QStringLiteral("--output"),
                           saida,
                           a.arqModelo};
    for (auto _ : state)
        if (executar(QStringLiteral("xmlsec1"), args) != 0)
            state.SkipWithError("xmlsec1 falhou");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AssinarXmlsec1)->Unit(benchmark::kMillisecond)->UseRealTime();

void ValidarBiblioteca(benchmark::State &state)
{
    NotaFiscal &n = *ambiente().nota;
    n.setXMLOriginal(ambiente().assinado);
    for (auto _ : state)
        n.Validar();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ValidarBiblioteca)->Unit(benchmark::kMillisecond)->UseRealTime();

void ValidarXmllint(benchmark::State &state)
{
    const QStringList args{QStringLiteral("--noout"), QStringLiteral("--schema"), kEsquema,
                           ambiente().arqAssinado};
    for (auto _ : state)
        if (executar(QStringLiteral("xmllint"), args) != 0)
            state.SkipWithError("xmllint falhou");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ValidarXmllint)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
