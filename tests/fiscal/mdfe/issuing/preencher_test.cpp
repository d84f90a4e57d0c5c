// The manifest of the current MDFE row put into the component: the complete
// fixture manifest generated, signed and validated through the component
// against the golden XML, and the rules of single columns.
#include "mdfe_fixture.h"

#include "bibmdfe_config.h"
#include "bibmdfe_preencher.h"
#include "dm.h"
#include "esperados.h"
#include "esquema_xml.h"
#include "mdfemodelo.h"
#include "mdfew_fixture.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"

#include "platform/rtl/exceptions.h"

#include <QDate>

namespace {

using namespace mdfeemissao;
using namespace mdfe;
using MdfePreencher = MdfeTest;

// The fill's error message, or "(nada)".
QString erroPreencher()
{
    try {
        MDFeRADU_Preencher();
    } catch (const rtl::Exception &e) {
        return e.message();
    }
    return u("(nada)");
}

TEST_F(MdfePreencher, manifesto_completo_gerado_assinado_e_valido)
{
    selecionar(kCompleto);
    ASSERT_TRUE(MDFeRADU_Preencher());
    MDFeRADU_SetConfig(1, 2, true, QDate(2026, 12, 14));
    ASSERT_EQ(mdf().Manifestos().Count(), 1);
    TManifesto &man = mdf().Manifestos().Items(0);

    const QString xml = man.GerarXML();
    EXPECT_TRUE(man.Alertas().isEmpty()) << man.Alertas().toStdString();
    EXPECT_EQ(teste::ConferirEsperado(u("mdfe/emissao/manifesto_completo.xml"), xml.toUtf8()), QString());

    man.Assinar();
    man.Validar();
    const QString assinado = man.XMLAssinado();
    EXPECT_EQ(esquemateste::errosDeEsquema(assinado, u("schemas/mdfe/mdfe_v3.00.xsd")), QString());
    const QString modal =
        assinado.section(u("<infModal versaoModal=\"3.00\">"), 1).section(u("</infModal>"), 0, 0);
    EXPECT_EQ(
        esquemateste::errosDeEsquema(
            modal.trimmed().replace(u("<rodo>"), u("<rodo xmlns=\"http://www.portalfiscal.inf.br/mdfe\">")),
            u("schemas/mdfe/mdfeModalRodoviario_v3.00.xsd")),
        QString());
    const auto [codigo, saida] = mdfeteste::xmlsec1Verificar(assinado, "infMDFe");
    EXPECT_EQ(codigo, 0) << saida.toStdString();
}

TEST_F(MdfePreencher, documentos_agrupados_por_municipio_de_descarga)
{
    selecionar(kCompleto);
    ASSERT_TRUE(MDFeRADU_Preencher());
    TMDFe &m = mdf().Manifestos().Items(0).MDFe();
    TinfMunDescargaCollection &muns = m.infDoc.infMunDescarga;
    ASSERT_EQ(muns.Count(), 3);
    // Ordered by code; the rows of one municipality meet although the
    // table interleaves them, and its later row gives the name.
    EXPECT_EQ(muns.Items(0)->cMunDescarga, 4202404);
    EXPECT_EQ(muns.Items(1)->cMunDescarga, 4205407);
    EXPECT_EQ(muns.Items(2)->cMunDescarga, 4209102);
    EXPECT_EQ(muns.Items(2)->xMunDescarga, u("JOINVILLE"));
    EXPECT_EQ(muns.Items(2)->infNFe.Count(), 2);
    EXPECT_EQ(muns.Items(0)->infNFe.Items(0)->indReentrega, u("1"));

    // The CT-e keeps its transport unit and cargo unit but carries no
    // dangerous goods; the NF-e carries those of both its units.
    const TinfCTeCollectionItem *cte = muns.Items(1)->infCTe.Items(0);
    ASSERT_EQ(cte->infUnidTransp.Count(), 1);
    EXPECT_EQ(cte->infUnidTransp.Items(0)->infUnidCarga.Items(0)->tpUnidCarga, tuc4);
    EXPECT_EQ(cte->peri.Count(), 0);
    EXPECT_DOUBLE_EQ(cte->infEntregaParcial.qtdParcial, 4);
    EXPECT_EQ(muns.Items(1)->infMDFeTransp.Count(), 1);

    const TinfNFeCollectionItem *nfe = muns.Items(2)->infNFe.Items(0);
    ASSERT_EQ(nfe->infUnidTransp.Count(), 2);
    const TinfUnidTranspCollectionItem *ut = nfe->infUnidTransp.Items(0);
    EXPECT_EQ(ut->tpUnidTransp, tut1);
    ASSERT_EQ(ut->lacUnidTransp.Count(), 2);
    EXPECT_EQ(ut->lacUnidTransp.Items(1)->nLacre, u("LT02")); // trimmed
    EXPECT_DOUBLE_EQ(ut->qtdRat, 1.5);
    EXPECT_DOUBLE_EQ(ut->infUnidCarga.Items(0)->qtdRat, 1.25);
    EXPECT_EQ(nfe->infUnidTransp.Items(1)->tpUnidTransp, tut2);
    ASSERT_EQ(nfe->peri.Count(), 2);
    EXPECT_EQ(nfe->peri.Items(0)->nONU, u("1203"));
    EXPECT_EQ(nfe->peri.Items(1)->xNomeAE, u("QUEROSENE"));
}

TEST_F(MdfePreencher, veiculos_condutores_lacres_e_seguro)
{
    selecionar(kCompleto);
    ASSERT_TRUE(MDFeRADU_Preencher());
    TMDFe &m = mdf().Manifestos().Items(0).MDFe();
    const TveicTracao &t = m.rodo.veicTracao;
    EXPECT_EQ(t.cInt, u("7"));
    EXPECT_EQ(t.placa, u("ABC1D23"));
    EXPECT_EQ(t.prop.CNPJCPF, u("11144477735"));
    EXPECT_EQ(t.tpRod, trod03);
    EXPECT_EQ(t.tpCar, tcar02);
    ASSERT_EQ(t.condutor.Count(), 2);
    EXPECT_EQ(t.condutor.Items(0)->xNome, u("JOAO DA SILVA"));
    EXPECT_EQ(t.condutor.Items(1)->CPF, u("11144477735"));
    ASSERT_EQ(m.rodo.veicReboque.Count(), 2);
    EXPECT_EQ(m.rodo.veicReboque.Items(1)->prop.tpProp, tprop1);
    EXPECT_EQ(m.rodo.veicReboque.Items(1)->tpCar, tcar04);
    EXPECT_EQ(m.rodo.lacRodo.Count(), 1);
    ASSERT_EQ(m.lacres.Count(), 2); // a lone CR ends a line too
    EXPECT_EQ(m.lacres.Items(1)->nLacre, u("L002"));
    ASSERT_EQ(m.seg.Count(), 2);
    EXPECT_EQ(m.seg.Items(1)->respSeg, rsTomadorServico);
    EXPECT_EQ(m.seg.Items(0)->aver.Count(), 2);
    EXPECT_EQ(m.Ide.infMunCarrega.Count(), 2); // the final line end adds no line
    EXPECT_EQ(m.Ide.infMunCarrega.Items(1)->cMunCarrega, 4119905);
    EXPECT_EQ(m.Ide.dhIniViagem, QDateTime(QDate(2026, 12, 14), QTime(9, 15)));
    EXPECT_EQ(m.Ide.indCanalVerde, indNao);
    EXPECT_EQ(m.Ide.verProc, u("6.x.x.x"));
    EXPECT_EQ(m.Emit.CNPJCPF, u("11222333000181"));

    // The plain manifest: no trailers, no documents, no trip date, no
    // seals, a driver line without ";", codes outside their lists.
    mudar(u("UPDATE CONFIGURA SET CFG_MDFE_INDCANALVERDE = 0"));
    selecionar(kSimples);
    ASSERT_TRUE(MDFeRADU_Preencher());
    TMDFe &s = mdf().Manifestos().Items(0).MDFe();
    EXPECT_EQ(mdf().Manifestos().Count(), 1);
    EXPECT_EQ(s.rodo.veicReboque.Count(), 0);
    EXPECT_EQ(s.infDoc.infMunDescarga.Count(), 0);
    EXPECT_FALSE(s.Ide.dhIniViagem.isValid());
    EXPECT_EQ(s.rodo.lacRodo.Count(), 0);
    EXPECT_EQ(s.lacres.Count(), 0);
    ASSERT_EQ(s.rodo.veicTracao.condutor.Count(), 1);
    EXPECT_EQ(s.rodo.veicTracao.condutor.Items(0)->xNome, QString());
    EXPECT_EQ(s.rodo.veicTracao.condutor.Items(0)->CPF, u("12345678909"));
    EXPECT_EQ(s.Ide.tpTransp, ttNenhum);
    EXPECT_EQ(s.tot.cUnid, cun02);
    EXPECT_EQ(s.Ide.indCanalVerde, indSim);
}

// A seals memo with blank lines (empty, only blanks, at the start, between
// seals and at the end): one seal per line, trimmed, a blank line an empty
// seal; a final line end adds none. Only the road seals' memo is skipped
// when it is blank as a whole.
TEST_F(MdfePreencher, cada_linha_dos_lacres_e_um_lacre)
{
    mudar(u("UPDATE MDFE SET MDF_RODO_LACRE = ASCII_CHAR(13) || ASCII_CHAR(10) || 'LR-1' || ASCII_CHAR(13) || "
            "ASCII_CHAR(10) || '   ' || ASCII_CHAR(13) || ASCII_CHAR(10) || ASCII_CHAR(10) || ' LR-2 ' || "
            "ASCII_CHAR(13) || ASCII_CHAR(10) || ASCII_CHAR(13) || ASCII_CHAR(10), "
            "MDF_LACRES = 'L1' || ASCII_CHAR(10) || ASCII_CHAR(10) || 'L2' || ASCII_CHAR(10) || ' ' "
            "WHERE MDF_UUID = '") + QLatin1String(kCompleto) + u("'"));
    selecionar(kCompleto);
    ASSERT_TRUE(MDFeRADU_Preencher());
    TMDFe &m = mdf().Manifestos().Items(0).MDFe();
    const auto lacres = [](const TlacresCollection &l) {
        QStringList r;
        for (int i = 0; i < l.Count(); ++i)
            r << l.Items(i)->nLacre;
        return r;
    };
    EXPECT_EQ(lacres(m.rodo.lacRodo), (QStringList{u(""), u("LR-1"), u(""), u(""), u("LR-2"), u("")}));
    EXPECT_EQ(lacres(m.lacres), (QStringList{u("L1"), u(""), u("L2"), u("")}));

    // A manifest seals memo of blank lines gives an empty seal per line; a
    // blank road seals memo gives none.
    mudar(u("UPDATE MDFE SET MDF_LACRES = ' ' || ASCII_CHAR(13) || ASCII_CHAR(10) || '  ', "
            "MDF_RODO_LACRE = ' ' || ASCII_CHAR(13) || ASCII_CHAR(10) || '  ' WHERE MDF_UUID = '") +
          QLatin1String(kCompleto) + u("'"));
    selecionar(kCompleto);
    ASSERT_TRUE(MDFeRADU_Preencher());
    EXPECT_EQ(lacres(mdf().Manifestos().Items(0).MDFe().lacres), (QStringList{u(""), u("")}));
    EXPECT_EQ(mdf().Manifestos().Items(0).MDFe().rodo.lacRodo.Count(), 0);
}

TEST_F(MdfePreencher, numero_do_gerador_fica_no_manifesto)
{
    exec(u("SET GENERATOR GEN_MDFE_NUMERO TO 41"));
    mudar(QString());
    selecionar(kSimples);
    ASSERT_TRUE(MDFeRADU_Preencher());
    EXPECT_EQ(mdf().Manifestos().Items(0).MDFe().Ide.nMDF, 42);
    EXPECT_EQ(coluna(kSimples, u("MDF_NMDF")), u("42"));
    ASSERT_TRUE(MDFeRADU_Preencher());
    EXPECT_EQ(mdf().Manifestos().Items(0).MDFe().Ide.nMDF, 42);
    EXPECT_EQ(value(u("SELECT GEN_ID(GEN_MDFE_NUMERO, 0) FROM RDB$DATABASE")), u("42"));

    // A number the manifest holds is never replaced.
    selecionar(kCompleto);
    ASSERT_TRUE(MDFeRADU_Preencher());
    EXPECT_EQ(mdf().Manifestos().Items(0).MDFe().Ide.nMDF, 15);
}

TEST_F(MdfePreencher, uf_e_municipio_desconhecidos_param_o_preenchimento)
{
    exec(u("SET GENERATOR GEN_MDFE_NUMERO TO 7"));
    mudar(u("UPDATE REGISTRO SET REG_UF = 'XX' WHERE REG_CODIGO = 1"));
    selecionar(kSimples);
    EXPECT_EQ(erroPreencher(), u("A UF informada no registro do sistema é inválida!\rUF: XX"));
    // The number given before the failure stays for the next try.
    EXPECT_EQ(coluna(kSimples, u("MDF_NMDF")), u("8"));

    mudar(u("UPDATE REGISTRO SET REG_UF = 'PR' WHERE REG_CODIGO = 1"));
    struct Caso
    {
        const char *linhas;
        const char *erro;
    };
    for (const Caso &c : {Caso{"CURITIBINHA/PR", "\rCIDADE: CURITIBINHA\rUF: PR"},
                          Caso{"CURITIBA", "\rCIDADE: \rUF: CURITIBA"},
                          Caso{"CURITIBA/PR\nLONDRINA/SC", "\rCIDADE: LONDRINA\rUF: SC"}}) {
        mudar(u("UPDATE MDFE SET MDF_INFMUNCARREGA = '") +
              u(c.linhas).replace(u("\n"), u("' || ASCII_CHAR(10) || '")) + u("' WHERE MDF_UUID = '") +
              u(kSimples) + u("'"));
        selecionar(kSimples);
        EXPECT_EQ(erroPreencher(),
                  u("A cidade ou UF informada no município de carregamento é inválida!") + u(c.erro))
            << c.linhas;
    }
    // A foreign loading place takes the code of abroad.
    mudar(u("UPDATE MDFE SET MDF_INFMUNCARREGA = 'ASSUNCAO/EX' WHERE MDF_UUID = '") + u(kSimples) + u("'"));
    selecionar(kSimples);
    ASSERT_TRUE(MDFeRADU_Preencher());
    EXPECT_EQ(mdf().Manifestos().Items(0).MDFe().Ide.infMunCarrega.Items(0)->cMunCarrega, 9999999);
}

} // namespace
