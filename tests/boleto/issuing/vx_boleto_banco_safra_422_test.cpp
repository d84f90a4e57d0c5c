// The Safra (422) remittance writer: required settings, the nosso número and
// its digit, the header, detail and trailer fields (fine, protest, discount,
// the remittance number's last three digits), protest days that do not fit,
// the golden file of the standard configuration, the record tables, and the
// file through the dispatch with CNAB 240 refused.
#include "bancoteste.h"
#include "boletofixture.h"
#include "remessateste.h"
#include "tabelas.h"
#include "vx_boleto_banco_safra_422.h"
#include "vx_boleto_layout.h"
#include "vx_boleto_remessa.h"

#include "platform/rtl/cp1252.h"
#include "platform/rtl/dateutils.h"
#include "platform/ui/modal.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

namespace safra = vx_boleto_banco_safra_422;

// Checks the 422 writer against the same shared globals it reads in production: BolConfig for the
// settings and BolTitulos for the titles. preparar() gives a complete configuration, slot() adds
// titles, linhas() builds the CNAB 400 file in memory and campo() picks columns out of a record.
// Settings changed inside a test stay changed until the next preparar(), which the field test uses
// to build a second file from the same titles. The dispatch test below writes to disk from a
// stored configuration.
class RemessaSafraTest : public ::testing::Test
{
  protected:
    void SetUp() override { preparar(); }
    void TearDown() override { BolTitulos.Clear(); }

    // Static and apart from SetUp so that the table of required settings can start afresh for each
    // case. The carteira is set here because this bank refuses to go on without it, and it is also
    // what column 108 of the detail shows.
    static void preparar()
    {
        remessateste::PrepararBanco(QStringLiteral("422"));
        BolConfig.Titulo.Carteira = QStringLiteral("1");
    }

    // The due date of 10 May 2024 and the value of 200.00 are the base of the dates and amounts
    // worked out in the field test. No complement is given, and the returned reference is the
    // entry itself, not a copy.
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

    // The number goes on to Partes400 and shows up in header and details. The split leaves an
    // empty element after the final line break, which is checked and dropped so that l[0] is the
    // header and the last element the trailer.
    static QStringList linhas(int numero = 7)
    {
        QStringList r = rtl::fromCp1252(vxremessa::MontarRemessa400(safra::Partes400(numero)))
                            .split(QStringLiteral("\r\n"));
        EXPECT_EQ(r.takeLast(), QString());
        return r;
    }

    // Takes layout positions, counted from 1 with both ends included; columns 63 to 71 become
    // mid(62, 9).
    static QString campo(const QString &linha, int de, int ate) { return linha.mid(de - 1, ate - de + 1); }

    rtl::TestClock relogio{QDateTime(QDate(2026, 3, 16), QTime(14, 5, 9))};
};

TEST_F(RemessaSafraTest, CamposObrigatoriosNaOrdem)
{
    const struct
    {
        std::function<void(TVXBolConfig &)> mudar;
        const char *mensagem;
    } casos[] = {
        {[](TVXBolConfig &c) { c.Cedente.CPFCNPJ = QStringLiteral("  "); },
         "Erro: Preencha o CPF/CNPJ do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Cedente.Nome.clear(); },
         "Erro: Preencha o nome do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Agencia.clear(); },
         "Erro: Preencha a agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.AgenciaDV.clear(); },
         "Erro: Preencha o dígito verificador da agência do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.Conta.clear(); },
         "Erro: Preencha o número da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Conta.ContaDV.clear(); },
         "Erro: Preencha o dígito verificador da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) {
             // Code and digit are cleared together because the check only complains when both are
             // missing; the later case that clears the code alone must pass.
             c.Conta.Codigo.clear();
             c.Conta.CodigoDV.clear();
         },
         "Erro: Preencha o código da conta do beneficiário nas configurações!"},
        {[](TVXBolConfig &c) { c.Titulo.Carteira = QStringLiteral(" "); },
         "Erro: Preencha a carteira da conta do beneficiário nas configurações!"},
        // The code's digit alone is enough.
        {[](TVXBolConfig &c) { c.Conta.Codigo.clear(); }, nullptr},
        {[](TVXBolConfig &) {}, nullptr},
    };
    for (const auto &c : casos) {
        // Undoes the previous case, so that exactly one setting is missing and the message can
        // only belong to it.
        preparar();
        c.mudar(BolConfig);
        ui::ModalAnswers respostas;
        QStringList mensagens;
        remessateste::ColetarMensagens(respostas, mensagens);
        // A case without a message is one that must be accepted: the function returns true and
        // nothing is shown.
        EXPECT_EQ(safra::CamposObrigatorios(), c.mensagem == nullptr);
        EXPECT_EQ(mensagens, c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList());
    }
}

