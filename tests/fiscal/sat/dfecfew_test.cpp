// The CF-e writer: the example CF-e of cfe_exemplos in both modes against
// their golden files (VX_REGRAVAR_ESPERADOS=1 rewrites them), the full ones
// of layout 0.07 against the official schema, and the edge cases of the
// frame, the parties, the payment and the item groups.
#include "cfe_exemplos.h"
#include "dfecfe.h"
#include "dfecfew.h"
#include "esquema_cfe.h"
#include "tests/support/esperados.h"
#include "tests/support/testutil.h"
#include "testutil.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <functional>
#include <gtest/gtest.h>

using namespace dfeCFe;

namespace {

// One generation on a fresh writer.
struct Escrita
{
    // Holds the writer's text without the XML declaration and unindented, which is why the tests
    // below can match fragments such as "<CFe><infCFe" directly.
    QString xml;
    // Accumulated alerts in the order they were raised, each with its open-tag path still in it;
    // pass the list through semCaminhos before comparing.
    QStringList alertas;
    // GerarXml's own result. It is false as soon as there is an alert, yet xml is still filled, so
    // a test can look at both.
    bool ok = false;
};

// Takes the CF-e by non-const reference because generating changes the model: indRegra, for one,
// is written back into the item. Results are copied out since the writer dies on return.
Escrita escrever(TCFe &cfe, bool somenteDadosVenda, const std::function<void(TCFeW &)> &ajustar = {})
{
    TCFeW w(cfe);
    // Options have to be set between construction and GerarXml, so ajustar runs here; an empty
    // function leaves the writer's defaults.
    if (ajustar)
        ajustar(w);
    Escrita e;
    e.ok = w.GerarXml(somenteDadosVenda);
    e.xml = w.Gerador.ArquivoFormatoXML;
    e.alertas = w.Gerador.ListaDeAlertas;
    return e;
}

// Names of the child elements of the first element named pai, in order.
QStringList filhos(const QString &xml, const QString &pai)
{
    QXmlStreamReader r(xml);
    QStringList nomes;
    // Depth relative to pai: -1 before it is found, 0 directly inside it, 1 inside one of its
    // children. For <ide><CNPJ>1</CNPJ></ide> it goes -1, 0, 1 (CNPJ is kept), 0, and the end of
    // ide stops the loop. An absent pai gives an empty list.
    int nivel = -1;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (nivel < 0 && r.name() == pai) {
                nivel = 0;
                continue;
            }
            // The increment must run for each start tag inside pai, not just for the ones kept, or
            // the matching decrement below would unbalance the depth. Grandchildren reach 2 and
            // are skipped.
            if (nivel >= 0 && ++nivel == 1)
                nomes << r.name().toString();
        } else if (r.isEndElement() && nivel >= 0) {
            // An end tag at depth 0 is pai's own, so a later element of the same name, such as the
            // next item's prod, is not read.
            if (nivel == 0)
                break;
            --nivel;
        }
    }
    return nomes;
}

int contar(const QString &xml, const QString &trecho)
{
    return int(xml.count(trecho));
}

// Expected alert with the literal mark %TAGNIVEL% where the real one has its path; arg() leaves
// the mark alone because no digit follows the percent sign. The final full stop is added here, so
// mensagem comes without it.
QString alerta(const char *id, const char *tag, const char *descricao, const char *mensagem)
{
    return u("TAG:%TAGNIVEL% ID:%1/%2(%3) - %4.").arg(u(id), u(tag), u(descricao), u(mensagem));
}

// The alert without its open-tag path, for comparing.
QString semCaminho(const QString &a)
{
    // The lazy match stops at the first " ID:", so a description that happened to contain the same
    // text would stay whole. The path becomes the same mark that alerta() writes, which makes the
    // two strings comparable.
    static const QRegularExpression caminho(QStringLiteral("^TAG:.*? ID:"));
    QString s = a;
    return s.replace(caminho, QStringLiteral("TAG:%TAGNIVEL% ID:"));
}

// Order and repetitions are kept, so comparing with a QStringList also checks the sequence of the
// alerts and that there are no extra ones.
QStringList semCaminhos(const QStringList &lista)
{
    QStringList r;
    for (const QString &a : lista)
        r << semCaminho(a);
    return r;
}

// ---- Golden files ----------------------------------------------------------

struct Exemplo
{
    // Goes into both the golden file's name and the gtest case name, so it must be unique and hold
    // only ASCII letters, digits and underscores. The sem_subgrupo example is also recognised by
    // this text in the tests below.
    const char *nome;
    // Fills a newly constructed TCFe; each test builds its own, so changes made by a generation do
    // not leak into another case.
    std::function<void(TCFe &)> montar;
    int versao; // versaoDadosEnt in hundredths
};

const std::vector<Exemplo> &exemplos()
{
    // Built on the first call and kept until the program ends, so the references handed out by
    // CFeGolden::exemplo() stay valid. A new entry brings two cases, and so two golden files.
    static const std::vector<Exemplo> lista = {
        {"regime_normal", cfeteste::RegimeNormal, 7},
        {"simples_nacional", cfeteste::SimplesNacional, 7},
        {"sem_subgrupo", cfeteste::SemSubgrupo, 7},
        {"versao_007", [](TCFe &c) { cfeteste::CamposPorVersao(c, 7); }, 7},
        {"versao_008", [](TCFe &c) { cfeteste::CamposPorVersao(c, 8); }, 8},
        {"versao_009", [](TCFe &c) { cfeteste::CamposPorVersao(c, 9); }, 9},
        {"versao_010", [](TCFe &c) { cfeteste::CamposPorVersao(c, 10); }, 10},
    };
    return lista;
}

