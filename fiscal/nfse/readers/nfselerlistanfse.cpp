/*
 * Turns a provider's NFS-e answer into ListaNFSe: the NFS-e it carries, its messages and its
 * success text. LerXml drives the steps in a fixed order: recognise the root, read the values of
 * the whole answer, find the level of the NFS-e, read them one by one, then gather messages. The
 * steps share Leitor, whose current group is moved by an extraction and then read by the steps
 * after it, so reordering two lookups can change what is read. Answer-wide values travel in
 * TValoresResposta and in the fields Protocolo and Situacao, and are copied into the NFS-e. Rows
 * for single providers sit in tables, the larger differences in methods of their own that
 * LerMensagens calls.
 */
#include "nfselerlistanfse.h"

#include "dateutils.h"
#include "dfebusca.h"
#include "formatting.h"
#include "nfselimpeza.h"
#include "nfsenfser.h"
#include "strutils.h"
#include "vx_string.h"

#include <vector>

namespace {

// The roots an answer that carries NFS-e is given, in the order they are
// tried; some only for one provider.
struct TRaizLista
{
    QStringView tag;
    TnfseProvedor soPara = proNenhum; // proNenhum: every provider
};

// The first row that can be extracted at level 1 ends the search, so position matters: an answer
// holding both GerarNfseResposta and ListaNfse is taken by GerarNfseResposta, and the list is then
// looked for at level 2 inside it.
constexpr TRaizLista kRaizesLista[] = {
    {u"GerarNfseResposta"},
    {u"GerarNfseResponse"},
    {u"GerarNotaFiscalResult"},
    {u"RecepcionarLoteRpsResult"},
    {u"EnviarLoteRpsSincronoResposta"},
    {u"ConsultarLoteRpsResposta"},
    {u"ConsultaLoteRpsResposta"},
    {u"ConsultarLoteRpsResult"},
    {u"ConsultarNfseRpsResposta"},
    {u"ConsultarNfseRpsRespostaV110"},
    {u"ConsultarNfsePorRpsResult"},
    {u"ConsultarNfseResposta"},
    {u"ConsultarNfseResponse"},
    {u"ConsultarNfseFaixaResposta"},
    {u"ConsultarNfseServicoPrestadoResponse"},
    {u"resPedidoLoteNFSe"},
    {u"CancelarNfseResult"},
    {u"RetornoConsultaRPS"},
    {u"Enviarloterpssincronoresposta"},
    {u"listaNfse"},
    {u"ListaNfse"},
    {u"nfse"},
    {u"NFSE"},
    {u"RetornoConsultaLote"},
    {u"RetornoConsultaNFSeRPS"},
    {u"RetornoEnvioRPS"},
    {u"SubstituirNfseResposta"},
    {u"consultarNotaReturn"},
    {u"ConsultaNFeRecebidasResponse"},
    {u"ConsultaNFeEmitidasResponse"},
    {u"Sdt_consultanotasprotocoloout"},
    {u"WS_ConsultaNfsePorRps.ExecuteResponse"},
    {u"RecepcionarConsultaNotaCanceladaResult"},
    {u"RespostaLoteRps"},
    {u"Nfse"},
    {u"RespostaConsultaNFSE"},
    {u"RetornoConsulta"},
    {u"RetornoConsultaNotas"},
    {u"NotasConsultadas"},
    {u"notasFiscais"},
    {u"nfeRpsNotaFiscal"},
    {u"nfdok"},
    {u"retorno"},
    {u"DadosNota"},
    {u"CompNfse", proDataSmart},
    {u"lote", proISSJoinville},
    {u"NFS-e", proInfisc},
    {u"NotaFiscalRelatorioDTO"},
};

// The names of an NFS-e element: every provider's, then those of some
// providers, each at the NFS-e level or one below it.
struct TNomeNfse
{
    QStringView tag;
    // proNenhum here opens the row to every provider, whatever the two fields below hold. A row
    // for two or three providers must therefore fill this field first.
    TnfseProvedor soPara = proNenhum; // proNenhum: every provider
    TnfseProvedor tambemPara = proNenhum;
    TnfseProvedor eTambemPara = proNenhum;
    // Added to the level NivelDasNfse returns. The Nfse row of proActcon has 1, so when the NFS-e
    // level is 2 its elements are looked for at level 3.
    int abaixo = 0; // levels below the NFS-e level
};

// For one item number LerNfses tries these rows from top to bottom and stops at the first hit. A
// wrapper such as CompNfse therefore has to stand before the Nfse it may contain.
constexpr TNomeNfse kNomesNfse[] = {
    {u"tcCompNfse"},
    {u"CompNfse"},
    {u"ComplNfse"},
    {u"RetornoConsultaRPS"},
    {u"NFe"},
    {u"Reg20Item"},
    {u"NfseSubstituidora"},
    {u"Nfse", proActcon, proNenhum, proNenhum, 1},
    {u"Nfse", proAgili, proAgiliv2, proDataSmart},
    {u"nfse", proEquiplano, proIPM},
    {u"nota", proNFSeBrasil, proISSJoinville},
    {u"nota_recebida", proISSJoinville},
    {u"ConsultaNFSe", proIssDSF, proSiat},
    {u"NotasConsultadas", proIssDSF, proSiat},
    {u"resPedidoLoteNFSe", proInfisc, proInfiscv11},
    {u"InfRetConsultaNotCan", proGoverna},
    {u"Nota", proIssDSF, proCTA},
    {u"notasFiscais", proEL},
    {u"nfeRpsNotaFiscal", proEL},
    {u"nfdok", proSMARAPD},
    {u"NotaFiscalRelatorioDTO", proISSNet},
    {u"NOTA", proAssessorPublico},
    {u"DadosNota", proSigIss},
};

bool doProvedor(const TNomeNfse &n, TnfseProvedor p)
{
    return n.soPara == proNenhum || n.soPara == p || n.tambemPara == p || n.eTambemPara == p;
}

// The elements whose content is the XML of an item, in the order tried.
constexpr QStringView kElementosXml[] = {u"tcCompNfse",
                                         u"NotaFiscalRelatorioDTO",
                                         u"CompNfse",
                                         u"ComplNfse",
                                         u"RetornoConsultaRPS",
                                         u"NFe",
                                         u"Nfse",
                                         u"nfse",
                                         u"ConsultaNFSe",
                                         u"NotasConsultadas",
                                         u"NFS-e",
                                         u"Reg20Item",
                                         u"xml"};

// Providers this reader tells apart beside those of its tables.
constexpr TnfseProvedor kOutrosProvedores[] = {
    proIPM,   proElotech,  proNFSeBrasil, proCenti,      proSystemPro,  proSalvador, proNotaBlu,
    proCONAM, ProTecnos,   proCTA,        proISSDigital, proPVH,        proPronimv2, proEgoverneISS,
    proSP,    proSpeedGov, proCoplan,     proGiap,       proiiBrasilv2, proWebFisco, proGeisWeb,
};

// Kept in capitals because the protocol is put in upper case before it is compared with this text.
const QString kSemProtocoloNFSeBrasil =
    QStringLiteral("NAO FOI GERADO NUMERO DE PROTOCOLO PARA ESSA TRANSACAO.");
const QString kUsuarioIPM =
    QStringLiteral("Nao foi encontrado na tb.dcarq.unico a cidade(codmun) do Usuario:");

// Brings the variant of a date field or a date-and-time field to one type. A plain date becomes
// midnight of that day, 2024-03-05 giving 2024-03-05 00:00. What cannot be converted comes back
// invalid, and callers test isValid() to fall back on another field.
QDateTime comoDataHora(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? QDateTime(v.toDate(), QTime(0, 0)) : QDateTime();
    return v.toDateTime();
}

// The text between the first `de` from `desde` on and the next "<".
QString entre(const QString &texto, const QString &de, qsizetype desde = 0)
{
    // Qt counts a negative start from the end of the string, so -1 would search from the last
    // character. Treating it as "not found" lets a failed indexOf be passed in directly.
    const qsizetype p = desde < 0 ? -1 : texto.indexOf(de, desde);
    if (p < 0)
        return QString();
    const qsizetype inicio = p + de.size();
    const qsizetype fim = texto.indexOf(QLatin1Char('<'), inicio);
    // Without a closing "<" the length -1 takes the rest of the text. For "<CNPJ>123</CNPJ>" and
    // "<CNPJ>", inicio is 6 and fim is 9, which gives "123".
    return texto.mid(inicio, fim < 0 ? -1 : fim - inicio);
}

// Tells the characters that may belong to a namespace prefix, so that the backward walk in
// ConteudoDoElemento stops at "<", "/" or a space.
bool nomeDeTag(QChar c)
{
    return !(c.isSpace() || c == u'>' || c == u'/' || c == u'<');
}

} // namespace

