// Issuing boletos: the configuration and the run's data copied into the
// component's titles, the queue of a batch, the issue on printer, preview or
// PDF, and the program's printer over the component's report form.
#include "vx_boleto.h"

#include "raduboletofcfortesfr.h"

#include "platform/os/printers.h"
#include "platform/report/output.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "platform/ui/modal.h"
#include "vx_dialog.h"
#include "vx_previewfr.h"
#include "vx_string.h"
#include "vx_textfile.h"
#include "vx_trataerros.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace {

const QString kLocalPagPadraoEmitir = QStringLiteral("Pagável em qualquer banco até o vencimento");

void traceBoletoEmitir(const char *rotina, int linha)
{
    TraceExec(rotina, "BOLETO", linha);
}

// The function-local static is built on first use and returned by reference, so setCriarComponente
// writes the same object that NovoComponente reads.
vxboleto::TCriarComponente &criarComponente()
{
    static vxboleto::TCriarComponente criar;
    return criar;
}

std::unique_ptr<TRADuBoleto> NovoComponente()
{
    // A factory given through setCriarComponente takes precedence; without one a plain TRADuBoleto
    // is built.
    std::unique_ptr<TRADuBoleto> c =
        criarComponente() ? criarComponente()() : std::make_unique<TRADuBoleto>();
    c->ImprimirMensagemPadrao = false;
    return c;
}

// Digits of a CPF or CNPJ, typed with or without punctuation: 11 is a person.
TRADuPessoa PessoaDoDocumento(const QString &documento)
{
    // Any other count of digits, an empty document included, is taken as a company.
    return ExtractNumbers(documento).size() == 11 ? pFisica : pJuridica;
}

// The percentage of an amount, in money (rounded to the currency's four
// decimals, halves to even).
rtl::Currency Percentual(rtl::Currency valor, double percentual)
{
    // The rate itself becomes a Currency before the product: 2.5 turns into 0.0250, which on
    // 200.00 gives 5.00.
    return valor * rtl::Currency(percentual / 100.0);
}

// Several codes may share one type, as 8, 33 and 353 do for Santander. The result for an unknown
// code is cobNenhum, but callers test `suportado`.
TRADuTipoCobranca TipoCobrancaDoNumero(int numero, bool &suportado)
{
    static constexpr std::pair<int, TRADuTipoCobranca> kBancosEmitir[] = {
        {1, cobBancoDoBrasil}, {4, cobBancoDoNordeste}, {8, cobSantander},        {33, cobSantander},
        {353, cobSantander},   {21, cobBanestes},       {41, cobBanrisul},        {70, cobBRB},
        {85, cobBancoCECRED},  {97, cobCrediSIS},       {104, cobCaixaEconomica}, {105, cobCaixaSicob},
        {237, cobBradesco},    {320, cobBicBanco},      {341, cobItau},           {389, cobBancoMercantil},
        {399, cobHSBC},        {422, cobBancoSafra},    {748, cobSicred},         {756, cobBancoob},
    };
    for (const auto &[codigo, tipo] : kBancosEmitir)
        if (codigo == numero) {
            suportado = true;
            return tipo;
        }
    suportado = false;
    return cobNenhum;
}

// The printer of the boletos: BolImpressora when it names an installed one,
// then the printer called PrinterName (any letter case); -1 when there is none.
QString ImpressoraDoBoleto(const QString &nome)
{
    const QStringList impressoras = os::printerSystem().printerNames();
    // BolImpressora is an index into the installed list; out of range, it leaves the current
    // selection alone.
    if (BolImpressora >= 0 && BolImpressora < impressoras.size())
        os::selectPrinter(BolImpressora);
    // This search runs after the index, so a matching name wins over BolImpressora. A name that
    // matches nothing changes nothing.
    if (!nome.isEmpty())
        for (int i = 0; i < impressoras.size(); ++i)
            if (impressoras[i].compare(nome, Qt::CaseInsensitive) == 0) {
                os::selectPrinter(i);
                break;
            }
    // With neither choice made, the printer already selected in the system is used. The range test
    // turns a missing selection into an empty name, which Imprimir takes as "keep QPrinter's
    // default".
    const int escolhida = os::selectedPrinter();
    return escolhida >= 0 && escolhida < impressoras.size() ? impressoras[escolhida] : QString();
}

