// The readers of the Agili layout: the writer's RPS of both versions read
// back, the providers' notes of both versions, the item values and the
// derived values, the situations, the provider's credentials a read leaves
// alone, and the texts that cannot be read.
#include "dfenfecomum.h"
#include "dfeutil.h"
#include "exceptions.h"
#include "escrita_rps.h"
#include "nfsecodigos.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsenfsew_agili.h"
#include "radudfeexception.h"
#include "rps_referencia.h"
#include "testutil.h"
#include "xmllint_nfse.h"

#include <QFile>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using namespace nfsenfsew_agili;

std::string s(const QString &t)
{
    return t.toStdString();
}

std::string dinheiro(rtl::Currency c)
{
    return dfeutil::FormatarDecimal(c, 2).toStdString();
}

QString fixtura(const char *nome)
{
    QFile f(testutil::fixture(QStringLiteral("nfse/nfse/agili/") + QLatin1String(nome)));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool ler(TNFSe &n, TnfseProvedor provedor, const QString &xml)
{
    TNFSeR r(n);
    r.Provedor = provedor;
    r.Leitor.Arquivo = xml;
    return r.InterpretarDocumento();
}

TVersaoNFSe versaoDe(TnfseProvedor p)
{
    return p == proAgili ? TVersaoNFSe::ve100 : TVersaoNFSe::ve200;
}

escritarps::Escrita escrever(TnfseProvedor provedor, const std::function<void(TNFSe &)> &preencher)
{
    return escritarps::Escrever(loAgili, provedor, preencher,
                                [&](TNFSeWClass &c) { c.VersaoNFSe = versaoDe(provedor); });
}

// The reference note with what the layout carries besides: a process, the
// place of incidence, other withholdings, items with text, code and discount.
void completaAgili(TNFSe &n, const QString &caso)
{
    rpsreferencia::Caso(caso).preencher(n);
    n.Servico.NumeroProcesso = QStringLiteral("PROC-1");
    n.Servico.MunicipioIncidencia = 3550308;
    n.Servico.Valores.OutrasRetencoes = rtl::Currency(2.5);
    n.Servico.ExigibilidadeISS = exiExportacao;
    n.Servico.ResponsavelRetencao = rrPrestador;
    n.RegimeEspecialTributacao = retCooperativa;
    const char *codigos[] = {"01.07", "1401", "7"};
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        TItemServicoCollectionItem &item = *n.Servico.ItemServico.GetItem(i);
        item.Discriminacao = item.Descricao;
        item.CodigoServico116() = QString::fromLatin1(codigos[i]);
    }
}