// Finds the first start tag of nome and the first end tag of that name after it, with or without a
// namespace prefix, and returns the text between them, or with inteiro the element with its tags.
// Elements of the same name inside one another are not counted: the first end tag closes. The
// result is empty when either tag is not found or the element has no content, which lets callers
// try one name after another.
QString nfselerlistanfse::ConteudoDoElemento(const QString &texto, const QString &nome, bool inteiro)
{
    // With an empty name n would be 0, and the loops below, which advance by n, would stay in
    // place.
    if (nome.isEmpty())
        return QString();
    const QString alvo = nome.toUpper();
    const qsizetype n = alvo.size();
    // Where the name found at p stands as a tag: after "<" or "</", either
    // right away or after a prefix; 0 none, 1 start, 2 end. `abre` gets the "<".
    const auto tagEm = [&](qsizetype p, qsizetype &abre) {
        const qsizetype depois = p + n;
        if (depois >= texto.size())
            return 0;
        const QChar c = texto.at(depois);
        // The name must end here, otherwise a longer name would match: in "<NfseResposta>" the
        // character after "Nfse" is "R", so it is refused.
        if (!(c.isSpace() || c == u'>' || c == u'/'))
            return 0;
        qsizetype q = p - 1;
        // Steps back over a prefix. In "<ns2:Nfse>" the name is at 5 and the colon at 4; q walks
        // back over "ns2" to 0, where "<" marks a start tag. A second colon stops the walk, and
        // the name is then no tag.
        if (q >= 0 && texto.at(q) == u':') {
            --q;
            while (q >= 0 && nomeDeTag(texto.at(q)) && texto.at(q) != u':')
                --q;
        }
        if (q >= 0 && texto.at(q) == u'/' && q >= 1 && texto.at(q - 1) == u'<') {
            abre = q - 1;
            return 2;
        }
        if (q >= 0 && texto.at(q) == u'<') {
            abre = q;
            return 1;
        }
        return 0;
    };
    qsizetype p = 0, abre = -1;
    for (;; p += n) {
        p = dfebusca::indiceDeTag(texto, alvo, p, true);
        if (p < 0)
            return QString();
        // An end tag or a plain word met before the start tag is passed over, and the search goes
        // on behind it.
        if (tagEm(p, abre) == 1)
            break;
    }
    const qsizetype gt = texto.indexOf(QLatin1Char('>'), p + n);
    // gt is at least p + n, so gt - 1 is a valid index. In "<Nfse/>" gt is 6 and the character at
    // 5 is "/".
    if (gt < 0 || texto.at(gt - 1) == u'/')
        return QString(); // cut short, or an element without content
    for (qsizetype f = gt + 1;; f += n) {
        f = dfebusca::indiceDeTag(texto, alvo, f, true);
        if (f < 0)
            return QString();
        qsizetype fecha = -1;
        if (tagEm(f, fecha) != 2)
            continue;
        // In "<Nfse>ab</Nfse>" gt is 5 and fecha is 8, so two characters from 6 on are returned:
        // "ab". With inteiro the cut runs from abre, 0, to the closing ">" at 14 inclusive.
        if (!inteiro)
            return texto.mid(gt + 1, fecha - gt - 1);
        const qsizetype fim = texto.indexOf(QLatin1Char('>'), f + n);
        return fim < 0 ? QString() : texto.mid(abre, fim + 1 - abre);
    }
}

// What the answer says of itself, for its NFS-e and the provider steps.
struct TRetornoNFSe::TValoresResposta
{
    // "0" stands for "no batch number". CopiarNfse then takes the number of the NFS-e itself, and
    // the ProTecnos step counts it as a failure.
    QString numeroLote = QStringLiteral("0");
    QDateTime dataRecebimento;
};

// Builds the list from the clean-up's providers, both tables and kOutrosProvedores, each one once
// and proNenhum first. A provider that gets a branch in this reader but no table row has to be
// added to kOutrosProvedores to appear here.
QList<TnfseProvedor> TRetornoNFSe::ProvedoresConhecidos()
{
    QList<TnfseProvedor> r = {proNenhum};
    r += nfseretorno::ProvedoresDaLimpeza();
    const auto juntar = [&r](TnfseProvedor p) {
        if (p != proNenhum && !r.contains(p))
            r.append(p);
    };
    for (const TRaizLista &raiz : kRaizesLista)
        juntar(raiz.soPara);
    for (const TNomeNfse &n : kNomesNfse) {
        juntar(n.soPara);
        juntar(n.tambemPara);
        juntar(n.eTambemPara);
    }
    for (TnfseProvedor p : kOutrosProvedores)
        juntar(p);
    return r;
}

