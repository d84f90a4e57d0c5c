// The readers of the Governa layout: the reference set written by the
// Governa writer and read back (only its identifying elements are read),
// the RPS without its batch or record, the provider's NFS-e with and without
// its Nfse block, the items appended and summed onto what the model holds, the
// reception date from the program's clock, and the numbers in the provider's
// comma form whatever the workstation's settings, a malformed one named.
#include "dateutils.h"
#include "escrita_rps.h"
#include "formatsettings.h"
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
    return leituranfse::Documento(QStringLiteral("governa"), QLatin1String(nome));
}

bool ler(TNFSe &n, const QString &xml)
{
    return leituranfse::Ler(n, proGoverna, xml);
}

bool lerRps(TNFSe &n, const QString &xml)
{
    TNFSeR r(n);
    r.Provedor = proGoverna;
    r.Leitor.Arquivo = xml;
    return r.InterpretarRps();
}

// The moment of the reference set: a reading on that day gets it at midnight.
QDateTime diaDaReferencia()
{
    return QDateTime(rpsreferencia::Momento().date(), QTime(0, 0));
}

// The items as "description:quantity*unit=total".
QString itens(const TNFSe &n)
{
    QStringList l;
    for (int i = 0; i < n.Servico.ItemServico.Count(); ++i) {
        const TItemServicoCollectionItem &it = *n.Servico.ItemServico.GetItem(i);
        l << it.Descricao + ':' + Dinheiro(it.Quantidade) + '*' + Dinheiro(it.ValorUnitario) + '=' +
                 Dinheiro(it.ValorTotal);
    }
    return l.join(' ');
}

TEST(NFSeRGoverna, RpsDaReferenciaLidoDeVolta)
{
    rpsreferencia::RelogioReferencia relogio;
    for (const auto &caso : rpsreferencia::Casos()) {
        SCOPED_TRACE(s(caso.nome));
        TNFSe o;
        caso.preencher(o);
        o.Prestador.ChaveAcesso = QStringLiteral("ABCDEFGHIJ0123456789ABCDEFGHIJ");
        o.CodigoVerificacao = QStringLiteral("CV") + caso.nome.left(3);
        TNFSeW w(o);
        w.TrocarLayout(loGoverna);
        w.GerarXml();

        TNFSe n;
        n.Servico.Valores.ValorServicos = rtl::Currency(1); // left as it was
        ASSERT_TRUE(ler(n, w.NFSeWClass().Gerador.ArquivoFormatoXML));
        EXPECT_EQ(s(n.Prestador.InscricaoMunicipal), s(o.Prestador.InscricaoMunicipal));
        EXPECT_EQ(s(n.Prestador.ChaveAcesso), s(o.Prestador.ChaveAcesso));
        EXPECT_EQ(s(n.CodigoVerificacao), s(o.CodigoVerificacao));
        EXPECT_EQ(s(n.IdentificacaoRps.Numero), s(o.IdentificacaoRps.Numero));
        // Nothing else of the record is read, the taker's name included.
        EXPECT_EQ(s(n.Tomador.RazaoSocial), "");
        EXPECT_EQ(n.dhRecebimento, diaDaReferencia());
        EXPECT_EQ(s(Dinheiro(n.Servico.Valores.ValorServicos)), "1.00");
        EXPECT_EQ(n.Servico.ItemServico.Count(), 0);
    }
}

TEST(NFSeRGoverna, RpsSemLoteOuSemRegistro)
{
    rpsreferencia::RelogioReferencia relogio;
    TNFSe semLote;
    EXPECT_FALSE(lerRps(semLote, QStringLiteral("<Rps><InfRps><NumRps>9</NumRps></InfRps></Rps>")));
    EXPECT_FALSE(ler(semLote, QStringLiteral("<Rps><InfRps><NumRps>9</NumRps></InfRps></Rps>")));
    EXPECT_EQ(s(semLote.IdentificacaoRps.Numero), "");
    EXPECT_FALSE(semLote.dhRecebimento.isValid());

    // The batch's elements are read before the record is looked for.
    TNFSe semRps;
    EXPECT_FALSE(
        lerRps(semRps, QStringLiteral("<LoteRps><CodCadBic>777</CodCadBic><VrsArq>1</VrsArq></LoteRps>")));
    EXPECT_EQ(s(semRps.Prestador.InscricaoMunicipal), "777");
    EXPECT_FALSE(semRps.dhRecebimento.isValid());
}