TEST(NFSeRAgili, ReferenciaLidaDeVoltaNasDuasVersoes)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const TnfseProvedor provedor : {proAgili, proAgiliv2}) {
        const bool v100 = provedor == proAgili;
        for (const auto &caso : rpsreferencia::Casos()) {
            SCOPED_TRACE(s(NomeEnumeradoNFSe(provedor) + QLatin1Char(' ') + caso.nome));
            TNFSe o;
            completaAgili(o, caso.nome);
            const escritarps::Escrita e = escrever(provedor, [&](TNFSe &n) { completaAgili(n, caso.nome); });
            TNFSe n;
            ASSERT_TRUE(ler(n, provedor, e.xml));

            EXPECT_EQ(s(n.IdentificacaoRps.Numero), s(o.IdentificacaoRps.Numero));
            EXPECT_EQ(s(n.IdentificacaoRps.Serie), "A");
            EXPECT_EQ(n.IdentificacaoRps.Tipo, trRPS);
            EXPECT_EQ(s(n.InfID.ID), s(o.IdentificacaoRps.Numero + QLatin1String("A")));
            EXPECT_EQ(n.DataEmissao.date(), o.DataEmissao.date());
            EXPECT_EQ(n.DataEmissaoRps.date(), o.DataEmissao.date());
            EXPECT_EQ(s(n.Prestador.Cnpj), "11222333000181");
            EXPECT_EQ(s(n.PrestadorServico.IdentificacaoPrestador.InscricaoMunicipal), "12345");
            EXPECT_EQ(n.OptanteSimplesNacional, o.OptanteSimplesNacional);
            // The writer writes no IncentivoFiscal: version 1.00 reads the
            // absent code as the table's first value, yes; version 2 reads none.
            EXPECT_EQ(n.IncentivadorCultural, v100 ? snSim : snNao);
            EXPECT_EQ(n.RegimeEspecialTributacao, retCooperativa);
            // Version 2 leaves it out for an ISS not withheld, which reads as the provider too.
            EXPECT_EQ(n.Servico.ResponsavelRetencao, rrPrestador);
            EXPECT_EQ(n.Servico.ExigibilidadeISS, exiExportacao);
            EXPECT_EQ(n.Servico.MunicipioIncidencia, 3550308);
            // Version 2 writes the process as BeneficioProcesso and reads
            // NumeroProcesso: not read back.
            EXPECT_EQ(s(n.Servico.NumeroProcesso), v100 ? "PROC-1" : "");
            EXPECT_EQ(s(n.Servico.CodigoTributacaoMunicipio), "140101");
            const bool comItens = o.Servico.ItemServico.Count() > 0;
            EXPECT_EQ(s(n.Servico.CodigoCnae), v100 && comItens ? "95.1.1-8.00" : "");

            const TValores &a = o.Servico.Valores, &b = n.Servico.Valores;
            for (const auto &[lido, escrito] :
                 {std::pair{b.ValorServicos, a.ValorServicos}, std::pair{b.ValorPis, a.ValorPis},
                  std::pair{b.ValorCofins, a.ValorCofins}, std::pair{b.ValorIr, a.ValorIr},
                  std::pair{b.ValorCsll, a.ValorCsll}, std::pair{b.BaseCalculo, a.BaseCalculo},
                  std::pair{b.ValorIss, a.ValorIss}, std::pair{b.ValorLiquidoNfse, a.ValorLiquidoNfse}})
                EXPECT_EQ(dinheiro(lido), dinheiro(escrito));
            EXPECT_DOUBLE_EQ(b.Aliquota, a.Aliquota);
            EXPECT_EQ(dinheiro(b.ValorIssRetido), a.IssRetido == irRetencao ? dinheiro(a.ValorIss) : "0.00");
            // Other withholdings go to the model's value of their own.
            EXPECT_EQ(dinheiro(b.VlrOtrRtn), "2.50");
            EXPECT_EQ(dinheiro(b.OutrasRetencoes), "0.00");

            const TDadosTomador &t = n.Tomador, &u = o.Tomador;
            // The writer folds the accents.
            EXPECT_EQ(s(t.RazaoSocial), s(dfeutil::RemoverAcentos(u.RazaoSocial)));
            if (u.Endereco.UF != QLatin1String("EX")) {
                EXPECT_EQ(s(t.IdentificacaoTomador.CpfCnpj),
                          s(dfenfecomum::digitos(u.IdentificacaoTomador.CpfCnpj)));
            }
            if (u.Endereco.UF == QLatin1String("SP")) {
                EXPECT_EQ(s(t.Endereco.Numero), s(u.Endereco.Numero));
                // Version 2 writes the municipality as CodigoMunicipio and
                // reads CodigoMunicipioIBGE: none read, which the
                // normalisation makes five zeros.
                EXPECT_EQ(s(t.Endereco.CodigoMunicipio), v100 ? "3550308" : "00000");
                EXPECT_EQ(s(t.Endereco.xMunicipio), v100 ? s(NomeMunicipioPorIbge(3550308)) : "");
                EXPECT_EQ(s(t.IdentificacaoTomador.InscricaoEstadual), "110042490114");
                EXPECT_EQ(s(t.Contato.Telefone), "1133334444");
            }

            ASSERT_EQ(n.Servico.ItemServico.Count(), o.Servico.ItemServico.Count());
            const char *normalizados[] = {"01.07", "14.01", "07.01"};
            for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
                const TItemServicoCollectionItem &x = *n.Servico.ItemServico.GetItem(i);
                const TItemServicoCollectionItem &y = *o.Servico.ItemServico.GetItem(i);
                EXPECT_EQ(s(x.Discriminacao), s(dfeutil::RemoverAcentos(y.Descricao)));
                EXPECT_EQ(dinheiro(x.Quantidade), dinheiro(y.Quantidade));
                // The unit value the writer puts in ValorServico.
                EXPECT_EQ(dinheiro(x.ValorServicos), dinheiro(y.ValorUnitario));
                EXPECT_EQ(dinheiro(x.ValorUnitario), "0.00");
                EXPECT_EQ(s(x.CodigoServico116()), normalizados[i]);
            }
            if (comItens) {
                EXPECT_EQ(s(n.Servico.ItemListaServico), "7");
            }
        }
    }
}

