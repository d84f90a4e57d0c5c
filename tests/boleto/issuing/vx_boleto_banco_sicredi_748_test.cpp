// The Sicredi (748) remittance writers of the program: required settings,
// the modality, the "nosso número" with its digit, the field helpers by
// layout, both files field by field and against their golden files, the
// record tables, and both files written through the remittance dispatch.
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_sicredi_748.h"
#include "vx_boleto_layout.h"
#include "vx_boleto_remessa.h"

#include "bancoteste.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/modal.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <functional>

#include <gtest/gtest.h>

namespace {

namespace sicredi = vx_boleto_banco_sicredi_748;

// Checks the Sicredi writers by filling the shared BolConfig and BolTitulos, building a file in
// memory and reading fixed positions of its lines. SetUp leaves a bank 748 configuration that the
// tests then change, slot fills one title, and linhas400 and linhas240 turn the built bytes into
// lines that campo cuts by position. Both globals outlive a test, so the configuration is prepared
// again before each one and the titles are cleared after it. The dispatch test at the end has
// another fixture, hands over a configuration code and reads the written file from disk.
class RemessaSicrediTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // PrepararBanco runs first so that the account values below are the ones in force. Codigo
        // and CodigoDV join to 00623, which the tests expect in the CNAB 400 header, message
        // record and trailer.
        remessateste::PrepararBanco(QStringLiteral("748"));
        BolConfig.Conta.Agencia = QStringLiteral("0165");
        BolConfig.Conta.AgenciaDV = QStringLiteral("02");
        BolConfig.Conta.Codigo = QStringLiteral("0062");
        BolConfig.Conta.CodigoDV = QStringLiteral("3");
        BolConfig.Conta.Modalidade = QStringLiteral("1");
    }
    void TearDown() override { BolTitulos.Clear(); }

    // Returns a reference to the global slot, so a test can still change fields before it builds
    // the file. The document date is in 2024 while the clock stands in 2026: the 24 in the nosso
    // número can therefore come from the document's date but not from today's.
    static TVXBolDados &slot(int n, const QString &numero)
    {
        TVXBolDados &d = BolTitulos[n];
        d.NumeroDocumento = numero;
        d.DataDocumento = QDate(2024, 3, 1);
        d.Vencimento = QDate(2026, 4, 10);
        d.Valor = rtl::Currency(123.45);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("123.456.789-09");
        d.Pagador.EndRua = QString::fromUtf8("Rua Ó");
        d.Pagador.EndNumero = QStringLiteral("10");
        d.Pagador.EndBairro = QStringLiteral("Centro");
        d.Pagador.EndCidade = QString::fromUtf8("Guaíba");
        d.Pagador.EndUF = QStringLiteral("RS");
        d.Pagador.EndCEP = QStringLiteral("92500-000");
        return d;
    }

    static QStringList linhas400(int numeroRemessa = 7)
    {
        // The file ends with CR LF, so split leaves an empty last piece. Taking it off makes the
        // list's size equal to the number of records. EXPECT is needed here because gtest's ASSERT
        // macros can't be used in a function that returns a value.
        QStringList r =
            rtl::fromCp1252(vxremessa::MontarRemessa400(sicredi::Partes400(numeroRemessa))).split("\r\n");
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }
    static QStringList linhas240(int numeroRemessa = 7)
    {
        // The empty last piece goes here too, so index 0 is the file header, 1 the lot header and
        // the titles' segments start at 2.
        QStringList r =
            rtl::fromCp1252(vxremessa::MontarRemessa240(sicredi::Partes240(numeroRemessa))).split("\r\n");
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }

    // Positions inclusive, from 1.
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // Holds the time still for the fixture's whole life. The expected dates and times rest on it,
    // such as 16032026140509 in the CNAB 240 header.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(RemessaSicrediTest, CamposObrigatoriosNaOrdemComAPrimeiraMensagem)
{
    // Each case spoils one setting of a full configuration and gives the one message that must
    // follow. The first sets blanks instead of an empty text, so blanks have to count as not
    // filled in. The code and its digit are cleared together and share a single message.
    const struct
    {
        std::function<void(TVXBolConfig &)> limpar;
        const char *mensagem;
    } casos[] = {
        {[](TVXBolConfig &c) { c.Cedente.CPFCNPJ = QStringLiteral("  "); },
         "Erro: Preencha o CPF/CNPJ do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Cedente.Nome.clear(); }, "Erro: Preencha o nome do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Agencia.clear(); },
         "Erro: Preencha a agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.AgenciaDV.clear(); },
         "Erro: Preencha o DV (dígito verificador) da agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) {
             c.Conta.Codigo.clear();
             c.Conta.CodigoDV.clear();
         },
         "Erro: Preencha código do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Conta.clear(); },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.ContaDV.clear(); },
         "Erro: Preencha o DV (dígito verificador) da conta do beneficiário nas configurações!"},
    };
    for (const auto &c : casos) {
        // Prepared again on each turn, or the setting cleared by the previous case would still be
        // missing. The answers and the list are local to the turn, so the comparison sees this
        // case's messages alone.
        remessateste::PrepararBanco(QStringLiteral("748"));
        c.limpar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_FALSE(sicredi::CamposObrigatorios());
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)});
    }
    remessateste::PrepararBanco(QStringLiteral("748"));
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    // The counterpart of the cases: a full configuration passes and shows no message.
    EXPECT_TRUE(sicredi::CamposObrigatorios());
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(RemessaSicrediTest, ModalidadeNossoNumeroEEspecies)
{
    // An empty or blank modality counts as 1 and gives A, so a configuration that leaves it out
    // still works.
    for (const char *m : {"1", "", "  "}) {
        BolConfig.Conta.Modalidade = QString::fromLatin1(m);
        EXPECT_EQ(sicredi::GetModalidade(), QStringLiteral("A")) << m;
    }
    BolConfig.Conta.Modalidade = QStringLiteral("2");
    EXPECT_EQ(sicredi::GetModalidade(), QStringLiteral("C"));

    // 2024, number 123: 24 2 00123 and the digit over 0165 02 00623 (the code unpadded).
    slot(1, QStringLiteral("123"));
    // Weights 2 to 9, repeated from the right over 0165 02 00623 24 2 00123, sum to 190. The
    // remainder by 11 is 3, and 11 - 3 gives the expected 8.
    const QString dv = sicredi::calcula_dv_nossonumero(QStringLiteral("123"), QDate(2024, 3, 1));
    EXPECT_EQ(dv, QStringLiteral("8"));
    EXPECT_EQ(sicredi::GetNossoNumero(1, QStringLiteral("400")), QStringLiteral("242001238"));
    // The same nine characters as in CNAB 400, filled with zeros on the right to the field's 20
    // positions.
    EXPECT_EQ(sicredi::GetNossoNumero(1, QStringLiteral("240")), QStringLiteral("24200123800000000000"));
    // A number longer than five characters gives its last five.
    slot(2, QStringLiteral("9876543"));
    // Skips the two digits of the year and the 2 that follows them, which leaves the five of the
    // number.
    EXPECT_EQ(sicredi::GetNossoNumero(2, QStringLiteral("400")).mid(3, 5), QStringLiteral("76543"));

    // XX is in no list and must fall back to A, the code that DM and DMI give as well.
    const std::pair<const char *, const char *> especies400[] = {{"OS", "K"}, {"DMI", "A"}, {"NP", "C"}, {"XX", "A"}, {"DM", "A"}};
    for (const auto &[sigla, codigo] : especies400) {
        BolConfig.Titulo.EspecieDoc = QString::fromLatin1(sigla);
        EXPECT_EQ(sicredi::GetEspecieDoc(QStringLiteral("400")), QString::fromLatin1(codigo)) << sigla;
    }
    // The layouts have separate code lists: DM is A in CNAB 400 but 03 here. An empty setting
    // gives 99 in this layout.
    const std::pair<const char *, const char *> especies240[] = {{"DM", "03"}, {"DSI", "05"}, {"NPR", "13"}, {"ND", "19"}, {"", "99"}};
    for (const auto &[sigla, codigo] : especies240) {
        BolConfig.Titulo.EspecieDoc = QString::fromLatin1(sigla);
        EXPECT_EQ(sicredi::GetEspecieDoc(QStringLiteral("240")), QString::fromLatin1(codigo)) << sigla;
    }
}

