// The company's data from REGISTRO into the issuer group of an NF-e or
// NFC-e, the type tables of the address, and the technical responsible.
#include "fiscal_fixture.h"

#include "dfenfe.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_nfe_emitente.h"
#include "vx_inifile.h"
#include "vx_radu.h"

#include "platform/rtl/exceptions.h"

#include <QFile>

using fiscaltest::FiscalTest;

namespace {

// Tests share the component nfe, new for each of them, and the REGISTRO row with code 1. The order
// is to change the row with registro, add a note with novaNota if one is to be filled, and then
// call CarregaEmitente.
class EmpresaTest : public FiscalTest
{
  protected:
    // CarregaEmitente is handed the component and not a note, so the note has to be in its list
    // beforehand. The returned reference points into that list, which is how a test sees the
    // fields filled in afterwards.
    TNFe &novaNota(int modelo)
    {
        TNFe &doc = nfe.NotasFiscais().Add().NFe();
        doc.Ide.mod = modelo;
        return doc;
    }
    // The text goes into the SET clause as it stands: callers quote their own strings and separate
    // several columns with commas.
    void registro(const QString &sets)
    {
        exec(QStringLiteral("UPDATE REGISTRO SET ") + sets + QStringLiteral(" WHERE REG_CODIGO = 1"));
        // An open dataset could still hold the row from before the UPDATE. Closing it keeps the
        // next load from working with old values.
        if (dm->REG.Active())
            dm->REG.Close();
    }

