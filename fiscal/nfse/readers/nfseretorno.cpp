/*
 * Turns the cleaned text of a provider's answer into messages, keys and batch data. LimparArquivo
 * comes first: it normalises Leitor.Arquivo and resets the levels. The family readers then walk
 * the blocks with Extrair and ParaCada, which leave the block they found in Leitor.Grupo, and
 * Texto reads tags out of that block. Because Grupo is shared, a tag comes from whatever was
 * extracted last, so moving an extraction changes what the lines after it read. Messages are
 * appended to the caller's collection, so several readers can fill one list in turn.
 */
#include "nfseretorno.h"

#include "dateutils.h"
#include "dfeutil.h"
#include "exceptions.h"
#include "formatting.h"
#include "nfsecodigos.h"
#include "nfselimpeza.h"
#include "radudfeexception.h"
#include "strutils.h"
#include "vx_string.h"

#include <iterator>
#include <limits>

namespace {

// A text split into lines at CR, LF and CR LF; a break at the very end
// starts no further line.
QStringList linhasGiap(const QString &texto)
{
    QStringList linhas;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        linhas.append(texto.mid(inicio, i - inicio));
        // The LF of a CR LF pair is skipped, or the pair would count as two breaks: in "a\r\nb"
        // the CR at 1 moves i on to 2 and the next line starts at 3.
        if (c == QLatin1Char('\r') && i + 1 < texto.size() && texto.at(i + 1) == QLatin1Char('\n'))
            ++i;
        inicio = i + 1;
    }
    if (inicio < texto.size())
        linhas.append(texto.mid(inicio));
    return linhas;
}

// The value of the first line "nome=value", the name compared without case.
QString valorGiap(const QStringList &linhas, const QString &nome)
{
    for (const QString &l : linhas) {
        const qsizetype igual = l.indexOf(QLatin1Char('='));
        // The name ends at the first "=", so the value may hold further ones: "message=a=b" gives
        // "a=b". A line without "=" is passed over.
        if (igual >= 0 && l.left(igual).compare(nome, Qt::CaseInsensitive) == 0)
            return l.mid(igual + 1);
    }
    return QString();
}

// Answers whose namespace prefixes are part of what their readers look for.
constexpr TnfseProvedor kProvedoresComPrefixos[] = {proIssCuritiba};

} // namespace

bool nfseretorno::MantemPrefixos(TnfseProvedor provedor)
{
    for (TnfseProvedor p : kProvedoresComPrefixos)
        if (p == provedor)
            return true;
    return false;
}

QList<TnfseProvedor> nfseretorno::ProvedoresDaLimpeza()
{
    // Built from the table MantemPrefixos searches, so a row added there shows up in both answers.
    return QList<TnfseProvedor>(std::begin(kProvedoresComPrefixos), std::end(kProvedoresComPrefixos));
}

QString nfseretorno::CodigoDoMotivoInfisc(const QString &mot)
{
    // The search for "Error" respects case. For "Error-12 campo" the blank is at 8, the first nine
    // characters are kept and their digits give "12"; a text without a blank gives no code.
    if (!mot.contains(QStringLiteral("Error")))
        return QString();
    const qsizetype branco = mot.indexOf(QLatin1Char(' '));
    return branco < 0 ? QString() : dfeutil::SomenteDigitos(mot.left(branco + 1));
}

void TRespostaNFSe::LimparArquivo()
{
    // An answer with a DTD is refused before anything of it is read.
    if (dfeutil::TemDTD(Leitor.Arquivo)) {
        // File, levels and group are emptied before the throw, so a caller that catches the
        // exception finds nothing of the refused answer to read.
        Leitor.Arquivo.clear();
        for (QString &nivel : Leitor.Niveis)
            nivel.clear();
        Leitor.Grupo.clear();
        throw ERADuException(dfeutil::RespostaComDTD);
    }
    // Comments and processing instructions are no part of the answer.
    QString texto = dfeutil::SemComentarios(Leitor.Arquivo);
    if (!nfseretorno::MantemPrefixos(Provedor)) {
        texto = RetirarPrefixosNFSe(texto, Provedor);
        texto = RetirarXmlLang(texto);
    }
    // Namespace declarations are removed for every provider, including those that keep their
    // prefixes.
    Leitor.Arquivo = RetirarNameSpacesNFSe(texto);
    // A failed extraction leaves its level as it was, so a block left from an earlier answer would
    // be searched as if it belonged to this one.
    for (QString &nivel : Leitor.Niveis)
        nivel.clear();
    Leitor.Grupo = Leitor.Arquivo;
}

