// A road manifest of one own-cargo issuer carrying 500 NF-e to 20 unloading
// municipalities, through the component: generated, signed (xmlsec signer,
// test A1 certificate) and validated against the modal's and the
// reception's schemas, whose parsed forms are kept between runs (goal: at
// most 200 ms on one core). Beside it, the signed manifest read back into a
// new list.
//
// Build and run: cmake --build build --target bench_mdfe_manifesto &&
//                taskset -c 0 build/bin/bench_mdfe_manifesto
#include "mdfemodelo.h"
#include "mdfew_fixture.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using namespace mdfeteste;

constexpr int kMunicipios = 20;
constexpr int kNFePorMunicipio = 25;

struct Ambiente
{
    std::unique_ptr<QTemporaryDir> pasta = testutil::tempDir();
    TRADuMDFe mdfe;
    TManifesto *manifesto = nullptr;
    QString assinado;

    Ambiente()
    {
        const QString servicos = QDir(pasta->path()).filePath(u("servicos.ini"));
        QFile f(servicos);
        f.open(QIODevice::WriteOnly);
        f.write("[MDFe_SP_H]\r\nURL-QRCode=https://mdfe.example.gov.br/qrcode\r\n");
        f.close();

        TConfiguracoesMDFe &c = mdfe.Configuracoes();
        c.Geral().setSSLLib(libOpenSSL);
        c.Geral().setSSLXmlSignLib(xsXmlSec);
        c.Certificados().setArquivoPFX(certificado().a1.arquivoPFX);
        c.Certificados().setSenha(certificado().a1.senha);
        c.Arquivos().setPathSchemas(testutil::sourcePath(u("schemas/mdfe")));
        c.Arquivos().setIniServicos(servicos);
        c.Arquivos().Salvar = false;
        c.WebServices().setUF(u("SP"));
        c.WebServices().Ambiente = taHomologacao;
        c.WebServices().TimeZoneConf.setModoDeteccao(tzManual);
        c.WebServices().TimeZoneConf.setTimeZoneStr(u("-03:00"));

        manifesto = &mdfe.Manifestos().Add();
        TMDFe &m = manifesto->MDFe();
        preencher(m);
        m.Ide.tpEmit = temCargaPropria;
        m.Ide.tpTransp = ttNenhum;
        m.infDoc.infMunDescarga.Clear();
        int numero = 0;
        for (int i = 0; i < kMunicipios; ++i) {
            TinfMunDescargaCollectionItem *mun = m.infDoc.infMunDescarga.New();
            mun->cMunDescarga = i % 2 ? 3106200 : 3118601;
            mun->xMunDescarga = i % 2 ? u("BELO HORIZONTE") : u("CONTAGEM");
            for (int j = 0; j < kNFePorMunicipio; ++j)
                mun->infNFe.New()->chNFe = chave(55, ++numero);
        }
        m.tot.qCTe = 0;
        m.tot.qNFe = numero;

        manifesto->Assinar();
        manifesto->Validar();
        if (!manifesto->Alertas().isEmpty())
            std::fprintf(stderr, "alertas: %s\n", qPrintable(manifesto->Alertas()));
        assinado = manifesto->XMLAssinado();
    }
};

Ambiente &ambiente()
{
    static Ambiente a;
    return a;
}

void GerarAssinarValidar(benchmark::State &state)
{
    TManifesto &m = *ambiente().manifesto;
    for (auto _ : state) {
        m.Assinar();
        m.Validar();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GerarAssinarValidar)->Unit(benchmark::kMillisecond)->UseRealTime();

void LerAssinado(benchmark::State &state)
{
    Ambiente &a = ambiente();
    for (auto _ : state) {
        a.mdfe.Manifestos().Clear();
        a.mdfe.Manifestos().LoadFromString(a.assinado);
    }
    if (a.mdfe.Manifestos().Count() != 1 ||
        a.mdfe.Manifestos().Items(0).MDFe().infDoc.infMunDescarga.Count() != kMunicipios)
        state.SkipWithError("manifesto lido incompleto");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LerAssinado)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
