// The ABRASF 2 readers: every row of the writer written and read back, the
// RPS reader's documented derivations, and the NFS-e reader on hand-made
// documents.
#include "dfeutil.h"
#include "nfseconversao.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsenfsew.h"
#include "nfsenfsew_abrasfv2.h"
#include "radudfexslibxml2.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <QFile>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace nfsenfsew_abrasfv2;

// Amounts are compared as text with two decimals, so differences beyond the cents do not show in a
// comparison.
QString dinheiroV2(rtl::Currency c)
{
    return dfeutil::FormatarDecimal(c, 2);
}

// Writes n with the settings of one provider row and returns the XML. The order matters: the
// layout is chosen first, then the class it gives is fetched and configured, and GerarXml runs
// last, when provider, namespace and version are all in place.
QString escritoV2(TNFSe &n, const TLinhaABRASFv2 &l)
{
    TNFSeW w(n);
    w.TrocarLayout(loABRASFv2);
    TNFSeWClass &c = w.NFSeWClass();
    c.Provedor = l.provedor;
    c.Identificador = QStringLiteral("Id");
    c.NameSpace = kNameSpaceABRASFv2.toString();
    // A row without a version of its own is written as 2.02; the reader tests below compare the
    // row's own text, so an empty one never matches "2.03" or "2.04".
    c.VersaoDados = l.versaoDados.isEmpty() ? QStringLiteral("2.02") : l.versaoDados.toString();
    w.GerarXml();
    return c.Gerador.ArquivoFormatoXML;
}

// Fills the caller's note in place and does not reset it first, which lets tests put marker values
// in n and see whether the reader touched them. The check is not fatal: after a failed read the
// caller's own expectations still run.
void lerV2(TNFSe &n, TnfseProvedor p, const QString &xml)
{
    TNFSeR r(n);
    r.Provedor = p;
    r.Leitor.Arquivo = xml;
    EXPECT_TRUE(r.InterpretarDocumento());
}

// Puts the written forms of an item code on one footing: "14.01" and "1401" both give 1401, and
// "01.07" gives 107 because the leading zero is lost. A text without digits gives 0.
int itemComoNumeroV2(const QString &item)
{
    return dfeutil::SomenteDigitos(item).toInt();
}