TEST(NFSeRGoverna, NfseLida)
{
    rpsreferencia::RelogioReferencia relogio;
    TNFSe n;
    ASSERT_TRUE(ler(n, fixtura("nfse_governa.xml")));
    EXPECT_EQ(s(n.Prestador.InscricaoMunicipal), "12345");
    EXPECT_EQ(s(n.Prestador.ChaveAcesso), "ABCDEFGHIJ0123456789ABCDEFGHIJ");
    EXPECT_EQ(s(n.Numero), "3051");
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "123");
    EXPECT_EQ(s(n.CodigoVerificacao), "X7Y8Z9");
    const TDadosPrestador &p = n.PrestadorServico;
    EXPECT_EQ(
        s(QStringList({p.RazaoSocial, p.IdentificacaoPrestador.Cnpj,
                       p.IdentificacaoPrestador.InscricaoEstadual,
                       p.IdentificacaoPrestador.InscricaoMunicipal, p.Endereco.Endereco, p.Endereco.Numero,
                       p.Endereco.Bairro, p.Endereco.Complemento, p.Endereco.xMunicipio, p.Endereco.CEP,
                       p.Endereco.UF})
              .join('|')),
        "Loja de Informática Exemplo Ltda|11222333000181|0012345670001|12345|Rua Goiás|500|Centro|Loja 1|"
        "Araxá|38183000|MG");
    const TValores &v = n.Servico.Valores;
    EXPECT_EQ(s(QStringList({Dinheiro(v.ValorServicos), Dinheiro(v.ValorPis), Dinheiro(v.ValorCofins),
                             Dinheiro(v.ValorInss), Dinheiro(v.ValorIr)})
                    .join('|')),
              "25.00|0.16|0.75|0.00|0.38");
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2019, 3, 15), QTime(0, 0)));
    EXPECT_EQ(s(n.Competencia), "2019-03-15");
    const TDadosTomador &t = n.Tomador;
    EXPECT_EQ(
        s(QStringList({t.RazaoSocial, t.IdentificacaoTomador.CpfCnpj,
                       t.IdentificacaoTomador.InscricaoEstadual, t.Endereco.Endereco, t.Endereco.Bairro,
                       t.Endereco.xMunicipio, t.Endereco.UF, t.Endereco.CEP, n.TipoRecolhimento,
                       n.OutrasInformacoes})
              .join('|')),
        "Escritório Contábil Silva|04252011000110|110042490114|Rua das Flores|Centro|Araxá|MG|38183000|A|"
        "Pedido 77");
    EXPECT_EQ(s(n.Servico.CodigoCnae), "9511800");
    EXPECT_EQ(s(n.Servico.Discriminacao), "Manutenção de computadores");
    EXPECT_EQ(s(n.Servico.Descricao), "Reparação e manutenção de computadores");
    // Two items of 2 x 10,00 and 1 x 5,00 make the net value.
    EXPECT_EQ(s(itens(n)), "Mão de obra técnica:2.00*10.00=20.00 Limpeza interna:1.00*5.00=5.00");
    EXPECT_EQ(s(Dinheiro(v.ValorLiquidoNfse)), "25.00");
    EXPECT_EQ(n.dhRecebimento, diaDaReferencia());
}

TEST(NFSeRGoverna, NfseSemBlocoDaNota)
{
    TNFSe n;
    n.PrestadorServico.RazaoSocial = QStringLiteral("anterior");
    ASSERT_TRUE(ler(n, fixtura("nfse_governa_sem_nfse.xml")));
    EXPECT_EQ(s(n.Numero), "3052");
    EXPECT_EQ(s(n.IdentificacaoRps.Numero), "124");
    EXPECT_EQ(s(n.CodigoVerificacao), "K1L2M3");
    EXPECT_EQ(s(n.Prestador.InscricaoMunicipal), "12345");
    // Nothing of the note is read, nor are the items summed.
    EXPECT_EQ(s(n.PrestadorServico.RazaoSocial), "anterior");
    EXPECT_EQ(n.Servico.ItemServico.Count(), 0);
    // The day of the reading, by the program's clock.
    EXPECT_EQ(n.dhRecebimento, QDateTime(rtl::Date(), QTime(0, 0)));
}