// The component's queue is emptied and the printer detached whatever the
// issue ends with.
class TFimEmissao
{
  public:
    // Both objects are held by reference and must outlive this guard.
    TFimEmissao(TRADuBoleto &fila, TRADuBoletoFCClass &impressora) : m_fila(fila), m_impressora(impressora) {}
    ~TFimEmissao()
    {
        m_fila.ListadeBoletos().Clear();
        // The queue is detached only from this issue's printer; another one attached to it stays.
        if (m_fila.RADuBoletoFC() == &m_impressora)
            m_fila.setRADuBoletoFC(nullptr);
        m_impressora.setRADuBoleto(nullptr);
    }
    // A copy would run the cleanup a second time, so copying is disabled.
    TFimEmissao(const TFimEmissao &) = delete;
    TFimEmissao &operator=(const TFimEmissao &) = delete;

  private:
    TRADuBoleto &m_fila;
    TRADuBoletoFCClass &m_impressora;
};

} // namespace

// ---- the safe PDF name ------------------------------------------------------------------

namespace vxboleto {

// Each ".." becomes one "_" first, then separators and control characters one by one: "../a/b.pdf"
// gives "_/a/b.pdf" and then "__a_b.pdf". A single dot stays, so the extension survives.
QString NomeArquivoSeguro(const QString &nome)
{
    QString s = nome;
    s.replace(QStringLiteral(".."), QStringLiteral("_"));
    for (QChar &c : s)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return s;
}

// Payer "LOJA AZUL" with document "123" gives "boletos/LOJA_AZUL_bol123.pdf" under the application
// folder. Only the file name is cleaned, since the folder part needs its separators.
QString ArquivoPDFTitulo(const QString &Pagador, const QString &NumeroDocumento)
{
    QString nome = Pagador;
    nome.replace(QLatin1Char(' '), QLatin1Char('_'));
    return TRADuBoletoFCClass::PastaAplicacao() + QStringLiteral("boletos/") +
           NomeArquivoSeguro(nome + QStringLiteral("_bol") + NumeroDocumento + QStringLiteral(".pdf"));
}

// Takes effect for components created from now on; an empty factory brings back the plain
// TRADuBoleto.
void setCriarComponente(TCriarComponente criar)
{
    criarComponente() = std::move(criar);
}

} // namespace vxboleto

// ---- filling the component --------------------------------------------------------------

