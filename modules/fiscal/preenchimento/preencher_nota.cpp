/*
 * Fills the electronic document from the selected note row: it checks, numbers and configures
 * first, then writes identification, issuer, recipient and places, and hands over to the item and
 * closing stretches. All of them share one TNotaEmPreenchimento, which holds references to the
 * data module, the component and the document. The order is fixed, because the recipient reads the
 * model and destination set by the identification, and the interstate-sharing flag needs both. A
 * failed conversion in the identification ends in a dialog and false; other exceptions go on to
 * the caller. The column readers defined here serve the other stretches as well.
 */
#include "preencher_nota.h"

#include "bibfiscal_config.h"
#include "bibfiscal_dm.h"
#include "bibfiscal_tributos.h"
#include "dm.h"
#include "formauxnfereceita.h"
#include "numeracao_nota.h"
#include "preencher_interno.h"
#include "radunfe.h"
#include "radunfenotasfiscais.h"
#include "vx_database.h"
#include "vx_dialog.h"
#include "vx_inifile.h"
#include "vx_nfe_emitente.h"
#include "vx_radu.h"
#include "vx_string.h"
#include "vx_trataerros.h"

#include "dfenfe.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/strutils.h"

#include <QRegularExpression>

#include <functional>

namespace {

// Prefix of the trace marks; a digit is appended at the point of call.
const QString kTracePreencher = QStringLiteral("PREENCHERNOTA");

using preenchernota::Cur;
using preenchernota::DataHora;
using preenchernota::Int;
using preenchernota::Mapear;
using preenchernota::Nulo;
using preenchernota::NumeroDeDigitos;
using preenchernota::TCodigo;
using preenchernota::TNotaEmPreenchimento;
using preenchernota::Txt;

// NTF_INFPRES of an NF-e; any other value is "1".
constexpr TCodigo<int, TdfeIndPres> kPreencherIndPres[] = {{1, ipres1}, {2, ipres2}, {3, ipres3},
                                                           {4, ipres4}, {5, ipres5}, {9, ipres9}};

// NTF_INDINTERMED; another text leaves the tag out.
constexpr TCodigo<QStringView, TdfeIndIntermed> kPreencherIndIntermed[] = {
    {u"iiSemOperacao", iiSemInformacao},
    {u"iiOperacaoSemIntermediador", iiSemIntermediador},
    {u"iiOperacaoComIntermediador", iiComIntermediador}};

// NTF_FINALIDADE; another value leaves a normal note.
constexpr TCodigo<int, TdfeFinNFe> kPreencherFinNFe[] = {
    {1, fnNormal}, {2, fnComplementar}, {3, fnAjuste}, {4, fnDevolucao}};

// CON_CONSUMIDORFINAL (0 yes, 1 no); another value leaves "0".
constexpr TCodigo<int, TdfeIndFinal> kPreencherIndFinal[] = {{0, ifin1}, {1, ifin0}};

// CON_CONTRIBUINTEICMS; another value leaves a contributor.
constexpr TCodigo<int, TdfeIndIEDest> kPreencherIndIEDest[] = {{0, iie1}, {1, iie1}, {2, iie2}, {3, iie9}};

// The four conversions that end the fill with a dialog instead of an error.
class EPreencherConversao : public std::exception
{
  public:
    explicit EPreencherConversao(QString mensagem) : m_mensagem(std::move(mensagem)) {}
    // The text shown to the user, kept as QString so that its accents survive; what() returns only
    // a fixed label.
    const QString &Mensagem() const { return m_mensagem; }
    const char *what() const noexcept override { return "conversão da nota"; }

