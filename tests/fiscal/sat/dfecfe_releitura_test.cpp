// A CF-e of every layout, as sale data and as the full document, written,
// read back into an empty model and written again: the same text, valid
// against the published schema where there is one (full CF-e of 0.07). Also
// the CEST as the field takes it and the alerts for an item the schema would
// refuse for a missing tax group.
#include "cfe_exemplos.h"
#include "dfecfe.h"
#include "dfecfew.h"
#include "esquema_cfe.h"
#include "testutil.h"

#include <functional>
#include <gtest/gtest.h>

using namespace dfeCFe;

namespace {

const int kVersoesReleitura[] = {7, 8, 9, 10};

// One generation on a fresh writer.
struct EscritaReleitura
{
    QString xml;
    QStringList alertas;
    bool ok = false;
};

EscritaReleitura escreverReleitura(TCFe &cfe, bool venda)
{
    TCFeW w(cfe);
    EscritaReleitura e;
    e.ok = w.GerarXml(venda);
    e.xml = w.Gerador.ArquivoFormatoXML;
    e.alertas = w.Gerador.ListaDeAlertas;
    return e;
}

} // namespace

// The CEST typed with its mask goes out as its seven digits from layout 0.08
// on; layout 0.07 has no such field.
TEST(CFeReleitura, cest_so_com_digitos_desde_008)
{
    for (const int versao : kVersoesReleitura) {
        for (const bool venda : {true, false}) {
            SCOPED_TRACE(testing::Message() << "versao " << versao << (venda ? " venda" : " completo"));
            TCFe cfe;
            cfeteste::CamposPorVersao(cfe, versao);
            cfe.det[0]->prod.CEST = u("21.053.00");
            const EscritaReleitura e = escreverReleitura(cfe, venda);
            EXPECT_TRUE(e.ok) << e.alertas.join(u("\n")).toStdString();
            if (versao >= 8)
                EXPECT_TRUE(e.xml.contains(u("<CEST>2105300</CEST>"))) << e.xml.toStdString();
            else
                EXPECT_FALSE(e.xml.contains(u("<CEST>"))) << e.xml.toStdString();
        }
    }
}

// An item without a subgroup for its code gets an empty ICMS group, one with
// cNatOp but no ISSQN value neither group; neither raises an alert, in every
// layout and both modes.
TEST(CFeReleitura, item_sem_grupo_de_imposto)
{
    struct Caso
    {
        const char *nome;
        TdfeRegTrib regime;
        std::function<void(TDetCollectionItem &)> ajustar;
        QString trecho; // what the item's ICMS or ISSQN part holds
    };
    const Caso casos[] = {
        {"icms00", RTRegimeNormal, [](TDetCollectionItem &) {}, u("<ICMS><ICMS00>")},
        {"cst10", RTRegimeNormal, [](TDetCollectionItem &d) { d.imposto.ICMS.CST = cst10; }, u("<ICMS></ICMS>")},
        {"csosn101", RTSimplesNacional, [](TDetCollectionItem &d) { d.imposto.ICMS.CSOSN = csosn101; },
         u("<ICMS></ICMS>")},
        {"csosn_vazio", RTSimplesNacional, [](TDetCollectionItem &) {}, u("<ICMS></ICMS>")},
        {"issqn_sem_valor", RTRegimeNormal, [](TDetCollectionItem &d) { d.imposto.ISSQN.cNatOp = 1; },
         u("<vItem12741>45.15</vItem12741><PIS>")},
        {"issqn", RTRegimeNormal,
         [](TDetCollectionItem &d) {
             d.imposto.ISSQN.cNatOp = 1;
             d.imposto.ISSQN.vAliq = rtl::Currency(5);
         },
         u("<ISSQN>")},
    };
    for (const Caso &c : casos) {
        for (const int versao : kVersoesReleitura) {
            for (const bool venda : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << c.nome << " versao " << versao << (venda ? " venda" : " completo"));
                TCFe cfe;
                cfeteste::PreencherCabecalho(cfe, c.regime, versao);
                cfeteste::PreencherDispositivo(cfe);
                TDetCollectionItem &primeiro = cfeteste::NovoItem(cfe, u("1"), u("Placa"));
                if (c.regime == RTSimplesNacional)
                    primeiro.imposto.ICMS.CSOSN = csosn102;
                TDetCollectionItem &d = cfeteste::NovoItem(cfe, u("2"), u("Cabo"));
                c.ajustar(d);
                cfeteste::PreencherTotaisEPagamento(cfe);
                const EscritaReleitura e = escreverReleitura(cfe, venda);
                EXPECT_TRUE(e.alertas.isEmpty()) << e.alertas.join(u("\n")).toStdString();
                EXPECT_TRUE(e.ok);
                const QString item2 = e.xml.mid(e.xml.indexOf(u("<det nItem=\"2\">")));
                EXPECT_TRUE(item2.contains(c.trecho)) << item2.toStdString();
            }
        }
    }
}