// Returns false when a step reports failure or an rtl::Exception is raised; what was read before
// that stays in ListaNFSe. An answer whose root is not recognised is not a failure by itself:
// resultado stays true unless the message steps change it.
bool TRetornoNFSe::LerXml()
{
    bool resultado = true;
    try {
        LimparArquivo();
        TValoresResposta v;
        // Taken after LimparArquivo, so it is worked out from the cleaned text. LerNfse hands it
        // on to the reader of each NFS-e.
        VersaoXML = IdentificarTagCidade(Leitor.Arquivo);
        if (Reconhecer()) {
            LerValoresResposta(v);
            // NivelDasNfse is evaluated before LerNfses starts and may replace v.dataRecebimento
            // on the way.
            LerNfses(NivelDasNfse(v), v, resultado);
            LerRespostasReconhecidas(v, resultado);
        }
        // Stands outside the test because an answer that only carries errors may have none of the
        // known roots. It comes last, so the provider steps in it can overrule the result of
        // reading the NFS-e.
        LerMensagens(v, resultado);
    } catch (const rtl::Exception &) {
        resultado = false;
    }
    // After the try block, so the messages and the success text are limited also when reading was
    // broken off by an error.
    LimitarMensagens(ListaNFSe.MsgRetorno);
    ListaNFSe.Sucesso = TrechoParaMensagem(ListaNFSe.Sucesso);
    return resultado;
}

// More than a test: on success the matching root is what Leitor holds at level 1, and the level 2
// lookups that follow depend on it.
bool TRetornoNFSe::Reconhecer()
{
    for (const TRaizLista &raiz : kRaizesLista)
        if ((raiz.soPara == proNenhum || raiz.soPara == Provedor) && Extrair(1, raiz.tag.toString()))
            return true;
    return false;
}

// Reads the values that hold for the answer as a whole, while Leitor still stands on the root
// found by Reconhecer. Empty texts get defaults, since later code compares with those and not with
// an empty string.
void TRetornoNFSe::LerValoresResposta(TValoresResposta &v)
{
    v.numeroLote = rtl::Trim(Texto(QStringLiteral("NumeroLote")));
    if (v.numeroLote.isEmpty())
        v.numeroLote = QStringLiteral("0");

    // The field type has to suit what the provider writes: proElotech's date is read as a date
    // alone and becomes midnight, the others' as date and time. If none of these gives a valid
    // value, DataEnvioLote is tried.
    if (Provedor == proIPM)
        v.dataRecebimento = comoDataHora(Leitor.rCampo(tcDatHor, QStringLiteral("data_hora_conversao")));
    else if (Provedor == proElotech)
        v.dataRecebimento = comoDataHora(Leitor.rCampo(tcDat, QStringLiteral("DataRecebimento")));
    else
        v.dataRecebimento = comoDataHora(Leitor.rCampo(tcDatHor, QStringLiteral("DataRecebimento")));
    if (!v.dataRecebimento.isValid())
        v.dataRecebimento = comoDataHora(Leitor.rCampo(tcDatHor, QStringLiteral("DataEnvioLote")));

    Protocolo =
        Texto(Provedor == proIPM ? QStringLiteral("codigo_autenticidade") : QStringLiteral("Protocolo"));
    // This provider writes a sentence in place of a protocol. It is cleared so that the test below
    // turns it into "0", like an empty protocol.
    if (Provedor == proNFSeBrasil && rtl::UpperCase(Protocolo) == kSemProtocoloNFSeBrasil)
        Protocolo.clear();
    if (rtl::Trim(Protocolo).isEmpty())
        Protocolo = QStringLiteral("0");

    Situacao = Texto(Provedor == proCenti ? QStringLiteral("Status") : QStringLiteral("Situacao"));
    if (rtl::Trim(Situacao).isEmpty())
        Situacao = QStringLiteral("4");
}

// Finds the level at which the NFS-e elements lie and leaves Leitor inside their container. Level
// 2 is directly under the root; a list such as ListaNfse at level 2 pushes them to 3. The tests
// run in order and a later hit replaces an earlier one, so the cases that go back to level 1 stand
// last.
int TRetornoNFSe::NivelDasNfse(TValoresResposta &v)
{
    int nivel = 2;
    if (Extrair(2, QStringLiteral("ListaNfse")) || Extrair(2, QStringLiteral("notas")) ||
        Extrair(2, QStringLiteral("RetSubstituicao")))
        nivel = 3;
    if (Extrair(2, QStringLiteral("RetornoConsultaCancelamento"))) {
        nivel = 3;
        // For this container the reception date is today at midnight, replacing the one
        // LerValoresResposta read.
        v.dataRecebimento = QDateTime(rtl::Date(), QTime(0, 0));
    }
    if (Extrair(2, QStringLiteral("NFe"))) {
        nivel = 2;
        v.dataRecebimento = comoDataHora(Leitor.rCampo(tcDatHor, QStringLiteral("DataEmissaoNFe")));
    }
    if (Provedor == proDataSmart && Extrair(1, QStringLiteral("NFSe")))
        nivel = 1;
    // The NFE root alone is not enough: the level changes only when the group also holds
    // NotaFiscalRelatorioDTO, which is then searched for from level 1.
    if (Extrair(1, QStringLiteral("NFE")) && Leitor.Grupo.contains(QLatin1String("NotaFiscalRelatorioDTO")))
        nivel = 1;
    if (Provedor == proSystemPro && Extrair(1, QStringLiteral("NfseSubstituidora")))
        nivel = 1;
    return nivel;
}

// Reads NFS-e until an item number yields nothing under any name. Each name keeps its own mark, so
// a long list is not searched again from the start for each item.
void TRetornoNFSe::LerNfses(int nivel, TValoresResposta &v, bool &resultado)
{
    // One walk per name: the n-th element of a name is cut from where its
    // (n-1)-th ended.
    struct TPasso
    {
        QString tag;
        int nivel;
        TLeitor::TMarca marca;
    };
    std::vector<TPasso> passos;
    for (const TNomeNfse &n : kNomesNfse)
        if (doProvedor(n, Provedor))
            passos.push_back({n.tag.toString(), nivel + n.abaixo, {}});

    // The number is shared by all names: item 2 asks for the second element of each name in turn
    // and takes the first one found.
    for (int item = 1;; ++item) {
        bool achou = false;
        for (TPasso &p : passos)
            if ((achou = !Leitor.rExtrai(p.nivel, p.tag, QString(), item, p.marca).isEmpty()))
                break;
        if (!achou)
            return;
        // resultado holds the outcome of the item read last; when there is no item it keeps the
        // value it came in with.
        resultado = LerNfse(nivel, v);
    }
}