// The RPS reader takes the provider's Cnpj only: one identified by its CPF
// is read with an empty CNPJ (the NFS-e reader takes the CPF).
TEST(NFSeRAgili, PrestadorPorCpfNoRps)
{
    for (const TnfseProvedor provedor : {proAgili, proAgiliv2}) {
        const escritarps::Escrita e =
            escrever(provedor, [](TNFSe &n) { completaAgili(n, QStringLiteral("empresa")); });
        const QString xml = QString(e.xml).replace(QLatin1String("<Cnpj>11222333000181</Cnpj>"),
                                                   QLatin1String("<Cpf>12345678909</Cpf>"));
        ASSERT_NE(xml, e.xml);
        TNFSe n;
        ASSERT_TRUE(ler(n, provedor, xml));
        EXPECT_EQ(s(n.PrestadorServico.IdentificacaoPrestador.Cnpj), "");
        EXPECT_EQ(s(n.Prestador.Cnpj), "");
        EXPECT_EQ(s(n.Prestador.InscricaoMunicipal), "12345");
    }
}

TEST(NFSeRAgili, MunicipiosDaAtividadeLidosDeVolta)
{
    for (const TnfseProvedor provedor : {proAgili, proAgiliv2})
        for (const char *municipio : {"1505031", "5104526", "5105150", "5107305"}) {
            const escritarps::Escrita e = escrever(provedor, [&](TNFSe &n) {
                completaAgili(n, QStringLiteral("empresa"));
                n.PrestadorServico.Endereco.CodigoMunicipio = QString::fromLatin1(municipio);
            });
            TNFSe n;
            ASSERT_TRUE(ler(n, provedor, e.xml));
            // Their activity tags are not read: only CodigoAtividadeEconomica is.
            EXPECT_EQ(s(n.Servico.CodigoTributacaoMunicipio), "") << municipio;
            // Items written without ItemLei116 (Quantidade alone): the RPS
            // reader makes 00.01 of none.
            const QLatin1String m(municipio);
            const bool semItem =
                m == QLatin1String("5105150") || (provedor == proAgili && m == QLatin1String("1505031"));
            ASSERT_EQ(n.Servico.ItemServico.Count(), 3);
            EXPECT_EQ(s(n.Servico.ItemServico.GetItem(2)->CodigoServico116()), semItem ? "00.01" : "07.01");
        }
}

