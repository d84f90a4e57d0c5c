// The NFS-e reader of the CONAM layout: the note as a Reg20Item record and
// as a CompNfse block, the emission date and its competence, the RPS's date
// that must be there, the generation moment or the program's clock, the ISS
// withheld, the Simples Nacional, the Reg30 taxes, the identifier, and a
// document with neither form.
#include "dateutils.h"
#include "dfeutil.h"
#include "leitura_nfse.h"
#include "nfsenfse.h"
#include "nfsenfser.h"
#include "radudfeexception.h"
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
    return leituranfse::Documento(QStringLiteral("conam"), QLatin1String(nome));
}

bool ler(TNFSe &n, const QString &xml)
{
    return leituranfse::Ler(n, proCONAM, xml);
}

QString valores(const TNFSe &n)
{
    const TValores &v = n.Servico.Valores;
    const TValoresNfse &vn = n.ValoresNfse;
    return QStringList{QString::number(int(v.IssRetido)),
                       Dinheiro(v.ValorServicos),
                       Dinheiro(v.ValorIssRetido),
                       Dinheiro(v.ValorIss),
                       Dinheiro(v.ValorLiquidoNfse),
                       Dinheiro(vn.ValorLiquidoNfse),
                       Dinheiro(vn.ValorIss),
                       Dinheiro(vn.BaseCalculo),
                       QString::number(v.Aliquota, 'f', 2)}
        .join('|');
}

QString retencoes(const TValores &v)
{
    return QStringList{Dinheiro(v.AliquotaPis),  Dinheiro(v.ValorPis),     Dinheiro(v.AliquotaCofins),
                       Dinheiro(v.ValorCofins),  Dinheiro(v.AliquotaCsll), Dinheiro(v.ValorCsll),
                       Dinheiro(v.AliquotaInss), Dinheiro(v.ValorInss),    Dinheiro(v.AliquotaIr),
                       Dinheiro(v.ValorIr)}
        .join('|');
}

TEST(NFSeRCONAM, Reg20ItemLido)
{
    TNFSe n;
    const QDateTime adesao(QDate(2010, 1, 1), QTime(0, 0));
    n.DataOptanteSimplesNacional = adesao;
    ASSERT_TRUE(ler(n, fixtura("nfse_reg20item.xml")));
    EXPECT_EQ(s(n.Numero), "7001");
    EXPECT_EQ(s(n.SeriePrestacao), "E");
    // DtEmi empty: the note's own date, and its month as the competence.
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2019, 3, 15), QTime(0, 0)));
    EXPECT_EQ(s(n.Competencia), "03/2019");
    EXPECT_EQ(n.DataEmissaoRps, QDateTime(QDate(2019, 3, 14), QTime(0, 0)));
    EXPECT_EQ(n.dhRecebimento, QDateTime(QDate(2019, 3, 15), QTime(10, 20, 30)));
    EXPECT_EQ(s(n.IdentificacaoRps.Numero + '|' + n.IdentificacaoRps.Serie + '|' + n.CodigoVerificacao),
              "123|A|ABC123");
    // Withheld ISS: the net value is what is left of the service's.
    EXPECT_EQ(s(valores(n)), "0|100.00|10.00|0.00|90.00|90.00|2.00|100.00|2.00");
    // "SN" opts for the Simples Nacional; "/  /" keeps the date the model had.
    EXPECT_EQ(n.OptanteSimplesNacional, snSim);
    EXPECT_EQ(n.DataOptanteSimplesNacional, adesao);
    const TDadosPrestador &p = n.PrestadorServico;
    EXPECT_EQ(
        s(QStringList({p.RazaoSocial, p.IdentificacaoPrestador.Cnpj,
                       p.IdentificacaoPrestador.InscricaoEstadual,
                       p.IdentificacaoPrestador.InscricaoMunicipal, p.Endereco.Endereco, p.Endereco.Numero,
                       p.Endereco.Bairro, p.Endereco.Complemento, p.Endereco.xMunicipio, p.Endereco.CEP,
                       p.Endereco.UF})
              .join('|')),
        "Loja de Informática Exemplo Ltda|11222333000181|110042490114|12345|Avenida Paulista|1000|Bela Vista|"
        "Loja 2|SAO PAULO|01310100|SP");
    const TDadosTomador &t = n.Tomador;
    EXPECT_EQ(
        s(QStringList({t.RazaoSocial, t.IdentificacaoTomador.CpfCnpj, t.Endereco.Endereco, t.Endereco.Numero,
                       t.Endereco.Complemento, t.Endereco.Bairro, t.Endereco.xMunicipio, t.Endereco.UF,
                       t.Endereco.CEP})
              .join('|')),
        "Escritorio Contabil Silva|04252011000110|Rua das Flores|120|Sala 3|Centro|PAU D ALHO|PE|55825000");
    EXPECT_EQ(s(n.Servico.ItemListaServico), "14.01");
    EXPECT_FALSE(n.Servico.DescricaoItemListaServico().isEmpty());
    EXPECT_EQ(s(n.Servico.Discriminacao + '|' + n.Situacao), "Manutencao de computadores|1");
    // Only PIS and IR in Reg30.
    EXPECT_EQ(s(retencoes(n.Servico.Valores)), "0.65|0.65|0.00|0.00|0.00|0.00|0.00|0.00|1.50|1.50");
    EXPECT_EQ(s(n.InfID.ID), "123A");
}