// Reads one NFS-e from the group that LerNfses has just extracted. The group goes to a separate
// reader working on lida, and only when that succeeds is an entry added to the list, so a failed
// item leaves no empty NFS-e behind.
bool TRetornoNFSe::LerNfse(int nivel, TValoresResposta &v)
{
    // Both live only while this NFS-e is read, an error raised included.
    TNFSe lida;
    TNFSeR leitor(lida);
    leitor.VersaoXML = VersaoXML;
    leitor.Provedor = Provedor;
    leitor.TabServicosExt = TabServicosExt;
    leitor.PathIniCidades = PathIniCidades;

    // Only the bare tag counts here, without prefix or attributes. Going one level down leaves out
    // what surrounds the CompNfse.
    if (Leitor.Grupo.contains(QLatin1String("<CompNfse>")))
        Extrair(nivel + 1, QStringLiteral("CompNfse"));
    // Copied after the step down, so the text given to the reader is the same one from which
    // Preencher later cuts the XML.
    const QString grupo = Leitor.Grupo;
    leitor.Leitor.Arquivo = grupo;
    // Comes before the interpretation: a value InterpretarDocumento sets replaces the one put
    // here, whereas in the other order this step would overwrite it.
    PreLer(lida);
    if (!leitor.InterpretarDocumento())
        return false;
    Preencher(ListaNFSe.CompNfse.New()->NFSe, lida, grupo, v);
    return true;
}

void TRetornoNFSe::PreLer(TNFSe &n) const
{
    switch (Provedor) {
    case proISSJoinville:
        n.CodigoVerificacao = Texto(QStringLiteral("codigo_verificacao"));
        n.Numero = Texto(QStringLiteral("numero"));
        n.DataEmissao = comoDataHora(Leitor.rCampo(tcDat, QStringLiteral("data_emissao")));
        n.Tomador.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("documento"));
        // Only the exact text "0" means not cancelled; any other text, an empty one included,
        // gives snSim. The Infisc case below works the same way with "N".
        n.Cancelada = Texto(QStringLiteral("cancelada")) != QLatin1String("0") ? snSim : snNao;
        break;
    case proInfisc:
    case proInfiscv11:
        n.CodigoVerificacao = Texto(QStringLiteral("cNFS-e"));
        n.Numero = Texto(QStringLiteral("nNFS-e"));
        n.DataEmissao = comoDataHora(Leitor.rCampo(tcDat, QStringLiteral("dEmi")));
        n.Cancelada = Texto(QStringLiteral("cancelada")) != QLatin1String("N") ? snSim : snNao;
        break;
    case proSalvador:
    case proNotaBlu:
        n.Numero = Texto(QStringLiteral("Numero"));
        n.CodigoVerificacao = Texto(QStringLiteral("CodigoVerificacao"));
        n.DataEmissao = comoDataHora(Leitor.rCampo(tcDat, QStringLiteral("DataEmissao")));
        n.Tomador.IdentificacaoTomador.CpfCnpj = Texto(QStringLiteral("Cnpj"));
        break;
    case proISSNet: {
        const QString &g = Leitor.Grupo;
        n.Prestador.Cnpj = Texto(QStringLiteral("CNPJ"));
        n.DataEmissao = comoDataHora(Leitor.rCampo(tcDat, QStringLiteral("DataEmissao")));
        n.Tomador.IdentificacaoTomador.CpfCnpj =
            entre(Texto(QStringLiteral("Tomador")), QStringLiteral("<CNPJ>"));
        // The number is taken from the first <Numero> behind the end of Tomador, so one that
        // stands earlier in the group is not mistaken for it.
        const qsizetype tomador = g.indexOf(QLatin1String("</Tomador>"));
        n.Numero = tomador < 0 ? QString() : entre(g, QStringLiteral("<Numero>"), tomador);
        // Searched without the "<", then read from the next ">" on, so a prefix or attributes do
        // not matter: "<CodigoAutenticidade>AB1<" gives "AB1".
        const qsizetype autenticidade = g.indexOf(QLatin1String("CodigoAutenticidade"));
        n.CodigoVerificacao = autenticidade < 0 ? QString() : entre(g, QStringLiteral(">"), autenticidade);
        break;
    }
    default:
        break;
    }
}

// Completes a new list entry n: first its XML, cut from grupo, then the fields of r. CopiarNfse
// does not touch XML, so the text chosen here remains.
void TRetornoNFSe::Preencher(TNFSe &n, const TNFSe &r, const QString &grupo, TValoresResposta &v)
{
    using nfselerlistanfse::ConteudoDoElemento;
    // The first element with content wins, and an empty one counts as not found. These names give
    // the content without the outer tags, while the two fallbacks after the loop keep them.
    for (QStringView nome : kElementosXml) {
        n.XML = ConteudoDoElemento(grupo, nome.toString());
        if (!n.XML.isEmpty())
            break;
    }
    if (n.XML.isEmpty())
        n.XML = ConteudoDoElemento(grupo, QStringLiteral("nota_recebida"), true);
    if (n.XML.isEmpty())
        n.XML = ConteudoDoElemento(grupo, QStringLiteral("Nota"), true);
    // The first two providers get the whole group even if an element was found above;
    // proAssessorPublico gets it only when nothing was.
    if (Provedor == proAgili || Provedor == proSMARAPD || (Provedor == proAssessorPublico && n.XML.isEmpty()))
        n.XML = grupo;
    // Replaces whatever was found above, because for this provider the XML has to include the
    // element's own tags.
    if (Provedor == proEL) {
        n.XML = ConteudoDoElemento(grupo, QStringLiteral("notasFiscais"), true);
        if (n.XML.isEmpty())
            n.XML = ConteudoDoElemento(grupo, QStringLiteral("nfeRpsNotaFiscal"), true);
    }

    // This provider states batch and date with the NFS-e. v is a reference, so the new values also
    // hold for the items after this one and for the steps that follow LerNfses.
    if (Provedor == proCTA) {
        v.numeroLote = Texto(QStringLiteral("NumeroLote"));
        v.dataRecebimento = comoDataHora(Leitor.rCampo(tcDat, QStringLiteral("DataProcessamento")));
    }
    CopiarNfse(n, r, Provedor, v.numeroLote, Protocolo, Situacao);
}

