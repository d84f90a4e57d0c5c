/*
 * Builds the manifest document from the current MDF row and its detail tables. MDFeRADU_Preencher
 * makes sure the row has a number, empties the shared component, adds one document and fills it
 * section by section, leaving the documents to mdfeDocumentos and their transport units to
 * mdfeUnidades. Detail rows come through mdfeAbrir, which reopens a shared dataset on each call,
 * so an outer list is copied to memory before an inner one is opened. Coded columns go through
 * mdfeCodigo, which leaves the field alone when the value is not accepted. An exception can leave
 * the document partly filled.
 */
#include "bibmdfe_preencher.h"

#include "bibfiscal_dm.h"
#include "bibmdfe_log.h"
#include "dm.h"
#include "mdfe_install.h"
#include "radumdfe.h"
#include "radumdfemanifestos.h"
#include "vx_database.h"
#include "vx_datacase.h"
#include "vx_nfe_emitente.h"
#include "vx_radu.h"
#include "vx_string.h"
#include "vx_textfile.h"

#include "dfeconversao.h"
#include "dfeconversaopagamento.h"
#include "mdfeconversao.h"
#include "mdfemodelo.h"

#include <QDateTime>

#include <vector>

namespace {

using namespace mdfe;

QString mdfeTexto(vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsString();
}

int mdfeInteiro(vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsInteger();
}

double mdfeDecimal(vxdb::DataSet &ds, const char *campo)
{
    return ds.FieldByName(QLatin1String(campo)).AsFloat();
}

// The lines of a memo: CR, LF and CR LF all end a line; an empty memo gives
// none and a final line end adds no empty line.
QStringList mdfeLinhas(vxdb::DataSet &ds, const char *campo)
{
    return vxtextfile::splitLines(mdfeTexto(ds, campo));
}

// A coded column: the value's code, as the layout writes it, set only when
// the value lies in the column's range and the code is one of the list's;
// otherwise the field keeps its default.
template <typename E, typename Conversao>
void mdfeCodigo(E &campo, Conversao converter, int valor, int minimo, int maximo, int digitos)
{
    // The value is padded with zeros to digitos before the conversion: a tpCarga of 5 with two
    // digits is looked up as 05 and 11 stays 11, while 0 or 12 falls outside 1 to 11 and returns
    // before any lookup.
    if (valor < minimo || valor > maximo)
        return;
    bool ok = false;
    const E v = converter(ok, QStringLiteral("%1").arg(valor, digitos, 10, QLatin1Char('0')));
    if (ok)
        campo = v;
}

// Reopens the data case on the rows whose column equals the value, bound as
// a parameter; an order given is added to the condition.
vxdb::DataSet &mdfeAbrir(const char *caso, const char *campo, const QString &valor,
                         const QString &ordem = QString())
{
    TDM &dm = BibFiscalDM();
    // The column name goes into the SQL as it stands, so callers pass fixed names; the value,
    // which comes from data, is bound as VALOR.
    QString condicao = QStringLiteral("WHERE ") + QLatin1String(campo) + QStringLiteral(" = :VALOR");
    if (!ordem.isEmpty())
        condicao += QStringLiteral(" ORDER BY ") + ordem;
    dm.DataCase.OpenDataSetSQL(QLatin1String(caso), condicao, 0, {{QStringLiteral("VALOR"), valor}});
    // The reference is to the data module's dataset for this case, not to a private result: the
    // next mdfeAbrir with the same case replaces the rows under a loop still reading it.
    TDMDataSet *ds = dm.DataSetByName(QLatin1String(caso));
    ds->First();
    return *ds;
}

// The owner and the vehicle columns a traction vehicle and a trailer share.
template <typename Veiculo> void mdfeVeiculo(Veiculo &v, vxdb::DataSet &mdv)
{
    v.cInt = QString::number(mdfeInteiro(mdv, "MDV_CINT"));
    v.placa = mdfeTexto(mdv, "MDV_PLACA");
    v.RENAVAM = mdfeTexto(mdv, "MDV_RENAVAN");
    v.tara = mdfeInteiro(mdv, "MDV_TARA");
    v.capKG = mdfeInteiro(mdv, "MDV_CAPKG");
    v.capM3 = mdfeInteiro(mdv, "MDV_CAPM3");
    v.prop.CNPJCPF = mdfeTexto(mdv, "MDV_PROP_CPFCNPJ");
    v.prop.RNTRC = mdfeTexto(mdv, "MDV_PROP_RNTRC");
    v.prop.xNome = mdfeTexto(mdv, "MDV_PROP_XNOME");
    v.prop.IE = mdfeTexto(mdv, "MDV_PROP_IE");
    v.prop.UF = mdfeTexto(mdv, "MDV_PROP_UF");
    mdfeCodigo(v.prop.tpProp, StrToTpProp, mdfeInteiro(mdv, "MDV_PROP_TPPROP"), 0, 2, 1);
}

// One seal per line of a seals memo, trimmed; a blank line is an empty seal,
// which the validation then reports.
void mdfeLacres(TlacresCollection &lacres, const QStringList &linhas)
{
    for (const QString &l : linhas)
        lacres.New()->nLacre = l.trimmed();
}

// A transport unit of MDFE_INFDOC_TRANSP, as the row it was read from.
struct TMdfeUnidade
{
    QString uuid;
    int tipo = 0;
    QString id;
    QStringList lacres;
    double rateio = 0;
};

// The transport units of a document with their cargo units; with a list of
// dangerous goods, each unit's dangerous goods are added to it.
void mdfeUnidades(const QString &documento, TinfUnidTranspCTeCollection &unidades,
                  TPeriCTeCollection *perigosos)
{
    // Read whole first: the cargo units and dangerous goods of each unit
    // reopen the detail datasets.
    std::vector<TMdfeUnidade> lidas;
    for (vxdb::DataSet &mdt = mdfeAbrir("MDT", "MDI_UUID", documento); !mdt.Eof(); mdt.Next())
        lidas.push_back({mdfeTexto(mdt, "MDT_UUID"), mdfeInteiro(mdt, "MDT_TPUNIDTRANSP"),
                         mdfeTexto(mdt, "MDT_IDUNIDTRANSP"), mdfeLinhas(mdt, "MDT_LACUNIDTRANSP"),
                         mdfeDecimal(mdt, "MDT_QTDTAT")});
    for (const TMdfeUnidade &t : lidas) {
        TinfUnidTranspCollectionItem *u = unidades.New();
        mdfeCodigo(u->tpUnidTransp, StrToTpUnidTransp, t.tipo, 1, 7, 1);
        u->idUnidTransp = t.id;
        mdfeLacres(u->lacUnidTransp, t.lacres);
        for (vxdb::DataSet &c = mdfeAbrir("MDC", "MDT_UUID", t.uuid); !c.Eof(); c.Next()) {
            TinfUnidCargaCollectionItem *carga = u->infUnidCarga.New();
            mdfeCodigo(carga->tpUnidCarga, StrToTpUnidCarga, mdfeInteiro(c, "MDC_TPUNIDCARGA"), 1, 4, 1);
            carga->idUnidCarga = mdfeTexto(c, "MDC_IDUNIDCARGA");
            mdfeLacres(carga->lacUnidCarga, mdfeLinhas(c, "MDC_LACUNIDCARGA"));
            carga->qtdRat = mdfeDecimal(c, "MDC_QTDTAT");
        }
        u->qtdRat = t.rateio;

        // A null list means the caller's document type takes no dangerous goods, and MDP is not
        // opened for the unit.
        if (!perigosos)
            continue;
        // The goods hang from the document and not from the unit: a document with two units, one
        // with two goods and one with a single one, ends with three entries in one list, in the
        // order of the units.
        for (vxdb::DataSet &p = mdfeAbrir("MDP", "MDT_UUID", t.uuid); !p.Eof(); p.Next()) {
            TPeriCollectionItem *peri = perigosos->New();
            peri->nONU = mdfeTexto(p, "MDP_NONU");
            peri->xNomeAE = mdfeTexto(p, "MDP_XNOMEAE");
            peri->xClaRisco = mdfeTexto(p, "MDP_XCLARISCO");
            peri->grEmb = mdfeTexto(p, "MDP_GREMP");
            peri->qTotProd = mdfeTexto(p, "MDP_QTOTPROD");
            peri->qVolTipo = mdfeTexto(p, "MDP_QVOLTIPO");
        }
    }
}

// A document row of MDFE_INFDOC, as the row it was read from.
struct TMdfeDocumento
{
    QString uuid;
    int cMun = 0;
    QString xMun;
    int tipo = 0;
    QString chave;
    QString segCodBarra;
    QString indReentrega;
    double qtdTotal = 0;
    double qtdParcial = 0;
};

void mdfeDocumentos(TMDFe &m, const QString &manifesto)
{
    // Read whole first: the transport units of each document reopen the
    // detail datasets.
    std::vector<TMdfeDocumento> docs;
    // The grouping below relies on this order: rows of one municipality must be neighbours, and
    // MDI_UUID keeps their sequence the same from one run to the next.
    for (vxdb::DataSet &mdi =
             mdfeAbrir("MDI", "MDF_UUID", manifesto, QStringLiteral("MDI_CMUNDESCARGA, MDI_UUID"));
         !mdi.Eof(); mdi.Next()) {
        TMdfeDocumento d;
        d.uuid = mdfeTexto(mdi, "MDI_UUID");
        d.cMun = mdfeInteiro(mdi, "MDI_CMUNDESCARGA");
        d.xMun = mdfeTexto(mdi, "MDI_XMUNDESCARGA");
        d.tipo = mdfeInteiro(mdi, "MDI_INT_TIPO");
        // The type decides which group of columns is read, and the three types share the key
        // member. Only a CT-e fills the partial delivery quantities, and an MDF-e reads no second
        // bar code, so those members keep their defaults. Another type leaves the key empty.
        switch (d.tipo) {
        case 1:
            d.chave = mdfeTexto(mdi, "MDI_CTE_CHCTE");
            d.segCodBarra = mdfeTexto(mdi, "MDI_CTE_SEGCODBARRA");
            d.indReentrega = mdfeTexto(mdi, "MDI_CTE_INDREENTREGA");
            d.qtdTotal = mdfeDecimal(mdi, "MDI_CTE_QTDTOTAL");
            d.qtdParcial = mdfeDecimal(mdi, "MDI_CTE_QTDPARCIAL");
            break;
        case 2:
            d.chave = mdfeTexto(mdi, "MDI_NFE_CHNFE");
            d.segCodBarra = mdfeTexto(mdi, "MDI_NFE_SEGCODBARRA");
            d.indReentrega = mdfeTexto(mdi, "MDI_NFE_INDREENTREGA");
            break;
        case 3:
            d.chave = mdfeTexto(mdi, "MDI_MDFE_CHMDFE");
            d.indReentrega = mdfeTexto(mdi, "MDI_MDFE_INDREENTREGA");
            break;
        default:
            break;
        }
        docs.push_back(d);
    }

    int codigo = 0;
    TinfMunDescargaCollectionItem *mun = nullptr;
    for (const TMdfeDocumento &d : docs) {
        // A new entry starts when the code changes: rows with codes 10, 10 and 20 give two
        // municipalities, the first with two documents. The null test covers a first row whose
        // code is 0, which equals the starting value of codigo and would otherwise leave mun
        // unset.
        if (d.cMun != codigo || !mun) {
            codigo = d.cMun;
            mun = m.infDoc.infMunDescarga.New();
        }
        // The last row of a municipality gives its name.
        mun->cMunDescarga = d.cMun;
        mun->xMunDescarga = d.xMun;
        switch (d.tipo) {
        case 1: {
            TinfCTeCollectionItem *cte = mun->infCTe.New();
            cte->chCTe = d.chave;
            cte->SegCodBarra = d.segCodBarra;
            cte->indReentrega = d.indReentrega;
            cte->infEntregaParcial.qtdTotal = d.qtdTotal;
            cte->infEntregaParcial.qtdParcial = d.qtdParcial;
            // A CT-e carries no dangerous goods of its own in the manifest.
            mdfeUnidades(d.uuid, cte->infUnidTransp, nullptr);
            break;
        }
        case 2: {
            TinfNFeCollectionItem *nfe = mun->infNFe.New();
            nfe->chNFe = d.chave;
            nfe->SegCodBarra = d.segCodBarra;
            nfe->indReentrega = d.indReentrega;
            mdfeUnidades(d.uuid, nfe->infUnidTransp, &nfe->peri);
            break;
        }
        case 3: {
            TinfMDFeTranspCollectionItem *mdf = mun->infMDFeTransp.New();
            mdf->chMDFe = d.chave;
            mdf->indReentrega = d.indReentrega;
            mdfeUnidades(d.uuid, mdf->infUnidTransp, &mdf->peri);
            break;
        }
        // A row of another type still opens or renames its municipality, but adds no document to
        // it.
        default:
            break;
        }
    }
}

} // namespace

