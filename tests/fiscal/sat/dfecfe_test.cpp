// The CF-e model: defaults, what each clearing keeps, the date and time
// behind dhEmi, the XML kept in TextoXML (generated, read back or assigned)
// and the file it is written to.
#include "cfe_exemplos.h"
#include "cp1252.h"
#include "dfecfe.h"
#include "tests/support/testutil.h"
#include "testutil.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace dfeCFe;

namespace {

// Expected right before the root element of generated XML, with no line break between, and also
// put ahead of assigned text to mark it as UTF-8.
const QByteArray kDeclaracao = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// The reader of the CF-e registered for one test: records what it is given.
class LeitorGravado
{
  public:
    LeitorGravado()
    {
        // The registered function holds a pointer to this object, so the object must stay alive,
        // and at the same address, for as long as the registration lasts.
        RegistrarLeitorCFe([this](TCFe &, const QString &xml) {
            ++chamadas;
            texto = xml;
        });
    }
    // Unregistering here keeps a later SetAsXMLString from calling into a destroyed object.
    ~LeitorGravado() { RegistrarLeitorCFe(nullptr); }
    int chamadas = 0;
    // Holds the last text only; a second reading overwrites it while chamadas goes on counting.
    QString texto;
};

TEST(CFe, padroes_de_um_modelo_novo)
{
    TCFe cfe;
    EXPECT_FALSE(cfe.IdentarXML);
    EXPECT_TRUE(cfe.RetirarAcentos);
    EXPECT_TRUE(cfe.RetirarEspacos);
    EXPECT_EQ(cfe.TamanhoIdentacao, 3);
    EXPECT_TRUE(cfe.AjustarTagNro);
    EXPECT_EQ(cfe.ide.tpAmb, taHomologacao);
    EXPECT_EQ(cfe.Emit.cRegTrib, RTSimplesNacional);
    EXPECT_EQ(cfe.Emit.cRegTribISSQN, RTISSNenhum);
    EXPECT_EQ(cfe.Emit.indRatISSQN, irSim);
    EXPECT_EQ(cfe.det.Count(), 0);
    EXPECT_TRUE(cfe.TextoXML.isEmpty());

    // New() appends the item and returns a pointer to the element the list itself holds, which is
    // why Items(0) must give the same address.
    TDetCollectionItem &item = *cfe.det.New();
    EXPECT_EQ(cfe.det.Count(), 1);
    EXPECT_EQ(cfe.det.Items(0), &item);
    EXPECT_EQ(item.imposto.ICMS.Orig, orig0);
    EXPECT_EQ(item.imposto.ICMS.CST, cst00);
    // With no CSOSN chosen, an item under the default Simples Nacional regime is written with an
    // empty ICMS group until the caller sets one.
    EXPECT_EQ(item.imposto.ICMS.CSOSN, csosnVazio);
    EXPECT_EQ(item.imposto.PIS.CST, pis01);
    EXPECT_EQ(item.imposto.COFINS.CST, cof01);
    EXPECT_EQ(item.imposto.ISSQN.indIncFisc, iinc2);
    EXPECT_EQ(item.prod.indRegra, irgA);
    // The list has one item, so index 1 is the first one out of range; it raises instead of
    // returning null.
    EXPECT_THROW(cfe.det.Items(1), EListError);
}

// Fills a whole sale, then clears in two steps: ClearVenda() drops the sale and keeps what the
// next one reuses, and Clear() takes the model back to its defaults.
TEST(CFe, limpar_a_venda_guarda_emitente_software_house_e_versoes)
{
    TCFe cfe;
    cfeteste::RegimeNormal(cfe);
    cfe.obsFisco.New()->xCampo = u("c");
    cfe.TextoXML = "<CFe/>";
    cfe.NomeArquivo = u("a.xml");
    cfe.ClearVenda();

    // Kept.
    EXPECT_EQ(cfe.Emit.CNPJ, u("11.222.333/0001-81"));
    // The postal code is a number, so 01001000 is held without its leading zero.
    EXPECT_EQ(cfe.Emit.enderEmit.CEP, 1001000);
    EXPECT_EQ(cfe.Emit.cRegTrib, RTRegimeNormal);
    EXPECT_EQ(cfe.ide.CNPJ, u("34765812000140"));
    EXPECT_EQ(cfe.ide.signAC, u("ASSINATURA-DO-AC-DE-TESTE"));
    EXPECT_EQ(cfe.ide.cUF, 35);
    EXPECT_EQ(cfe.ide.mod, 59);
    EXPECT_EQ(cfe.ide.nserieSAT, 900001234);
    EXPECT_EQ(cfe.ide.numeroCaixa, 1);
    EXPECT_EQ(cfe.infCFe.versaoDadosEnt, cfeteste::Versao(7));
    EXPECT_EQ(cfe.infCFe.versaoSB, 10000);
    // The key outlives ClearVenda() even though the number, date and check digit next to it are
    // reset; Clear() below is what empties it.
    EXPECT_FALSE(cfe.infCFe.ID.isEmpty());
    // Cleared.
    EXPECT_EQ(cfe.ide.cNF, 0);
    EXPECT_EQ(cfe.ide.nCFe, 0);
    EXPECT_FALSE(cfe.ide.dhEmi.isValid());
    EXPECT_EQ(cfe.ide.cDV, 0);
    EXPECT_TRUE(cfe.ide.assinaturaQRCODE.isEmpty());
    EXPECT_TRUE(cfe.TextoXML.isEmpty());
    EXPECT_TRUE(cfe.NomeArquivo.isEmpty());
    EXPECT_TRUE(cfe.dest.CNPJCPF.isEmpty());
    EXPECT_TRUE(cfe.entrega.UF.isEmpty());
    EXPECT_EQ(cfe.det.Count(), 0);
    EXPECT_EQ(cfe.total.vCFe, rtl::Currency());
    EXPECT_EQ(cfe.total.ICMSTot.vICMS, rtl::Currency());
    EXPECT_EQ(cfe.total.DescAcrEntr.vDescSubtot, rtl::Currency());
    EXPECT_EQ(cfe.pgto.Count(), 0);
    // The change belongs to the payment list itself, not to one of its items, so emptying the
    // items would not be enough to reset it.
    EXPECT_EQ(cfe.pgto.vTroco, rtl::Currency());
    EXPECT_TRUE(cfe.infAdic.infCpl.isEmpty());
    EXPECT_EQ(cfe.infAdic.obsFisco.Count(), 0);
    EXPECT_EQ(cfe.obsFisco.Count(), 0);
    EXPECT_TRUE(cfe.signature.DigestValue.isEmpty());

    cfe.Clear();
    EXPECT_TRUE(cfe.Emit.CNPJ.isEmpty());
    EXPECT_EQ(cfe.Emit.enderEmit.CEP, 0);
    // The example had set RTRegimeNormal, so this shows the default being restored and not merely
    // left alone.
    EXPECT_EQ(cfe.Emit.cRegTrib, RTSimplesNacional);
    EXPECT_TRUE(cfe.ide.CNPJ.isEmpty());
    EXPECT_EQ(cfe.ide.numeroCaixa, 0);
    EXPECT_EQ(cfe.ide.tpAmb, taHomologacao);
    EXPECT_EQ(cfe.infCFe.versaoDadosEnt, rtl::Currency());
    EXPECT_TRUE(cfe.infCFe.ID.isEmpty());
}

// dhEmi is the one stored value; each setter replaces its own half and must leave the other as it
// was.
TEST(CFe, data_e_hora_sobre_um_so_valor)
{
    Tide ide;
    EXPECT_FALSE(ide.dEmi().isValid());
    ide.SethEmi(QTime(10, 20, 30));
    // A time set with no date yet lands on 30/12/1899, day zero of the Delphi date type, so dhEmi
    // is already valid although no real date was given.
    EXPECT_EQ(ide.dhEmi, QDateTime(QDate(1899, 12, 30), QTime(10, 20, 30)));
    ide.SetdEmi(QDate(2026, 12, 15));
    EXPECT_EQ(ide.dhEmi, QDateTime(QDate(2026, 12, 15), QTime(10, 20, 30)));
    ide.SethEmi(QTime(8, 0, 1));
    EXPECT_EQ(ide.dhEmi, QDateTime(QDate(2026, 12, 15), QTime(8, 0, 1)));
    EXPECT_EQ(ide.dEmi(), QDate(2026, 12, 15));
    EXPECT_EQ(ide.hEmi(), QTime(8, 0, 1));

    Tide outro;
    outro.SetdEmi(QDate(2026, 1, 2));
    // The other way round, a date set on an empty value gets midnight.
    EXPECT_EQ(outro.dhEmi, QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
}

TEST(CFe, xml_gerado_em_utf8_com_declaracao)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    // On by default, this option would turn the "ê" checked below into a plain "e".
    cfe.RetirarAcentos = false;
    cfe.infAdic.infCpl = u("Obrigado pela preferência");
    const QByteArray xml = cfe.GerarXML(false);
    EXPECT_TRUE(xml.startsWith(kDeclaracao + "<CFe><infCFe versao=\"0.07\""));
    EXPECT_TRUE(xml.contains("preferência"));
    EXPECT_EQ(cfe.TextoXML, xml);
    EXPECT_EQ(xml.count("<?xml"), 1);
    // The generator options come from the model.
    cfe.RetirarAcentos = true;
    EXPECT_TRUE(cfe.GerarXML(false).contains("preferencia"));
    cfe.IdentarXML = true;
    cfe.TamanhoIdentacao = 2;
    // infCFe is one level below the root, so a step of 2 gives a CRLF and two spaces before it.
    EXPECT_TRUE(cfe.GerarXML(false).contains("\r\n  <infCFe"));
}

TEST(CFe, leitura_do_texto_so_regera_quando_vazio)
{
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    // Generating also stores the result in TextoXML, so the sale form is what AsXMLString()
    // returns next, without versaoSB.
    const QByteArray venda = cfe.GerarXML(true);
    EXPECT_EQ(cfe.AsXMLString(), venda);
    EXPECT_FALSE(cfe.AsXMLString().contains("versaoSB"));
    cfe.TextoXML.clear();
    // With the stored text gone, the model is written again as the full document, not as sale
    // data; versaoSB 10000 is padded to six digits.
    EXPECT_TRUE(cfe.GetAsXMLString().contains("versaoSB=\"010000\""));
}

TEST(CFe, texto_atribuido_vai_ao_leitor_e_fica_como_veio)
{
    LeitorGravado leitor;
    TCFe cfe;
    const QByteArray utf8 = kDeclaracao + QByteArray("<CFe><infCFe><infAdic><infCpl>Ação</infCpl></infAdic>"
                                                     "</infCFe></CFe>");
    cfe.SetAsXMLString(utf8);
    EXPECT_EQ(leitor.chamadas, 1);
    // The reader gets decoded text with the UTF-8 declaration removed, while TextoXML keeps the
    // assigned bytes, declaration included.
    EXPECT_EQ(leitor.texto, u("<CFe><infCFe><infAdic><infCpl>Ação</infCpl></infAdic></infCFe></CFe>"));
    EXPECT_EQ(cfe.TextoXML, utf8);
    EXPECT_EQ(cfe.AsXMLString(), utf8);

    // Without a UTF-8 declaration the bytes are the system code page.
    const QByteArray ansi = rtl::toCp1252(u("<?xml version=\"1.0\"?><CFe><x>Ação</x></CFe>"));
    cfe.SetAsXMLString(ansi);
    // Here the declaration names no encoding and is passed on to the reader with the rest.
    EXPECT_EQ(leitor.texto, u("<?xml version=\"1.0\"?><CFe><x>Ação</x></CFe>"));
    EXPECT_EQ(cfe.TextoXML, ansi);
}

TEST(CFe, gravar_arquivo_escreve_o_texto_e_guarda_o_nome)
{
    const auto pasta = testutil::tempDir();
    TCFe cfe;
    cfeteste::SimplesNacional(cfe);
    const QString nome = pasta->filePath(u("cfe.xml"));
    QFile velho(nome);
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    // Filler from an earlier file: if the write did not truncate, old bytes past the end of the
    // new text would break the comparison below.
    velho.write(QByteArray(20000, 'x'));
    velho.close();

    EXPECT_TRUE(cfe.GravarArquivo(nome));
    EXPECT_EQ(cfe.NomeArquivo, nome);
    EXPECT_EQ(testutil::readFile(nome), cfe.AsXMLString());
    EXPECT_FALSE(cfe.AsXMLString().endsWith('\n'));

    // The folder does not exist and is not created; the failure is reported by the return value,
    // and NomeArquivo still names the last file written.
    EXPECT_FALSE(cfe.GravarArquivo(pasta->filePath(u("nao/existe/cfe.xml"))));
    EXPECT_EQ(cfe.NomeArquivo, nome);
}

TEST(CFe, listas_de_pagamento_e_lote)
{
    TMPCollection pgto;
    pgto.New()->vMP = rtl::Currency(5);
    pgto.vTroco = rtl::Currency(1);
    pgto.Clear();
    EXPECT_EQ(pgto.Count(), 0);
    EXPECT_EQ(pgto.vTroco, rtl::Currency());

    TLoteCFeCollection lote;
    lote.New()->ide.nCFe = 3;
    EXPECT_EQ(lote.Items(0)->ide.nCFe, 3);
    // An entry of the lot starts with the same defaults as a model created on its own.
    EXPECT_EQ(lote.Items(0)->ide.tpAmb, taHomologacao);
}

} // namespace
