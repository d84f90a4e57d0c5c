// What each layout version knows: the registers that came (or went) with a
// version are written, counted and listed in block 9 only in the files of
// the versions that have them; the 2026 layout (020) with the tank capacity
// of 1310 and Duimp in C120; a year past the version table written with the
// last version; and every numeric field written
// with the decimals of its layout row, whatever the writer's mask.
#include "efdarquivo_teste.h"
#include "efdcbg_teste.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// The first version of each register that came after the first layout; 0 for
// a register of every version. A register outside its versions is never
// written.
struct RegistroDaVersao
{
    const char *codigo;
    TRADuVersaoLeiaute desde;
};
constexpr RegistroDaVersao kRegistrosPorVersao[] = {
    {"C100", vlVersao001}, {"C170", vlVersao001}, {"C321", vlVersao001}, {"C470", vlVersao001},
    {"1310", vlVersao001}, {"E300", vlVersao010}, {"E316", vlVersao010}, {"C191", vlVersao013},
    {"1960", vlVersao013}, {"C180", vlVersao001}, {"C181", vlVersao001}, {"C185", vlVersao001},
    {"C186", vlVersao001}, {"C330", vlVersao001}, {"C380", vlVersao001}, {"C430", vlVersao001},
    {"C480", vlVersao001}, {"C810", vlVersao001}, {"C815", vlVersao001}, {"C870", vlVersao001},
    {"C880", vlVersao001}, {"H030", vlVersao014}, {"1250", vlVersao001}, {"1255", vlVersao001},
    {"0221", vlVersao017}, {"C855", vlVersao017}, {"C897", vlVersao017}, {"D700", vlVersao017},
    {"K010", vlVersao017},
};

// The registers of the restitution of ST that the files below are filled
// with: the inventory's from version 014, those of blocks C and 1 (with the
// CF-e items) in every version, as the caller fills them.
const char *const kRessarcimentoDoInventario[] = {"H030"};
const char *const kRessarcimentoDosDocumentos[] = {"C180", "C181", "C185", "C186", "C330", "C380", "C430",
                                                   "C480", "C810", "C815", "C870", "C880", "1250", "1255"};

rtl::Currency moedaV(double v)
{
    return rtl::Currency(v);
}

// A note of entry whose item and note carry the restitution of ST.
void notaComRessarcimento(TRegistroC001 &a, const QDate &dia)
{
    TRegistroC100 *r = a.RegistroC100.New();
    r->IND_OPER = ioEntrada;
    r->IND_EMIT = ieTerceiros;
    r->COD_PART = "F1";
    r->COD_MOD = "55";
    r->SER = "1";
    r->NUM_DOC = "4512";
    r->CHV_NFE = "26240311222333000181550010000045121000045120";
    r->DT_DOC = r->DT_E_S = dia;
    r->VL_DOC = r->VL_MERC = moedaV(440);
    TRegistroC170 *i = r->RegistroC170.New();
    i->NUM_ITEM = "1";
    i->COD_ITEM = "P100";
    i->QTD = 1;
    i->UNID = "UN";
    i->VL_ITEM = moedaV(440);
    i->CST_ICMS = "060";
    i->CFOP = "1403";
    TRegistroC180 *c180 = i->RegistroC180.New();
    c180->COD_RESP_RET = "1";
    c180->QUANT_CONV = 1;
    c180->UNID = "UN";
    c180->VL_UNIT_CONV = 440;
    TRegistroC181 *c181 = i->RegistroC181.New();
    c181->COD_MOT_REST_COMPL = "SP10";
    c181->QUANT_CONV = 1.123456;
    c181->VL_UNIT_CONV_SAIDA = 440;
    TRegistroC185 *c185 = r->RegistroC185.New();
    c185->NUM_ITEM = "1";
    c185->QUANT_CONV = 1;
    TRegistroC186 *c186 = r->RegistroC186.New();
    c186->NUM_ITEM = "1";
    c186->DT_DOC_ENTRADA = dia;
}

