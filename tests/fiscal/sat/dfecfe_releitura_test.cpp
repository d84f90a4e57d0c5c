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

const int kVersoes[] = {7, 8, 9, 10};

// One generation on a fresh writer.
struct Escrita
{
    QString xml;
    QStringList alertas;
    bool ok = false;
};

Escrita escrever(TCFe &cfe, bool venda)
{
    TCFeW w(cfe);
    Escrita e;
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
    for (const int versao : kVersoes) {
        for (const bool venda : {true, false}) {
            SCOPED_TRACE(testing::Message() << "versao " << versao << (venda ? " venda" : " completo"));
            TCFe cfe;
            cfeteste::CamposPorVersao(cfe, versao);
            cfe.det[0]->prod.CEST = u("21.053.00");
            const Escrita e = escrever(cfe, venda);
            EXPECT_TRUE(e.ok) << e.alertas.join(u("\n")).toStdString();
            if (versao >= 8)
                EXPECT_TRUE(e.xml.contains(u("<CEST>2105300</CEST>"))) << e.xml.toStdString();
            else
                EXPECT_FALSE(e.xml.contains(u("<CEST>"))) << e.xml.toStdString();
        }
    }
}

// An item the schema refuses for a missing tax group is still written as
// before, but with an alert naming the item and the group, so the writer
// reports failure; in every layout and both modes.
TEST(CFeReleitura, item_sem_grupo_de_imposto_alerta)
{
    struct Caso
    {
        const char *nome;
        TdfeRegTrib regime;
        std::function<void(TDetCollectionItem &)> ajustar;
        QString alerta; // empty: no alert
        QString trecho; // what the item's ICMS or ISSQN part holds
    };
    const Caso casos[] = {
        {"icms00", RTRegimeNormal, [](TDetCollectionItem &) {}, QString(), u("<ICMS><ICMS00>")},
        {"cst10", RTRegimeNormal, [](TDetCollectionItem &d) { d.imposto.ICMS.CST = cst10; },
         u("ID:N01/ICMS(Grupo do ICMS) - Item 2 sem subgrupo do ICMS (CST 10)."), u("<ICMS></ICMS>")},
        {"csosn101", RTSimplesNacional, [](TDetCollectionItem &d) { d.imposto.ICMS.CSOSN = csosn101; },
         u("ID:N01/ICMS(Grupo do ICMS) - Item 2 sem subgrupo do ICMS (CSOSN 101)."), u("<ICMS></ICMS>")},
        {"csosn_vazio", RTSimplesNacional, [](TDetCollectionItem &) {},
         u("ID:N01/ICMS(Grupo do ICMS) - Item 2 sem subgrupo do ICMS (CSOSN não informado)."), u("<ICMS></ICMS>")},
        {"issqn_sem_valor", RTRegimeNormal, [](TDetCollectionItem &d) { d.imposto.ISSQN.cNatOp = 1; },
         u("ID:U01/ISSQN(Grupo do ISSQN) - Item 2 sem o grupo ICMS e sem o grupo ISSQN."),
         u("<vItem12741>45.15</vItem12741><PIS>")},
        {"issqn", RTRegimeNormal,
         [](TDetCollectionItem &d) {
             d.imposto.ISSQN.cNatOp = 1;
             d.imposto.ISSQN.vAliq = rtl::Currency(5);
         },
         QString(), u("<ISSQN>")},
    };
    for (const Caso &c : casos) {
        for (const int versao : kVersoes) {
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
                const Escrita e = escrever(cfe, venda);
                QStringList alertas;
                for (const QString &a : e.alertas)
                    alertas << a.mid(a.indexOf(u(" ID:")) + 1);
                EXPECT_EQ(alertas, c.alerta.isEmpty() ? QStringList() : QStringList{c.alerta});
                EXPECT_EQ(e.ok, c.alerta.isEmpty());
                const QString item2 = e.xml.mid(e.xml.indexOf(u("<det nItem=\"2\">")));
                EXPECT_TRUE(item2.contains(c.trecho)) << item2.toStdString();
            }
        }
    }
}