TEST_F(RemessaSafraTest, NossoNumeroEDigito)
{
    // 00000123 weighs 3x2 + 2x3 + 1x4 = 16, remainder 5, digit 6.
    slot(1, QStringLiteral("123"));
    // The argument is the slot, not the document number. The result is the number in eight digits
    // followed by its check digit.
    EXPECT_EQ(safra::GetNossoNumero(1), QStringLiteral("000001236"));
    // Remainder 0 gives 1, remainder 1 gives 0.
    EXPECT_EQ(safra::calcula_dv_nossonumero(QStringLiteral("00000014")), QStringLiteral("1"));
    // Only 6x2 = 12 counts, remainder 1. For 14 above, 4x2 + 1x3 = 11, remainder 0. This bank
    // gives 1 for remainder 0, where the Nordeste writer gives 0, so the two digit rules cannot be
    // merged.
    EXPECT_EQ(safra::calcula_dv_nossonumero(QStringLiteral("00000006")), QStringLiteral("0"));
    // A longer number keeps its first 8 characters in the nosso número.
    slot(2, QStringLiteral("123456789012"));
    EXPECT_EQ(safra::GetNossoNumero(2).left(8), QStringLiteral("12345678"));
    // Agency 1234, its digit 5, the account in eight digits and its digit 6: 14 characters in all.
    EXPECT_EQ(safra::GetCodigoCedenteMontado(), QStringLiteral("12345000123456"));
    // The result has three characters: 1234 keeps its leading 123, and a short number is filled
    // with zeros on the left.
    EXPECT_EQ(safra::NumeroRemessa3(1234), QStringLiteral("123"));
    EXPECT_EQ(safra::NumeroRemessa3(7), QStringLiteral("007"));
    for (const auto &[especie, codigo] :
         {std::pair{"DM", "01"}, {"NP", "02"}, {"NS", "03"}, {"RC", "05"}, {"DS", "09"}, {"", "01"}}) {
        // The pairs show that an empty document type is treated like DM and gives 01.
        BolConfig.Titulo.EspecieDoc = QLatin1String(especie);
        EXPECT_EQ(safra::GetEspecieDoc(), QLatin1String(codigo)) << especie;
    }
}

