/*
 * Writes the number-skipping request as XML through TGerador and reads requests and answers back
 * through TLeitor. GerarXML derives the identifier from the fields, writes the fields in order
 * while collecting alerts instead of stopping, and appends the signature if one is set.
 * LerXMLFromString goes the other way in two passes over the same text: its own reader fills the
 * request and signature, then a temporary TRetInutNFe reads the answer, which is copied into
 * RetInutNFe. Both readers depend on Grupo being set back to Arquivo before a search of the whole
 * text, and on cUF being read before the issuer.
 */
#include "dfeinutnfe.h"

#include "dfeauxiliar.h"
#include "dfenfecomum.h"
#include "dfenfew.h"
#include "vx_string.h"

#include <QRegularExpression>

namespace {

// A number as exactly n digits: zeros in front of a shorter one, only the
// first n digits of a longer one.
QString numeroInut(qint64 valor, int n)
{
    // With n = 3, 7 gives "007" and 1234 gives "123", so the parts of the identifier keep their
    // width.
    const QString s = QString::number(valor);
    return s.size() >= n ? s.left(n) : QString(n - s.size(), QLatin1Char('0')) + s;
}

// The issuer of an answer or stored request: Mato Grosso issuers may be
// people (CPF), every other state's are companies.
QString lerEmitenteInut(const TLeitor &l, int cUF)
{
    // The caller must have read cUF from the same group already, because it alone decides how the
    // issuer is looked for.
    if (cUF == 51)
        return l.rCampoCNPJCPF();
    return l.rCampo(tcStr, QStringLiteral("CNPJ")).toString();
}

} // namespace

// ---------------------------------------------------------------------------
// Answer