TEST(NFSeRAgili, NotaVersao100)
{
    EXPECT_EQ(s(xmllintnfse::ErrosXmllint(QStringLiteral("nfse/nfse/agili/nfse_v100.xml"))), "");
    TNFSe n;
    ASSERT_TRUE(ler(n, proAgili, fixtura("nfse_v100.xml")));
    EXPECT_EQ(s(n.Numero), "2026000015");
    EXPECT_EQ(s(n.CodigoVerificacao), "AB12-CD34");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 11), QTime(9, 15)));
    EXPECT_EQ(s(n.Competencia), "03/2026");
    EXPECT_EQ(n.Cancelada, snSim);
    EXPECT_EQ(s(n.Situacao), "-2");
    EXPECT_EQ(s(n.MotivoCancelamento), "Emitida em duplicidade");
    EXPECT_EQ(s(n.OrgaoGerador.CodigoMunicipio), "5107305");
    EXPECT_EQ(s(n.PrestadorServico.NomeFantasia), "Loja Exemplo");
    EXPECT_EQ(n.PrestadorServico.Endereco.CodigoPais, 1058);
    EXPECT_EQ(s(n.PrestadorServico.Endereco.xMunicipio), s(NomeMunicipioPorIbge(5107305)));
    EXPECT_EQ(s(n.PrestadorServico.Contato.Email), "loja@exemplo.com.br");
    EXPECT_EQ(s(n.PrestadorServico.IdentificacaoPrestador.ChaveAcesso), std::string(32, '*'));
    EXPECT_EQ(s(n.Prestador.Cnpj), "11222333000181");
    EXPECT_EQ(n.RegimeEspecialTributacao, retMicroempresarioIndividual);
    EXPECT_EQ(n.Servico.ResponsavelRetencao, rrPrestador);
    EXPECT_EQ(n.Servico.ExigibilidadeISS, exiExigivel); // "-8": the readers know no fixed ISS
    EXPECT_EQ(n.Servico.MunicipioIncidencia, 5107305);
    EXPECT_EQ(s(n.NfseSubstituida), "2026000010");
    EXPECT_EQ(s(n.Servico.NumeroProcesso), "PROC-77");
    EXPECT_EQ(s(n.Servico.CodigoTributacaoMunicipio), "95.1.1-8.00");
    EXPECT_EQ(s(n.Servico.CodigoCnae), "62.0.9-1.00"); // the last item's
    EXPECT_EQ(s(n.Servico.ItemListaServico), "14.01");
    EXPECT_EQ(s(n.OutrasInformacoes), "Servico prestado na loja");
    // The RPS inside, and the ID taken from it when none was set.
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "15");
    EXPECT_EQ(n.IdentificacaoRps.Tipo, trNFConjugada);
    EXPECT_EQ(n.DataEmissaoRps.date(), QDate(2026, 3, 10));
    EXPECT_EQ(s(n.InfID.ID), "15A");
    // The taker's six-character municipality: its first two characters and
    // the rest as five digits.
    EXPECT_EQ(s(n.Tomador.Endereco.CodigoMunicipio), "5100340");
    EXPECT_EQ(s(n.Tomador.Endereco.xMunicipio), s(NomeMunicipioPorIbge(5100340)));
    EXPECT_EQ(s(n.Tomador.Endereco.UF), "MT"); // the provider's
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj), "04252011000110");
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.InscricaoMunicipal), "998877");
    EXPECT_EQ(s(n.Tomador.Contato.Telefone), "6530302020");

    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(dinheiro(v.OutrasRetencoes), "3.00");
    EXPECT_EQ(dinheiro(v.VlrOtrRtn), "0.00");
    EXPECT_EQ(dinheiro(v.ValorIss), "5.00");
    EXPECT_EQ(dinheiro(v.ValorIssRetido), "5.00");
    EXPECT_EQ(dinheiro(n.ValoresNfse.ValorIss), "5.00");
    // No net value: 100 - 0.65 - 3 - 1.50 - 1 - 3 (others) - 5 (withheld).
    EXPECT_EQ(dinheiro(v.ValorLiquidoNfse), "85.85");
    // No base: the services less the discount.
    EXPECT_EQ(dinheiro(v.BaseCalculo), "100.00");

    // Items worth ValorServicos in all: their values are their totals.
    ASSERT_EQ(n.Servico.ItemServico.Count(), 2);
    const TItemServicoCollectionItem &a = *n.Servico.ItemServico.GetItem(0);
    const TItemServicoCollectionItem &b = *n.Servico.ItemServico.GetItem(1);
    EXPECT_EQ(s(a.CodigoServico116()), "1.07"); // as read
    EXPECT_EQ(dinheiro(a.ValorUnitario), "30.00");
    EXPECT_EQ(dinheiro(a.ValorTotal), "60.00");
    EXPECT_EQ(dinheiro(b.ValorUnitario), "0.00");
    EXPECT_EQ(dinheiro(b.ValorTotal), "40.00");
    EXPECT_DOUBLE_EQ(a.Aliquota, 5);
}