TEST_F(RemessaSafraTest, RegistrosCampoACampo)
{
    BolConfig.Titulo.ValorMulta = 2.5;
    BolConfig.Titulo.DataJuros = 1;
    // No protest in this first pass, so the instruction columns must come from the fine and from
    // Instrucao2 and Instrucao3.
    BolConfig.Titulo.DataProtesto = 0;
    BolConfig.Titulo.Instrucao2 = QStringLiteral("6");
    BolConfig.Titulo.Instrucao3 = QStringLiteral("5");
    BolConfig.Titulo.Aceite = QStringLiteral("0");
    BolConfig.Titulo.ValorDesconto = 2;
    BolConfig.Titulo.DataDesconto = 3;
    BolConfig.Cedente.Nome = QStringLiteral("Loja Exemplo Ltda 20");
    slot(1, QStringLiteral("123"));
    slot(2, QStringLiteral("124"));
    // Two titles make four records. The number 1234 is used so that the header and details show
    // how it is brought down to three characters.
    const QStringList l = linhas(1234);
    ASSERT_EQ(l.size(), 4);
    // The header carries a different identification from the detail: 00000012345678 here, against
    // the 14 characters of GetCodigoCedenteMontado in columns 18 to 31 of the detail.
    EXPECT_EQ(campo(l[0], 1, 46),
              QStringLiteral("01REMESSA01COBRANCA       00000012345678") + QString(6, u' '));
    // A name of 20 characters: 10 blanks and the name.
    EXPECT_EQ(campo(l[0], 47, 100),
              QString(10, u' ') + QStringLiteral("LOJA EXEMPLO LTDA 20422BANCO SAFRA    160326"));
    EXPECT_EQ(campo(l[0], 392, 400), QStringLiteral("123000001"));
    const QString &d = l[1];
    EXPECT_EQ(campo(d, 1, 31), QStringLiteral("10211222333000181") + QStringLiteral("12345000123456"));
    EXPECT_EQ(campo(d, 63, 71), QStringLiteral("000001236"));
    // Columns 106 and 107 hold 05, which can only be Instrucao3 while the protest term is 0. After
    // them come carteira 1, the fixed 01, the document number in ten columns and the due date.
    EXPECT_EQ(campo(d, 102, 126), QStringLiteral("000 051") + QStringLiteral("01123       100524"));
    // With a fine set, the first instruction is 16 and the second is Instrucao2 filled to 06. The
    // value is in cents, and acceptance 0 is written as A.
    EXPECT_EQ(campo(d, 127, 160), QStringLiteral("0000000020000") + QStringLiteral("42200000") +
                                      QStringLiteral("01A010524") + QStringLiteral("1606"));
    // Discount date: 10 May minus 3 days; 2 % of 200.00.
    EXPECT_EQ(campo(d, 174, 192), QStringLiteral("0705240000000000400"));
    // The fine: its date (due date plus 1 day), 2.5 % as 0250 and 000.
    EXPECT_EQ(campo(d, 206, 218), QStringLiteral("1105240250000"));
    EXPECT_EQ(campo(d, 219, 234), QStringLiteral("0100012345678909"));
    // The bairro gets ten columns and two blanks before the CEP, which loses its hyphen.
    EXPECT_EQ(campo(d, 315, 334),
              QStringLiteral("CENTRO    ") + QStringLiteral("  ") + QStringLiteral("01310100"));
    // The bank code and the shortened remittance number are repeated in the detail, just before
    // its sequence number. The trailer has the sequence number alone.
    EXPECT_EQ(campo(d, 382, 400), QString(7, u' ') + QStringLiteral("422123000002"));
    EXPECT_EQ(campo(l[2], 392, 400), QStringLiteral("123000003"));
    EXPECT_EQ(l[3], QStringLiteral("9") + QString(393, u' ') + QStringLiteral("000004"));

    // A protest date: "10" and its days; without a fine, instruction 1 and 13 zeros.
    BolConfig.Titulo.DataProtesto = 5;
    BolConfig.Titulo.ValorMulta = 0;
    BolConfig.Titulo.Instrucao1 = QStringLiteral("2");
    // Rebuilds from the same slots with the changed settings. Without a fine, Instrucao1 returns
    // as 02 in place of 16, and the protest puts 10 where Instrucao2 stood.
    const QStringList p = linhas();
    EXPECT_EQ(campo(p[1], 106, 107), QStringLiteral("05"));
    EXPECT_EQ(campo(p[1], 157, 160), QStringLiteral("0210"));
    EXPECT_EQ(campo(p[1], 206, 218), QString(13, u'0'));

    // 120 days would be written as 12: refused, naming the column.
    BolConfig.Titulo.DataProtesto = 120;
    ui::ModalAnswers respostas;
    QStringList mensagens;
    remessateste::ColetarMensagens(respostas, mensagens);
    EXPECT_ANY_THROW(linhas());
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].contains(QStringLiteral("CFB_TITULO_DATAPROTESTO")))
        << mensagens[0].toStdString();
}

