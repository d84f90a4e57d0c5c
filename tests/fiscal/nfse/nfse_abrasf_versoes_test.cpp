// Every ABRASF version with its official schema at hand (1.00, 2.01 to 2.04)
// against the reference RPS cases: the RPS inside its send envelopes valid
// against the unmodified schema (but for an intermediary abroad where the
// version has no form for it: then an alert names the intermediary), and the
// RPS read back and written again equal to the first. Also the competence texts a date row converts
// and the namespaces the library writes against the schemas' own.
#include "nfsenamespaces.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsenfsew.h"
#include "nfsenfsew_abrasfv2.h"
#include "radudfexslibxml2.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <iostream>

namespace {

struct TVersaoAbrasf
{
    const char *versao;     // the provider's data version
    const char *esquema;    // below schemas/nfse
    TLayOutXML layout;
    TnfseProvedor provedor; // a row whose RPS is the version's plain form
};

const TVersaoAbrasf kVersoesAbrasf[] = {
    {"1.00", "abrasf-1.00/nfse.xsd", loABRASFv1, proTiplan},
    {"2.01", "abrasf-2.01/nfse_v2_01.xsd", loABRASFv2, proDesenvolve},
    {"2.02", "abrasf-2.02/nfse_v2_02.xsd", loABRASFv2, proWebISSv2},
    {"2.03", "abrasf-2.03/nfse_v2-03.xsd", loABRASFv2, proWebISSv2},
    {"2.04", "abrasf-2.04/nfse_v2-04.xsd", loABRASFv2, proActconv204},
};

int versaoNumero(const TVersaoAbrasf &v)
{
    return QString::fromLatin1(v.versao).remove(QLatin1Char('.')).toInt();
}

// The reference cases, and over the person case: the intermediary and the
// construction site each on their own, both discounts, and an intermediary
// abroad (no CPF or CNPJ). Data the schemas require of every RPS
// is brought in: a competence, item codes of the national list, the
// intermediary's municipality and the foreign taker's country.
struct TCasoVersao
{
    QString nome;
    std::function<void(TNFSe &)> preencher;
};

std::vector<TCasoVersao> casosVersao()
{
    std::vector<TCasoVersao> r;
    for (const auto &c : rpsreferencia::Casos())
        r.push_back({c.nome, c.preencher});
    const auto &cpf = rpsreferencia::Caso(QStringLiteral("cpf")).preencher;
    r.push_back({QStringLiteral("intermediario"), [cpf](TNFSe &n) {
                     cpf(n);
                     n.IntermediarioServico.RazaoSocial = QStringLiteral("Agência Intermediadora ME");
                     n.IntermediarioServico.CpfCnpj = QStringLiteral("12.345.678/0001-95");
                     n.IntermediarioServico.InscricaoMunicipal = QStringLiteral("5544");
                 }});
    r.push_back({QStringLiteral("construcao"), [cpf](TNFSe &n) {
                     cpf(n);
                     n.ConstrucaoCivil.CodigoObra = QStringLiteral("OB2026-01");
                     n.ConstrucaoCivil.Art = QStringLiteral("ART778899");
                 }});
    r.push_back({QStringLiteral("descontos"), [cpf](TNFSe &n) {
                     cpf(n);
                     n.Servico.Valores.DescontoIncondicionado = rtl::Currency(25);
                     n.Servico.Valores.DescontoCondicionado = rtl::Currency(10.5);
                 }});
    // An intermediary abroad: a name and no CPF or CNPJ.
    r.push_back({QStringLiteral("intermediario_exterior"), [cpf](TNFSe &n) {
                     cpf(n);
                     n.IntermediarioServico.RazaoSocial = QStringLiteral("Overseas Brokers LLC");
                     n.IntermediarioServico.CodigoMunicipio = QStringLiteral("9999999");
                 }});
    for (TCasoVersao &c : r) {
        const auto preencher = c.preencher;
        c.preencher = [preencher](TNFSe &n) {
            preencher(n);
            n.Competencia = QStringLiteral("10/03/2026");
            if (n.Servico.ItemListaServico == QLatin1String("0107"))
                n.Servico.ItemListaServico = QStringLiteral("01.07");
            if (n.Servico.ItemListaServico == QLatin1String("1.05"))
                n.Servico.ItemListaServico = QStringLiteral("01.05");
            if (!n.IntermediarioServico.CpfCnpj.isEmpty())
                n.IntermediarioServico.CodigoMunicipio = QStringLiteral("3550308");
            if (n.Tomador.Endereco.UF == QLatin1String("EX"))
                n.Tomador.Endereco.CodigoPais = 2496;
            // The 1.00 schema takes the natures as the codes 50 to 79.
            n.NaturezaOperacao = no51;
        };
    }
    return r;
}

QString escreverVersao(TNFSe &n, const TVersaoAbrasf &v, QStringList *alertas = nullptr)
{
    TNFSeW w(n);
    w.TrocarLayout(v.layout);
    TNFSeWClass &c = w.NFSeWClass();
    c.Provedor = v.provedor;
    c.Identificador = v.layout == loABRASFv1 ? QStringLiteral("id") : QStringLiteral("Id");
    c.NameSpace = (v.layout == loABRASFv1 ? nfsens::kAbrasf1 : nfsens::kAbrasf2).toString();
    c.VersaoDados = QString::fromLatin1(v.versao);
    w.GerarXml();
    if (alertas)
        *alertas = c.Gerador.ListaDeAlertas;
    return c.Gerador.ArquivoFormatoXML;
}

// The RPS inside each envelope the version sends it in: the batch and, from
// 2.0, the generation of one NFS-e; from 2.04 the batch names the provider in
// a group of its own.
QStringList envelopes(const QString &rps, const TVersaoAbrasf &v)
{
    if (v.layout == loABRASFv1)
        return {QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"%1\"><LoteRps id=\"L1\"><NumeroLote>1</NumeroLote>"
                               "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
                               "<QuantidadeRps>1</QuantidadeRps><ListaRps>%2</ListaRps></LoteRps>"
                               "</EnviarLoteRpsEnvio>")
                    .arg(nfsens::kAbrasf1.toString(), rps)};
    const QString ns = nfsens::kAbrasf2.toString();
    QString prestador = QStringLiteral(
        "<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal>");
    if (versaoNumero(v) >= 204)
        prestador = QStringLiteral("<Prestador>") + prestador + QStringLiteral("</Prestador>");
    return {QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"%1\"><LoteRps Id=\"L1\" versao=\"%2\"><NumeroLote>1"
                           "</NumeroLote>%3<QuantidadeRps>1</QuantidadeRps><ListaRps>%4</ListaRps></LoteRps>"
                           "</EnviarLoteRpsEnvio>")
                .arg(ns, QString::fromLatin1(v.versao), prestador, rps),
            QStringLiteral("<GerarNfseEnvio xmlns=\"%1\">%2</GerarNfseEnvio>").arg(ns, rps)};
}