// Copies field by field; what is not listed keeps the value it has in d, such as XML and the batch
// number. A new field of TNFSe has to be added here or in CopiarNfse to reach the list.
void nfselerlistanfse::CopiarNFSeRetornada(TNFSe &d, const TNFSe &s)
{
    d.Link = s.Link;
    d.CodigoVerificacao = s.CodigoVerificacao;
    d.Numero = s.Numero;
    d.Competencia = s.Competencia;
    d.NfseSubstituida = s.NfseSubstituida;
    d.OutrasInformacoes = s.OutrasInformacoes;
    d.DataEmissao = s.DataEmissao;
    d.DataEmissaoRps = s.DataEmissaoRps;

    d.ValoresNfse = s.ValoresNfse;

    // One copy routine for the addresses of provider and taker, so both carry the same set of
    // fields.
    const auto endereco = [](TEndereco &e, const TEndereco &de) {
        e.Endereco = de.Endereco;
        e.Numero = de.Numero;
        e.Complemento = de.Complemento;
        e.Bairro = de.Bairro;
        e.CodigoMunicipio = de.CodigoMunicipio;
        e.xMunicipio = de.xMunicipio;
        e.UF = de.UF;
        e.CEP = de.CEP;
    };
    TDadosPrestador &ps = d.PrestadorServico;
    const TDadosPrestador &sps = s.PrestadorServico;
    ps.IdentificacaoPrestador.Cnpj = sps.IdentificacaoPrestador.Cnpj;
    ps.IdentificacaoPrestador.InscricaoMunicipal = sps.IdentificacaoPrestador.InscricaoMunicipal;
    ps.RazaoSocial = sps.RazaoSocial;
    ps.NomeFantasia = sps.NomeFantasia;
    endereco(ps.Endereco, sps.Endereco);
    ps.Contato.Telefone = sps.Contato.Telefone;
    ps.Contato.Email = sps.Contato.Email;

    d.IdentificacaoRps = s.IdentificacaoRps;

    TDadosTomador &t = d.Tomador;
    const TDadosTomador &st = s.Tomador;
    t.IdentificacaoTomador.CpfCnpj = st.IdentificacaoTomador.CpfCnpj;
    t.IdentificacaoTomador.InscricaoMunicipal = st.IdentificacaoTomador.InscricaoMunicipal;
    t.RazaoSocial = st.RazaoSocial;
    endereco(t.Endereco, st.Endereco);
    t.Contato.Telefone = st.Contato.Telefone;
    t.Contato.Email = st.Contato.Email;

    TDadosServico &sv = d.Servico;
    const TDadosServico &ss = s.Servico;
    sv.ItemListaServico = ss.ItemListaServico;
    sv.xItemListaServico = ss.xItemListaServico;
    sv.CodigoCnae = ss.CodigoCnae;
    sv.CodigoTributacaoMunicipio = ss.CodigoTributacaoMunicipio;
    sv.Discriminacao = ss.Discriminacao;
    sv.CodigoMunicipio = ss.CodigoMunicipio;
    sv.ExigibilidadeISS = ss.ExigibilidadeISS;
    TValores &va = sv.Valores;
    const TValores &sva = ss.Valores;
    va.ValorServicos = sva.ValorServicos;
    va.ValorDeducoes = sva.ValorDeducoes;
    va.ValorPis = sva.ValorPis;
    va.ValorCofins = sva.ValorCofins;
    va.ValorInss = sva.ValorInss;
    va.ValorIr = sva.ValorIr;
    va.ValorCsll = sva.ValorCsll;
    va.IssRetido = sva.IssRetido;
    va.ValorIss = sva.ValorIss;
    va.OutrasRetencoes = sva.OutrasRetencoes;
    va.BaseCalculo = sva.BaseCalculo;
    va.Aliquota = sva.Aliquota;
    va.ValorLiquidoNfse = sva.ValorLiquidoNfse;
    va.ValorIssRetido = sva.ValorIssRetido;
    va.DescontoCondicionado = sva.DescontoCondicionado;
    va.DescontoIncondicionado = sva.DescontoIncondicionado;

    d.NfseCancelamento.DataHora = s.NfseCancelamento.DataHora;
    d.NfseCancelamento.Pedido.CodigoCancelamento = s.NfseCancelamento.Pedido.CodigoCancelamento;
    d.Cancelada = s.Cancelada;
    d.Status = s.Status;
    d.NfseSubstituidora = s.NfseSubstituidora;
}

void TRetornoNFSe::CopiarNfse(TNFSe &n, const TNFSe &r, TnfseProvedor provedor, const QString &numeroLote,
                              const QString &protocolo, const QString &situacao)
{
    // The answer's number takes precedence: "57" is kept as it is, while "0" gives way to the
    // number read in the NFS-e.
    n.NumeroLote = numeroLote == QLatin1String("0") ? r.NumeroLote : numeroLote;
    n.Protocolo = protocolo;
    n.Situacao = provedor == proCONAM ? r.Situacao : situacao;

    nfselerlistanfse::CopiarNFSeRetornada(n, r);
    n.dhRecebimento = r.dhRecebimento;
    n.InfID.ID = r.InfID.ID;
    n.ChaveNFSe = r.ChaveNFSe;
    n.SeriePrestacao = r.SeriePrestacao;
    n.NaturezaOperacao = r.NaturezaOperacao;
    n.RegimeEspecialTributacao = r.RegimeEspecialTributacao;
    n.OptanteSimplesNacional = r.OptanteSimplesNacional;
    n.OptanteMEISimei = r.OptanteMEISimei;
    n.IncentivadorCultural = r.IncentivadorCultural;
    n.ValorCredito = r.ValorCredito;
    n.RpsSubstituido = r.RpsSubstituido;
    n.Prestador.Cnpj = r.Prestador.Cnpj;
    n.Prestador.InscricaoMunicipal = r.Prestador.InscricaoMunicipal;
    n.IntermediarioServico.CpfCnpj = r.IntermediarioServico.CpfCnpj;
    n.IntermediarioServico.InscricaoMunicipal = r.IntermediarioServico.InscricaoMunicipal;
    n.IntermediarioServico.RazaoSocial = r.IntermediarioServico.RazaoSocial;
    n.OrgaoGerador = r.OrgaoGerador;
    n.ConstrucaoCivil.CodigoObra = r.ConstrucaoCivil.CodigoObra;
    n.ConstrucaoCivil.Art = r.ConstrucaoCivil.Art;
    n.CondicaoPagamento.Condicao = r.CondicaoPagamento.Condicao;
    n.CondicaoPagamento.QtdParcela = r.CondicaoPagamento.QtdParcela;

    // Must follow CopiarNFSeRetornada, which copies r.Cancelada and would undo this. Here the
    // cancellation follows from the situation alone: "2" is cancelled, any other text is not.
    if (provedor == proCONAM) {
        n.Cancelada = n.Situacao == QLatin1String("2") ? snSim : snNao;
        n.MotivoCancelamento = r.MotivoCancelamento;
    }
    // Instalments are appended, not replaced, so n has to come in with an empty list; a second
    // call on the same entry would double them.
    for (const TParcelasCollectionItem &p : r.CondicaoPagamento.Parcelas) {
        TParcelasCollectionItem *nova = n.CondicaoPagamento.Parcelas.New();
        nova->Parcela = p.Parcela;
        nova->DataVencimento = p.DataVencimento;
        nova->Valor = p.Valor;
    }
}

// Creates the first entry when the list is empty, so callers can fill it without checking whether
// an NFS-e was read.
TNFSe &TRetornoNFSe::PrimeiraNFSe()
{
    if (ListaNFSe.CompNfse.Count() == 0)
        ListaNFSe.CompNfse.New();
    return ListaNFSe.CompNfse.GetItem(0)->NFSe;
}

// The arguments are element names and not the texts themselves; an empty name is passed where the
// provider has no such element. The new item is returned so that the caller can add a key or
// replace a text.
TMsgRetornoCollectionItem *TRetornoNFSe::Mensagem(const QString &codigo, const QString &mensagem,
                                                  const QString &correcao)
{
    return AdicionarMensagem(ListaNFSe.MsgRetorno, codigo, mensagem, correcao);
}