void PreencheRADUConta(TRADuBoleto &Boleto, const TVXBolConta &Conta)
{
    traceBoletoEmitir("PreencheRADUConta", 300);
    int numero = 0;
    try {
        // The conversion drops leading zeros, so a configured "001" finds the table's 1.
        numero = rtl::StrToInt(Conta.Banco);
    } catch (const rtl::EConvertError &) {
        MsgErro(
            QStringLiteral("Erro"),
            QStringLiteral("Código do banco inválido (CFB_CONTA_BANCO): \"%1\". Corrija-o nas configurações!")
                .arg(Conta.Banco));
        rtl::Abort();
    }
    bool suportado = false;
    const TRADuTipoCobranca tipo = TipoCobrancaDoNumero(numero, suportado);
    if (!suportado) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Banco não suportado!"));
        rtl::Abort();
    }
    Boleto.Banco().setTipoCobranca(tipo);

    TRADuCedente &c = Boleto.Cedente();
    // Here and for the other settings tested with trimmed(), a blank one leaves the component's
    // own value in place.
    if (!Conta.Convenio.trimmed().isEmpty())
        c.Convenio = Conta.Convenio;
    // Code and check digit are joined into one text: "12345" and "6" give "123456". With a blank
    // code the digit is not used either.
    if (!Conta.Codigo.trimmed().isEmpty())
        c.CodigoCedente = Conta.Codigo + Conta.CodigoDV;
    // Agency and account are copied even when blank, unlike the optional settings around them.
    c.setAgencia(Conta.Agencia);
    c.AgenciaDigito = Conta.AgenciaDV;
    c.setConta(Conta.Conta);
    c.ContaDigito = Conta.ContaDV;
    if (!Conta.Modalidade.trimmed().isEmpty())
        c.Modalidade = Conta.Modalidade;
    if (!Conta.CodTransmissao.trimmed().isEmpty())
        c.CodigoTransmissao = Conta.CodTransmissao;
    // The configured "0" and "1" are positions in a choice, one below the component's values 1 and
    // 2. Any other text keeps the component's value.
    if (Conta.TipoDoc == QLatin1String("0"))
        c.TipoDocumento = 1;
    else if (Conta.TipoDoc == QLatin1String("1"))
        c.TipoDocumento = 2;
    if (Conta.TipoCarteira == QLatin1String("0"))
        c.TipoCarteira = tctSimples;
    else if (Conta.TipoCarteira == QLatin1String("1"))
        c.TipoCarteira = tctRegistrada;
    // The program issues the slips itself; BancoEmite is for the own writers.
    c.ResponEmissao = tbCliEmite;
    static constexpr TRADuCaracTitulo kCaracteristicas[] = {tcSimples, tcVinculada, tcCaucionada,
                                                            tcDescontada, tcVendor};
    // The text is used as an index into the table of five, so it must be exactly one character
    // from "0" to "4"; "3" gives tcDescontada. The size test comes first because an empty text has
    // no character to read.
    if (Conta.CaracTitulo.size() == 1 && Conta.CaracTitulo[0] >= QLatin1Char('0') &&
        Conta.CaracTitulo[0] <= QLatin1Char('4'))
        c.CaracTitulo = kCaracteristicas[Conta.CaracTitulo[0].unicode() - '0'];
}

void PreencheRADUBeneficiario(TRADuBoleto &Boleto, const TVXBolPessoa &Cedente)
{
    traceBoletoEmitir("PreencheRADUBeneficiario", 340);
    TRADuCedente &c = Boleto.Cedente();
    // Only the person type is derived from the digits; the document itself is passed on below as
    // it was typed.
    c.setTipoInscricao(PessoaDoDocumento(Cedente.CPFCNPJ));
    c.Nome = Cedente.Nome;
    c.setCNPJCPF(Cedente.CPFCNPJ);
    c.Logradouro = Cedente.EndRua;
    c.NumeroRes = Cedente.EndNumero;
    c.Complemento = Cedente.EndCompl;
    c.Bairro = Cedente.EndBairro;
    c.Cidade = Cedente.EndCidade;
    c.UF = Cedente.EndUF;
    c.CEP = Cedente.EndCEP;
    c.Telefone = Cedente.Telefone;
}

void PreencheRADUPagador(TRADuTitulo &Titulo, const TVXBolPessoa &Pagador)
{
    traceBoletoEmitir("PreencheRADUPagador", 360);
    // The payer object is dereferenced without a test, so the title must already own its Sacado
    // and that one its Endereco.
    TRADuSacado &s = *Titulo.Sacado;
    s.Pessoa = PessoaDoDocumento(Pagador.CPFCNPJ);
    s.NomeSacado = Pagador.Nome;
    s.CNPJCPF = Pagador.CPFCNPJ;
    s.Endereco->Logradouro = Pagador.EndRua;
    s.Endereco->Numero = Pagador.EndNumero;
    s.Endereco->Complemento = Pagador.EndCompl;
    s.Endereco->Bairro = Pagador.EndBairro;
    s.Endereco->Cidade = Pagador.EndCidade;
    s.Endereco->UF = Pagador.EndUF;
    s.Endereco->CEP = Pagador.EndCEP;
    s.Endereco->Fone = Pagador.Telefone;
}