TEST_F(RemessaSicrediTest, Cnab400ModalidadeAModalidadeCEMensagens)
{
    // These settings are chosen to be visible in the record: OS gives K and the aceite setting 0
    // gives S at 149-150, five days of protest give 0605 at 157-160, and the fine of 2.5 gives
    // 0250 at 93-96.
    BolConfig.Titulo.Mensagem = QStringLiteral("Linha um");
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.EspecieDoc = QStringLiteral("OS");
    BolConfig.Titulo.Aceite = QStringLiteral("0");
    BolConfig.Titulo.ValorMulta = 2.5;
    slot(1, QStringLiteral("123"));
    QStringList l = linhas400();
    // Header, detail, one message record and trailer. ASSERT stops the test here, since the
    // indexing below would run past a shorter list.
    ASSERT_EQ(l.size(), 4);
    const QString h = l[0];
    EXPECT_EQ(campo(h, 1, 31), QStringLiteral("01REMESSA01COBRANCA       00623"));
    EXPECT_EQ(campo(h, 77, 102), QStringLiteral("748SICREDI        20260316"));
    EXPECT_EQ(campo(h, 111, 117), QStringLiteral("0000007"));
    EXPECT_EQ(campo(h, 391, 400), QStringLiteral("2.00000001"));
    const QString d = l[1];
    EXPECT_EQ(campo(d, 1, 19), QStringLiteral("1AAA            ABB"));
    EXPECT_EQ(campo(d, 48, 56), QStringLiteral("242001238"));
    // In modality A the date of the clock stands at 63-70, with N at 72 and B at 74. In modality C
    // the date is blank, B moves to 58 and N stays at 72.
    EXPECT_EQ(campo(d, 57, 74), QStringLiteral("      20260316 N B"));
    EXPECT_EQ(campo(d, 93, 96), QStringLiteral("0250"));
    EXPECT_EQ(campo(d, 109, 120), QStringLiteral("01123       "));
    EXPECT_EQ(campo(d, 149, 160), QStringLiteral("KS0103240605"));
    // The type of registration, 1 for a CPF, then a zero and the document's digits filled with
    // zeros to 14.
    EXPECT_EQ(campo(d, 219, 234), QStringLiteral("1000012345678909"));
    EXPECT_EQ(campo(d, 235, 274).trimmed(), QStringLiteral("JOSE DA SILVA"));
    // The parts are joined by commas without skipping an empty one: the slot has no complement,
    // hence the two commas after 10. Accents are removed and the text is in capitals.
    EXPECT_EQ(campo(d, 275, 314).trimmed(), QStringLiteral("RUA O,10,,CENTRO,GUAIBA"));
    EXPECT_EQ(campo(d, 327, 334), QStringLiteral("92500000"));
    // In modality A the message record names the title by its document number, here 123 filled
    // with blanks. The 01 at 20-21 is the number of the message line that follows it.
    EXPECT_EQ(campo(l[2], 1, 21), QStringLiteral("5E00623123        A01"));
    EXPECT_EQ(campo(l[2], 22, 101).trimmed(), QStringLiteral("LINHA UM"));
    EXPECT_EQ(campo(l[2], 395, 400), QStringLiteral("000003"));
    EXPECT_EQ(campo(l[3], 1, 10), QStringLiteral("9174800623"));

    // Modality C: blanks at 3, 150, 157-160 and 220; city and state at 335-361.
    BolConfig.Conta.Modalidade = QStringLiteral("2");
    BolConfig.Titulo.Mensagem = QStringLiteral("Um\r\nDois\r\nTres\r\nQuatro\r\nCinco\r\nSeis");
    l = linhas400();
    // One record holds four message lines, so six lines need two records: header, detail, two
    // messages and trailer.
    ASSERT_EQ(l.size(), 5);
    const QString c = l[1];
    EXPECT_EQ(campo(c, 2, 3), QStringLiteral("C "));
    EXPECT_EQ(campo(c, 57, 74), QStringLiteral(" B             N  "));
    EXPECT_EQ(campo(c, 150, 150), QStringLiteral(" "));
    EXPECT_EQ(campo(c, 157, 160), QStringLiteral("    "));
    EXPECT_EQ(campo(c, 220, 220), QStringLiteral(" "));
    EXPECT_EQ(campo(c, 275, 314).trimmed(), QStringLiteral("RUA O,10,"));
    EXPECT_EQ(campo(c, 335, 366), QStringLiteral("GUAIBA                   RS00000"));
    // In modality C the record names the title by its nosso número, filled with a zero on the left
    // to ten positions, where modality A has the document number.
    EXPECT_EQ(campo(l[2], 8, 21), QStringLiteral("0242001238 C01"));
    // Line numbers run on across records, so the second one starts at 05. Each line takes 82
    // positions, two for its number and 80 for its text, which puts the numbers at 20, 102 and
    // 184.
    EXPECT_EQ(campo(l[3], 20, 21), QStringLiteral("05"));
    EXPECT_EQ(campo(l[3], 22, 101).trimmed(), QStringLiteral("CINCO"));
    EXPECT_EQ(campo(l[3], 104, 183).trimmed(), QStringLiteral("SEIS"));
    // A place without text still carries its number: 07 is written although the message ends with
    // line six.
    EXPECT_EQ(campo(l[3], 184, 185), QStringLiteral("07"));
    EXPECT_EQ(campo(l[3], 186, 265).trimmed(), QString());
}