QString errosNoEsquema(const QString &xml, const TVersaoAbrasf &v)
{
    dfexml::FalhaSchema falha = dfexml::FalhaSchema::Nenhuma;
    dfexml::ErroXml erro;
    const QString esquema = testutil::sourcePath(QStringLiteral("schemas/nfse/") + QLatin1String(v.esquema));
    if (dfexml::ValidarComSchema(xml, esquema, falha, erro))
        return QString();
    return erro.mensagem.isEmpty() ? QStringLiteral("falha %1").arg(int(falha)) : erro.mensagem;
}

// The versions whose schema has no form for an intermediary without CPF or
// CNPJ (1.00 and 2.04 require the number): there the RPS of an intermediary
// abroad is written with an alert that names the intermediary, and the
// schema refuses it.
bool semFormaParaIntermediarioNoExterior(const TVersaoAbrasf &v)
{
    const int numero = versaoNumero(v);
    return numero == 100 || numero >= 204;
}

// What the RPS readers leave out, checked as left out and then put back from
// the invoice written, so that the rest is written again equal: the ABRASF 2
// reader reads no substituted RPS, intermediary, construction site, NIF or
// EnderecoExterior, and takes no "EX" for a taker abroad written without Uf
// (from 2.03);
// both readers give an empty taker municipality as the repaired code 00000.
void devolverOQueOLeitorNaoLe(TNFSe &lido, const TNFSe &escrito, const TVersaoAbrasf &v, const std::string &nome)
{
    TEndereco &e = lido.Tomador.Endereco;
    const TEndereco &eo = escrito.Tomador.Endereco;
    if (eo.CodigoMunicipio.isEmpty() && !escrito.Tomador.RazaoSocial.isEmpty()) {
        EXPECT_EQ(e.CodigoMunicipio.toStdString(), "00000") << nome;
        e.CodigoMunicipio.clear();
    }
    if (v.layout != loABRASFv2)
        return;
    EXPECT_TRUE(lido.RpsSubstituido.Numero.isEmpty()) << nome;
    EXPECT_TRUE(lido.IntermediarioServico.CpfCnpj.isEmpty() && lido.IntermediarioServico.RazaoSocial.isEmpty())
        << nome;
    EXPECT_TRUE(lido.ConstrucaoCivil.CodigoObra.isEmpty()) << nome;
    EXPECT_TRUE(lido.Tomador.NifTomador.isEmpty()) << nome;
    lido.RpsSubstituido = escrito.RpsSubstituido;
    lido.IntermediarioServico = escrito.IntermediarioServico;
    lido.ConstrucaoCivil = escrito.ConstrucaoCivil;
    lido.Tomador.NifTomador = escrito.Tomador.NifTomador;
    if (eo.UF == QLatin1String("EX") && versaoNumero(v) >= 203) {
        EXPECT_EQ(e.UF.toStdString(), "") << nome;
        e = eo;
    }
}