// The order of the steps matters: the due date is settled before the dates counted from it, and
// the amounts are set before they are converted to money. The last parameter, where callers pass
// the bank code, is not used.
void PreencheRADUTitulo(TRADuTitulo &Titulo, const TVXBolTitulo &Padrao, const TVXBolDados &Dados,
                        const QString &)
{
    traceBoletoEmitir("PreencheRADUTitulo", 380);
    TRADuTitulo &t = Titulo;
    t.LocalPagamento = Padrao.LocalPag.trimmed().isEmpty() ? kLocalPagPadraoEmitir : Padrao.LocalPag;

    t.DataDocumento = Dados.DataDocumento;
    t.setVencimento(Dados.Vencimento);
    // The due date is never earlier than VenctoMin days after the document: issued on the 10th
    // with a minimum of 5, a due date of the 12th moves to the 15th. Without a valid document
    // date, addDays gives an invalid date and the due date stays.
    const QDate minimo = t.DataDocumento.addDays(Padrao.VenctoMin);
    if (minimo.isValid() && minimo > t.Vencimento())
        t.setVencimento(minimo);

    // One number feeds three fields: the document number, SeuNumero and the "nosso número".
    t.NumeroDocumento = Dados.NumeroDocumento;
    t.SeuNumero = Dados.NumeroDocumento;
    t.setCarteira(Padrao.Carteira);
    t.setNossoNumero(Dados.NumeroDocumento);

    if (!Padrao.EspecieDoc.trimmed().isEmpty())
        t.EspecieDoc = Padrao.EspecieDoc;
    if (!Padrao.EspecieMod.trimmed().isEmpty())
        t.Emissao->EspecieMod = Padrao.EspecieMod;
    // "0" stands for yes and "1" for no; other texts keep the title's default.
    if (Padrao.Aceite == QLatin1String("0"))
        t.Aceite = atSim;
    else if (Padrao.Aceite == QLatin1String("1"))
        t.Aceite = atNao;

    t.DataProcessamento = t.DataDocumento.addDays(Padrao.DataProcessamento);
    t.setValorDocumento(Dados.Valor);

    t.Mensagem = vxtextfile::splitLines(Padrao.Mensagem.trimmed());
    // The extra message follows on its own line. The outer trim drops the leading break when the
    // configured message is empty, so no blank line is printed above it.
    if (!BolConfig.MensagemExtra.trimmed().isEmpty())
        t.Mensagem = vxtextfile::splitLines((vxtextfile::joinLines(t.Mensagem).trimmed() +
                                             QStringLiteral("\r\n") + BolConfig.MensagemExtra.trimmed())
                                                .trimmed());

    if (!Padrao.Instrucao1.trimmed().isEmpty())
        t.Instrucao1 = Padrao.Instrucao1;
    if (!Padrao.Instrucao2.trimmed().isEmpty())
        t.Instrucao2 = Padrao.Instrucao2;
    if (!Padrao.Instrucao3.trimmed().isEmpty())
        t.Emissao->Instrucao3 = Padrao.Instrucao3;

    // The settings are offsets in days from the final due date, and zero means "not set". Interest
    // is the exception: with a ValorJuros and an offset of 0 the date is still filled, and equals
    // the due date.
    if (Padrao.DataDesconto != 0)
        t.DataDesconto = t.Vencimento().addDays(Padrao.DataDesconto);
    if (Padrao.DataJuros != 0 || Padrao.ValorJuros != 0)
        t.DataMoraJuros = t.Vencimento().addDays(Padrao.DataJuros);
    if (Padrao.DataProtesto != 0)
        t.setDataProtesto(t.Vencimento().addDays(Padrao.DataProtesto));
    if (Padrao.DataBaixa != 0)
        t.DataBaixa = t.Vencimento().addDays(Padrao.DataBaixa);

    // The discount is a percentage turned into money at once. Interest and fine are copied as
    // configured, and may be converted further down.
    if (Padrao.ValorDesconto != 0)
        t.ValorDesconto = Percentual(Dados.Valor, Padrao.ValorDesconto);
    if (Padrao.ValorJuros != 0)
        t.ValorMoraJuros = Padrao.ValorJuros;
    if (Padrao.ValorMulta != 0)
        t.PercentualMulta = Padrao.ValorMulta;

    if (Padrao.TipoDiasProtesto == QLatin1String("0"))
        t.setTipoDiasProtesto(diCorridos);
    else if (Padrao.TipoDiasProtesto == QLatin1String("1"))
        t.setTipoDiasProtesto(diUteis);

    if (Padrao.ConverteJurosMoeda) {
        // For 1000.00 with interest 1 and fine 2 this gives 10.00 and 20.00. The interest replaces
        // the title's value, while PercentualMulta remains a percentage and the fine's money goes
        // only into the message.
        const rtl::Currency juros = Percentual(t.ValorDocumento(), t.ValorMoraJuros);
        const rtl::Currency multa = Percentual(t.ValorDocumento(), t.PercentualMulta);
        t.ValorMoraJuros = juros.toDouble();
        // The placeholders are replaced only in this branch; without the conversion they stay in
        // the message as written.
        QString texto = vxtextfile::joinLines(t.Mensagem);
        texto.replace(QStringLiteral("[JUROSVALOR]"), rtl::CurrencyText(juros.toDouble()),
                      Qt::CaseInsensitive);
        texto.replace(QStringLiteral("[MULTAVALOR]"), rtl::CurrencyText(multa.toDouble()),
                      Qt::CaseInsensitive);
        t.Mensagem = vxtextfile::splitLines(texto);
    }
}

