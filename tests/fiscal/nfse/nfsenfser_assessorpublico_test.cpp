// The RPS reader of the AssessorPublico layout: the provider's NOTA record
// (competence, date and time, withholdings, the provider's and the taker's
// data, the services and the net value), what it adds to the model, an
// empty record, the ISS flag, a malformed date named with its tag, and the
// writer's record read back on the elements both give the same meaning.
#include "escrita_rps.h"
#include "leitura_nfse.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "nfsenfsew.h"
#include "radudfeexception.h"
#include "rps_referencia.h"
#include "testutil.h"

#include <gtest/gtest.h>

namespace {

std::string s(const QString &t)
{
    return t.toStdString();
}

using leituranfse::Dinheiro;

QString fixtura(const char *nome)
{
    return leituranfse::Documento(QStringLiteral("assessorpublico"), QLatin1String(nome));
}

// Calls InterpretarRps directly, so the document's kind is not worked out first; NotaLida goes
// through InterpretarDocumento to cover that step. A new TNFSeR is built on each call, so whatever
// carries over between two readings is held by the model and not by the reader. A malformed date
// leaves here as an ERADuException.
bool lerRps(TNFSe &n, const QString &xml)
{
    TNFSeR r(n);
    r.Provedor = proAssessorPublico;
    r.Leitor.Arquivo = xml;
    return r.InterpretarRps();
}

// The items as "code:description:quantity*unit=total-discount".
QString itens(const TNFSe &n)
{
    // An item that is not taxable gets "(isento)" at its end, so an expected text without that
    // mark also checks that Tributavel was read as snSim. The first service of the fixture comes
    // out as "1401:Mao de obra tecnica:2.00*10.00=20.00-0.00".
    QStringList l;
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        const TItemServicoCollectionItem &it = *n.Servico.ItemServico.GetItem(i);
        l << it.Codigo() + ':' + it.Descricao + ':' + Dinheiro(it.Quantidade) + '*' +
                 Dinheiro(it.ValorUnitario) + '=' + Dinheiro(it.ValorTotal) + '-' +
                 Dinheiro(it.DescontoIncondicionado) +
                 (it.Tributavel == snSim ? QString() : QStringLiteral("(isento)"));
    }
    return l.join(' ');
}

TEST(NFSeRAssessorPublico, NotaLida)
{
    TNFSe n;
    // Starts from the opposite of what the note says: the irNormal expected below can then only
    // come from the reading.
    n.Servico.Valores.IssRetido = irRetencao;
    // The fixture gives no e-mail for the taker, and the expected text below ends with an empty
    // one: the reader overwrites this field even when it has nothing to put there, unlike the sums
    // checked in SomadoAoQueOModeloTem.
    n.Tomador.Contato.Email = QStringLiteral("anterior@exemplo.com.br");
    // The document is told an RPS by its RPS element.
    TNFSeR r(n);
    r.Provedor = proAssessorPublico;
    r.Leitor.Arquivo = fixtura("nota_assessorpublico.xml");
    ASSERT_TRUE(r.InterpretarDocumento());

    EXPECT_EQ(s(n.Link), "https://nfse.exemplo.gov.br/nota?cod=9001");
    // The RPS number 123 is expected twice, as the number of the RPS and as the verification code.
    // The competence is a month and a year joined by a slash, which is why an empty record still
    // gives "/" in RegistroVazioEIssRetido.
    EXPECT_EQ(s(QStringList({n.NumeroLote, n.Numero, n.IdentificacaoRps.Numero, n.IdentificacaoRps.Serie,
                             n.CodigoVerificacao, n.Competencia})
                    .join('|')),
              "42|9001|123|1|123|03/2019");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2019, 3, 5), QTime(10, 20, 30)));
    const TDadosServico &sv = n.Servico;
    const TValores &v = sv.Valores;
    EXPECT_EQ(s(sv.Discriminacao + '|' + sv.ItemListaServico + '|' + sv.DescricaoItemListaServico()),
              "Manutencao de computadores|14.01|Manutencao e reparacao de maquinas");
    EXPECT_EQ(v.IssRetido, irNormal);
    // IMPOSTO is the ISS and RETENCAO the other withholdings here.
    EXPECT_EQ(s(QStringList({Dinheiro(v.BaseCalculo), Dinheiro(v.ValorServicos), Dinheiro(v.ValorIss),
                             Dinheiro(v.ValorDeducoes), Dinheiro(v.VlrOtrRtn), Dinheiro(v.ValorPis),
                             Dinheiro(v.ValorCofins), Dinheiro(v.ValorInss), Dinheiro(v.ValorIr),
                             Dinheiro(v.ValorCsll)})
                    .join('|')),
              "24.50|24.50|1.23|0.00|0.50|0.16|0.74|0.00|0.37|0.25");
    // ICMS 1,00 and IPI 2,00 among the other withholdings.
    EXPECT_EQ(s(Dinheiro(v.OutrasRetencoes)), "3.00");
    // The rate is held as a percentage, not as a fraction: 5% of 24.50 is 1.225, in line with the
    // 1.23 of ISS above.
    EXPECT_DOUBLE_EQ(v.Aliquota, 5.0);
    // The same municipality code is kept twice, as text in one field and as an integer in the
    // other, and both have to be filled.
    EXPECT_EQ(s(sv.CodigoMunicipio), "4106902");
    EXPECT_EQ(sv.MunicipioIncidencia, 4106902);

    const TDadosPrestador &p = n.PrestadorServico;
    // The registration and the CNPJ must reach both n.Prestador and n.PrestadorServico, and the
    // one company name fills RazaoSocial and NomeFantasia alike. The provider's street keeps its
    // number inside the text, "RUA XV de Novembro, 700", while the taker's below is split into
    // street and number.
    EXPECT_EQ(s(QStringList({n.Prestador.InscricaoMunicipal, p.IdentificacaoPrestador.InscricaoMunicipal,
                             n.Prestador.Cnpj, p.IdentificacaoPrestador.Cnpj, p.RazaoSocial, p.NomeFantasia,
                             p.Endereco.Endereco, p.Endereco.Bairro, p.Endereco.CodigoMunicipio,
                             p.Endereco.xMunicipio, p.Endereco.UF, p.Endereco.CEP})
                    .join('|')),
              "55667|55667|11222333000181|11222333000181|Loja de Informatica Exemplo Ltda|"
              "Loja de Informatica Exemplo Ltda|RUA XV de Novembro, 700|Centro|4106902|Curitiba|PR|80020310");
    EXPECT_EQ(n.OptanteSimplesNacional, snSim);

    const TDadosTomador &t = n.Tomador;
    EXPECT_EQ(
        s(QStringList({t.IdentificacaoTomador.CpfCnpj, t.IdentificacaoTomador.InscricaoMunicipal,
                       t.RazaoSocial, t.Endereco.Endereco, t.Endereco.Numero, t.Endereco.Complemento,
                       t.Endereco.Bairro, t.Endereco.CodigoMunicipio, t.Endereco.UF, t.Endereco.CEP,
                       t.Contato.Telefone, t.Contato.Email})
              .join('|')),
        "04252011000110|998877|Escritorio Contabil Silva|Rua das Flores|120||Batel|4106902|PR|80420000||");

    // Two services of 2 x 10,00 and 3 x 1,50.
    EXPECT_EQ(s(itens(n)),
              "1401:Mao de obra tecnica:2.00*10.00=20.00-0.00 1402:Limpeza interna:3.00*1.50=4.50-0.50");
    // Equal to the two item totals, 20.00 + 4.50; the 0.50 discount of the second item is not
    // taken off.
    EXPECT_EQ(s(Dinheiro(v.ValorLiquidoNfse)), "24.50");
}

