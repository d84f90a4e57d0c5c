// The Mercantil do Brasil (389) remittance writer: required settings and the
// carteira's width, the nosso número with agency, modality and digit, the
// fine's date after the due date, detail and message records in sequence,
// golden files with and without messages, the record tables, and the file
// through the dispatch with CNAB 240 refused.
#include "bancoteste.h"
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_mercantil_389.h"
#include "vx_boleto_layout.h"
#include "vx_boleto_remessa.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/modal.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <functional>

#include <gtest/gtest.h>

namespace {

namespace mercantil = vx_boleto_banco_mercantil_389;

// Checks the Mercantil remittance, which exists here in 400 columns alone, against exact columns
// and golden files. Tests change the global BolConfig prepared by SetUp, fill the global
// BolTitulos with slot, and read the records built in memory through linhas and campo. The small
// helpers for modality, carteira type, species and digit are also called directly, since they read
// the same configuration that the writer uses. The titles are cleared after each test so that none
// reaches the next one. The dispatch test at the end stores its settings in the database and
// confirms one file on disk and one refusal.
class RemessaMercantilTest : public ::testing::Test
{
  protected:
    void SetUp() override { remessateste::PrepararBanco(QStringLiteral("389")); }
    void TearDown() override { BolTitulos.Clear(); }

