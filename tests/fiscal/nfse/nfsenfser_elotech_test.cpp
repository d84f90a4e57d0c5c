// The NFS-e reader of the Elotech layout: the NFe and CompNfse forms, the
// situation, the withholding and the Simples option with their absences (an
// absent one withholds and opts), the street-type column of the addresses,
// the identifier made from the RPS and a document with neither block.
#include "dateutils.h"
#include "leitura_nfse.h"
#include "nfsecodigos.h"
#include "nfsenfse.h"
#include "nfsenfser.h"

#include <gtest/gtest.h>

namespace {

using leituranfse::Dinheiro;

// Takes the bare file name; the layout's fixture folder is fixed here. The text is returned by
// value, so a test can edit it with replace() inside the call to ler and leave the other tests
// alone.
QString documento(const char *nome)
{
    return leituranfse::Documento(QStringLiteral("elotech"), QLatin1String(nome));
}

// Texts are compared as std::string because gtest prints those legibly when an expectation fails,
// which it does not do for a QString by itself.
std::string s(const QString &t)
{
    return t.toStdString();
}

// No provider's layout is Elotech's: the reader is run as the dispatch of
// its layout runs it.
bool ler(TNFSe &n, const QString &xml)
{
    // The reader fills the caller's note, not one of its own: what a test sets beforehand is there
    // during the read, and the result outlives the reader.
    TNFSeR r(n);
    r.Provedor = proElotech;
    r.Leitor.Arquivo = xml;
    return r.LerNfseElotech();
}

TEST(NFSeRElotech, FormaNFe)
{
    const QDateTime agora(QDate(2026, 3, 15), QTime(8, 30));
    // The fixed clock has to stand before the read: dhRecebimento is the moment of reading and is
    // expected to equal agora exactly, while DataEmissao comes from the document.
    rtl::TestClock relogio(agora);
    TNFSe n;
    ASSERT_TRUE(ler(n, documento("nfe.xml")));
    EXPECT_EQ(s(n.Numero), "2045");
    EXPECT_EQ(s(n.CodigoVerificacao), "ABCD1234");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2026, 3, 11), QTime(0, 0)));
    EXPECT_EQ(n.dhRecebimento, agora);
    EXPECT_EQ(n.Status, srNormal);
    EXPECT_EQ(n.Cancelada, snNao);
    EXPECT_EQ(s(TTributacaoRPSToStr(n.TipoTributacaoRPS)), "F");
    EXPECT_EQ(n.OptanteSimplesNacional, snSim);

    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "12");
    EXPECT_EQ(s(n.IdentificacaoRps.Serie), "A");
    EXPECT_EQ(n.IdentificacaoRps.Tipo, trRPS);
    // Number and series joined without a separator: "12" and "A" give "12A".
    EXPECT_EQ(s(n.InfID.ID), "12A");

    const TValoresNfse &vn = n.ValoresNfse;
    // The amounts are joined into one text, so a failure shows the whole row at once. The order of
    // the list must follow that of the expected text.
    EXPECT_EQ(s(QStringList({Dinheiro(vn.ValorLiquidoNfse), Dinheiro(vn.BaseCalculo), Dinheiro(vn.ValorIss)})
                    .join('|')),
              "1000.00|1000.00|50.00");
    // The rate is a percentage, not a fraction: 1000.00 at 5 gives the 50.00 of ISS above.
    EXPECT_DOUBLE_EQ(vn.Aliquota, 5);
    EXPECT_EQ(s(n.Servico.ItemListaServico), "14.01");
    // The description is derived from the item code; its wording is left free and it must just not
    // be empty.
    EXPECT_FALSE(n.Servico.DescricaoItemListaServico().isEmpty());
    EXPECT_EQ(s(n.Servico.Discriminacao), "Manutencao de computadores");
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(v.IssRetido, irRetencao);
    EXPECT_DOUBLE_EQ(v.Aliquota, 5);
    // The net value is 1000.00 less PIS 6.50, COFINS 30.00, IR 15.00 and CSLL 10.00, that is
    // 938.50. The ISS of 50.00 is not taken off although it is withheld, and the net value in
    // ValoresNfse above is a different one, 1000.00.
    EXPECT_EQ(s(QStringList({Dinheiro(v.ValorServicos), Dinheiro(v.BaseCalculo), Dinheiro(v.ValorIss),
                             Dinheiro(v.ValorPis), Dinheiro(v.ValorCofins), Dinheiro(v.ValorInss),
                             Dinheiro(v.ValorIr), Dinheiro(v.ValorCsll), Dinheiro(v.ValorLiquidoNfse)})
                    .join('|')),
              "1000.00|1000.00|50.00|6.50|30.00|0.00|15.00|10.00|938.50");

    // The provider: the registration of IdentificacaoPrestador after the
    // key's; the street without its type column.
    const TDadosPrestador &p = n.PrestadorServico;
    EXPECT_EQ(s(QStringList({p.IdentificacaoPrestador.Cnpj, p.IdentificacaoPrestador.InscricaoMunicipal,
                             p.RazaoSocial, p.Endereco.Endereco, p.Endereco.Numero, p.Endereco.Bairro,
                             p.Endereco.xMunicipio, p.Endereco.UF, p.Endereco.CEP, p.Contato.Email,
                             p.Contato.Telefone})
                    .join('|')),
              "11222333000181|54321|Loja de Informatica Exemplo Ltda|Rua do Comercio|10|Centro|Cascavel|PR|"
              "85801000|loja@exemplo.com.br|4533334444");
    // The taker's name of the Tomador block over the flat one.
    const TDadosTomador &t = n.Tomador;
    EXPECT_EQ(s(QStringList({t.IdentificacaoTomador.CpfCnpj, t.RazaoSocial, t.Endereco.Endereco,
                             t.Endereco.Numero, t.Endereco.Bairro, t.Endereco.xMunicipio, t.Endereco.UF,
                             t.Endereco.CEP, t.Endereco.CodigoMunicipio, t.Contato.Email, t.Contato.Telefone})
                    .join('|')),
              "04252011000110|Escritorio Contabil Silva e Filhos Ltda|Avenida Brasil|500|Centro|Cascavel|PR|"
              "85801000|4104808|contato@silvaefilhos.com.br|4532323232");
}

