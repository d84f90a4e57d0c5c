/*
 * Turns a provider's answer about a batch into InfSit. LerXml cleans the answer, picks the family
 * reader from a table, with the ABRASF reader for providers outside it, and runs it so that an
 * exception becomes a false result. The readers share the Leitor: Extrair selects a block and
 * Texto then reads from the selected one, so the order of these calls matters. Some families keep
 * the provider's situation code as it comes, others translate it to "1" to "4" or "Erro".
 */
#include "nfseconssitloterpsresposta.h"

#include "strutils.h"

namespace {

using TFamiliaSitLote = nfseretorno::TFamilia<TretSitLote>;

// proInfiscv11 shares the Infisc reader and proNotaBlu the SP reader. A provider without a row
// gets the ABRASF reader, and ProvedoresConhecidos draws on these rows too, so a new family needs
// its row here.
constexpr TFamiliaSitLote kFamiliasSitLote[] = {
    {proIssDSF, &TretSitLote::LerXml_proIssDSF},
    {proEquiplano, &TretSitLote::LerXml_proEquiplano},
    {proEL, &TretSitLote::LerXml_proEL},
    {proInfisc, &TretSitLote::LerXml_proInfisc},
    {proInfiscv11, &TretSitLote::LerXml_proInfisc},
    {proNFSeBrasil, &TretSitLote::LerXml_proNFSeBrasil},
    {proCONAM, &TretSitLote::LerXml_proCONAM},
    {proSP, &TretSitLote::LerXml_proSP},
    {proNotaBlu, &TretSitLote::LerXml_proSP},
    {proAssessorPublico, &TretSitLote::LerXml_proAssessorPublico},
    {proSiat, &TretSitLote::LerXml_proSiat},
};

// The names the ABRASF family's providers give the answer, in the order they are tried.
constexpr QStringView kRaizesSitLoteABRASF[] = {
    u"ConsultarSituacaoLoteRpsResposta", u"Consultarsituacaoloterpsresposta", u"ConsultarLoteRpsResposta",
    u"ConsultarSituacaoLoteRpsResult"};

} // namespace

QList<TnfseProvedor> TretSitLote::ProvedoresConhecidos()
{
    QList<TnfseProvedor> r = {proNenhum};
    r += nfseretorno::ProvedoresDaLimpeza();
    return nfseretorno::ProvedoresDaTabela(kFamiliasSitLote, r);
}

bool TretSitLote::LerXml()
{
    // The cleaning has to come before the family reader, which works on the cleaned text.
    LimparArquivo();
    const auto familia =
        nfseretorno::FamiliaDoProvedor(kFamiliasSitLote, Provedor, &TretSitLote::LerXml_ABRASF);
    // The reader is called through its member pointer. LimitarMensagens still runs when the result
    // is false, because lido is only returned after it.
    const bool lido = LerCapturando([&] { return (this->*familia)(); });
    LimitarMensagens(InfSit.MsgRetorno);
    return lido;
}

bool TretSitLote::LerXml_ABRASF()
{
    bool achou = false;
    // The first name found wins and its block stays selected for the reads below. With none found,
    // NumeroLote and Situacao are left alone and the result is still true.
    for (QStringView raiz : kRaizesSitLoteABRASF)
        if ((achou = Extrair(1, raiz.toString())))
            break;
    if (achou) {
        InfSit.NumeroLote = Texto(QStringLiteral("NumeroLote"));
        InfSit.Situacao = Texto(QStringLiteral("Situacao"));
        if (Extrair(2, QStringLiteral("ListaMensagemRetorno")))
            ParaCada(3, QStringLiteral("MensagemRetorno"), [this] {
                // E92 (the batch is still waiting) leaves the batch in
                // process; any other code is an error. The last one decides.
                const QString codigo = rtl::Trim(LerMensagemABRASF(InfSit.MsgRetorno)->Codigo);
                // With E92 followed by another code the situation ends as "Erro"; in the reverse
                // order it ends as "2". A message with an empty code is kept but leaves the
                // situation as it was.
                if (codigo == QLatin1String("E92"))
                    InfSit.Situacao = QStringLiteral("2");
                else if (!codigo.isEmpty())
                    InfSit.Situacao = QStringLiteral("Erro");
            });
    }
    // Stands outside the block above so that an answer with none of the known names can still
    // report a fault, which replaces any situation read before.
    LerFalhasSoap(InfSit.MsgRetorno, false, [this] { InfSit.Situacao = QStringLiteral("Erro"); });
    return true;
}

bool TretSitLote::LerXml_proEquiplano()
{
    // Situacao keeps the provider's own stLote value, with no translation.
    InfSit.NumeroLote = Texto(QStringLiteral("nrLoteRps"));
    InfSit.Situacao = Texto(QStringLiteral("stLote"));
    LerMensagensEquiplano(InfSit.MsgRetorno);
    return true;
}

// Expects the block holding mot to be selected. The code is derived from the motive's text, and
// situacao is the batch code as read, before any translation.
void TretSitLote::LerMotivoInfisc(const QString &chave, const QString &situacao)
{
    const QString mot = Texto(QStringLiteral("mot"));
    TMsgRetornoCollectionItem *m = InfSit.MsgRetorno.New();
    m->Codigo = nfseretorno::CodigoDoMotivoInfisc(mot);
    m->Mensagem = mot;
    m->ChaveAcessoNFSe = chave;
    m->Situacao = situacao;
}