TEST_F(RemessaSicrediTest, Cnab240CampoACampo)
{
    BolConfig.Layout = QStringLiteral("CNAB240");
    slot(1, QStringLiteral("123"));
    slot(2, QStringLiteral("1234567890123456789"));
    const QStringList l = linhas240();
    // File header and lot header, segments P, Q and R for each of the two titles, then lot trailer
    // and file trailer.
    ASSERT_EQ(l.size(), 2 + 6 + 2);
    EXPECT_EQ(campo(l[0], 1, 32), QStringLiteral("74800000         211222333000181"));
    EXPECT_EQ(campo(l[0], 53, 72), QStringLiteral("00165 0000000006236 "));
    // The date and time of the clock are followed by the remittance number 7 in six positions.
    EXPECT_EQ(campo(l[0], 143, 171), QStringLiteral("11603202614050900000708101600"));
    EXPECT_EQ(campo(l[1], 1, 33), QStringLiteral("74800011R01  040 2011222333000181"));
    EXPECT_EQ(campo(l[1], 184, 207), QStringLiteral("000000071603202600000000"));
    const QString p = l[2];
    EXPECT_EQ(campo(p, 1, 17), QStringLiteral("7480001300001P 01"));
    // The 20 positions of the nosso número end at 57; what follows from 58 belongs to other
    // fields.
    EXPECT_EQ(campo(p, 38, 62), QStringLiteral("2420012380000000000011222"));
    EXPECT_EQ(campo(p, 63, 77), QStringLiteral("123            "));
    // No interest: "3" and zeros; no protest: "3" and "00".
    EXPECT_EQ(campo(p, 118, 141), QStringLiteral("3") + QString(23, QLatin1Char('0')));
    EXPECT_EQ(campo(p, 221, 240), QStringLiteral("3001060090000000000 "));
    // A long number: the first 15 characters at 63-77, the last five in the nosso número.
    EXPECT_EQ(campo(l[5], 63, 77), QStringLiteral("123456789012345"));
    EXPECT_EQ(campo(l[5], 41, 45), QStringLiteral("56789"));
    EXPECT_EQ(campo(l[3], 14, 33), QStringLiteral("Q 011000012345678909"));
    EXPECT_EQ(campo(l[4], 14, 18), QStringLiteral("R 010"));
    // The lot counts its own header and trailer: 3 × 2 + 2 = 8. The file trailer gives one lot and
    // all ten lines, 3 × 2 + 4.
    EXPECT_EQ(campo(l[l.size() - 2], 18, 23), QStringLiteral("000008"));
    EXPECT_EQ(campo(l[l.size() - 1], 18, 29), QStringLiteral("000001000010"));
}