TEST(NFSeVersoesABRASF, RpsValidoNoEsquemaELidoEEscritoIgual)
{
    rpsreferencia::RelogioReferencia relogio;
    const std::vector<TCasoVersao> casos = casosVersao();
    int total = 0, validos = 0, iguais = 0;
    QStringList porVersao;
    for (const TVersaoAbrasf &v : kVersoesAbrasf) {
        int validosDaVersao = 0;
        for (const TCasoVersao &caso : casos) {
            ++total;
            const std::string nome = std::string(v.versao) + " " + caso.nome.toStdString();
            const bool semForma =
                caso.nome == QLatin1String("intermediario_exterior") && semFormaParaIntermediarioNoExterior(v);
            TNFSe primeiro;
            caso.preencher(primeiro);
            QStringList alertas;
            const QString xml = escreverVersao(primeiro, v, &alertas);

            bool valido = true;
            for (const QString &envelope : envelopes(xml, v)) {
                const QString erro = errosNoEsquema(envelope, v);
                if (!semForma) {
                    EXPECT_EQ(erro.toStdString(), "") << nome << "\n" << envelope.toStdString();
                }
                valido = valido && erro.isEmpty();
            }
            validosDaVersao += valido ? 1 : 0;
            if (semForma) {
                EXPECT_FALSE(valido) << nome;
                const QStringList doNumero = alertas.filter(QStringLiteral("/Cpf("));
                ASSERT_EQ(doNumero.size(), 1) << nome << "\n" << alertas.join(QLatin1Char('\n')).toStdString();
                // The 1.00 writer quotes the element's own description; the
                // 2.04 one names the intermediary.
                const QString esperado =
                    v.layout == loABRASFv1
                        ? QStringLiteral("Cpf(CPF) - Nenhum valor informado.")
                        : QStringLiteral("Cpf(CPF/CNPJ do intermediário Overseas Brokers LLC) - Nenhum valor informado.");
                EXPECT_TRUE(doNumero.first().contains(esperado)) << nome << "\n" << doNumero.first().toStdString();
            } else {
                EXPECT_EQ(alertas.filter(QStringLiteral("intermediário")).join(QLatin1Char('\n')).toStdString(), "")
                    << nome;
            }

            TNFSe lido;
            TNFSeR r(lido);
            r.Provedor = v.provedor;
            r.Leitor.Arquivo = xml;
            EXPECT_TRUE(r.InterpretarDocumento()) << nome;
            if (v.layout == loABRASFv2) {
                // The reader keeps the competence as the RPS writes it, which
                // the date rows do not take back under the pt-BR date
                // settings: written again from the invoice's own text.
                EXPECT_EQ(lido.Competencia.toStdString(), "2026-03-10") << nome;
                lido.Competencia = primeiro.Competencia;
            }
            devolverOQueOLeitorNaoLe(lido, primeiro, v, nome);
            const QString denovo = escreverVersao(lido, v);
            EXPECT_EQ(denovo.toStdString(), xml.toStdString()) << nome;
            iguais += denovo == xml ? 1 : 0;
        }
        validos += validosDaVersao;
        porVersao << QStringLiteral("%1: %2/%3").arg(QLatin1String(v.versao)).arg(validosDaVersao).arg(casos.size());
    }
    std::cout << "[ ABRASF   ] " << total << " RPS (5 versões x " << casos.size() << " casos): " << validos
              << " válidos no esquema (" << porVersao.join(QStringLiteral(", ")).toStdString() << "), " << iguais
              << " lidos e escritos iguais\n";
    RecordProperty("validos", validos);
    RecordProperty("iguais", iguais);
    EXPECT_EQ(total, 40);
    // All but the intermediary abroad of 1.00 and 2.04.
    EXPECT_EQ(validos, total - 2);
    EXPECT_EQ(iguais, total);
}