void TRespostaNFSe::LimitarMensagens(TMsgRetornoCollection &msgs)
{
    // Only these four texts are cut; the keys and the RPS identification stay as read.
    for (int i = 0; i < msgs.Count(); ++i) {
        TMsgRetornoCollectionItem &m = *msgs.Items(i);
        for (QString *texto : {&m.Codigo, &m.Mensagem, &m.Correcao, &m.Situacao})
            *texto = TrechoParaMensagem(*texto);
    }
}

bool TRespostaNFSe::LerCapturando(const std::function<bool()> &familia)
{
    // Only rtl::Exception and its descendants end here; anything else goes on to the caller.
    try {
        return familia();
    } catch (const rtl::Exception &) {
        return false;
    }
}

QString TRespostaNFSe::Texto(const QString &tag) const
{
    return Leitor.rCampo(tcStr, tag).toString();
}

bool TRespostaNFSe::Extrair(int nivel, const QString &tag, int item)
{
    return !Leitor.rExtrai(nivel, tag, QString(), item).isEmpty();
}

void TRespostaNFSe::ParaCada(int nivel, const QString &tag, const std::function<void()> &cadaUm)
{
    Leitor.ParaCada(nivel, tag, cadaUm);
}

void TRespostaNFSe::LerFalhasSoap(TMsgRetornoCollection &msgs, bool soap12,
                                  const std::function<void()> &cadaUma)
{
    ParaCada(1, QStringLiteral("Fault"), [&] {
        TMsgRetornoCollectionItem *m = msgs.New();
        m->Codigo = Texto(QStringLiteral("faultcode"));
        m->Mensagem = Texto(QStringLiteral("faultstring"));
        // The faultcode and faultstring names are tried first even with soap12, so a fault in the
        // older form still fills both fields.
        if (soap12) {
            if (m->Codigo.isEmpty())
                m->Codigo = Texto(QStringLiteral("Code"));
            if (m->Mensagem.isEmpty())
                m->Mensagem = Texto(QStringLiteral("Reason"));
            m->Correcao = Texto(QStringLiteral("Detail"));
        }
        // Runs once the message is filled, with the Fault still in Grupo, so the callback can read
        // more of it. An empty function must not be called: std::function would throw.
        if (cadaUma)
            cadaUma();
    });
}

void TRespostaNFSe::LerMensagensEL(TMsgRetornoCollection &msgs)
{
    const QString tag = QStringLiteral("mensagens");
    if (!Extrair(1, tag))
        return;
    for (int item = 1; Extrair(1, tag, item); ++item) {
        const QString texto = Texto(tag);
        // Copy counts from 1: in "E001 - Texto" characters 1 to 4 are the code, 5 to 7 the
        // separator, and the text starts at 8.
        const QString resto = rtl::Copy(texto, 8, std::numeric_limits<int>::max());
        if (rtl::Trim(resto).isEmpty())
            break;
        TMsgRetornoCollectionItem *m = msgs.New();
        m->Codigo = rtl::Copy(texto, 1, 4);
        m->Mensagem = resto;
    }
}