TEST(NFSeRElotech, FormaCompNfseComAusencias)
{
    TNFSe n;
    ASSERT_TRUE(ler(n, documento("compnfse.xml")));
    EXPECT_EQ(s(n.Numero), "2046");
    EXPECT_EQ(n.Status, srCancelado);
    EXPECT_EQ(n.Cancelada, snSim);
    // Neither ISSRetido nor OpcaoSimples: withheld, an optant.
    EXPECT_EQ(n.Servico.Valores.IssRetido, irRetencao);
    EXPECT_EQ(n.OptanteSimplesNacional, snSim);
    EXPECT_EQ(s(n.Servico.ItemListaServico), "01.07");
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.ValorServicos)), "250.00");
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.ValorLiquidoNfse)), "250.00");
    EXPECT_EQ(s(n.Tomador.RazaoSocial), "Joao da Silva");
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj), "12345678909");
    // Without ChaveRPS no identifier is made.
    EXPECT_TRUE(n.InfID.ID.isEmpty());
    EXPECT_TRUE(n.IdentificacaoRps.Numero.isEmpty());
}

TEST(NFSeRElotech, SituacaoRetencaoEOpcao)
{
    const struct
    {
        // de is replaced by para in nfe.xml, and an empty para takes the element out. de must
        // match the fixture to the letter, since replace() leaves a text without a match as it
        // was, and the rows for an absent element expect the same results as the unedited note.
        const char *de, *para;
        TnfseStatusRPS status;
        SituacaoIssRetido iss;
        TnfseSimNao simples;
    } casos[] = {
        {"<StatusNFe>N</StatusNFe>", "<StatusNFe>C</StatusNFe>", srCancelado, irRetencao, snSim},
        {"<ISSRetido>true</ISSRetido>", "<ISSRetido>false</ISSRetido>", srNormal, irNormal, snSim},
        {"<ISSRetido>true</ISSRetido>", "", srNormal, irRetencao, snSim},
        {"<OpcaoSimples>1</OpcaoSimples>", "<OpcaoSimples>0</OpcaoSimples>", srNormal, irRetencao, snNao},
        {"<OpcaoSimples>1</OpcaoSimples>", "", srNormal, irRetencao, snSim},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.de) + " -> " + c.para);
        TNFSe n;
        ASSERT_TRUE(ler(n, documento("nfe.xml").replace(QLatin1String(c.de), QLatin1String(c.para))));
        EXPECT_EQ(n.Status, c.status);
        // The flag is derived from the expected status: in this layout the two change together.
        EXPECT_EQ(n.Cancelada, c.status == srCancelado ? snSim : snNao);
        EXPECT_EQ(n.Servico.Valores.IssRetido, c.iss);
        EXPECT_EQ(n.OptanteSimplesNacional, c.simples);
    }
}