// ---- the queue and the issue ------------------------------------------------------------

void bol_addprecarga(const TVXBolDados &Dados, int Codigo)
{
    traceBoletoEmitir("bol_addprecarga", 450);
    // Must come first: the fills below read BolConfig, which this call loads for Codigo.
    bol_lerconfig(Codigo);
    TRADuBoleto &b = BolComponente();
    TRADuTitulo &t = *b.CriarTituloNaLista();
    // The component has a single bank and beneficiary for the whole queue, so each call writes
    // them again from its own configuration.
    PreencheRADUConta(b, BolConfig.Conta);
    PreencheRADUBeneficiario(b, BolConfig.Cedente);
    PreencheRADUPagador(t, Dados.Pagador);
    PreencheRADUTitulo(t, BolConfig.Titulo, Dados, BolConfig.Conta.Banco);
    t.OcorrenciaOriginal.Tipo = toRemessaRegistrar;
}

void bol_limpar()
{
    traceBoletoEmitir("bol_limpar", 470);
    // The entries stay in BolTitulos with their payers; only dates, amount and number are reset.
    // The component's titles, in contrast, are removed.
    for (TVXBolDados &d : BolTitulos) {
        d.DataDocumento = QDate();
        d.Vencimento = QDate();
        d.Valor = rtl::Currency();
        d.NumeroDocumento.clear();
    }
    BolComponente().ListadeBoletos().Clear();
}