void inventarioComRessarcimento(TBloco_H &h, const QDate &dia)
{
    h.GetRegistroH001()->IND_MOV = imComDados;
    TRegistroH005 *inv = h.RegistroH005New();
    inv->DT_INV = dia;
    inv->VL_INV = moedaV(3);
    TRegistroH010 *item = h.RegistroH010New();
    item->COD_ITEM = "P100";
    item->UNID = "UN";
    item->QTD = 1;
    item->VL_UNIT = 3;
    item->VL_ITEM = moedaV(3);
    *item->RegistroH030.New() = {0.54, 3.0, 0.1, 0.02};
}

void saldosDeRessarcimento(TBloco_1 &b)
{
    TRegistro1001 &a = *b.GetRegistro1001();
    a.IND_MOV = imComDados;
    TRegistro1250 *rest = a.Registro1250.New();
    rest->VL_ICMS_ST_REST = moedaV(3);
    *rest->Registro1255.New() = {"SP10", moedaV(0), moedaV(3), moedaV(0), moedaV(0), moedaV(0)};
}

// A fuel tank of a month, with its capacity.
void tanque(TBloco_1 &b, const QDate &fim)
{
    TRegistro1001 &a = *b.GetRegistro1001();
    a.IND_MOV = imComDados;
    TRegistro1300 *comb = a.Registro1300.New();
    comb->COD_ITEM = "GAS";
    comb->DT_FECH = fim;
    comb->ESTQ_ABERT = 1500.25;
    comb->VOL_SAIDAS = 300;
    TRegistro1310 *t = comb->Registro1310.New();
    t->NUM_TANQUE = "1";
    t->ESTQ_ABERT = 1500.25;
    t->VOL_SAIDAS = 300;
    t->CAP_TANQUE = 15000;
}

// Every line of a register type of the file.
QList<QStringList> linhasDoTipo(const efdteste::EfdLido &a, const char *reg)
{
    QList<QStringList> r;
    for (const QStringList &l : a.linhas)
        if (l.value(0) == QLatin1String(reg))
            r << l;
    return r;
}

QString entrada9900(const efdteste::EfdLido &a, const char *reg)
{
    for (const QStringList &l : a.linhas)
        if (l.value(0) == QLatin1String("9900") && l.value(1) == QLatin1String(reg))
            return l.value(2);
    return QString();
}

} // namespace

TEST(EfdLeiauteVersoes, EachRegisterExistsOnlyFromTheVersionThatBroughtIt)
{
    const QDate inicio(2026, 1, 1);
    for (const RegistroDaVersao &r : kRegistrosPorVersao) {
        SCOPED_TRACE(r.codigo);
        const TRegistroEFD *registro = RegistroEFD(QString::fromLatin1(r.codigo));
        ASSERT_NE(registro, nullptr);
        for (int v = vlVersao001; v <= kUltimaVersaoLeiaute; ++v) {
            const auto versao = static_cast<TRADuVersaoLeiaute>(v);
            EXPECT_EQ(ExisteRegistroEFD(*registro, versao, inicio), versao >= r.desde)
                << TextoVersaoLeiaute(versao).toStdString();
            EXPECT_EQ(QuantidadeCamposEFD(*registro, versao, inicio) > 0, versao >= r.desde)
                << TextoVersaoLeiaute(versao).toStdString();
        }
    }
}