// The fields the layout carries, as "name=value" lines, of what was written
// and of what was read; the row decides which fields a provider writes.
QString camposV2(const TNFSe &n, const TLinhaABRASFv2 &l, const TNFSe &original)
{
    // Numbers and codes go through this so that punctuation the writer drops or adds makes no
    // difference; series, names and e-mail are compared as they are.
    const auto dig = dfeutil::SomenteDigitos;
    const TDadosServico &s = n.Servico;
    const TValores &v = s.Valores;
    // With a single Servico group the service's values and codes come back whole; the other group
    // forms are compared on far fewer fields below.
    const bool umServico = l.grupoServico == TGrupoServico::Servico;
    QStringList r;
    r << QStringLiteral("Numero=") + dig(n.IdentificacaoRps.Numero);
    // Series and type enter the comparison just for rows whose RPS identification carries them;
    // for the others a blank read would look like a loss.
    if (l.identificacao == TIdentificacao::SerieTipo)
        r << QStringLiteral("Serie=") + n.IdentificacaoRps.Serie
          << QStringLiteral("Tipo=") + QString::number(n.IdentificacaoRps.Tipo);
    r << QStringLiteral("DataEmissaoRps=") + n.DataEmissaoRps.date().toString(Qt::ISODate);
    if (l.status == TStatus::Codigo)
        r << QStringLiteral("Status=") + NomeEnumeradoNFSe(n.Status);
    // Documented losses of a round trip: one Servico per item gives the
    // first item's values and codes (none without items); the inverted codes
    // of a row are read with the common ones; a street under Logradouro and a
    // taker without Uf are not found.
    const bool comItens = original.Servico.ItemServico.Count() > 0;
    // Rows with inverted yes/no codes drop out of the IssRetido, Incentivo and Optante lines,
    // since the reader would turn their answers around.
    const bool invertidos = l.simplesIncentivo == TSimplesIncentivo::Invertidos;
    if (umServico) {
        r << QStringLiteral("ValorServicos=") + dinheiroV2(v.ValorServicos);
        // The rate is rounded to two decimals here, so 5 and 5.001 count as equal.
        r << QStringLiteral("Aliquota=") + QString::number(v.Aliquota, 'f', 2)
          << QStringLiteral("Discriminacao=") + s.Discriminacao
          << QStringLiteral("Tributacao=") + dig(s.CodigoTributacaoMunicipio)
          << QStringLiteral("Exigibilidade=") + NomeEnumeradoNFSe(s.ExigibilidadeISS);
        if (l.itemLista != TItemLista::Omitido)
            r << QStringLiteral("Item=%1").arg(itemComoNumeroV2(s.ItemListaServico))
              << QStringLiteral("Cnae=") + dig(s.CodigoCnae);
        // A negative occurrence marks a field the row does not write, so it is left out of both
        // sides. The four retentions share one line because one setting governs them.
        if (l.ocorrenciaRetencoes >= 0)
            r << QStringLiteral("Retencoes=") + dinheiroV2(v.ValorPis) + ' ' + dinheiroV2(v.ValorCofins) + ' ' +
                     dinheiroV2(v.ValorIr) + ' ' + dinheiroV2(v.ValorCsll);
        // ValorIss has two possible places in the group; being written in either is enough for it
        // to be expected back.
        if (l.ocorrenciaValorIss >= 0 || l.ocorrenciaValorIssFinal >= 0)
            r << QStringLiteral("ValorIss=") + dinheiroV2(v.ValorIss);
    }
    // In the form with one Servico per item, a note without items has no group to read these from,
    // so neither line is produced.
    if (umServico || comItens) {
        if (!l.semIssRetido && !invertidos)
            r << QStringLiteral("IssRetido=") + QString::number(v.IssRetido);
        r << QStringLiteral("MunicipioServico=") + dig(s.CodigoMunicipio);
    }
    r << QStringLiteral("Prestador=") + dig(n.Prestador.Cnpj) + '/' + n.Prestador.InscricaoMunicipal;
    // The Simples option is compared when the row writes both codes, while the incentive below
    // also counts for rows that write one of them.
    if (l.simplesIncentivo == TSimplesIncentivo::Ambos)
        r << QStringLiteral("Optante=") + NomeEnumeradoNFSe(n.OptanteSimplesNacional);
    if (l.simplesIncentivo != TSimplesIncentivo::Nenhum && !invertidos)
        r << QStringLiteral("Incentivo=") + NomeEnumeradoNFSe(n.IncentivadorCultural);

    const TDadosTomador &t = n.Tomador;
    // The conditions below look at the original and never at the note being listed. Both sides of
    // the comparison then have the same lines, and a field lost in reading shows as a different
    // value instead of a missing line on one side.
    const TDadosTomador &to = original.Tomador;
    r << QStringLiteral("TomadorNome=") + t.RazaoSocial;
    // A taker abroad or without UF has no identification line, as its document is not expected
    // back.
    if (!to.Endereco.UF.isEmpty() && to.Endereco.UF != QLatin1String("EX"))
        r << QStringLiteral("TomadorId=") + dig(t.IdentificacaoTomador.CpfCnpj) + '/' +
                 t.IdentificacaoTomador.InscricaoMunicipal;
    // The address is skipped when the original has no street, and for a taker abroad in rows that
    // identify it by NIF. Within the line, a street or UF known to be lost is blanked on both
    // sides, so the remaining parts are still compared.
    if (!to.Endereco.Endereco.isEmpty() && !(l.exteriorComNif && to.Endereco.UF == QLatin1String("EX")))
        r << QStringLiteral("TomadorEndereco=") +
                 QStringList{l.logradouroSeparado ? QString() : t.Endereco.Endereco, t.Endereco.Numero,
                             t.Endereco.Complemento, t.Endereco.Bairro, dig(t.Endereco.CodigoMunicipio),
                             l.cepAntesSemUf ? QString() : t.Endereco.UF, dig(t.Endereco.CEP)}
                     .join('|');
    if (l.contato != TFormaContato::Nenhum)
        r << QStringLiteral("TomadorContato=") + dig(t.Contato.Telefone) + '|' + t.Contato.Email;
    return r.join('\n');
}

