// The cancellation of a CF-e: the full document against its golden file and
// the official schema, the requests of each layout, the observations, the
// attribute values escaped, and the reader (the two dates, reading twice).
#include "dfecfecanc.h"
#include "dfecfecancr.h"
#include "dfecfecancw.h"
#include "esquema_cfe.h"
#include "tests/support/esperados.h"
#include "testutil.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace dfeCFeCanc;

namespace {

const QString kChaveVenda = QStringLiteral("CFe35261211222333000181599000012340001231234567");

// The request: the key of the CF-e cancelled, the software house and the desk.
void PreencherPedido(TCFeCanc &c, double versao)
{
    c.Clear();
    c.infCFe.versao = versao;
    c.infCFe.chCanc = kChaveVenda;
    c.ide.CNPJ = QStringLiteral("34765812000140");
    c.ide.signAC = QStringLiteral("ASSINATURA-DO-AC-DE-TESTE");
    c.ide.numeroCaixa = 1;
    c.dest.CNPJCPF = QStringLiteral("111.444.777-35");
}

// What the device adds to the request in the cancellation CF-e.
void PreencherCompleto(TCFeCanc &c)
{
    PreencherPedido(c, 0.07);
    c.infCFe.ID = QStringLiteral("CFe35261211222333000181599000012340001247654329");
    c.infCFe.dhEmi = QDateTime(QDate(2026, 12, 15), QTime(14, 50, 10));
    Tide &ide = c.ide;
    ide.cUF = 35;
    ide.cNF = 765432;
    ide.mod = 59;
    ide.nserieSAT = 900001234;
    ide.nCFe = 124;
    ide.dhEmi = QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5));
    ide.cDV = 9;
    ide.assinaturaQRCODE = QStringLiteral("QUFB").repeated(86);
    TEmit &e = c.Emit;
    e.CNPJ = QStringLiteral("11222333000181");
    e.xNome = QStringLiteral("Loja de Informatica Teste Ltda");
    e.xFant = QStringLiteral("Loja Teste");
    e.enderEmit.xLgr = QStringLiteral("Rua das Placas");
    e.enderEmit.nro = QStringLiteral("7");
    e.enderEmit.xBairro = QStringLiteral("Centro");
    e.enderEmit.xMun = QStringLiteral("Sao Paulo");
    e.enderEmit.CEP = 1001000;
    e.IE = QStringLiteral("111.111.111.111");
    e.IM = QStringLiteral("12345678");
    c.total.vCFe = rtl::Currency(291);
    TobsFiscoCollectionItem &obs = *c.infAdic.obsFisco.New();
    obs.xCampo = QStringLiteral("xCampoTeste");
    obs.xTexto = QStringLiteral("Observacao do cancelamento");
    c.signature.DigestValue = QStringLiteral("ZGlnZXN0ZG9jYW5j");
    c.signature.SignatureValue = QStringLiteral("YXNzaW5hdHVyYWRvY2FuYw==");
    c.signature.X509Certificate = QStringLiteral("Y2VydGlmaWNhZG9kb3NhdA==");
}

struct Escrita
{
    QString xml;
    QStringList alertas;
    bool ok = false;
};

Escrita escrever(TCFeCanc &c, bool pedido)
{
    TCFeCancW w(c);
    Escrita e;
    e.ok = w.GerarXml(pedido);
    e.xml = w.Gerador.ArquivoFormatoXML;
    e.alertas = w.Gerador.ListaDeAlertas;
    return e;
}

} // namespace