TEST(NFSeRAgili, NotaVersao2)
{
    EXPECT_EQ(s(xmllintnfse::ErrosXmllint(QStringLiteral("nfse/nfse/agili/nfse_v2.xml"))), "");
    TNFSe n;
    n.Cancelada = snSim;
    ASSERT_TRUE(ler(n, proAgiliv2, fixtura("nfse_v2.xml")));
    EXPECT_EQ(n.Cancelada, snNao);
    EXPECT_EQ(s(n.NfseSubstituida), "70");
    EXPECT_EQ(s(n.OutrasInformacoes), "Garantia de 90 dias");
    EXPECT_EQ(s(n.OrgaoGerador.CodigoMunicipio), "5105150");
    // A provider identified by its CPF.
    EXPECT_EQ(s(n.Prestador.Cnpj), "12345678909");
    EXPECT_EQ(s(n.Prestador.InscricaoMunicipal), "4455");
    bool ok = false;
    EXPECT_EQ(n.RegimeEspecialTributacao, StrToRegimeEspecialTributacao(ok, QStringLiteral("6")));
    EXPECT_EQ(n.OptanteSimplesNacional, snSim);
    EXPECT_EQ(n.Servico.ExigibilidadeISS, exiIsencao);
    EXPECT_EQ(n.Servico.MunicipioIncidencia, 5105150);
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj), "98765432100");
    EXPECT_EQ(s(n.Tomador.Endereco.CodigoMunicipio), "5105150");
    EXPECT_EQ(s(n.Tomador.Endereco.UF), "MT");
    EXPECT_EQ(s(n.InfID.ID), "33B");
    EXPECT_EQ(s(n.Competencia), "02/2026");

    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(dinheiro(v.ValorIssRetido), "0.00");
    EXPECT_EQ(dinheiro(v.ValorLiquidoNfse), "80.00");
    EXPECT_EQ(dinheiro(v.BaseCalculo), "80.00");
    EXPECT_EQ(dinheiro(n.ValoresNfse.BaseCalculo), "80.00");

    // Items worth more than ValorServicos: their values are unit values.
    ASSERT_EQ(n.Servico.ItemServico.Count(), 2);
    const TItemServicoCollectionItem &a = *n.Servico.ItemServico.GetItem(0);
    const TItemServicoCollectionItem &b = *n.Servico.ItemServico.GetItem(1);
    EXPECT_EQ(dinheiro(a.ValorUnitario), "60.00");
    EXPECT_EQ(dinheiro(a.ValorTotal), "120.00");
    EXPECT_EQ(dinheiro(b.ValorUnitario), "40.00");
    EXPECT_EQ(dinheiro(b.ValorTotal), "0.00");
    EXPECT_EQ(s(a.CodigoServico116()), "1.07");
    EXPECT_EQ(s(b.CodigoServico116()), ""); // none, and none made up
    EXPECT_EQ(s(n.Servico.ItemListaServico), "");
}

TEST(NFSeRAgili, SituacoesEIssRetido)
{
    const struct
    {
        const char *codigo;
        TnfseSimNao antes, depois;
    } situacoes[] = {{"-2", snNao, snSim}, {"-8", snSim, snNao}, {"1", snSim, snSim}, {"1", snNao, snNao}};
    for (const auto &c : situacoes) {
        // Read straight by the layout's reader, so that what the model held shows.
        TNFSe n;
        n.Cancelada = c.antes;
        n.InfID.ID = QStringLiteral("JA-DEFINIDO");
        TNFSeR r(n);
        r.VersaoNFSe = TVersaoNFSe::ve100;
        r.Leitor.Arquivo = fixtura("nfse_v100.xml")
                               .replace(QLatin1String("<Codigo>-2</Codigo>"),
                                        QStringLiteral("<Codigo>%1</Codigo>").arg(QLatin1String(c.codigo)));
        ASSERT_TRUE(r.LerNfseAgili());
        EXPECT_EQ(n.Cancelada, c.depois) << c.codigo;
        EXPECT_EQ(s(n.InfID.ID), "JA-DEFINIDO");
    }

    // Without the flag the table's first value holds: the ISS is withheld,
    // its withheld value the note's ISS.
    for (const auto &[provedor, arquivo, tag, iss] :
         {std::tuple{proAgili, "nfse_v100.xml", "<ISSQNRetido>1</ISSQNRetido>", "5.00"},
          std::tuple{proAgiliv2, "nfse_v2.xml", "<IssRetido>0</IssRetido>", "1.60"}}) {
        TNFSe n;
        n.Servico.Valores.ValorIssRetido = rtl::Currency(9.0);
        ASSERT_TRUE(ler(n, provedor, fixtura(arquivo).remove(QLatin1String(tag))));
        EXPECT_EQ(dinheiro(n.Servico.Valores.ValorIssRetido), iss) << arquivo;
    }
    // An RPS without it as well.
    const escritarps::Escrita e =
        escrever(proAgili, [](TNFSe &n) { completaAgili(n, QStringLiteral("empresa")); });
    TNFSe n;
    n.Servico.Valores.ValorIssRetido = rtl::Currency(9.0);
    ASSERT_TRUE(ler(n, proAgili, QString(e.xml).remove(QLatin1String("<ISSQNRetido>1</ISSQNRetido>"))));
    EXPECT_EQ(dinheiro(n.Servico.Valores.ValorIssRetido), "70.00");
}