TEST(NFSeRABRASFv2, IntermediarioObraESubstituidoNaoLidosDoRps)
{
    rpsreferencia::RelogioReferencia relogio;
    // Every row, ISSDigital among them, writes the intermediary, the
    // construction site and the substituted RPS; the RPS reader leaves the
    // model's values of them as they were.
    const auto linhas = Linhas();
    // The loop below covers whatever rows exist; this makes sure that ISSDigital is really among
    // them and stops the test if it is not.
    ASSERT_TRUE(std::any_of(linhas.begin(), linhas.end(),
                            [](const TLinhaABRASFv2 &l) { return l.provedor == proISSDigital; }));
    for (const TLinhaABRASFv2 &l : linhas) {
        const std::string nome =
            NomeEnumeradoNFSe(l.provedor).toStdString() + " " + l.municipio.toString().toStdString();
        TNFSe original;
        rpsreferencia::Caso(QStringLiteral("empresa")).preencher(original);
        original.RpsSubstituido.Numero = QStringLiteral("120");
        original.RpsSubstituido.Serie = QStringLiteral("A");
        original.IntermediarioServico.RazaoSocial = QStringLiteral("Agencia Intermediadora ME");
        // A row tied to a municipality is written with that municipality as the place of service.
        if (!l.municipio.isEmpty())
            original.Servico.CodigoMunicipio = l.municipio.toString();
        const QString xml = escritoV2(original, l);
        // The groups have to be in the XML first: if the writer left them out, the expectations
        // further down would hold without proving anything about the reader.
        for (const char *grupo : {"<RpsSubstituido>", "<Intermediario>", "<ConstrucaoCivil>"})
            EXPECT_TRUE(xml.contains(QLatin1String(grupo))) << nome << " " << grupo;

        // The marker "antes" tells an untouched field from one that was cleared or overwritten; an
        // empty field could not show the difference between untouched and cleared.
        TNFSe lido;
        lido.RpsSubstituido.Numero = QStringLiteral("antes");
        lido.IntermediarioServico.RazaoSocial = QStringLiteral("antes");
        lido.IntermediarioServico.CpfCnpj = QStringLiteral("antes");
        lido.ConstrucaoCivil.CodigoObra = QStringLiteral("antes");
        lerV2(lido, l.provedor, xml);
        // Shows that the document was really read. Without it, a reader that did nothing would
        // pass every expectation below.
        EXPECT_EQ(lido.IdentificacaoRps.Numero, original.IdentificacaoRps.Numero) << nome;
        EXPECT_EQ(lido.RpsSubstituido.Numero, QStringLiteral("antes")) << nome;
        // The series had no marker, so it must stay empty; the written "A" appearing here would
        // mean the group was read.
        EXPECT_TRUE(lido.RpsSubstituido.Serie.isEmpty()) << nome;
        EXPECT_EQ(lido.IntermediarioServico.RazaoSocial, QStringLiteral("antes")) << nome;
        EXPECT_EQ(lido.IntermediarioServico.CpfCnpj, QStringLiteral("antes")) << nome;
        EXPECT_TRUE(lido.IntermediarioServico.InscricaoMunicipal.isEmpty()) << nome;
        EXPECT_EQ(lido.ConstrucaoCivil.CodigoObra, QStringLiteral("antes")) << nome;
        EXPECT_TRUE(lido.ConstrucaoCivil.Art.isEmpty()) << nome;
    }
}