struct CasoGolden
{
    // Position in exemplos(), not a layout version.
    int exemplo;
    // True for the sale data alone, false for the full CF-e; passed straight to GerarXML.
    bool venda;
};

std::string nomeCaso(const testing::TestParamInfo<CasoGolden> &info)
{
    // For the first example this gives regime_normal_venda and regime_normal_completo; gtest
    // requires the names to be unique within the suite.
    return std::string(exemplos()[std::size_t(info.param.exemplo)].nome) +
           (info.param.venda ? "_venda" : "_completo");
}

std::vector<CasoGolden> casosGolden()
{
    std::vector<CasoGolden> r;
    // Seven examples in two modes give 14 cases, the sale data before the full CF-e for each
    // example.
    for (int i = 0; i < int(exemplos().size()); ++i) {
        r.push_back({i, true});
        r.push_back({i, false});
    }
    return r;
}

class CFeGolden : public testing::TestWithParam<CasoGolden>
{
  protected:
    const Exemplo &exemplo() const { return exemplos()[std::size_t(GetParam().exemplo)]; }
    QString arquivo() const
    {
        // The first example in sale mode gives sat/cfe_regime_normal_venda.xml. The suffix must
        // keep telling the modes apart, or both would be compared with the same file.
        return QStringLiteral("sat/cfe_%1_%2.xml")
            .arg(u(exemplo().nome), GetParam().venda ? u("venda") : u("completo"));
    }
};

// The CF-e as TCFe.GerarXML keeps it (declaration and UTF-8), indented so a
// difference reads line by line.
TEST_P(CFeGolden, confere_com_o_arquivo_esperado)
{
    TCFe cfe;
    exemplo().montar(cfe);
    // Has to be set before GerarXML, and the golden files depend on it: without indentation the
    // whole text would differ from them.
    cfe.IdentarXML = true;
    const QByteArray xml = cfe.GerarXML(GetParam().venda);
    // Returns an empty text when the file matches and a description of the difference otherwise.
    const QString diferenca = teste::ConferirEsperado(arquivo(), xml);
    EXPECT_TRUE(diferenca.isEmpty()) << diferenca.toStdString();
    // Only the PIS and COFINS given in both forms raise alerts; the empty
    // ICMS group and the item with neither ICMS nor ISSQN raise none.
    const Escrita e = escrever(cfe, GetParam().venda);
    // GerarXML hands back only the bytes, so the alerts come from a second generation on the same
    // CF-e. The two expected in sem_subgrupo are one for PIS and one for COFINS, in either mode.
    EXPECT_EQ(e.alertas.size(), u(exemplo().nome) == u("sem_subgrupo") ? 2 : 0)
        << e.alertas.join(u("\n")).toStdString();
}

// Only the full CF-e of layout 0.07 has a published schema; the example
// without subgroups holds what the layout itself leaves out (an empty ICMS
// group, an item with neither ICMS nor ISSQN), which the schema refuses.
TEST_P(CFeGolden, valida_no_esquema_da_recepcao)
{
    if (GetParam().venda)
        GTEST_SKIP() << "esquema não publicado: CfeDadosVendaAPL_0007.xsd (dados da venda do AC para o SAT)";
    if (exemplo().versao != 7)
        GTEST_SKIP() << "esquema não publicado: CfeRecepcao_00" << exemplo().versao
                     << ".xsd (só existe o conjunto 0007)";
    TCFe cfe;
    exemplo().montar(cfe);
    const QString xml = QString::fromUtf8(cfe.GerarXML(false));
    const QString erros = esquemacfe::ErrosRecepcao(xml);
    // This example has to be refused, and the messages must mention ICMS, so that a refusal for
    // some unrelated reason does not count. The return keeps it away from the general expectation
    // that there are no errors.
    if (u(exemplo().nome) == u("sem_subgrupo")) {
        EXPECT_FALSE(erros.isEmpty());
        EXPECT_TRUE(erros.contains(u("ICMS"))) << erros.toStdString();
        return;
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString();
}

// The cases appear as Exemplos/CFeGolden.confere_com_o_arquivo_esperado/regime_normal_venda, which
// is the form to use in a gtest filter.
INSTANTIATE_TEST_SUITE_P(Exemplos, CFeGolden, testing::ValuesIn(casosGolden()), nomeCaso);

// A document the schema would refuse never passes on nothing: a wrong value
// in a pattern-checked field is caught by the derived copy.
TEST(CFeEsquema, recusa_um_valor_fora_do_padrao)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    QString xml = QString::fromUtf8(cfe.GerarXML(false));
    // The untouched document has to be valid first; otherwise the refusal below could come from
    // something other than the changed field.
    ASSERT_TRUE(esquemacfe::ErrosRecepcao(xml).isEmpty());
    // Relies on cUF being 35 in the example. If the text were not found, replace() would change
    // nothing, the document would stay valid and the last expectation would fail.
    xml.replace(u("<cUF>35</cUF>"), u("<cUF>3X</cUF>"));
    EXPECT_FALSE(esquemacfe::ErrosRecepcao(xml).isEmpty());
}

// ---- Frame and modes -------------------------------------------------------