TEST(NFSeRAssessorPublico, SomadoAoQueOModeloTem)
{
    // The other taxes are added to the other withholdings the model holds,
    // and the services are appended to its items: a second reading into the
    // same model adds them again.
    TNFSe n;
    // A value already in the model tells adding from assigning: 1.00 plus the note's 3.00 gives
    // 4.00, and the second reading gives 7.00.
    n.Servico.Valores.OutrasRetencoes = rtl::Currency(1);
    const QString xml = fixtura("nota_assessorpublico.xml");
    ASSERT_TRUE(lerRps(n, xml));
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.OutrasRetencoes)), "4.00");
    EXPECT_EQ(n.Servico.ItemServico.Count(), 2);
    ASSERT_TRUE(lerRps(n, xml));
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.OutrasRetencoes)), "7.00");
    EXPECT_EQ(s(itens(n)),
              "1401:Mao de obra tecnica:2.00*10.00=20.00-0.00 1402:Limpeza interna:3.00*1.50=4.50-0.50 "
              "1401:Mao de obra tecnica:2.00*10.00=20.00-0.00 1402:Limpeza interna:3.00*1.50=4.50-0.50");
    // The net value is assigned and not added, so it is still 24.50 after two readings, as is the
    // taker's name below.
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.ValorLiquidoNfse)), "24.50");
    EXPECT_EQ(s(n.Tomador.RazaoSocial), "Escritorio Contabil Silva");
}

TEST(NFSeRAssessorPublico, RegistroVazioEIssRetido)
{
    TNFSe vazio;
    // With no NOTA record the reader still returns true, so the return value does not tell whether
    // anything was read; a caller has to look at the model.
    EXPECT_TRUE(lerRps(vazio, QStringLiteral("<Outro><RPS>1</RPS></Outro>")));
    EXPECT_EQ(s(vazio.Competencia), "/");
    EXPECT_EQ(s(vazio.IdentificacaoRps.Numero), "");
    EXPECT_FALSE(vazio.DataEmissao.isValid());
    EXPECT_EQ(vazio.Servico.ItemServico.Count(), 0);

    // "N" marks the ISS not withheld; anything else leaves the model's.
    const struct
    {
        // The state put in the model before the reading; rows where it equals the expected one
        // check that the reader leaves it alone.
        SituacaoIssRetido antes;
        const char *retido;
        SituacaoIssRetido depois;
    } casos[] = {
        {irRetencao, "S", irRetencao},
        {irRetencao, "N", irNormal},
        {irSubstituicao, "S", irSubstituicao},
        {irSubstituicao, "", irSubstituicao},
        {irNormal, "S", irNormal},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.retido);
        TNFSe n;
        n.Servico.Valores.IssRetido = c.antes;
        EXPECT_TRUE(lerRps(n, QStringLiteral("<NOTA><RPS>1</RPS><RETIDO>%1</RETIDO></NOTA>")
                                  .arg(QString::fromLatin1(c.retido))));
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.depois);
    }
}