  private:
    QString m_mensagem;
};

// Turns a conversion error into the dialog exception with a message that names the field. Other
// exceptions pass through unchanged.
int preencherInteiro(const QString &texto, const QString &mensagem)
{
    try {
        return rtl::StrToInt(texto);
    } catch (const rtl::EConvertError &) {
        throw EPreencherConversao(mensagem);
    }
}

// The name the screens' country list of the case's field shows for the code.
QString preencherNomePais(TDM &dm, const char *caso, const char *campo, int codigo)
{
    const QString texto = QString::number(codigo);
    // Uses the same list as the screens, so the document shows the name the user picked. If the
    // field has no metric, the code is treated like one missing from the list.
    if (TFieldMetric *m = dm.DataCase.FindFieldMetric(QLatin1String(caso), QLatin1String(campo))) {
        // Values and names are parallel lists: the position of the code in the first gives the
        // name in the second. The bounds test covers a name list shorter than the value list.
        const qsizetype i = m->ListValues().indexOf(texto);
        if (i >= 0 && i < m->ListItems().size())
            return m->ListItems().at(i);
    }
    // This is not an EPreencherConversao, so it leaves the fill as an exception and does not
    // become the dialog.
    throw rtl::Exception(QStringLiteral("O código de país ") + texto +
                         QStringLiteral(" não consta da lista de países!"));
}

// The IBGE code of a state for the key's and the references' cUF.
int preencherCodigoUF(const QString &uf, const QString &mensagem)
{
    // GetEstadoIBGE gives the code as text; a result that is not a number becomes the caller's
    // message.
    return preencherInteiro(GetEstadoIBGE(uf), mensagem);
}

// Collects the referenced documents: first the key typed on the note itself, then one entry per
// NRE row. Which group of the entry is filled depends on NRE_TIPO.
void preencherReferencias(TNotaEmPreenchimento &n)
{
    TDM &dm = n.Dm;
    TNFrefCollection &refs = n.Doc.Ide.NFref;
    // The collection is emptied first so that the entries come only from this fill.
    refs.Clear();
    const QString chave = Txt(dm.NTF, "NTF_CHAVEREF").trimmed();
    if (!chave.isEmpty())
        refs.New()->refNFe = chave;
    LoadRef();
    vxdb::DataSet &nre = dm.NRE;
    for (nre.First(); !nre.Eof(); nre.Next()) {
        TNFrefCollectionItem &r = *refs.New();
        const QString tipo = Txt(nre, "NRE_TIPO");
        // A lambda, so the state is converted only in the branches that need it. An NFE, CTE or
        // ECF row without a state therefore does not stop the fill.
        const auto ufReferenciada = [&nre] {
            return preencherCodigoUF(Txt(nre, "NRE_CUF"),
                                     QStringLiteral("A uf informada na nota fiscal referenciada Nº ") +
                                         Txt(nre, "NRE_NNF") + QStringLiteral(" é inválida!"));
        };
        if (tipo == QLatin1String("NFE")) {
            r.refNFe = Txt(nre, "NRE_REFNFE");
        } else if (tipo == QLatin1String("CTE")) {
            r.refCTe = Txt(nre, "NRE_REFCTE");
        } else if (tipo == QLatin1String("NF")) {
            r.RefNF.cUF = ufReferenciada();
            r.RefNF.AAMM = Txt(nre, "NRE_AAMM");
            r.RefNF.CNPJ = ExtractNumbers(Txt(nre, "NRE_CPFCNPJ"));
            r.RefNF.mod = Int(nre, "NRE_MODELO");
            r.RefNF.serie = Int(nre, "NRE_SERIE");
            r.RefNF.nNF = Int(nre, "NRE_NNF");
        } else if (tipo == QLatin1String("NFP")) {
            r.RefNFP.cUF = ufReferenciada();
            r.RefNFP.AAMM = Txt(nre, "NRE_AAMM");
            r.RefNFP.CNPJCPF = ExtractNumbers(Txt(nre, "NRE_CPFCNPJ"));
            r.RefNFP.IE = Txt(nre, "NRE_IE");
            // The producer's reference keeps the model as text while the plain one above keeps a
            // number; going through Int drops leading zeros, so "04" becomes "4".
            r.RefNFP.mod = QString::number(Int(nre, "NRE_MODELO"));
            r.RefNFP.serie = Int(nre, "NRE_SERIE");
            r.RefNFP.nNF = Int(nre, "NRE_NNF");
        } else if (tipo == QLatin1String("ECF")) {
            r.RefECF.nECF = Txt(nre, "NRE_NECF");
            r.RefECF.nCOO = Txt(nre, "NRE_NCOO");
        }
    }
}

// Needs the customer row loaded. The model comes first because the block below branches on it, and
// later steps read mod, idDest, indFinal and finNFe from what is set here.
void preencherIde(TNotaEmPreenchimento &n)
{
    TDM &dm = n.Dm;
    vxdb::DataSet &ntf = dm.NTF;
    TIde &ide = n.Doc.Ide;
    TConfiguracoesNFe &conf = n.Componente.Configuracoes();

    ide.mod = preencherInteiro(Txt(ntf, "NTF_MODELO"),
                               QStringLiteral("O modelo informado na nota fiscal é inválido!"));
    ide.serie = preencherInteiro(Txt(ntf, "NTF_SERIE"),
                                 QStringLiteral("O número de série informado na nota fiscal é inválido!"));
    if (conf.Geral().VersaoDF() == ve400)
        n.Doc.InfNFe.versao = 4.00;

    const int infPres = Int(ntf, "NTF_INFPRES");
    // The two models differ in what may vary: an NF-e takes the exit date, the consumer flag and
    // the presence from the rows, while an NFC-e fixes most of them.
    if (ide.mod == 55) {
        conf.Geral().setModeloDF(moNFe);
        ide.tpImp = tiRetrato;
        ide.dEmi = DataHora(ntf, "NTF_DATAEMITE", "NTF_HORAEMITE");
        ide.dSaiEnt = DataHora(ntf, "NTF_DATASAIDA", "NTF_HORASAIDA");
        // An unanswered box (null) is not a yes.
        if (!Nulo(dm.CON, "CON_CONSUMIDORFINAL"))
            Mapear(Int(dm.CON, "CON_CONSUMIDORFINAL"), kPreencherIndFinal, ide.indFinal);
        // The default goes in before the lookup, because Mapear leaves the field alone for an
        // unlisted value.
        ide.indPres = ipres1;
        Mapear(infPres, kPreencherIndPres, ide.indPres);
        // Has to follow the lookup, as it overrides it: a return (4) with presence 2 first gets
        // ipres2 and ends as ipres0.
        if (Int(ntf, "NTF_FINALIDADE") != 1)
            ide.indPres = ipres0;
    } else if (ide.mod == 65) {
        ide.tpImp = tiNFCe;
        ide.dEmi = DataHora(ntf, "NTF_DATAEMITE", "NTF_HORAEMITE");
        // An NFC-e is a sale to a final consumer by definition, so the customer's flag is not
        // consulted.
        ide.indFinal = ifin1;
        // Only home delivery (4) is kept; every other value becomes presence in the store.
        ide.indPres = infPres == 4 ? ipres4 : ipres1;
    }
    Mapear(Txt(ntf, "NTF_INDINTERMED"), kPreencherIndIntermed, ide.indIntermed);
    n.Doc.infIntermed.CNPJ = Txt(ntf, "NTF_INFINTERMED_CNPJ");
    n.Doc.infIntermed.idCadIntTran = Txt(ntf, "NTF_INFINTERMED_IDCADINTTRAN");

    ide.cUF = preencherCodigoUF(Txt(dm.REG, "REG_UF"),
                                QStringLiteral("A uf informada no registro do sistema é inválida!"));
    ide.natOp = Txt(ntf, "NTF_NATUREZA");
    preencherReferencias(n);

    ide.nNF = Int(ntf, "NTF_NUMERO");
    // Only "S" makes an outgoing note; NULL or any other text gives an incoming one.
    ide.tpNF = Txt(ntf, "NTF_SAIDA") == QLatin1String("S") ? tnSaida : tnEntrada;
    // The registry may name a separate municipality for the ICMS event. It counts only when city
    // and state are both filled; with just one of them, the store's own address is used, so the
    // halves are never mixed.
    const QString cidadeICMS = Txt(dm.REG, "REG_ICMSCIDADE");
    const QString ufICMS = Txt(dm.REG, "REG_ICMSUF");
    if (!cidadeICMS.trimmed().isEmpty() && !ufICMS.trimmed().isEmpty())
        ide.cMunFG = GetCodIBGE(cidadeICMS, ufICMS,
                                QStringLiteral("A cidade/uf informada no munícipio de fato gerador do ICMS "
                                               "no registro do sistema é inválida!"));
    else
        ide.cMunFG = GetCodIBGE(Txt(dm.REG, "REG_CIDADE"), Txt(dm.REG, "REG_UF"),
                                QStringLiteral("A cidade/uf informada no registro do sistema é inválida!"));

    // Values outside 1 to 9, and those StrToTpEmis does not recognise, leave the emission type as
    // the document was created.
    const int forma = Int(ntf, "NTF_FORMAEMISSAO");
    if (forma >= 1 && forma <= 9) {
        bool ok = false;
        const TdfeTipoEmissao tpEmis = StrToTpEmis(ok, QString::number(forma));
        if (ok)
            ide.tpEmis = tpEmis;
    }
    // Taken from the component's configuration and not from the note row, so NFeRADU_SetConfig has
    // to run before this.
    ide.tpAmb = conf.WebServices().Ambiente;
    // itensProduto later compares this with fnAjuste to choose the NCM.
    Mapear(Int(ntf, "NTF_FINALIDADE"), kPreencherFinNFe, ide.finNFe);
    ide.procEmi = pem0;
    ide.verProc = QStringLiteral("6.x.x.x");
    ide.dhCont = DataHora(ntf, "NTF_DATACONTINGENCIA", "NTF_HORACONTINGENCIA");
    ide.xJust = Txt(ntf, "NTF_MOTIVOCONTENGENCIA");
    // Depends on the customer already loaded; the recipient and the interstate-sharing test both
    // read the result.
    ide.idDest = NFeRADU_Getiddest();
    // NFeRADU_PreencherNota makes sure the code exists before the fill starts.
    ide.cNF = Int(ntf, "NTF_CHAVECODIGO");
}

// Both calls work on the component and not on n.Doc, so the note must already be in its list.
void preencherEmitente(TNotaEmPreenchimento &n)
{
    TDM &dm = n.Dm;
    radu_configurarresptec(n.Componente, Txt(dm.REG, "REG_UF"), ExtractNumbers(Txt(dm.REG, "REG_CPF")));
    CarregaEmitente(&n.Componente);
}

// Must run after preencherIde: the model and the destination decide whether the state registration
// is written.
void preencherDestinatario(TNotaEmPreenchimento &n)
{
    TDM &dm = n.Dm;
    vxdb::DataSet &ntf = dm.NTF;
    vxdb::DataSet &con = dm.CON;
    TDest &d = n.Doc.Dest;

    // A document typed on the note wins over the one in the customer's record; a blank one does
    // not.
    const QString cpfNota = Txt(ntf, "NTF_CPF");
    d.CNPJCPF = cpfNota.trimmed().isEmpty() ? Txt(con, "CON_CPF") : cpfNota;
    const QString estrangeiro = Txt(ntf, "NTF_IDESTRANGEIRO").trimmed();
    d.idEstrangeiro = estrangeiro.isEmpty() ? Txt(con, "CON_IDESTRANGEIRO").trimmed() : estrangeiro;
    d.xNome = Txt(con, "CON_RAZAO");

    TenderDest &e = d.enderDest;
    e.xLgr = Txt(con, "CON_ENDERECO");
    e.nro = Txt(con, "CON_ENDNUMERO");
    e.xCpl = Txt(con, "CON_COMPLEMENTO");
    e.xBairro = Txt(con, "CON_BAIRRO");
    const QString cidade = Txt(con, "CON_CIDADE");
    const QString uf = Txt(con, "CON_UF");
    e.xMun = cidade;
    // Looked up only when city and state are both present, so a customer without an address,
    // common on an NFC-e, does not fail here.
    if (!cidade.trimmed().isEmpty() && !uf.trimmed().isEmpty())
        e.cMun = GetCodIBGE(cidade, uf,
                            QStringLiteral("A cidade/uf informada no cadastro do cliente é inválida!"));
    e.UF = uf;
    e.CEP = NumeroDeDigitos(Txt(con, "CON_CEP"));
    // NULL and 0 both mean Brazil, whose code is 1058. Any other code must be in the country list,
    // or preencherNomePais throws.
    const int pais = Int(con, "CON_PAIS");
    e.cPais = pais != 0 ? pais : 1058;
    e.xPais = pais != 0 ? preencherNomePais(dm, "CON", "CON_PAIS", pais) : QStringLiteral("Brasil");
    e.fone = Txt(con, "CON_FONE1");
    d.ISUF = Txt(con, "CON_SUFRAMA");

    // On an NFC-e or a sale abroad the recipient is a non-contributor whatever the record says,
    // and the registration is left out with it.
    if (n.Doc.Ide.mod == 65 || n.Doc.Ide.idDest == idd3) {
        d.indIEDest = iie9;
    } else {
        Mapear(Int(con, "CON_CONTRIBUINTEICMS"), kPreencherIndIEDest, d.indIEDest);
        d.IE = ExtractNumbersFiscal(Txt(con, "CON_RG"));
    }
    d.email = Txt(con, "CON_MAIL");
    d.IM = Txt(con, "CON_IM");

    // One authorised document per line. The two-character break comes first in the pattern so that
    // it counts as one separator; blank lines are skipped.
    for (const QString &linha :
         Txt(ntf, "NTF_CPFAUT").split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (!linha.trimmed().isEmpty())
            n.Doc.autXML.New()->CNPJCPF = linha.trimmed();
    }
}

// The delivery ("ENTREGA") or pick-up ("RETIRADA") place of the note.
void preencherLocal(TNotaEmPreenchimento &n, TRetirada &l, const char *tipo, const QString &mensagem)
{
    vxdb::DataSet &ntf = n.Dm.NTF;
    // Builds the column names of both places from one body: "NTF_" with "ENTREGA" and "XNOME"
    // gives NTF_ENTREGA_XNOME. The columns of the two places must keep the same endings.
    const QByteArray prefixo = QByteArrayLiteral("NTF_") + tipo + '_';
    const auto col = [&ntf, &prefixo](const char *nome) { return Txt(ntf, (prefixo + nome).constData()); };
    l.CNPJCPF = ExtractNumbers(col("CPFCNPJ"));
    l.xNome = col("XNOME");
    l.xLgr = col("XLGR");
    l.nro = col("NRO");
    l.xCpl = col("XCPL");
    l.xBairro = col("XBAIRRO");
    l.xMun = col("XMUN");
    l.UF = col("UF");
    // A note without this place has both empty, so no lookup is made and no message can arise.
    if (!l.xMun.trimmed().isEmpty() && !l.UF.trimmed().isEmpty())
        l.cMun = GetCodIBGE(l.xMun, l.UF, mensagem);
    l.CEP = NumeroDeDigitos(col("CEP"));
    const int pais = Int(ntf, (prefixo + "CPAIS").constData());
    l.cPais = pais != 0 ? pais : 1058;
    // The country list is searched under the note's own case and the prefixed column, not under
    // the customer's as for the recipient.
    l.xPais = pais != 0 ? preencherNomePais(n.Dm, "NTF", (prefixo + "CPAIS").constData(), pais)
                        : QStringLiteral("Brasil");
    l.fone = ExtractNumbers(col("FONE"));
    l.email = col("EMAIL");
    l.IE = ExtractNumbersFiscal(col("IE"));
}

} // namespace