TEST_F(RemessaSicrediTest, ArquivosDaConfiguracaoPadraoIgualAoEsperado)
{
    // The 13 fixed titles are used by all three files. Only the message and the layout change
    // between them, so the order of these steps decides what each golden file must contain.
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.EspecieDoc = QStringLiteral("OS");
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.ValorJuros = 1.0;
    BolConfig.Titulo.ValorMulta = 2.0;
    BolConfig.Titulo.Mensagem = QStringLiteral("Não receber após 30 dias");
    QByteArray bytes = vxremessa::MontarRemessa400(sicredi::Partes400(7));
    // ConferirRemessa gives an empty text when the bytes agree with the golden file, so a failure
    // prints the text it returned instead.
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("748"), QStringLiteral("CNAB400"), bytes), QString());
    EXPECT_TRUE(rtl::fromCp1252(bytes).contains(QStringLiteral("NAO RECEBER APOS 30 DIAS")));
    // For each title a detail and one message record, plus header and trailer. A line takes 402
    // bytes, its 400 positions and CR LF.
    EXPECT_EQ(bytes.size(), (13 * 2 + 2) * 402);
    BolConfig.Titulo.Mensagem = QStringLiteral("Um\r\nDois\r\nTres\r\nQuatro\r\nCinco\r\nSeis");
    bytes = vxremessa::MontarRemessa400(sicredi::Partes400(7));
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("748"), QStringLiteral("CNAB400_seis_linhas"), bytes),
              QString());
    // Six message lines take a second message record, so each title now has three lines.
    EXPECT_EQ(bytes.size(), (13 * 3 + 2) * 402);
    BolConfig.Layout = QStringLiteral("CNAB240");
    bytes = vxremessa::MontarRemessa240(sicredi::Partes240(7));
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("748"), QStringLiteral("CNAB240"), bytes), QString());
    // Three segments for each title and four header and trailer lines, each of 240 positions and
    // CR LF.
    EXPECT_EQ(bytes.size(), (13 * 3 + 4) * 242);
}