// The note's provider identification replaces the model's provider, its
// credentials included: the key becomes the note's 32 asterisks, the others
// the identification's (none); the token stays.
TEST(NFSeRAgili, PrestadorDaNotaSubstituiODoModelo)
{
    TNFSe n;
    TIdentificacaoPrestador &p = n.Prestador;
    p.Cnpj = QStringLiteral("99888777000166");
    p.Senha = QStringLiteral("senha-web");
    p.FraseSecreta = QStringLiteral("frase");
    p.ChaveAcesso = QStringLiteral("CHAVE-DA-LOJA");
    p.Key = QStringLiteral("key");
    p.Auth = QStringLiteral("auth");
    p.RequestId = QStringLiteral("req-1");
    p.Token = QStringLiteral("token");
    p.InscricaoEstadual = QStringLiteral("IE-ANTIGA");
    p.Ccm = 77;
    ASSERT_TRUE(ler(n, proAgili, fixtura("nfse_v100.xml")));
    EXPECT_EQ(s(p.Cnpj), "11222333000181");
    EXPECT_EQ(s(p.InscricaoMunicipal), "12345");
    EXPECT_EQ(s(p.InscricaoEstadual), "");
    EXPECT_EQ(s(p.ChaveAcesso), std::string(32, '*'));
    for (const QString *vazio : {&p.Senha, &p.FraseSecreta, &p.Key, &p.Auth, &p.RequestId})
        EXPECT_EQ(s(*vazio), "");
    EXPECT_EQ(p.Ccm, 0);
    EXPECT_EQ(s(p.Token), "token");
}

TEST(NFSeRAgili, RpsComNfseSubstituidaLidoComoNota)
{
    // The text "<Nfse" of NfseSubstituida makes the document a note to the
    // reader core: the note's reader takes it.
    const escritarps::Escrita e = escrever(proAgili, [](TNFSe &n) {
        completaAgili(n, QStringLiteral("empresa"));
        n.NfseSubstituida = QStringLiteral("2026000010");
    });
    ASSERT_TRUE(e.xml.contains(QLatin1String("<NfseSubstituida>2026000010</NfseSubstituida>")));
    TNFSe n;
    ASSERT_TRUE(ler(n, proAgili, e.xml));
    EXPECT_EQ(s(n.NfseSubstituida), "2026000010");
    EXPECT_EQ(dinheiro(n.Servico.Valores.OutrasRetencoes), "2.50");
    EXPECT_EQ(dinheiro(n.Servico.Valores.VlrOtrRtn), "0.00");
    // As a note's reader stores them: the item code as written, no state
    // registration of the taker.
    ASSERT_EQ(n.Servico.ItemServico.Count(), 3);
    EXPECT_EQ(s(n.Servico.ItemServico.GetItem(0)->CodigoServico116()), "1.07");
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.InscricaoEstadual), "");

    // Without it, the RPS reader: the code in its two-digit form.
    const escritarps::Escrita rps =
        escrever(proAgili, [](TNFSe &x) { completaAgili(x, QStringLiteral("empresa")); });
    TNFSe m;
    ASSERT_TRUE(ler(m, proAgili, rps.xml));
    EXPECT_EQ(s(m.Servico.ItemServico.GetItem(0)->CodigoServico116()), "01.07");
    EXPECT_EQ(s(m.Tomador.IdentificacaoTomador.InscricaoEstadual), "110042490114");
}