namespace preenchernota {

QString Txt(vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsString();
}

int Int(vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsInteger();
}

// Use this for amounts and quantities that must add up exactly, and Dbl where more than four
// decimals matter.
rtl::Currency Cur(vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsCurrency();
}

double Dbl(vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsFloat();
}

// Needed where 0 has a meaning of its own, because Int and Cur return 0 for NULL too.
bool Nulo(vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).IsNull();
}

QDateTime DataHora(vxdb::DataSet &ds, const char *campoData, const char *campoHora)
{
    if (Nulo(ds, campoData))
        return {};
    const QDate data = ds.FieldByName(QLatin1String(campoData)).AsDate();
    // A missing or NULL time gives midnight, so the date alone still makes a valid value.
    const QTime hora =
        campoHora && !Nulo(ds, campoHora) ? ds.FieldByName(QLatin1String(campoHora)).AsTime() : QTime(0, 0);
    return QDateTime(data, hora);
}

// Being a number, the result loses leading zeros: "01234-567" gives 1234567. Digits that do not
// fit an int also give 0, as toInt does on failure.
int NumeroDeDigitos(const QString &texto)
{
    const QString digitos = ExtractNumbers(texto);
    return digitos.isEmpty() ? 0 : digitos.toInt();
}

} // namespace preenchernota