// Two ways lead to the printer: titles queued by bol_addprecarga are issued together, and only
// with an empty queue is a single title built from Dados. With a queue, Dados serves just for the
// default PDF name.
void bol_emitir(const TVXBolDados &Dados, int Codigo, bool GerarPDF, const QString &Arquivo, bool Direto)
{
    traceBoletoEmitir("bol_emitir", 500);
    TRADuBoleto &fila = BolComponente();
    // Nothing of a failed issue stays queued for the next one.
    struct TLimparFila
    {
        // Declared before the configuration is read, so the queue is also emptied on the early
        // return and on any exception below.
        TRADuBoleto &fila;
        ~TLimparFila() { fila.ListadeBoletos().Clear(); }
    } limpar{fila};

    bol_lerconfig(Codigo);
    const QString layout = BolConfig.ComponenteBol;

    QString arquivo = Arquivo;
    if (GerarPDF) {
        if (arquivo.trimmed().isEmpty())
            arquivo = vxboleto::ArquivoPDFTitulo(Dados.Pagador.Nome, Dados.NumeroDocumento);
        // A bare file name resolves to the current folder. mkpath creates missing parents and also
        // succeeds when the folder exists.
        const QString pasta = QFileInfo(arquivo).absolutePath();
        if (!QDir().mkpath(pasta))
            throw rtl::Exception(QStringLiteral("Não foi possível criar a pasta \"%1\"").arg(pasta));
    }

    // Other layouts are not issued here: the call ends without output, with the queue cleared by
    // `limpar`.
    if (!layout.startsWith(QLatin1String("RADU")))
        return;

    // Locals are destroyed in reverse order, so `fim` detaches the printer while both the printer
    // and this component still exist. Keep the three declarations in this order.
    std::unique_ptr<TRADuBoleto> proprio = NovoComponente();
    TVX_RADuBoletoFCFortes impressora;
    const TFimEmissao fim(fila, impressora);

    if (layout == QLatin1String("RADUE"))
        impressora.LayOut = lPadraoEntrega;
    else if (layout == QLatin1String("RADUC"))
        impressora.LayOut = lCarne;
    else
        impressora.LayOut = lPadrao;
    // A missing banner is left out here, so the boleto is issued without one.
    if (QFileInfo::exists(BolArquivoBanner))
        impressora.ArquivoBanner = BolArquivoBanner;
    // A PDF shows neither preview nor printer dialog; otherwise Direto switches both off together.
    impressora.MostrarPreview = GerarPDF ? false : !Direto;
    impressora.MostrarSetup = GerarPDF ? false : !Direto;
    impressora.setNomeArquivo(arquivo);
    impressora.setDirLogo(TRADuBoletoFCClass::PastaAplicacao() + QStringLiteral("LOGOBOLETO/"));
    impressora.Filtro = GerarPDF ? fiPDF : fiNenhum;

    TListadeBoletos &titulos = fila.ListadeBoletos();
    if (titulos.Count() > 0) {
        // Three queued titles are numbered 1 of 3, 2 of 3 and 3 of 3.
        for (int i = 0; i < titulos.Count(); ++i) {
            titulos[i].setParcela(i + 1);
            titulos[i].setTotalParcelas(titulos.Count());
        }
        impressora.setRADuBoleto(&fila);
        fila.Imprimir();
        return;
    }

    PreencheRADUConta(*proprio, BolConfig.Conta);
    PreencheRADUBeneficiario(*proprio, BolConfig.Cedente);
    // The title is filled outside the list and added when complete; the move below leaves `titulo`
    // empty, so it can't be used after Add.
    auto titulo = std::make_unique<TRADuTitulo>(proprio.get());
    PreencheRADUPagador(*titulo, Dados.Pagador);
    titulo->setParcela(1);
    titulo->setTotalParcelas(1);
    PreencheRADUTitulo(*titulo, BolConfig.Titulo, Dados, BolConfig.Conta.Banco);
    titulo->OcorrenciaOriginal.Tipo = toRemessaRegistrar;
    proprio->ListadeBoletos().Add(std::move(titulo));
    impressora.setRADuBoleto(proprio.get());
    proprio->Imprimir();
}

double bol_getvalorjuros(int Indice)
{
    traceBoletoEmitir("bol_getvalorjuros", 560);
    const TVXBolTitulo &t = BolConfig.Titulo;
    // With conversion on, the result is money for that title: 2 percent of 500.00 gives 10.
    // Otherwise it is the configured number and Indice plays no part.
    if (t.ConverteJurosMoeda)
        return Percentual(BolTitulos.Item(Indice).Valor, t.ValorJuros).toDouble();
    return t.ValorJuros;
}