    TRADuNFe nfe;
};

TEST_F(EmpresaTest, IssuerGroupIsWrittenFromTheRegistryRow)
{
    TNFe &doc = novaNota(55);
    CarregaEmitente(&nfe);
    const TEmit &e = doc.Emit;
    EXPECT_EQ(e.CNPJCPF, QStringLiteral("11222333000181"));
    EXPECT_EQ(e.xNome, QStringLiteral("EMPRESA TESTE LTDA"));
    EXPECT_EQ(e.xFant, QStringLiteral("LOJA TESTE"));
    EXPECT_EQ(e.enderEmit.xLgr, QStringLiteral("RUA XV DE NOVEMBRO"));
    EXPECT_EQ(e.enderEmit.nro, QStringLiteral("100"));
    EXPECT_EQ(e.enderEmit.xCpl, QStringLiteral("SALA 2"));
    EXPECT_EQ(e.enderEmit.xBairro, QStringLiteral("CENTRO"));
    EXPECT_EQ(e.enderEmit.cMun, 4106902);
    EXPECT_EQ(e.enderEmit.xMun, QStringLiteral("CURITIBA"));
    EXPECT_EQ(e.enderEmit.UF, QStringLiteral("PR"));
    EXPECT_EQ(e.enderEmit.CEP, 80020310);
    EXPECT_EQ(e.enderEmit.cPais, 1058);
    EXPECT_EQ(e.enderEmit.xPais, QStringLiteral("Brasil"));
    EXPECT_EQ(e.enderEmit.fone, QStringLiteral("4133334444"));
    EXPECT_EQ(e.IE, QStringLiteral("9044016688"));
    EXPECT_EQ(e.IEST, QStringLiteral("1234567890"));
    EXPECT_EQ(e.IM, QStringLiteral("1234567"));
    EXPECT_EQ(e.CNAE, QStringLiteral("4751201"));
    EXPECT_EQ(e.CRT, crt1);
    // CarregaEmitente fills more than the note: the company's data also stays in the shared
    // FiscalEmpresaDados and FiscalEmpresaEndereco, where these last values are checked.
    EXPECT_EQ(FiscalEmpresaDados().RegimeEspecialISSQN, RTISSMEEPP);
    EXPECT_EQ(FiscalEmpresaDados().RateioISSQN, irSim);
    EXPECT_EQ(FiscalEmpresaEndereco().Email, QStringLiteral("fiscal@lojateste.com.br"));
}

TEST_F(EmpresaTest, ExemptRegistrationEmptyPostalCodeRegimesAndModel65)
{
    // The order of the cases matters. Regime "9" expects crt3 because "3" ran just before it;
    // placed after "1" it would have to expect crt1.
    struct Caso
    {
        const char *regime;
        TdfeCRT crt;
    };
    // An unknown regime keeps the one before it.
    for (const Caso &c : {Caso{"1", crt1}, Caso{"2", crt2}, Caso{"3", crt3}, Caso{"9", crt3}}) {
        registro(QStringLiteral("REG_REGIME = '%1'").arg(QLatin1String(c.regime)));
        // Without a component the shared company data is still loaded, so no note is needed here.
        CarregaEmitente(nullptr);
        EXPECT_EQ(FiscalEmpresaDados().CRT, c.crt) << c.regime;
    }
    // One update prepares several edge cases: a document without a digit becomes empty, a NULL
    // postal code becomes "0" as text and 0 as a number, and "(41) 9 8888-7777 / ramal" is cut
    // down to 41988887777.
    registro(QStringLiteral("REG_CPF = '---', REG_RG = 'ISENTO', REG_CEP = NULL, REG_TELEFONES = "
                            "'(41) 9 8888-7777 / ramal', REG_RATEIODESC = 1"));
    TNFe &doc = novaNota(65);
    CarregaEmitente(&nfe);
    EXPECT_EQ(FiscalEmpresaDados().CNPJ(), QString());
    EXPECT_EQ(doc.Emit.IE, QStringLiteral("ISENTO"));
    EXPECT_EQ(FiscalEmpresaEndereco().CEP(), QStringLiteral("0"));
    EXPECT_EQ(doc.Emit.enderEmit.CEP, 0);
    EXPECT_EQ(doc.Emit.enderEmit.fone, QStringLiteral("41988887777"));
    // The substitute taxpayer's registration is the NF-e's alone.
    EXPECT_EQ(doc.Emit.IEST, QString());
    EXPECT_EQ(FiscalEmpresaDados().RateioISSQN, irNao);

    // The word ISENTO is kept as the document, while '---' above came back empty.
    registro(QStringLiteral("REG_CPF = 'ISENTO'"));
    CarregaEmitente(nullptr);
    EXPECT_EQ(FiscalEmpresaDados().CNPJ(), QStringLiteral("ISENTO"));
}

TEST_F(EmpresaTest, UnknownCityOrStateRaisesWithTheirLines)
{
    novaNota(55);
    // The city is looked up together with its state, so a name unknown in PR raises and the
    // message lists both, separated by carriage returns.
    registro(QStringLiteral("REG_CIDADE = 'CURITIBINHA'"));
    try {
        CarregaEmitente(&nfe);
        FAIL() << "no exception";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("A cidade/uf da sua empresa informada no registro do sistema é inválida!\r"
                                 "CIDADE: CURITIBINHA\rUF: PR"));
    }
    // Set directly on the shared address, without the registry. GetCodigoUF depends on the state
    // alone, and its message has no city line.
    FiscalEmpresaEndereco().UF = QStringLiteral("XX");
    try {
        FiscalEmpresaEndereco().GetCodigoUF();
        FAIL() << "no exception";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("A UF da sua empresa informada no registro do sistema é inválida!\rUF: XX"));
    }
    // The shared address keeps what was assigned, so a valid state is put back. Its code 41 is
    // also how the city code 4106902 begins.
    FiscalEmpresaEndereco().UF = QStringLiteral("PR");
    EXPECT_EQ(FiscalEmpresaEndereco().GetCodigoUF(), 41);
}