// The full document of layout 0.07: golden file (indented), no alert, its
// infCFe valid against the official schema and its attribute spacing.
TEST(CFeCancW, documento_completo_confere_e_valida_no_esquema)
{
    TCFeCanc c;
    PreencherCompleto(c);
    c.IdentarXML = true;
    const QString diferenca = teste::ConferirEsperado(u("sat/cfecanc_completo_007.xml"), c.GerarXML(false));
    EXPECT_TRUE(diferenca.isEmpty()) << diferenca.toStdString();

    c.IdentarXML = false;
    const Escrita e = escrever(c, false);
    EXPECT_TRUE(e.ok) << e.alertas.join(u("\n")).toStdString();
    EXPECT_TRUE(
        e.xml.startsWith(u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe versao=\"0.07\"  "
                           "Id=\"CFe35261211222333000181599000012340001247654329\"  chCanc=\"") +
                         kChaveVenda + u("\"><dEmi>20261215</dEmi><hEmi>145010</hEmi><ide>")))
        << e.xml.toStdString();
    EXPECT_TRUE(e.xml.contains(u("<Reference URI=\"#CFe35261211222333000181599000012340001247654329\">")));
    const QString erros = esquemacfe::ErrosCancelamento(e.xml);
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
}

// The request of each layout: only chCanc on infCFe, the three fields of ide,
// empty emit and total; the consumer in dest only before 0.07.
TEST(CFeCancW, pedido_por_versao_do_leiaute)
{
    struct Caso
    {
        double versao;
        QString dest;
    };
    for (const Caso &caso : {Caso{0.08, u("<dest></dest>")}, Caso{0.07, u("<dest></dest>")},
                             Caso{0.06, u("<dest><CPF>11144477735</CPF></dest>")}}) {
        SCOPED_TRACE(caso.versao);
        TCFeCanc c;
        PreencherPedido(c, caso.versao);
        EXPECT_EQ(QString::fromUtf8(c.GerarXML(true)).toStdString(),
                  (u("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc><infCFe chCanc=\"") + kChaveVenda +
                   u("\"><ide><CNPJ>34765812000140</CNPJ><signAC>ASSINATURA-DO-AC-DE-TESTE</signAC>"
                     "<numeroCaixa>001</numeroCaixa></ide><emit></emit>") +
                   caso.dest + u("<total></total></infCFe></CFeCanc>"))
                      .toStdString());
    }
}

// Observations: an empty infAdic in the request; in the full document their
// ID follows the layout, and a long or empty xCampo and more than ten raise
// alerts.
TEST(CFeCancW, observacoes_no_pedido_e_alertas)
{
    TCFeCanc c;
    PreencherPedido(c, 0.08);
    c.infAdic.obsFisco.New()->xCampo = u("campo");
    const Escrita pedido = escrever(c, true);
    EXPECT_TRUE(pedido.xml.contains(u("<total></total><infAdic></infAdic></infCFe>")))
        << pedido.xml.toStdString();
    EXPECT_TRUE(pedido.ok);

    for (const double versao : {0.07, 0.08}) {
        TCFeCanc d;
        PreencherCompleto(d);
        d.infCFe.versao = versao;
        d.infAdic.obsFisco.Clear();
        for (int i = 0; i < 11; ++i) {
            TobsFiscoCollectionItem &o = *d.infAdic.obsFisco.New();
            o.xCampo = i == 0 ? u("campo-com-mais-de-vinte") : i == 1 ? u("  ") : u("c%1").arg(i);
            o.xTexto = u("texto");
        }
        const Escrita e = escrever(d, false);
        const QString id = versao < 0.08 ? u("Z04") : u("ZA02");
        ASSERT_EQ(e.alertas.size(), 3) << e.alertas.join(u("\n")).toStdString();
        EXPECT_TRUE(e.alertas[0].contains(u("ID:Z03/obsFisco")));
        EXPECT_TRUE(e.alertas[0].contains(u("Máximo 10")));
        EXPECT_TRUE(e.alertas[1].contains(u("ID:") + id + u("/xCampo")));
        EXPECT_TRUE(e.alertas[1].contains(u("Tamanho maior que o máximo permitido")));
        EXPECT_TRUE(e.alertas[2].contains(u("Nenhum valor informado")));
        EXPECT_EQ(e.xml.count(u("<obsFisco xCampo=")), 11);
    }
}

