// The CF-e built from a SAT sale of the database: the sale data golden, the
// edge cases of the build, the refusals before it and the issuer and
// consumer checks after it.
#include "sat_fixture.h"

#include "bibfiscal_xml.h"
#include "dfeconversaopagamento.h"
#include "esperados.h"
#include "radusat.h"
#include "satradu_venda.h"

#include "tests/db/fbtestdb.h"

namespace {

using sattest::SatTest;


class SatMontar : public SatTest
{
  public:
    // Builds sale 910 as a sale.
    bool montar()
    {
        selecionar(910);
        return SATRADU_VendaMontar(false, false);
    }
    const TCFe &cfe() { return sat().CFe(); }
};

} // namespace

// Items in item order, the CEST of layout 0.07 as an observation, "sem gtin"
// as no GTIN, no IM for goods only, the delivery address of the customer,
// and the PIS/COFINS base of 3 x 10,00 less 1,00 is 29,00.
TEST_F(SatMontar, dados_da_venda)
{
    ASSERT_TRUE(montar()) << dialogos.join(u("\n")).toStdString();
    EXPECT_TRUE(janelas().isEmpty()) << janelas().join(u(" ")).toStdString();
    ASSERT_EQ(cfe().det.Count(), 2);
    const auto &item1 = cfe().det.Items(0)->prod;
    const auto &item2 = *cfe().det.Items(1);
    EXPECT_EQ(item1.xProd, u("TECLADO USB"));
    EXPECT_EQ(item2.prod.cEAN, QString());
    EXPECT_EQ(item2.prod.CEST, QString());
    ASSERT_EQ(item2.prod.obsFiscoDet.Count(), 1);
    EXPECT_EQ(item2.prod.obsFiscoDet.Items(0)->xCampoDet, u("Cod. CEST"));
    EXPECT_EQ(item2.prod.obsFiscoDet.Items(0)->xTextoDet, u("21.053.00"));
    EXPECT_EQ(item2.imposto.PIS.vBC, rtl::Currency(29.0));
    EXPECT_EQ(item2.imposto.COFINS.vBC, rtl::Currency(29.0));
    EXPECT_EQ(item2.imposto.PIS.pPIS, rtl::Currency(0.0165));
    EXPECT_EQ(cfe().Emit.IM, QString());
    EXPECT_EQ(cfe().ide.signAC, u(sattest::kSignAC));
    EXPECT_EQ(cfe().ide.CNPJ, u("11222333000181"));
    EXPECT_EQ(sat().Config().ide_CNPJ, u("11222333000181"));
    EXPECT_EQ(teste::ConferirEsperado(u("sat/venda_910_dados.xml"), sat().CFe().GerarXML(true)), QString());
}