void TRespostaNFSe::LerMensagensEquiplano(TMsgRetornoCollection &msgs)
{
    if (!Extrair(1, QStringLiteral("mensagemRetorno")))
        return;
    const auto mensagem = [&] {
        AdicionarMensagem(msgs, QStringLiteral("cdMensagem"), QStringLiteral("dsMensagem"),
                          QStringLiteral("dsCorrecao"));
    };
    // Each list is tested before its items are read. Without the test a missing list would leave
    // the former level 2 block in place, and level 3 would be searched in that.
    if (Extrair(2, QStringLiteral("listaErros")))
        ParaCada(3, QStringLiteral("erro"), mensagem);
    if (Extrair(2, QStringLiteral("listaAlertas")))
        ParaCada(3, QStringLiteral("alerta"), mensagem);
}

void TRespostaNFSe::LerAlertasErrosSP(TMsgRetornoCollection &msgs)
{
    const auto mensagem = [&] {
        // Code and description are read before the keys: LerChavesSP extracts at level 3 and moves
        // Grupo away from the Alerta or Erro block.
        TMsgRetornoCollectionItem *m =
            AdicionarMensagem(msgs, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
        // The answers name the number of the NFS-e Numero here.
        LerChavesSP(m->ChaveNFeRPS, {QStringLiteral("Numero")});
    };
    ParaCada(2, QStringLiteral("Alerta"), mensagem);
    ParaCada(2, QStringLiteral("Erro"), mensagem);
}

void TRespostaNFSe::LerInformacoesLoteSP(TInformacoesLote &info, const QString &tagQuantidade) const
{
    // Extracts nothing itself, so the batch block must still be the last one extracted when this
    // is called.
    info.NumeroLote = Texto(QStringLiteral("NumeroLote"));
    info.InscricaoPrestador = Texto(QStringLiteral("InscricaoPrestador"));
    info.CpfCnpj = Leitor.rCampoCNPJCPF();
    info.DataEnvioLote = Leitor.rCampo(tcDatHor, QStringLiteral("DataEnvioLote")).toDateTime();
    info.QtdNotasProcessadas = Leitor.rCampo(tcInt, tagQuantidade).toInt();
    info.TempoProcessamento = Leitor.rCampo(tcInt, QStringLiteral("TempoProcessamento")).toInt();
    info.ValorTotalServicos =
        rtl::Currency(Leitor.rCampo(tcDe2, QStringLiteral("ValorTotalServicos")).toDouble());
}

TMsgRetornoCollectionItem *TRespostaNFSe::LerMensagemABRASF(TMsgRetornoCollection &msgs)
{
    TMsgRetornoCollectionItem *m = msgs.New();
    m->IdentificacaoRps.Numero = Texto(QStringLiteral("Numero"));
    m->IdentificacaoRps.Serie = Texto(QStringLiteral("Serie"));
    bool ok = false;
    m->IdentificacaoRps.Tipo = StrToTipoRPS(ok, Texto(QStringLiteral("Tipo")));
    m->Codigo = Texto(QStringLiteral("Codigo"));
    m->Mensagem = Texto(QStringLiteral("Mensagem"));
    m->Correcao = Texto(QStringLiteral("Correcao"));
    return m;
}

TMsgRetornoCollectionItem *TRespostaNFSe::AdicionarMensagem(TMsgRetornoCollection &msgs,
                                                            const QString &codigo, const QString &mensagem,
                                                            const QString &correcao)
{
    TMsgRetornoCollectionItem *m = msgs.New();
    if (!codigo.isEmpty())
        m->Codigo = Texto(codigo);
    if (!mensagem.isEmpty())
        m->Mensagem = Texto(mensagem);
    if (!correcao.isEmpty())
        m->Correcao = Texto(correcao);
    // The collection owns the message; the pointer is handed back so that a caller can add fields
    // to it, as LerAlertasErrosSP does with the keys.
    return m;
}

void TRespostaNFSe::LerMensagensCONAM(TMsgRetornoCollection &msgs)
{
    if (Extrair(2, QStringLiteral("Messages")))
        ParaCada(3, QStringLiteral("Message"),
                 [&] { AdicionarMensagem(msgs, QStringLiteral("Id"), QStringLiteral("Description")); });
}

void TRespostaNFSe::LerMensagensGiap(TMsgRetornoCollection &msgs)
{
    QString nota = Leitor.Grupo;
    // Puts each messages element on a line of its own, even when several follow one another
    // without a break, because the loop below handles one element per line.
    nota.replace(QStringLiteral("<messages"), QStringLiteral("\r<messages"));
    nota = linhasGiap(nota).join(QStringLiteral("\r\n"));
    nota.remove(QStringLiteral("</notaFiscal>"));
    for (QString linha : linhasGiap(nota)) {
        if (!linha.contains(QStringLiteral("messages")))
            continue;
        linha.remove(QStringLiteral("<messages "));
        linha.remove(QStringLiteral("/>"));
        // Done after "<messages " is gone, since that name would be split too. What remains,
        // code="E1" message="a: b", falls into a line starting with code= and a line starting with
        // message=.
        linha.replace(QStringLiteral("message"), QStringLiteral("\rmessage"));
        linha.remove(QLatin1Char('"'));
        const QStringList pares = linhasGiap(linha);
        // Fewer than two pieces means there was no message attribute to split at, and no message
        // is added.
        if (pares.size() < 2)
            continue;
        const QString mensagem = valorGiap(pares, QStringLiteral("message"));
        // The last colon divides: "campo: valor: corrija" gives "campo: valor" and " corrija".
        // Without a colon the position is -1, mid(0) takes everything, and the whole text becomes
        // the correction.
        const qsizetype doisPontos = mensagem.lastIndexOf(QLatin1Char(':'));
        TMsgRetornoCollectionItem *m = msgs.New();
        m->Codigo = valorGiap(pares, QStringLiteral("code"));
        m->Mensagem = doisPontos < 0 ? QString() : mensagem.left(doisPontos);
        m->Correcao = mensagem.mid(doisPontos + 1);
    }
}

QDateTime TRespostaNFSe::DataHoraIPM() const
{
    QDate data;
    QTime hora;
    double serial = 0;
    if (rtl::TryStrToDate(Texto(QStringLiteral("data_nfse")), data))
        serial += rtl::DateToSerial(data);
    // The serial counts days, so the time is added as a fraction of one: noon is 43200000 /
    // 86400000 = 0.5.
    if (rtl::TryStrToTime(Texto(QStringLiteral("hora_nfse")), hora))
        serial += hora.msecsSinceStartOfDay() / 86400000.0;
    return rtl::SerialToDateTime(serial);
}

void TRespostaNFSe::LerChavesSP(TChaveNFeRPS &c, const QStringList &tagsDoNumero)
{
    if (Extrair(3, QStringLiteral("ChaveNFe"))) {
        c.InscricaoPrestador = Texto(QStringLiteral("InscricaoPrestador"));
        // The tags are tried in order until one gives a number; a number already in c is kept.
        for (const QString &tag : tagsDoNumero)
            if (c.NumeroNFe.isEmpty())
                c.NumeroNFe = Texto(tag);
        c.CodigoVerificacao = Texto(QStringLiteral("CodigoVerificacao"));
    }
    // Read after ChaveNFe, so when both blocks stand in the answer the registration of the RPS key
    // is the one that stays.
    if (Extrair(3, QStringLiteral("ChaveRPS"))) {
        c.InscricaoPrestador = Texto(QStringLiteral("InscricaoPrestador"));
        c.SerieRPS = Texto(QStringLiteral("SerieRPS"));
        c.NumeroRPS = Texto(QStringLiteral("NumeroRPS"));
    }
}

void TRespostaNFSe::LerMensagensGeisWeb(TMsgRetornoCollection &msgs, const QStringList &respostas)
{
    const auto achar = [&](int nivel) {
        for (const QString &r : respostas)
            if (Extrair(nivel, r))
                return true;
        return false;
    };
    // The order of the two calls matters: level 2 is searched inside the block that achar(1) has
    // just set. The names found at the two levels may differ.
    if (achar(1) && achar(2))
        ParaCada(3, QStringLiteral("Msg"),
                 [&] { AdicionarMensagem(msgs, QStringLiteral("Erro"), QStringLiteral("Status")); });
}
