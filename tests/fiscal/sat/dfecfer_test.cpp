// The CF-e reader: every golden file of the writer read back and written
// again gives the same text, and the edge cases of reading: a device CF-e
// read twice, sale data added to a model, documents without totals or with
// single quotes, the layout-version gates, the issuer's blank texts, the tax
// groups whatever their subgroup, and a bad item number.
#include "cfe_exemplos.h"
#include "dfecfe.h"
#include "dfecfer.h"
#include "exceptions.h"
#include "testutil.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace dfeCFe;

namespace {

QByteArray golden(const QString &nome)
{
    QFile f(testutil::fixture(QStringLiteral("sat/") + nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome.toStdString();
    return f.readAll();
}

// Reads a text without declaration into the model, as the setter does.
void ler(TCFe &cfe, const QString &xml)
{
    TCFeR r(cfe);
    r.Leitor.Arquivo = xml;
    r.LerXml();
}

QString semDeclaracao(const QByteArray &xml)
{
    QString s = QString::fromUtf8(xml);
    return s.startsWith(u("<?xml")) ? s.mid(s.indexOf(u("?>")) + 2) : s;
}

// Where two texts part, with some context, for a readable failure.
std::string diferenca(const QString &obtido, const QString &esperado)
{
    qsizetype i = 0;
    while (i < obtido.size() && i < esperado.size() && obtido[i] == esperado[i])
        ++i;
    if (i == obtido.size() && i == esperado.size())
        return std::string();
    const qsizetype de = qMax<qsizetype>(0, i - 120);
    return ("obtido:   ..." + obtido.mid(de, 240) + "\nesperado: ..." + esperado.mid(de, 240)).toStdString();
}

struct Golden
{
    const char *exemplo;
    void (*montar)(TCFe &);
    int versao; // versaoDadosEnt in hundredths
};

void versao008(TCFe &c)
{
    cfeteste::CamposPorVersao(c, 8);
}
void versao009(TCFe &c)
{
    cfeteste::CamposPorVersao(c, 9);
}
void versao010(TCFe &c)
{
    cfeteste::CamposPorVersao(c, 10);
}
void versao007(TCFe &c)
{
    cfeteste::CamposPorVersao(c, 7);
}

const Golden kGoldens[] = {{"regime_normal", cfeteste::RegimeNormal, 7},
                           {"simples_nacional", cfeteste::SimplesNacional, 7},
                           {"sem_subgrupo", cfeteste::SemSubgrupo, 7},
                           {"versao_007", versao007, 7},
                           {"versao_008", versao008, 8},
                           {"versao_009", versao009, 9},
                           {"versao_010", versao010, 10}};

} // namespace

// A text without its empty groups ("<PISST></PISST>" holds nothing a
// reader could give back) and, for sale data, without the signature, whose
// reference is the key that only the device gives.
QString comparavel(const QString &xml, bool venda)
{
    static const QRegularExpression vazio(QStringLiteral(R"(<(\w+)>\s*</\1>\s*)"));
    static const QRegularExpression entreTags(QStringLiteral(R"(>\s+<)"));
    QString s = venda ? xml.left(xml.indexOf(u("</infCFe>"))) : xml;
    return s.replace(entreTags, u("><")).remove(vazio).trimmed();
}

// Read and written again in the same mode, every golden of the writer comes
// back as it was. Sale data is read as the program reads it, into the model
// that holds the issuer (the regime decides the ICMS group) and the
// versions. The reader's version gates look at versao, so a full CF-e of a
// later data layout is read with versao saying that layout.
TEST(CFeR, cada_golden_lido_e_reescrito_volta_igual)
{
    for (const Golden &g : kGoldens) {
        for (const bool venda : {true, false}) {
            const QString nome = u("cfe_%1_%2.xml").arg(u(g.exemplo), venda ? u("venda") : u("completo"));
            SCOPED_TRACE(nome.toStdString());
            QByteArray esperado = golden(nome);
            const QByteArray versao = "0." + QByteArray::number(g.versao).rightJustified(2, '0');
            TCFe cfe;
            if (venda) {
                g.montar(cfe);
                cfe.ClearVenda();
                cfe.infCFe.versao = cfeteste::Versao(g.versao);
            } else {
                esperado.replace("versao=\"0.07\" versaoDadosEnt",
                                 "versao=\"" + versao + "\" versaoDadosEnt");
            }
            cfe.SetAsXMLString(esperado);
            cfe.IdentarXML = true;
            if (u(g.exemplo) == u("sem_subgrupo")) {
                // Its first item's ICMS group is empty (CST 10, which the
                // layout has no group for): nothing to read there, and the
                // rest is read.
                ASSERT_EQ(cfe.det.Count(), 3);
                EXPECT_EQ(cfe.det[0]->imposto.PIS.CST, pis01);
                EXPECT_EQ(cfe.det[2]->imposto.COFINS.CST, cof99);
                EXPECT_EQ(cfe.det[2]->imposto.COFINS.vAliqProd, rtl::Currency(0.4));
                continue;
            }
            const std::string d = diferenca(comparavel(QString::fromUtf8(cfe.GerarXML(venda)), venda),
                                            comparavel(QString::fromUtf8(esperado), venda));
            EXPECT_TRUE(d.empty()) << d;
        }
    }
}

// A CF-e completed by the device clears the model: read twice, its lists
// are not doubled.
TEST(CFeR, cfe_do_equipamento_lido_duas_vezes_da_o_mesmo_modelo)
{
    const QString xml = semDeclaracao(golden(u("cfe_regime_normal_completo.xml")));
    TCFe cfe;
    ler(cfe, xml);
    const QByteArray primeira = cfe.GerarXML(false);
    ler(cfe, xml);
    EXPECT_EQ(cfe.det.Count(), 7);
    EXPECT_EQ(cfe.pgto.Count(), 2);
    EXPECT_EQ(cfe.infAdic.obsFisco.Count(), 1);
    EXPECT_EQ(cfe.obsFisco.Count(), 1);
    EXPECT_EQ(cfe.GerarXML(false), primeira);
    EXPECT_EQ(cfe.infCFe.ID, u("35261211222333000181599000012340001231234567"));
    EXPECT_EQ(cfe.ide.dhEmi, QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5)));
    EXPECT_EQ(cfe.signature.DigestValue, u("ZGlnZXN0ZG9jdXBvbQ=="));
}