TEST(CFeW, dados_da_venda_levam_so_o_que_o_aplicativo_informa)
{
    TCFe cfe;
    cfeteste::RegimeNormal(cfe);
    const Escrita e = escrever(cfe, true);
    // The sale data carries just versaoDadosEnt, with none of the other infCFe attributes; version
    // 7 is written in hundredths, as 0.07.
    EXPECT_TRUE(e.xml.startsWith(u("<CFe><infCFe versaoDadosEnt=\"0.07\"><ide>")))
        << e.xml.left(80).toStdString();
    // Comparing whole lists checks three things at once: that the fields are there, that they are
    // in layout order, and that nothing belonging to the full document slips in.
    EXPECT_EQ(filhos(e.xml, u("ide")), QStringList({u("CNPJ"), u("signAC"), u("numeroCaixa")}));
    EXPECT_EQ(filhos(e.xml, u("emit")),
              QStringList({u("CNPJ"), u("IE"), u("IM"), u("cRegTribISSQN"), u("indRatISSQN")}));
    EXPECT_EQ(filhos(e.xml, u("total")), QStringList({u("DescAcrEntr"), u("vCFeLei12741")}));
    // The two MP come from the example's two payments. No vTroco follows them, since the change
    // belongs to the full CF-e.
    EXPECT_EQ(filhos(e.xml, u("pgto")), QStringList({u("MP"), u("MP")}));
    EXPECT_EQ(filhos(e.xml, u("infAdic")), QStringList({u("infCpl")}));
    EXPECT_EQ(filhos(e.xml, u("prod")), QStringList({u("cProd"), u("cEAN"), u("xProd"), u("NCM"), u("CFOP"),
                                                     u("uCom"), u("qCom"), u("vUnCom"), u("indRegra")}));
    // The CST-only groups look as in the full CF-e; value fields go.
    EXPECT_TRUE(e.xml.contains(u("<ICMS40><Orig>2</Orig><CST>41</CST></ICMS40>")));
    EXPECT_TRUE(e.xml.contains(u("<PISSN><CST>49</CST></PISSN>")));
    // The closing tag right after pICMS is what shows that vICMS was left out; the rate is sale
    // data, the computed value is not.
    EXPECT_TRUE(e.xml.contains(u("<ICMS00><Orig>0</Orig><CST>00</CST><pICMS>18.00</pICMS></ICMS00>")));
    EXPECT_FALSE(e.xml.contains(u("vTroco")));
    EXPECT_FALSE(e.xml.contains(u("assinaturaQRCODE")));
}

TEST(CFeW, documento_completo_leva_atributos_e_versoes_formatadas)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    const Escrita e = escrever(cfe, false);
    EXPECT_TRUE(e.ok) << e.alertas.join(u("\n")).toStdString();
    // The full document has all four attributes in this order. The Id is "CFe" plus the 44 digits
    // of the key, 47 characters in total, and versaoSB is filled to six digits.
    EXPECT_TRUE(e.xml.startsWith(u("<CFe><infCFe versao=\"0.07\" versaoDadosEnt=\"0.07\" versaoSB=\"010000\" "
                                   "Id=\"CFe35261211222333000181599000012340001231234567\"><ide>")))
        << e.xml.left(140).toStdString();
    // A key kept without its prefix (as read back) still gives the 47 characters.
    cfe.infCFe.ID = u("35261211222333000181599000012340001231234567");
    EXPECT_TRUE(
        escrever(cfe, false).xml.contains(u("Id=\"CFe35261211222333000181599000012340001231234567\"")));
}

TEST(CFeW, destinatario_vazio_ainda_tem_o_grupo)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    // The group is written empty rather than dropped, in both modes, when the buyer is not
    // identified.
    for (const bool venda : {true, false})
        EXPECT_TRUE(escrever(cfe, venda).xml.contains(u("<dest></dest>"))) << venda;
    cfe.dest.CNPJCPF = u("05284617000108");
    EXPECT_TRUE(escrever(cfe, true).xml.contains(u("<dest><CNPJ>05284617000108</CNPJ></dest>")));
    // Punctuation is removed before the choice of element: 11 digits are left here, giving CPF,
    // while the 14 above gave CNPJ.
    cfe.dest.CNPJCPF = u("111.444.777-35");
    EXPECT_TRUE(escrever(cfe, true).xml.contains(u("<dest><CPF>11144477735</CPF></dest>")));
}

TEST(CFeW, inscricao_estadual_curta_completa_com_espacos_e_a_municipal_decide_o_regime_do_issqn)
{
    struct Caso
    {
        const char *IE;
        const char *IM;
        TdfeRegTribISSQN regime;
        const char *esperado;
    };
    // An IE of 9 digits gets three trailing spaces to reach 12; one of 12 stays as it is and one
    // of 14 is not cut. The regime is written only when IM has something besides spaces and the
    // regime is not RTISSNenhum, so the second row, with a blank IM, loses both.
    const Caso casos[] = {
        {"123.456.789", "", RTISSMEEPP, "<IE>123456789   </IE><indRatISSQN>"},
        {" 123456789 ", "  ", RTISSMicroempresaMunicipal, "<IE>123456789   </IE><indRatISSQN>"},
        {"111.111.111.111", "", RTISSMEEPP, "<IE>111111111111</IE><indRatISSQN>"},
        {"12345678901234", "", RTISSNenhum, "<IE>12345678901234</IE><indRatISSQN>"},
        {"123456789", "987654", RTISSNenhum, "<IE>123456789   </IE><IM>987654</IM><indRatISSQN>"},
        {"123456789", "987654", RTISSCooperativa,
         "<IE>123456789   </IE><IM>987654</IM><cRegTribISSQN>4</cRegTribISSQN><indRatISSQN>"},
    };
    for (const Caso &c : casos) {
        TCFe cfe;
        cfeteste::SimplesNacional(cfe);
        cfe.Emit.IE = u(c.IE);
        cfe.Emit.IM = u(c.IM);
        // The expected texts are those of the sale data. In the full CF-e cRegTrib is removed
        // before the search so one text serves both modes; in the sale data there is nothing to
        // remove.
        cfe.Emit.cRegTribISSQN = c.regime;
        // The full CF-e also has the regime, between IM and cRegTribISSQN.
        for (const bool venda : {true, false})
            EXPECT_TRUE(escrever(cfe, venda).xml.remove(u("<cRegTrib>1</cRegTrib>")).contains(u(c.esperado)))
                << c.IE << " / " << c.IM << " " << venda;
    }
}

