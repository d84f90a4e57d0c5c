/*
 * Turns a provider's answer to a sent batch of RPS into InfRec: batch number, protocol, receipt
 * date, success text, messages and the keys of the notes. LerXml cleans the answer, LerXmlFamilia
 * runs the reader the table gives for Provedor, or the ABRASF reader, and SOAP faults are added
 * afterwards. The readers share the Leitor: Extrair selects a block by level and Texto reads from
 * the selected one, so the order of calls matters. Messages and keys are appended to lists, while
 * the single fields are overwritten. A true result does not mean acceptance, since many readers
 * return it for a refusal they could read.
 */
#include "nfseenvloterpsresposta.h"

#include "dateutils.h"
#include "formatting.h"
#include "nfselimpeza.h"
#include "strutils.h"

namespace {

using TFamiliaEnvLote = nfseretorno::TFamilia<TretEnvLote>;

// proInfiscv11 shares the Infisc reader and proNotaBlu the SP reader. Providers without a row go
// to the ABRASF reader, where kLinhasEnvLoteABRASF may still set them apart.
constexpr TFamiliaEnvLote kFamiliasEnvLote[] = {
    {proIssDSF, &TretEnvLote::LerXml_proIssDSF},
    {proEquiplano, &TretEnvLote::LerXml_proEquiplano},
    {proEL, &TretEnvLote::LerXml_proEL},
    {proInfisc, &TretEnvLote::LerXml_proInfisc},
    {proInfiscv11, &TretEnvLote::LerXml_proInfisc},
    {proNFSeBrasil, &TretEnvLote::LerXml_proNFSeBrasil},
    {proCONAM, &TretEnvLote::LerXml_proCONAM},
    {proGoverna, &TretEnvLote::LerXml_proGoverna},
    {proSP, &TretEnvLote::LerXml_proSP},
    {proNotaBlu, &TretEnvLote::LerXml_proSP},
    {proFriburgo, &TretEnvLote::LerXml_proFriburgo},
    {proCTA, &TretEnvLote::LerXml_proCTA},
    {proSMARAPD, &TretEnvLote::LerXml_proSMARAPD},
    {proIPM, &TretEnvLote::LerXml_proIPM},
    {proGiap, &TretEnvLote::LerXml_proGiap},
    {proAssessorPublico, &TretEnvLote::LerXml_proAssessorPublico},
    {proSigIss, &TretEnvLote::LerXml_proSigIss},
    {proSiat, &TretEnvLote::LerXml_proSiat},
    {proGeisWeb, &TretEnvLote::LerXml_proGeisWeb},
};

// What sets some providers of the ABRASF family apart in their answer to a batch.
struct TLinhaEnvLoteABRASF
{
    TnfseProvedor provedor;
    bool mensagensDasListas = false;  // each message list is one message of its own
    bool mensagemDaListaLote = false; // ListaMensagemRetornoLote is one message of its own
    bool chavesDoInfNfse = false;     // each InfNfse gives a key pair with its access key
    bool resultadosComErro = false;   // Resultado elements are messages when an error is reported
};

// The flags default to false, so a row names only what differs from the plain ABRASF reading.
constexpr TLinhaEnvLoteABRASF kLinhasEnvLoteABRASF[] = {
    {.provedor = proISSDigital, .mensagensDasListas = true},
    {.provedor = proElotech, .mensagensDasListas = true, .chavesDoInfNfse = true},
    {.provedor = proABase, .mensagemDaListaLote = true},
    {.provedor = proAEG, .resultadosComErro = true},
};

// A provider without a row gets one with every flag false, so the caller needs no check for a
// missing row.
TLinhaEnvLoteABRASF linhaEnvLoteABRASF(TnfseProvedor provedor)
{
    for (const TLinhaEnvLoteABRASF &l : kLinhasEnvLoteABRASF)
        if (l.provedor == provedor)
            return l;
    return TLinhaEnvLoteABRASF{.provedor = provedor};
}

// Compared with the upper-cased protocol, so this text must stay in capitals or it will never
// match.
const QString kSemProtocoloNFSeBrasil =
    QStringLiteral("NAO FOI GERADO NUMERO DE PROTOCOLO PARA ESSA TRANSACAO.");
// Searched for as part of the answer with its case as written, so even a small change here stops
// the match.
const QString kUsuarioIPM =
    QStringLiteral("Nao foi encontrado na tb.dcarq.unico a cidade(codmun) do Usuario:");

// Gives midnight of the day for answers that carry only a date; an invalid date stays an invalid
// date-time.
QDateTime comoDataHora(const QDate &d)
{
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

} // namespace

QList<TnfseProvedor> TretEnvLote::ProvedoresConhecidos()
{
    QList<TnfseProvedor> r = {proNenhum};
    r += nfseretorno::ProvedoresDaLimpeza();
    // These providers use the ABRASF reader and have no row in kFamiliasEnvLote, so they are added
    // by hand.
    for (const TLinhaEnvLoteABRASF &l : kLinhasEnvLoteABRASF)
        r.append(l.provedor);
    return nfseretorno::ProvedoresDaTabela(kFamiliasEnvLote, r);
}

bool TretEnvLote::LerXml()
{
    LimparArquivo();
    const bool resultado = LerXmlFamilia();
    // Faults are read even when the family reader returned false or threw. They add messages but
    // do not change the result, and the limit comes last so that it covers them too.
    LerFalhasSoap(InfRec.MsgRetorno, true);
    LimitarMensagens(InfRec.MsgRetorno);
    return resultado;
}

bool TretEnvLote::LerXmlFamilia()
{
    const auto familia =
        nfseretorno::FamiliaDoProvedor(kFamiliasEnvLote, Provedor, &TretEnvLote::LerXml_ABRASF);
    return LerCapturando([&] { return (this->*familia)(); });
}

// Expects an Erro block to be selected; the ABRASF and Friburgo readers call it from their loops
// over those blocks.
void TretEnvLote::LerErroABRASF()
{
    AdicionarMensagem(InfRec.MsgRetorno, QStringLiteral("ErroID"), QStringLiteral("ErroMensagem"),
                      QStringLiteral("ErroSolucao"));
}

bool TretEnvLote::LerXml_ABRASF()
{
    const TLinhaEnvLoteABRASF linha = linhaEnvLoteABRASF(Provedor);
    const QString lista = QStringLiteral("ListaMensagemRetorno");
    const QString listaLote = QStringLiteral("ListaMensagemRetornoLote");

    InfRec.NumeroLote = Texto(QStringLiteral("NumeroLote"));
    InfRec.Protocolo = Texto(QStringLiteral("Protocolo"));
    const QString dataRecebimento = QStringLiteral("DataRecebimento");
    // A plain date such as 2024-01-31 has exactly 10 characters and is read as a date;
    // 2024-01-31T10:20:30 has 19 and is read with its time. A missing element takes the date
    // branch.
    if (Texto(dataRecebimento).size() > 10)
        InfRec.DataRecebimento = Leitor.rCampo(tcDatHor, dataRecebimento).toDateTime();
    else
        InfRec.DataRecebimento = comoDataHora(Leitor.rCampo(tcDat, dataRecebimento).toDate());

    // The level of the messages: under a list found inside the block at
    // level 1, under a list at level 1, or anywhere.
    int nivel = 1;
    // The test also selects the list it finds, and the loops over the error elements further down
    // use the same level.
    if (Extrair(2, lista) || Extrair(2, listaLote))
        nivel = 3;
    else if (Extrair(1, lista) || Extrair(1, listaLote))
        nivel = 2;
    ParaCada(nivel, QStringLiteral("MensagemRetorno"), [this] { LerMensagemABRASF(InfRec.MsgRetorno); });

    // Takes the content of the n-th list itself as a message, trying ListaMensagemRetorno before
    // ListaMensagemRetornoLote, and stops at the first n that neither name has.
    if (linha.mensagensDasListas)
        for (int item = 1; Extrair(1, lista, item) || Extrair(1, listaLote, item); ++item)
            LerMensagemABRASF(InfRec.MsgRetorno);
    if (linha.mensagemDaListaLote && Extrair(1, listaLote))
        LerMensagemABRASF(InfRec.MsgRetorno);
    if (linha.chavesDoInfNfse)
        ParaCada(1, QStringLiteral("InfNfse"), [this] {
            // The access key is stored in NumeroNFe; the other fields of the pair are not filled
            // here.
            InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS.NumeroNFe = Texto(QStringLiteral("ChaveAcesso"));
        });

    ParaCada(nivel, QStringLiteral("ErroWebServiceResposta"), [this] {
        AdicionarMensagem(InfRec.MsgRetorno, QStringLiteral("CodigoErro"), QStringLiteral("MensagemErro"));
    });
    ParaCada(nivel, QStringLiteral("Erro"), [this] { LerErroABRASF(); });
    // Without the check for ResultadoErro, the Resultado elements of an answer that reports no
    // error would be listed as messages as well.
    if (linha.resultadosComErro && Leitor.Arquivo.contains(QStringLiteral("ResultadoErro")))
        ParaCada(nivel, QStringLiteral("Resultado"), [this] {
            AdicionarMensagem(InfRec.MsgRetorno, QStringLiteral("ResultadoCodigo"),
                              QStringLiteral("ResultadoErro"));
        });
    return true;
}

// Shared by the DSF, CTA and Siat readers, which must have selected the root block at level 1
// first.
void TretEnvLote::LerCabecalhoDSF()
{
    if (!Extrair(2, QStringLiteral("Cabecalho")))
        return;
    InfRec.Sucesso = Texto(QStringLiteral("Sucesso"));
    // Only the exact text "true" fills these fields. The batch number also serves as the protocol.
    if (InfRec.Sucesso == QLatin1String("true")) {
        InfRec.NumeroLote = Texto(QStringLiteral("NumeroLote"));
        InfRec.Protocolo = Texto(QStringLiteral("NumeroLote"));
        InfRec.DataRecebimento = Leitor.rCampo(tcDatHor, QStringLiteral("DataEnvioLote")).toDateTime();
    }
}

// Alerts and errors go into the same list, alerts first, so a message alone does not tell which of
// the two it was.
void TretEnvLote::LerAlertasErrosDSF(bool erroSemDescricao)
{
    if (Extrair(1, QStringLiteral("Alertas")))
        ParaCada(2, QStringLiteral("Alerta"), [this] {
            AdicionarMensagem(InfRec.MsgRetorno, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
        });
    if (Extrair(1, QStringLiteral("Erros")))
        ParaCada(2, QStringLiteral("Erro"), [this, erroSemDescricao] {
            TMsgRetornoCollectionItem *m =
                AdicionarMensagem(InfRec.MsgRetorno, QStringLiteral("Codigo"), QStringLiteral("Descricao"));
            // Falls back to the text of the Erro element itself when it has no Descricao; only the
            // CTA reader asks for this.
            if (erroSemDescricao && m->Mensagem.isEmpty())
                m->Mensagem = Texto(QStringLiteral("Erro"));
        });
}

bool TretEnvLote::LerXml_proIssDSF()
{
    if (Extrair(1, QStringLiteral("RetornoEnvioLoteRPS"))) {
        LerCabecalhoDSF();
        LerAlertasErrosDSF(false);
    } else if (Extrair(1, QStringLiteral("enviarResponse")) && Extrair(2, QStringLiteral("enviarReturn"))) {
        // This form of the answer has no fields to pick out, so the selected block as a whole
        // becomes the message.
        InfRec.MsgRetorno.New()->Mensagem = Leitor.Grupo;
    }
    return true;
}

bool TretEnvLote::LerXml_proCTA()
{
    // Removes the prefixes for this provider before any name is looked up. Grupo must follow the
    // new Arquivo, or reads would still see the text from before the removal.
    Leitor.Arquivo = RetirarPrefixosNFSe(Leitor.Arquivo, Provedor);
    Leitor.Grupo = Leitor.Arquivo;
    // Either root name is accepted; with neither, nothing is read and the result is still true.
    if (!Extrair(1, QStringLiteral("RetornoEnvioLoteRPS")) && !Extrair(1, QStringLiteral("ReqEnvioLoteRPS")))
        return true;
    LerCabecalhoDSF();
    ParaCada(2, QStringLiteral("ChaveNFSeRPS"), [this] {
        TChaveNFeRPS &c = InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS;
        c.NumeroNFe = Texto(QStringLiteral("NumeroNFe"));
        c.CodigoVerificacao = Texto(QStringLiteral("CodigoVerificacao"));
        c.NumeroRPS = Texto(QStringLiteral("NumeroRPS"));
    });
    LerAlertasErrosDSF(true);
    return true;
}

bool TretEnvLote::LerXml_proSiat()
{
    if (Extrair(1, QStringLiteral("RetornoEnvioLoteRPS"))) {
        LerCabecalhoDSF();
        LerAlertasErrosDSF(false);
    } else {
        // Without the expected root the list still gets one entry, with no code or text, so its
        // count is not zero.
        InfRec.MsgRetorno.New();
    }
    return true;
}

// Serves the Equiplano and EL readers, whose answers differ only in the names of these three
// elements.
void TretEnvLote::LerLoteDataProtocolo(const QString &lote, const QString &data, const QString &protocolo)
{
    InfRec.NumeroLote = Texto(lote);
    InfRec.DataRecebimento = Leitor.rCampo(tcDatHor, data).toDateTime();
    InfRec.Protocolo = Texto(protocolo);
}

bool TretEnvLote::LerXml_proEquiplano()
{
    LerLoteDataProtocolo(QStringLiteral("nrLote"), QStringLiteral("dtRecebimento"),
                         QStringLiteral("nrProtocolo"));
    LerMensagensEquiplano(InfRec.MsgRetorno);
    return true;
}

bool TretEnvLote::LerXml_proFriburgo()
{
    InfRec.Protocolo = Texto(QStringLiteral("Protocolo"));
    InfRec.NumeroLote = Texto(QStringLiteral("NumeroLote"));
    InfRec.DataRecebimento = Leitor.rCampo(tcDatHor, QStringLiteral("DataRecebimento")).toDateTime();
    // The count is compared with its earlier value because the list may already hold messages. One
    // Erro is enough to clear the protocol, so a refused batch does not keep one; the batch number
    // and date stay.
    const int antes = InfRec.MsgRetorno.Count();
    ParaCada(1, QStringLiteral("Erro"), [this] { LerErroABRASF(); });
    if (InfRec.MsgRetorno.Count() > antes)
        InfRec.Protocolo.clear();
    return true;
}

bool TretEnvLote::LerXml_proInfisc()
{
    if (!Extrair(1, QStringLiteral("confirmaLote")))
        return true;
    InfRec.Sucesso = Texto(QStringLiteral("sit"));
    // "100" fills the receipt fields, with cLote as both batch number and protocol, and "200"
    // gives a message. With any other code only Sucesso is set.
    if (InfRec.Sucesso == QLatin1String("100")) {
        InfRec.NumeroLote = Texto(QStringLiteral("cLote"));
        InfRec.Protocolo = Texto(QStringLiteral("cLote"));
        InfRec.DataRecebimento = Leitor.rCampo(tcDatHor, QStringLiteral("dhRecbto")).toDateTime();
    }
    if (InfRec.Sucesso == QLatin1String("200")) {
        const QString mot = Texto(QStringLiteral("mot"));
        TMsgRetornoCollectionItem *m = InfRec.MsgRetorno.New();
        m->Codigo = nfseretorno::CodigoDoMotivoInfisc(mot);
        // Joins the motive with the CNPJ and the receipt date as the answer writes them: a motive
        // "X" gives "X CNPJ ... DATA ...".
        m->Mensagem = mot + QStringLiteral(" CNPJ ") + Texto(QStringLiteral("CNPJ")) +
                      QStringLiteral(" DATA ") + Texto(QStringLiteral("dhRecbto"));
    }
    return true;
}

bool TretEnvLote::LerXml_proEL()
{
    LerLoteDataProtocolo(QStringLiteral("numeroLote"), QStringLiteral("dataRecebimento"),
                         QStringLiteral("numeroProtocolo"));
    LerMensagensEL(InfRec.MsgRetorno);
    return true;
}

bool TretEnvLote::LerXml_proNFSeBrasil()
{
    if (Extrair(1, QStringLiteral("RespostaLoteRps"))) {
        InfRec.Sucesso = Texto(QStringLiteral("Sucesso"));
        // Any text in Sucesso lets the batch number be read, whatever it says.
        if (!InfRec.Sucesso.isEmpty())
            InfRec.NumeroLote = Texto(QStringLiteral("NumeroLote"));
        InfRec.Protocolo = Texto(QStringLiteral("Protocolo"));
        // The provider may put a sentence where the protocol belongs. It is cleared so that it is
        // not taken for a protocol.
        if (rtl::UpperCase(InfRec.Protocolo) == kSemProtocoloNFSeBrasil)
            InfRec.Protocolo.clear();
    }
    // Appends one message per item of a list, with a carriage return at its end. It stands outside
    // the RespostaLoteRps block, so the lists are read without that block too.
    const auto linhas = [this](const QString &lista, const QString &item) {
        if (Extrair(1, lista))
            ParaCada(2, item,
                     [this, &item] { InfRec.MsgRetorno.New()->Mensagem = Texto(item) + QLatin1Char('\r'); });
    };
    linhas(QStringLiteral("erros"), QStringLiteral("erro"));
    // Confirmations land in the same list as errors, so a message from this provider does not by
    // itself mean a refusal.
    linhas(QStringLiteral("confirmacoes"), QStringLiteral("confirmacao"));
    return true;
}

bool TretEnvLote::LerXml_proGoverna()
{
    ParaCada(1, QStringLiteral("RetornoLoteRps"), [this] {
        ParaCada(2, QStringLiteral("DesOco"), [this] {
            const QString ocorrencia = Texto(QStringLiteral("DesOco"));
            // Occurrences with one of these two texts report success and are left out; the others
            // become messages.
            if (!ocorrencia.contains(QStringLiteral("OK!")) &&
                !ocorrencia.contains(QStringLiteral("Importado com sucesso")))
                InfRec.MsgRetorno.New()->Mensagem = ocorrencia;
        });
        ParaCada(2, QStringLiteral("InfRetRps"), [this] {
            const QString flag = Texto(QStringLiteral("FlgRet"));
            // Only notes flagged "V" give a key pair and mark the batch as received; the return
            // just skips to the next note.
            if (flag != QLatin1String("V"))
                return;
            // The receipt date is the moment of reading and the protocol a fixed "0", as neither
            // is taken from the answer. With several "V" notes these fields are overwritten while
            // the keys add up.
            InfRec.DataRecebimento = rtl::Now();
            InfRec.Protocolo = QStringLiteral("0");
            InfRec.Sucesso = flag;
            TChaveNFeRPS &c = InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS;
            c.NumeroNFe = Texto(QStringLiteral("NumNot"));
            c.CodigoVerificacao = Texto(QStringLiteral("CodVer"));
            c.NumeroRPS = Texto(QStringLiteral("NumRPS"));
        });
    });
    return true;
}

bool TretEnvLote::LerXml_proCONAM()
{
    if (!Extrair(1, QStringLiteral("Sdt_processarpsout")))
        return true;
    InfRec.Sucesso = Texto(QStringLiteral("Id"));
    // The provider's Protocolo serves as batch number and protocol, but only for an accepted file.
    // The messages are read in both cases.
    if (InfRec.Sucesso == QLatin1String("Arquivo Aceito")) {
        InfRec.NumeroLote = Texto(QStringLiteral("Protocolo"));
        InfRec.Protocolo = Texto(QStringLiteral("Protocolo"));
    }
    LerMensagensCONAM(InfRec.MsgRetorno);
    return true;
}

bool TretEnvLote::LerXml_proSP()
{
    if (!Extrair(1, QStringLiteral("RetornoEnvioLoteRPS")))
        return true;
    if (Extrair(2, QStringLiteral("Cabecalho"))) {
        InfRec.Sucesso = Texto(QStringLiteral("Sucesso"));
        if (Extrair(3, QStringLiteral("InformacoesLote"))) {
            InfRec.Protocolo = Texto(QStringLiteral("NumeroLote"));
            // A batch number of "0" gives no protocol: Protocolo ends empty while NumeroLote keeps
            // the "0".
            if (InfRec.Protocolo == QLatin1String("0"))
                InfRec.Protocolo.clear();
            InfRec.NumeroLote = Texto(QStringLiteral("NumeroLote"));
            InfRec.DataRecebimento = Leitor.rCampo(tcDatHor, QStringLiteral("DataEnvioLote")).toDateTime();
            // The element name is passed in because this answer spells it QtdNotasProcessadas and
            // the situation answer QtdeNotasProcessadas.
            LerInformacoesLoteSP(InfRec.InformacoesLote, QStringLiteral("QtdNotasProcessadas"));
        }
    }
    // Adds one key pair for each ChaveNFeRPS at level 2, whatever Sucesso says.
    ParaCada(2, QStringLiteral("ChaveNFeRPS"), [this] {
        LerChavesSP(InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS, {QStringLiteral("NumeroNFe")});
    });
    LerAlertasErrosSP(InfRec.MsgRetorno);
    return true;
}

bool TretEnvLote::LerXml_proSMARAPD()
{
    if (Extrair(1, QStringLiteral("recibo")) && Texto(QStringLiteral("Erro")) != QLatin1String("false")) {
        InfRec.Protocolo = Texto(QStringLiteral("codrecibo"));
        // Only the day is kept, so the receipt time is midnight.
        InfRec.DataRecebimento = comoDataHora(Leitor.rCampo(tcDatVcto, QStringLiteral("datahora")).toDate());
    }
    // The provider's error comes as text, an element or an attribute: the
    // whole answer is the message.
    if (Leitor.Arquivo.contains(QLatin1String("Erro")))
        InfRec.MsgRetorno.New()->Mensagem = Leitor.Arquivo;
    return true;
}

// Refusals return false here, with their reason in the messages, apart from an answer whose
// retorno has no mensagem, which returns false and adds none.
bool TretEnvLote::LerXml_proIPM()
{
    if (!Extrair(1, QStringLiteral("retorno"))) {
        TMsgRetornoCollectionItem *m = InfRec.MsgRetorno.New();
        m->Codigo = QStringLiteral("00002");
        // Without a retorno element the answer is taken as plain text. The known sentence about
        // the user is replaced by a readable one on the login data; any other text is passed on
        // whole.
        m->Mensagem = Leitor.Arquivo.contains(kUsuarioIPM)
                          ? QStringLiteral("Usuário e/ou senha informados são inválidos")
                          : Leitor.Arquivo;
        return false;
    }
    if (!Extrair(2, QStringLiteral("mensagem")))
        return false;
    // Copy counts from 1, so this takes the first five characters: "00001 - ok" gives "00001", the
    // only code that counts as success.
    if (rtl::Copy(Texto(QStringLiteral("codigo")), 1, 5) != QLatin1String("00001")) {
        // The five leading characters become the code, and the message keeps the full text with
        // the code in it.
        ParaCada(3, QStringLiteral("codigo"), [this] {
            const QString texto = Texto(QStringLiteral("codigo"));
            TMsgRetornoCollectionItem *m = InfRec.MsgRetorno.New();
            m->Codigo = rtl::Copy(texto, 1, 5);
            m->Mensagem = texto;
        });
        return false;
    }
    // Selects retorno again, because the checks above left mensagem selected and the note's fields
    // would be searched for in there.
    Extrair(1, QStringLiteral("retorno"));
    // The answer describes a single note, so its number stands in for the batch number and its
    // verification code for the protocol.
    InfRec.NumeroLote = Texto(QStringLiteral("numero_nfse"));
    InfRec.Protocolo = Texto(QStringLiteral("cod_verificador_autenticidade"));
    InfRec.DataRecebimento = DataHoraIPM();
    TChaveNFeRPS &c = InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS;
    c.NumeroNFe = Texto(QStringLiteral("numero_nfse"));
    c.CodigoVerificacao = Texto(QStringLiteral("cod_verificador_autenticidade"));
    c.SerieRPS = Texto(QStringLiteral("serie_nfse"));
    c.NumeroRPS = Texto(QStringLiteral("numero_nfse"));
    c.Link = Texto(QStringLiteral("link_nfse"));
    return true;
}

bool TretEnvLote::LerXml_proGeisWeb()
{
    // Only messages are collected; batch number, protocol and date are not set by this reader.
    LerMensagensGeisWeb(InfRec.MsgRetorno, {QStringLiteral("EnviaLoteRpsResposta")});
    return true;
}

bool TretEnvLote::LerXml_proGiap()
{
    // Stays false when there is no nfeResposta block or no notaFiscal in it.
    bool sucesso = false;
    if (!Extrair(1, QStringLiteral("nfeResposta")))
        return sucesso;
    ParaCada(2, QStringLiteral("notaFiscal"), [this, &sucesso] {
        const QString status = Texto(QStringLiteral("statusEmissao"));
        // Overwritten for each note, so the last one decides the result and Sucesso: statuses
        // "200" then "500" give false, though the key pair of the first stays in the list.
        sucesso = status == QLatin1String("200");
        InfRec.Sucesso = sucesso ? QStringLiteral("True") : QStringLiteral("False");
        if (sucesso) {
            // The date is the moment of reading and the protocol is the status text, so an issued
            // note has "200" there.
            InfRec.DataRecebimento = rtl::Now();
            InfRec.Protocolo = status;
            TChaveNFeRPS &c = InfRec.ListaChaveNFeRPS.New()->ChaveNFeRPS;
            c.CodigoVerificacao = Texto(QStringLiteral("codigoVerificacao"));
            c.NumeroNFe = Texto(QStringLiteral("numeroNota"));
            c.NumeroRPS = Texto(QStringLiteral("numeroRps"));
            c.Link = Texto(QStringLiteral("link"));
            return;
        }
        LerMensagensGiap(InfRec.MsgRetorno);
    });
    return sucesso;
}

bool TretEnvLote::LerXml_proAssessorPublico()
{
    // Read before ERRO is extracted, since that selects another block.
    const QString mensagem = rtl::Trim(Texto(QStringLiteral("Mensagem")));
    if (Extrair(1, QStringLiteral("ERRO"))) {
        InfRec.MsgRetorno.New()->Mensagem = Texto(QStringLiteral("ERRO"));
        return false;
    }
    // A positive whole number is the protocol: "1234" is stored, while words convert to 0 and set
    // nothing, with the result still true.
    if (rtl::StrToIntDef(mensagem, 0) > 0) {
        InfRec.Protocolo = mensagem;
        InfRec.Sucesso = QStringLiteral("Sim");
        InfRec.DataRecebimento = rtl::Now();
    }
    return true;
}

bool TretEnvLote::LerXml_proSigIss()
{
    if (!Extrair(1, QStringLiteral("GerarNotaResponse")))
        return true;
    // The values carry their SOAP types, which the reading does without.
    TLeitor semTipos;
    // Works on a copy in a reader of its own, so Leitor.Arquivo keeps the full answer for the SOAP
    // faults that LerXml reads afterwards.
    semTipos.Arquivo = Leitor.Arquivo;
    semTipos.Arquivo.remove(QStringLiteral(" xsi:type=\"xsd:int\""));
    semTipos.Arquivo.remove(QStringLiteral(" xsi:type=\"xsd:string\""));
    semTipos.Grupo = semTipos.Arquivo;
    // Reads from semTipos, not from Leitor, at whatever block semTipos has selected at that
    // moment.
    const auto texto = [&semTipos](const char *tag) {
        return semTipos.rCampo(tcStr, QString::fromLatin1(tag)).toString();
    };

    // Must come before the loop below, which moves the selection of semTipos to the error blocks.
    InfRec.Sucesso = texto("Resultado");
    const bool processada = InfRec.Sucesso == QLatin1String("1");
    if (processada) {
        InfRec.DataRecebimento = rtl::Now();
        InfRec.Protocolo = texto("Nota");
    }
    // rExtrai selects the n-th DescricaoErros block for the reads in the body and returns an empty
    // text when there are no more.
    for (int item = 1; !semTipos.rExtrai(1, QStringLiteral("DescricaoErros"), QString(), item).isEmpty();
         ++item) {
        TMsgRetornoCollectionItem *m = InfRec.MsgRetorno.New();
        m->Codigo = texto("id");
        // The blocks can also come with a processed note, whose text is under another name:
        // Resultado "1" reads DescricaoProcesso, any other value DescricaoErro.
        m->Mensagem = texto(processada ? "DescricaoProcesso" : "DescricaoErro");
    }
    return true;
}