TEST(NFSeRElotech, EnderecoEIdentificador)
{
    const struct
    {
        // The street type fills the first ten characters, which are dropped whatever they hold.
        // "RUA" and seven spaces leave the street whole; "Rua do Comercio" without the column
        // loses "Rua do Com" and keeps "ercio"; a text shorter than the column leaves nothing.
        const char *endereco, *rua;
    } ruas[] = {
        {"RUA       Rua do Comercio", "Rua do Comercio"},
        {"Rua do Comercio", "ercio"},
        {"RUA", ""},
    };
    for (const auto &r : ruas) {
        TNFSe n;
        ASSERT_TRUE(ler(n, documento("nfe.xml").replace(QLatin1String("RUA       Rua do Comercio"),
                                                        QLatin1String(r.endereco))));
        EXPECT_EQ(s(n.PrestadorServico.Endereco.Endereco), r.rua) << r.endereco;
    }
    // At most 125 characters after the column.
    TNFSe longo;
    // The replacement leaves the type column in place, so the 200 characters start right after it
    // and the cut at 125 is measured on the street alone.
    ASSERT_TRUE(ler(longo, documento("nfe.xml").replace(QLatin1String("Rua do Comercio"),
                                                        QString(200, QLatin1Char('x')))));
    EXPECT_EQ(longo.PrestadorServico.Endereco.Endereco, QString(125, QLatin1Char('x')));

    // An identifier already read is kept.
    TNFSe comId;
    comId.InfID.ID = QStringLiteral("NFSE99");
    ASSERT_TRUE(ler(comId, documento("nfe.xml")));
    EXPECT_EQ(s(comId.InfID.ID), "NFSE99");
    // The digits of the RPS number before the series.
    TNFSe digitos;
    // The closing bracket in the searched text ties the match to the full value 12. The identifier
    // takes the digits of "R-12", while the RPS number keeps the text as written.
    ASSERT_TRUE(ler(digitos, documento("nfe.xml").replace(QLatin1String("<NumeroRPS>12<"),
                                                          QLatin1String("<NumeroRPS>R-12<"))));
    EXPECT_EQ(s(digitos.InfID.ID), "12A");
    EXPECT_EQ(s(digitos.IdentificacaoRps.Numero), "R-12");
}

TEST(NFSeRElotech, SemBlocoDaNota)
{
    TNFSe n;
    // The number set here shows that a refused document leaves the note alone: had NumeroNFe been
    // read outside its block, it would now be 1.
    n.Numero = QStringLiteral("9");
    EXPECT_FALSE(ler(n, QStringLiteral("<Nota><NumeroNFe>1</NumeroNFe></Nota>")));
    EXPECT_EQ(s(n.Numero), "9");
}

} // namespace