// The suite's files of 2013 and 2019 filled with everything the blocks can
// hold: the registers of a later layout are neither written nor counted nor
// listed in block 9, and the totals still agree; from 2020 they are all there.
// The restitution registers of the documents are written in every year.
TEST(EfdLeiauteVersoes, FilesOfEarlierVersionsHoldNoRegisterOfALaterLayout)
{
    for (const int ano : {2013, 2019, 2020, 2024, 2026}) {
        SCOPED_TRACE(ano);
        efdteste::ArquivoEFD arquivo(ano, 12, "SP");
        TRADuSPEDFiscal &efd = arquivo.efd;
        efd.Bloco_0()->GetRegistro0000()->IND_PERFIL = pfPerfilC;
        for (const char *item : {"P100", "BEM01"})
            efd.Bloco_0()->Registro0200New()->COD_ITEM = item;
        TRegistroC001 &c = *efd.Bloco_C()->GetRegistroC001();
        c.IND_MOV = imComDados;
        const QDate dia = arquivo.ini.addDays(4);
        notaComRessarcimento(c, dia);
        efdteste::preencherConsumidor(c, dia);
        efdteste::preencherContas(c, dia);
        inventarioComRessarcimento(*efd.Bloco_H(), arquivo.ini.addDays(-1));
        saldosDeRessarcimento(*efd.Bloco_1());

        efd.GerarArquivoTXT();
        const efdteste::EfdLido lido = efdteste::lerEfd(arquivo.caminho());
        efdteste::conferirCampos(lido.brutas, arquivo.versao, arquivo.ini);
        efdteste::conferirTotais(lido);
        const bool temRessarcimento = ano >= 2020;
        for (const char *reg : kRessarcimentoDoInventario) {
            EXPECT_EQ(lido.porRegistro.value(reg) > 0, temRessarcimento) << reg;
            EXPECT_EQ(entrada9900(lido, reg).isEmpty(), !temRessarcimento) << reg;
        }
        for (const char *reg : kRessarcimentoDosDocumentos) {
            EXPECT_GT(lido.porRegistro.value(reg), 0) << reg;
            EXPECT_FALSE(entrada9900(lido, reg).isEmpty()) << reg;
        }
        // Their parents are written in every version.
        for (const char *reg : {"C170", "C321", "C370", "C425", "C470", "C800", "C860", "H010"})
            EXPECT_GT(lido.porRegistro.value(reg), 0) << reg;
        // The known years need no alert about the version.
        EXPECT_TRUE(arquivo.erros.filter(QStringLiteral("VERSÃO DO LEIAUTE")).isEmpty());
    }
}

// January 2026 on: layout 020, whose register 1310 closes with the tank's
// capacity and whose C120 knows Duimp; the same data in 2025 (019) has
// neither.
TEST(EfdLeiauteVersoes, Layout020Of2026HasTheTankCapacityAndDuimp)
{
    const struct
    {
        int ano;
        const char *codVer;
        const char *linha1310;
        bool alertaDuimp;
    } casos[] = {
        {2025, "019", "|1310|1|1500,250|0,000|0,000|300,000|0,000|0,000|0,000|0,000|", true},
        {2026, "020", "|1310|1|1500,250|0,000|0,000|300,000|0,000|0,000|0,000|0,000|15000,000|", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ano);
        efdteste::ArquivoEFD arquivo(c.ano, 1, "SP");
        TRADuSPEDFiscal &efd = arquivo.efd;
        tanque(*efd.Bloco_1(), arquivo.fim);
        TRegistroC001 &a = *efd.Bloco_C()->GetRegistroC001();
        a.IND_MOV = imComDados;
        TRegistroC100 *nota = a.RegistroC100.New();
        nota->COD_MOD = "55";
        nota->NUM_DOC = "10";
        nota->CHV_NFE = "35260111222333000181550010000000101000000100";
        nota->DT_DOC = nota->DT_E_S = arquivo.ini.addDays(2);
        for (const auto &[codigo, numero] : {std::pair{0, "DI1"}, std::pair{2, "26BR0000000001"}}) {
            TRegistroC120 *imp = nota->RegistroC120.New();
            imp->COD_DOC_IMP = codigo;
            imp->NUM_DOC_IMP = numero;
        }

        efd.GerarArquivoTXT();
        const efdteste::EfdLido lido = efdteste::lerEfd(arquivo.caminho());
        efdteste::conferirCampos(lido.brutas, arquivo.versao, arquivo.ini);
        efdteste::conferirTotais(lido);
        EXPECT_TRUE(lido.brutas.value(0).startsWith(
            QStringLiteral("|0000|%1|0|01%2%3|").arg(c.codVer).arg(1, 2, 10, QLatin1Char('0')).arg(c.ano)))
            << lido.brutas.value(0).toStdString();
        EXPECT_EQ(lido.brutas.filter(QRegularExpression("^\\|1310\\|")), QStringList(c.linha1310));
        const QList<QStringList> c120 = linhasDoTipo(lido, "C120");
        ASSERT_EQ(c120.size(), 2);
        EXPECT_EQ(c120[0].value(1), "0");
        EXPECT_EQ(c120[1].value(1), "2") << "written as given, with or without the alert";
        const QStringList alertas = arquivo.erros.filter(QStringLiteral("(C-C120)"));
        if (c.alertaDuimp)
            EXPECT_EQ(alertas, QStringList(QStringLiteral(
                                   "(C-C120) DOCUMENTO DE IMPORTAÇÃO: O código \"2\" de COD_DOC_IMP não "
                                   "existe na versão 019 do leiaute; os válidos são 0 ou 1.")));
        else
            EXPECT_EQ(alertas, QStringList());
        EXPECT_TRUE(arquivo.erros.filter(QStringLiteral("VERSÃO DO LEIAUTE")).isEmpty());
    }
}