// Crosses every row with every reference case: each note is written, read back, and compared with
// an expected note that has the layout's known losses applied by hand. A new loss belongs either
// in camposV2, when it depends on the row, or in the adjustments to esperado below.
TEST(NFSeRABRASFv2, CadaLinhaLeDeVoltaOQueEscreveu)
{
    rpsreferencia::RelogioReferencia relogio;
    const QList<TLinhaABRASFv2> linhas = Linhas();
    // Pins the size of the table, so adding or removing a row has to be reflected here.
    ASSERT_EQ(linhas.size(), 74);
    for (const TLinhaABRASFv2 &l : linhas) {
        for (const auto &caso : rpsreferencia::Casos()) {
            // The written note and the expected one both pass through this, so a difference
            // between them can come from writing, reading or the adjustments below, but not from
            // how they were filled.
            const auto preparar = [&](TNFSe &n) {
                caso.preencher(n);
                if (!l.municipio.isEmpty())
                    n.Servico.CodigoMunicipio = l.municipio.toString();
                // What the layout does to texts, and the written forms the reader keeps.
                n.Servico.Discriminacao = dfeutil::RemoverAcentos(n.Servico.Discriminacao);
                n.Tomador.RazaoSocial = dfeutil::RemoverAcentos(n.Tomador.RazaoSocial);
                // The RPS date is expected back equal to the note's own emission date, so both are
                // made the same beforehand.
                n.DataEmissaoRps = n.DataEmissao;
            };
            TNFSe original;
            preparar(original);
            const QString xml = escritoV2(original, l);

            TNFSe lido;
            lerV2(lido, l.provedor, xml);
            // From 2.03 a taker abroad is written without Uf, and the RPS
            // gives no provider's UF to take instead; from 2.04 its address
            // is EnderecoExterior, which the RPS reader leaves out, so only
            // the repaired empty municipality code comes back.
            TNFSe esperado;
            // Filled afresh instead of copied from original, which has already been handed to the
            // writer by a non-const reference.
            preparar(esperado);
            // A reference into esperado: the changes below alter the expectation itself.
            TEndereco &e = esperado.Tomador.Endereco;
            const bool exterior = e.UF == QLatin1String("EX");
            if (exterior && (l.versaoDados == u"2.03" || l.versaoDados == u"2.04"))
                e.UF.clear();
            // The five zeros are what the reader makes of an empty code: no first two characters
            // to keep, and an empty rest padded to five digits.
            if (exterior && l.versaoDados == u"2.04") {
                e.Endereco.clear();
                e.Numero.clear();
                e.Bairro.clear();
                e.CodigoMunicipio = QStringLiteral("00000");
            }
            // Both calls get the same row and the same original, so they list the same fields. The
            // XML is added to the message because the differing text alone does not tell whether
            // writer or reader is at fault.
            EXPECT_EQ(camposV2(lido, l, original).toStdString(),
                      camposV2(esperado, l, original).toStdString())
                << NomeEnumeradoNFSe(l.provedor).toStdString() << " " << l.municipio.toString().toStdString()
                << " " << caso.nome.toStdString() << "\n"
                << xml.toStdString();
        }
    }
}

// Wraps a fragment in the smallest RPS that has a declaration group; antes goes ahead of that
// group, still inside Rps. Both texts are put in by one arg call, so a percent mark inside the
// first is not taken for a place to put the second.
QString rpsV2(const QString &declaracao, const QString &antes = {})
{
    return QStringLiteral("<Rps xmlns=\"http://www.abrasf.org.br/nfse.xsd\">%1<InfDeclaracaoPrestacaoServico>%2"
                          "</InfDeclaracaoPrestacaoServico></Rps>")
        .arg(antes, declaracao);
}