bool TretSitLote::LerXml_proInfisc()
{
    InfSit.NumeroLote = Texto(QStringLiteral("cLote"));
    const QString situacao = Texto(QStringLiteral("sit"));
    // s is InfSit.Situacao itself, while situacao keeps the code as read. A batch code of "217"
    // becomes "1", "100" becomes "4" and "200" becomes "3"; other codes pass unchanged.
    QString &s = InfSit.Situacao;
    s = situacao;
    if (s == QLatin1String("217"))
        s = QStringLiteral("1");
    if (s == QLatin1String("100")) {
        s = QStringLiteral("4");
        // For a batch at "100" the last note with its own sit decides: "100" gives "4" and "217"
        // gives "2", not the "1" of a batch.
        ParaCada(1, QStringLiteral("NFSe"), [this, &s, &situacao] {
            // The key and the note's sit are read before motivos is extracted, since that selects
            // another block.
            const QString chave = Texto(QStringLiteral("chvAcessoNFSe"));
            const QString daNota = Texto(QStringLiteral("sit"));
            if (!daNota.isEmpty()) {
                s = daNota;
                if (s == QLatin1String("100"))
                    s = QStringLiteral("4");
                else if (s == QLatin1String("217"))
                    s = QStringLiteral("2");
            }
            // The motives are the answer's first motivos element, for every note.
            if (Extrair(1, QStringLiteral("motivos")))
                ParaCada(2, QStringLiteral("mot"),
                         [this, &chave, &situacao] { LerMotivoInfisc(chave, situacao); });
        });
    }
    // Tests s, not situacao, so it also catches a "200" taken from a note: batch "100" with a last
    // note of "200" ends as "3".
    if (s == QLatin1String("200")) {
        s = QStringLiteral("3");
        if (!Texto(QStringLiteral("mot")).isEmpty())
            LerMotivoInfisc(QString(), situacao);
    }
    return true;
}

bool TretSitLote::LerXml_proEL()
{
    InfSit.NumeroLote = Texto(QStringLiteral("numeroLote"));
    InfSit.Situacao = Texto(QStringLiteral("situacaoLoteRps"));
    LerMensagensEL(InfSit.MsgRetorno);
    return true;
}

bool TretSitLote::LerXml_proCONAM()
{
    // Either name will do. An answer with neither counts as read, with InfSit unchanged.
    if (!Extrair(1, QStringLiteral("Sdt_consultaprotocoloout")) &&
        !Extrair(1, QStringLiteral("Sdt_consultanotasprotocoloout")))
        return true;
    InfSit.Situacao = Texto(QStringLiteral("PrtXSts"));
    InfSit.Sucesso = Texto(QStringLiteral("Id"));
    // Protocolo is taken as the batch number only when the provider accepted the file.
    if (InfSit.Sucesso == QLatin1String("Arquivo Aceito"))
        InfSit.NumeroLote = Texto(QStringLiteral("Protocolo"));
    if (InfSit.Situacao != QLatin1String("5"))
        LerMensagensCONAM(InfSit.MsgRetorno);
    return true;
}

bool TretSitLote::LerXml_proSP()
{
    // Here a missing root element makes the result false.
    if (!Extrair(1, QStringLiteral("RetornoInformacoesLote")))
        return false;
    if (Extrair(2, QStringLiteral("Cabecalho"))) {
        InfSit.Sucesso = Texto(QStringLiteral("Sucesso"));
        // Only the exact text "false" gives "2"; an empty or missing Sucesso gives "4".
        InfSit.Situacao =
            InfSit.Sucesso == QLatin1String("false") ? QStringLiteral("2") : QStringLiteral("4");
        if (Extrair(3, QStringLiteral("InformacoesLote")))
            LerInformacoesLoteSP(InfSit.InformacoesLote, QStringLiteral("QtdeNotasProcessadas"));
    }
    LerAlertasErrosSP(InfSit.MsgRetorno);
    return true;
}

bool TretSitLote::LerXml_proAssessorPublico()
{
    InfSit.NumeroLote = Texto(QStringLiteral("LOTE"));
    // An answer without inconsistencies is complete once the batch number is read.
    if (!Extrair(1, QStringLiteral("NFSE")) || !Extrair(2, QStringLiteral("INCONSISTENCIA")))
        return true;
    // The n-th STATUS, CHAVE and ERRO of the list make the n-th message.
    for (int item = 1; Extrair(3, QStringLiteral("STATUS"), item); ++item) {
        // STATUS alone drives the loop, which ends at the first missing one. A missing CHAVE or
        // ERRO leaves its field empty.
        TMsgRetornoCollectionItem *m = InfSit.MsgRetorno.New();
        if (Extrair(3, QStringLiteral("CHAVE"), item))
            m->Codigo = Texto(QStringLiteral("CHAVE"));
        if (Extrair(3, QStringLiteral("ERRO"), item))
            m->Mensagem = Texto(QStringLiteral("ERRO"));
        m->Correcao = Texto(QStringLiteral("STATUS"));
    }
    return true;
}

bool TretSitLote::LerXml_proIssDSF()
{
    // The table row keeps this provider from falling to the ABRASF reader.
    return false;
}

bool TretSitLote::LerXml_proNFSeBrasil()
{
    return false;
}

bool TretSitLote::LerXml_proSiat()
{
    return false;
}