TEST(CFeW, mais_de_dez_meios_de_pagamento_alertam_e_saem_todos)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    // The example's own payments go first, so the count is exactly 11, one above the limit.
    cfe.pgto.Clear();
    for (int i = 0; i < 11; ++i)
        cfe.pgto.New()->vMP = rtl::Currency(10);
    const Escrita e = escrever(cfe, false);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(semCaminhos(e.alertas),
              QStringList({alerta("WA02", "MP", "Meio de pagamento",
                                  "Número de ocorrências maior que o máximo permitido - Máximo 10")}));
    // Going over the limit only raises the alert: no payment is dropped from the text.
    EXPECT_EQ(contar(e.xml, u("<MP>")), 11);
    // Exactly 10 is still accepted, which fixes the limit as inclusive.
    cfe.pgto.Clear();
    for (int i = 0; i < 10; ++i)
        cfe.pgto.New()->vMP = rtl::Currency(10);
    EXPECT_TRUE(escrever(cfe, false).ok);
}

TEST(CFeW, mais_de_quinhentos_itens_alertam_e_saem_todos)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    // The example's items are removed so that the 501 added below are the whole list, one more
    // than the 500 allowed.
    cfe.det.Clear();
    for (int i = 0; i < 501; ++i)
        cfeteste::NovoItem(cfe, u("X"), u("Item")).imposto.ICMS.CSOSN = csosn102;
    const Escrita e = escrever(cfe, true);
    EXPECT_EQ(semCaminhos(e.alertas),
              QStringList({alerta("H02", "nItem", "Item do CF-e",
                                  "Número de ocorrências maior que o máximo permitido - Máximo 500")}));
    EXPECT_EQ(contar(e.xml, u("<det nItem=")), 501);
    // Numbering starts at 1 and goes on past the limit, so the last item is 501 and not 500.
    EXPECT_TRUE(e.xml.contains(u("<det nItem=\"501\">")));
}

TEST(CFeW, uf_invalida_alerta_no_documento_que_a_escreve)
{
    struct Caso
    {
        int cUF;
        const char *UF;
        bool venda;
        // Alerts in document order: ide comes before entrega, so when both codes are wrong cUF is
        // listed first.
        QStringList esperados;
    };
    const QString cuf = alerta("B02", "cUF", "Código IBGE da UF", "Conteúdo inválido");
    const QString uf = alerta("G07", "UF", "Sigla da UF", "Conteúdo inválido");
    // EX is accepted as a delivery UF, whereas XX and S1 are not. An invalid cUF alerts only in
    // the full CF-e, but the delivery UF is written, and so checked, in both modes.
    const std::vector<Caso> casos = {
        {35, "SP", false, {}},  {35, "EX", false, {}},   {99, "SP", false, {cuf}},
        {99, "SP", true, {}}, // cUF is the device's
        {35, "XX", true, {uf}}, {35, "XX", false, {uf}}, {0, "S1", false, {cuf, uf}},
    };
    for (const Caso &c : casos) {
        TCFe cfe;
        cfeteste::SimplesNacional(cfe);
        cfe.ide.cUF = c.cUF;
        // The rest of the address is filled in, so an alert from this group can only come from the
        // UF under test.
        cfe.entrega.xLgr = u("Rua A");
        cfe.entrega.nro = u("10");
        cfe.entrega.xBairro = u("Centro");
        cfe.entrega.xMun = u("Santos");
        cfe.entrega.UF = u(c.UF);
        const Escrita e = escrever(cfe, c.venda);
        EXPECT_EQ(semCaminhos(e.alertas), c.esperados) << c.cUF << " " << c.UF << " " << c.venda;
        // An invalid UF is reported but still written exactly as given.
        EXPECT_TRUE(e.xml.contains(u("<UF>") + u(c.UF) + u("</UF>")));
    }
}

TEST(CFeW, entrega_so_sai_com_algum_campo_e_numero_curto_ganha_zeros)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    EXPECT_FALSE(escrever(cfe, true).xml.contains(u("<entrega>")));
    // One filled field, even a complement alone, brings out the whole group: the other address
    // fields appear as empty elements, and an empty nro is not filled with zeros.
    cfe.entrega.xCpl = u("Fundos");
    const Escrita e = escrever(cfe, true);
    EXPECT_TRUE(
        e.xml.contains(u("<entrega><xLgr/><nro/><xCpl>Fundos</xCpl><xBairro/><xMun/><UF/></entrega>")))
        << e.xml.toStdString();
    // By default a short number is completed to three digits, 7 becoming 007; with AjustarTagNro
    // off it is written as typed.
    cfe.entrega.nro = u("7");
    EXPECT_TRUE(escrever(cfe, true).xml.contains(u("<nro>007</nro>")));
    EXPECT_TRUE(escrever(cfe, true, [](TCFeW &w) {
                    w.Opcoes.AjustarTagNro = false;
                }).xml.contains(u("<nro>7</nro>")));
}