// Sale data adds to the model: its items follow those already there.
TEST(CFeR, dados_da_venda_acrescentam_itens_ao_modelo)
{
    TCFe cfe;
    cfeteste::PreencherCabecalho(cfe, RTSimplesNacional);
    cfeteste::NovoItem(cfe, u("999"), u("Ja estava"));
    ler(cfe, semDeclaracao(golden(u("cfe_simples_nacional_venda.xml"))));
    ASSERT_EQ(cfe.det.Count(), 4);
    EXPECT_EQ(cfe.det[0]->prod.cProd, u("999"));
    EXPECT_EQ(cfe.det[1]->prod.cProd, u("101"));
    EXPECT_EQ(cfe.det[3]->nItem, 3);
    EXPECT_EQ(cfe.pgto.Count(), 2);
}

// The items lie between the first "<det nItem=" and "<total"; quotes follow
// the versao attribute's.
TEST(CFeR, bloco_de_itens_total_ausente_e_aspas_simples)
{
    const QString xml = semDeclaracao(golden(u("cfe_regime_normal_completo.xml")));

    QString semTotal = xml;
    semTotal.replace(u("<total>"), u("<totais>")).replace(u("</total>"), u("</totais>"));
    TCFe a;
    ler(a, semTotal);
    EXPECT_EQ(a.det.Count(), 0);

    QString simples = xml;
    simples.replace(QLatin1Char('"'), QLatin1Char('\''));
    TCFe b;
    ler(b, simples);
    ASSERT_EQ(b.det.Count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(b.det[i]->nItem, i + 1);
    EXPECT_EQ(b.det[5]->imposto.ISSQN.cMunFG, 3550308);
    EXPECT_EQ(b.infCFe.versao, cfeteste::Versao(7));

    // Sale data has no versao to tell the quotes by: the double quote is
    // looked for, the item number is no number and the reading stops there.
    QString venda = semDeclaracao(golden(u("cfe_simples_nacional_venda.xml")));
    venda.replace(QLatin1Char('"'), QLatin1Char('\''));
    TCFe c;
    EXPECT_THROW(ler(c, venda), rtl::EConvertError);
    EXPECT_EQ(c.det.Count(), 0);
}

// Without versao nor versaoDadosEnt (model cleared, 0) the fields of later
// layouts are not read and the observations of infAdic go to both lists;
// versaoDadosEnt alone (as in sale data) changes nothing of that.
TEST(CFeR, sem_versao_le_como_o_leiaute_antigo)
{
    QString v9 = semDeclaracao(golden(u("cfe_versao_009_completo.xml")));
    v9.remove(u("versao=\"0.07\" versaoDadosEnt=\"0.09\" "));
    TCFe a;
    ler(a, v9);
    EXPECT_EQ(a.infCFe.versao, rtl::Currency());
    EXPECT_EQ(a.infCFe.versaoDadosEnt, rtl::Currency());
    ASSERT_EQ(a.det.Count(), 1);
    EXPECT_TRUE(a.det[0]->prod.CEST.isEmpty());
    EXPECT_TRUE(a.pgto[1]->cAut.isEmpty());
    EXPECT_EQ(a.obsFisco.Count(), 0);
    ASSERT_EQ(a.det[0]->prod.obsFiscoDet.Count(), 1);
    EXPECT_EQ(a.det[0]->prod.obsFiscoDet[0]->xCampoDet, u("Cod.Produto ANP"));
    EXPECT_EQ(a.det[0]->prod.obsFiscoDet[0]->xTextoDet, u("810101001"));

    // With versao of the layout it was written for, all three are read.
    QString v9ok = semDeclaracao(golden(u("cfe_versao_009_completo.xml")));
    v9ok.replace(u("versao=\"0.07\" "), u("versao=\"0.09\" "));
    TCFe b;
    ler(b, v9ok);
    EXPECT_EQ(b.det[0]->prod.CEST, u("0600100"));
    EXPECT_EQ(b.pgto[1]->cAut, u("AUT778899"));
    ASSERT_EQ(b.obsFisco.Count(), 1);
    EXPECT_EQ(b.obsFisco[0]->xCampo, u("cfe.obs"));

    // versaoDadosEnt alone (as in sale data) does not open the gates.
    QString v9dados = semDeclaracao(golden(u("cfe_versao_009_completo.xml")));
    v9dados.remove(u("versao=\"0.07\" "));
    TCFe d;
    ler(d, v9dados);
    EXPECT_EQ(d.infCFe.versaoDadosEnt, cfeteste::Versao(9));
    EXPECT_TRUE(d.det[0]->prod.CEST.isEmpty());
    EXPECT_TRUE(d.pgto[1]->cAut.isEmpty());
    EXPECT_EQ(d.obsFisco.Count(), 0);

    QString v7 = semDeclaracao(golden(u("cfe_regime_normal_completo.xml")));
    v7.remove(u("versao=\"0.07\" "));
    TCFe c;
    ler(c, v7);
    ASSERT_EQ(c.infAdic.obsFisco.Count(), 1);
    ASSERT_EQ(c.obsFisco.Count(), 1);
    EXPECT_EQ(c.obsFisco[0]->xCampo, u("xCampoTeste"));
    EXPECT_EQ(c.obsFisco[0]->xTexto, u("Texto da observacao"));
}

// The issuer's texts are replaced only by texts that are not blank, and its
// codes only by codes given.
TEST(CFeR, textos_do_emitente_em_branco_ficam_os_anteriores)
{
    TCFe cfe;
    cfeteste::PreencherCabecalho(cfe, RTRegimeNormal);
    ler(cfe, u("<CFe><infCFe versaoDadosEnt=\"0.07\"><emit><CNPJ>11222333000181</CNPJ>"
               "<xNome>Nome Novo</xNome><xFant>  </xFant><IE></IE><cRegTrib></cRegTrib>"
               "<indRatISSQN>S</indRatISSQN></emit></infCFe></CFe>"));
    EXPECT_EQ(cfe.Emit.xNome, u("Nome Novo"));
    EXPECT_EQ(cfe.Emit.xFant, u("Loja Teste"));
    EXPECT_EQ(cfe.Emit.IE, u("111.111.111.111"));
    EXPECT_EQ(cfe.Emit.CNPJ, u("11222333000181"));
    EXPECT_EQ(cfe.Emit.cRegTrib, RTRegimeNormal);
    EXPECT_EQ(cfe.Emit.indRatISSQN, irSim);
    EXPECT_EQ(cfe.Emit.cRegTribISSQN, RTISSMEEPP);
}

// The tax elements are searched inside ICMS, PIS ... whatever the subgroup:
// an ICMS00 under the Simples Nacional still gives its CST and rate.
TEST(CFeR, impostos_lidos_qualquer_que_seja_o_subgrupo)
{
    TCFe cfe;
    ler(cfe,
        u("<CFe><infCFe versao=\"0.07\" versaoDadosEnt=\"0.07\"><emit><cRegTrib>1</cRegTrib></emit>"
          "<det nItem=\"1\"><prod><cProd>1</cProd><qCom>2.0000</qCom><vUnCom>1.25</vUnCom></prod>"
          "<imposto><ICMS><ICMS00><Orig>2</Orig><CST>90</CST><pICMS>7.00</pICMS><vICMS>0.18</vICMS>"
          "</ICMS00></ICMS><PIS><PISQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
          "<vPIS>1.00</vPIS></PISQtde></PIS><COFINS><COFINSSN><CST>49</CST></COFINSSN></COFINS>"
          "</imposto></det><total></total></infCFe></CFe>"));
    EXPECT_EQ(cfe.Emit.cRegTrib, RTSimplesNacional);
    ASSERT_EQ(cfe.det.Count(), 1);
    const TImposto &i = cfe.det[0]->imposto;
    EXPECT_EQ(i.ICMS.CST, cst90);
    EXPECT_EQ(i.ICMS.Orig, orig2);
    EXPECT_EQ(i.ICMS.pICMS, rtl::Currency(7));
    EXPECT_EQ(i.ICMS.vICMS, rtl::Currency(0.18));
    EXPECT_EQ(i.ICMS.CSOSN, csosnVazio);
    EXPECT_EQ(i.PIS.CST, pis03);
    EXPECT_EQ(i.PIS.vAliqProd, rtl::Currency(0.5));
    EXPECT_EQ(i.COFINS.CST, cof49);
    EXPECT_EQ(cfe.det[0]->prod.qCom, rtl::Currency(2));
    EXPECT_DOUBLE_EQ(cfe.det[0]->prod.vUnCom, 1.25);
}

// An item number that is no number ends the reading with the run time's
// conversion error; what was read before stays.
TEST(CFeR, numero_de_item_invalido_levanta_o_erro_de_conversao)
{
    TCFe cfe;
    const QString xml =
        u("<CFe><infCFe versaoDadosEnt=\"0.07\"><ide><numeroCaixa>5</numeroCaixa></ide>"
          "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
          "<det nItem=\"x\"><prod><cProd>B</cProd></prod></det><total></total></infCFe></CFe>");
    EXPECT_THROW(ler(cfe, xml), rtl::EConvertError);
    EXPECT_EQ(cfe.ide.numeroCaixa, 5);
    ASSERT_EQ(cfe.det.Count(), 1);
    EXPECT_EQ(cfe.det[0]->prod.cProd, u("A"));
}