    // Writes title n into the global list and returns a reference to it. Its dates lie in 2024
    // while the clock stands in 2026, so a column filled from the wrong one of the two would show.
    static TVXBolDados &slot(int n, const QString &numero)
    {
        TVXBolDados &d = BolTitulos[n];
        d.NumeroDocumento = numero;
        d.DataDocumento = QDate(2024, 5, 1);
        d.Vencimento = QDate(2024, 5, 10);
        d.Valor = rtl::Currency(200.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("123.456.789-09");
        d.Pagador.EndRua = QStringLiteral("Rua das Flores");
        d.Pagador.EndNumero = QStringLiteral("100");
        d.Pagador.EndBairro = QStringLiteral("Centro");
        d.Pagador.EndCidade = QString::fromUtf8("São Paulo");
        d.Pagador.EndUF = QStringLiteral("SP");
        d.Pagador.EndCEP = QStringLiteral("01310-100");
        return d;
    }

    // The remittance number goes into the header, where the default 7 is expected as 00007. The
    // final line break leaves an empty piece that is verified and removed, so the list holds
    // records and nothing else.
    static QStringList linhas(int numero = 7)
    {
        QStringList r = rtl::fromCp1252(vxremessa::MontarRemessa400(mercantil::Partes400(numero)))
                            .split(QStringLiteral("\r\n"));
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }

    // The limits are layout positions, from 1 and inclusive: 27 to 30 becomes mid(26, 4).
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    // Keeps the current date constant, so that the golden files do not change from one day to the
    // next.
    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(RemessaMercantilTest, CamposObrigatoriosECarteiraDeDoisCaracteres)
{
    const struct
    {
        std::function<void(TVXBolConfig &)> mudar;
        const char *mensagem;
    } casos[] = {
        {[](TVXBolConfig &c) { c.Cedente.CPFCNPJ.clear(); },
         "Erro: Preencha o CPF/CNPJ do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Cedente.Nome = QStringLiteral(" "); },
         "Erro: Preencha o nome do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Agencia.clear(); },
         "Erro: Preencha a agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira.clear(); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Modalidade.clear(); },
         "Erro: Preencha a modalidade da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral("1"); },
         "Erro: A carteira do Banco Mercantil deve ter 2 caracteres nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral("17 "); },
         "Erro: A carteira do Banco Mercantil deve ter 2 caracteres nas configurações!"},
        // The account and the code are not asked for.
        {[](TVXBolConfig &c) {
             // Two settings are emptied together and the call must still return true with no
             // message, which the null pointer below stands for.
             c.Conta.Conta.clear();
             c.Conta.Codigo.clear();
         },
         nullptr},
    };
    // The configuration is prepared anew for each case; otherwise the setting emptied by one case
    // would cause the message in the next.
    for (const auto &c : casos) {
        remessateste::PrepararBanco(QStringLiteral("389"));
        c.mudar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        // One table serves both outcomes: a null message means that the settings are accepted. The
        // carteira is measured as typed, so "17 " has three characters and is refused although its
        // text is right.
        EXPECT_EQ(mercantil::CamposObrigatorios(), c.mensagem == nullptr);
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
    }
}

TEST_F(RemessaMercantilTest, NossoNumeroModalidadeEAgencia)
{
    // Modality 5 (one character) becomes 22 in the number and in its digit;
    // agency 123 goes in as 1230, its digit over 123: 123 22 17 001001 leaves 0.
    BolConfig.Conta.Modalidade = QStringLiteral("5");
    BolConfig.Conta.Agencia = QStringLiteral("123");
    slot(1, QStringLiteral("1001"));
    EXPECT_EQ(mercantil::GetModalidade(), QStringLiteral("22"));
    EXPECT_EQ(mercantil::calcula_dv_nossonumero(QStringLiteral("1001")), QStringLiteral("0"));
    // The parts are agency 1230, modality 22, carteira 17, number 001001 and digit 0: 4 + 2 + 2 +
    // 6 + 1 = 15 columns.
    EXPECT_EQ(mercantil::GetNossoNumero(1), QStringLiteral("123022170010010"));
    const QStringList l = linhas();
    // The header pads the same agency on the left, 0123, while the nosso número pads it on the
    // right, 1230. The two fields cannot share one formatted value.
    EXPECT_EQ(campo(l[0], 27, 30), QStringLiteral("0123"));
    EXPECT_EQ(campo(l[1], 63, 77), QStringLiteral("123022170010010"));
    BolConfig.Conta.Modalidade = QStringLiteral(" 07 ");
    // Blanks around the modality are removed before its width is judged, so two real characters
    // are kept as they are.
    EXPECT_EQ(mercantil::GetModalidade(), QStringLiteral("07"));

    // The codes are not a plain increment: 3 gives 5, and both 4 and an empty setting fall back to
    // 1. The first element names the pair type so that the other braces can be converted to it.
    for (const auto &[carac, tipo] :
         {std::pair{"0", "1"}, {"1", "2"}, {"2", "3"}, {"3", "5"}, {"4", "1"}, {"", "1"}}) {
        BolConfig.Conta.CaracTitulo = QLatin1String(carac);
        EXPECT_EQ(mercantil::GetTipoCarteira(), QLatin1String(tipo)) << carac;
    }
    // DS and DPS share the code 06, and an empty species is written as 01, the same as DM.
    for (const auto &[especie, codigo] : {std::pair{"DM", "01"},
                                          {"RC", "03"},
                                          {"NS", "05"},
                                          {"DS", "06"},
                                          {"DPS", "06"},
                                          {"OU", "07"},
                                          {"DE", "09"},
                                          {"", "01"}}) {
        BolConfig.Titulo.EspecieDoc = QLatin1String(especie);
        EXPECT_EQ(mercantil::GetEspecieDoc(), QLatin1String(codigo)) << especie;
    }
}

TEST_F(RemessaMercantilTest, MultaDepoisDoVencimentoEMensagens)
{
    // Fine 2 % from 3 days after the due date (10/05/2024): 13/05/2024.
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataJuros = 3;
    BolConfig.Titulo.Mensagem = QStringLiteral("Linha um\r\nLinha dois");
    slot(1, QStringLiteral("1001"));
    slot(2, QStringLiteral("1002"));
    const QStringList l = linhas();
    // Two titles, each with a detail and a message record, between the header and the trailer.
    ASSERT_EQ(l.size(), 6);
    // The message record follows the detail it belongs to; messages are not gathered at the end.
    // The sequence number in the last six columns counts every record, whatever its type, starting
    // with 1 in the header.
    const char tipos[] = {'0', '1', '2', '1', '2', '9'};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(l[i].at(0), QLatin1Char(tipos[i])) << i;
        EXPECT_EQ(campo(l[i], 395, 400).toInt(), i + 1) << i;
    }
    // The last five digits are the remittance number that linhas passes by default.
    EXPECT_EQ(campo(l[0], 382, 394), QStringLiteral("01600   00007"));
    const QString &d = l[1];
    EXPECT_EQ(campo(d, 1, 23),
              QStringLiteral("1092") + QStringLiteral("0000000000200") + QStringLiteral("070524"));
    // The document number is filled with zeros on the left over 25 columns here, but in columns
    // 111 to 120 the same number stands on the left with blanks after it.
    EXPECT_EQ(campo(d, 29, 62), QStringLiteral("012345678") + QString(21, u'0') + QStringLiteral("1001"));
    // The value 200.00 is written as 20000 cents over ten digits, then 201, the document number
    // and the due date 10/05/24.
    EXPECT_EQ(campo(d, 98, 126),
              QStringLiteral("0000020000") + QStringLiteral("201") + QStringLiteral("1001      100524"));
    // Bank 389 and five zeros, then species 01, N and the document date 01/05/24; the four zeros
    // are the instruction columns.
    EXPECT_EQ(campo(d, 140, 160),
              QStringLiteral("38900000") + QStringLiteral("01N010524") + QStringLiteral("0000"));
    EXPECT_EQ(campo(d, 219, 234), QStringLiteral("0100012345678909"));
    // The district is in capitals over 12 columns, and the postal code loses its hyphen: 01310-100
    // becomes 01310100.
    EXPECT_EQ(campo(d, 315, 334), QStringLiteral("CENTRO").leftJustified(12) + QStringLiteral("01310100"));
    EXPECT_EQ(campo(d, 352, 394), QString(42, u' ') + QStringLiteral("1"));
    // Each line of the message has 70 columns. The text is split at the line break, so neither of
    // its two characters reaches the record, where they would cut it in two.
    EXPECT_EQ(campo(l[2], 2, 141),
              QStringLiteral("LINHA UM").leftJustified(70) + QStringLiteral("LINHA DOIS").leftJustified(70));
    // The two lines end at column 141; the remaining 253 columns up to the sequence number are
    // blank.
    EXPECT_EQ(campo(l[2], 142, 394), QString(253, u' '));

    // Without a fine: 000, thirteen zeros and 000000; without a message no type 2.
    BolConfig.Titulo.ValorMulta = 0;
    BolConfig.Titulo.Mensagem = QStringLiteral("  ");
    // The titles are still in the list, so this second build differs from the first by the two
    // settings alone.
    const QStringList s = linhas();
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(campo(s[1], 2, 23), QStringLiteral("000") + QString(13, u'0') + QStringLiteral("000000"));
    // With the message records gone, the second detail moves from sequence 4 to 3.
    EXPECT_EQ(campo(s[2], 395, 400), QStringLiteral("000003"));
    EXPECT_EQ(s[3], QStringLiteral("9") + QString(393, u' ') + QStringLiteral("000004"));
}

TEST_F(RemessaMercantilTest, ArquivosDaConfiguracaoPadraoIguaisAosEsperados)
{
    // The titles are filled once and used for both comparisons; just the message changes between
    // them, and with it the type 2 records.
    remessateste::SlotsDosTitulosFixos();
    BolConfig.Titulo.ValorMulta = 2;
    BolConfig.Titulo.DataJuros = 3;
    BolConfig.Titulo.ValorDesconto = 1.5;
    BolConfig.Titulo.DataDesconto = 5;
    BolConfig.Titulo.ValorJuros = 1;
    BolConfig.Titulo.Mensagem = QStringLiteral("Mensagem do boleto\r\nSegunda linha");
    // The raw bytes are handed over, so encoding and line breaks are part of the comparison. An
    // empty result means equal.
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("389"), QStringLiteral("CNAB400"),
                                            vxremessa::MontarRemessa400(mercantil::Partes400(7))),
              QString());
    BolConfig.Titulo.Mensagem.clear();
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("389"), QStringLiteral("CNAB400_sem_mensagem"),
                                            vxremessa::MontarRemessa400(mercantil::Partes400(7))),
              QString());
}

