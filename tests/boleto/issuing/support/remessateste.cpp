/*
 * Prepares the globals BolConfig and BolTitulos for the remittance tests, compares produced files
 * with golden ones and supplies a small writer for bank "999". A test calls PrepararBanco first,
 * since it replaces the configuration and empties the slots, and then one of the slot fillers. The
 * writer's routines note each call in the shared Chamadas() and hand the parts of PartesTeste400
 * or PartesTeste240 to the vxremessa frame, which runs them. TEscritorTesteNoBanco registers that
 * writer for a bank and takes it out again when destroyed.
 */
#include "remessateste.h"

#include "esperados.h"
#include "raduboleto_registro.h"
#include "titulos.h"

#include "platform/rtl/exceptions.h"
#include "platform/ui/modal.h"

#include <QDialog>
#include <QLabel>

#include <array>

namespace remessateste {

// Golden files are built on these values, so a change here can alter the expected file of a bank.
// Penalty, interest, discount and protest days are not set here; a test that needs them sets them
// on BolConfig afterwards.
TVXBolConfig ConfigPadrao(const QString &banco, const QString &layout)
{
    TVXBolConfig c;
    c.Codigo = 1;
    c.ComponenteBol = QStringLiteral("RADU");
    c.Layout = layout;
    c.FormatoNomeRemessa = QStringLiteral("[SM]NNN.REM");

    TVXBolConta &a = c.Conta;
    a.Banco = banco;
    a.Agencia = QStringLiteral("1234");
    a.AgenciaDV = QStringLiteral("5");
    a.Conta = QStringLiteral("12345");
    a.ContaDV = QStringLiteral("6");
    a.Codigo = QStringLiteral("1234567");
    a.CodigoDV = QStringLiteral("8");
    a.Convenio = QStringLiteral("1234567");
    a.Modalidade = QStringLiteral("01");
    a.CodTransmissao = QStringLiteral("123456789012345");
    a.TipoDoc = QStringLiteral("1");
    a.TipoCarteira = QStringLiteral("1");
    a.CaracTitulo = QStringLiteral("1");
    a.BancoEmite = false;

    TVXBolPessoa &p = c.Cedente;
    p.Nome = QStringLiteral("Informática Exemplo Ltda");
    p.CPFCNPJ = QStringLiteral("11.222.333/0001-81");
    p.EndRua = QStringLiteral("Rua XV de Novembro");
    p.EndNumero = QStringLiteral("500");
    p.EndBairro = QStringLiteral("Centro");
    p.EndCidade = QStringLiteral("Curitiba");
    p.EndUF = QStringLiteral("PR");
    p.EndCEP = QStringLiteral("80020-310");
    p.Telefone = QStringLiteral("4133330000");

    TVXBolTitulo &t = c.Titulo;
    t.LocalPag = QStringLiteral("Pagável em qualquer banco até o vencimento");
    t.Carteira = QStringLiteral("17");
    t.EspecieDoc = QStringLiteral("DM");
    t.EspecieMod = QStringLiteral("R$");
    t.Aceite = QStringLiteral("1");
    t.Mensagem = QStringLiteral("Não receber após 30 dias do vencimento");
    t.Instrucao1 = QStringLiteral("00");
    t.Instrucao2 = QStringLiteral("00");
    t.Instrucao3 = QStringLiteral("00");
    t.TipoDiasProtesto = QStringLiteral("0");
    return c;
}

void PrepararBanco(const QString &banco, const QString &layout)
{
    // The whole record is assigned, so nothing a former test changed in BolConfig survives.
    // Settings made before this call are lost too, so a test changes BolConfig after it.
    BolConfig = ConfigPadrao(banco, layout);
    BolTitulos.Clear();
}

// Writes just the fields named here and clears nothing first: other fields and higher slots left
// by an earlier filling stay unless PrepararBanco or BolTitulos.Clear() ran before.
void SlotsDosTitulosFixos()
{
    int slot = 0;
    for (const teste::TTituloFixo &f : teste::TitulosFixos()) {
        TVXBolDados &d = BolTitulos[++slot];
        d.NumeroDocumento = QString::number(1000 + slot);
        d.DataDocumento = QDate(2026, 3, 16);
        d.Vencimento = f.Vencimento;
        // A raw Currency unit is a hundredth of a centavo, hence the factor 100: 12345 centavos
        // become 1234500 raw, R$ 123.45.
        d.Valor = rtl::Currency::fromRaw(f.Centavos * 100);
        d.ValorDesconto = rtl::Currency::fromRaw(f.DescontoCentavos * 100);
        TVXBolPessoa &p = d.Pagador;
        p.Nome = QString::fromUtf8(f.NomeSacado);
        p.CPFCNPJ = QString::fromLatin1(f.DocumentoSacado);
        p.EndRua = QStringLiteral("Rua das Flores");
        p.EndNumero = QStringLiteral("100");
        p.EndCompl = slot % 2 ? QStringLiteral("Sala 2") : QString();
        p.EndBairro = QStringLiteral("Centro");
        p.EndCidade = QStringLiteral("São Paulo");
        p.EndUF = QStringLiteral("SP");
        p.EndCEP = QStringLiteral("01001-000");
        p.Telefone = QStringLiteral("1133334444");
    }
}

void SlotsEmVolume(int quantidade, const TEnderecoVolume &endereco)
{
    for (int i = 1; i <= quantidade; ++i) {
        TVXBolDados &d = BolTitulos[i];
        d.NumeroDocumento = QString::number(100000 + i);
        d.DataDocumento = QDate(2026, 3, 16);
        // The remainder runs from 1 to 59 and then 0, so slot 1 is due on 2 April, slot 59 on 30
        // May and slot 60 back on 1 April.
        d.Vencimento = QDate(2026, 4, 1).addDays(i % 60);
        // With 100 raw units to the centavo, the base is R$ 100.00 and each slot adds 1.37
        // centavos: slot 1 has 1000137 raw, or 10001.37 centavos. Amounts are whole centavos just
        // at slots divisible by 100. The sum is an int and fits up to about 15 million slots.
        d.Valor = rtl::Currency::fromRaw(1000000 + 137 * i);
        TVXBolPessoa &p = d.Pagador;
        p.Nome = QStringLiteral("Comércio de Peças São João Ltda %1").arg(i);
        p.CPFCNPJ = i % 2 ? QStringLiteral("123.456.789-09") : QStringLiteral("11.222.333/0001-81");
        p.EndRua = QString::fromUtf8(endereco.Rua);
        p.EndNumero = QString::number(i);
        p.EndCompl = QStringLiteral("Sala 2");
        p.EndBairro = QString::fromUtf8(endereco.Bairro);
        p.EndCidade = QString::fromUtf8(endereco.Cidade);
        p.EndUF = QString::fromUtf8(endereco.UF);
        p.EndCEP = QString::fromUtf8(endereco.CEP);
    }
}

QString ConferirRemessa(const QString &banco, const QString &layout, const QByteArray &obtido)
{
    return teste::ConferirEsperado(QStringLiteral("boleto/remessa/%1_%2.rem").arg(banco, layout), obtido);
}

// The handlers hold a reference to `mensagens`, so the list must live as long as `respostas` may
// still answer a dialog. The title is captured by value because the loop's strings are gone once
// this returns.
void ColetarMensagens(ui::ModalAnswers &respostas, QStringList &mensagens)
{
    for (const QString &titulo :
         {QStringLiteral("Erro"), QStringLiteral("Concluído"), QStringLiteral("Aviso")})
        respostas.add(titulo, [&mensagens, titulo](QDialog &d) {
            const auto *m = d.findChild<QLabel *>(QStringLiteral("LblMens"));
            // Without a LblMens label the entry is the title and ": " alone, so the test still
            // sees that a dialog came up. The 1 returned below is QDialog::Accepted.
            mensagens << titulo + QStringLiteral(": ") + (m ? m->text() : QString());
            return 1;
        });
}

// ---- the test writer --------------------------------------------------------------------

TChamadas &Chamadas()
{
    // One record for the whole process, created at first use. Counters and failure switches carry
    // over from test to test, so a test that relies on them starts by assigning TChamadas{}.
    static TChamadas chamadas;
    return chamadas;
}

namespace {

using namespace cnab;

// Num and Txt take the first position, counted from 1, then the width and the index of the value;
// Fixo has its text in place of the index and Brancos has neither. Num(2, 7, 0) fills 2 to 8, so
// the next field starts at 9, and widening a field means moving those after it.
constexpr std::array kHeader400 = {Fixo(1, 1, "0"), Num(2, 7, 0),     Txt(9, 30, 1),
                                   Num(39, 14, 2),  Brancos(53, 342), Num(395, 6, 3)};
// Checked at compile time for length 400 and four values, indexes 0 to 3.
static_assert(RegistroValido(kHeader400, 400, 4));

// Indexes 0 to 12 follow the order of the array in the Detalhe part of PartesTeste400, so table
// and array change together. The blanks fill 182 to 394, right up to the sequence number.
constexpr std::array kDetalhe400 = {Fixo(1, 1, "1"), Num(2, 2, 0),      Num(4, 14, 1),  Txt(18, 25, 2),
                                    Num(43, 6, 3),   Num(49, 13, 4),    Num(62, 2, 5),  Num(64, 13, 6),
                                    Txt(77, 40, 7),  Txt(117, 40, 8),   Num(157, 8, 9), Txt(165, 15, 10),
                                    Txt(180, 2, 11), Brancos(182, 213), Num(395, 6, 12)};
static_assert(RegistroValido(kDetalhe400, 400, 13));

constexpr std::array kTrailer400 = {Fixo(1, 1, "9"), Brancos(2, 393), Num(395, 6, 0)};
static_assert(RegistroValido(kTrailer400, 400, 1));

constexpr std::array kHeaderArquivo240 = {
    Fixo(1, 3, "999"), Fixo(4, 4, "0000"), Fixo(8, 1, "0"), Brancos(9, 9), Fixo(18, 1, "2"), Num(19, 14, 0),
    Txt(33, 30, 1),    Num(63, 6, 2),      Num(69, 8, 3),   Num(77, 6, 4), Brancos(83, 158)};
static_assert(RegistroValido(kHeaderArquivo240, 240, 5));

constexpr std::array kHeaderLote240 = {Fixo(1, 3, "999"), Fixo(4, 4, "0001"), Fixo(8, 1, "1"),
                                       Fixo(9, 1, "R"),   Txt(10, 30, 0),     Brancos(40, 201)};
static_assert(RegistroValido(kHeaderLote240, 240, 1));

// Segmento240 brings the fields up to position 14 with values 0 and 1, the bank and the sequence
// number. Juntar appends the segment's own fields, which is why they start at position 15 and
// index 2.
constexpr auto kSegmentoP =
    Juntar(Segmento240("P", 0, 1), std::array{Txt(15, 20, 2), Num(35, 8, 3), Num(43, 15, 4), Num(58, 2, 5),
                                              Num(60, 15, 6), Brancos(75, 166)});
static_assert(RegistroValido(kSegmentoP, 240, 7));

constexpr auto kSegmentoQ = Juntar(
    Segmento240("Q", 0, 1), std::array{Num(15, 1, 2), Num(16, 15, 3), Txt(31, 40, 4), Txt(71, 40, 5),
                                       Num(111, 8, 6), Txt(119, 15, 7), Txt(134, 2, 8), Brancos(136, 105)});
static_assert(RegistroValido(kSegmentoQ, 240, 9));

constexpr auto kSegmentoR = Juntar(Segmento240("R", 0, 1), std::array{Num(15, 15, 2), Brancos(30, 211)});
static_assert(RegistroValido(kSegmentoR, 240, 3));

constexpr std::array kTrailerLote240 = {Fixo(1, 3, "999"), Fixo(4, 4, "0001"), Fixo(8, 1, "5"),
                                        Brancos(9, 9),     Num(18, 6, 0),      Brancos(24, 217)};
static_assert(RegistroValido(kTrailerLote240, 240, 1));

// The lot count is the fixed text 000001 because these files have a single lot; just the record
// total at 24 to 29 comes from the frame.
constexpr std::array kTrailerArquivo240 = {Fixo(1, 3, "999"), Fixo(4, 4, "9999"),    Fixo(8, 1, "9"),
                                           Brancos(9, 9),     Fixo(18, 6, "000001"), Num(24, 6, 0),
                                           Brancos(30, 211)};
static_assert(RegistroValido(kTrailerArquivo240, 240, 1));

template <size_t N, size_t M>
QString montar(const std::array<TCampoCNAB, N> &t, const std::array<QString, M> &v)
{
    return MontarRegistro(t, v);
}

QString especieTeste()
{
    return vxremessa::EspecieDoc(BolConfig.Titulo.EspecieDoc, QStringLiteral("DM|NP|NS|RC|DS|"),
                                 QStringLiteral("01|02|03|05|09"), QStringLiteral("01"));
}

// The failures a test asks of the writer, at the slot it names.
void falharNoSlotTeste(int slot)
{
    // Detalhe calls this before adding a record, so the named slot fails with none of its own
    // records in the file. Refusal and plain exception have separate switches because they take
    // different paths.
    if (Chamadas().RecusarNoSlot == slot)
        vxremessa::Recusar(QStringLiteral("Nosso número inválido no título %1!").arg(slot));
    if (Chamadas().LancarNoSlot == slot)
        throw rtl::Exception(QStringLiteral("Falha de teste no título %1").arg(slot));
}

bool camposObrigatoriosTeste()
{
    // Counted before the check, so a call refused over a blank Convenio counts as well.
    ++Chamadas().CamposObrigatorios;
    return vxremessa::Preenchido(BolConfig.Conta.Convenio,
                                 QStringLiteral("Preencha o Convênio nas configurações!"));
}

void geraRemessa400Teste(const QString &Arquivo, int NumeroRemessa)
{
    // Call, path and number are noted before anything is written, so a test can read them even
    // when a part raises halfway through.
    ++Chamadas().Remessas400;
    Chamadas().Arquivo = Arquivo;
    Chamadas().Numero = NumeroRemessa;
    vxremessa::GravarRemessa400(Arquivo, PartesTeste400(NumeroRemessa));
}

void geraRemessa240Teste(const QString &Arquivo, int NumeroRemessa)
{
    ++Chamadas().Remessas240;
    Chamadas().Arquivo = Arquivo;
    Chamadas().Numero = NumeroRemessa;
    vxremessa::GravarRemessa240(Arquivo, PartesTeste240(NumeroRemessa));
}

} // namespace

const TVXBolEscritorRemessa &EscritorTeste()
{
    static constexpr TVXBolEscritorRemessa escritor{"999", &camposObrigatoriosTeste, &geraRemessa400Teste,
                                                    &geraRemessa240Teste};
    return escritor;
}

// The frame runs these lambdas after this call has returned, so NumeroRemessa is captured by
// value. BolConfig is read when a part runs, so a setting changed in between takes effect.
vxremessa::TRemessa400 PartesTeste400(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa400 p;
    p.Header = [NumeroRemessa] {
        return montar(kHeader400, std::array{Numero(NumeroRemessa, 7), BolConfig.Cedente.Nome,
                                             Digitos(BolConfig.Cedente.CPFCNPJ), Numero(1, 6)});
    };
    p.Detalhe = [](int slot, TVXBolDados &t, TRegistros &r) {
        falharNoSlotTeste(slot);
        r.Adicionar(
            montar(kDetalhe400, std::array{QStringLiteral("0") + GetTipoInsc(t.Pagador.CPFCNPJ),
                                           Digitos(t.Pagador.CPFCNPJ), t.NumeroDocumento, Data6(t.Vencimento),
                                           Dinheiro(t.Valor, 13), especieTeste(),
                                           GetValorDesconto(slot, QStringLiteral("400")), t.Pagador.Nome,
                                           EnderecoPagador(t.Pagador, 40), Digitos(t.Pagador.EndCEP),
                                           t.Pagador.EndCidade, t.Pagador.EndUF, Numero(r.Proximo(), 6)}));
    };
    p.Trailer = [](int sequencia) { return montar(kTrailer400, std::array{Numero(sequencia, 6)}); };
    return p;
}

vxremessa::TRemessa240 PartesTeste240(int NumeroRemessa)
{
    using namespace vxremessa;
    TRemessa240 p;
    p.HeaderArquivo = [NumeroRemessa] {
        const QDateTime agora = Agora();
        return montar(kHeaderArquivo240,
                      std::array{Digitos(BolConfig.Cedente.CPFCNPJ), BolConfig.Cedente.Nome,
                                 Numero(NumeroRemessa, 6), Data8(agora.date()), Hora6(agora)});
    };
    p.HeaderLote = [] { return montar(kHeaderLote240, std::array{BolConfig.Cedente.Nome}); };
    p.Detalhe = [](int slot, TVXBolDados &t, TRegistros &r) {
        falharNoSlotTeste(slot);
        const QString banco = QStringLiteral("999");
        // Each segment is added before the next one asks Proximo for its number, so the order of
        // these three calls sets the sequence P, Q, R within the title.
        r.Adicionar(montar(kSegmentoP, std::array{banco, Numero(r.Proximo(), 5), t.NumeroDocumento,
                                                  Data8(t.Vencimento), Dinheiro(t.Valor, 15), especieTeste(),
                                                  GetValorDesconto(slot, QStringLiteral("240"))}));
        r.Adicionar(montar(
            kSegmentoQ, std::array{banco, Numero(r.Proximo(), 5), GetTipoInsc(t.Pagador.CPFCNPJ),
                                   Digitos(t.Pagador.CPFCNPJ), t.Pagador.Nome, EnderecoPagador(t.Pagador, 40),
                                   Digitos(t.Pagador.EndCEP), t.Pagador.EndCidade, t.Pagador.EndUF}));
        r.Adicionar(montar(kSegmentoR,
                           std::array{banco, Numero(r.Proximo(), 5), Dinheiro(bol_getvalorjuros(slot), 15)}));
    };
    p.TrailerLote = [](const TTotais240 &t) {
        return montar(kTrailerLote240, std::array{Numero(t.RegistrosLote(), 6)});
    };
    p.TrailerArquivo = [](const TTotais240 &t) {
        return montar(kTrailerArquivo240, std::array{Numero(t.RegistrosArquivo(), 6)});
    };
    return p;
}

TEscritorTesteNoBanco::TEscritorTesteNoBanco(const QString &banco) : m_banco(banco)
{
    vxboleto::setEscritorRemessa(banco, &EscritorTeste());
}

TEscritorTesteNoBanco::~TEscritorTesteNoBanco()
{
    // Clears the entry rather than putting back what stood there, so two guards for the same bank
    // must not overlap: the end of the inner one would also end the outer one.
    vxboleto::setEscritorRemessa(m_banco, nullptr);
}

} // namespace remessateste