// The plain ABRASF provider at each 2.0x version: every reference RPS
// validates against the version's unmodified schema, its dates among them.
TEST(NFSeVersoesABRASF, ProvedorABRASFv2ValidaEmCadaVersao)
{
    rpsreferencia::RelogioReferencia relogio;
    for (TVersaoAbrasf v : kVersoesAbrasf) {
        if (v.layout != loABRASFv2)
            continue;
        v.provedor = proABRASFv2;
        for (const TCasoVersao &caso : casosVersao()) {
            if (caso.nome == QLatin1String("intermediario_exterior") &&
                semFormaParaIntermediarioNoExterior(v))
                continue;
            TNFSe n;
            caso.preencher(n);
            const QString xml = escreverVersao(n, v);
            EXPECT_TRUE(xml.contains(QStringLiteral("<DataEmissao>2026-03-10</DataEmissao>")))
                << v.versao << " " << caso.nome.toStdString() << "\n"
                << xml.left(400).toStdString();
            for (const QString &envelope : envelopes(xml, v))
                EXPECT_EQ(errosNoEsquema(envelope, v).toStdString(), "")
                    << v.versao << " " << caso.nome.toStdString();
        }
    }
}

// The namespaces the library writes are the schemas' own, letter for letter.
TEST(NFSeVersoesABRASF, EspacosDeNomesSaoOsDosEsquemas)
{
    const auto alvo = [](const char *esquema) {
        QFile f(testutil::sourcePath(QStringLiteral("schemas/nfse/") + QLatin1String(esquema)));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << esquema;
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("targetNamespace=\"([^\"]*)\"")).match(QString::fromUtf8(f.readAll()));
        return m.captured(1);
    };
    EXPECT_EQ(alvo("abrasf-1.00/nfse.xsd"), nfsens::kAbrasf1);
    for (const char *esquema : {"abrasf-2.01/nfse_v2_01.xsd", "abrasf-2.02/nfse_v2_02.xsd",
                                "abrasf-2.03/nfse_v2-03.xsd", "abrasf-2.04/nfse_v2-04.xsd"})
        EXPECT_EQ(alvo(esquema), nfsens::kAbrasf2) << esquema;
    EXPECT_EQ(alvo("abrasf-2.02/xmldsig-core-schema20020212.xsd"), nfsens::kAssinatura);
    EXPECT_EQ(nfsenfsew_abrasfv2::kNameSpaceABRASFv2, nfsens::kAbrasf2);
    QFile f(testutil::sourcePath(QStringLiteral("schemas/nfse/abrasf-2.02/nfse_v2_02.xsd")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("xmlns:xsd=\"%1\"").arg(nfsens::kXsd)));
}

} // namespace

namespace {

// The date rows convert the invoice's competence text with the pt-BR date
// settings; a text in another form stops the writing with the conversion's
// error.
TEST(NFSeVersoesABRASF, CompetenciaDeTodasAsFormas)
{
    rpsreferencia::RelogioReferencia relogio;
    const TVersaoAbrasf &v = kVersoesAbrasf[2]; // 2.02, a date row
    const auto escrever = [&](const char *texto) {
        TNFSe n;
        casosVersao().front().preencher(n);
        n.Competencia = QString::fromUtf8(texto);
        return escreverVersao(n, v);
    };
    for (const char *texto : {"10/03/2026", " 10/03/2026", "10/03/2026 14:30:05", "10/03/26", "10/3/2026"})
        EXPECT_TRUE(escrever(texto).contains(QLatin1String("<Competencia>2026-03-10</Competencia>"))) << texto;
    for (const char *texto : {"03/2026", "2026-03-10", "202603", "31/02/2026", "10/03/2026 25:00", "março de 2026"})
        EXPECT_THROW(escrever(texto), rtl::EConvertError) << texto;
}

} // namespace