TEST(NFSeRAssessorPublico, DataEHora)
{
    const struct
    {
        const char *data, *hora;
        QDateTime esperado;
        // Null for the rows that must read without an exception. No date with no time, or "0" as
        // the date, is accepted and leaves DataEmissao invalid, but a time without a date is an
        // error, reported against DATA with nothing after the text. A date without a time is
        // midnight.
        const char *erro;
    } casos[] = {
        {"05/03/2019", "10:20:30", QDateTime(QDate(2019, 3, 5), QTime(10, 20, 30)), nullptr},
        {"05/03/2019", "", QDateTime(QDate(2019, 3, 5), QTime(0, 0)), nullptr},
        {"", "", QDateTime(), nullptr},
        {"0", "", QDateTime(), nullptr},
        {"2019-03-05", "10:20:30", QDateTime(), "Tag <DATA> com conteúdo inválido. 2019-03-05"},
        {"31/02/2019", "", QDateTime(), "Tag <DATA> com conteúdo inválido. 31/02/2019"},
        {"", "10:20:30", QDateTime(), "Tag <DATA> com conteúdo inválido. "},
        {"05/03/2019", "25:00:00", QDateTime(), "Tag <HORA> com conteúdo inválido. 25:00:00"},
        {"05/03/2019", "dez", QDateTime(), "Tag <HORA> com conteúdo inválido. dez"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.data) + ' ' + c.hora);
        const QString xml = QStringLiteral("<NOTA><RPS>1</RPS><DATA>%1</DATA><HORA>%2</HORA></NOTA>")
                                .arg(QString::fromLatin1(c.data), QString::fromLatin1(c.hora));
        TNFSe n;
        try {
            lerRps(n, xml);
            // Reached only when nothing was thrown, so a row that expects a message fails here
            // instead of passing unnoticed.
            EXPECT_EQ(c.erro, nullptr);
            EXPECT_EQ(n.DataEmissao, c.esperado);
        } catch (const ERADuException &e) {
            // A null message is turned into an empty text before comparing, since a std::string
            // must not be compared with a null pointer; an exception in a row that expects none
            // then fails as a mismatch.
            EXPECT_EQ(s(e.message()), c.erro ? c.erro : "");
        }
    }
}

TEST(NFSeRAssessorPublico, RpsDoEscritorLidoNosElementosComuns)
{
    rpsreferencia::RelogioReferencia relogio;
    TNFSe o;
    rpsreferencia::Caso(QStringLiteral("empresa")).preencher(o);
    o.NumeroLote = QStringLiteral("42");
    o.Servico.Valores.IssRetido = irNormal;
    // The case must have at least three items for index 2 to exist. The discount is the one amount
    // of the items that survives the round trip, seen as the 16.50 of the third item in the last
    // check.
    o.Servico.ItemServico.GetItem(2)->DescontoIncondicionado = rtl::Currency(16.5);
    TNFSeW w(o);
    // The layout has to be chosen before GerarXml, which writes the record for whichever layout is
    // set at that moment.
    w.TrocarLayout(loAssessorPublico);
    w.GerarXml();

    TNFSe n;
    // The opposite of what was written, so that irNormal below proves the writer's mark was
    // understood by the reader.
    n.Servico.Valores.IssRetido = irRetencao;
    ASSERT_TRUE(lerRps(n, w.NFSeWClass().Gerador.ArquivoFormatoXML));
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(s(n.NumeroLote), "42");
    // The writer names the taker NOMERAZAO, which the reader does not take.
    EXPECT_EQ(s(n.Tomador.RazaoSocial), "");
    EXPECT_EQ(v.IssRetido, irNormal);
    EXPECT_EQ(s(QStringList({Dinheiro(v.ValorDeducoes), Dinheiro(v.ValorPis), Dinheiro(v.ValorCofins),
                             Dinheiro(v.ValorInss), Dinheiro(v.ValorIr), Dinheiro(v.ValorCsll)})
                    .join('|')),
              "100.00|9.75|45.00|0.00|15.00|15.00");
    // The writer's unit value is VALORUNIT, which the reader does not take.
    EXPECT_EQ(s(itens(n)), ":Mao de obra tecnica:2.00*0.00=0.00-0.00 :Fonte ATX 500W:1.00*0.00=0.00-0.00 "
                           ":Limpeza interna:3.00*0.00=0.00-16.50");
}

} // namespace
