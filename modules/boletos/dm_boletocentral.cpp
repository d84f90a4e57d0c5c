/*
 * Carries out the boleto commands on the cash-book entries: numbering, issuing, queueing, batch
 * runs, billing of contracts, and remittance and return files. A call enters through BoletoCentral
 * or the registered entry point and reaches Executar, which picks the mode; larger modes call
 * Executar again for each entry. The modes share the current records of CAI, CON and CRT and the
 * global BolConfig, so moving a cursor or loading another configuration changes what the next step
 * sees. For a single title the order is: check the entry and open its customer, load the
 * configuration, raise the due date, then build the title data.
 */
#include "dm_boletocentral.h"

#include "vx_boleto.h"
#include "vx_boleto_remessa.h"
#include "vx_boletoretorno.h"

#include "dm.h"
#include "entrypoints.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_previewfr.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QVariantMap>

#include <vector>

namespace {

void traceCentral(const char *rotina, int linha)
{
    // traceCentral("BoletoCentral", 600) records "TDM.BoletoCentral" with the mark "BOLETO600".
    TraceExec(QStringLiteral("TDM.") + QLatin1String(rotina), QStringLiteral("BOLETO%1").arg(linha));
}

void erroCentral(const QString &mensagem)
{
    MsgErro(QStringLiteral("Erro"), mensagem);
}

// The messages of a failed choice of configuration; false for them.
bool configuracaoEscolhida(int codigo)
{
    // Just -3, -2 and -1 count as failures. Any other code, 0 included, is accepted as a chosen
    // configuration.
    switch (codigo) {
    case -3:
        erroCentral(QStringLiteral("Ocorreu um erro ao selecionar a configuração!"));
        return false;
    case -2:
        erroCentral(QStringLiteral("Processo cancelado!"));
        return false;
    case -1:
        erroCentral(bol_msgsemconfig());
        return false;
    default:
        return true;
    }
}

// Lives for one command and keeps a reference to the data module, which must outlive it. Apart
// from m_pdfsDaRodada it has no state of its own: the steps pass data through the current dataset
// records and BolConfig.
class TBoletoCentral
{
  public:
    explicit TBoletoCentral(TDM &dm) : m_dm(dm) {}

    // Runs one mode; false when a message or a refusal ended it.
    bool Executar(const QString &Modo, bool Direto, bool GerarPDF, bool SemPergunta, bool NomearPDF);

  private:
    // These accessors return the live field of the current record, so a value read before a Next,
    // Locate or reopening does not describe the record after it.
    vxdb::Field &cai(const char *campo) const { return m_dm.CAI.FieldByName(QLatin1String(campo)); }
    vxdb::Field &con(const char *campo) const { return m_dm.CON.FieldByName(QLatin1String(campo)); }
    vxdb::Field &crt(const char *campo) const { return m_dm.CRT.FieldByName(QLatin1String(campo)); }
    void gravarCAI() { VXDBManager()->PostDataSet(&m_dm.CAI); }

    QDate DataServidor() const;
    rtl::Currency ValorDoLancamento() const;
    bool AbrirCliente(int cliente);
    bool VerificacoesComuns();
    void PisoDoVencimento();
    void NumerarLancamento(int codigo);
    TVXBolDados Montar(const QString &Documento, rtl::Currency Valor, const QDate &Vencimento) const;
    QString GetPDFName(bool NomearPDF) const;
    QString NomeLivreNaRodada(const QString &pdf) const;
    static QString SoNumeros(const QString &Texto);

    bool Dados();
    bool DadosSel();
    bool Emitir(bool Direto, bool GerarPDF, bool SemPergunta, bool NomearPDF);
    bool PreCarga();
    bool Todos(bool GerarPDF, bool SemPergunta);
    bool Contratos();
    bool Remessa();