// Runs only for a recognised root and after the NFS-e have been read. Changes to Protocolo made
// here therefore do not reach the entries already in the list.
void TRetornoNFSe::LerRespostasReconhecidas(const TValoresResposta &v, bool &resultado)
{
    if (Provedor == ProTecnos) {
        TNFSe &n = PrimeiraNFSe();
        n.NumeroLote = v.numeroLote;
        n.dhRecebimento = v.dataRecebimento;
        n.Protocolo = Protocolo;
        // "0" is the default of both values, so the result is false when either the batch number
        // or the protocol was not given.
        if (v.numeroLote == QLatin1String("0") || Protocolo == QLatin1String("0"))
            resultado = false;
    }
    if (Provedor == proCTA && Extrair(1, QStringLiteral("RetornoConsultaLote"))) {
        Protocolo = Texto(QStringLiteral("NumeroLote"));
        TChaveNFeRPS &c = ListaNFSe.ChaveNFeRPS;
        c.NumeroNFe = Texto(QStringLiteral("NumeroRPS"));
        c.InscricaoPrestador = Texto(QStringLiteral("InscricaoPrestador"));
        c.CodigoVerificacao = Texto(QStringLiteral("CodigoVerificacao"));
        c.SerieRPS = Texto(QStringLiteral("SerieRPS"));
        c.NumeroRPS = Texto(QStringLiteral("NumeroRPS"));
        ListaNFSe.Sucesso = Texto(QStringLiteral("Sucesso"));
        // Only the exact text "true" counts as success, and it replaces the result of reading the
        // NFS-e.
        resultado = ListaNFSe.Sucesso == QLatin1String("true");
    }
    if (Provedor == proISSDigital)
        ParaCada(2, QStringLiteral("ListaMensagemRetorno"), [this] {
            Mensagem(QStringLiteral("Codigo"), QStringLiteral("Mensagem"), QStringLiteral("Correcao"));
        });
}

void TRetornoNFSe::LerMensagens(const TValoresResposta &v, bool &resultado)
{
    // Reading the NFS-e leaves the group on a small part of the answer. It is set back to the
    // whole text before the messages are looked for.
    Leitor.Grupo = Leitor.Arquivo;
    LerMensagensABRASF();
    LerFalhasSoap(ListaNFSe.MsgRetorno, false);
    LerMensagensEquiplano(ListaNFSe.MsgRetorno);
    if (Extrair(2, QStringLiteral("Alertas")))
        ParaCada(3, QStringLiteral("Alerta"),
                 [this] { Mensagem(QStringLiteral("Codigo"), QStringLiteral("Descricao")); });
    // An Erro of another form (the DSF form's Codigo and Descricao, read
    // below) holds none of these: it is no empty message.
    if (Extrair(2, QStringLiteral("Erro")))
        ParaCada(3, QStringLiteral("Erro"), [this] {
            TMsgRetornoCollectionItem *m = Mensagem(QStringLiteral("ErroID"), QStringLiteral("ErroMensagem"),
                                                    QStringLiteral("ErroSolucao"));
            // An item is added before its texts are known. If all three are empty, the one just
            // added, which is the last, is removed again.
            if (m->Codigo.isEmpty() && m->Mensagem.isEmpty() && m->Correcao.isEmpty())
                ListaNFSe.MsgRetorno.Delete(ListaNFSe.MsgRetorno.Count() - 1);
        });
    LerErros();
    if (Provedor == proNFSeBrasil && Extrair(2, QStringLiteral("erros")))
        ParaCada(3, QStringLiteral("erro"), [this] { Mensagem(QString(), QStringLiteral("erro")); });
    if (Provedor == proGoverna) {
        // For this provider the result becomes true here whatever the earlier steps reported;
        // problems are found only in the messages.
        LerGoverna();
        resultado = true;
    }
    if (Provedor == proEgoverneISS)
        LerEgoverneISS();
    if (Provedor == proIssDSF || Provedor == proSP || Provedor == proNotaBlu || Provedor == proSiat)
        LerConsultaSP(resultado);
    if (Provedor == proNotaBlu && Extrair(1, QStringLiteral("RetornoEnvioRPS"))) {
        try {
            ListaNFSe.Sucesso = Texto(QStringLiteral("Sucesso"));
            resultado = true;
        } catch (const rtl::Exception &) {
            resultado = false;
        }
    }
    if (Provedor == proCONAM)
        LerMensagensCONAM(ListaNFSe.MsgRetorno);
    // The element is the same for both providers below, but at a different depth: level 2 for
    // proSpeedGov, level 1 for proCoplan.
    const auto mensagensRetorno = [this](int nivel) {
        ParaCada(nivel, QStringLiteral("MensagemRetorno"), [this] {
            Mensagem(QStringLiteral("Codigo"), QStringLiteral("Mensagem"), QStringLiteral("Correcao"));
        });
    };
    if (Provedor == proSpeedGov)
        mensagensRetorno(2);
    if (Provedor == proCoplan)
        mensagensRetorno(1);
    if (Provedor == proEL)
        ParaCada(1, QStringLiteral("mensagens"),
                 [this] { Mensagem(QString(), QStringLiteral("mensagens")); });
    if (Provedor == proIPM)
        LerIPM(v, resultado);
    if (Provedor == proGiap)
        LerGiap(resultado);
    if (Provedor == proiiBrasilv2 && Extrair(1, QStringLiteral("InformacoesNfse"))) {
        TNFSe &n = ListaNFSe.CompNfse.New()->NFSe;
        n.IdentificacaoRps.Numero = Texto(QStringLiteral("NumeroRps"));
        n.IdentificacaoRps.Serie = Texto(QStringLiteral("SerieRps"));
        n.Prestador.Cnpj = Texto(QStringLiteral("Cnpj"));
        n.Numero = Texto(QStringLiteral("NumeroNfse"));
        n.SeriePrestacao = Texto(QStringLiteral("SerieNfse"));
        n.CodigoVerificacao = Texto(QStringLiteral("CodigoVerificacao"));
        n.Link = Texto(QStringLiteral("LinkNfse"));
    }
    if (Provedor == proWebFisco)
        LerWebFisco();
    if (Provedor == proSigIss)
        LerSigIss(resultado);
    if (Provedor == proGeisWeb)
        LerGeisWeb();
    if (Provedor == proAssessorPublico && Extrair(2, QStringLiteral("INCONSISTENCIA")))
        ParaCada(3, QStringLiteral("ERRO"), [this] { Mensagem(QString(), QStringLiteral("ERRO")); });
}

