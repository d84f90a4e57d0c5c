// Filling the component from a configuration and a run's data: bank, account,
// beneficiary, payer and the title's seventeen steps; the remittance writers'
// helpers; the slots of a run; the safe PDF name.
#include "vx_boleto.h"

#include "bancoteste.h"

#include "platform/rtl/regional.h"
#include "platform/ui/modal.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

using teste::u8;

namespace {

// A component of its own for each test, with the test bank's layout and one title. `Titulo` points
// into the component's list and does not own the title, so it is valid only while this object
// lives.
struct TComponenteTeste
{
    TRADuBoleto Boleto;
    TRADuTitulo *Titulo = nullptr;
    TComponenteTeste()
    {
        // The bank takes ownership of the layout, which in turn is given a pointer back to its
        // bank.
        Boleto.Banco().DefinirLayout(std::make_unique<teste::TBancoTeste>(&Boleto.Banco()));
        Titulo = Boleto.CriarTituloNaLista();
    }
};

// Builds the data of one title with the fields that the date and amount rules need. The payer
// stays blank, as it is filled by a separate function.
TVXBolDados DadosDe(const QDate &emissao, const QDate &vencimento, double valor, const QString &numero = "15")
{
    TVXBolDados d;
    d.DataDocumento = emissao;
    d.Vencimento = vencimento;
    d.Valor = rtl::Currency(valor);
    d.NumeroDocumento = numero;
    return d;
}

// ---- the title ---------------------------------------------------------------------------

struct TCasoTitulo
{
    // Becomes the end of the test's name, so it may contain only letters, digits and underscores
    // and must not repeat.
    const char *nome;
    int venctoMin, dataJuros;
    double valorJuros;
    // An empty QDate as `moraEsperada` means that no interest date may be set.
    QDate vencimentoEsperado, moraEsperada;
};

class PreencheTitulo : public ::testing::TestWithParam<TCasoTitulo>
{
};

// The title is issued on 2 March and due on 10 March. VenctoMin counts days from the issue date,
// DataJuros from the due date, and either one may be 0.
TEST_P(PreencheTitulo, VencimentoMinimoEDataDeMora)
{
    const TCasoTitulo &c = GetParam();
    TComponenteTeste comp;
    TVXBolTitulo p;
    p.VenctoMin = c.venctoMin;
    p.DataJuros = c.dataJuros;
    p.ValorJuros = c.valorJuros;
    PreencheRADUTitulo(*comp.Titulo, p, DadosDe(QDate(2026, 3, 2), QDate(2026, 3, 10), 100), "001");
    EXPECT_EQ(comp.Titulo->Vencimento(), c.vencimentoEsperado);
    EXPECT_EQ(comp.Titulo->DataMoraJuros, c.moraEsperada);
}

// With VenctoMin 15 the earliest due date is 17 March, later than the 10th, so it is moved. With 5
// it is 7 March and with 8 exactly the 10th, so both keep the date. The last case shows that a day
// count alone sets the interest date, even at a rate of 0.
INSTANTIATE_TEST_SUITE_P(Casos, PreencheTitulo,
                         ::testing::Values(
                             // The due date only moves forward, to issue date + VenctoMin.
                             TCasoTitulo{"vencimento_adiantado", 15, 0, 0, QDate(2026, 3, 17), QDate()},
                             TCasoTitulo{"vencimento_mantido", 5, 0, 0, QDate(2026, 3, 10), QDate()},
                             TCasoTitulo{"vencimento_no_limite", 8, 0, 0, QDate(2026, 3, 10), QDate()},
                             // Interest with no day count runs from the due date itself.
                             TCasoTitulo{"juros_sem_dias", 0, 0, 2, QDate(2026, 3, 10), QDate(2026, 3, 10)},
                             TCasoTitulo{"juros_com_dias", 0, 3, 2, QDate(2026, 3, 10), QDate(2026, 3, 13)},
                             TCasoTitulo{"dias_sem_juros", 0, 3, 0, QDate(2026, 3, 10), QDate(2026, 3, 13)}),
                         [](const auto &info) { return std::string(info.param.nome); });

// Fills nearly every setting at once and checks the results on the title. The processing date
// counts from the issue date of 2 March; discount, protest and write-off count from the due date
// of 10 March.
TEST(PreencheTituloCompleto, DatasValoresEMensagens)
{
    TComponenteTeste comp;
    TVXBolTitulo p;
    // Blanks count as not set, so the standard place of payment takes over. Instrucao3 below
    // follows the same rule and ends up empty.
    p.LocalPag = QStringLiteral("   ");
    p.DataProcessamento = 1;
    p.DataDesconto = 5;
    p.DataProtesto = 30;
    // The "1" stands for working days, and that changes the protest date, not just the type.
    p.TipoDiasProtesto = QStringLiteral("1");
    p.DataBaixa = 60;
    p.ValorDesconto = 2.5;
    p.ValorJuros = 2;
    p.ValorMulta = 10;
    p.EspecieDoc = QStringLiteral("NP");
    p.EspecieMod = QStringLiteral("R$");
    p.Aceite = QStringLiteral("0");
    p.Carteira = QStringLiteral("109");
    p.Instrucao1 = QStringLiteral("01");
    p.Instrucao3 = QStringLiteral("  ");
    // Turns the interest from a rate into money, and with it allows the interest marker in the
    // message to be replaced.
    p.ConverteJurosMoeda = true;
    // The markers are written in mixed case and the lines end once with CR LF and once with LF,
    // because both must be accepted. The leading blanks have to go, and the last line end must not
    // produce an empty line.
    p.Mensagem =
        QStringLiteral("  Juros de [jurosvalor] ao dia\r\nMulta de [MultaValor] após o vencimento\n");
    // The extra message is global and not part of the settings passed in. It is trimmed and
    // becomes the last line, after those of the configured message.
    BolConfig.MensagemExtra = QStringLiteral(" Pedido 77 ");

    TRADuTitulo &t = *comp.Titulo;
    PreencheRADUTitulo(t, p, DadosDe(QDate(2026, 3, 2), QDate(2026, 3, 10), 150), "001");
    // Cleared right after the call, ahead of the checks, so that it does not reach the titles
    // filled by later tests.
    BolConfig.MensagemExtra.clear();

    EXPECT_EQ(t.LocalPagamento, u8("Pagável em qualquer banco até o vencimento"));
    // One document number feeds three fields: this one and SeuNumero unchanged, and NossoNumero
    // padded with zeros to eleven digits.
    EXPECT_EQ(t.NumeroDocumento, "15");
    EXPECT_EQ(t.SeuNumero, "15");
    EXPECT_EQ(t.NossoNumero(), "00000000015");
    EXPECT_EQ(t.Carteira(), "109");
    EXPECT_EQ(t.EspecieDoc, "NP");
    EXPECT_EQ(t.Emissao->EspecieMod, "R$");
    EXPECT_EQ(t.Aceite, atSim);
    EXPECT_EQ(t.DataProcessamento, QDate(2026, 3, 3));
    EXPECT_EQ(t.ValorDocumento(), rtl::Currency(150));
    EXPECT_EQ(t.Instrucao1, "01");
    EXPECT_TRUE(t.Emissao->Instrucao3.isEmpty());
    EXPECT_EQ(t.DataDesconto, QDate(2026, 3, 15));
    // Thirty days after the due date, then counted again as working days.
    EXPECT_EQ(t.DiasDeProtesto(), 30);
    EXPECT_EQ(t.TipoDiasProtesto(), diUteis);
    // Only a lower bound is checked, because the exact day depends on which days count as working
    // days. Thirty calendar days would end on 9 April, and weekends push the date past it.
    EXPECT_GT(t.DataProtesto(), QDate(2026, 4, 9));
    // Sixty days from 10 March: 21 to the end of March, 30 for April and 9 in May.
    EXPECT_EQ(t.DataBaixa, QDate(2026, 5, 9));
    // The discount is set as a percentage and stored as money: 2.5 % of 150.00 is 3.75.
    EXPECT_EQ(t.ValorDesconto, rtl::Currency(3.75));
    // 2 % of 150.00 as money; the fine stays a percentage.
    EXPECT_DOUBLE_EQ(t.ValorMoraJuros, 3.0);
    EXPECT_DOUBLE_EQ(t.PercentualMulta, 10.0);
    // The fine appears here as money, 10 % of 150.00, although the title itself keeps the
    // percentage.
    EXPECT_EQ(t.Mensagem, QStringList({u8("Juros de ") + rtl::CurrencyText(3) + u8(" ao dia"),
                                       u8("Multa de ") + rtl::CurrencyText(15) + u8(" após o vencimento"),
                                       u8("Pedido 77")}));
    // The lines above build their expected text with the same function, so its format is pinned
    // down once as plain text.
    EXPECT_EQ(rtl::CurrencyText(3), u8("R$ 3,00"));
}

TEST(PreencheTituloCompleto, DescontoArredondadoAQuatroCasasPeloParMaisProximo)
{
    // Half a percent of 0.05 is 0.00025 and of 0.03 is 0.00015. Both lie midway between two values
    // of four decimals and go to the even one, 0.0002. For 0.01 the result 0.00005 goes to 0.
    // Rounding halves up would give 0.0003, 0.0002 and 0.0001.
    const std::pair<double, double> casos[] = {{0.05, 0.0002}, {0.03, 0.0002}, {0.01, 0.0}, {150, 0.75}};
    for (const auto &[valor, esperado] : casos) {
        TComponenteTeste comp;
        TVXBolTitulo p;
        p.ValorDesconto = 0.5;
        PreencheRADUTitulo(*comp.Titulo, p, DadosDe(QDate(2026, 3, 2), QDate(2026, 3, 10), valor), "001");
        EXPECT_EQ(comp.Titulo->ValorDesconto, rtl::Currency(esperado)) << valor;
    }
    // Without a percentage nothing is set, and without conversion interest stays a rate.
    TComponenteTeste comp;
    TVXBolTitulo p;
    p.ValorJuros = 2;
    p.Mensagem = QStringLiteral("[JUROSVALOR]");
    PreencheRADUTitulo(*comp.Titulo, p, DadosDe(QDate(2026, 3, 2), QDate(2026, 3, 10), 150), "001");
    EXPECT_EQ(comp.Titulo->ValorDesconto, rtl::Currency());
    EXPECT_DOUBLE_EQ(comp.Titulo->ValorMoraJuros, 2.0);
    // The marker is left in the text as it is, since without the conversion there is no amount to
    // put in its place.
    EXPECT_EQ(comp.Titulo->Mensagem, QStringList{"[JUROSVALOR]"});
}

// ---- payer, beneficiary, account ----------------------------------------------------------

TEST(PreenchePessoas, PessoaPelosDigitosDoDocumento)
{
    // Eleven digits make a natural person, with or without punctuation. The other rows, fourteen
    // digits or none at all, make a company.
    const std::pair<const char *, TRADuPessoa> casos[] = {{"529.982.247-25", pFisica},
                                                          {"52998224725", pFisica},
                                                          {"11.222.333/0001-81", pJuridica},
                                                          {"11222333000181", pJuridica},
                                                          {"", pJuridica}};
    for (const auto &[documento, pessoa] : casos) {
        TComponenteTeste comp;
        TVXBolPessoa p;
        p.Nome = QStringLiteral("JOSE DA SILVA");
        p.CPFCNPJ = QString::fromLatin1(documento);
        p.EndRua = QStringLiteral("RUA B");
        p.Telefone = QStringLiteral("1234");
        PreencheRADUPagador(*comp.Titulo, p);
        EXPECT_EQ(comp.Titulo->Sacado->Pessoa, pessoa) << documento;
        // Punctuation is ignored for the person type, but the document itself is stored as it was
        // given.
        EXPECT_EQ(comp.Titulo->Sacado->CNPJCPF, p.CPFCNPJ);
        EXPECT_EQ(comp.Titulo->Sacado->NomeSacado, "JOSE DA SILVA");
        EXPECT_EQ(comp.Titulo->Sacado->Endereco->Fone, "1234");
        // The row without a document applies to the payer only; the beneficiary is not checked
        // with it.
        if (p.CPFCNPJ.isEmpty())
            continue;
        PreencheRADUBeneficiario(comp.Boleto, p);
        EXPECT_EQ(comp.Boleto.Cedente().TipoInscricao(), pessoa) << documento;
        EXPECT_EQ(comp.Boleto.Cedente().Logradouro, "RUA B");
    }
}

TEST(PreencheConta, BancoContaECodigos)
{
    // The code is compared as a number, so "1" and "001" are the same bank. Three codes lead to
    // Santander, and 104 and 105 differ although both names begin with cobCaixa.
    const std::pair<const char *, TRADuTipoCobranca> bancos[] = {
        {"001", cobBancoDoBrasil},  {"1", cobBancoDoBrasil}, {"008", cobSantander},
        {"033", cobSantander},      {"353", cobSantander},   {"105", cobCaixaSicob},
        {"104", cobCaixaEconomica}, {"756", cobBancoob},     {"097", cobCrediSIS}};
    for (const auto &[banco, tipo] : bancos) {
        TRADuBoleto b;
        TVXBolConta c;
        c.Banco = QString::fromLatin1(banco);
        PreencheRADUConta(b, c);
        EXPECT_EQ(b.Banco().TipoCobranca(), tipo) << banco;
    }

    TRADuBoleto b;
    TVXBolConta c;
    c.Banco = QStringLiteral("001");
    c.Convenio = QStringLiteral("1234567");
    c.Codigo = QStringLiteral("4455");
    c.CodigoDV = QStringLiteral("6");
    c.Agencia = QStringLiteral("1234");
    c.AgenciaDV = QStringLiteral("5");
    c.Conta = QStringLiteral("98765");
    c.ContaDV = QStringLiteral("0");
    c.Modalidade = QStringLiteral("01");
    c.TipoDoc = QStringLiteral("1");
    c.TipoCarteira = QStringLiteral("1");
    c.CaracTitulo = QStringLiteral("4");
    c.BancoEmite = true;
    b.Cedente().ResponEmissao = TRADuResponEmissao(1);
    PreencheRADUConta(b, c);
    // A reference, so the checks after the second call see the component's current values and not
    // a copy.
    const TRADuCedente &ced = b.Cedente();
    EXPECT_EQ(ced.Convenio, "1234567");
    // The code and its check digit are joined, 4455 and 6, while the branch and account digits
    // stay in fields of their own.
    EXPECT_EQ(ced.CodigoCedente, "44556");
    EXPECT_EQ(ced.AgenciaDigito, "5");
    EXPECT_EQ(ced.ContaDigito, "0");
    EXPECT_EQ(ced.Modalidade, "01");
    EXPECT_TRUE(ced.CodigoTransmissao.isEmpty());
    // The setting "1" comes out as 2, so the configured value and the component's are not the same
    // number.
    EXPECT_EQ(ced.TipoDocumento, 2);
    EXPECT_EQ(ced.TipoCarteira, tctRegistrada);
    EXPECT_EQ(ced.CaracTitulo, tcVendor);
    EXPECT_EQ(ced.ResponEmissao, tbCliEmite);

    // Values outside their lists leave the component as it was.
    c.TipoDoc = QStringLiteral("7");
    c.TipoCarteira = QStringLiteral("x");
    c.CaracTitulo = QStringLiteral("9");
    // The same component is filled again, so "as it was" means the values of the first call: 2,
    // tctRegistrada and tcVendor.
    PreencheRADUConta(b, c);
    EXPECT_EQ(ced.TipoDocumento, 2);
    EXPECT_EQ(ced.TipoCarteira, tctRegistrada);
    EXPECT_EQ(ced.CaracTitulo, tcVendor);
}

TEST(PreencheConta, BancoNaoSuportadoOuNaoNumericoMostraEAborta)
{
    // Two kinds of failure: a number that matches no supported bank, and text that is not a
    // number, the empty one included. The second message quotes the value and names the column to
    // correct.
    const std::pair<const char *, const char *> casos[] = {
        {"999", "Banco não suportado!"},
        {"2", "Banco não suportado!"},
        {"BB", "Código do banco inválido (CFB_CONTA_BANCO): \"BB\". Corrija-o nas configurações!"},
        {"", "Código do banco inválido (CFB_CONTA_BANCO): \"\". Corrija-o nas configurações!"}};
    for (const auto &[banco, mensagem] : casos) {
        ui::ModalAnswers respostas;
        QString visto;
        // Answers the error dialog and gathers the text of its labels, since the label with the
        // message is not known by name. `visto` is declared inside the loop, so each bank starts
        // with an empty text.
        respostas.add(QStringLiteral("Erro"), [&](QDialog &d) {
            for (const QObject *o : d.findChildren<QObject *>())
                if (const auto *l = qobject_cast<const QLabel *>(o); l && !l->text().isEmpty())
                    visto += l->text();
            return 1;
        });
        TRADuBoleto b;
        TVXBolConta c;
        c.Banco = QString::fromLatin1(banco);
        EXPECT_THROW(PreencheRADUConta(b, c), rtl::EAbort) << banco;
        // The gathered text may hold other labels too, so it only has to contain the message.
        EXPECT_TRUE(visto.contains(u8(mensagem))) << visto.toStdString();
        // The abort must leave no bank half chosen in the component.
        EXPECT_EQ(b.Banco().TipoCobranca(), cobNenhum);
    }
}

// ---- the writers' helpers ------------------------------------------------------------------

TEST(LinhaInstrucao, LinhasCortadasEPreenchidas)
{
    BolConfig.Titulo.Mensagem =
        QStringLiteral("Primeira linha\r\nSegunda linha bem mais comprida que a largura");
    BolConfig.MensagemExtra = QStringLiteral("Extra");
    EXPECT_EQ(bol_getlinhainstrucao(1, 20), "Primeira linha      ");
    // The cut falls inside a word: twenty characters end at "bem ma".
    EXPECT_EQ(bol_getlinhainstrucao(2, 20), "Segunda linha bem ma");
    EXPECT_EQ(bol_getlinhainstrucao(3, 10), "Extra     ");
    // Numbers outside the text, 0, 4 and -1 here, give a blank field of the full width and no
    // error.
    EXPECT_EQ(bol_getlinhainstrucao(0, 8), "        ");
    EXPECT_EQ(bol_getlinhainstrucao(4, 8), "        ");
    EXPECT_EQ(bol_getlinhainstrucao(-1, 3), "   ");
    BolConfig.MensagemExtra.clear();
    EXPECT_EQ(bol_getlinhainstrucao(3, 4), "    ");
    BolConfig = TVXBolConfig();
    EXPECT_EQ(bol_getlinhainstrucao(1, 5), "     ");
}

TEST(ValorJuros, MoedaOuPercentual)
{
    // Writing to slot 2 leaves slot 1 behind it empty, which is used below for a title without an
    // amount.
    BolTitulos[2].Valor = rtl::Currency(150);
    BolConfig.Titulo.ValorJuros = 2;
    EXPECT_DOUBLE_EQ(bol_getvalorjuros(2), 2.0);
    BolConfig.Titulo.ConverteJurosMoeda = true;
    // With the conversion on, the rate is applied to the slot's amount, 2 % of 150.00. Slot 1 has
    // no amount and gives 0.
    EXPECT_DOUBLE_EQ(bol_getvalorjuros(2), 3.0);
    EXPECT_DOUBLE_EQ(bol_getvalorjuros(1), 0.0);
    EXPECT_DOUBLE_EQ(bol_getvalorjuros(50), 0.0) << "past the run: an unused slot";
    // Both globals are put back, as settings or titles left here would leak into other tests.
    BolConfig = TVXBolConfig();
    BolTitulos.Clear();
}

TEST(TitulosDaRemessa, ListaCresceComARodadaESeLimpaPorCampo)
{
    // More than the thousand slots of old.
    for (int i = 1; i <= 1500; ++i) {
        // Indexing with [] makes the slot when it does not exist yet, so the list grows with the
        // run.
        BolTitulos[i].NumeroDocumento = QString::number(i);
        BolTitulos[i].Valor = rtl::Currency(i);
        BolTitulos[i].Pagador.Nome = QStringLiteral("P");
    }
    EXPECT_EQ(BolTitulos.Count(), 1500);
    // Item only reads. Past the end it gives an empty title instead of growing the list, so a loop
    // may probe beyond the last slot without changing Count.
    EXPECT_EQ(BolTitulos.Item(1500).NumeroDocumento, "1500");
    EXPECT_TRUE(BolTitulos.Item(1501).NumeroDocumento.isEmpty());
    EXPECT_EQ(BolTitulos.Count(), 1500) << "reading past the end makes no slot";
    // Slot 0 is outside the numbering and raises an exception.
    EXPECT_THROW(BolTitulos[0], rtl::Exception);

    TRADuBoleto &fila = BolComponente();
    fila.CriarTituloNaLista();
    // One call empties two places: the component's own list of titles and the fields of the run's
    // slots.
    bol_limpar();
    EXPECT_EQ(fila.ListadeBoletos().Count(), 0);
    int emUso = 0;
    // A slot counts as in use when it has a document number, so clearing that field is enough to
    // free it.
    for (const TVXBolDados &d : BolTitulos)
        emUso += d.NumeroDocumento.isEmpty() ? 0 : 1;
    EXPECT_EQ(emUso, 0);
    EXPECT_EQ(BolTitulos.Item(7).Valor, rtl::Currency());
    EXPECT_EQ(BolTitulos.Item(7).Pagador.Nome, "P") << "the payer is left as it was";
    // Unlike bol_limpar, which left the payers in place, this is used to drop the slots themselves
    // at the end of the test.
    BolTitulos.Clear();
}

TEST(ComponenteDoPrograma, SemMensagemPadrao)
{
    EXPECT_FALSE(BolComponente().ImprimirMensagemPadrao);
    // Two calls must return the same object. Titles and settings put into it by one caller are
    // what the next one finds.
    EXPECT_EQ(&BolComponente(), &BolComponente());
}

TEST(NomeDoPdf, PastaBoletosDoProgramaENomeLimpo)
{
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/boletos/");
    // The name is the payer's, with spaces as underscores, then "_bol", the document number and
    // the extension.
    EXPECT_EQ(vxboleto::ArquivoPDFTitulo(QStringLiteral("JOSE DA SILVA"), QStringLiteral("15")),
              pasta + QStringLiteral("JOSE_DA_SILVA_bol15.pdf"));
    // A separator, a tab or a control character becomes one underscore, and so does a pair of
    // dots. "../../" therefore gives four, and ".." alone gives one, followed by the underscore of
    // "_bol". The apostrophe and "&" are kept.
    const std::pair<const char *, const char *> casos[] = {
        {"../../etc/passwd", "____etc_passwd_bol15.pdf"},
        {"A\\B", "A_B_bol15.pdf"},
        {"A\tB\x01", "A_B__bol15.pdf"},
        {"..", "__bol15.pdf"},
        {"D'AVILA & FILHOS", "D'AVILA_&_FILHOS_bol15.pdf"}};
    for (const auto &[nome, arquivo] : casos)
        EXPECT_EQ(vxboleto::ArquivoPDFTitulo(QString::fromLatin1(nome), QStringLiteral("15")),
                  pasta + QString::fromLatin1(arquivo))
            << nome;
    // The document number goes through the same replacement as the name: "/../" turns into three
    // underscores, and the file stays in the folder.
    EXPECT_EQ(vxboleto::ArquivoPDFTitulo(QStringLiteral("A"), QStringLiteral("1/../2")),
              pasta + QStringLiteral("A_bol1___2.pdf"));
}

} // namespace
