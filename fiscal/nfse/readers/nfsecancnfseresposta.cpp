/*
 * Reads a provider's answer to an NFS-e cancellation into InfCanc. LerXml picks one reader from a
 * provider table and runs it with exceptions captured, then limits the messages; providers without
 * a row go to the ABRASF reader, which branches once more by a second table. The readers share the
 * position kept in Leitor: Extrair moves it to a group, and the Texto calls that follow read from
 * there, so the order of calls matters. Sucesso keeps a text that differs by provider ("S",
 * "true", "100", "C"), and several layouts bring no date, so the reader supplies the current one.
 */
#include "nfsecancnfseresposta.h"

#include "dateutils.h"
#include "nfsenfser.h"
#include "strutils.h"
#include "vx_string.h"

#include <QRegularExpression>

namespace {

using TFamiliaCanc = nfseretorno::TFamilia<TretCancNFSe>;

// Only layouts that differ from ABRASF need a row here. Providers with the same answer share a
// reader, and a shared reader can still look at Provedor, as LerXml_proSMARAPD does to choose its
// success word.
constexpr TFamiliaCanc kFamiliasCanc[] = {
    {proIssDSF, &TretCancNFSe::LerXml_proIssDSF},
    {proCTA, &TretCancNFSe::LerXml_proIssDSF},
    {proSiat, &TretCancNFSe::LerXml_proIssDSF},
    {proEquiplano, &TretCancNFSe::LerXml_proEquiplano},
    {proEL, &TretCancNFSe::LerXml_proEL},
    {proEgoverneISS, &TretCancNFSe::LerXml_proEgoverneISS},
    {proInfisc, &TretCancNFSe::LerXml_proInfisc},
    {proInfiscv11, &TretCancNFSe::LerXml_proInfisc},
    {proNFSeBrasil, &TretCancNFSe::LerXml_proNFSeBrasil},
    {proCONAM, &TretCancNFSe::LerXml_proCONAM},
    {proGoverna, &TretCancNFSe::LerXml_proGoverna},
    {proSP, &TretCancNFSe::LerXml_proSP},
    {proNotaBlu, &TretCancNFSe::LerXml_proSP},
    {proSMARAPD, &TretCancNFSe::LerXml_proSMARAPD},
    {proAssessorPublico, &TretCancNFSe::LerXml_proSMARAPD},
    {proIPM, &TretCancNFSe::LerXml_proIPM},
    {proGiap, &TretCancNFSe::LerXml_proGiap},
    {proSigIss, &TretCancNFSe::LerXml_proSigIss},
    {proGeisWeb, &TretCancNFSe::LerXml_proGeisWeb},
};

// The names the ABRASF answer proper is given, in the order they are tried.
constexpr QStringView kRaizesCancABRASF[] = {u"CancelarNfseResposta", u"Cancelarnfseresposta",
                                             u"CancelarNfseReposta", u"CancelarNfseResult",
                                             u"GerarNfseResposta"};

// What sets the providers of the ABRASF family apart in their cancellation answer.
enum class TRamoCanc {
    ABRASF,
    Adm,
    GINFES,
    SpeedGov,
    ISSNet,
    Elotech,
    DSFSJC,
};

// The defaults describe the plain ABRASF answer, so a row names only what differs. The four flags
// are consulted in LerCancelamentoABRASF alone; on a row with another ramo they would have no
// effect.
struct TLinhaCancABRASF
{
    TnfseProvedor provedor;
    TRamoCanc ramo = TRamoCanc::ABRASF;
    bool dataMesDiaAno = false;     // DataHoraCancelamento written MM/DD/YYYY hh:nn:ss
    bool sucessoPeloStatus = false; // Status "3" is the success
    bool sucessoPeloCodigo = false; // the cancellation code stands for the success
    // Protocolo comes from ProtocoloRequerimentoCancelamento; without this flag the ABRASF branch
    // leaves Protocolo alone.
    bool protocoloDoRequerimento = false;
};

constexpr TLinhaCancABRASF kLinhasCancABRASF[] = {
    {.provedor = proAdm, .ramo = TRamoCanc::Adm},
    {.provedor = proGINFES, .ramo = TRamoCanc::GINFES},
    {.provedor = proSpeedGov, .ramo = TRamoCanc::SpeedGov},
    {.provedor = proISSNet, .ramo = TRamoCanc::ISSNet},
    {.provedor = proElotech, .ramo = TRamoCanc::Elotech},
    {.provedor = proDSFSJC, .ramo = TRamoCanc::DSFSJC},
    {.provedor = proSigCorp, .dataMesDiaAno = true},
    {.provedor = proCenti, .sucessoPeloStatus = true},
    {.provedor = proSimplISS, .sucessoPeloCodigo = true},
    {.provedor = proTcheInfov2, .sucessoPeloCodigo = true},
    {.provedor = proAgili, .protocoloDoRequerimento = true},
};

// A provider without a row gets a default row, meaning the ABRASF branch with every flag off, so
// callers need no check for a missing entry.
TLinhaCancABRASF linhaCancABRASF(TnfseProvedor provedor)
{
    for (const TLinhaCancABRASF &l : kLinhasCancABRASF)
        if (l.provedor == provedor)
            return l;
    return TLinhaCancABRASF{.provedor = provedor};
}

// The current date at midnight, for an answer that accepts the cancellation without telling when.
// Most readers in that position use rtl::Now() instead, which keeps the time.
QDateTime hoje()
{
    return QDateTime(rtl::Date(), QTime(0, 0));
}

// QChar::isLetter knows Unicode letters, so the "ã" of "não" belongs to its word and the negation
// is compared whole. Digits, spaces and punctuation separate words.
bool ehLetra(QChar c)
{
    return c.isLetter();
}

// Words that turn a later "sucesso" of the same sentence into a refusal.
bool ehNegacao(const QString &palavra)
{
    // Expects the word already in lower case. The form without the accent is accepted for answers
    // that drop it.
    return palavra == QLatin1String("sem") || palavra == QStringLiteral("não") ||
           palavra == QLatin1String("nao");
}

// Whether one sentence tells of success: the word standing alone, written
// as given, with no negation before it in the sentence.
bool FraseDeSucesso(const QString &frase, const QString &palavraDeSucesso)
{
    // Walks word by word and the first decisive word wins. "Cancelada com sucesso" reaches
    // "sucesso" and gives true; "não realizado com sucesso" stops at "não" and gives false. Whole
    // words are compared, so "insucesso" does not match, and a negation after the success word is
    // never reached.
    for (qsizetype i = 0; i < frase.size();) {
        if (!ehLetra(frase.at(i))) {
            ++i;
            continue;
        }
        qsizetype f = i;
        while (f < frase.size() && ehLetra(frase.at(f)))
            ++f;
        const QString palavra = frase.mid(i, f - i);
        // Negations count in any case, while the success word below must match exactly as the
        // provider writes it: "Sem" refuses, but "SUCESSO" is not "sucesso".
        if (ehNegacao(palavra.toLower()))
            return false;
        if (palavra == palavraDeSucesso)
            return true;
        i = f;
    }
    return false;
}

// The texts of an answer without its markup: what lies between the tags,
// each piece apart (a tag ends a sentence).
QStringList TextosSemMarcacao(const QString &resposta)
{
    // For "<a>x</a>" the pieces are an empty text and "x". Keeping them apart prevents a negation
    // in one element from reaching the success word of the next.
    QStringList textos;
    qsizetype i = 0;
    while (i < resposta.size()) {
        const qsizetype abre = resposta.indexOf(QLatin1Char('<'), i);
        textos << resposta.mid(i, abre < 0 ? -1 : abre - i);
        if (abre < 0)
            break;
        const qsizetype fecha = resposta.indexOf(QLatin1Char('>'), abre);
        // A "<" that is never closed ends the scan, and what follows it is left out because it
        // cannot be told from a tag.
        if (fecha < 0)
            break;
        i = fecha + 1;
    }
    return textos;
}

// The value of the first element named "sucesso" (any case, any prefix),
// or a null text when the answer has none.
QString ValorDoElementoSucesso(const QString &resposta)
{
    for (qsizetype abre = resposta.indexOf(QLatin1Char('<')); abre >= 0;
         abre = resposta.indexOf(QLatin1Char('<'), abre + 1)) {
        const qsizetype fecha = resposta.indexOf(QLatin1Char('>'), abre);
        if (fecha < 0)
            break;
        QString nome = resposta.mid(abre + 1, fecha - abre - 1).trimmed();
        // Closing tags, declarations, comments and self-closing elements carry no value, so the
        // search moves on to the next "<".
        if (nome.startsWith(QLatin1Char('/')) || nome.startsWith(QLatin1Char('?')) ||
            nome.startsWith(QLatin1Char('!')) || nome.endsWith(QLatin1Char('/')))
            continue;
        nome = nome.section(QLatin1Char(' '), 0, 0);
        // Without a prefix indexOf gives -1, the offset becomes 0 and the name stays whole;
        // "ns2:Sucesso" becomes "Sucesso".
        nome = nome.mid(nome.indexOf(QLatin1Char(':')) + 1);
        if (nome.compare(QLatin1String("sucesso"), Qt::CaseInsensitive) != 0)
            continue;
        // The value ends at the next tag, or at the end of the text when there is none. An element
        // that is present but empty gives an empty text, which the caller treats like a missing
        // one.
        const qsizetype fim = resposta.indexOf(QLatin1Char('<'), fecha + 1);
        return resposta.mid(fecha + 1, fim < 0 ? -1 : fim - fecha - 1).trimmed();
    }
    return QString();
}

// A message that only confirms the cancellation: it holds the phrase, in any case.
bool MensagemDeSucesso(const QString &mensagem, const QString &frase)
{
    // Only the message is lowered, so the phrase must be passed in lower case or it could never
    // match.
    return mensagem.toLower().contains(frase);
}

} // namespace