namespace {

// A sale of one regime in one layout with every field that depends on it:
// the example's items and groups, a CEST, an ANP code, both observation
// lists and the card's authorisation. The device writes versao of the layout
// it follows.
void montarVendaReleitura(TCFe &cfe, TdfeRegTrib regime, int versao)
{
    if (regime == RTSimplesNacional) {
        cfeteste::SimplesNacional(cfe);
        cfe.infAdic.infCpl = u("Volte sempre");
    } else {
        cfeteste::RegimeNormal(cfe);
        // Its fifth item's PISST holds only the value, which sale data do
        // not carry: an empty group there that nothing could read back.
        cfe.det[4]->imposto.PISST.vPIS = rtl::Currency();
    }
    cfe.infCFe.versao = cfeteste::Versao(versao);
    cfe.infCFe.versaoDadosEnt = cfeteste::Versao(versao);
    cfe.det[0]->prod.CEST = u("2105300");
    cfe.det[0]->prod.cANP = 810101001;
    if (cfe.infAdic.obsFisco.Count() == 0) {
        TobsFiscoCollectionItem &a = *cfe.infAdic.obsFisco.New();
        a.xCampo = u("infAdic.obs");
        a.xTexto = u("Observacao dentro de infAdic");
    }
    TobsFiscoCollectionItem &b = *cfe.obsFisco.New();
    b.xCampo = u("cfe.obs");
    b.xTexto = u("Observacao do CF-e");
}

// Where two texts part, with some context, for a readable failure.
std::string diferencaReleitura(const QString &obtido, const QString &esperado)
{
    qsizetype i = 0;
    while (i < obtido.size() && i < esperado.size() && obtido[i] == esperado[i])
        ++i;
    if (i == obtido.size() && i == esperado.size())
        return std::string();
    const qsizetype de = qMax<qsizetype>(0, i - 120);
    return ("obtido:   ..." + obtido.mid(de, 240) + "\nesperado: ..." + esperado.mid(de, 240)).toStdString();
}

} // namespace

// Sale data and the full CF-e of both regimes in every layout, read and
// written again in the same mode, give the same text; the full CF-e of 0.07
// is valid against the schema both times. The full CF-e is read into an
// empty model; sale data into one that knows the layout and the regime.
TEST(CFeReleitura, escrito_lido_e_escrito_de_novo_volta_igual)
{
    for (const TdfeRegTrib regime : {RTRegimeNormal, RTSimplesNacional}) {
        for (const int versao : kVersoesReleitura) {
            for (const bool venda : {true, false}) {
                SCOPED_TRACE(testing::Message() << (regime == RTSimplesNacional ? "simples" : "normal")
                                                << " versao " << versao << (venda ? " venda" : " completo"));
                TCFe original;
                montarVendaReleitura(original, regime, versao);
                // Sale data go to the device before it gives the key.
                if (venda)
                    original.infCFe.ID.clear();
                const QByteArray primeira = original.GerarXML(venda);
                ASSERT_TRUE(escreverReleitura(original, venda).ok);

                TCFe lido;
                // Sale data carry neither versao nor the issuer's regime: the
                // model that reads them holds both, as the device knows them.
                if (venda) {
                    lido.infCFe.versao = original.infCFe.versaoDadosEnt;
                    lido.Emit.cRegTrib = regime;
                }
                lido.SetAsXMLString(primeira);
                const EscritaReleitura segunda = escreverReleitura(lido, venda);
                EXPECT_TRUE(segunda.ok) << segunda.alertas.join(u("\n")).toStdString();
                const QByteArray texto = lido.GerarXML(venda);
                const std::string d =
                    diferencaReleitura(QString::fromUtf8(texto), QString::fromUtf8(primeira));
                EXPECT_TRUE(d.empty()) << d;

                // What the layout gates are really in both texts.
                const QString s = QString::fromUtf8(texto);
                EXPECT_EQ(s.contains(u("<CEST>2105300</CEST>")), versao >= 8);
                EXPECT_EQ(s.contains(u("<cAut>AUT778899</cAut>")), versao >= 9);
                EXPECT_EQ(s.contains(u("<cANP>810101001</cANP>")), versao >= 10);
                EXPECT_EQ(s.contains(u("<ICMS00>")) || s.contains(u("<ICMS40>")), regime == RTRegimeNormal);
                EXPECT_EQ(s.contains(u("<ICMSSN102>")) && s.contains(u("<ICMSSN900>")),
                          regime == RTSimplesNacional);
                if (!venda) {
                    EXPECT_TRUE(s.contains(u("xCampo=\"cfe.obs\"")) || versao == 7);
                }

                if (!venda && versao == 7) {
                    const QString erros = esquemacfe::ErrosRecepcao(QString::fromUtf8(primeira));
                    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
                    const QString erros2 = esquemacfe::ErrosRecepcao(s);
                    EXPECT_TRUE(erros2.isEmpty()) << erros2.toStdString();
                }
            }
        }
    }
}