TEST(NFSeRCONAM, CompNfseLida)
{
    const rtl::TestClock relogio(QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5)));
    TNFSe n;
    n.Servico.Valores.AliquotaCofins = rtl::Currency(3.0); // no Reg30: left as it was
    ASSERT_TRUE(ler(n, fixtura("nfse_compnfse.xml")));
    EXPECT_EQ(s(n.Numero), "7002");
    // DtEmi comes before DtEmiNf.
    EXPECT_EQ(n.DataEmissao, QDateTime(QDate(2019, 4, 20), QTime(0, 0)));
    EXPECT_EQ(s(n.Competencia), "04/2019");
    // No generation moment: the reading's, by the program's clock.
    EXPECT_EQ(n.dhRecebimento, QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5)));
    EXPECT_EQ(s(valores(n)), "1|100.00|0.00|5.00|100.00|100.00|5.00|100.00|5.00");
    EXPECT_EQ(n.OptanteSimplesNacional, snNao);
    EXPECT_EQ(n.DataOptanteSimplesNacional, QDateTime(QDate(2018, 1, 1), QTime(0, 0)));
    EXPECT_EQ(s(n.Tomador.IdentificacaoTomador.CpfCnpj), "12345678909");
    EXPECT_EQ(s(n.Situacao + '|' + n.MotivoCancelamento), "2|Emitida em duplicidade");
    EXPECT_EQ(s(Dinheiro(n.Servico.Valores.AliquotaCofins)), "3.00");
    EXPECT_EQ(s(n.InfID.ID), "124A");

    // A generation moment that is no date gives the clock's too.
    QString xml = fixtura("nfse_compnfse.xml");
    xml.replace(QLatin1String("<NumRps>"), QLatin1String("<DtHrGerNf>ontem</DtHrGerNf><NumRps>"));
    TNFSe m;
    ASSERT_TRUE(ler(m, xml));
    EXPECT_EQ(m.dhRecebimento, QDateTime(QDate(2026, 3, 10), QTime(14, 30, 5)));
}

TEST(NFSeRCONAM, SemRegistroNadaLido)
{
    TNFSe n;
    n.Numero = QStringLiteral("anterior");
    TNFSeR r(n);
    r.Provedor = proCONAM;
    r.Leitor.Arquivo = QStringLiteral("<Reg20><NumNf>1</NumNf><DtEmiRps>x</DtEmiRps></Reg20>");
    EXPECT_TRUE(r.InterpretarNfse());
    EXPECT_EQ(s(n.Numero), "anterior");
}

TEST(NFSeRCONAM, DatasMalformadasNomeadas)
{
    const struct
    {
        const char *de, *para, *mensagem;
    } casos[] = {
        {"<DtEmiRps>14/03/2019</DtEmiRps>", "<DtEmiRps>2019-03-14</DtEmiRps>",
         "Tag <DTEMIRPS> com conteúdo inválido. 2019-03-14"},
        // The RPS's date must be there.
        {"<DtEmiRps>14/03/2019</DtEmiRps>", "", "Tag <DTEMIRPS> com conteúdo inválido. "},
        {"<DtEmiNf>15/03/2019</DtEmiNf>", "<DtEmiNf>31/02/2019</DtEmiNf>",
         "Tag <DTEMINF> com conteúdo inválido. 31/02/2019"},
        {"<DtAdeSN>/  /</DtAdeSN>", "<DtAdeSN>01/13/2018</DtAdeSN>",
         "Tag <DTADESN> com conteúdo inválido. 01/13/2018"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.para);
        QString xml = fixtura("nfse_reg20item.xml");
        ASSERT_TRUE(xml.contains(QString::fromLatin1(c.de)));
        xml.replace(QString::fromLatin1(c.de), QString::fromLatin1(c.para));
        TNFSe n;
        try {
            ler(n, xml);
            ADD_FAILURE() << c.para;
        } catch (const ERADuException &e) {
            EXPECT_EQ(s(e.message()), c.mensagem);
        }
    }
}

} // namespace