// Needs one of three list elements at level 1. The tests stop at the first hit, which leaves that
// list as the place where the level 2 messages are searched.
void TRetornoNFSe::LerMensagensABRASF()
{
    if (!Extrair(1, QStringLiteral("ListaMensagemRetorno")) &&
        !Extrair(1, QStringLiteral("Listamensagemretorno")) &&
        !Extrair(1, QStringLiteral("ListaMensagemRetornoLote")))
        return;
    const bool numeroDaNfse = Provedor == proPVH || Provedor == proPronimv2;
    const auto mensagem = [this] {
        return Mensagem(QStringLiteral("Codigo"), QStringLiteral("Mensagem"), QStringLiteral("Correcao"));
    };
    ParaCada(2, QStringLiteral("MensagemRetorno"), [this, numeroDaNfse, &mensagem] {
        // The message is read before IdentificacaoRps is extracted, since that extraction moves
        // the group from which the message texts come.
        TMsgRetornoCollectionItem *m = mensagem();
        if (numeroDaNfse && Extrair(3, QStringLiteral("IdentificacaoRps")))
            m->ChaveNFeRPS.NumeroNFe = Texto(QStringLiteral("Numero"));
    });
    ParaCada(2, QStringLiteral("MensagemRetornoLote"), [&mensagem] { mensagem(); });
    ParaCada(2, QStringLiteral("tcMensagemRetorno"), [&mensagem] { mensagem(); });
}

void TRetornoNFSe::LerErros()
{
    if (!Extrair(2, QStringLiteral("Erros")))
        return;
    const bool chaveRps = Provedor == proIssDSF || Provedor == proSiat;
    ParaCada(3, QStringLiteral("Erro"), [this, chaveRps] {
        TMsgRetornoCollectionItem *m =
            Mensagem(QStringLiteral("Codigo"), QStringLiteral("Descricao"), QStringLiteral("AvisoTecnico"));
        // Some answers put the text straight into the Erro element; it is used when Descricao is
        // empty. This too has to happen before ChaveRPS is extracted below.
        if (m->Mensagem.isEmpty())
            m->Mensagem = Texto(QStringLiteral("Erro"));
        if (chaveRps && Extrair(4, QStringLiteral("ChaveRPS"))) {
            m->ChaveNFeRPS.InscricaoPrestador = Texto(QStringLiteral("InscricaoPrestador"));
            m->ChaveNFeRPS.SerieRPS = Texto(QStringLiteral("SerieRPS"));
            m->ChaveNFeRPS.NumeroRPS = Texto(QStringLiteral("NumeroRPS"));
        }
    });
}

void TRetornoNFSe::LerGoverna()
{
    ParaCada(2, QStringLiteral("DesOco"), [this] {
        const QString ocorrencia = Texto(QStringLiteral("DesOco"));
        // An occurrence with one of these three marks reports success or an RPS already imported
        // and makes no message. The comparison respects upper and lower case.
        if (!ocorrencia.contains(QLatin1String("OK!")) &&
            !ocorrencia.contains(QStringLiteral("RPS já Importado")) &&
            !ocorrencia.contains(QLatin1String("Sucesso")))
            ListaNFSe.MsgRetorno.New()->Mensagem = ocorrencia;
    });
    ParaCada(1, QStringLiteral("InfRetConsultaNotCan"), [this] {
        ListaNFSe.MsgRetorno.New()->Mensagem = Texto(QStringLiteral("SitCan")) == QLatin1String("N")
                                                   ? QStringLiteral("Nota não cancelada!")
                                                   : QStringLiteral("Nota cancelada!");
        const QString data = Texto(QStringLiteral("DatCan"));
        if (!data.isEmpty())
            ListaNFSe.MsgRetorno.New()->Mensagem = QStringLiteral("Data de Cancelamento: ") + data;
    });
    // Adds an entry on every call, also when no NFS-e was read, with today at midnight as its
    // reception date.
    ListaNFSe.CompNfse.New()->NFSe.dhRecebimento = QDateTime(rtl::Date(), QTime(0, 0));
}

void TRetornoNFSe::LerEgoverneISS()
{
    if (!Extrair(1, QStringLiteral("EmitirResponse")))
        return;
    // Only the exact text "false" means no error; an empty Erro is reported as an error as well,
    // and no NFS-e is added then.
    if (Texto(QStringLiteral("Erro")) != QLatin1String("false")) {
        TMsgRetornoCollectionItem *m = ListaNFSe.MsgRetorno.New();
        m->Codigo = QStringLiteral("Erro");
        m->Mensagem = Texto(QStringLiteral("MensagemErro"));
        return;
    }
    TNFSe &n = ListaNFSe.CompNfse.New()->NFSe;
    n.Autenticador = Texto(QStringLiteral("Autenticador"));
    n.Link = Texto(QStringLiteral("Link"));
    n.Numero = Texto(QStringLiteral("Numero"));
}

// Here resultado says only that the block was read without an exception. Whether the provider
// accepted the request is in ListaNFSe.Sucesso, which a caller has to look at separately.
void TRetornoNFSe::LerConsultaSP(bool &resultado)
{
    if (!Extrair(1, QStringLiteral("RetornoConsulta")) &&
        !Extrair(1, QStringLiteral("RetornoConsultaLote")) &&
        !Extrair(1, QStringLiteral("RetornoEnvioRPS")) && !Extrair(1, QStringLiteral("EnvioRPSResult")))
        return;
    try {
        ListaNFSe.Sucesso = Texto(QStringLiteral("Sucesso"));
        ParaCada(2, QStringLiteral("ChaveNFeRPS"), [this] {
            // Each key pair is stored in a message item of its own, without code or text, so the
            // number of messages is not the number of errors.
            LerChavesSP(ListaNFSe.MsgRetorno.New()->ChaveNFeRPS,
                        {QStringLiteral("Numero"), QStringLiteral("NumeroNFe")});
        });
        LerAlertasErrosSP(ListaNFSe.MsgRetorno);
        resultado = true;
    } catch (const rtl::Exception &) {
        resultado = false;
    }
}