TEST(CFeW, modelo_assinado_devolve_a_assinatura)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    const Escrita assinado = escrever(cfe, false);
    EXPECT_EQ(contar(assinado.xml, u("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">")), 1);
    EXPECT_TRUE(
        assinado.xml.contains(u("<Reference URI=\"#CFe35261211222333000181599000012340001231234567\">")));
    EXPECT_TRUE(assinado.xml.contains(u("<DigestValue>ZGlnZXN0ZG9jdXBvbQ==</DigestValue>")));
    // The signature is the last child of CFe, after infCFe has been closed.
    EXPECT_TRUE(assinado.xml.endsWith(u("</Signature></CFe>")));

    cfe.signature.X509Certificate.clear(); // partly signed: not written by default
    EXPECT_FALSE(escrever(cfe, false).xml.contains(u("Signature")));
    // With taSempre the group comes out even though the certificate was removed above.
    EXPECT_TRUE(escrever(cfe, false, [](TCFeW &w) {
                    w.Opcoes.GerarTagAssinatura = taSempre;
                }).xml.contains(u("<Signature")));
    // With nothing left of the signature, taSomenteParaNaoAssinada still writes the group: it is
    // the lack of a signature that triggers it.
    cfe.signature.Clear();
    EXPECT_TRUE(escrever(cfe, false, [](TCFeW &w) {
                    w.Opcoes.GerarTagAssinatura = taSomenteParaNaoAssinada;
                }).xml.contains(u("<Signature")));
    cfeteste::PreencherDispositivo(cfe);
    EXPECT_FALSE(escrever(cfe, false, [](TCFeW &w) {
                     w.Opcoes.GerarTagAssinatura = taNunca;
                 }).xml.contains(u("Signature")));
}

TEST(CFeW, alertas_de_chamadas_anteriores_ficam_e_contam)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    cfe.ide.signAC.clear();
    // One writer is used for both generations, instead of escrever(), because what it keeps
    // between calls is the point of the test.
    TCFeW w(cfe);
    EXPECT_FALSE(w.GerarXml(true));
    ASSERT_EQ(w.Gerador.ListaDeAlertas.size(), 1);
    cfe.ide.signAC = u("AC");
    // The CF-e is now correct, yet the result is still false: it reflects the whole list, which
    // still holds the alert of the first call. Use a new writer to get a result for one document
    // alone.
    EXPECT_FALSE(w.GerarXml(true));
    // Still the first call's alert; the second generation added none.
    EXPECT_EQ(w.Gerador.ListaDeAlertas.size(), 1);
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.startsWith(u("<CFe>"))) << "o texto recomeça a cada chamada";
    EXPECT_EQ(contar(w.Gerador.ArquivoFormatoXML, u("<CFe>")), 1);
}

TEST(CFeW, informacoes_complementares_guardam_os_espacos_e_a_opcao_volta)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    cfe.infAdic.infCpl = u("Troca  em   7 dias");
    cfe.ide.signAC = u("AC  DE   TESTE");
    // The writer is kept at hand so that its options can be read after the generation.
    TCFeW w(cfe);
    w.GerarXml(true);
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u("<infCpl>Troca  em   7 dias</infCpl>")));
    EXPECT_TRUE(w.Gerador.ArquivoFormatoXML.contains(u("<signAC>AC DE TESTE</signAC>")));
    // Collapsing of spaces is suspended just for infCpl and must be back on afterwards. The signAC
    // check above cannot show this, since ide is written before infAdic.
    EXPECT_TRUE(w.Gerador.Opcoes.RetirarEspacos);
    // A text made only of spaces counts as empty, and with nothing else to hold the infAdic group
    // disappears too.
    cfe.infAdic.infCpl = u("   ");
    EXPECT_FALSE(escrever(cfe, true).xml.contains(u("infAdic")));
}

TEST(CFeW, observacoes_de_infadic_ate_007_e_do_cfe_a_partir_de_008)
{
    struct Caso
    {
        int versao;
        bool venda;
        // Expected number of observations taken from infAdic.
        int noInfAdic;
        // Expected matches for the CF-e's own list. The searched text begins with the closing
        // infAdic tag, so a match also proves that the observation comes right after that group
        // and not inside it.
        int noCFe;
    };
    const Caso casos[] = {
        {7, false, 1, 0}, {8, false, 0, 1}, {10, false, 0, 1}, {7, true, 0, 0}, {8, true, 0, 0}};
    for (const Caso &c : casos) {
        TCFe cfe;
        cfeteste::CamposPorVersao(cfe, c.versao);
        const Escrita e = escrever(cfe, c.venda);
        EXPECT_EQ(contar(e.xml, u("<obsFisco xCampo=\"infAdic.obs\">")), c.noInfAdic) << c.versao << c.venda;
        EXPECT_EQ(contar(e.xml, u("</infAdic><obsFisco xCampo=\"cfe.obs\">")), c.noCFe)
            << c.versao << c.venda;
    }
}

