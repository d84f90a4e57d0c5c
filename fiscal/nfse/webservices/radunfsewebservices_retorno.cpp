// The NFS-e a provider returns, put on the RPS of the collection they came
// from: matching, the data copied, the document composed and saved, the
// summary, the messages and the verdict.
#include "dfeutil.h"
#include "formatting.h"
#include "nfselerlistanfse.h"
#include "nfsemetodos.h"
#include "nfsenfse.h"
#include "radunfse.h"
#include "radunfseconfiguracoes.h"
#include "radunfsenotasfiscais.h"
#include "radunfsewebservices.h"
#include "radunfsewebservices_dados.h"

namespace {

using radunfsewebservices::EmConjunto;
using radunfsewebservices::TConjuntoProvedores;

// An RPS is matched by its number alone.
constexpr TConjuntoProvedores kCasaSoNumero = {proEquiplano, proEL, proNFSeBrasil, proSMARAPD};
// The protocol of the first returned note replaces the operation's for these, even when the note
// brings none. The next set only fills a protocol that is still empty, and no provider is in both.
constexpr TConjuntoProvedores kProtocoloDaNFSe = {proGovDigital, proInfisc, proNFSeBrasil, proVersaTecnologia,
                                                  proInfiscv11};
constexpr TConjuntoProvedores kProtocoloDaNFSeSeVazio = {ProTecnos, proIPM, proTiplanv2};
// For these the note's number and verification code are read from the key inside each returned
// message, see AcrescentarMensagensRetorno.
constexpr TConjuntoProvedores kChaveNaMensagem = {proSP, proNotaBlu};
// The three sets below choose the test in VereditoDoRetorno; a provider in none of them is judged
// by the receipt date alone.
constexpr TConjuntoProvedores kVerdadeCodigo203 = {proIssDSF, proSiat};
constexpr TConjuntoProvedores kVerdadeSemMensagens = {proEgoverneISS, proSigIss, proiiBrasilv2};
constexpr TConjuntoProvedores kVerdadeSucessoTexto = {proSP, proNotaBlu, proGiap};

const QString kFimLinhaRetorno = QStringLiteral("\r\n");

// The zero date: none, or the first day of the date count.
bool DataRetornoZero(const QDateTime &d)
{
    // Only the day is compared, so any time of day on 30/12/1899 counts as zero too.
    return !d.isValid() || d.date() == QDate(1899, 12, 30);
}

// A zero date becomes an empty text, so the summary keeps its label with nothing after it instead
// of showing a day in 1899.
QString TextoDataRetorno(const QDateTime &d)
{
    return DataRetornoZero(d) ? QString() : rtl::DateTimeToStr(d);
}

// An RPS number as a 64-bit integer; a text that is no number counts as 0.
qint64 NumeroRpsRetorno(const QString &texto)
{
    // Comparing numbers rather than texts lets "00012" match "12". A number too large for 64 bits
    // fails the conversion and also counts as 0.
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

} // namespace

// ---------------------------------------------------------------------------

QString radunfsewebservices::BlocoMensagemRetorno(const QString &descricao, const QString &codigo,
                                                  const QString &mensagem, const QString &correcao,
                                                  const QString &provedor)
{
    return QStringLiteral("Método..... : ") + descricao + kFimLinhaRetorno +
           QStringLiteral("Código Erro : ") + codigo + kFimLinhaRetorno + QStringLiteral("Mensagem... : ") +
           mensagem + kFimLinhaRetorno + QStringLiteral("Correção... : ") + correcao + kFimLinhaRetorno +
           QStringLiteral("Provedor... : ") + provedor + kFimLinhaRetorno;
}

QString TNFSeWebService::GerarRetornoNFSe(const QString &ADadosNFSe)
{
    // The configured template is copied, so the replacements below leave the configuration as it
    // was.
    QString texto = Configuracoes().Geral().ConfigGeral().RetornoNFSe;
    // The document last, so that nothing in it is taken for a placeholder.
    texto.replace(QStringLiteral("%NomeURL_P%"), Configuracoes().Geral().xNomeURL_P());
    // QString::replace does not scan what it has just inserted, so a note that itself contains
    // this placeholder comes through unchanged.
    texto.replace(QStringLiteral("%DadosNFSe%"), ADadosNFSe);
    return texto;
}

// Joins the two halves of the note: the fragment the provider returned, then the inside of the
// "rps" element of the signed RPS, both within one "nfse" element.
QString TNFSeWebService::MontarNFSeEquiplano(const QString &ARPS, const QString &AXMLRetorno)
{
    using nfselerlistanfse::ConteudoDoElemento;
    return QStringLiteral("<compNfse xmlns=\"") + radunfsewebservices::kNsEquiplano.toString() +
           QStringLiteral("\"><nfse>") + AXMLRetorno + ConteudoDoElemento(ARPS, QStringLiteral("rps")) +
           QStringLiteral("</nfse>") + QStringLiteral("</compNfse>");
}

// The answer supplies just the note's id, its number and the RPS number; the rest is lifted from
// the signed RPS and put in the order of the list document.
QString TNFSeWebService::MontarNFSeEL(const QString &ARPS, const QString &AXMLRetorno)
{
    using nfselerlistanfse::ConteudoDoElemento;
    const QString rps = ConteudoDoElemento(ARPS, QStringLiteral("Rps"));
    // What this helper returns goes into the document with no tags written around it, while the
    // values taken from AXMLRetorno get theirs in the text below.
    const auto inteiro = [&rps](const char *nome) {
        return ConteudoDoElemento(rps, QString::fromLatin1(nome), true);
    };
    const QString parteA = inteiro("LocalPrestacao") + inteiro("IssRetido") + inteiro("DataEmissao");
    const QString parteB = inteiro("DadosPrestador") + inteiro("DadosTomador") + inteiro("Servicos") +
                           inteiro("Valores") + inteiro("Status");
    return QStringLiteral("<tcListaNFse xmlns=\"") + radunfsewebservices::kNsNFSeEL.toString() +
           QStringLiteral("\"><Nfse><Id>") + ConteudoDoElemento(AXMLRetorno, QStringLiteral("idNota")) +
           QStringLiteral("</Id>") + parteA + QStringLiteral("<IdentificacaoNfse>") +
           QStringLiteral("<Numero>") + ConteudoDoElemento(AXMLRetorno, QStringLiteral("numero")) +
           QStringLiteral("</Numero>") + QStringLiteral("<NumeroRps>") +
           ConteudoDoElemento(AXMLRetorno, QStringLiteral("rpsnumero")) + QStringLiteral("</NumeroRps>") +
           QStringLiteral("<Serie>NFS-e</Serie>") + inteiro("Tipo") + QStringLiteral("</IdentificacaoNfse>") +
           parteB + QStringLiteral("</Nfse>") + QStringLiteral("</tcListaNFse>");
}

// The order of the steps matters. Merging may set Protocolo, DataEProtocoloRetorno then completes
// it and sets DataRecebimento, the summary prints both, and the verdict reads the date. RetWS must
// already hold the answer.
bool TNFSeWebService::ExtrairNotasRetorno()
{
    TConfiguracoesNFSe &cfg = Configuracoes();
    TGeralConfNFSe &geral = cfg.Geral();
    const QString descricao = MetodoNFSeToDescricao(Metodo);

    // A fresh reader for each answer, so no note or message of an earlier one is left in the
    // lists. The notes referred to below live in it until the next call.
    RetornoNFSe = std::make_unique<TRetornoNFSe>();
    RetornoNFSe->Leitor.Arquivo = RetWS;
    RetornoNFSe->Provedor = Provedor;
    RetornoNFSe->TabServicosExt = cfg.Arquivos().TabServicosExt;
    RetornoNFSe->PathIniCidades = geral.PathIniCidades;
    RetornoNFSe->LerXml();

    const TLerListaNFSeCollection &notas = RetornoNFSe->ListaNFSe.CompNfse;
    // These two skip the matching: only the first note is used, no document is composed or saved,
    // and Confirmada is not set.
    if (notas.Count() > 0 && (Provedor == proEgoverneISS || Provedor == proIPM)) {
        CopiarPrimeiraNotaRetornada();
    } else {
        for (int i = 0; i < notas.Count(); ++i) {
            const TNFSe &r = notas.Items(i)->NFSe;
            radunfse::NotaFiscal &item = RpsDaNotaRetornada(r);
            MesclarNotaRetornada(item, r);
            GravarNotaRetornada(item, r);
        }
    }
    DataEProtocoloRetorno();

    // Both texts start empty here because the message step appends to them. The summary goes into
    // the log only when the provider sent no message; Msg then stays empty.
    Msg.clear();
    MsgLog.clear();
    if (RetornoNFSe->ListaNFSe.MsgRetorno.Count() == 0)
        MsgLog = ResumoDoRetorno(descricao);
    const bool codigo203 = AcrescentarMensagensRetorno(descricao);
    return VereditoDoRetorno(codigo203);
}

// Puts the first returned note on the first RPS without comparing numbers, adding an RPS when the
// collection is empty. The caller has checked that a note was returned.
void TNFSeWebService::CopiarPrimeiraNotaRetornada()
{
    if (NotasFiscais->Count() == 0)
        NotasFiscais->Add();
    TNFSe &n = NotasFiscais->Items(0).NFSe();
    const TNFSe &p = RetornoNFSe->ListaNFSe.CompNfse.Items(0)->NFSe;
    n.Autenticador = p.Autenticador;
    n.Link = p.Link;
    n.Numero = p.Numero;
    // The authenticator, link and number are all that eGoverneISS gets; the fields below are for
    // IPM.
    if (Provedor != proIPM)
        return;
    n.dhRecebimento = p.dhRecebimento;
    n.CodigoVerificacao = p.CodigoVerificacao;
    n.Protocolo = p.Protocolo;
    n.Competencia = p.Competencia;
    n.Cancelada = p.Cancelada;
    n.Status = p.Status;
    n.XML = p.XML;
}

radunfse::NotaFiscal &TNFSeWebService::RpsDaNotaRetornada(const TNFSe &r)
{
    // The RPS of the NFS-e: the first that matches, or a new one.
    const bool goianiaHomologacao =
        Provedor == proGoiania && Configuracoes().WebServices().Ambiente == taHomologacao;
    // Converted once, before the loop, since it is the same for every candidate.
    const qint64 numeroRetornado = NumeroRpsRetorno(r.IdentificacaoRps.Numero);
    for (int j = 0; j < NotasFiscais->Count(); ++j) {
        radunfse::NotaFiscal &candidato = NotasFiscais->Items(j);
        TNFSe &c = candidato.NFSe();
        // The candidate is renumbered in the collection itself, before the comparison, so every
        // RPS looked at keeps number 14 and series UNICA after the search.
        if (goianiaHomologacao) {
            c.IdentificacaoRps.Numero = QStringLiteral("14");
            c.IdentificacaoRps.Serie = QStringLiteral("UNICA");
        }
        if (NumeroRpsRetorno(c.IdentificacaoRps.Numero) != numeroRetornado)
            continue;
        // Past the number, most providers also need the same series, and then either the same type
        // or the same ID. An RPS 12 of series "A" is not taken for a returned 12 of series "B",
        // even if their IDs agree.
        if (EmConjunto(Provedor, kCasaSoNumero) ||
            (c.IdentificacaoRps.Serie == r.IdentificacaoRps.Serie &&
             (c.IdentificacaoRps.Tipo == r.IdentificacaoRps.Tipo || c.InfID.ID == r.InfID.ID)))
            return candidato;
    }
    return NotasFiscais->Add();
}

// Copies the answer into the RPS in place. It runs before GravarNotaRetornada, which for SigISS
// takes the XML stored here.
void TNFSeWebService::MesclarNotaRetornada(radunfse::NotaFiscal &item, const TNFSe &r)
{
    TNFSe &n = item.NFSe();
    item.Confirmada = true;
    n.XML = r.XML;
    n.InfID.ID = r.InfID.ID;

    // Only the methods that create notes directly take the batch data here. Protocolo belongs to
    // the operation, so with several notes the last one's remains; it is set before the Tecnos
    // check, which guards just the RPS's own fields.
    if (Metodo == mnGerar || Metodo == mnRecepcaoLoteSincrono) {
        Protocolo = r.Protocolo;
        // Tecnos writes "0" for no batch and then brings no batch data.
        const bool comLote = Provedor != ProTecnos || r.NumeroLote != QLatin1String("0");
        if (comLote) {
            // SMARAPD keeps the batch number the RPS already had.
            if (Provedor != proSMARAPD)
                n.NumeroLote = r.NumeroLote;
            n.dhRecebimento = r.dhRecebimento;
            n.Protocolo = r.Protocolo;
        }
    }
    if (Metodo == mnConsultaLote || Metodo == mnGerar ||
        (Metodo == mnConsultaNfseRps && Provedor == proISSNet)) {
        // Situation "2" means the provider is still working on the batch.
        // TWebServices::ConsultarLote reads Processando to decide whether to ask again; each note
        // overwrites it, so the last one counts.
        n.Situacao = r.Situacao;
        Processando = r.Situacao == QLatin1String("2");
    }
    if (Provedor == proInfiscv11)
        n.ChaveNFSe = r.ChaveNFSe;

    nfselerlistanfse::CopiarNFSeRetornada(n, r);
}

void TNFSeWebService::GravarNotaRetornada(radunfse::NotaFiscal &item, const TNFSe &r)
{
    TArquivosConfNFSe &arquivos = Configuracoes().Arquivos();
    // SigISS's XML is kept as returned; the others' goes into the configured template. Equiplano
    // and EL then replace that result with a document built from the signed RPS and the answer.
    QString documento = Provedor == proSigIss ? item.NFSe().XML : GerarRetornoNFSe(r.XML);
    if (Provedor == proEquiplano)
        documento = MontarNFSeEquiplano(item.XMLAssinado(), r.XML);
    else if (Provedor == proEL)
        documento = MontarNFSeEL(item.XMLAssinado(), r.XML);

    // The file is named after the number and series the answer brings,
    // of which only letters, digits, "-" and "_" are kept; the folder's
    // parts are the CNPJ's and registration's digits, so nothing leads
    // outside the NFS-e folder.
    const QDateTime data = arquivos.EmissaoPathNFSe ? r.DataEmissao : Owner().Relogio.Agora();
    // The CNPJ serves the folder as well as the long file name.
    const QString cnpj = dfeutil::SomenteDigitos(r.PrestadorServico.IdentificacaoPrestador.Cnpj);
    const QString ie = dfeutil::SomenteDigitos(r.PrestadorServico.IdentificacaoPrestador.InscricaoEstadual);
    QString id;
    if (arquivos.NomeLongoNFSe) {
        bool ok = false;
        // A note number that is not numeric enters the long name as 0.
        const qint64 numero = r.Numero.trimmed().toLongLong(&ok);
        id = GerarNomeNFSe(Configuracoes().WebServices().UFCodigo(), r.DataEmissao, cnpj, 56, ok ? numero : 0);
    } else {
        // Number "1234" with series "A" gives "1234A", and so the file 1234A-nfse.xml.
        id = r.Numero + r.IdentificacaoRps.Serie;
    }
    const QString nome = radunfse::NomeSeguroDeArquivo(id) + QStringLiteral("-nfse.xml");
    QString pasta = arquivos.GetPathNFSe(cnpj, ie, data);
    // The folder and the name are joined as plain text below, so the separator must be there
    // exactly once.
    if (!pasta.endsWith(QLatin1Char('/')))
        pasta += QLatin1Char('/');
    // The path and the document are stored on the RPS even when saving is switched off; NomeArq
    // may therefore name a file that was not written.
    item.NomeArq = pasta + nome;
    item.XMLNFSe = documento;
    if (arquivos.Salvar)
        Owner().Gravar(nome, documento, pasta);
}

// Reads the first returned note only, whichever RPS it was matched to.
void TNFSeWebService::DataEProtocoloRetorno()
{
    const TLerListaNFSeCollection &notas = RetornoNFSe->ListaNFSe.CompNfse;
    if (notas.Count() == 0) {
        // Clearing the date keeps an earlier answer's from deciding this verdict. Protocolo is
        // left as it was.
        DataRecebimento = QDateTime();
        return;
    }
    const TNFSe &p = notas.Items(0)->NFSe;
    // The issue date stands in for a missing receipt date, so a note with either of them passes
    // the date test of the verdict.
    DataRecebimento = DataRetornoZero(p.dhRecebimento) ? p.DataEmissao : p.dhRecebimento;
    // The provider writes "no date" as the first day of year 1.
    if (Provedor == ProTecnos && DataRecebimento.isValid() && DataRecebimento.date() == QDate(1, 1, 1))
        DataRecebimento = QDateTime();

    if (EmConjunto(Provedor, kProtocoloDaNFSe))
        Protocolo = p.Protocolo;
    // IPM depends on this line, as CopiarPrimeiraNotaRetornada sets the RPS's protocol but not the
    // operation's.
    if (Protocolo.isEmpty() && EmConjunto(Provedor, kProtocoloDaNFSeSeVazio))
        Protocolo = p.Protocolo;
}

// Called when the answer has no messages, and after DataEProtocoloRetorno, whose date and protocol
// it prints.
QString TNFSeWebService::ResumoDoRetorno(const QString &descricao) const
{
    const QString provedor = Configuracoes().Geral().xProvedor();
    const TLerListaNFSeCollection &notas = RetornoNFSe->ListaNFSe.CompNfse;
    const QString metodo = QStringLiteral("Método........ : ") + descricao + kFimLinhaRetorno;
    const QString fim = QStringLiteral("Provedor...... : ") + provedor + kFimLinhaRetorno;
    const QString recebimentoEProtocolo = QStringLiteral("Recebimento... : ") +
                                          TextoDataRetorno(DataRecebimento) + kFimLinhaRetorno +
                                          QStringLiteral("Protocolo..... : ") + Protocolo + kFimLinhaRetorno;
    // This must come before the first note is read; an empty list still gets a summary with
    // method, receipt, protocol and provider.
    if (notas.Count() == 0)
        return metodo + recebimentoEProtocolo + fim;
    const TNFSe &p = notas.Items(0)->NFSe;
    const QString link = QStringLiteral("Link.......... : ") + p.Link + kFimLinhaRetorno;
    const QString numero = QStringLiteral("Numero........ : ") + p.Numero + kFimLinhaRetorno;
    if (Provedor == proEgoverneISS)
        return metodo + QStringLiteral("Autenticador.. : ") + p.Autenticador + kFimLinhaRetorno + link +
               numero + fim;
    if (Provedor == proSigIss)
        return metodo + link + numero + fim;
    return metodo + QStringLiteral("Situação...... : ") + p.Situacao + kFimLinhaRetorno +
           recebimentoEProtocolo + fim;
}

// Besides filling Msg and MsgLog it can change the first RPS. The result goes to
// VereditoDoRetorno, where only ISSDSF and Siat use it.
bool TNFSeWebService::AcrescentarMensagensRetorno(const QString &descricao)
{
    const QString provedor = Configuracoes().Geral().xProvedor();
    const TMsgRetornoNFSeCollection &msgs = RetornoNFSe->ListaNFSe.MsgRetorno;
    const auto bloco = [&](const TMsgRetornoCollectionItem &m) {
        return radunfsewebservices::BlocoMensagemRetorno(descricao, m.Codigo, m.Mensagem, m.Correcao,
                                                         provedor);
    };
    bool codigo203 = false;
    for (int i = 0; i < msgs.Count(); ++i) {
        const TMsgRetornoCollectionItem &m = *msgs.Items(i);
        // This happens before the codes are looked at, so a plain success message confirms the RPS
        // too. With several messages the key of the last one stays, and its verification code
        // doubles as the protocol.
        if (EmConjunto(Provedor, kChaveNaMensagem) && NotasFiscais->Count() > 0) {
            radunfse::NotaFiscal &primeiro = NotasFiscais->Items(0);
            TNFSe &n = primeiro.NFSe();
            n.Numero = m.ChaveNFeRPS.NumeroNFe;
            n.CodigoVerificacao = m.ChaveNFeRPS.CodigoVerificacao;
            n.SeriePrestacao = m.ChaveNFeRPS.SerieRPS;
            n.NumeroLote = m.ChaveNFeRPS.NumeroRPS;
            primeiro.Confirmada = true;
            Protocolo = m.ChaveNFeRPS.CodigoVerificacao;
        }
        if (Provedor == proMegaSoft) {
            Msg += m.Mensagem + kFimLinhaRetorno + m.Correcao + kFimLinhaRetorno;
            MsgLog += bloco(m);
        }
        // L000 and A0000 are not reported by this branch.
        if (m.Codigo != QLatin1String("L000") && m.Codigo != QLatin1String("A0000")) {
            codigo203 = m.Codigo == QLatin1String("203");
            Msg += m.Mensagem + kFimLinhaRetorno + m.Correcao + kFimLinhaRetorno;
            MsgLog += bloco(m);
        }
    }
    return codigo203;
}

// Messages alone do not make the default test fail: an answer with a warning and a dated note is
// true, one with no note is false.
bool TNFSeWebService::VereditoDoRetorno(bool codigo203) const
{
    if (EmConjunto(Provedor, kVerdadeCodigo203))
        return codigo203 || !DataRetornoZero(DataRecebimento);
    if (EmConjunto(Provedor, kVerdadeSemMensagens))
        return RetornoNFSe->ListaNFSe.MsgRetorno.Count() == 0;
    // "true", "True" and "TRUE" all count; an empty or different text is false.
    if (EmConjunto(Provedor, kVerdadeSucessoTexto))
        return RetornoNFSe->ListaNFSe.Sucesso.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return !DataRetornoZero(DataRecebimento);
}