TEST_F(RemessaSicrediTest, TabelasDosRegistrosConferidas)
{
    // The count comes first because a loop over an empty list would pass without checking
    // anything.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"sicredi_748"}).size(), 11u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"sicredi_748"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaSicrediDespachoTest : public boletoteste::BoletoDbTest
{
};

TEST_F(RemessaSicrediDespachoTest, DespachoGravaOsDoisLayouts)
{
    // This class doesn't derive from the fixture above, so it needs a clock of its own.
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    for (const char *layout : {"CNAB400", "CNAB240"}) {
        // Each layout gets a configuration with 6 as its last remittance, so both runs must write
        // number 7. The first run can't influence the second.
        const int codigo = configPadrao(QStringLiteral("SICREDI"),
                                        {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("748")},
                                         {QStringLiteral("CFB_OPT_LAYOUT"), QString::fromLatin1(layout)},
                                         {QStringLiteral("CFB_FORMATONOMEREMESSA"), QStringLiteral("[SM]NNN.REM")},
                                         {QStringLiteral("CFB_TITULO_ULTIMAREM"), 6}});
        // Removes the title of the previous turn, so that each file holds exactly one.
        BolTitulos.Clear();
        TVXBolDados &d = BolTitulos[1];
        d.NumeroDocumento = QStringLiteral("1001");
        d.DataDocumento = QDate(2026, 10, 1);
        d.Vencimento = QDate(2026, 10, 30);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

        const QString arquivo = dir->filePath(QStringLiteral("sicredi_%1.rem").arg(QString::fromLatin1(layout)));
        ui::ModalAnswers respostas;
        // Stands in for the user in the save dialog. The cast relies on the answer being
        // registered under the class name QFileDialog. The captured path and folder outlive the
        // call to bol_remessa below.
        respostas.add(QStringLiteral("QFileDialog"), [&](QDialog &dlg) {
            auto &fd = static_cast<QFileDialog &>(dlg);
            fd.setDirectory(dir->path());
            // Writes the full path into the dialog's name field when it is found by its object
            // name, and otherwise falls back on selectFile.
            if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(arquivo);
            else
                fd.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        EXPECT_TRUE(bol_remessa(codigo)) << layout;
        EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"}) << layout;
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << layout;
        // The final break isn't taken off here, so the sizes below are one more than the number of
        // records.
        const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        if (QByteArray(layout) == "CNAB400") {
            ASSERT_EQ(l.size(), 5); // header, detail, the message record, trailer and the final break
            // mid counts from 0: 76 is position 77 of the record.
            EXPECT_EQ(l[0].mid(76, 10), QStringLiteral("748SICREDI"));
            EXPECT_EQ(l[0].mid(110, 7), QStringLiteral("0000007"));
            EXPECT_EQ(l[1].mid(234, 13), QStringLiteral("JOSE DA SILVA"));
        } else {
            // Two headers, P, Q and R, two trailers and the empty piece after the final break.
            ASSERT_EQ(l.size(), 8);
            EXPECT_EQ(l[0].left(8), QStringLiteral("74800000"));
            EXPECT_EQ(l[2].mid(13, 1), QStringLiteral("P"));
            // Index 6 is the file trailer, which counts seven lines: 3 × 1 + 4.
            EXPECT_EQ(l[6].mid(23, 6), QStringLiteral("000007"));
        }
    }
}

} // namespace