bool TRetInutNFe::LerXml()
{
    try {
        TLeitor &l = Leitor;
        l.Grupo = l.Arquivo;
        // The Id comes from the request part; an answer stored without its request leaves the
        // field as it was.
        if (!l.rExtrai(1, QStringLiteral("inutNFe")).isEmpty())
            Id = l.rAtributo(QStringLiteral("Id")).toString();
        // infInut is tried when retInutNFe is missing, so a bare request is accepted here too.
        if (l.rExtrai(1, QStringLiteral("retInutNFe")).isEmpty() &&
            l.rExtrai(1, QStringLiteral("infInut")).isEmpty())
            return false;

        bool ok = false;
        versao = l.rAtributo(QStringLiteral("versao")).toString();
        tpAmb = StrToTpAmb(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
        verAplic = l.rCampo(tcStr, QStringLiteral("verAplic")).toString();
        cStat = l.rCampo(tcInt, QStringLiteral("cStat")).toInt();
        xMotivo = TrechoParaMensagem(l.rCampo(tcStr, QStringLiteral("xMotivo")).toString());
        cUF = l.rCampo(tcInt, QStringLiteral("cUF")).toInt();
        ano = l.rCampo(tcInt, QStringLiteral("ano")).toInt();
        CNPJ = lerEmitenteInut(l, cUF);
        mod = l.rCampo(tcInt, QStringLiteral("mod")).toInt();
        serie = l.rCampo(tcInt, QStringLiteral("serie")).toInt();
        nNFIni = l.rCampo(tcInt, QStringLiteral("nNFIni")).toInt();
        nNFFin = l.rCampo(tcInt, QStringLiteral("nNFFin")).toInt();
        dhRecbto = l.rCampo(tcDatHor, QStringLiteral("dhRecbto")).toDateTime();
        nProt = l.rCampo(tcStr, QStringLiteral("nProt")).toString();

        // The justification is looked for in infInut, so the search starts again from the whole
        // text rather than from the group chosen above.
        l.Grupo = l.Arquivo;
        if (!l.rExtrai(1, QStringLiteral("infInut")).isEmpty())
            xJust = l.rCampo(tcStr, QStringLiteral("xJust")).toString();
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Request

TinutNFe::TinutNFe()
{
    // Groups opened with attributes would otherwise stay in the alert path.
    Gerador.IgnorarTagNivel = QStringLiteral("inutNFe|infInut");
}

// State 35, year 2024, model 55, series 1 and range 10 to 12 give "ID" "35" "24", the issuer's 14
// digits, "55" "001" "000000010" "000000012": 43 characters. The fields themselves are not
// changed.
QString TinutNFe::GerarId() const
{
    QString emitente = dfenfecomum::digitos(CNPJ);
    // The three zeros bring an 11-digit CPF to the 14 positions of a CNPJ, so the parts after it
    // stay in place.
    if (cUF == 51 && emitente.size() == 11)
        emitente.prepend(QStringLiteral("000"));
    return QStringLiteral("ID") + numeroInut(cUF, 2) + IntToStrZero(ano, 4).right(2) + emitente +
           numeroInut(mod, 2) + numeroInut(serie, 3) + numeroInut(nNFIni, 9) + numeroInut(nNFFin, 9);
}

bool TinutNFe::GerarXML()
{
    TGerador &g = Gerador;
    g.ListaDeAlertas.clear();
    g.ArquivoFormatoXML.clear();
    // Needed before the first group is written, since infInut carries it as an attribute. A value
    // set by the caller is replaced.
    Id = GerarId();

    g.wGrupo(QStringLiteral("inutNFe ") + QString::fromUtf16(dfenfew::kNamespaceNFe) +
             QStringLiteral(" versao=\"") + dfenfecomum::atributoXML(Versao) + QLatin1Char('"'));
    g.wGrupo(QStringLiteral("infInut Id=\"") + dfenfecomum::atributoXML(Id) + QLatin1Char('"'));
    // 2 + 2 + 2 + 14 + 2 + 3 + 9 + 9 = 43. The issuer is the one part not brought to a fixed
    // width, so a shorter text points to missing issuer digits.
    if (Id.size() < 43)
        g.wAlerta(QStringLiteral("DP04"), QStringLiteral("ID"), QString(),
                  QStringLiteral("ID de inutilização inválido"));
    g.wCampo(tcStr, QStringLiteral("DP05"), QStringLiteral("tpAmb"), 1, 1, 1, TpAmbToStr(tpAmb),
             QStringLiteral("Identificação do Ambiente"));
    g.wCampo(tcStr, QStringLiteral("DP06"), QStringLiteral("xServ"), 10, 10, 1, QStringLiteral("INUTILIZAR"),
             QStringLiteral("Serviço Solicitado"));
    g.wCampo(tcInt, QStringLiteral("DP07"), QStringLiteral("cUF"), 2, 2, 1, cUF,
             QStringLiteral("Código IBGE da UF"));
    if (!dfeauxiliar::ValidarCodigoUF(cUF))
        g.wAlerta(QStringLiteral("DP07"), QStringLiteral("cUF"), QStringLiteral("Código IBGE da UF"),
                  dfenfecomum::kInvalido);
    // This changes the field, 2024 becoming 24. A second call still gives the same identifier,
    // because GerarId keeps just the last two digits of the year.
    if (ano > 2000)
        ano -= 2000;
    g.wCampo(tcInt, QStringLiteral("DP08"), QStringLiteral("ano"), 2, 2, 1, ano, QStringLiteral("Ano"));

    const QString emitente = dfenfecomum::digitos(CNPJ);
    if (cUF == 51) {
        g.wCampoCNPJCPF(QStringLiteral("DP09"), QStringLiteral("DP09"), emitente);
    } else {
        g.wCampo(tcStr, QStringLiteral("DP09"), QStringLiteral("CNPJ"), 14, 14, 1, emitente,
                 QStringLiteral("CNPJ(MF)"));
        if (!dfeauxiliar::ValidarCNPJ(emitente))
            g.wAlerta(QStringLiteral("DP09"), QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"),
                      dfenfecomum::kInvalido);
    }
    g.wCampo(tcInt, QStringLiteral("DP10"), QStringLiteral("mod"), 2, 2, 1, mod,
             QStringLiteral("Modelo do Documento Fiscal"));
    g.wCampo(tcInt, QStringLiteral("DP11"), QStringLiteral("serie"), 1, 3, 1, serie,
             QStringLiteral("Série do Documento Fiscal"));
    g.wCampo(tcInt, QStringLiteral("DP12"), QStringLiteral("nNFIni"), 1, 9, 1, nNFIni,
             QStringLiteral("Numero inicial"));
    g.wCampo(tcInt, QStringLiteral("DP13"), QStringLiteral("nNFFin"), 1, 9, 1, nNFFin,
             QStringLiteral("Numero final"));
    // Equal numbers pass: that is how a single number is skipped.
    if (nNFFin < nNFIni)
        g.wAlerta(QStringLiteral("DP13"), QStringLiteral("nNFFin"), QStringLiteral("Numero final"),
                  QStringLiteral("O numero final não pode ser menor que o inicial"));
    // Line breaks become ";" here; blanks, accents and the escaping are the
    // writer's filter, applied once.
    static const QRegularExpression quebras(QStringLiteral("\r\n|\r|\n"));
    // Working on a copy keeps the line breaks in xJust. The pattern tries "\r\n" first, so a
    // Windows line break gives one ";" and not two.
    QString justificativa = xJust;
    justificativa.replace(quebras, QStringLiteral(";"));
    g.wCampo(tcStr, QStringLiteral("CP14"), QStringLiteral("xJust"), 15, 255, 1, justificativa,
             QStringLiteral("Justificativa"));
    g.wGrupo(QStringLiteral("/infInut"));

    // The signature has a writer of its own, whose finished text is inserted between the end of
    // infInut and the end of inutNFe. It takes over the indentation option so that both parts are
    // laid out alike.
    if (!Signature.URI.isEmpty()) {
        Signature.Gerador.Opcoes.IdentarXML = g.Opcoes.IdentarXML;
        Signature.GerarXML();
        g.wTexto(Signature.Gerador.ArquivoFormatoXML);
    }
    g.wGrupo(QStringLiteral("/inutNFe"));
    return g.ListaDeAlertas.isEmpty();
}

bool TinutNFe::LerXMLFromString(const QString &AXML)
{
    // The text is already Unicode here: nothing to narrow or decode.
    TLeitor &l = Leitor;
    l.Arquivo = AXML;
    l.Grupo = l.Arquivo;
    try {
        if (!l.rExtrai(1, QStringLiteral("infInut")).isEmpty()) {
            bool ok = false;
            XML = AXML;
            Id = l.rAtributo(QStringLiteral("Id")).toString();
            tpAmb = StrToTpAmb(ok, l.rCampo(tcStr, QStringLiteral("tpAmb")).toString());
            cUF = l.rCampo(tcInt, QStringLiteral("cUF")).toInt();
            ano = l.rCampo(tcInt, QStringLiteral("ano")).toInt();
            CNPJ = lerEmitenteInut(l, cUF);
            mod = l.rCampo(tcInt, QStringLiteral("mod")).toInt();
            serie = l.rCampo(tcInt, QStringLiteral("serie")).toInt();
            nNFIni = l.rCampo(tcInt, QStringLiteral("nNFIni")).toInt();
            nNFFin = l.rCampo(tcInt, QStringLiteral("nNFFin")).toInt();
            xJust = l.rCampo(tcStr, QStringLiteral("xJust")).toString();
            // The version is an attribute of inutNFe, the group around infInut.
            l.Grupo = l.Arquivo;
            if (!l.rExtrai(1, QStringLiteral("inutNFe")).isEmpty())
                Versao = l.rAtributo(QStringLiteral("versao")).toString();
        }
        // The searches above moved the reader into a smaller group, and Signature stands beside
        // infInut, not inside it.
        l.Grupo = l.Arquivo;
        if (!l.rExtrai(1, QStringLiteral("Signature")).isEmpty())
            Signature.LerXML(l);
    } catch (...) {
        // What was read stays; the answer's reading decides the result.
    }

    // A separate object with its own reader keeps this pass independent of what the first one did,
    // even if that ended in an exception.
    TRetInutNFe ret;
    ret.Leitor.Arquivo = AXML;
    const bool lido = ret.LerXml();
    if (Id.isEmpty()) {
        Id = ret.Id;
        tpAmb = ret.tpAmb;
    }
    // Copied field by field because TRetInutNFe cannot be assigned. This also happens when the
    // reading failed, so these fields do not keep the answer of an earlier load.
    RetInutNFe.Id = ret.Id;
    RetInutNFe.tpAmb = ret.tpAmb;
    RetInutNFe.verAplic = ret.verAplic;
    RetInutNFe.cStat = ret.cStat;
    RetInutNFe.xMotivo = ret.xMotivo;
    RetInutNFe.cUF = ret.cUF;
    RetInutNFe.xJust = ret.xJust;
    RetInutNFe.ano = ret.ano;
    RetInutNFe.CNPJ = ret.CNPJ;
    RetInutNFe.mod = ret.mod;
    RetInutNFe.serie = ret.serie;
    RetInutNFe.nNFIni = ret.nNFIni;
    RetInutNFe.nNFFin = ret.nNFFin;
    RetInutNFe.dhRecbto = ret.dhRecbto;
    RetInutNFe.nProt = ret.nProt;
    // True does not prove that an answer was present: a stored request on its own also passes,
    // through its infInut.
    return lido;
}