// Returns true once the document is filled, and false when no note is selected, the validation
// screen is not confirmed or a conversion fails. The number and numeric code may be stored in the
// note row before a later step fails, and a new attempt reuses them.
bool NFeRADU_PreencherNota()
{
    TraceExec(QStringLiteral("NFeRADU_PreencherNota"), kTracePreencher + QStringLiteral("1"));
    TDM &dm = BibFiscalDM();
    vxdb::DataSet &ntf = BibFiscalLinha(dm.NTF);
    if (Int(ntf, "NTF_CODIGO") == 0) {
        MsgErro(QStringLiteral("Erro"), QStringLiteral("Nenhuma nota fiscal selecionada!"));
        return false;
    }

    // Lives to the end of the fill, whichever way it ends.
    TFrmAuxNFEReceita validacao;
    validacao.setTipoDocumento(QStringLiteral("NFE/NFCE"));
    validacao.ProcessamentoInicial();
    // The screen opens only when the initial processing asks for it; closing it in any way other
    // than OK gives up the fill before the note is numbered.
    if (validacao.MostrarTela() && validacao.ShowModal() != ui::mrOk)
        return false;

    const QString modelo = Txt(ntf, "NTF_MODELO");
    if (modelo == QLatin1String("65"))
        NFeRADU_VerificaContingencia();
    // Only a note without a number gets one, so filling the same note again keeps its number.
    if (Nulo(ntf, "NTF_NUMERO"))
        NFeRADU_NumerarNota();
    // The note table's before-post rule draws the numeric code.
    if (Int(ntf, "NTF_CHAVECODIGO") == 0)
        BibFiscalGravarNota([](vxdb::DataSet &) {});
    TRADuNFe &nfe = NFeRADU_Componente();
    // The list is emptied so that the note added below is the only one in the component.
    nfe.NotasFiscais().Clear();
    // Comes before the fill because preencherIde reads the layout version and the environment from
    // this configuration.
    NFeRADU_SetConfig(modelo, Txt(ntf, "NTF_VERSAO"), Txt(ntf, "NTF_PROTOCOLO"), true,
                      Int(ntf, "NTF_FORMAEMISSAO"),
                      ntf.FieldByName(QStringLiteral("NTF_DATAEMITE")).AsDate());
    // Doc is a reference into the component's list, so the list must not be cleared while n is in
    // use.
    TNotaEmPreenchimento n{dm, nfe, nfe.NotasFiscais().Add().NFe()};
    try {
        // The customer first: the identification reads its final-consumer
        // flag and its state for the destination.
        LoadCliente();
        preencherIde(n);
    } catch (const EPreencherConversao &e) {
        MsgErro(QStringLiteral("Erro"), e.Mensagem());
        return false;
    }
    preencherEmitente(n);
    preencherDestinatario(n);
    // Called for every note; with empty columns it leaves empty texts and Brazil as the country.
    preencherLocal(n, n.Doc.Entrega, "ENTREGA",
                   QStringLiteral("A cidade/uf informada no endereço de entrega é inválida!"));
    preencherLocal(n, n.Doc.Retirada, "RETIRADA",
                   QStringLiteral("A cidade/uf informada no endereço de retirada é inválida!"));

    // Can be decided only here, after the recipient's indicator is known. An NF-e with idd2,
    // CON_CONSUMIDORFINAL 0 (ifin1) and CON_CONTRIBUINTEICMS 3 (iie9) turns it on; changing any
    // one of the four turns it off.
    const TIde &ide = n.Doc.Ide;
    n.PartilhaInterestadual =
        ide.mod == 55 && ide.idDest == idd2 && ide.indFinal == ifin1 && n.Doc.Dest.indIEDest == iie9;
    // A NULL column reads as 0, so the approximate taxes are on unless the column says 1.
    n.TributosAproximados = Int(ntf, "NTF_CACULATRIBUTOSAPROX") != 1;
    // Both flags must be set by now, since the items read them.
    preenchernota::PreencherItens(n);
    preenchernota::PreencherFechamento(n);
    return true;
}