// Keys and field names come from outside: quotes and angle brackets in them
// are escaped, the document stays well formed and reads back the same.
TEST(CFeCancW, valores_de_atributo_escapados)
{
    TCFeCanc c;
    PreencherCompleto(c);
    c.infCFe.chCanc = u("CFe\"><x a=\"1");
    c.infCFe.ID = u("<Id>&");
    c.infAdic.obsFisco[0]->xCampo = u("a\"b<c>&");
    const QByteArray xml = c.GerarXML(false);
    QXmlStreamReader r(xml);
    while (!r.atEnd())
        r.readNext();
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString() << "\n" << xml.toStdString();

    TCFeCanc lido;
    lido.SetAsXMLString(xml);
    EXPECT_EQ(lido.infCFe.chCanc, c.infCFe.chCanc);
    EXPECT_EQ(lido.infAdic.obsFisco[0]->xCampo, u("a\"b<c>&"));
}

// The reader: the cancellation's date from infCFe, the sale's from ide; the
// same model when read twice; the text kept as assigned.
TEST(CFeCancR, le_as_duas_datas_e_le_duas_vezes_igual)
{
    TCFeCanc origem;
    PreencherCompleto(origem);
    const QByteArray xml = origem.GerarXML(false);

    TCFeCanc c;
    c.SetAsXMLString(xml);
    EXPECT_EQ(c.TextoXML, xml);
    EXPECT_EQ(c.infCFe.dhEmi, QDateTime(QDate(2026, 12, 15), QTime(14, 50, 10)));
    EXPECT_EQ(c.ide.dhEmi, QDateTime(QDate(2026, 12, 15), QTime(14, 30, 5)));
    EXPECT_EQ(c.infCFe.ID, u("35261211222333000181599000012340001247654329"));
    EXPECT_EQ(c.infCFe.chCanc, kChaveVenda);
    EXPECT_DOUBLE_EQ(c.infCFe.versao, 0.07);
    EXPECT_EQ(c.ide.nCFe, 124);
    EXPECT_EQ(c.ide.cNF, 765432);
    EXPECT_EQ(c.Emit.enderEmit.nro, u("007"));
    EXPECT_EQ(c.Emit.IE, u("111111111111"));
    EXPECT_EQ(c.dest.CNPJCPF, u("11144477735"));
    EXPECT_EQ(c.total.vCFe, rtl::Currency(291));
    ASSERT_EQ(c.infAdic.obsFisco.Count(), 1);
    EXPECT_EQ(c.signature.SignatureValue, u("YXNzaW5hdHVyYWRvY2FuYw=="));

    c.TextoXML.clear();
    const QByteArray primeira = c.GerarXML(false);
    TCFeCancR r(c);
    r.Leitor.Arquivo = QString::fromUtf8(xml);
    EXPECT_TRUE(r.LerXml());
    EXPECT_EQ(c.infAdic.obsFisco.Count(), 1);
    EXPECT_EQ(c.GerarXML(false), primeira);

    // A request read over a full model leaves nothing of it behind.
    TCFeCanc pedido;
    PreencherPedido(pedido, 0.08);
    c.SetAsXMLString(pedido.GerarXML(true));
    EXPECT_TRUE(c.infCFe.ID.isEmpty());
    EXPECT_EQ(c.ide.nCFe, 0);
    EXPECT_FALSE(c.ide.dhEmi.isValid());
    EXPECT_EQ(c.infAdic.obsFisco.Count(), 0);
    EXPECT_EQ(c.ide.numeroCaixa, 1);
}

// A date that is no date stops the reading with the system's own words.
TEST(CFeCancR, data_invalida_em_portugues)
{
    TCFeCanc origem;
    PreencherCompleto(origem);
    QByteArray xml = origem.GerarXML(false);
    const qsizetype i = xml.indexOf("<dEmi>20261215</dEmi>");
    ASSERT_GE(i, 0);
    xml.replace(i, 21, "<dEmi>202612TA</dEmi>");
    TCFeCanc c;
    TCFeCancR r(c);
    r.Leitor.Arquivo = QString::fromUtf8(xml);
    QString mensagem;
    try {
        r.LerXml();
    } catch (const rtl::EConvertError &e) {
        mensagem = e.message();
    }
    EXPECT_EQ(mensagem, u("'TA' não é um valor inteiro válido"));
}