// A year the table does not have yet is written with its last version, and
// the file goes out as any other, without a warning of its own.
TEST(EfdLeiauteVersoes, YearPastTheTableTakesTheLastVersion)
{
    efdteste::ArquivoEFD arquivo(2027, 3, "SP");
    EXPECT_EQ(arquivo.versao, kUltimaVersaoLeiaute);
    tanque(*arquivo.efd.Bloco_1(), arquivo.fim);
    arquivo.efd.GerarArquivoTXT();
    const efdteste::EfdLido lido = efdteste::lerEfd(arquivo.caminho());
    efdteste::conferirTotais(lido);
    EXPECT_TRUE(lido.brutas.value(0).startsWith(QStringLiteral("|0000|020|0|01032027|")));
    EXPECT_TRUE(arquivo.erros.filter(QStringLiteral("VERSÃO DO LEIAUTE")).isEmpty());
}

// A numeric field whose layout row has other decimals than the two an
// amount mask writes is a real written with its own decimals: under the
// mask it would lose them. The quantities of C610, C810, C870, D510 and D610,
// the item values of C370, the rate of C610 and the seal count of C177 alone
// go through the mask, whose "#" takes their decimals.
TEST(EfdLeiauteVersoes, EveryNumericFieldUnderTheMaskHasTwoDecimals)
{
    const auto decimais = [](const TRegistroEFD &r, const TCampoEFD &c) {
        const std::string_view codigo = r.codigo;
        const std::string_view nome = c.nome;
        if (codigo == "C370" && (nome == "VL_ITEM" || nome == "VL_DESC"))
            return 3;
        if (codigo == "C610" && nome == "ALIQ_ICMS")
            return 3;
        if (codigo == "C177" && nome == "QT_SELO_IPI")
            return 0;
        if (nome != "QTD")
            return 2;
        if (codigo == "C610" || codigo == "D510" || codigo == "D610")
            return 3;
        return codigo == "C810" || codigo == "C870" ? 5 : 2;
    };
    for (std::span<const TRegistroEFD> bloco :
         {LeiauteBloco0(), LeiauteBlocoB(), LeiauteBlocoC(), LeiauteBlocoCItens(), LeiauteBlocoCConsumidor(),
          LeiauteBlocoCContas(), LeiauteBlocoD(), LeiauteBlocoE(), LeiauteBlocoG(), LeiauteBlocoH(),
          LeiauteBlocoK(), LeiauteBloco1(), LeiauteBloco9()})
        for (const TRegistroEFD &r : bloco)
            for (const TCampoEFD &c : r.campos)
                if (c.tipo == TTipoCampoEFD::Numero && !c.mascara) {
                    EXPECT_EQ(c.decimais, decimais(r, c)) << r.codigo << " " << c.nome;
                }
}