TEST(NFSeRABRASFv2, RpsItensEValoresDerivados)
{
    rpsreferencia::RelogioReferencia relogio;
    // Twelve items written one Servico each: ten are read.
    TNFSe doze;
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(doze);
    // The case brings three items, so the loop adds nine, from "Item 4" at i = 3 to "Item 12" at i
    // = 11. The next loop renames the first three to fit the sequence.
    for (int i = 3; i < 12; ++i)
        doze.Servico.ItemServico.New()->Discriminacao = QStringLiteral("Item %1").arg(i + 1);
    for (int i = 0; i < 3; ++i)
        doze.Servico.ItemServico.GetItem(i)->Discriminacao = QStringLiteral("Item %1").arg(i + 1);
    const QString xml = escritoV2(doze, LinhaABRASFv2(profintelISS));
    // Stops here unless twelve groups were written; otherwise the limit of ten below would not be
    // put to the test.
    ASSERT_EQ(xml.count(QLatin1String("<Servico>")), 12);
    TNFSe lido;
    lerV2(lido, profintelISS, xml);
    ASSERT_EQ(lido.Servico.ItemServico.Count(), 10);
    // Index 9 is the tenth item: the first ten are kept in order and the last two dropped. The
    // text written from Discriminacao comes back in Descricao.
    EXPECT_EQ(lido.Servico.ItemServico.GetItem(9)->Descricao, QStringLiteral("Item 10"));

    // Without the declaration only the item form is read.
    TNFSe parcial;
    // A marker: the document has no RPS identification, so the number must survive the read.
    parcial.IdentificacaoRps.Numero = QStringLiteral("keep");
    lerV2(parcial, proABRASFv2,
          QStringLiteral("<Rps><ValoresServico><ValorServicos>10.00</ValorServicos></ValoresServico></Rps>"));
    EXPECT_EQ(parcial.Servico.Valores.ValorServicos, rtl::Currency(10.0));
    EXPECT_EQ(parcial.IdentificacaoRps.Numero, QStringLiteral("keep"));

    // Withheld ISS from ValorIss for the providers that send no withheld value.
    for (const char *retido : {"1", "2"}) {
        // A new note for each code, so that the 15.00 of the first round cannot linger into the
        // second.
        TNFSe n;
        lerV2(n, proSigCorp,
              rpsV2(QStringLiteral("<Servico><Valores><ValorServicos>300.00</ValorServicos><ValorIss>15.00</ValorIss>"
                                   "</Valores><IssRetido>%1</IssRetido></Servico>")
                        .arg(QLatin1String(retido))));
        // With code 1 (withheld) the 15.00 of ValorIss becomes the withheld value; with code 2 it
        // stays at zero although ValorIss is the same.
        EXPECT_EQ(n.Servico.Valores.ValorIssRetido, rtl::Currency(*retido == '1' ? 15.0 : 0.0)) << retido;
    }

    // Net value and base worked out when absent.
    TNFSe liquido;
    lerV2(liquido, proABRASFv2,
          rpsV2(QStringLiteral("<Servico><Valores><ValorServicos>100.00</ValorServicos><ValorPis>0.65</ValorPis>"
                               "</Valores><IssRetido>2</IssRetido></Servico>")));
    // 100.00 of services less 0.65 of PIS gives 99.35. The base has no deduction to take off and
    // stays at 100.00; the retention does not lower it.
    EXPECT_EQ(liquido.Servico.Valores.ValorLiquidoNfse, rtl::Currency(99.35));
    EXPECT_EQ(liquido.Servico.Valores.BaseCalculo, rtl::Currency(100.0));
}