    TDM &m_dm;
    // The PDF files a "TODOS" run has written so far; null outside a run.
    QSet<QString> *m_pdfsDaRodada = nullptr;
};

// Modes are compared exactly, including upper case. An unknown or empty mode does nothing and
// still returns true.
bool TBoletoCentral::Executar(const QString &Modo, bool Direto, bool GerarPDF, bool SemPergunta,
                              bool NomearPDF)
{
    traceCentral("BoletoCentral", 600);
    if (Modo == QLatin1String("DADOS"))
        return Dados();
    if (Modo == QLatin1String("DADOSSEL"))
        return DadosSel();
    if (Modo == QLatin1String("EMITIR"))
        return Emitir(Direto, GerarPDF, SemPergunta, NomearPDF);
    if (Modo == QLatin1String("PRECARGA"))
        return PreCarga();
    if (Modo == QLatin1String("TODOS"))
        return Todos(GerarPDF, SemPergunta);
    if (Modo == QLatin1String("CONTRATOS"))
        return Contratos();
    if (Modo == QLatin1String("REMESSA"))
        return Remessa();
    if (Modo == QLatin1String("RETORNO")) {
        // The return import receives the dataset and the column names to work with; no result is
        // read back from it.
        bol_retorno(m_dm.CAI, QStringLiteral("CAI_DOCUMENTO"), QStringLiteral("CAI_CREDITO"),
                    QStringLiteral("CAI_PAGAMENTO"), QStringLiteral("CAIXA.CFB_CODIGO"));
        return true;
    }
    return true;
}

// ---- shared pieces ----------------------------------------------------------------------

QDate TBoletoCentral::DataServidor() const
{
    // Read each time: a long session crosses midnight.
    return VXDBManager()
        ->GetValueVariant(QStringLiteral("DATA"), QStringLiteral("SELECT DATA FROM SP_SERVERDATE"))
        .toDate();
}

rtl::Currency TBoletoCentral::ValorDoLancamento() const
{
    // A credit of 150.00 with a debit of 20.00 gives a title of 130.00.
    return cai("CAI_CREDITO").AsCurrency() - cai("CAI_DEBITO").AsCurrency();
}

bool TBoletoCentral::AbrirCliente(int cliente)
{
    // Reopens CON for this one customer, replacing whatever it held. Montar reads the payer from
    // there, so this has to run before it.
    m_dm.DataCase.OpenDataSetSQL(QStringLiteral("CON"),
                                 QStringLiteral("WHERE CON_CODIGO = :CON_CODIGO_BOLETO"), 0,
                                 {{QStringLiteral("CON_CODIGO_BOLETO"), cliente}});
    return !m_dm.CON.IsEmpty();
}

// Checks value, customer and number in that order, and stops at the first refusal. On success CON
// is left open on the entry's customer, which Emitir and PreCarga rely on when they call Montar.
// It may also write to the entry, because a missing number is assigned here.
bool TBoletoCentral::VerificacoesComuns()
{
    traceCentral("BoletoCentral.VerificacoesComuns", 610);
    // A default Currency is zero, so an entry whose debit equals its credit is refused as well.
    if (ValorDoLancamento() <= rtl::Currency()) {
        erroCentral(QStringLiteral("O valor deve ser maior que zero!"));
        return false;
    }
    const int cliente = cai("CON_CODIGO").AsInteger();
    // A zero code is caught before the query, so CON is not reopened for it.
    if (cliente == 0 || !AbrirCliente(cliente)) {
        erroCentral(QStringLiteral("É necessário indicar o cliente!"));
        return false;
    }
    if (cai("CAI_DOCUMENTO").AsString().trimmed().isEmpty()) {
        // Dados only fills fields, so the record must be in edit mode first. Afterwards the edit
        // is either saved or cancelled, and the entry never stays half changed by a refused
        // choice.
        m_dm.CAI.Edit();
        if (Dados())
            gravarCAI();
        else
            m_dm.CAI.Cancel();
        // Read again from the record, because a cancelled choice of configuration leaves the
        // number blank.
        if (cai("CAI_DOCUMENTO").AsString().trimmed().isEmpty()) {
            erroCentral(QStringLiteral("O número não pode estar em branco!"));
            return false;
        }
    }
    return true;
}

// Raises a missing or too early due date to the server's date plus VenctoMin days. With VenctoMin
// 3 on the 10th, a due date of the 11th becomes the 13th, while the 13th or later is kept. The
// minimum comes from BolConfig, so the entry's configuration must be loaded before the call.
void TBoletoCentral::PisoDoVencimento()
{
    const QDate minimo = DataServidor().addDays(BolConfig.Titulo.VenctoMin);
    if (!cai("CAI_VENCIMENTO").IsNull() && cai("CAI_VENCIMENTO").AsDate() >= minimo)
        return;
    m_dm.CAI.Edit();
    cai("CAI_VENCIMENTO").setAsDate(minimo);
    // Saved to the entry itself, so the title and the cash book carry the same due date.
    gravarCAI();
}

// Steps shared by "DADOS" and "DADOSSEL" on the entry under edit.
void TBoletoCentral::NumerarLancamento(int codigo)
{
    // Needs the record in edit or insert mode, and leaves saving to the caller.
    cai("CAI_DOCUMENTO").setAsString(QString::number(bol_numero(true, codigo)));
    cai("CAI_IMPRESSAO").setAsDate(DataServidor());
    cai("CAI_FORMA").setAsString(QStringLiteral("BOLETO"));
    const QString conta = bol_conta(codigo);
    // The configuration's account wins over the one in the entry. When the configuration has none,
    // the entry keeps its own, and "CAIXA" is used when both are blank.
    if (!conta.trimmed().isEmpty())
        cai("CAI_PLANO").setAsString(conta);
    else if (cai("CAI_PLANO").AsString().trimmed().isEmpty())
        cai("CAI_PLANO").setAsString(QStringLiteral("CAIXA"));
    // Ties the entry to the configuration that numbered it; Emitir and PreCarga load their
    // settings from this code.
    cai("CFB_CODIGO").setAsInteger(codigo);
}

// Copies the title and its payer into a plain structure without changing any record. The payer
// comes from the current CON record and the choice of name from BolConfig, so both must already
// belong to this entry.
TVXBolDados TBoletoCentral::Montar(const QString &Documento, rtl::Currency Valor,
                                   const QDate &Vencimento) const
{
    traceCentral("BoletoCentral.Montar", 620);
    TVXBolDados d;
    d.DataDocumento = rtl::Date();
    d.Vencimento = Vencimento;
    d.Valor = Valor;
    d.NumeroDocumento = Documento;
    TVXBolPessoa &p = d.Pagador;
    // RazaoPag 0 prints CON_RAZAO; any other value prints CON_NOME.
    p.Nome = BolConfig.RazaoPag == 0 ? con("CON_RAZAO").AsString() : con("CON_NOME").AsString();
    p.CPFCNPJ = SoNumeros(con("CON_CPF").AsString());
    p.Telefone = con("CON_FONE1").AsString();
    // The billing address is used as a whole as soon as its street is filled in. A blank billing
    // city then stays blank instead of being taken from the normal address, so two addresses are
    // never mixed.
    const bool cobranca = !con("CON_COBENDERECO").AsString().trimmed().isEmpty();
    auto endereco = [&](const char *normal, const char *cobr) {
        return cobranca ? con(cobr).AsString() : con(normal).AsString();
    };
    p.EndRua = endereco("CON_ENDERECO", "CON_COBENDERECO");
    p.EndNumero = endereco("CON_ENDNUMERO", "CON_COBENDNUMERO");
    p.EndCompl = endereco("CON_COMPLEMENTO", "CON_COBCOMPLEMENTO");
    p.EndBairro = endereco("CON_BAIRRO", "CON_COBBAIRRO");
    p.EndCidade = endereco("CON_CIDADE", "CON_COBCIDADE");
    p.EndUF = endereco("CON_UF", "CON_COBUF");
    p.EndCEP = SoNumeros(endereco("CON_CEP", "CON_COBCEP"));
    d.ValorDesconto = rtl::Currency();
    return d;
}

QString TBoletoCentral::GetPDFName(bool NomearPDF) const
{
    // An empty result tells Emitir to ask ArquivoPDFTitulo for a name instead.
    if (!NomearPDF)
        return QString();
    // The customer's name as stored, blanks included; only what would leave
    // the folder is cleaned.
    return TRADuBoletoFCClass::PastaAplicacao() + QStringLiteral("boletos/") +
           vxboleto::NomeArquivoSeguro(cai("CON_NOME").AsString() + QLatin1Char('_') +
                                       cai("CAI_DOCUMENTO").AsString() + QStringLiteral(".pdf"));
}

// Two boletos of one run never share a file: entries of two boleto accounts
// may carry the same number for the same customer. The first keeps the usual
// name; a later one adds its account's description (or, failing that, a count).
QString TBoletoCentral::NomeLivreNaRodada(const QString &pdf) const
{
    // Outside a run, or for a name not yet used in it, the path passes through unchanged. Files
    // left by earlier runs are not considered.
    if (!m_pdfsDaRodada || pdf.isEmpty() || !m_pdfsDaRodada->contains(pdf))
        return pdf;
    const QFileInfo info(pdf);
    const QString pasta = info.path() + QLatin1Char('/');
    // Removes only the last extension, so dots in a customer's name survive: "A.B_12.pdf" gives
    // "A.B_12".
    const QString base = info.completeBaseName();
    // Looks up the configuration now in BolConfig, so the entry's own one must be loaded by then;
    // Emitir does that.
    QString conta = VXDBManager()
                        ->GetValueVariant(QStringLiteral("CFB_DESCRICAO"),
                                          QStringLiteral("SELECT CFB_DESCRICAO FROM CONFIGBOLETO WHERE "
                                                         "CFB_CODIGO = %1")
                                              .arg(BolConfig.Codigo))
                        .toString()
                        .trimmed();
    conta.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString nome = conta.isEmpty() ? QString()
                                   : pasta + vxboleto::NomeArquivoSeguro(base + QLatin1Char('_') + conta +
                                                                         QStringLiteral(".pdf"));
    // Entered when there is no description or when the described name is taken too. With
    // "X_12.pdf" used and no description, it tries "X_12_2.pdf", then "X_12_3.pdf", until one is
    // free.
    for (int n = 2; nome.isEmpty() || m_pdfsDaRodada->contains(nome); ++n)
        nome = pasta + vxboleto::NomeArquivoSeguro(base + QLatin1Char('_') + QString::number(n) +
                                                   QStringLiteral(".pdf"));
    return nome;
}

QString TBoletoCentral::SoNumeros(const QString &Texto)
{
    return ExtractNumbers(Texto, false);
}

// ---- the modes ------------------------------------------------------------------------

bool TBoletoCentral::Dados()
{
    traceCentral("BoletoCentral.DADOS", 630);
    // The choice comes before any field is written, so a refusal leaves the entry's values as they
    // were.
    const int codigo = bol_selconfig();
    if (!configuracaoEscolhida(codigo))
        return false;
    NumerarLancamento(codigo);
    // Marks a newly numbered entry with 1; Remessa sets it to 0 once a file has been written. A
    // value already present is kept.
    if (cai("CAI_REMESSAGERADA").IsNull())
        cai("CAI_REMESSAGERADA").setAsInteger(1);
    return true;
}

bool TBoletoCentral::DadosSel()
{
    traceCentral("BoletoCentral.DADOSSEL", 640);
    // Uses whatever configuration is in BolConfig, so callers run bol_lerconfig first.
    NumerarLancamento(BolConfig.Codigo);
    return true;
}

// Issues the current entry to the printer, the preview or a PDF. The checks come before the
// question, so the user is not asked about an entry that would be refused.
bool TBoletoCentral::Emitir(bool Direto, bool GerarPDF, bool SemPergunta, bool NomearPDF)
{
    traceCentral("BoletoCentral.EMITIR", 650);
    if (!VerificacoesComuns())
        return false;
    if (!SemPergunta && MsgPergunta(QStringLiteral("Imprimir boleto"),
                                    QStringLiteral("Deseja emitir o boleto bancário?")) != 1)
        return false;
    // Read after the checks, since numbering the entry there may have just set this code.
    const int codigo = cai("CFB_CODIGO").AsInteger();
    // Has to precede the due date and the title data, which use VenctoMin and RazaoPag from the
    // loaded configuration.
    bol_lerconfig(codigo);
    PisoDoVencimento();
    const TVXBolDados dados =
        Montar(cai("CAI_DOCUMENTO").AsString(), ValorDoLancamento(), cai("CAI_VENCIMENTO").AsDate());
    BolImpressora = LoadConfig(QStringLiteral("GERAL"), QStringLiteral("IMPRESSORABOLETO"), 0).toInt();
    // BolConfig is shared between calls, so the text of the previous entry must go before this
    // one's observation, if there is one, takes its place.
    BolConfig.MensagemExtra.clear();
    const QString obs = cai("CAI_OBS").AsString();
    if (!obs.trimmed().isEmpty())
        BolConfig.MensagemExtra = obs;
    QString pdf = GetPDFName(NomearPDF);
    // A PDF needs a path even when NomearPDF is false, so one is made from the payer's name and
    // the number.
    if (GerarPDF && pdf.trimmed().isEmpty())
        pdf = vxboleto::ArquivoPDFTitulo(dados.Pagador.Nome, dados.NumeroDocumento);
    if (GerarPDF) {
        // During a batch the name is made unique and noted at once, so that the next entry sees it
        // as taken.
        pdf = NomeLivreNaRodada(pdf);
        if (m_pdfsDaRodada)
            m_pdfsDaRodada->insert(pdf);
    }
    bol_emitir(dados, codigo, GerarPDF, pdf, Direto);
    return true;
}

bool TBoletoCentral::PreCarga()
{
    traceCentral("BoletoCentral.PRECARGA", 660);
    // A queued title carries no other entry's observation.
    BolConfig.MensagemExtra.clear();
    if (!VerificacoesComuns())
        return false;
    // Reached with 0 when the entry already had a number but names no account, because numbering
    // would have filled in the code.
    if (cai("CFB_CODIGO").AsInteger() == 0) {
        const int codigo = bol_selconfig();
        if (!configuracaoEscolhida(codigo))
            rtl::Abort();
        m_dm.CAI.Edit();
        // An issue date already on the entry is kept.
        if (cai("CAI_IMPRESSAO").IsNull())
            cai("CAI_IMPRESSAO").setAsDate(DataServidor());
        cai("CFB_CODIGO").setAsInteger(codigo);
        gravarCAI();
    }
    const int codigo = cai("CFB_CODIGO").AsInteger();
    bol_lerconfig(codigo);
    PisoDoVencimento();
    bol_addprecarga(
        Montar(cai("CAI_DOCUMENTO").AsString(), ValorDoLancamento(), cai("CAI_VENCIMENTO").AsDate()), codigo);
    return true;
}

// Walks all listed entries. With GerarPDF each one is issued as its own file during the walk;
// otherwise they are queued and printed together at the end. The walk starts by moving CAI to its
// first record, so the caller's position is lost.
bool TBoletoCentral::Todos(bool GerarPDF, bool SemPergunta)
{
    traceCentral("BoletoCentral.TODOS", 670);
    BolConfig.MensagemExtra.clear();
    const QString pasta = TRADuBoletoFCClass::PastaAplicacao() + QStringLiteral("boletos/");
    if (GerarPDF)
        QDir().mkpath(pasta);
    if (!SemPergunta) {
        const int resposta =
            GerarPDF ? MsgPergunta(QStringLiteral("Salvar boletos"),
                                   QStringLiteral("Os boletos serão salvos em arquivos PDF na pasta ") +
                                       QDir::toNativeSeparators(pasta) + QStringLiteral(".") +
                                       QLatin1Char('\n') + QStringLiteral("Deseja salvar os boletos agora?"))
                     : MsgPergunta(QStringLiteral("Imprimir boletos"),
                                   QStringLiteral("Deseja emitir os boletos?"));
        if (resposta != 1)
            return false;
    }
    // What a run that stops early queued is not printed by the next issue.
    struct TFilaDaRodada
    {
        // Stays false on an early return or an exception, so the destructor empties the queue in
        // both cases.
        bool concluida = false;
        ~TFilaDaRodada()
        {
            if (!concluida)
                BolComponente().ListadeBoletos().Clear();
        }
    } fila;
    // The files written by this run, so that none is written over by another.
    QSet<QString> pdfs;
    m_pdfsDaRodada = &pdfs;
    // Clears the member on every way out, because it points to a local set. Being declared after
    // pdfs, this guard is destroyed before it, and the pointer never refers to a dead set.
    struct TFimDaRodada
    {
        QSet<QString> *&pdfs;
        ~TFimDaRodada() { pdfs = nullptr; }
    } fim{m_pdfsDaRodada};

    // The configuration chosen for the entries that name none, asked once.
    int codigo = 0;
    // The last entry given a boleto: the queue is printed from it.
    vxdb::DataSet::Bookmark ultimo = 0;
    m_dm.CAI.FetchAll();
    m_dm.CAI.First();
    while (!m_dm.CAI.Eof()) {
        // One entry without a positive value or a customer ends the whole run. The queue is then
        // emptied, while PDFs already written stay on disk.
        if (ValorDoLancamento() <= rtl::Currency() || cai("CON_CODIGO").AsInteger() <= 0)
            return false;
        // A paid entry has nothing left to receive: no boleto is made for
        // it, and it is left as it is.
        if (!cai("CAI_PAGAMENTO").IsNull()) {
            // Moves on before continue; without this the loop would stay on the same paid entry.
            m_dm.CAI.Next();
            continue;
        }
        if (cai("CAI_DOCUMENTO").AsString().trimmed().isEmpty()) {
            // Numbered in the boleto account the entry names; the one chosen
            // here only where it names none.
            int doLancamento = cai("CFB_CODIGO").AsInteger();
            if (doLancamento == 0) {
                // Zero means the user has not been asked yet. The answer is kept for later entries
                // that name no account.
                if (codigo == 0) {
                    codigo = bol_selconfig();
                    if (!configuracaoEscolhida(codigo))
                        return false;
                }
                doLancamento = codigo;
            }
            // DadosSel numbers with BolConfig.Codigo, so the entry's account has to be loaded
            // first.
            bol_lerconfig(doLancamento);
            m_dm.CAI.Edit();
            DadosSel();
            gravarCAI();
        }
        // The entry is issued without further questions and with a file name of its own, or else
        // just queued.
        if (GerarPDF)
            Executar(QStringLiteral("EMITIR"), true, true, true, true);
        else
            Executar(QStringLiteral("PRECARGA"), false, false, false, false);
        ultimo = m_dm.CAI.GetBookmark();
        m_dm.CAI.Next();
    }
    // Set once the walk has finished, so the guard leaves the queue for the print below.
    fila.concluida = true;
    // The walk ends past the last record, but Emitir works on the current one, so the cursor goes
    // back first. When the list is empty or every entry is paid, ultimo is still 0 and nothing is
    // printed.
    if (!GerarPDF && ultimo != 0) {
        m_dm.CAI.GotoBookmark(ultimo);
        Executar(QStringLiteral("EMITIR"), false, false, true, true);
    }
    return true;
}

// Appends one numbered entry to CAI for each listed contract, then offers to print them. The
// entries are saved one by one, so they remain when the user declines to print.
bool TBoletoCentral::Contratos()
{
    traceCentral("BoletoCentral.CONTRATOS", 680);
    if (!m_dm.CRT.Active() || m_dm.CRT.IsEmpty() || crt("CRT_CODIGO").AsInteger() == 0)
        return false;
    const int codigo = bol_selconfig();
    if (!configuracaoEscolhida(codigo))
        return false;
    // Loaded once for all contracts, because DadosSel takes the number and account from BolConfig.
    bol_lerconfig(codigo);

    // The list shows only the entries made here (never another workstation's).
    m_dm.DataCase.OpenDataSetSQL(QStringLiteral("CAI"), QStringLiteral("WHERE CAI_CODIGO IS NULL"), 0);
    std::vector<int> criados;
    // Reopens CAI on the collected keys: 41 and 42 give "IN (41, 42)". An empty IN list is not
    // valid SQL, hence the other condition when nothing was created.
    auto listarCriados = [&] {
        QStringList chaves;
        for (int c : criados)
            chaves << QString::number(c);
        m_dm.DataCase.OpenDataSetSQL(QStringLiteral("CAI"),
                                     chaves.isEmpty()
                                         ? QStringLiteral("WHERE CAI_CODIGO IS NULL")
                                         : QStringLiteral("WHERE CAI_CODIGO IN (") +
                                               chaves.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                     0);
    };
    for (m_dm.CRT.First(); !m_dm.CRT.Eof(); m_dm.CRT.Next()) {
        const int contrato = crt("CRT_CODIGO").AsInteger();
        const QDate vencimento = crt("CRT_VENCIMENTO").AsDate();
        m_dm.CAI.Append();
        cai("CAI_DATA").setAsDate(DataServidor());
        cai("CAI_VENCIMENTO").setAsDate(vencimento);
        cai("CAI_CREDITO").setAsCurrency(crt("CTOTAL").AsCurrency());
        cai("CAI_DEBITO").setAsCurrency(rtl::Currency());
        // Contract 42 due in May 2030 reads "PAGTO MENSAL. CONTRATO 00042 REF 05/2030". Padding
        // does not shorten longer numbers.
        cai("CAI_HISTORICO")
            .setAsString(QStringLiteral("PAGTO MENSAL. CONTRATO ") +
                         QString::number(contrato).rightJustified(5, QLatin1Char('0')) +
                         QStringLiteral(" REF ") + vencimento.toString(QStringLiteral("MM/yyyy")));
        cai("CAI_CATEGORIA").setAsString(QStringLiteral("CONTRATOS"));
        // The same contract gives "C42_052030", so each month of a contract has its own
        // identifier.
        cai("CAI_ID").setAsString(QStringLiteral("C") + QString::number(contrato) + QLatin1Char('_') +
                                  vencimento.toString(QStringLiteral("MMyyyy")));
        cai("CAI_TRANSF").setAsInteger(1);
        DadosSel();
        cai("CON_CODIGO").setAsInteger(crt("CON_CODIGO").AsInteger());
        cai("CAI_ORIGEMTXT").setAsString(QStringLiteral("CRT"));
        cai("CAI_ORIGEMCOD").setAsInteger(contrato);
        gravarCAI();
        // The key is read after saving, and is what listarCriados uses to find the entry again.
        criados.push_back(cai("CAI_CODIGO").AsInteger());
    }
    listarCriados();
    if (MsgPergunta(QStringLiteral("Imprimir boletos"), QStringLiteral("Deseja imprimir os boletos?")) == 1)
        Executar(QStringLiteral("TODOS"), false, false, false, false);
    return true;
}

// Queues the numbered and printed entries, writes the bank file, and only then marks them as sent.
// The flags are not touched unless bol_remessa succeeds.
bool TBoletoCentral::Remessa()
{
    traceCentral("BoletoCentral.REMESSA", 690);
    if (!m_dm.CAI.Active() || m_dm.CAI.IsEmpty() || cai("CAI_CODIGO").AsInteger() == 0) {
        erroCentral(QStringLiteral("Nenhum lançamento selecionado!"));
        return false;
    }
    // A file belongs to one account, so the list must have been searched by one. The search value
    // is taken from CAI's field description; a missing, blank or "TUDO" value is refused.
    const TFieldMetric *conta =
        m_dm.DataCase.FindFieldMetric(QStringLiteral("CAI"), QStringLiteral("CFB_DESCRICAO"));
    const QVariant pesquisa = conta ? conta->SearchValue1 : QVariant();
    if (!pesquisa.isValid() || pesquisa.isNull() || pesquisa.toString().trimmed().isEmpty() ||
        pesquisa.toString() == QLatin1String("TUDO")) {
        erroCentral(
            QStringLiteral("Você deve selecionar lançamentos de apenas uma conta/configuração de boleto "
                           "para gerar o arquivo!") +
            QLatin1Char('\n') + QStringLiteral("Clique em PESQUISAR e selecione uma CONTA BOLETO."));
        return false;
    }
    // No observation of an earlier issue reaches the file's instruction lines.
    BolConfig.MensagemExtra.clear();
    bol_limpar();
    // The titles queued for the file are not left for the next issue to print.
    struct TFilaDaRemessa
    {
        // Runs on success, refusal and exception alike.
        ~TFilaDaRemessa() { BolComponente().ListadeBoletos().Clear(); }
    } fila;

    m_dm.CAI.First();
    // The first entry's account serves the whole file, which is why the search by account is
    // required above.
    const int codigo = cai("CFB_CODIGO").AsInteger();
    bol_lerconfig(codigo);
    int n = 1;
    std::vector<int> enviados;
    for (; !m_dm.CAI.Eof(); m_dm.CAI.Next()) {
        // An entry without a number or an issue date has had no boleto yet, so it stays out of the
        // file.
        if (cai("CAI_DOCUMENTO").IsNull() || cai("CAI_IMPRESSAO").IsNull())
            continue;
        AbrirCliente(cai("CON_CODIGO").AsInteger());
        // The file carries what the slip printed: credit less debit.
        BolTitulos[n] =
            Montar(cai("CAI_DOCUMENTO").AsString(), ValorDoLancamento(), cai("CAI_VENCIMENTO").AsDate());
        // Advances only for entries taken, so slots run from 1 without gaps: if the first and
        // third of three qualify, they fill slots 1 and 2.
        ++n;
        // Kept so that these entries alone are marked after the file is written.
        enviados.push_back(cai("CAI_CODIGO").AsInteger());
        Executar(QStringLiteral("PRECARGA"), false, false, false, false);
    }
    if (!bol_remessa(codigo))
        return false;
    // The marks are committed together after the loop.
    vxdb::UnitOfWork unidade(*VXDBManager()->Transaction);
    for (int chave : enviados) {
        // The walk left the cursor at the end, so each entry is found again by key; one no longer
        // in the list is passed over.
        if (!m_dm.CAI.Locate(QStringLiteral("CAI_CODIGO"), chave))
            continue;
        m_dm.CAI.Edit();
        cai("CAI_REMESSAGERADA").setAsInteger(0);
        gravarCAI();
    }
    unidade.CommitRetaining();
    return true;
}

// Inputs: "Modo"; "Direto", "GerarPDF", "SemPergunta", "NomearPDF" (false
// when absent); "EmailDestino", the customer's address the callers hand to
// the preview for its e-mail action.
void chamarBoletoCentral(QVariantMap &v)
{
    // Without a main data module there are no datasets to work on, so the call does nothing.
    if (!DM)
        return;
    // Without this key the preview keeps the address of an earlier call; an empty value clears it.
    if (v.contains(QStringLiteral("EmailDestino")))
        preview_emaildestino = v.value(QStringLiteral("EmailDestino")).toString();
    // A missing "Modo" becomes an empty string, which matches no mode.
    BoletoCentral(*DM, v.value(QStringLiteral("Modo")).toString(), v.value(QStringLiteral("Direto")).toBool(),
                  v.value(QStringLiteral("GerarPDF")).toBool(),
                  v.value(QStringLiteral("SemPergunta")).toBool(),
                  v.value(QStringLiteral("NomearPDF")).toBool());
}

} // namespace

void BoletoCentral(TDM &Modulo, const QString &Modo, bool Direto, bool GerarPDF, bool SemPergunta,
                   bool NomearPDF)
{
    // The result is dropped here, so callers do not learn whether the mode was refused.
    TBoletoCentral(Modulo).Executar(Modo, Direto, GerarPDF, SemPergunta, NomearPDF);
}

void InstallBoletoEntryPoints()
{
    entrypoints::RegisterCall(QStringLiteral("TDM.BoletoCentral"), chamarBoletoCentral);
    // The banks the boleto component prints: "Componente" in, "Resultado" out.
    entrypoints::RegisterCall(QStringLiteral("BancosSuportados"), [](QVariantMap &v) {
        // The answer goes back in the same map that brought the input.
        v.insert(QStringLiteral("Resultado"),
                 BancosSuportados(v.value(QStringLiteral("Componente")).toString()));
    });
}