// The restitution fields of the C330 family, of the CF-e (C815, C880) and
// of the note's items (C181) keep six decimals under any mask; the CF-e
// quantities go through the mask.
TEST(EfdLeiauteVersoes, RestitutionFieldsKeepTheirDecimalsUnderAnyMask)
{
    const struct
    {
        const char *mascara;
        const char *qtd;
    } mascaras[] = {{"#0.00", "1,23"}, {"#0.0000", "1,2346"}, {"#", "123456"}};
    for (const auto &[mascara, qtd] : mascaras) {
        SCOPED_TRACE(mascara);
        efdteste::Cenario e(QDate(2024, 3, 1), "SP", pfPerfilC);
        e.item0200("P100");
        e.efd.setCurMascara(mascara);
        TRegistroC001 &a = e.c001();
        notaComRessarcimento(a, QDate(2024, 3, 5));
        efdteste::preencherContas(a, QDate(2024, 3, 5));
        a.RegistroC800.Items(0)->RegistroC810.Items(0)->QTD = 1.23456;
        a.RegistroC800.Items(0)->RegistroC810.Items(0)->RegistroC815.VL_UNIT_CONV = 7.123456;
        const QStringList linhas = e.escreverC();
        EXPECT_EQ(efdteste::camposDe(linhas, "C181").value(3), "1,123456");
        EXPECT_EQ(efdteste::camposDe(linhas, "C810").value(4), qtd);
        const QStringList c815 = efdteste::camposDe(linhas, "C815");
        EXPECT_EQ(c815.mid(3, 4), QStringList({"2,000000", "UN", "7,123456", ""}));
        EXPECT_EQ(c815.value(7), "1,300000");
        EXPECT_EQ(efdteste::camposDe(linhas, "C880").value(5), "7,250000");
    }
}

// The item values of C370 (three decimals), the rate of C610 (three) and the
// seal count of C177 (none) are written through the mask: two decimals under
// "#0.00", their own decimals as digits alone under "#".
TEST(EfdLeiauteVersoes, ItemValuesAndRatesWithTheirDecimalsGoThroughTheMask)
{
    const struct
    {
        const char *mascara;
        const char *vlItem370, *aliq610, *selos177;
    } casos[] = {{"#0.00", "99,90", "18,00", "3,00"}, {"#", "99900", "18000", "3"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mascara);
        efdteste::Cenario e(QDate(2012, 3, 1), vlVersao012, "PE", pfPerfilA);
        e.item0200("P100");
        e.efd.setCurMascara(c.mascara);
        TRegistroC001 &a = e.c001();
        efdteste::preencherConsumidor(a, QDate(2012, 3, 5));
        efdteste::preencherContas(a, QDate(2012, 3, 5));
        a.RegistroC600.Items(0)->RegistroC610.Items(0)->ALIQ_ICMS = rtl::Currency(18.0);
        notaComRessarcimento(a, QDate(2012, 3, 5));
        TRegistroC177 *selo = a.RegistroC100.Items(0)->RegistroC170.Items(0)->RegistroC177.New();
        selo->COD_SELO_IPI = "SELO";
        selo->QT_SELO_IPI = rtl::Currency(3.0);
        const QStringList linhas = e.escreverC();
        EXPECT_EQ(efdteste::camposDe(linhas, "C370").value(6), c.vlItem370);
        EXPECT_EQ(efdteste::camposDe(linhas, "C610").value(10), c.aliq610);
        EXPECT_EQ(efdteste::camposDe(linhas, "C177").value(3), c.selos177);
    }
}