TEST(NFSeRABRASFv2, RpsTomadorCompetenciaEPrestador)
{
    rpsreferencia::RelogioReferencia relogio;
    // The street of the taker without the group's tag; a municipality code
    // shorter than seven characters keeps its first two and pads the rest to
    // five digits; a code that names no municipality gives no name.
    struct Municipio
    {
        const char *escrito;
        const char *lido;
        // Whether a municipality name is expected; which name it is does not matter here.
        bool comNome;
    };
    // Traced: "355030" keeps "35" and pads "5030" to "05030", giving 3505030; "35123" keeps "35"
    // and pads "123" to "00123", giving 3500123. A full seven-character code passes unchanged.
    for (const Municipio &m : {Municipio{"3550308", "3550308", true}, Municipio{"355030", "3505030", false},
                               Municipio{"35123", "3500123", false}, Municipio{"", "00000", false}}) {
        TNFSe n;
        lerV2(n, proABRASFv2,
              rpsV2(QStringLiteral("<Tomador><RazaoSocial>X</RazaoSocial><Endereco><Endereco>Rua Um</Endereco>"
                                   "<CodigoMunicipio>%1</CodigoMunicipio><Uf>SP</Uf></Endereco></Tomador>")
                        .arg(QLatin1String(m.escrito))));
        EXPECT_EQ(n.Tomador.Endereco.Endereco, QStringLiteral("Rua Um"));
        EXPECT_EQ(n.Tomador.Endereco.CodigoMunicipio, QLatin1String(m.lido)) << m.escrito;
        EXPECT_EQ(!n.Tomador.Endereco.xMunicipio.isEmpty(), m.comNome) << m.escrito;
    }

    // Competence forms of the RPS.
    struct Competencia
    {
        TnfseProvedor provedor;
        const char *escrita;
        const char *lida;
    };
    // The same date ends up in a different form by provider: month name and year, day/month/year,
    // with the time added, or untouched. Adm accepts both ways of writing the date, and a text
    // that is no date, such as "marco", is kept as it came.
    for (const Competencia &c : {Competencia{proAdm, "2019-03-01", "março/2019"},
                                 Competencia{proAdm, "01/03/2019", "março/2019"},
                                 Competencia{proAdm, "marco", "marco"},
                                 Competencia{proSigCorp, "2019-03-01", "01/03/2019"},
                                 Competencia{ProTecnos, "2019-03-01T10:20:00", "01/03/2019 10:20:00"},
                                 Competencia{proABRASFv2, "2019-03-01", "2019-03-01"}}) {
        TNFSe n;
        lerV2(n, c.provedor, rpsV2(QStringLiteral("<Competencia>%1</Competencia>").arg(QLatin1String(c.escrita))));
        // The expected text is decoded as UTF-8 because of the "ç" in "março"; read as Latin-1 it
        // would become two characters and never match.
        EXPECT_EQ(n.Competencia, QString::fromUtf8(c.lida)) << NomeEnumeradoNFSe(c.provedor).toStdString();
    }

    // A provider identified by CPF: read only where the reader looks into CpfCnpj.
    for (TnfseProvedor p : {proABRASFv2, proDigifred, proiiBrasilv2}) {
        TNFSe n;
        lerV2(n, p,
              rpsV2(QStringLiteral("<Prestador><CpfCnpj><Cpf>98765432100</Cpf></CpfCnpj>"
                                   "<InscricaoMunicipal>777</InscricaoMunicipal></Prestador>")));
        // For the two providers that look into CpfCnpj, the CPF is stored in the Cnpj field. The
        // municipal registration, checked next, is read for all three, which shows that the
        // Prestador group itself was found.
        EXPECT_EQ(n.Prestador.Cnpj, p == proABRASFv2 ? QString() : QStringLiteral("98765432100"))
            << NomeEnumeradoNFSe(p).toStdString();
        EXPECT_EQ(n.Prestador.InscricaoMunicipal, QStringLiteral("777"));
    }
}