void TRetornoNFSe::LerIPM(const TValoresResposta &v, bool &resultado)
{
    try {
        // The code element holds code and text together and its first five characters are the
        // code. "00001" is no error; "00123 - x" gives Codigo "00123" and the full text as
        // Mensagem.
        if (Extrair(1, QStringLiteral("retorno")) && Extrair(2, QStringLiteral("mensagem")) &&
            rtl::Copy(Texto(QStringLiteral("codigo")), 1, 5) != QLatin1String("00001"))
            ParaCada(3, QStringLiteral("codigo"), [this] {
                const QString texto = Texto(QStringLiteral("codigo"));
                TMsgRetornoCollectionItem *m = ListaNFSe.MsgRetorno.New();
                m->Codigo = rtl::Copy(texto, 1, 5);
                m->Mensagem = texto;
            });
        // Messages added by the earlier steps of LerMensagens count too. With any in the list the
        // NFS-e fields are not read and resultado stays as it was.
        if (ListaNFSe.MsgRetorno.Count() > 0)
            return;
        // Extracted again because the search for messages above has moved the group.
        const bool retorno = Extrair(1, QStringLiteral("retorno"));
        if (retorno) {
            const auto ouEntao = [this](const char *tag, const char *outra) {
                const QString t = Texto(QString::fromLatin1(tag));
                return t.isEmpty() ? Texto(QString::fromLatin1(outra)) : t;
            };
            TChaveNFeRPS &c = ListaNFSe.ChaveNFeRPS;
            c.NumeroNFe = ouEntao("numero_nfse", "numero_rps");
            c.CodigoVerificacao = ouEntao("cod_verificador_autenticidade", "codigo_autenticidade");
            TNFSe &n = PrimeiraNFSe();
            n.InfID.ID = Texto(QStringLiteral("numero_nfse"));
            n.Numero = ouEntao("numero_nfse", "numero_nfe");
            n.DataEmissao = DataHoraIPM();
            // Without an emission date the text is that of 30/12/1899, the zero day of Delphi's
            // TDateTime. The reception date below falls back on the answer's date instead.
            n.Competencia =
                rtl::DateToStr(n.DataEmissao.isValid() ? n.DataEmissao.date() : QDate(1899, 12, 30));
            n.dhRecebimento = n.DataEmissao.isValid() ? n.DataEmissao : v.dataRecebimento;
            n.Protocolo = Texto(QStringLiteral("codigo_autenticidade"));
            n.Link = Texto(QStringLiteral("link_nfse"));
            n.CodigoVerificacao = Texto(QStringLiteral("cod_verificador_autenticidade"));
            n.XML = Leitor.Arquivo;
            n.Situacao = Texto(QStringLiteral("situacao_codigo_nfse"));
            const QString descricao = Texto(QStringLiteral("situacao_descricao_nfse"));
            // Any other description leaves Cancelada and Status as they were.
            if (descricao == QLatin1String("Emitida")) {
                n.Cancelada = snNao;
                n.Status = srNormal;
            } else if (descricao == QLatin1String("Cancelada")) {
                n.Cancelada = snSim;
                n.Status = srCancelado;
            }
            resultado = true;
        }
        if (Extrair(2, QStringLiteral("rps"))) {
            TNFSe &n = PrimeiraNFSe();
            n.IdentificacaoRps.Numero = Texto(QStringLiteral("nro_recibo_provisorio"));
            n.IdentificacaoRps.Serie = Texto(QStringLiteral("serie_recibo_provisorio"));
            ListaNFSe.ChaveNFeRPS.NumeroRPS = n.IdentificacaoRps.Numero;
            ListaNFSe.ChaveNFeRPS.SerieRPS = n.IdentificacaoRps.Serie;
        }
        // Without a retorno element the answer is free text and becomes the message itself, except
        // for the known login failure, which gets a readable sentence.
        if (!retorno) {
            TMsgRetornoCollectionItem *m = ListaNFSe.MsgRetorno.New();
            m->Codigo = QStringLiteral("00002");
            m->Mensagem = Leitor.Arquivo.contains(kUsuarioIPM)
                              ? QStringLiteral("Usuário e/ou senha informados são inválidos")
                              : Leitor.Arquivo;
        }
    } catch (const rtl::Exception &) {
        resultado = false;
    }
}

void TRetornoNFSe::LerGiap(bool &resultado)
{
    if (!Extrair(1, QStringLiteral("consultaResposta")))
        return;
    // Anything but the exact "Sim" counts as no NFS-e. On "Sim" resultado is left alone, and only
    // the key and the success text are filled.
    if (Texto(QStringLiteral("notaExiste")) != QLatin1String("Sim")) {
        TMsgRetornoCollectionItem *m = ListaNFSe.MsgRetorno.New();
        m->Codigo = QStringLiteral("0");
        m->Mensagem = QStringLiteral("Nota Não Existe");
        resultado = false;
        return;
    }
    ListaNFSe.ChaveNFeRPS.CodigoVerificacao = Texto(QStringLiteral("codigoVerificacao"));
    ListaNFSe.ChaveNFeRPS.NumeroNFe = Texto(QStringLiteral("numeroNota"));
    ListaNFSe.ChaveNFeRPS.Link.clear();
    ListaNFSe.Sucesso = QStringLiteral("True");
}

void TRetornoNFSe::LerWebFisco()
{
    // The attribute is part of the start tag searched for, so items of another type are passed
    // over. The end tag has no attribute, which is why rExtrai also gets the plain name "item".
    const QString item = QStringLiteral("item xsi:type=\"tns:EnvNfe\"");
    TLeitor::TMarca marca;
    for (int n = 1; !Leitor.rExtrai(1, item, QStringLiteral("item"), n, marca).isEmpty(); ++n) {
        TMsgRetornoCollectionItem *m = ListaNFSe.MsgRetorno.New();
        // The answer comes as <okk xsi:type="xsd:string">OK</okk>: the
        // element's text, its type attribute aside.
        m->Mensagem = Texto(QStringLiteral("okk"));
        // A success makes a message as well, with the code A0000, so callers have to look at the
        // code and not at the mere presence of a message.
        m->Codigo = m->Mensagem == QLatin1String("OK") ? QStringLiteral("A0000") : QStringLiteral("Erro");
    }
}

// Resultado "1" adds an entry with number and link and keeps the result; any other value makes it
// false. The reason is then the provider's own error text, or a fixed message when there is no
// DescricaoErros block.
void TRetornoNFSe::LerSigIss(bool &resultado)
{
    if (!Extrair(1, QStringLiteral("RetornoNota")))
        return;
    if (Texto(QStringLiteral("Resultado")) == QLatin1String("1")) {
        TNFSe &n = ListaNFSe.CompNfse.New()->NFSe;
        n.Numero = Texto(QStringLiteral("Nota"));
        n.Link = Texto(QStringLiteral("LinkImpressao"));
        return;
    }
    resultado = false;
    if (!Extrair(1, QStringLiteral("DescricaoErros"))) {
        TMsgRetornoCollectionItem *m = ListaNFSe.MsgRetorno.New();
        m->Codigo = QStringLiteral("0");
        m->Mensagem = QStringLiteral("Nota Não Existe");
        return;
    }
    const QString erro = Texto(QStringLiteral("DescricaoErro"));
    // The block is there but without text: the result is false and no message is added.
    if (erro.isEmpty())
        return;
    TMsgRetornoCollectionItem *m = ListaNFSe.MsgRetorno.New();
    m->Codigo = Texto(QStringLiteral("id"));
    m->Mensagem = Texto(QStringLiteral("DescricaoProcesso")) + QStringLiteral(": ") + erro;
}

void TRetornoNFSe::LerGeisWeb()
{
    LerMensagensGeisWeb(ListaNFSe.MsgRetorno,
                        {QStringLiteral("ConsultaLoteRpsResposta"), QStringLiteral("ConsultaNfseResposta")});
}
