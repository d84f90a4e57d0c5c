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