// The check is not fatal, so a file that cannot be opened yields an empty text and the calling
// test goes on to fail on its own expectations too.
QString fixtureV2(const char *nome)
{
    QFile f(testutil::fixture(QStringLiteral("nfse/nfse/abrasfv2/") + QLatin1String(nome)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return QString::fromUtf8(f.readAll());
}

// Keeps the hand-made notes in line with the 2.02 schema, so the reader tests that use them rest
// on well-formed examples of the layout. Anyone editing a fixture is told here with the
// validator's message.
TEST(NFSeRABRASFv2, DocumentosValidamNoEsquema)
{
    for (const char *nome : {"nfse_cancelada.xml", "nfse_substituida.xml"}) {
        dfexml::FalhaSchema falha = dfexml::FalhaSchema::Nenhuma;
        dfexml::ErroXml erro;
        EXPECT_TRUE(dfexml::ValidarComSchema(
            fixtureV2(nome), testutil::sourcePath(QStringLiteral("schemas/nfse/abrasf-2.02/nfse_v2_02.xsd")), falha,
            erro))
            << nome << " " << erro.mensagem.toStdString();
    }
}

// One document is read under four providers, so every difference in the results comes from the
// Provedor setting. The note-level ISS (50) and the declaration's (40) differ on purpose in the
// expectations, which shows where each of them lands.
TEST(NFSeRABRASFv2, NfseCanceladaPorProvedor)
{
    const QString xml = fixtureV2("nfse_cancelada.xml");
    TNFSe n;
    lerV2(n, proABRASFv2, xml);
    EXPECT_EQ(n.Numero, QStringLiteral("2026000000123"));
    EXPECT_EQ(n.ValoresNfse.ValorIss, rtl::Currency(50.0));
    EXPECT_EQ(n.Servico.Valores.ValorIss, rtl::Currency(40.0)); // the declaration's
    EXPECT_EQ(n.Servico.Valores.ValorLiquidoNfse, rtl::Currency(799.35));
    EXPECT_EQ(n.Servico.Valores.BaseCalculo, rtl::Currency(800.0));
    EXPECT_EQ(n.IdentificacaoRps.Numero, QStringLiteral("125"));
    EXPECT_EQ(n.DataEmissaoRps.date(), QDate(2026, 3, 10));
    EXPECT_EQ(n.Competencia, QStringLiteral("2026-03-01"));
    EXPECT_EQ(n.Cancelada, snSim);
    EXPECT_EQ(n.NfseCancelamento.DataHora, QDateTime(QDate(2026, 3, 12), QTime(10, 0)));
    EXPECT_EQ(n.PrestadorServico.RazaoSocial, QStringLiteral("Tervalo Informatica Ltda"));
    EXPECT_EQ(n.PrestadorServico.Endereco.Endereco, QStringLiteral("Avenida Paulista"));
    EXPECT_EQ(n.PrestadorServico.Endereco.xMunicipio.isEmpty(), false);
    EXPECT_EQ(n.PrestadorServico.IdentificacaoPrestador.Cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(n.OrgaoGerador.Uf, QStringLiteral("SP"));
    EXPECT_EQ(n.Tomador.IdentificacaoTomador.CpfCnpj, QStringLiteral("12345678909"));
    EXPECT_EQ(n.Tomador.Endereco.UF, QStringLiteral("SP")); // the provider's
    EXPECT_EQ(n.Servico.ItemListaServico, QStringLiteral("14.01"));
    // The rate is kept as the fraction 0.05 here; under Actconv, below, the same document gives
    // 0.05 x 100 = 5.0.
    EXPECT_DOUBLE_EQ(n.Servico.Valores.Aliquota, 0.05);

    // The first ValorIss wins for the providers that take ValoresNfse into the service.
    TNFSe coplan;
    lerV2(coplan, proCoplan, xml);
    EXPECT_EQ(coplan.Servico.Valores.ValorIss, rtl::Currency(50.0));
    // A rate written as a fraction.
    TNFSe act;
    lerV2(act, proActconv202, xml);
    EXPECT_DOUBLE_EQ(act.Servico.Valores.Aliquota, 5.0);
    // SigCorp's competence is year and month.
    TNFSe sig;
    // The replacement is made on a copy, since replace changes the string in place. "20263" is
    // split into the year 2026 and the month 3, which is padded to two digits.
    lerV2(sig, proSigCorp, QString(xml).replace(QLatin1String("2026-03-01"), QLatin1String("20263")));
    EXPECT_EQ(sig.Competencia, QStringLiteral("2026/03"));
}

TEST(NFSeRABRASFv2, NfseSubstituidaRetencaoECpf)
{
    const QString xml = fixtureV2("nfse_substituida.xml");
    TNFSe n;
    lerV2(n, proGoiania, xml);
    // For this provider the ISS amount is moved to the withheld value and ValorIss is left at
    // zero. The generic provider, further down, gets no withheld value from the same document.
    EXPECT_EQ(n.Servico.Valores.ValorIssRetido, rtl::Currency(25.0));
    EXPECT_EQ(n.Servico.Valores.ValorIss, rtl::Currency(0.0));
    EXPECT_EQ(n.RpsSubstituido.Numero, QStringLiteral("120"));
    // The two links point in opposite directions: note 125 took the place of this one, and this
    // one took the place of note 120.
    EXPECT_EQ(n.NfseSubstituidora, QStringLiteral("2026000000125"));
    EXPECT_EQ(n.NfseSubstituida, QStringLiteral("2026000000120"));
    // Having been replaced by another note does not by itself count as cancelled.
    EXPECT_EQ(n.Cancelada, snNao);
    // Goiania looks into CpfCnpj; a provider that does not reads no CNPJ.
    EXPECT_EQ(n.Prestador.Cnpj, QStringLiteral("98765432100"));
    TNFSe outro;
    lerV2(outro, proABRASFv2, xml);
    EXPECT_TRUE(outro.Prestador.Cnpj.isEmpty());
    EXPECT_EQ(outro.PrestadorServico.IdentificacaoPrestador.Cnpj, QString());
    EXPECT_EQ(outro.Servico.Valores.ValorIssRetido, rtl::Currency(0.0));
    // The taker's e-mail shows that the document was read normally and that just the provider's
    // document number is absent.
    EXPECT_EQ(outro.Tomador.Contato.Email, QStringLiteral("contato@silva.example"));
}

TEST(NFSeRABRASFv2, NfsePartesNoNivelDaNotaEItensPorServico)
{
    // Without a declaration group the parts are read in the NFS-e block.
    TNFSe n;
    // Rps and Servico sit straight inside InfNfse here. The note and the RPS carry different
    // emission dates, the 11th and the 10th, so the date expected below proves that the one inside
    // Rps was taken.
    lerV2(n, proABRASFv2,
          QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>9</Numero><DataEmissao>2026-03-11T09:00:00</DataEmissao><Rps><IdentificacaoRps><Numero>77</Numero>"
                         "<Serie>C</Serie></IdentificacaoRps><DataEmissao>2026-03-10</DataEmissao></Rps>"
                         "<Servico><Valores><ValorServicos>10.00</ValorServicos></Valores><IssRetido>2</IssRetido>"
                         "</Servico></InfNfse></Nfse></CompNfse>"));
    EXPECT_EQ(n.IdentificacaoRps.Numero, QStringLiteral("77"));
    EXPECT_EQ(n.DataEmissaoRps.date(), QDate(2026, 3, 10));
    EXPECT_EQ(n.Servico.Valores.ValorServicos, rtl::Currency(10.0));

    // SystemPro: one Servico per item, quantity 1, retentions summed.
    TNFSe sp;
    lerV2(sp, proSystemPro,
          QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>9</Numero><DeclaracaoPrestacaoServico>"
                         "<InfDeclaracaoPrestacaoServico Id=\"D55\">"
                         "<Servico><Valores><ValorServicos>10.00</ValorServicos><ValorPis>1.00</ValorPis></Valores>"
                         "<Discriminacao>A</Discriminacao></Servico>"
                         "<Servico><Valores><ValorServicos>20.00</ValorServicos><ValorPis>2.00</ValorPis></Valores>"
                         "<Discriminacao>B</Discriminacao></Servico>"
                         "<Servico><Valores><ValorServicos>30.00</ValorServicos><ValorPis>3.00</ValorPis></Valores>"
                         "<Discriminacao>C</Discriminacao></Servico>"
                         "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>"));
    // Fatal, because the lines below fetch items by index.
    ASSERT_EQ(sp.Servico.ItemServico.Count(), 3);
    EXPECT_EQ(sp.Servico.ItemServico.GetItem(2)->Descricao, QStringLiteral("C"));
    // The document gives no quantity: it is taken as 1, so the unit value equals the item's
    // ValorServicos of 20.00.
    EXPECT_EQ(sp.Servico.ItemServico.GetItem(1)->Quantidade, rtl::Currency(1.0));
    EXPECT_EQ(sp.Servico.ItemServico.GetItem(1)->ValorUnitario, rtl::Currency(20.0));
    // The PIS of the three groups is added up, 1.00 + 2.00 + 3.00, instead of keeping the first or
    // the last.
    EXPECT_EQ(sp.Servico.Valores.ValorPis, rtl::Currency(6.0));
    // The ID comes from the Id attribute of the declaration group, as InfNfse has none in this
    // document.
    EXPECT_EQ(sp.InfID.ID, QStringLiteral("D55"));
}

} // namespace