TEST_F(RemessaSafraTest, ArquivoDaConfiguracaoPadraoIgualAoEsperado)
{
    remessateste::SlotsDosTitulosFixos();
    // Set after the titles but before Partes400 runs, which is when the settings count. The fine,
    // its one day and the instruction have to match the stored file, so changing one of them here
    // means a new expected file.
    BolConfig.Titulo.ValorMulta = 2.5;
    BolConfig.Titulo.DataJuros = 1;
    BolConfig.Titulo.Instrucao2 = QStringLiteral("06");
    BolConfig.Titulo.ValorJuros = 1;
    EXPECT_EQ(remessateste::ConferirRemessa(QStringLiteral("422"), QStringLiteral("CNAB400"),
                                            vxremessa::MontarRemessa400(safra::Partes400(1234))),
              QString());
}

TEST_F(RemessaSafraTest, TabelasDosRegistrosConferidas)
{
    // Stops the test if the lookup does not find three tables; with none, the loop would have
    // nothing to compare and would pass.
    ASSERT_EQ(vxremessa::TabelasDoBanco({"safra_422"}).size(), 3u);
    for (const cnab::TTabelaCNAB &t : vxremessa::TabelasDoBanco({"safra_422"}))
        EXPECT_EQ(teste::ConferirTabela(t).join(QLatin1Char('\n')), QString()) << t.Nome;
}

// ---- through the dispatch

class RemessaSafraDespachoTest : public boletoteste::BoletoDbTest
{
};

TEST_F(RemessaSafraDespachoTest, DespachoGravaCnab400ERecusaCnab240)
{
    rtl::TestClock relogio(QDateTime(QDate(2026, 10, 5), QTime(9, 30)));
    // The same title goes through both layouts, so the layout is the only setting that can explain
    // why one run writes a file and the other is refused.
    for (const QString &layout : {QStringLiteral("CNAB400"), QStringLiteral("CNAB240")}) {
        const int codigo = configPadrao(QStringLiteral("SAFRA ") + layout,
                                        {{QStringLiteral("CFB_CONTA_BANCO"), QStringLiteral("422")},
                                         {QStringLiteral("CFB_OPT_LAYOUT"), layout},
                                         {QStringLiteral("CFB_TITULO_CARTEIRA"), QStringLiteral("1")}});
        BolTitulos.Clear();
        TVXBolDados &d = BolTitulos[1];
        d.NumeroDocumento = QStringLiteral("1001");
        d.DataDocumento = QDate(2026, 10, 1);
        d.Vencimento = QDate(2026, 10, 30);
        d.Valor = rtl::Currency(150.0);
        d.Pagador.Nome = QString::fromUtf8("José da Silva");
        d.Pagador.CPFCNPJ = QStringLiteral("12345678909");

        // The layout is part of the file name. With one shared name, the file written by the CNAB
        // 400 pass would still be there when the CNAB 240 pass checks that none exists.
        const QString arquivo = dir->filePath(QStringLiteral("safra_") + layout + QStringLiteral(".rem"));
        ui::ModalAnswers respostas;
        // Answers the save dialog with the path for this layout. It is registered before the call
        // because bol_remessa waits for the dialog's result, and Accepted means the user
        // confirmed.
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
        if (layout == QLatin1String("CNAB240")) {
            // The refusal has to do three things: raise an exception, show this one message and
            // leave no file behind. There is nothing to read afterwards, hence the continue.
            EXPECT_ANY_THROW(bol_remessa(codigo));
            EXPECT_EQ(mensagens,
                      QStringList{QString::fromUtf8("Erro: O BANCO SAFRA não suporta formato CNAB 240, "
                                                    "tente utilizar o formato CNAB 400!")});
            EXPECT_FALSE(QFile::exists(arquivo));
            continue;
        }
        EXPECT_TRUE(bol_remessa(codigo));
        EXPECT_EQ(mensagens, QStringList{"Concluído: Processo concluído!"});
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList l = rtl::fromCp1252(f.readAll()).split(QStringLiteral("\r\n"));
        ASSERT_EQ(l.size(), 4);
        EXPECT_EQ(l[0].mid(76, 14), QStringLiteral("422BANCO SAFRA"));
        // Columns 63 to 71. 00001001 weighs 1x2 + 1x5 = 7, so the digit is 11 - 7 = 4.
        EXPECT_EQ(l[1].mid(62, 9), QStringLiteral("000010014"));
    }
}

} // namespace