TEST(NFSeRGoverna, ItensSomadosAoQueOModeloTem)
{
    // The items are appended to what the model holds, and every item, the
    // earlier ones too, is added to the net value as it stands.
    TNFSe n;
    TItemServicoCollectionItem &antes = *n.Servico.ItemServico.New();
    antes.Descricao = QStringLiteral("anterior");
    antes.ValorTotal = rtl::Currency(3);
    n.Servico.Valores.ValorLiquidoNfse = rtl::Currency(1);
    ASSERT_TRUE(ler(n, fixtura("nfse_governa.xml")));
    EXPECT_EQ(n.Servico.ItemServico.Count(), 3);
    EXPECT_EQ(s(n.Servico.ItemServico.GetItem(0)->Descricao), "anterior");
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.ValorLiquidoNfse)), "29.00");

    // Read again into the same model: two more items, and the four summed
    // onto the 29,00.
    ASSERT_TRUE(ler(n, fixtura("nfse_governa.xml")));
    EXPECT_EQ(n.Servico.ItemServico.Count(), 5);
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.ValorLiquidoNfse)), "82.00");
}

TEST(NFSeRGoverna, NumerosNaFormaDoProvedor)
{
    // The workstation's settings say "." and month first: the provider's
    // comma is read all the same, and the settings are left as they were.
    const rtl::TFormatSettings antes = rtl::FormatSettings();
    rtl::FormatSettings().DecimalSeparator = QLatin1Char('.');
    rtl::FormatSettings().ThousandSeparator = QLatin1Char(',');
    rtl::FormatSettings().ShortDateFormat = QStringLiteral("MM/dd/yyyy");
    TNFSe n;
    const bool lido = ler(n, fixtura("nfse_governa.xml"));
    const QChar separador = rtl::FormatSettings().DecimalSeparator;
    const QString formato = rtl::FormatSettings().ShortDateFormat;
    rtl::FormatSettings() = antes;
    ASSERT_TRUE(lido);
    EXPECT_EQ(separador, QLatin1Char('.'));
    EXPECT_EQ(s(formato), "MM/dd/yyyy");
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.ValorPis)), "0.16");
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.ValorLiquidoNfse)), "25.00");

    // A number the provider's form cannot take is named with its tag.
    const struct
    {
        const char *de, *para, *mensagem;
    } casos[] = {
        {"<VlrPIS>0,16</VlrPIS>", "<VlrPIS>0.16</VlrPIS>", "Tag <VLRPIS> com conteúdo inválido. 0.16"},
        {"<VlrIR>0,38</VlrIR>", "<VlrIR>trinta</VlrIR>", "Tag <VLRIR> com conteúdo inválido. trinta"},
        {"<VlrINSS>0,00</VlrINSS>", "", "Tag <VLRINSS> com conteúdo inválido. "},
        {"<QdeSvc>1,00</QdeSvc>", "<QdeSvc>1,0,0</QdeSvc>", "Tag <QDESVC> com conteúdo inválido. 1,0,0"},
        {"<VlrUnt>5,00</VlrUnt>", "<VlrUnt></VlrUnt>", "Tag <VLRUNT> com conteúdo inválido. "},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.para);
        QString xml = fixtura("nfse_governa.xml");
        ASSERT_TRUE(xml.contains(QString::fromLatin1(c.de)));
        xml.replace(QString::fromLatin1(c.de), QString::fromLatin1(c.para));
        TNFSe m;
        try {
            ler(m, xml);
            ADD_FAILURE() << c.para;
        } catch (const ERADuException &e) {
            EXPECT_EQ(s(e.message()), c.mensagem);
        }
    }
}

} // namespace