QString bol_getlinhainstrucao(int Linha, int Largura)
{
    traceBoletoEmitir("bol_getlinhainstrucao", 570);
    // The message is the configuration's, the same for every title of a
    // file: it is split again only when it changes.
    struct TLinhasMensagem
    {
        QString Mensagem, Extra;
        QStringList Linhas;
        bool Feitas = false;
    };
    // One cache per thread, so no lock is needed around it.
    static thread_local TLinhasMensagem ultimas;
    // Feitas forces the first split, since two empty texts would otherwise match the fresh cache.
    if (!ultimas.Feitas || ultimas.Mensagem != BolConfig.Titulo.Mensagem ||
        ultimas.Extra != BolConfig.MensagemExtra) {
        ultimas.Mensagem = BolConfig.Titulo.Mensagem;
        ultimas.Extra = BolConfig.MensagemExtra;
        // The "\r" separates the two texts; when either is empty, the trim removes it.
        ultimas.Linhas =
            vxtextfile::splitLines((ultimas.Mensagem + QLatin1Char('\r') + ultimas.Extra).trimmed());
        ultimas.Feitas = true;
    }
    const QStringList &linhas = ultimas.Linhas;
    // Linha counts from 1; a number outside the message gives an empty text, aligned to Largura
    // like the rest.
    const QString linha = Linha >= 1 && Linha <= linhas.size() ? linhas[Linha - 1] : QString();
    return AlinhaEsquerda(linha, Largura, QStringLiteral(" "));
}

// ---- the program's printer --------------------------------------------------------------

void TVX_RADuBoletoFCFortes::Imprimir()
{
    traceBoletoEmitir("TVX_RADuBoletoFCFortes.Imprimir", 600);
    TRADuBoletoFCClass::Imprimir();

    // The report is reached through this local form, so each branch below must finish with
    // `relatorio` before the method returns.
    TRADuBoletoFCFortesFr form(*this);
    vxreport::Report &relatorio = form.RelatorioDoLayout();
    form.txtLinhaDigitavel->autoSize = true;
    form.txtLinhaDigitavelCarne->autoSize = true;

    if (!ArquivoBanner.isEmpty() && QFileInfo::exists(ArquivoBanner)) {
        // The heights given here are provisional; they are replaced once the picture is loaded, so
        // a picture 100 high gives a band of 104.
        vxreport::Band *faixa = relatorio.addBand(vxreport::BandType::PageHeader, 24);
        faixa->name = QStringLiteral("rlbBanner");
        auto *imagem = faixa->add<vxreport::Image>();
        imagem->name = QStringLiteral("imgBanner");
        imagem->left = 0;
        imagem->top = 2;
        imagem->height = 20;
        if (!imagem->load(ArquivoBanner))
            throw rtl::Exception(
                QStringLiteral("O arquivo \"%1\" não contém uma imagem válida").arg(ArquivoBanner));
        // The picture at its own size; the band keeps 2 units above and below it.
        imagem->width = imagem->picture.width();
        imagem->height = imagem->picture.height();
        faixa->height = imagem->height + 4;
    }

    // The call also selects the printer in the system, which is why it runs before the preview as
    // well.
    const QString nomeImpressora = ImpressoraDoBoleto(PrinterName);

    switch (Filtro) {
    case fiNenhum:
        if (MostrarPreview) {
            preview_tipoemail = QStringLiteral("boleto");
            preview_visualizar(relatorio);
            return;
        }
        {
            // Pages are laid out before the printer is set up, so choices in the dialog don't
            // change the pagination.
            const vxreport::PreparedReport paginas = relatorio.prepare();
            QPrinter printer(QPrinter::HighResolution);
            if (!nomeImpressora.isEmpty())
                printer.setPrinterName(nomeImpressora);
            // A count of zero or less still prints one copy.
            printer.setCopyCount(std::max(1, NumCopias()));
            printer.setDocName(QStringLiteral("boleto"));
            if (MostrarSetup) {
                // The dialog works on the same QPrinter, so the user's changes apply to the print
                // below; cancelling prints nothing.
                QPrintDialog dialogo(&printer);
                if (ui::execModal(dialogo) != QDialog::Accepted)
                    return;
            }
            vxreport::printReport(paginas, printer);
        }
        return;
    case fiPDF:
        // bol_emitir has already set this name and created its folder.
        vxreport::savePdf(relatorio.prepare(), NomeArquivo());
        return;
    case fiHTML:
        vxreport::saveHtml(relatorio.prepare(), NomeArquivo());
        return;
    // Any other filter produces no output and no error.
    default:
        return;
    }
}