TEST_F(SatMontar, casos_da_montagem)
{
    struct Caso
    {
        const char *nome;
        const char *sql; // applied to the store before the build
        std::function<void(SatMontar &)> conferir;
    };
    const Caso casos[] = {
        {"CPF em branco usa o do cliente", "UPDATE SAT SET SAT_INTER_CPF = '   ' WHERE SAT_CODIGO = 910",
         [](SatMontar &t) { EXPECT_EQ(t.cfe().dest.CNPJCPF, u("529.982.247-25")); }},
        {"CPF da venda", "UPDATE SAT SET SAT_INTER_CPF = '11144477735' WHERE SAT_CODIGO = 910",
         [](SatMontar &t) { EXPECT_EQ(t.cfe().dest.CNPJCPF, u("11144477735")); }},
        {"meio de pagamento fora da lista", "UPDATE SATPAGAMENTO SET SAG_CMP = 14 WHERE SAG_CODIGO = 912",
         [](SatMontar &t) {
             ASSERT_EQ(t.cfe().pgto.Count(), 2);
             EXPECT_EQ(CMPToStr(t.cfe().pgto.Items(1)->cMP), u("01"));
             EXPECT_EQ(t.cfe().pgto.Items(1)->vMP, rtl::Currency(79.0));
         }},
        {"servico mantem a IM", "UPDATE PRODUTOS SET PRO_TIPO = 5 WHERE PRO_CODIGO = 921",
         [](SatMontar &t) {
             EXPECT_EQ(t.cfe().Emit.IM, u("1234567"));
             const auto &item = *t.cfe().det.Items(1);
             EXPECT_EQ(item.prod.NCM, u("99"));
             EXPECT_EQ(item.imposto.ISSQN.cMunFG, 4106902);
             EXPECT_EQ(item.imposto.ISSQN.cNatOp, 1);
             EXPECT_EQ(item.imposto.ISSQN.vDeducISSQN, rtl::Currency());
             EXPECT_EQ(item.imposto.ISSQN.vAliq, rtl::Currency(5.0));
         }},
        {"sem itens", "DELETE FROM SATPRODUTOS WHERE SAT_CODIGO = 910",
         [](SatMontar &t) { EXPECT_EQ(t.cfe().det.Count(), 0); }},
    };
    // The service case needs the tax rule's ISS fields.
    mudar(
        u("UPDATE NOTASALIQUOTAS SET NFA_SAT_ISS_CNATOP = 1, NFA_NFE_ISS_INCENTIVOFISCAL = '2', NFA_ISS = 5, "
          "NFA_NFE_ISS_CODSERVMUN = '1401', NFA_NFE_ISS_MUNFATOGERADOR = 2 WHERE NFA_CODIGO = 921"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        mudar(u("UPDATE SAT SET SAT_INTER_CPF = NULL WHERE SAT_CODIGO = 910"));
        mudar(QString::fromUtf8(c.sql));
        ASSERT_TRUE(montar()) << dialogos.join(u("\n")).toStdString();
        c.conferir(*this);
    }
}

TEST_F(SatMontar, cest_no_produto_a_partir_da_versao_008)
{
    sat().Config().infCFe_versaoDadosEnt = 0.08;
    ASSERT_TRUE(montar());
    const auto &p = cfe().det.Items(1)->prod;
    EXPECT_EQ(p.CEST, u("21.053.00"));
    EXPECT_EQ(p.obsFiscoDet.Count(), 0);
}

TEST_F(SatMontar, venda_ja_transmitida_recusada)
{
    selecionar(910);
    XML_Gravar(0, u("SAT CF-e"), u("TRANSMITIDO"), u("<CFe/>"), u("NÃO EXISTE"), u("1"), u("x"),
               u("SAT_910"));
    EXPECT_FALSE(montar());
    ASSERT_FALSE(dialogos.isEmpty());
    EXPECT_EQ(dialogos.last(), u("Erro: Há um xml associado a este CF-e-SAT, o que significa que ele já foi "
                                 "transmitido anteriormente!"));
    mudar(u("DELETE FROM XMLS"));
    mudar(u("UPDATE SAT SET SAT_INTER_CHAVE = '3526' WHERE SAT_CODIGO = 910"));
    dialogos.clear();
    EXPECT_FALSE(montar());
    EXPECT_EQ(dialogos,
              QStringList{u("Erro: Há um chave associada a este CF-e-SAT, o que significa que ele já "
                            "foi transmitido anteriormente!")});
    // The save of the sale data ignores both.
    selecionar(910);
    EXPECT_TRUE(SATRADU_VendaMontar(true, false));
}

TEST_F(SatMontar, tela_de_validacao_recusada)
{
    mudar(u("UPDATE REGISTRO SET REG_RG = NULL WHERE REG_CODIGO = 1"));
    EXPECT_FALSE(montar());
    EXPECT_EQ(janelas(), QStringList{u("TFrmAuxNFEReceita")});
    EXPECT_EQ(dialogos,
              QStringList{u("Erro: Processo cancelado, para emitir o cupom tecle F6, selecione-o na "
                            "lista e use a função de envio do botão AÇÃO!")});
}

// An item whose tax table is missing (none given, or one since deleted)
// still reaches the checks, which stop the sale on its empty CFOP and taxes;
// no CF-e is built short of that item.
TEST_F(SatMontar, item_sem_tabela_de_imposto_para_a_venda)
{
    const char *const casos[] = {"NULL", "999"};
    for (const char *codigo : casos) {
        SCOPED_TRACE(codigo);
        mudar(u("UPDATE SATPRODUTOS SET NFA_CODIGO = %1 WHERE SAP_CODIGO = 911").arg(u(codigo)));
        dialogos.clear();
        const int janelasAntes = janelas().size();
        EXPECT_FALSE(montar());
        EXPECT_EQ(janelas().mid(janelasAntes), QStringList{u("TFrmAuxNFEReceita")});
        QStringList criticas;
        vxdb::MemDataSet &v = temp->VALNOTA;
        for (v.First(); !v.Eof(); v.Next())
            criticas << v.FieldByName(u("VAL_DESC")).AsString();
        EXPECT_TRUE(criticas.contains(u("PREENCHER O CFOP NA TABELA DE IMPOSTO - .")))
            << criticas.join(u("\n")).toStdString();
    }
}

TEST_F(SatMontar, teste_fim_a_fim_assina_com_zeros)
{
    selecionar(910);
    ASSERT_TRUE(SATRADU_VendaMontar(false, true));
    EXPECT_EQ(cfe().ide.signAC, QString(344, QLatin1Char('0')));
}

// Each check of the issuer and consumer with its message and the window it
// opens to correct the data.
TEST_F(SatMontar, pre_validacao)
{
    struct Caso
    {
        const char *cnpj;
        const char *ie;
        const char *dest;
        const char *mensagem; // empty: accepted
        bool registro;        // the registry opens (else the SAT list)
    };
    const Caso casos[] = {
        {"", "9044016688", "", "O CNPJ do emitente não foi preenchido!", true},
        {"11222333000182", "9044016688", "", "O CNPJ do emitente inválido!", true},
        {"11222333000181", " ", "", "A I.E do emitente não foi preenchida!", true},
        {"11222333000181", "9044016688", "52998224726", "O CPF/CNPJ do cliente/destinatário é inválido!",
         false},
        {"11222333000181", "9044016688", "", "", false},
        {"11222333000181", "9044016688", "52998224725", "", false},
    };
    ASSERT_TRUE(montar());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem);
        sat().CFe().Emit.CNPJ = u(c.cnpj);
        sat().CFe().Emit.IE = u(c.ie);
        sat().CFe().dest.CNPJCPF = u(c.dest);
        dialogos.clear();
        const int antes = respostas->opened().size();
        const bool aceito = *c.mensagem == 0;
        EXPECT_EQ(SATRADU_PreValidacao(), aceito);
        if (aceito) {
            EXPECT_TRUE(dialogos.isEmpty());
            continue;
        }
        EXPECT_EQ(dialogos, QStringList{u("Erro: ") + u(c.mensagem)});
        ASSERT_GT(respostas->opened().size(), antes + 1);
        const QString janela = respostas->opened().last().className;
        EXPECT_EQ(janela == u("TFrmFerRegistro"), c.registro) << janela.toStdString();
    }
}

// A refused consumer document sends nothing and offers a new attempt.
TEST_F(SatMontar, pre_validacao_recusada_pergunta_se_tenta_de_novo)
{
    mudar(u("UPDATE SAT SET SAT_INTER_CPF = '52998224726' WHERE SAT_CODIGO = 910"));
    int perguntas = 0;
    respostas->add(u("Enviar Venda"), [&](QDialog &) {
        ++perguntas;
        return perguntas == 1 ? 1 : 2;
    });
    selecionar(910);
    SATRADU_Venda(false);
    EXPECT_EQ(perguntas, 2);
    EXPECT_EQ(value(u("SELECT COUNT(*) FROM SATRETORNO")), u("0"));
    EXPECT_EQ(coluna(910, u("SAT_INTER_CHAVE")), QString());
    EXPECT_EQ(DM->SAT.FieldByName(u("SAT_CODIGO")).AsInteger(), 910);
}