TEST(NFSeRAgili, TextosQueNaoSeLeem)
{
    const auto erro = [](TnfseProvedor provedor, const QString &xml) {
        TNFSe n;
        try {
            ler(n, provedor, xml);
        } catch (const rtl::EConvertError &e) {
            return e.message();
        }
        return QStringLiteral("sem erro");
    };
    const QString v100 = fixtura("nfse_v100.xml");
    for (const char *codigo : {"", "X1"})
        EXPECT_EQ(s(erro(proAgili, QString(v100).replace(
                                       QLatin1String("<Codigo>-2</Codigo>"),
                                       QStringLiteral("<Codigo>%1</Codigo>").arg(QLatin1String(codigo))))),
                  s(QStringLiteral("'%1' is not a valid integer value").arg(QLatin1String(codigo))));
    // Municipality codes are never refused: a short one keeps its first two
    // characters and makes five digits of the rest, 0 when that is no
    // number; a municipality element read as a number takes its digits.
    const struct
    {
        const char *codigo, *lido;
    } curtos[] = {{"51123", "5100123"}, {"51034", "5100034"}, {"51A340", "5100000"}, {"", "00000"}};
    for (const auto &c : curtos) {
        TNFSe n;
        ASSERT_TRUE(ler(n, proAgili,
                        QString(v100).replace(QLatin1String("510340"), QLatin1String(c.codigo))))
            << c.codigo;
        EXPECT_EQ(s(n.Tomador.Endereco.CodigoMunicipio), c.lido) << c.codigo;
        EXPECT_EQ(s(n.Tomador.Endereco.xMunicipio), "") << c.codigo;
    }
    TNFSe n;
    ASSERT_TRUE(ler(n, proAgiliv2,
                    fixtura("nfse_v2.xml")
                        .replace(QLatin1String("<MunicipioIncidencia>5105150"),
                                 QLatin1String("<MunicipioIncidencia>MT"))));
    EXPECT_EQ(n.Servico.MunicipioIncidencia, 0);
    EXPECT_EQ(s(n.Servico.CodigoMunicipio), "0");
}

TEST(NFSeRAgili, TabelasDeCodigosNosDoisSentidos)
{
    for (const TipoRPS t : {trRPS, trNFConjugada, trCupom})
        EXPECT_EQ(AgiliStrToTipoRPS(AgiliTipoRPSToStr(t)), t);
    for (const auto r :
         {retEstimativa, retCooperativa, retMicroempresarioIndividual, retMicroempresarioEmpresaPP})
        EXPECT_EQ(AgiliStrToRegimeEspecialTributacao(AgiliRegimeEspecialTributacaoToStr(r)), r);
    // Every exigibility reads back but the fixed ISS, whose "-8" the readers
    // do not know.
    for (int e = exiExigivel; e < exiISSFixo; ++e) {
        const auto x = static_cast<TnfseExigibilidadeISS>(e);
        EXPECT_EQ(AgiliStrToExigibilidadeISS(AgiliExigibilidadeISSToStr(x)), x);
    }
    EXPECT_EQ(AgiliExigibilidadeISSToStr(exiISSFixo), QStringLiteral("-8"));
    EXPECT_EQ(AgiliStrToExigibilidadeISS(QStringLiteral("-8")), exiExigivel);
    for (const auto r : {rrTomador, rrPrestador})
        EXPECT_EQ(AgiliStrToResponsavelRetencao(AgiliResponsavelRetencaoToStr(r)), r);
    // The intermediary's "-2" reads back as the provider.
    EXPECT_EQ(AgiliResponsavelRetencaoToStr(rrIntermediario), QStringLiteral("-2"));
    // Codes the provider returns that the writer never writes, and no match.
    EXPECT_EQ(AgiliStrToRegimeEspecialTributacao(QStringLiteral("-1")), retNenhum);
    EXPECT_EQ(AgiliStrToResponsavelRetencao(QStringLiteral("-2")), rrPrestador);
    EXPECT_EQ(AgiliStrToTipoRPS(QStringLiteral("9")), trRPS);
    EXPECT_EQ(AgiliStrToSimNao(QStringLiteral("")), snSim);
    EXPECT_EQ(AgiliStrToSimNao(QStringLiteral("0")), snNao);
    EXPECT_EQ(AgiliStrToExigibilidadeISS(QStringLiteral("-9")), exiExigivel);
}

} // namespace