TEST_F(RemessaMercantilTest, TabelasDosRegistrosConferidas)
{
    // Stops the test if the name finds no table or a different number of them, as the loop alone
    // would pass on an empty list.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"mercantil_389"}).size(), 4u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"mercantil_389"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaMercantilDespachoTest : public boletoteste::BoletoDbTest
{
};

TEST_F(RemessaMercantilDespachoTest, DespachoGravaCnab400ERecusaCnab240)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        const int codigo = configPadrao(QStringLiteral("MERCANTIL ") + layout,
                                        {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("389")},
                                         {QStringLiteral("CFB_OPT_LAYOUT"), layout},
                                         {QStringLiteral("CFB_CONTA_MODALIDADE"), QStringLiteral("01")},
                                         {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("17")}});
        // Both turns use the same global list, so it is emptied before the single title is added.
        BolTitulos.Clear();
        TVXBolDados &d = BolTitulos[1];
        d.NumeroDocumento = QStringLiteral("1001");
        d.DataDocumento = QDate(2026, 10, 1);
        d.Vencimento = QDate(2026, 10, 30);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

        const QString arquivo = dir->filePath(QStringLiteral("mercantil_") + layout + QStringLiteral(".rem"));
        ui::ModalAnswers respostas;
        // Answers the save dialog during bol_remessa. The full path is typed into the edit box if
        // the dialog has one, and selectFile serves otherwise.
        respostas.add(QStringLiteral("QFileDialog"), [&](QDialog &dlg) {
            auto &fd = static_cast<QFileDialog &>(dlg);
            fd.setDirectory(dir->path());
            if (auto *edit = fd.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(arquivo);
            else
                fd.selectFile(arquivo);
            return int(QDialog::Accepted);
        });
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        // The refusal must raise an exception, show one message and leave no file. The turn ends
        // here because the checks below need a written file.
        if (layout == QLatin1String("CNAB240")) {
            EXPECT_ANY_THROW(bol_remessa(codigo));
            EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(
                                     "Erro: Formato CNAB 240 não configurado no sistema para este "
                                     "banco, tente utilizar o formato CNAB 400!")});
            EXPECT_FALSE(QFile::exists(arquivo));
            continue;
        }
        EXPECT_TRUE(bol_remessa(codigo));
        EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"});
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        // A lower limit is enough: header, detail, trailer and the empty piece after the last
        // break make four, and the checks below use the first two.
        ASSERT_GE(l.size(), 4);
        EXPECT_EQ(l[0].mid(76, 18), QStringLiteral("389BANCO MERCANTIL"));
        // Agency 1234, modality 01, carteira 17 and number 001001. The agency already has four
        // digits, so it gets no extra zero, and the check digit after these 14 columns is left
        // out.
        EXPECT_EQ(l[1].mid(62, 14), QStringLiteral("12340117001001"));
    }
}

} // namespace