bool nfsecancnfse::TextoDeSucesso(const QString &texto, const QString &palavra)
{
    // The word has to occur somewhere in the given spelling, tag names included; otherwise the
    // answer counts as no success without further parsing.
    if (!texto.contains(palavra))
        return false;
    // An explicit true or false in the element outranks the wording around it. With any other
    // value, or with no such element, the sentences decide.
    const QString valor = ValorDoElementoSucesso(texto);
    if (valor.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (valor.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Splitting here limits a negation to its own sentence: in "Nota não pendente. Cancelada com
    // sucesso" the first sentence fails and the second still gives true.
    static const QRegularExpression fimDeFrase(QStringLiteral("[.!?;\\r\\n]"));
    for (const QString &pedaco : TextosSemMarcacao(texto))
        for (const QString &frase : pedaco.split(fimDeFrase))
            if (FraseDeSucesso(frase, palavra))
                return true;
    return false;
}

// Starts from proNenhum and the cleaning list, adds the rows of the ABRASF table and hands the
// result over with the reader table, so a provider given a row there needs no entry here.
QList<TnfseProvedor> TretCancNFSe::ProvedoresConhecidos()
{
    QList<TnfseProvedor> r = {proNenhum};
    r += nfseretorno::ProvedoresDaLimpeza();
    for (const TLinhaCancABRASF &l : kLinhasCancABRASF)
        r.append(l.provedor);
    return nfseretorno::ProvedoresDaTabela(kFamiliasCanc, r);
}

bool TretCancNFSe::LerXml()
{
    LimparArquivo();
    // The last argument is the reader for providers that have no row in the table.
    const auto familia =
        nfseretorno::FamiliaDoProvedor(kFamiliasCanc, Provedor, &TretCancNFSe::LerXml_ABRASF);
    const bool lido = LerCapturando([&] { return (this->*familia)(); });
    LimitarMensagens(InfCanc.MsgRetorno);
    // Needed for readers that store the whole answer as Mensagem, as LerXml_proSMARAPD does. Done
    // here, it covers each reader, and it runs even when the reading threw.
    InfCanc.Mensagem = TrechoParaMensagem(InfCanc.Mensagem);
    return lido;
}

// Reads from the group Leitor stands on, so the caller must have moved there first. The new item
// is returned so that a layout with more fields can complete it, as the Elotech branch does with
// the RPS number and series.
TMsgRetornoCollectionItem *TretCancNFSe::LerMensagem()
{
    return AdicionarMensagem(InfCanc.MsgRetorno, QStringLiteral("Codigo"), QStringLiteral("Mensagem"),
                             QStringLiteral("Correcao"));
}

// nivel is the level of the messages, one below their list: callers that found the list at level 2
// pass 3.
void TretCancNFSe::LerMensagensRetorno(int nivel)
{
    ParaCada(nivel, QStringLiteral("MensagemRetorno"), [this] { LerMensagem(); });
}

// The caller must already have moved to IdentificacaoNfse; elsewhere Texto could pick up a field
// of the same name, such as another Numero.
void TretCancNFSe::LerIdentificacaoNfse()
{
    TIdentificacaoNfse &i = InfCanc.Pedido.IdentificacaoNfse;
    i.Numero = Texto(QStringLiteral("Numero"));
    i.Cnpj = Texto(QStringLiteral("Cnpj"));
    i.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
    i.CodigoMunicipio = Texto(QStringLiteral("CodigoMunicipio"));
}

// Returns true even when the branch finds no root element, so the outcome has to be judged by
// Sucesso, DataHora and the messages.
bool TretCancNFSe::LerXml_ABRASF()
{
    switch (linhaCancABRASF(Provedor).ramo) {
    case TRamoCanc::Adm:
        LerCancelamentoAdm();
        break;
    case TRamoCanc::GINFES:
        LerCancelamentoGINFES(true);
        break;
    case TRamoCanc::SpeedGov:
        // The same layout as GINFES, except that the Mensagem of a success is not taken.
        LerCancelamentoGINFES(false);
        break;
    case TRamoCanc::ISSNet:
        LerCancelamentoISSNet();
        break;
    case TRamoCanc::Elotech:
        LerCancelamentoElotech();
        break;
    case TRamoCanc::DSFSJC:
        LerCancelamentoDSFSJC();
        break;
    case TRamoCanc::ABRASF:
        LerCancelamentoABRASF();
        break;
    }
    // Runs after every branch, including those that returned early for want of a root, which is
    // what an answer holding only a SOAP fault looks like.
    LerFalhasSoap(InfCanc.MsgRetorno, false);
    return true;
}

void TretCancNFSe::LerCancelamentoAdm()
{
    if (!Extrair(1, QStringLiteral("CancelarNfseEnvioResposta")))
        return;
    InfCanc.DataHora = QDateTime();
    InfCanc.Pedido.InfID.ID.clear();
    InfCanc.Pedido.CodigoCancelamento.clear();
    if (!Extrair(2, QStringLiteral("ListaMensagemRetorno")))
        return;
    ParaCada(3, QStringLiteral("MensagemRetorno"), [this] {
        const QString codigo = Texto(QStringLiteral("Codigo"));
        // Success and message are judged separately. Code "05" with "Nota cancelada com sucesso"
        // sets "S" and stores no message; code "05" with another text sets "S" and still keeps the
        // message. No date is set in this branch.
        if (codigo == QLatin1String("5") || codigo == QLatin1String("05"))
            InfCanc.Sucesso = QStringLiteral("S");
        if (!MensagemDeSucesso(Texto(QStringLiteral("Mensagem")),
                               QStringLiteral("nota cancelada com sucesso")))
            LerMensagem();
    });
}

void TretCancNFSe::LerCancelamentoGINFES(bool comMensagem)
{
    if (!Extrair(1, QStringLiteral("CancelarNfseResposta")))
        return;
    // The test ignores case, but Sucesso keeps the text as the provider wrote it. Any other value
    // leaves DataHora invalid.
    if (Texto(QStringLiteral("Sucesso")).toLower() == QLatin1String("true")) {
        InfCanc.DataHora = Leitor.rCampo(tcDatHor, QStringLiteral("DataHora")).toDateTime();
        InfCanc.Sucesso = Texto(QStringLiteral("Sucesso"));
        if (comMensagem)
            InfCanc.Mensagem = Texto(QStringLiteral("Mensagem"));
    } else {
        InfCanc.DataHora = QDateTime();
    }
    InfCanc.Pedido.InfID.ID.clear();
    InfCanc.Pedido.CodigoCancelamento.clear();
    // Back at level 1, so the message is also found outside CancelarNfseResposta. One message is
    // read, and a mere confirmation is dropped so that a success does not carry a message.
    if (Extrair(1, QStringLiteral("MensagemRetorno")) &&
        !MensagemDeSucesso(Texto(QStringLiteral("Mensagem")), QStringLiteral("cancelada com sucesso")))
        LerMensagem();
}

void TretCancNFSe::LerCancelamentoISSNet()
{
    const QString raiz = QStringLiteral("CancelarNfseResposta");
    if (!Extrair(1, raiz))
        return;
    if (Extrair(2, QStringLiteral("Confirmacao"))) {
        if (Extrair(3, QStringLiteral("Pedido")) && Extrair(4, QStringLiteral("InfPedidoCancelamento")) &&
            Extrair(5, QStringLiteral("IdentificacaoNfse"))) {
            TIdentificacaoNfse &i = InfCanc.Pedido.IdentificacaoNfse;
            i.Numero = Texto(QStringLiteral("Numero"));
            // This layout puts the document number in CpfCnpj and no municipality code is read,
            // which is why LerIdentificacaoNfse is not used here.
            i.Cnpj = Texto(QStringLiteral("CpfCnpj"));
            i.InscricaoMunicipal = Texto(QStringLiteral("InscricaoMunicipal"));
        }
        // Goes back up to level 3: this group is a sibling of Pedido, not part of it.
        if (Extrair(3, QStringLiteral("InfConfirmacaoCancelamento"))) {
            InfCanc.Sucesso = Texto(QStringLiteral("Sucesso"));
            InfCanc.DataHora = Leitor.rCampo(tcDatHor, QStringLiteral("DataHora")).toDateTime();
        }
    }
    // Takes the root again so that the list is searched from there, wherever the confirmation
    // steps left Leitor.
    Extrair(1, raiz);
    if (Extrair(2, QStringLiteral("ListaMensagemRetorno")))
        LerMensagensRetorno(3);
}

void TretCancNFSe::LerCancelamentoElotech()
{
    if (!Extrair(1, QStringLiteral("CancelarNfseResposta")))
        return;
    if (Extrair(2, QStringLiteral("tcRetCancelamento")) && Extrair(3, QStringLiteral("NfseCancelamento")) &&
        Extrair(4, QStringLiteral("ConfirmacaoCancelamento"))) {
        // Remembered because the three extractions below replace Leitor.Grupo with ever narrower
        // groups.
        const QString confirmacao = Leitor.Grupo;
        if (Extrair(5, QStringLiteral("Pedido")) && Extrair(6, QStringLiteral("InfPedidoCancelamento")) &&
            Extrair(7, QStringLiteral("IdentificacaoNfse")))
            LerIdentificacaoNfse();
        // The date of the confirmation, not of the request echo read last.
        Leitor.Grupo = confirmacao;
        InfCanc.DataHora = Leitor.rCampo(tcDatHorCFe, QStringLiteral("DataHora")).toDateTime();
        // No success field is read in this layout; a valid confirmation date is what stands for
        // acceptance.
        if (InfCanc.DataHora.isValid())
            InfCanc.Sucesso = QStringLiteral("S");
    }
    const QString lista = QStringLiteral("ListaMensagemRetorno");
    const QString listaLote = QStringLiteral("ListaMensagemRetornoLote");
    // The messages are sought one level below their list: 3 when the list is inside the root, 2
    // when it is found only from the top, and 1 when there is no list, so that loose
    // MensagemRetorno elements are still collected.
    int nivel = 1;
    if (Extrair(2, lista) || Extrair(2, listaLote))
        nivel = 3;
    else if (Extrair(1, lista) || Extrair(1, listaLote))
        nivel = 2;
    ParaCada(nivel, QStringLiteral("MensagemRetorno"), [this] {
        const QString numero = Texto(QStringLiteral("Numero"));
        const QString serie = Texto(QStringLiteral("Serie"));
        TMsgRetornoCollectionItem *m = LerMensagem();
        m->IdentificacaoRps.Numero = numero;
        m->IdentificacaoRps.Serie = serie;
    });
}

void TretCancNFSe::LerCancelamentoDSFSJC()
{
    const QString raiz = QStringLiteral("CancelarNfseResposta");
    if (Extrair(1, raiz) && Extrair(2, QStringLiteral("RetCancelamento")) &&
        Extrair(3, QStringLiteral("NfseCancelamento"))) {
        if (Extrair(4, QStringLiteral("Confirmacao")) && Extrair(5, QStringLiteral("Pedido")) &&
            Extrair(6, QStringLiteral("InfPedidoCancelamento")) &&
            Extrair(7, QStringLiteral("IdentificacaoNfse")))
            LerIdentificacaoNfse();
        // Confirmacao is extracted a second time because the steps above moved Leitor down to
        // IdentificacaoNfse, away from the date. As with Elotech, a valid date is the sign of
        // success.
        if (Extrair(4, QStringLiteral("Confirmacao"))) {
            InfCanc.DataHora = Leitor.rCampo(tcDatHor, QStringLiteral("DataHoraCancelamento")).toDateTime();
            if (InfCanc.DataHora.isValid())
                InfCanc.Sucesso = QStringLiteral("S");
        }
    }
    if (Extrair(1, raiz) && Extrair(2, QStringLiteral("ListaMensagemRetorno")))
        LerMensagensRetorno(3);
}

void TretCancNFSe::LerCancelamentoABRASF()
{
    const TLinhaCancABRASF linha = linhaCancABRASF(Provedor);
    bool achou = false;
    // Stops at the first root name found, leaving Leitor on that group for the reads below.
    for (QStringView raiz : kRaizesCancABRASF)
        if ((achou = Extrair(1, raiz.toString())))
            break;
    if (!achou)
        return;

    InfCanc.DataHora = Leitor.rCampo(tcDatHor, QStringLiteral("DataHora")).toDateTime();
    // DataHoraCancelamento is tried only when DataHora gave no valid date. With dataMesDiaAno,
    // "12/31/2024 10:00:00" is the 31st of December; a day-first reading would have no month 31.
    if (!InfCanc.DataHora.isValid()) {
        const QString cancelamento = QStringLiteral("DataHoraCancelamento");
        InfCanc.DataHora =
            linha.dataMesDiaAno
                ? nfsenfser::DataNoPadrao(Texto(cancelamento), QStringLiteral("MM/DD/YYYY hh:nn:ss"))
                : Leitor.rCampo(tcDatHor, cancelamento).toDateTime();
    }
    InfCanc.ConfirmacaoId = Leitor.rAtributo(QStringLiteral("Confirmacao Id=")).toString();
    // With sucessoPeloStatus the Sucesso element is ignored, and a Status other than "3" leaves
    // InfCanc.Sucesso as it was.
    if (!linha.sucessoPeloStatus)
        InfCanc.Sucesso = Texto(QStringLiteral("Sucesso"));
    else if (Texto(QStringLiteral("Status")) == QLatin1String("3"))
        InfCanc.Sucesso = QStringLiteral("S");
    if (linha.protocoloDoRequerimento)
        InfCanc.Protocolo = Texto(QStringLiteral("ProtocoloRequerimentoCancelamento"));
    TPedidoCancelamento &p = InfCanc.Pedido;
    // The attribute is looked up under both spellings, "Id" first and "id" only when that gave
    // nothing.
    p.InfID.ID = Leitor.rAtributo(QStringLiteral("InfPedidoCancelamento Id=")).toString();
    if (p.InfID.ID.isEmpty())
        p.InfID.ID = Leitor.rAtributo(QStringLiteral("InfPedidoCancelamento id=")).toString();
    p.CodigoCancelamento = Texto(QStringLiteral("CodigoCancelamento"));
    // Replaces the Sucesso read above with the code itself, so for these providers any non-empty
    // text there means success. It has to follow the reading of CodigoCancelamento.
    if (linha.sucessoPeloCodigo)
        InfCanc.Sucesso = p.CodigoCancelamento;
    // Kept after the reads above, since a successful Extrair moves Leitor off the root group they
    // depend on.
    if (Extrair(2, QStringLiteral("IdentificacaoNfse")))
        LerIdentificacaoNfse();

    // The count tells whether the search inside the root added anything, so the fallback below
    // cannot repeat a message already read.
    const int antes = InfCanc.MsgRetorno.Count();
    if (Extrair(2, QStringLiteral("ListaMensagemRetorno")) || Extrair(2, QStringLiteral("MensagemRetorno")))
        LerMensagensRetorno(3);
    // A message list found only outside the answer's root gives one message
    // of its first code, text and correction.
    if (InfCanc.MsgRetorno.Count() == antes && Extrair(1, QStringLiteral("ListaMensagemRetorno")))
        LerMensagem();
}

bool TretCancNFSe::LerXml_proIssDSF()
{
    if (!Extrair(1, QStringLiteral("RetornoCancelamentoNFSe")))
        return false;
    if (Extrair(2, QStringLiteral("Cabecalho"))) {
        InfCanc.Sucesso = Texto(QStringLiteral("Sucesso"));
        // Two spellings of success are accepted. No moment is read from the answer, so the current
        // day is used.
        if (InfCanc.Sucesso == QLatin1String("S") || InfCanc.Sucesso == QLatin1String("true"))
            InfCanc.DataHora = hoje();
    }
    if (Extrair(2, QStringLiteral("NotasCanceladas")))
        ParaCada(2, QStringLiteral("Nota"), [this] {
            TNotasCanceladasCollectionItem *n = InfCanc.NotasCanceladas.New();
            n->InscricaoMunicipalPrestador = Texto(QStringLiteral("InscricaoMunicipalPrestador"));
            n->NumeroNota = Texto(QStringLiteral("NumeroNota"));
            n->CodigoVerificacao = Texto(QStringLiteral("CodigoVerificacao"));
        });
    // Alerts and errors go into the same list, alerts first, so a message here does not by itself
    // mean a refusal. The text comes from Descricao and no correction is read.
    const auto mensagem = [this] {
        AdicionarMensagem(InfCanc.MsgRetorno, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
    };
    if (Extrair(2, QStringLiteral("Alertas")))
        ParaCada(2, QStringLiteral("Alerta"), mensagem);
    if (Extrair(2, QStringLiteral("Erros")))
        ParaCada(2, QStringLiteral("Erro"), mensagem);
    return true;
}

// Reads straight from the answer without moving to a root first, so there is no missing-root case
// and the result is always true.
bool TretCancNFSe::LerXml_proEquiplano()
{
    InfCanc.Sucesso = Texto(QStringLiteral("Sucesso"));
    InfCanc.DataHora = Leitor.rCampo(tcDatHor, QStringLiteral("dtCancelamento")).toDateTime();
    LerMensagensEquiplano(InfCanc.MsgRetorno);
    return true;
}

bool TretCancNFSe::LerXml_proInfisc()
{
    if (!Extrair(1, QStringLiteral("resCancelaNFSe")))
        return false;
    // "sit" is kept as it came: "100" is handled as accepted and "200" as refused. With any other
    // value nothing else is filled.
    InfCanc.Sucesso = Texto(QStringLiteral("sit"));
    if (InfCanc.Sucesso == QLatin1String("100")) {
        InfCanc.Pedido.IdentificacaoNfse.Cnpj = Texto(QStringLiteral("CNPJ"));
        // Numero receives the access key of the NFS-e here, not its number.
        InfCanc.Pedido.IdentificacaoNfse.Numero = Texto(QStringLiteral("chvAcessoNFS-e"));
        InfCanc.DataHora = Leitor.rCampo(tcDatHor, QStringLiteral("dhRecbto")).toDateTime();
        InfCanc.Protocolo = Texto(QStringLiteral("nProt"));
    } else if (InfCanc.Sucesso == QLatin1String("200")) {
        // The protocol is stored on a refusal too, so its presence does not prove a cancellation.
        InfCanc.Protocolo = Texto(QStringLiteral("nProt"));
        const QString mot = Texto(QStringLiteral("mot"));
        TMsgRetornoCollectionItem *m = InfCanc.MsgRetorno.New();
        // The code is derived from the text of mot, and the message joins that text with the CNPJ
        // and the time: "motivo CNPJ 123 DATA 2024-01-31T10:00:00".
        m->Codigo = nfseretorno::CodigoDoMotivoInfisc(mot);
        m->Mensagem = mot + QStringLiteral(" CNPJ ") + Texto(QStringLiteral("CNPJ")) +
                      QStringLiteral(" DATA ") + Texto(QStringLiteral("dhRecbto"));
    }
    return true;
}

bool TretCancNFSe::LerXml_proEL()
{
    InfCanc.Sucesso = Texto(QStringLiteral("situacao"));
    // Only situation "C" gets a date, and that date is the moment of reading, not one taken from
    // the answer.
    if (InfCanc.Sucesso == QLatin1String("C"))
        InfCanc.DataHora = rtl::Now();
    ParaCada(1, QStringLiteral("mensagens"),
             [this] { InfCanc.MsgRetorno.New()->Mensagem = Texto(QStringLiteral("mensagens")); });
    return false;
}

bool TretCancNFSe::LerXml_proEgoverneISS()
{
    if (!Extrair(1, QStringLiteral("CancelarResponse")))
        return true;
    // Anything but the exact text "false" counts as an error, an empty value included. A success
    // sets Sucesso but no date.
    if (Texto(QStringLiteral("Erro")) != QLatin1String("false")) {
        TMsgRetornoCollectionItem *m = InfCanc.MsgRetorno.New();
        m->Codigo = QStringLiteral("Erro");
        m->Mensagem = Texto(QStringLiteral("MensagemErro"));
    } else {
        InfCanc.Sucesso = QStringLiteral("true");
    }
    return true;
}

bool TretCancNFSe::LerXml_proNFSeBrasil()
{
    return false;
}

bool TretCancNFSe::LerXml_proCONAM()
{
    if (!Extrair(1, QStringLiteral("Sdt_retornocancelanfe")))
        return true;
    InfCanc.Sucesso = Texto(QStringLiteral("Retorno"));
    // The moment of the answer is the cancellation's, when the answer accepts
    // it: a date on a refusal would count the note as cancelled.
    if (InfCanc.Sucesso.toUpper() == QLatin1String("TRUE"))
        InfCanc.DataHora = rtl::Now();
    LerMensagensCONAM(InfCanc.MsgRetorno);
    return true;
}

bool TretCancNFSe::LerXml_proGoverna()
{
    if (!Extrair(1, QStringLiteral("RetornoLoteCancelamento")))
        return true;
    ParaCada(1, QStringLiteral("InfRetNotCan"), [this] {
        // Overwritten by each InfRetNotCan, so after several of them Sucesso holds the flag of the
        // last.
        InfCanc.Sucesso = Texto(QStringLiteral("FlgRet"));
        if (InfCanc.Sucesso == QLatin1String("V"))
            InfCanc.DataHora = rtl::Now();
        ParaCada(2, QStringLiteral("DesOco"), [this] {
            const QString ocorrencia = Texto(QStringLiteral("DesOco"));
            // Tested first because "ja cancelada" also contains "cancelada", which the next test
            // drops as a confirmation. "Nota ja cancelada" sets the date and is kept as a message,
            // "Nota cancelada" is dropped, and "Nota inexistente" is kept without a date.
            if (ocorrencia.contains(QLatin1String("ja cancelada"))) {
                InfCanc.DataHora = rtl::Now();
                InfCanc.MsgRetorno.New()->Mensagem = ocorrencia;
            } else if (!ocorrencia.contains(QLatin1String("OK!")) &&
                       !ocorrencia.contains(QLatin1String("cancelada"))) {
                InfCanc.MsgRetorno.New()->Mensagem = ocorrencia;
            }
        });
    });
    return true;
}

bool TretCancNFSe::LerXml_proSP()
{
    if (!Extrair(1, QStringLiteral("RetornoCancelamentoNFe")))
        return false;
    if (Extrair(2, QStringLiteral("Cabecalho"))) {
        InfCanc.Sucesso = Texto(QStringLiteral("Sucesso"));
        if (InfCanc.Sucesso == QLatin1String("true"))
            InfCanc.DataHora = rtl::Now();
        if (Extrair(3, QStringLiteral("InformacoesLote")))
            LerInformacoesLoteSP(InfCanc.InformacoesLote, QStringLiteral("QtdeNotasProcessadas"));
    }
    // Outside the Cabecalho block, so alerts and errors are collected even when the answer has no
    // header.
    LerAlertasErrosSP(InfCanc.MsgRetorno);
    return true;
}

bool TretCancNFSe::LerXml_proSMARAPD()
{
    // The answer's texts decide, never its tag names, by the provider's own
    // word as it writes it: "Cancelada com sucesso" is a success, "sem
    // sucesso" or "não realizado com sucesso" is not.
    const QString palavra =
        Provedor == proAssessorPublico ? QStringLiteral("Sucesso") : QStringLiteral("sucesso");
    if (nfsecancnfse::TextoDeSucesso(Leitor.Arquivo, palavra)) {
        InfCanc.Sucesso = QStringLiteral("S");
        InfCanc.Mensagem = Leitor.Arquivo;
    } else {
        InfCanc.DataHora = QDateTime();
    }
    // The whole answer becomes a message on success as well as on refusal, so callers must look at
    // Sucesso rather than at the message count. LerXml limits its length afterwards.
    InfCanc.MsgRetorno.New()->Mensagem = Leitor.Arquivo;
    return true;
}

bool TretCancNFSe::LerXml_proIPM()
{
    if (!Extrair(1, QStringLiteral("retorno")) || !Extrair(1, QStringLiteral("mensagem")))
        return false;
    const QString codigo = Texto(QStringLiteral("codigo"));
    // Only the first hyphen separates code and text: "00001 - NFS-e cancelada" gives "00001" and
    // "NFS-e cancelada". Without a hyphen the whole value is the code and the text stays empty.
    const qsizetype traco = codigo.indexOf(QLatin1Char('-'));
    const QString parteCodigo = rtl::Trim(traco < 0 ? codigo : codigo.left(traco));
    const QString parteTexto = traco < 0 ? QString() : rtl::Trim(codigo.mid(traco + 1));
    // Compared as a number, so leading zeros do not matter: "00001" is 1. A code that is not a
    // number becomes 0 and takes the refusal path.
    if (rtl::StrToIntDef(parteCodigo, 0) == 1) {
        InfCanc.Sucesso = QStringLiteral("True");
        InfCanc.DataHora = rtl::Now();
        InfCanc.Mensagem = parteTexto;
        return true;
    }
    InfCanc.Sucesso = QStringLiteral("False");
    TMsgRetornoCollectionItem *m = InfCanc.MsgRetorno.New();
    m->Codigo = parteCodigo;
    m->Mensagem = parteTexto;
    return false;
}

bool TretCancNFSe::LerXml_proGeisWeb()
{
    // Only messages are read in this layout; Sucesso and DataHora are not touched here.
    LerMensagensGeisWeb(InfCanc.MsgRetorno, {QStringLiteral("CancelaNfseResposta")});
    return true;
}

bool TretCancNFSe::LerXml_proGiap()
{
    bool sucesso = false;
    if (!Extrair(1, QStringLiteral("nfeResposta")))
        return sucesso;
    ParaCada(2, QStringLiteral("notaFiscal"), [this, &sucesso] {
        const QString status = Texto(QStringLiteral("statusEmissao"));
        // Set again for each notaFiscal, so the value returned is that of the last one, and it
        // stays false when there is none.
        sucesso = status == QLatin1String("200");
        if (!sucesso) {
            LerMensagensGiap(InfCanc.MsgRetorno);
            // Leaves only the lambda; the remaining notes are still read.
            return;
        }
        InfCanc.DataHora = rtl::Now();
        // Protocolo receives the emission status, which at this point is "200".
        InfCanc.Protocolo = status;
        InfCanc.Sucesso = QStringLiteral("True");
        InfCanc.Mensagem = Leitor.rAtributo(QStringLiteral("message"), QStringLiteral("messages")).toString();
        if (InfCanc.Mensagem.isEmpty())
            InfCanc.Mensagem = QStringLiteral("Nota Fiscal Cancelada com Sucesso!");
        InfCanc.NotasCanceladas.New()->NumeroNota = Texto(QStringLiteral("numeroNota"));
    });
    return sucesso;
}

bool TretCancNFSe::LerXml_proSigIss()
{
    if (!Extrair(1, QStringLiteral("RetornoNota")))
        return false;
    // Reads from wherever Leitor stands when called, so the same lambda serves RetornoNota on
    // success and DescricaoErros on failure.
    const auto processoEErro = [this] {
        return Texto(QStringLiteral("DescricaoProcesso")) + QStringLiteral(": ") +
               Texto(QStringLiteral("DescricaoErro"));
    };
    if (Texto(QStringLiteral("Resultado")) == QLatin1String("1")) {
        // The entry is added with its fields unset: it records that a note was cancelled, not
        // which one.
        InfCanc.NotasCanceladas.New();
        InfCanc.Sucesso = QStringLiteral("True");
        InfCanc.DataHora = rtl::Now();
        InfCanc.Mensagem = processoEErro();
        return true;
    }
    TMsgRetornoCollectionItem *m = InfCanc.MsgRetorno.New();
    if (Extrair(1, QStringLiteral("DescricaoErros"))) {
        m->Codigo = Texto(QStringLiteral("id"));
        m->Mensagem = processoEErro();
    } else {
        // Without an error block a fixed code and text are used, so a refusal always leaves one
        // message that says something.
        m->Codigo = QStringLiteral("0");
        m->Mensagem = QStringLiteral("Nota Não Existe");
    }
    return false;
}