// Works on an address object of its own, so neither the fixture nor the database is involved.
TEST(EmpresaTipos, StreetAndNeighbourhoodTypes)
{
    struct Caso
    {
        const char *texto;
        const char *tipo;
    };
    TVXFiscalEmpresaEndereco e;
    // Case is ignored and text without a known type gives RUA. In "AVENIDA DA VILA" the word VILA
    // starts at the 12th character; in "TRAVESSA VIADUTO" only the V falls within the first ten.
    for (const Caso &c : {Caso{"ROD. BR 277, KM 10", "RODOVIA"}, Caso{"rod: pr 412", "RODOVIA"},
                          Caso{"RUA DAS FLORES", "RUA"}, Caso{"AVENIDA SETE", "RUA"},
                          // The type word past the tenth character is not seen.
                          Caso{"AVENIDA DA VILA", "RUA"}, Caso{"TRAVESSA VIADUTO", "RUA"},
                          Caso{"Sítio Boa Vista", "SÍTIO"}, Caso{"VIADUTO DO CHÁ", "VIA"}}) {
        e.Logradouro = QString::fromUtf8(c.texto);
        EXPECT_EQ(e.GetTipoLogradouro(), QString::fromUtf8(c.tipo)) << c.texto;
    }
    // The fallback here is BAIRRO, and CHACARA is recognised without its accent but returned with
    // it. JARDIM in "ALTO DA XV JARDIM" starts at the 12th character and is missed.
    for (const Caso &c : {Caso{"CHACARA SANTA ROSA", "CHÁCARA"}, Caso{"Jardim América", "JARDIM"},
                          Caso{"CENTRO", "BAIRRO"}, Caso{"ALTO DA XV JARDIM", "BAIRRO"},
                          Caso{"núcleo habitacional", "NÚCLEO"}}) {
        e.Bairro = QString::fromUtf8(c.texto);
        EXPECT_EQ(e.GetTipoBairro(), QString::fromUtf8(c.tipo)) << c.texto;
    }
}

TEST_F(EmpresaTest, TechnicalResponsibleByDateStateAndDocument)
{
    struct Caso
    {
        QDate hoje;
        const char *uf;
        bool documento;
        bool grupo;
    };
    // The group starts on 3 June 2019: the day before gives nothing for the same state. SP gets
    // none even later, "ms" shows that lower case is accepted, and the SC case calls the function
    // with an empty list of notes.
    for (const Caso &c : {Caso{QDate(2019, 6, 3), "PR", true, true}, Caso{QDate(2019, 6, 2), "PR", true, false},
                          Caso{QDate(2024, 1, 10), "SP", true, false}, Caso{QDate(2024, 1, 10), "SC", false, false},
                          Caso{QDate(2024, 1, 10), "ms", true, true}}) {
        // The program's date is fixed for as long as dia lives, here one pass of the loop.
        rtl::TestClock dia(QDateTime(c.hoje, QTime(10, 0)));
        TRADuNFe componente;
        if (c.documento)
            componente.NotasFiscais().Add();
        radu_configurarresptec(componente, QString::fromLatin1(c.uf), QStringLiteral("11222333000181"));
        // Items(0) may be read only if a note was added, hence the condition.
        const QString cnpj =
            c.documento ? componente.NotasFiscais().Items(0).NFe().infRespTec.CNPJ : QString();
        EXPECT_EQ(cnpj, c.grupo ? QStringLiteral("11222333000181") : QString()) << c.uf << " " << c.hoje.toString().toStdString();
    }

    // The reseller's branding names the software house.
    QFile revf(pasta.filePath(QStringLiteral("REVF.INI")));
    ASSERT_TRUE(revf.open(QIODevice::WriteOnly));
    revf.write("[SOFTHOUSE]\r\nCNPJ=99888777000166\r\nNOME=SUPORTE\r\nMAIL=suporte@casa.com.br\r\nFONE=4130000000\r\n");
    revf.close();
    // The branding is held in memory, so the new file has no effect until it is read again.
    RevendaRefresh();
    rtl::TestClock dia(QDateTime(QDate(2024, 1, 10), QTime(10, 0)));
    novaNota(55);
    radu_configurarresptec(nfe, QStringLiteral("PR"), QStringLiteral("11222333000181"));
    const TinfRespTec &r = nfe.NotasFiscais().Items(0).NFe().infRespTec;
    EXPECT_EQ(r.CNPJ, QStringLiteral("99888777000166"));
    EXPECT_EQ(r.xContato, QStringLiteral("SUPORTE"));
    EXPECT_EQ(r.email, QStringLiteral("suporte@casa.com.br"));
    EXPECT_EQ(r.fone, QStringLiteral("4130000000"));
    EXPECT_EQ(r.idCSRT, 0);
    // Removing the file is not enough: the second refresh drops the branding from memory, so that
    // later tests do not get this software house.
    QFile::remove(pasta.filePath(QStringLiteral("REVF.INI")));
    RevendaRefresh();
}

} // namespace