TEST(CFeW, campo_da_observacao_longo_ou_vazio_alerta)
{
    TCFe cfe;
    cfeteste::CamposPorVersao(cfe, 8);
    // The surrounding spaces are trimmed before measuring: 24 characters become 21, still too
    // long. The value is reported but written in full, not cut.
    cfe.obsFisco.Items(0)->xCampo = u("  ") + QString(21, QLatin1Char('x')) + u(" ");
    // Leaves xCampo empty, which gives the "Nenhum valor informado" alert.
    cfe.obsFisco.New()->xTexto = u("sem campo");
    // With the observation already there and the one just added, these nine bring the list to at
    // least 11, over the maximum of 10.
    for (int i = 0; i < 9; ++i)
        *cfe.obsFisco.New() = {u("c"), u("t")};
    const Escrita e = escrever(cfe, false);
    // The alert about the number of occurrences comes before those of the individual observations,
    // which follow in list order.
    EXPECT_EQ(semCaminhos(e.alertas),
              QStringList(
                  {alerta("ZA01", "obsFisco", "Observações do fisco",
                          "Número de ocorrências maior que o máximo permitido - Máximo 10"),
                   alerta("ZA02", "xCampo", "Identificação do Campo", "Tamanho maior que o máximo permitido"),
                   alerta("ZA02", "xCampo", "Identificação do Campo", "Nenhum valor informado")}));
    EXPECT_TRUE(e.xml.contains(u("<obsFisco xCampo=\"") + QString(21, QLatin1Char('x')) + u("\">")));
}