// Some of the numbered steps depend on earlier ones: the number must be in the row before step 7
// copies it, the document must exist before a section is written, and the traction vehicle must be
// finished before step 14 reopens MDV. The result stays in the component; the one thing this
// routine posts itself is the number.
bool MDFeRADU_Preencher()
{
    TDM &dm = BibFiscalDM();
    TRADuMDFe &mdf = MDFeRADU();
    vxdb::DataSet &row = BibFiscalLinha(dm.MDF);
    vxdb::DataSet &reg = BibFiscalLinha(dm.REG);
    vxdb::DataSet &cfg = BibFiscalLinha(dm.CFG);

    // 1: the number is given once and posted at once; it stays whatever
    // happens to the rest of the fill.
    if (mdfeInteiro(row, "MDF_NMDF") == 0) {
        row.Edit();
        try {
            row.FieldByName(QStringLiteral("MDF_NMDF"))
                .setAsInteger(VXDBManager()->GenID(QStringLiteral("GEN_MDFE_NUMERO"), 1));
            VXDBManager()->PostDataSet(&row);
        } catch (...) {
            // The failed post may already have taken the row out of edit mode, and then there is
            // nothing to cancel; the exception goes on to the caller either way.
            if (row.State() == vxdb::DataSetState::Edit)
                row.Cancel();
            throw;
        }
    }

    // 2-3
    const QString uuid = mdfeTexto(row, "MDF_UUID");
    // Emptied so that the list starts again with this one document. The reference m points at the
    // element inside the list, so it must not be used once the list is cleared again.
    mdf.Manifestos().Clear();
    TMDFe &m = mdf.Manifestos().Add().MDFe();

    // 4
    const QString uf = mdfeTexto(reg, "REG_UF");
    radu_configurarresptec(mdf, uf, ExtractNumbers(mdfeTexto(reg, "REG_CPF")));

    // 5
    m.infMDFe.versao = mdfeDecimal(row, "MDF_VERSAO");
    TprodPred &prod = m.prodPred;
    mdfeCodigo(prod.tpCarga, StrToTpCarga, mdfeInteiro(row, "MDF_PRODPRED_TPCARGA"), 1, 11, 2);
    prod.xProd = mdfeTexto(row, "MDF_PRODPRED_XPROD");
    prod.cEAN = mdfeTexto(row, "MDF_PRODPRED_CEAN");
    prod.NCM = mdfeTexto(row, "MDF_PRODPRED_NCM");
    prod.infLocalCarrega.CEP = mdfeInteiro(row, "MDF_INFLOCALCARREGA_CEP");
    prod.infLocalCarrega.latitude = mdfeDecimal(row, "MDF_INFLOCALCARREGA_LATITUDE");
    prod.infLocalCarrega.longitude = mdfeDecimal(row, "MDF_INFLOCALCARREGA_LONGITUDE");
    prod.infLocalDescarrega.CEP = mdfeInteiro(row, "MDF_INFLOCALDESCAR_CEP");
    prod.infLocalDescarrega.latitude = mdfeDecimal(row, "MDF_INFLOCALDESCAR_LATITUDE");
    prod.infLocalDescarrega.longitude = mdfeDecimal(row, "MDF_INFLOCALDESCAR_LONGITUDE");

    // 6
    TIde &ide = m.Ide;
    // This is the state of the company's own record, not the start or end of the trip. One that
    // the table does not know stops the fill here, with the number already posted.
    ide.cUF = MDFeRADU_GetCodUF(uf, QStringLiteral("A UF informada no registro do sistema é inválida!"));

    // 7
    mdfeCodigo(ide.tpAmb, StrToTpAmb, mdfeInteiro(row, "MDF_TPAMB"), 1, 2, 1);
    ide.tpEmit = temCargaPropria;
    const int transp = mdfeInteiro(row, "MDF_TPTRANSP");
    // Set first because a column outside 1 to 3 writes nothing: 0 leaves ttNenhum, while 2
    // replaces it with the type of code 2.
    ide.tpTransp = ttNenhum;
    mdfeCodigo(ide.tpTransp, StrToTpTransp, transp, 1, 3, 1);
    ide.mod = mdfeTexto(row, "MDF_MODELO");
    ide.serie = mdfeInteiro(row, "MDF_SERIE");
    ide.nMDF = mdfeInteiro(row, "MDF_NMDF");
    ide.cMDF = mdfeInteiro(row, "MDF_CMDF");
    ide.modal = moRodoviario;
    ide.dhEmi = QDateTime(row.FieldByName(QStringLiteral("MDF_DEMI")).AsDate(),
                          row.FieldByName(QStringLiteral("MDF_HEMI")).AsTime());
    mdfeCodigo(ide.tpEmis, StrToTpEmis, mdfeInteiro(row, "MDF_TPEMIS"), 1, 2, 1);
    ide.procEmi = pem0;
    ide.verProc = QStringLiteral("6.x.x.x");
    ide.UFIni = mdfeTexto(row, "MDF_UFINI");
    ide.UFFim = mdfeTexto(row, "MDF_UFFIM");

    // 8-9
    if (!mdfeTexto(row, "MDF_INFMUNCARREGA").trimmed().isEmpty()) {
        for (const QString &linha : mdfeLinhas(row, "MDF_INFMUNCARREGA")) {
            // Each line is city, slash, state: SANTOS/SP gives SANTOS and SP. The split is at the
            // first slash, and a line without one is taken as a state with an empty city. A pair
            // that the IBGE table does not know raises the message below and ends the fill.
            const qsizetype barra = linha.indexOf(QLatin1Char('/'));
            const QString cidade = barra < 0 ? QString() : linha.left(barra);
            const QString estado = barra < 0 ? linha : linha.mid(barra + 1);
            TinfMunCarregaCollectionItem *item = ide.infMunCarrega.New();
            item->cMunCarrega = MDFeRADU_GetCodIBGE(
                cidade, estado,
                QStringLiteral("A cidade ou UF informada no município de carregamento é inválida!"));
            item->xMunCarrega = cidade;
        }
    }

    // 10
    if (!mdfeTexto(row, "MDF_INFPERCURSO").trimmed().isEmpty())
        for (const QString &linha : mdfeLinhas(row, "MDF_INFPERCURSO"))
            ide.infPercurso.New()->UFPer = linha.trimmed();

    // 11
    if (!row.FieldByName(QStringLiteral("MDF_DINIVIAGEM")).IsNull())
        ide.dhIniViagem = QDateTime(row.FieldByName(QStringLiteral("MDF_DINIVIAGEM")).AsDate(),
                                    row.FieldByName(QStringLiteral("MDF_HINIVIAGEM")).AsTime());
    // The column works the other way round from a plain flag: 0 turns the indicator on, and
    // another value leaves the model's default.
    if (mdfeInteiro(cfg, "CFG_MDFE_INDCANALVERDE") == 0)
        ide.indCanalVerde = indSim;

    // 12
    CarregaEmitente(&mdf);

    // 13
    TveicTracao &tracao = m.rodo.veicTracao;
    {
        // The drivers come from the manifest's row and not from the vehicle, while the MDV columns
        // of the traction vehicle are all read inside this block, before the trailers reopen the
        // dataset.
        vxdb::DataSet &mdv = mdfeAbrir("MDV", "MDV_UUID", mdfeTexto(row, "MDV_UUID"));
        mdfeVeiculo(tracao, mdv);
        if (!mdfeTexto(row, "MDF_RODO_CONDUTOR").trimmed().isEmpty()) {
            for (const QString &linha : mdfeLinhas(row, "MDF_RODO_CONDUTOR")) {
                // Each line is name, semicolon, CPF: NOME;12345678901 gives NOME and 12345678901.
                // Without a semicolon the whole line becomes the CPF and the name stays empty.
                // Neither part is trimmed.
                const qsizetype sep = linha.indexOf(QLatin1Char(';'));
                TcondutorCollectionItem *c = tracao.condutor.New();
                c->xNome = sep < 0 ? QString() : linha.left(sep);
                c->CPF = sep < 0 ? linha : linha.mid(sep + 1);
            }
        }
        mdfeCodigo(tracao.tpRod, StrToTpRod, mdfeInteiro(mdv, "MDV_TPROD"), 0, 6, 2);
        mdfeCodigo(tracao.tpCar, StrToTpCar, mdfeInteiro(mdv, "MDV_TPCAR"), 0, 5, 2);
        tracao.UF = mdfeTexto(mdv, "MDV_UF");
    }

    // 14: the trailers' vehicles, read after the list (each reopens MDV).
    QStringList reboques;
    for (vxdb::DataSet &mdr = mdfeAbrir("MDR", "MDF_UUID", uuid); !mdr.Eof(); mdr.Next())
        reboques << mdfeTexto(mdr, "MDV_UUID");
    for (const QString &veiculo : reboques) {
        vxdb::DataSet &mdv = mdfeAbrir("MDV", "MDV_UUID", veiculo);
        TveicReboqueCollectionItem *r = m.rodo.veicReboque.New();
        mdfeVeiculo(*r, mdv);
        mdfeCodigo(r->tpCar, StrToTpCar, mdfeInteiro(mdv, "MDV_TPCAR"), 0, 5, 2);
        r->UF = mdfeTexto(mdv, "MDV_UF");
    }

    // 15
    m.rodo.codAgPorto = mdfeTexto(row, "MDF_RODO_CODAGPORTO");
    // Blanks alone must not reach mdfeLacres, which would add an empty seal for them.
    if (!mdfeTexto(row, "MDF_RODO_LACRE").trimmed().isEmpty())
        mdfeLacres(m.rodo.lacRodo, mdfeLinhas(row, "MDF_RODO_LACRE"));

    // 16-17
    mdfeDocumentos(m, uuid);

    // 18
    for (vxdb::DataSet &mds = mdfeAbrir("MDS", "MDF_UUID", uuid); !mds.Eof(); mds.Next()) {
        TSegCollectionItem *seg = m.seg.New();
        mdfeCodigo(seg->respSeg, StrToRspSeguro, mdfeInteiro(mds, "MDS_RESPSEG"), 1, 2, 1);
        seg->CNPJCPF = mdfeTexto(mds, "MDS_CNPJCPF");
        seg->xSeg = mdfeTexto(mds, "MDS_INFSEG_XSEG");
        seg->CNPJ = mdfeTexto(mds, "MDS_INFSEG_CNPJ");
        seg->nApol = mdfeTexto(mds, "MDS_INFSEG_NAPOL");
        for (const QString &l : mdfeLinhas(mds, "MDS_INFSEG_NAVER"))
            seg->aver.New()->nAver = l.trimmed();
    }

    // 19
    Ttot &tot = m.tot;
    // The totals are copied from the row as stored and not counted from the documents filled
    // above, so code that changes the documents has to bring these columns up to date.
    tot.qCTe = mdfeInteiro(row, "MDF_TOT_QCTE");
    tot.qNFe = mdfeInteiro(row, "MDF_TOT_QNFE");
    tot.qMDFe = mdfeInteiro(row, "MDF_TOT_QMDFE");
    tot.vCarga = mdfeDecimal(row, "MDF_TOT_VCARGA");
    mdfeCodigo(tot.cUnid, StrToCUnid, mdfeInteiro(row, "MDF_TOT_CUNID"), 1, 2, 2);
    tot.qCarga = mdfeDecimal(row, "MDF_TOT_QCARGA");
    mdfeLacres(m.lacres, mdfeLinhas(row, "MDF_LACRES"));
    for (const QString &l : mdfeLinhas(row, "MDF_AUTXML"))
        m.autXML.New()->CNPJCPF = l.trimmed();
    m.infAdic.infAdFisco = mdfeTexto(row, "MDF_INFADFISCO");
    m.infAdic.infCpl = mdfeTexto(row, "MDF_INFCPL");

    // 20
    return true;
}