// Values the layout carries in attributes are escaped, so an observation
// holding "&" or a quote keeps the document readable.
TEST(CFeW, observacao_com_e_comercial_e_aspas_da_xml_bem_formado)
{
    TCFe cfe;
    cfeteste::CamposPorVersao(cfe, 7);
    cfe.infAdic.obsFisco.Items(0)->xCampo = u("A&B \"C\"");
    cfe.infAdic.obsFisco.Items(0)->xTexto = u("x < y & \"z\"");
    cfe.det.Items(0)->prod.obsFiscoDet.Items(0)->xCampoDet = u("Cod&\"ANP\"<");
    cfe.infAdic.infCpl = u("Loja \"A&B\" <ok>");
    const QByteArray xml = cfe.GerarXML(false);
    // Quotes need escaping here because the value sits between quotes; a raw one would end the
    // attribute early.
    EXPECT_TRUE(xml.contains("<obsFisco xCampo=\"A&amp;B &quot;C&quot;\">"));
    EXPECT_TRUE(xml.contains("<obsFiscoDet xCampoDet=\"Cod&amp;&quot;ANP&quot;&lt;\">"));

    // An independent parser judges the result, as the fragments above cover only two attributes
    // and not the rest of the document. The tool must be installed: the assertion below fails the
    // test without it.
    QProcess xmllint;
    xmllint.start(u("xmllint"), {u("--noout"), u("-")});
    ASSERT_TRUE(xmllint.waitForStarted()) << "xmllint não encontrado";
    xmllint.write(xml);
    // xmllint reads from standard input until its end; without closing the channel it would go on
    // waiting and the test would run into the 30-second limit.
    xmllint.closeWriteChannel();
    ASSERT_TRUE(xmllint.waitForFinished(30000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAllStandardError().toStdString();
    // Ordinary values come out unchanged.
    cfeteste::CamposPorVersao(cfe, 7);
    EXPECT_TRUE(cfe.GerarXML(false).contains("<obsFisco xCampo=\"infAdic.obs\">"));
}

// ---- Items -----------------------------------------------------------------

TEST(CFeW, regra_de_truncamento_escolhe_indicador_e_casas_do_valor_unitario)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    // A reference into the CF-e, so the indRegra that the writer stores during generation can be
    // read here afterwards.
    TProd &p = cfe.det.Items(0)->prod;
    // Has more decimals than either rule keeps: truncation (T) writes three, 0.333, and rounding
    // (A) writes two, 0.33.
    p.vUnCom = 0.3333333;
    p.RegraTruncamento = true;
    EXPECT_TRUE(escrever(cfe, true).xml.contains(u("<vUnCom>0.333</vUnCom><indRegra>T</indRegra>")));
    EXPECT_EQ(p.indRegra, irgT);
    p.RegraTruncamento = false;
    EXPECT_TRUE(escrever(cfe, true).xml.contains(u("<vUnCom>0.33</vUnCom><indRegra>A</indRegra>")));
    EXPECT_EQ(p.indRegra, irgA);
}

TEST(CFeW, gtin_vazio_por_versao)
{
    const struct
    {
        int versao;
        const char *esperado;
    } casos[] = {{7, "<xProd>"}, {9, "<xProd>"}, {10, "<cEAN>SEM GTIN</cEAN><xProd>"}};
    for (const auto &c : casos) {
        TCFe cfe;
        cfeteste::CamposPorVersao(cfe, c.versao);
        const QString xml = escrever(cfe, true).xml;
        EXPECT_TRUE(xml.contains(u("<cProd>301</cProd>") + u(c.esperado))) << c.versao;
    }
}

// The ICMS subgroup by the issuer's regime and the item's code.
TEST(CFeW, subgrupo_do_icms_por_regime_e_codigo)
{
    struct Caso
    {
        TdfeRegTrib regime;
        TdfeCSTICMS cst;
        TdfeCSOSN csosn;
        const char *esperado;
    };
    // The regime decides which code is read and the other is ignored: cst10 with csosn102 under
    // the normal regime gives an empty group, and the cst00 of the Simples rows never gives
    // ICMS00. A code with no subgroup leaves ICMS empty rather than absent. Texts without closing
    // tags check only the start of the group.
    const Caso casos[] = {
        {RTRegimeNormal, cst00, csosnVazio, "<ICMS><ICMS00><Orig>0</Orig><CST>00</CST>"},
        {RTRegimeNormal, cst20, csosnVazio, "<ICMS><ICMS00><Orig>0</Orig><CST>20</CST>"},
        {RTRegimeNormal, cst90, csosnVazio, "<ICMS><ICMS00><Orig>0</Orig><CST>90</CST>"},
        {RTRegimeNormal, cst30, csosnVazio, "<ICMS><ICMS40><Orig>0</Orig><CST>30</CST></ICMS40></ICMS>"},
        {RTRegimeNormal, cst40, csosnVazio, "<ICMS><ICMS40><Orig>0</Orig><CST>40</CST></ICMS40></ICMS>"},
        {RTRegimeNormal, cst50, csosnVazio, "<ICMS><ICMS40><Orig>0</Orig><CST>50</CST></ICMS40></ICMS>"},
        {RTRegimeNormal, cst61, csosnVazio, "<ICMS><ICMS40><Orig>0</Orig><CST>61</CST></ICMS40></ICMS>"},
        {RTRegimeNormal, cst10, csosn102, "<ICMS></ICMS>"},
        {RTRegimeNormal, cst70, csosnVazio, "<ICMS></ICMS>"},
        {RTRegimeNormal, cst90part, csosnVazio, "<ICMS></ICMS>"},
        {RTRegimeNormal, cst60rep, csosnVazio, "<ICMS></ICMS>"},
        {RTRegimeNormal, cstSN, csosnVazio, "<ICMS></ICMS>"},
        {RTSimplesNacional, cst00, csosn102,
         "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"},
        {RTSimplesNacional, cst00, csosn300,
         "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>300</CSOSN></ICMSSN102></ICMS>"},
        {RTSimplesNacional, cst00, csosn400,
         "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>400</CSOSN></ICMSSN102></ICMS>"},
        {RTSimplesNacional, cst00, csosn500,
         "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>500</CSOSN></ICMSSN102></ICMS>"},
        {RTSimplesNacional, cst00, csosn900,
         "<ICMS><ICMSSN900><Orig>0</Orig><CSOSN>900</CSOSN><pICMS>18.00</pICMS><vICMS>54.18</vICMS></"
         "ICMSSN900>"},
        {RTSimplesNacional, cst00, csosn101, "<ICMS></ICMS>"},
        {RTSimplesNacional, cst00, csosn203, "<ICMS></ICMS>"},
        {RTSimplesNacional, cst00, csosnVazio, "<ICMS></ICMS>"},
    };
    for (const Caso &c : casos) {
        TCFe cfe;
        // Only the header is filled, and then a single item is added, so the text found can only
        // belong to the item under test.
        cfeteste::PreencherCabecalho(cfe, c.regime);
        TICMS &icms = cfeteste::NovoItem(cfe, u("1"), u("Item")).imposto.ICMS;
        icms.CST = c.cst;
        icms.CSOSN = c.csosn;
        const QString xml = escrever(cfe, false).xml;
        EXPECT_TRUE(xml.contains(u(c.esperado))) << c.esperado << "\n" << xml.toStdString();
    }
}

// The PIS and COFINS subgroups by code: every code of the list.
TEST(CFeW, subgrupo_do_pis_e_da_cofins_por_cst)
{
    // Walks the enum by position, from 0 to pis99, so a value placed after pis99 would not be
    // covered.
    for (int i = 0; i <= int(pis99); ++i) {
        const auto cst = TdfeCSTPIS(i);
        // The position in the enum is not the code, so the number is taken from the text: "01"
        // gives 1.
        const int codigo = CSTPISToStr(cst).toInt();
        // The order of the tests matters: 1, 2, 5 and 3 have to be picked out before the "less
        // than 49" test, which would otherwise take them as NT. So 4 and 6 give NT, 49 gives SN,
        // and 50 to 99 give Outr.
        const char *sufixo = codigo == 1 || codigo == 2 || codigo == 5 ? "Aliq"
                             : codigo == 3                             ? "Qtde"
                             : codigo < 49                             ? "NT"
                             : codigo == 49                            ? "SN"
                                                                       : "Outr";
        TCFe cfe;
        cfeteste::PreencherCabecalho(cfe, RTRegimeNormal);
        TImposto &imp = cfeteste::NovoItem(cfe, u("1"), u("Item")).imposto;
        imp.PIS.CST = cst;
        // Assumes both enums list the same codes in the same order. The COFINS check below uses
        // the PIS code, so a difference between them would show up as a failure.
        imp.COFINS.CST = TdfeCSTCOFINS(i);
        const QString xml = escrever(cfe, true).xml;
        const QString c = CSTPISToStr(cst);
        EXPECT_TRUE(xml.contains(u("<PIS><PIS%1><CST>%2</CST>").arg(u(sufixo), c))) << c.toStdString();
        EXPECT_TRUE(xml.contains(u("<COFINS><COFINS%1><CST>%2</CST>").arg(u(sufixo), c))) << c.toStdString();
    }
}

TEST(CFeW, pis_outr_com_as_duas_formas_alerta_e_fica_com_a_quantidade)
{
    TCFe cfe;
    cfeteste::PreencherCabecalho(cfe, RTRegimeNormal);
    TImposto &imp = cfeteste::NovoItem(cfe, u("1"), u("Item")).imposto;
    imp.PIS.CST = pis99;
    // The new item already has vBC and pPIS, so one field of the quantity form is enough for the
    // conflict. PIS tries it with the quantity and COFINS with the rate.
    imp.PIS.qBCProd = rtl::Currency(1);
    imp.COFINS.CST = cof98;
    imp.COFINS.vAliqProd = rtl::Currency(0.5);
    const Escrita e = escrever(cfe, false);
    EXPECT_EQ(
        semCaminhos(e.alertas),
        QStringList({alerta("Q06", "PISOutr", "PISOutr",
                            "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> "
                            "e <vAliqProd>"),
                     alerta("S06", "COFINSOutr", "COFINSOutr",
                            "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG "
                            "<qBCProd> e <vAliqProd>")}));
    // The quantity form wins: vBC and pPIS are left out and the field not given is written as
    // 0.0000. The tax value itself is unaffected.
    EXPECT_TRUE(
        e.xml.contains(u("<PISOutr><CST>99</CST><qBCProd>1.0000</qBCProd><vAliqProd>0.0000</vAliqProd>"
                         "<vPIS>4.97</vPIS></PISOutr>")))
        << e.xml.toStdString();
    EXPECT_TRUE(
        e.xml.contains(u("<COFINSOutr><CST>98</CST><qBCProd>0.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
                         "<vCOFINS>22.88</vCOFINS></COFINSOutr>")));
}

TEST(CFeW, substituicao_tributaria_so_com_valor)
{
    TCFe cfe;
    cfeteste::PreencherCabecalho(cfe, RTRegimeNormal);
    TImposto &imp = cfeteste::NovoItem(cfe, u("1"), u("Item")).imposto;
    // In the full CF-e a zero value leaves the substitution groups out altogether.
    EXPECT_FALSE(escrever(cfe, false).xml.contains(u("PISST")));
    EXPECT_FALSE(escrever(cfe, false).xml.contains(u("COFINSST")));
    imp.PISST.vPIS = rtl::Currency(0.33);
    imp.COFINSST.vCOFINS = rtl::Currency(0.5);
    const QString xml = escrever(cfe, false).xml;
    EXPECT_TRUE(xml.contains(u("<PISST><vPIS>0.33</vPIS></PISST>"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(u("<COFINSST><vCOFINS>0.50</vCOFINS></COFINSST>")));
    // With the value set, the sale data keeps the group but leaves it empty, because vPIS belongs
    // to the full document only.
    EXPECT_TRUE(escrever(cfe, true).xml.contains(u("<PISST></PISST>")));
}

TEST(CFeW, natureza_do_issqn_escolhe_o_grupo)
{
    TCFe cfe;
    cfeteste::PreencherCabecalho(cfe, RTRegimeNormal);
    TImposto &imp = cfeteste::NovoItem(cfe, u("1"), u("Servico")).imposto;
    // A nature of operation alone selects neither tax: it rules out ICMS, but ISSQN has no data
    // yet, so PIS comes right after vItem12741.
    imp.ISSQN.cNatOp = 1;
    QString xml = escrever(cfe, false).xml;
    EXPECT_TRUE(xml.contains(u("<vItem12741>45.15</vItem12741><PIS>"))) << "nem ICMS nem ISSQN";
    imp.ISSQN.vAliq = rtl::Currency(2);
    imp.ISSQN.cMunFG = 3550309;
    imp.ISSQN.cListServ = u("99.99");
    // With the service list validated, 99.99 is reported along with the municipality, and both are
    // still written. The rate is filled to three integer digits (002.00) and the nature to two
    // (01).
    const Escrita venda = escrever(cfe, true, [](TCFeW &w) { w.Opcoes.ValidarListaServicos = true; });
    EXPECT_TRUE(venda.xml.contains(u("<ISSQN><vDeducISSQN>0.00</vDeducISSQN><vAliq>002.00</vAliq>"
                                     "<cMunFG>3550309</cMunFG><cListServ>99.99</cListServ><cNatOp>01</cNatOp>"
                                     "<indIncFisc>2</indIncFisc></ISSQN>")))
        << venda.xml.toStdString();
    EXPECT_EQ(semCaminhos(venda.alertas),
              QStringList({alerta("U06", "cMunFG", "Município do fato gerador", "Conteúdo inválido"),
                           alerta("U07", "cListServ", "Item da lista de serviços", "Conteúdo inválido")}));
    // Zero brings ICMS back even though the rate, municipality and service code of the ISSQN are
    // still filled in.
    imp.ISSQN.cNatOp = 0;
    EXPECT_TRUE(escrever(cfe, false).xml.contains(u("<ICMS><ICMS00>")));
}

} // namespace

// A key whose check digit is 0 keeps its cDV element: the schema requires
// it, and 0 is a digit like the others.
TEST(CFeW, digito_verificador_zero_e_escrito)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    // Only the ide field changes; the key in the Id still ends in 7. The schema checks the form of
    // each and does not compare them, so the document is still valid below.
    cfe.ide.cDV = 0;
    const QString xml = QString::fromUtf8(cfe.GerarXML(false));
    // Guards against treating 0 as "not given", which would drop the element as happens with other
    // empty values.
    EXPECT_TRUE(xml.contains(u("<cDV>0</cDV>"))) << xml.toStdString();
    EXPECT_TRUE(esquemacfe::ErrosRecepcao(xml).isEmpty());
}
