// The configuration row's defaults and the rows a new database needs, the
// catalogue's edition fields, the configurable field defaults of a case, the
// five-cent rounding of measures and the text of the BCD fields.
#include "bibglobal.h"
#include "camposmoeda.h"
#include "dm.h"
#include "inicio.h"

#include "entrypoints.h"
#include "platform/db/fielddisplay.h"
#include "platform/db/vxdb.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/formatsettings.h"
#include "platform/rtl/formatting.h"
#include "platform/rtl/regional.h"
#include "platform/rtl/strutils.h"
#include "vx_database.h"
#include "vx_fieldtext.h"
#include "vx_inifile.h"
#include "vx_log.h"
#include "vx_math.h"
#include "vx_string.h"
#include "vx_trataerros.h"
#include "vx_usercontrol.h"

#include <QDebug>
#include <QRegularExpression>

#include <set>
#include <utility>

namespace cfgpadrao {

void traceConfigPadrao(const char *nome, const char *codigo)
{
    TraceExec(nome, codigo);
}

// Finds a case of the catalogue by its ID, comparing case-sensitively, and returns the first
// match, or null when there is none. The pointer still belongs to the catalogue, so callers change
// the entry in place and must not delete it.
TFormMetric *caso(TVXDataCase &dc, const QString &id)
{
    for (int i = 0; i < dc.FormMetrics.Count(); ++i)
        if (dc.FormMetrics[i]->ID() == id)
            return dc.FormMetrics[i];
    return nullptr;
}

// Resolves case and field in one step and returns null when either is absent. The callers rely on
// that: an edition whose catalogue lacks the case or the field is passed over without an error.
TFieldMetric *metrica(TVXDataCase &dc, const char *id, const char *campo)
{
    TFormMetric *fm = caso(dc, QString::fromLatin1(id));
    if (!fm)
        return nullptr;
    const int i = fm->IndexOfField(QString::fromLatin1(campo));
    return i >= 0 ? fm->FieldMetrics[i] : nullptr;
}

// Gives each named field a default-constructed visibility, so it is shown nowhere. Nothing in
// these functions keeps the former value, so hiding is one-way for the loaded catalogue.
void esconder(TVXDataCase &dc, const char *id, std::initializer_list<const char *> campos)
{
    for (const char *c : campos)
        if (TFieldMetric *m = metrica(dc, id, c))
            m->DataVisible = TDataVisible();
}

// Sets the default in the catalogue in memory, not in the database, replacing the default that was
// there. A missing case or field is skipped.
void padrao(TVXDataCase &dc, const char *id, const char *campo, const QString &valor)
{
    if (TFieldMetric *m = metrica(dc, id, campo))
        m->DataDefaultValue = valor;
}

// The integer of a column; null counts as 0.
int inteiro(vxdb::DataSet &ds, const char *campo)
{
    vxdb::Field &f = ds.FieldByName(QString::fromLatin1(campo));
    return f.IsNull() ? 0 : f.AsInteger();
}

// One default of the configuration row.
struct TPadraoConfig
{
    // Column name in the configuration row. It is also compared as text to pick out the two
    // columns with a rule of their own, CFG_MDFE_VERSAO in vazio and CFG_EQUIPAMENTO in step 11.
    const char *Coluna;
    // Value written while the column is empty. An invalid variant marks a value worked out at the
    // moment of writing.
    QVariant Valor;
};

// The defaults filled when their column is empty, in the order they are written.
std::vector<TPadraoConfig> padroesConfig(const QString &natureza)
{
    const auto i = [](int v) { return QVariant(v); };
    const auto t = [](const char *v) { return QVariant(QString::fromUtf8(v)); };
    const auto d = [](double v) { return QVariant(v); };
    // Changing a value here reaches only rows whose column is still empty by the rule of vazio; a
    // store that already has an answer keeps it. Every column named must exist in the CFG dataset,
    // because step 11 looks each one up by name.
    return {
        {"CFG_PIXCONTA", t("BANCO")},
        {"CFG_PDV_PERMITEDUPLICARVENDA", i(0)},
        {"CFG_MDFE_VERSAO", d(3.00)},
        {"CFG_MDFE_SERIE", i(0)},
        {"CFG_MDFE_INDCANALVERDE", i(1)},
        {"CFG_NFE_NATUREZA", QVariant(natureza)},
        {"CFG_NOTASERIE", t("001")},
        {"CFG_NOTASERIEC", t("001")},
        {"CFG_NFE_IMPOSTONOTA", t("itemNao")},
        {"CFG_CFE_IMPOSTOSAT", t("itemNao")},
        {"CFG_PDV_CAPTURATROCOABRE", i(0)},
        {"CFG_NOTA_GERAPARCELAVENDA", i(1)},
        {"CFG_PDV_FORMATXENTREGA", i(1)},
        {"CFG_REGRACANCELANOTA", i(0)},
        {"CFG_SAT_INDREGRA", i(0)},
        {"CFG_NFE_FUNCIONARIOVENDA", i(1)},
        {"CFG_NFE_IMPRIMEDESCONTO", i(0)},
        {"CFG_NFE_DANFE_E_EMAIL", i(1)},
        {"CFG_NFE_FORMAEMISSAO", i(1)},
        {"CFG_NFCE_FORMAEMISSAO", i(1)},
        {"CFG_NFCE_CONTTRATATIMEOUT", i(0)},
        {"CFG_NFCE_CONTTRATAERRORETORNO", i(1)},
        {"CFG_NFE_IMPFONEDANFENFCE", i(1)},
        {"CFG_NFE_IMPIEDANFENFCE", i(1)},
        {"CFG_NFE_CAMPOSFATOBRIGATORIOS", i(0)},
        {"CFG_NFE_MODELOPDV", i(65)},
        {"CFG_NFE_REJEICAO938", i(1)},
        {"CFG_PDV_TRANSPORTADORA", i(0)},
        {"CFG_NFE_VERSAO", t("4.00")},
        {"CFG_NFE_SINCRONO", i(0)},
        {"CFG_MDFE_SINCRONO", i(1)},
        {"CFG_PDV_RETRANSMITE", i(0)},
        {"CFG_NFSE_SINCRONO", i(0)},
        {"CFG_NFE_TIMEZONE", i(0)},
        {"CFG_CARNE3VIAS", i(0)},
        {"CFG_FORMASVENDABLOQ", i(0)},
        {"CFG_PDV_VENDESERVICO", i(0)},
        {"CFG_PDV_MOSTRANOMEBUSCA", i(0)},
        {"CFG_PDV_ACAOADDPROD", i(1)},
        {"CFG_PDV_COMISSAOPRODUTO", i(0)},
        {"CFG_PDV_PEDETABELA", i(1)},
        {"CFG_ESTOQUE_ACERTAR", i(0)},
        {"CFG_IMPOBSFATURA", i(1)},
        {"CFG_BLOQ_CLIENTECPF", i(0)},
        {"CFG_CARTAOAPRAZO", i(0)},
        {"CFG_VENDA_BARCODEETIQ", i(1)},
        {"CFG_PADRAOVENDA", i(0)},
        {"CFG_OS_OBSVISITA", i(1)},
        {"CFG_PDV_PEDENUMCOMANDA", i(0)},
        {"CFG_PDV_COMPADRAOCONSUMA", i(0)},
        {"CFG_PDV_QRCODEALIN", i(0)},
        {"CFG_PDV_VIRADIA", i(0)},
        {"CFG_PDV_CREDFUNGAV", i(0)},
        {"CFG_PDV_BALANCA", t("$APPPPPPQQQQQA")},
        {"CFG_PDV_ENTREGAPADRAO", i(0)},
        {"CFG_PDV_ACAOABRIRCOM", i(0)},
        {"CFG_PDV_VALORMAXCOMANDA", d(0.0)},
        {"CFG_PDV_COMPLEMENTO", i(1)},
        {"CFG_PDV_SELCOMANDA", i(0)},
        {"CFG_PDV_CONSUMAINI", i(0)},
        {"CFG_PDV_CONSUMAFIM", i(0)},
        {"CFG_PDV_MULT5", i(1)},
        {"CFG_PDV_MULT5L", i(1)},
        {"CFG_PDV_ACRESCPORC", d(0.0)},
        {"CFG_PDV_ACRESCOMANDAINI", i(0)},
        {"CFG_PDV_ACRESCOMANDAFIM", i(0)},
        {"CFG_PDV_TROCACOMANDAFUN", i(0)},
        {"CFG_PDV_FECHACOMANDAS", i(0)},
        {"CFG_PDV_BLOQESTOQUEZERO", i(0)},
        {"CFG_RESERVA_MINUTOS", i(10)},
        {"CFG_RESERVA_MINUTOSALERTA", i(20)},
        {"CFG_CUPOMPROMO_VALOR", d(0.0)},
        {"CFG_3CASAS", i(1)},
        {"CFG_VENDA_NAOPRODUZIRCAIXA", i(0)},
        {"CFG_VENDA_IMPOBS", i(1)},
        {"CFG_OS_IMPOBS", i(1)},
        {"CFG_LOCA_IMPOBS", i(1)},
        {"CFG_COMPRA_IMPOBS", i(1)},
        {"CFG_CALCULOLUCRO", i(0)},
        {"CFG_PDV_AUTOALTERAPROD", i(1)},
        {"CFG_BAIXAMPPROPRIOS", i(0)},
        {"CFG_EQUIPAMENTO", QVariant()}, // by edition, below
        {"CFG_DANFE_NFCE_MODELO", i(0)},
        {"CFG_DANFE_NFCE_CONT", i(0)},
    };
}

// The equipment attributes of the editions that keep them; empty for the others.
QString equipamentosDaEdicao()
{
    // The names are joined with a bare carriage return, one attribute per line of the stored text.
    // The choice goes by SistemaCodigo, so that value must be set before SetDefaultConfig runs.
    if (SistemaCodigo == QLatin1String("TERVALO"))
        return QStringList{QStringLiteral("PROCESSADOR"), QStringLiteral("PLACA MÃE"),
                           QStringLiteral("MEMÓRIA"),     QStringLiteral("HD"),
                           QStringLiteral("PLACA VÍDEO"), QStringLiteral("MONITOR"),
                           QStringLiteral("DRIVE CD/DVD")}
            .join(QLatin1Char('\r'));
    if (SistemaCodigo == QLatin1String("MAKRIDO"))
        return QStringList{QStringLiteral("PLACA"), QStringLiteral("MARCA"), QStringLiteral("MODELO"),
                           QStringLiteral("ANO"),   QStringLiteral("COR"),   QStringLiteral("CHASSI")}
            .join(QLatin1Char('\r'));
    // An empty result tells step 11 to leave the column as it is.
    return QString();
}

// Whether a configuration column still waits for its default.
bool vazio(const vxdb::Field &f, const char *coluna)
{
    // Null is tested first, so the conversions below work on a real value.
    if (f.IsNull())
        return true;
    // A text column holding nothing but spaces counts as empty and is filled again.
    if (f.IsText())
        return f.AsString().trimmed().isEmpty();
    // This is the one numeric column where a stored 0 still counts as empty, so it is replaced by
    // 3.00.
    if (qstrcmp(coluna, "CFG_MDFE_VERSAO") == 0)
        return f.AsFloat() == 0;
    // For the other numeric columns 0 is an answer, usually a switch turned off. Treating it as
    // empty would turn CFG_PDV_MULT5 from 0 back to 1 at each start.
    return false;
}

void editar(vxdb::DataSet &ds)
{
    // Calling this on a row already being edited or inserted does nothing, so several steps can
    // ask for edit mode in turn without disturbing values not yet posted.
    if (ds.State() != vxdb::DataSetState::Edit && ds.State() != vxdb::DataSetState::Insert)
        ds.Edit();
}

void reabrir(vxdb::DataSet &ds)
{
    // Closing first forces the query to run again, so the IsEmpty tests that follow judge the rows
    // of now and not those read at an earlier opening. The former cursor position is lost.
    ds.Close();
    ds.Open();
}

// The walk-in customer's fiscal answers: "Consumidor Final" yes (0) and
// "Contribuinte ICMS" 3, not a contributor.
constexpr std::pair<const char *, int> kRespostasConsumidor[] = {{"CON_CONSUMIDORFINAL", 0},
                                                                  {"CON_CONTRIBUINTEICMS", 3}};

// Contacts written before their fiscal answers were right: a walk-in
// customer made without them gets them where they are still empty (an answer
// the store gave stays), and a "9 - NÃO CONTRIBUINTE" that the customer
// window stored as 9 becomes the 3 the notes read. A transaction of its own
// that does not wait: a row another workstation's start is repairing at the
// same moment is left to that one, and a start that finds nothing to repair
// writes nothing.
void repararRespostasFiscais(vxdb::Database &db, int consumidor)
{
    // The two lists are built side by side from the same table: one holds the assignments, the
    // other the conditions. A column added to kRespostasConsumidor therefore enters both.
    QStringList atribuicoes, vazios;
    for (const auto &[coluna, valor] : kRespostasConsumidor) {
        const QString c = QString::fromLatin1(coluna);
        // COALESCE keeps an existing answer. It is needed because the row is selected when either
        // column is null: with CON_CONSUMIDORFINAL already 1 and the other one null, the first
        // stays 1 and the second becomes 3.
        atribuicoes << QStringLiteral("%1 = COALESCE(%1, %2)").arg(c).arg(valor);
        // The null conditions keep a complete row out of the update, so it gets no new record
        // version and no lock.
        vazios << c + QStringLiteral(" IS NULL");
    }
    // This correction covers all contacts and runs even when no walk-in customer is configured.
    QStringList comandos{
        QStringLiteral("UPDATE CONTATOS SET CON_CONTRIBUINTEICMS = 3 WHERE CON_CONTRIBUINTEICMS = 9")};
    // For customer 12 the command ends in WHERE CON_CODIGO = 12 AND (CON_CONSUMIDORFINAL IS NULL
    // OR CON_CONTRIBUINTEICMS IS NULL). The parentheses matter: without them the OR would reach
    // other contacts.
    if (consumidor != 0)
        comandos << QStringLiteral("UPDATE CONTATOS SET %1 WHERE CON_CODIGO = %2 AND (%3)")
                        .arg(atribuicoes.join(QStringLiteral(", ")))
                        .arg(consumidor)
                        .arg(vazios.join(QStringLiteral(" OR ")));
    vxdb::Transaction tr;
    tr.setDefaultDatabase(&db);
    // With rec_version the transaction reads the last committed version of a row while another one
    // is changing it, and nowait turns a lock conflict into an immediate error, which the catch
    // below handles.
    tr.Params() << QStringLiteral("read_committed") << QStringLiteral("rec_version")
                << QStringLiteral("nowait");
    vxdb::Query q(&db, &tr);
    try {
        tr.StartTransaction();
        // Both commands share one commit, so a conflict in the second also undoes the first.
        for (const QString &sql : comandos) {
            q.setSQL(sql);
            q.ExecSQL();
        }
        tr.Commit();
    } catch (const std::exception &e) {
        // StartTransaction itself may have thrown, in which case there is nothing to roll back.
        // The error ends here as a warning and does not stop the start.
        if (tr.InTransaction())
            tr.Rollback();
        // The next start tries again.
        qWarning().noquote() << "TDM.SetDefaultConfig:" << vxtrataerros::messageOf(e);
    }
}

} // namespace cfgpadrao

using namespace cfgpadrao;

// Brings the database to the state the program expects and then copies configuration values into
// the catalogue. The steps depend on their order: the first-start test comes before the defaults
// that end it, the tax tables before the product that copies their codes, and the commit before
// the repair and the catalogue. On later starts most steps find their rows present and write
// nothing.
void TDM::SetDefaultConfig()
{
    traceConfigPadrao("TDM.SetDefaultConfig", "CFGPADRAO01");
    TVXDBManager *m = VXDBManager();
    if (!CFG.Active())
        CFG.Open();
    // 1: the legacy print row of this workstation's default printer
    reabrir(IMPOLD);
    if (!IMPOLD.IsEmpty() && inteiro(IMPOLD, "IMP_CODIGO") != 0) {
        // The workstation's choice comes from its own settings, with printer 1 when none is
        // stored. Locate moves IMPOLD to that row, and the printers are loaded only if it exists.
        // This happens before the unit of work opens, so a later rollback does not cover it.
        const int padrao =
            LoadConfig(QStringLiteral("GERAL"), QStringLiteral("IMPRESSORA_PADRAO"), 1).toInt();
        if (IMPOLD.Locate(QStringLiteral("IMP_CODIGO"), padrao))
            CarregarImpressoras();
    }

    // Everything written from here on is one unit: an error leaves none of
    // the first-run rows behind, and the next start tries again.
    vxdb::UnitOfWork trabalho(*m->Transaction);

    // 2: the boleto settings carried over from the configuration row
    reabrir(CFB);
    // The agency decides whether there is anything to carry over. Once a CFB row exists this step
    // is skipped, so later edits of the old CFG_BOLETO columns no longer reach it.
    if (CFB.IsEmpty() &&
        !CFG.FieldByName(QStringLiteral("CFG_BOLETO_AGENCIA")).AsString().trimmed().isEmpty()) {
        CFB.Append();
        // Pairs of destination and source. CFG_BOLETO_CODIGOCEDENTE feeds two destinations, the
        // account code and the agreement.
        static const std::pair<const char *, const char *> kBoleto[] = {
            {"CFB_CONTA_BANCO", "CFG_BOLETO_CODIGOBANCO"},
            {"CFB_CONTA_CODIGO", "CFG_BOLETO_CODIGOCEDENTE"},
            {"CFB_CONTA_CODIGODV", "CFG_BOLETO_CODIGOCEDENTEDV"},
            {"CFB_CONTA_CODTRANSMISSAO", "CFG_BOLETOCODIGOTRANSMISSAO"},
            {"CFB_CONTA_AGENCIA", "CFG_BOLETO_AGENCIA"},
            {"CFB_CONTA_AGENCIADV", "CFG_BOLETO_AGENCIADV"},
            {"CFB_CONTA_CONTA", "CFG_BOLETO_CONTA"},
            {"CFB_CONTA_CONTADV", "CFG_BOLETO_CONTADV"},
            {"CFB_CONTA_MODALIDADE", "CFG_BOLETO_MODALIDADE"},
            {"CFB_CONTA_CONVENIO", "CFG_BOLETO_CODIGOCEDENTE"},
            {"CFB_TITULO_LOCALPAG", "CFG_BOLETO_LOCAL"},
            {"CFB_TITULO_VENCTOMIN", "CFG_BOLETO_VENCTO"},
            {"CFB_TITULO_ESPECIEDOC", "CFG_BOLETO_ESPECIE"},
            {"CFB_TITULO_CARTEIRA", "CFG_BOLETO_CARTEIRA"},
            {"CFB_TITULO_MENSAGEM", "CFG_BOLETO_INSTRUI"},
            {"CFB_COMPONENTEBOL", "CFG_BOLETO_COMPONENTE"},
            {"CFB_COMPONENTEARQ", "CFG_BOLETO_COMPONENTEA"},
            {"CFB_OPT_RAZAOPAG", "CFG_BOLETORAZAO"},
            {"CFB_OPT_PLANO", "CFG_BOLETO_PLANO"},
            {"CFB_TITULO_VALORJUROS", "CFG_BOLETO_JUROS"},
            {"CFB_TITULO_VALORMULTA", "CFG_BOLETO_MULTA"},
        };
        // Values are copied as variants, so a null in the old column stays null in the new one and
        // is not turned into 0 or an empty text.
        for (const auto &[destino, origem] : kBoleto)
            CFB.FieldByName(QString::fromLatin1(destino))
                .setValue(CFG.FieldByName(QString::fromLatin1(origem)).Value());
        // The step of 0 asks for the generator's current value; in Firebird a generator moved by 0
        // does not advance, so no document number is used up.
        CFB.FieldByName(QStringLiteral("CFB_TITULO_ULTIMODOC"))
            .setAsInteger(m->GenID(QStringLiteral("GEN_CAIXA_BOLETO"), 0));
        CFB.FieldByName(QStringLiteral("CFB_DESCRICAO")).setAsString(QStringLiteral("CONFIGURAÇÃO PADRÃO"));
        // The row is posted before its CFB_CODIGO is read for the update of CAIXA below, which
        // links entries that have a CAI_IMPRESSAO but no boleto configuration yet.
        m->PostDataSet(&CFB);
        m->ExecuteScript(QStringLiteral("UPDATE CAIXA SET CFB_CODIGO = ") +
                             QString::number(inteiro(CFB, "CFB_CODIGO")) +
                             QStringLiteral(" WHERE CFB_CODIGO IS NULL AND CAI_IMPRESSAO IS NOT NULL"),
                         false);
    }

    // 3
    const bool primeiraVez = CFG.FieldByName(QStringLiteral("CFG_PDV_VIRADIA")).IsNull();

    // 4: three example tax tables in an empty table
    reabrir(NFA);
    // Codes of the tables created here, in the order of kExemplos. Step 8 reads them by position,
    // so the order of the examples must not change on its own. It stays empty when the table
    // already had rows.
    std::vector<int> aliquotas;
    if (NFA.IsEmpty()) {
        static const std::pair<const char *, const char *> kExemplos[] = {
            {"5102", "EXEMPLO - NF-E DENTRO ESTADO"},
            {"6102", "EXEMPLO - NF-E INTERESTADUAL"},
            {"5102", "EXEMPLO - NFC-E / SAT CF-E"},
        };
        for (const auto &[cfop, nome] : kExemplos) {
            NFA.Append();
            // The fiscal area fills a new tax table's defaults when it is there.
            QVariantMap valores{{QStringLiteral("DataSet"), QStringLiteral("NFA")}};
            // The defaults are requested first and the CFOP and name are set after them, so the
            // example's own values win.
            entrypoints::RunCall(QStringLiteral("TFrmAuxNFEImposto.SetDefaultValues"), valores);
            NFA.FieldByName(QStringLiteral("NFA_CFOP")).setAsString(QString::fromLatin1(cfop));
            NFA.FieldByName(QStringLiteral("NFA_NOME")).setAsString(QString::fromUtf8(nome));
            m->PostDataSet(&NFA);
            // Read after the post, when the row has its code.
            aliquotas.push_back(inteiro(NFA, "NFA_CODIGO"));
        }
    }

    // 5: rental periods and the two list entries
    if (primeiraVez) {
        // The first start is recognised by a null CFG_PDV_VIRADIA, read before step 11 fills that
        // column with 0. If this unit is rolled back the column stays null and the next start
        // creates the periods again; after a commit they are not added twice.
        reabrir(LOP);
        static const struct
        {
            // Price table number and length in days: table 3, for example, is the period of 7
            // days. The numbering starts at 2.
            int tabela, dias;
            const char *nome;
        } kPeriodos[] = {{2, 1, "DIÁRIA"}, {3, 7, "7 DIAS"}, {4, 15, "15 DIAS"}, {5, 30, "30 DIAS"}};
        for (const auto &p : kPeriodos) {
            LOP.Append();
            LOP.FieldByName(QStringLiteral("LOP_TABELA")).setAsInteger(p.tabela);
            LOP.FieldByName(QStringLiteral("LOP_DIAS")).setAsInteger(p.dias);
            LOP.FieldByName(QStringLiteral("LOP_NOME")).setAsString(QString::fromUtf8(p.nome));
            LOP.FieldByName(QStringLiteral("LOP_DESCONTO")).setAsFloat(0);
            LOP.FieldByName(QStringLiteral("LOP_ACRESCIMO")).setAsFloat(0);
            // A neutral multiplier, as the discount and the surcharge above are neutral with 0.
            LOP.FieldByName(QStringLiteral("LOP_MULTI")).setAsFloat(1.0);
            m->PostDataSet(&LOP);
        }
        // The list's key is its own column drawn from its generator, so each
        // entry is added with one, unless the list already holds it.
        for (const auto &[descricao, lista] :
             {std::pair{"CAIXA", "CAI_PLANO"}, std::pair{"DINHEIRO", "CAI_FORMA"}})
            m->ExecuteScript(
                QStringLiteral("INSERT INTO TABCATEGORIAS (TCA_CODIGO, TCA_DESCRICAO, TCA_ID) SELECT "
                               "GEN_ID(GEN_TABCATEGORIAS_ID, 1), %1, %2 FROM RDB$DATABASE WHERE NOT "
                               "EXISTS (SELECT 1 FROM TABCATEGORIAS WHERE TCA_DESCRICAO = %1 AND TCA_ID "
                               "= %2)")
                    .arg(rtl::QuotedStr(QString::fromLatin1(descricao)),
                         rtl::QuotedStr(QString::fromLatin1(lista))),
                false);
    }

    // 6: the walk-in customer. It is a final consumer who does not pay ICMS:
    // a note to it says so (indFinal 1, indIEDest 9) instead of declaring a
    // contributor without a state registration, which the authority refuses.
    if (inteiro(CFG, "CON_CODIGO_CONSUMIDOR") == 0) {
        // CON is reopened only when a customer has to be made. After the post it stands on the new
        // row, which is where the code for the configuration is read.
        reabrir(CON);
        CON.Append();
        // The catalogue's defaults come first; the name is then set over them, while the fiscal
        // answers fill only what the defaults left null.
        DataCase.SetDefaultFieldValues(QStringLiteral("CON"), false);
        CON.FieldByName(QStringLiteral("CON_NOME")).setAsString(QStringLiteral("CONSUMIDOR"));
        for (const auto &[coluna, valor] : kRespostasConsumidor) {
            vxdb::Field &f = CON.FieldByName(QString::fromLatin1(coluna));
            if (f.IsNull())
                f.setAsInteger(valor);
        }
        m->PostDataSet(&CON);
        editar(CFG);
        CFG.FieldByName(QStringLiteral("CON_CODIGO_CONSUMIDOR")).setAsInteger(inteiro(CON, "CON_CODIGO"));
        // Posting at once stores the customer's code in the configuration row, inside the same
        // unit of work, so customer and reference are kept or undone together.
        m->PostDataSet(&CFG);
    }

    // 7: the cash employee
    if (inteiro(CFG, "FUN_CODIGO_CAIXA") == 0) {
        reabrir(FUN);
        FUN.Append();
        FUN.FieldByName(QStringLiteral("FUN_NOME")).setAsString(QStringLiteral("CAIXA"));
        FUN.FieldByName(QStringLiteral("FUN_COMISSIONAR")).setAsInteger(1);
        // The case's defaults fill only what is still empty: the employee
        // keeps its name and its commission switch.
        DataCase.SetDefaultFieldValues(QStringLiteral("FUN"), true);
        m->PostDataSet(&FUN);
        editar(CFG);
        CFG.FieldByName(QStringLiteral("FUN_CODIGO_CAIXA")).setAsInteger(inteiro(FUN, "FUN_CODIGO"));
        m->PostDataSet(&CFG);
    }

    // 8: the example tables become the configuration's
    if (aliquotas.size() == 3) {
        // Position 0 is the in-state table, 1 the interstate one and 2 the one for NFC-e. This
        // must come before step 9, which copies these three codes into the product.
        editar(CFG);
        CFG.FieldByName(QStringLiteral("NFA_CODIGO")).setAsInteger(aliquotas[0]);
        CFG.FieldByName(QStringLiteral("NFA_CODIGO_INTER")).setAsInteger(aliquotas[1]);
        CFG.FieldByName(QStringLiteral("NFA_CODIGO_NFCE")).setAsInteger(aliquotas[2]);
        m->PostDataSet(&CFG);
    }

    // 9: the minimum-consumption product of the editions with consumption bands
    if (primeiraVez && TemConsuma()) {
        reabrir(PRO);
        PRO.Append();
        PRO.FieldByName(QStringLiteral("PRO_NOME")).setAsString(QStringLiteral("CONSUMAÇÃO MÍNIMA"));
        PRO.FieldByName(QStringLiteral("PRO_GTIN")).setAsString(QStringLiteral("999999"));
        for (const char *preco :
             {"PRO_VALOR1", "PRO_VALOR2", "PRO_VALOR3", "PRO_VALOR4", "PRO_VALOR5", "PRO_VALORPROMO"})
            PRO.FieldByName(QString::fromLatin1(preco)).setAsFloat(0);
        PRO.FieldByName(QStringLiteral("PRO_ATIVO")).setAsInteger(0);
        PRO.FieldByName(QStringLiteral("PRO_USABALANCA")).setAsInteger(1);
        // The product takes the same tax tables as the configuration, including null where the
        // configuration has none.
        for (const char *nfa : {"NFA_CODIGO", "NFA_CODIGO_INTER", "NFA_CODIGO_NFCE"})
            PRO.FieldByName(QString::fromLatin1(nfa))
                .setValue(CFG.FieldByName(QString::fromLatin1(nfa)).Value());
        m->PostDataSet(&PRO);
        editar(CFG);
        CFG.FieldByName(QStringLiteral("PRO_CODIGO_CONSUMA")).setAsInteger(inteiro(PRO, "PRO_CODIGO"));
        m->PostDataSet(&CFG);
    }

    // 10: the default nature of operation
    QString natureza = QStringLiteral("VENDA");
    if (!ZNFN.Active())
        ZNFN.Open();
    // Kept for step 13 as well, where a nonzero code decides whether the catalogue gets a default
    // nature.
    const int naturezaConfig = inteiro(CFG, "NFN_CODIGO");
    if (!ZNFN.IsEmpty() && inteiro(ZNFN, "NFN_CODIGO") != 0 && naturezaConfig != 0) {
        // A full scan for the configured code; if no row has it, the text stays "VENDA". The text
        // found is only a candidate: step 11 writes it when CFG_NFE_NATUREZA is still empty.
        for (ZNFN.First(); !ZNFN.Eof(); ZNFN.Next())
            if (inteiro(ZNFN, "NFN_CODIGO") == naturezaConfig) {
                natureza = ZNFN.FieldByName(QStringLiteral("NFN_NATUREZA")).AsString();
                break;
            }
    }

    // 11: every empty column gets its default
    editar(CFG);
    for (const TPadraoConfig &p : padroesConfig(natureza)) {
        vxdb::Field &f = CFG.FieldByName(QString::fromLatin1(p.Coluna));
        if (!vazio(f, p.Coluna))
            continue;
        // The equipment list depends on the running program, so it is worked out here. A program
        // without one leaves the column empty, and the invalid variant of the table is never
        // written.
        if (qstrcmp(p.Coluna, "CFG_EQUIPAMENTO") == 0) {
            const QString equipamentos = equipamentosDaEdicao();
            if (!equipamentos.isEmpty())
                f.setAsString(equipamentos);
            continue;
        }
        f.setValue(p.Valor);
    }
    // A row that wanted no default is not written again.
    if (CFG.Modified())
        m->PostDataSet(&CFG);
    else
        CFG.Cancel();

    // 12: user 1 works as the cash employee
    if (primeiraVez)
        m->ExecuteScript(
            QStringLiteral("UPDATE USUARIOS SET FUN_CODIGO = ") +
                QString::number(FUN.Active() && !FUN.IsEmpty() ? inteiro(FUN, "FUN_CODIGO") : 0) +
                QStringLiteral(" WHERE USU_CODIGO = 1"),
            false);

    // The commit comes before the repair because that runs in a transaction of its own: it could
    // not see a customer row still uncommitted here, and rows locked by this unit would make it
    // fail at once. CommitRetaining keeps the transaction context, so the rows stay readable for
    // the steps below.
    trabalho.CommitRetaining();
    repararRespostasFiscais(BaseDados, inteiro(CFG, "CON_CODIGO_CONSUMIDOR"));

    // 13: defaults the catalogue takes from the configuration
    for (const char *nfa : {"NFA_CODIGO", "NFA_CODIGO_INTER", "NFA_CODIGO_NFCE"})
        if (inteiro(CFG, nfa) != 0)
            padrao(DataCase, "PRO", nfa, QString::number(inteiro(CFG, nfa)));
    // The code only opens the way; the text comes from CFG_NFE_NATUREZA, so a text the store typed
    // there is used rather than the name in the list.
    if (naturezaConfig != 0)
        padrao(DataCase, "NTF", "NTF_NATUREZA",
               CFG.FieldByName(QStringLiteral("CFG_NFE_NATUREZA")).AsString());
    // From here on the catalogue is filled at every start, since its defaults live in memory. A
    // code of 0 or null leaves the catalogue's own default in place.
    if (const int consumidor = inteiro(CFG, "CON_CODIGO_CONSUMIDOR"))
        for (const char *id : {"VEN", "LOC", "PRL"})
            padrao(DataCase, id, "CON_CODIGO", QString::number(consumidor));
    if (const int caixa = inteiro(CFG, "FUN_CODIGO_CAIXA"))
        for (const char *id : {"VEN", "COP", "LIG", "LOC"})
            padrao(DataCase, id, "FUN_CODIGO", QString::number(caixa));
    padrao(DataCase, "EST", "EST_USUARIO", CurrentUserName);

    // 14: measures with three decimals
    vxdb::Field &tresCasas = CFG.FieldByName(QStringLiteral("CFG_3CASAS"));
    // The three-decimal format goes with the value 0: a measure of 1.5 then shows three places.
    // The default 1 from step 11 leaves both fields with the format they already have.
    if (!tresCasas.IsNull() && tresCasas.AsInteger() == 0)
        for (const char *c : {"VEI_MED1", "VEI_MED2"})
            vxdb::SetFieldDisplayFormat(VEI, QString::fromLatin1(c), QStringLiteral(",0.000"));
}

// Adapts the loaded catalogue to the features of the running edition by hiding fields and setting
// the choices of DOC_TIPO. It needs the catalogue loaded and the identity fixed first. It only
// takes fields away, so a call under another edition would not bring them back.
void TDM::SetSistemaFields()
{
    traceConfigPadrao("TDM.SetSistemaFields", "CFGPADRAO02");
    if (!TemProducao()) {
        esconder(DataCase, "VEI", {"VEI_DATAPRODUZ"});
        esconder(
            DataCase, "PRO",
            {"PRO_PESOUNITPRODUZ", "PRO_PESOUNITVENDA", "PRO_RECEITA", "PRO_MODOPREPARO", "PRO_RENDIMENTO"});
    }
    if (TemCalculoMedidas()) {
        if (TFieldMetric *m = metrica(DataCase, "VEI", "VEI_VALOR"))
            m->DataButtonCad = true;
    } else {
        esconder(DataCase, "PRO", {"PRO_CALCULO", "PRO_MEDMIN", "PRO_PERDAACR"});
        esconder(DataCase, "VEI", {"VEI_MED1", "VEI_MED2", "VEI_SUBQTDE"});
        esconder(DataCase, "COI", {"COI_MED1", "COI_MED2", "COI_SUBQTDE"});
    }
    if (!TemConsuma())
        esconder(DataCase, "PRO", {"PRO_ABATECONSUMA"});
    // PRO_RECEITA also stands in the production list above, so it stays visible only in an edition
    // that has both production and scales.
    if (!TemBalanca())
        esconder(DataCase, "PRO", {"PRO_VALIDADEDIAS", "PRO_USABALANCA", "PRO_BALUNIDADE", "PRO_RECEITA"});
    if (!TemServico()) {
        esconder(DataCase, "PRO", {"PRO_GARANTIA"});
        esconder(DataCase, "DEV", {"VALCONTRATO"});
    }
    // The numbers are the stored document types and keep their meaning in each edition. With
    // rental but without service the list goes 0 to 4 and then 8, with no renumbering.
    if (TFieldMetric *m = metrica(DataCase, "DOC", "DOC_TIPO")) {
        QStringList itens{QStringLiteral("0 = FICHA DE UM CLIENTE/FORNECEDOR"),
                          QStringLiteral("1 = FICHA DE UMA VENDA/ORÇAMENTO"),
                          QStringLiteral("2 = FICHA DE UMA COMPRA/PEDIDO"),
                          QStringLiteral("3 = FICHA DE UM FUNCIONÁRIO"),
                          QStringLiteral("4 = FICHA DO FLUXO DE CAIXA")};
        if (TemServico())
            itens << QStringLiteral("5 = FICHA DE UMA ORDEM DE SERVIÇO")
                  << QStringLiteral("6 = FICHA DE UMA RMA") << QStringLiteral("7 = FICHA DE UM CONTRATO");
        if (TemLocacao())
            itens << QStringLiteral("8 = FICHA DE UMA LOCAÇÃO");
        QStringList valores;
        // The stored value is the first character of the caption, which keeps both lists in step.
        // It works for one digit: a type 10 would be cut to "1".
        for (const QString &item : itens)
            valores << item.left(1);
        m->setListItems(itens);
        m->setListValues(valores);
    }
}

// Applies the store's own field defaults to one case. Each line of CFG_DEFAULTVALUES reads
// name=value;option or name;option, and the name may be the field's column or its display label.
// Values set here replace those already in the catalogue, so the order against step 13 of
// SetDefaultConfig decides which one stays.
void TDM::SetDefaultDatacaseValues(const QString &FormID)
{
    traceConfigPadrao("TDM.SetDefaultDatacaseValues", "CFGPADRAO03");
    if (!CFG.Active())
        CFG.Open();
    if (CFG.IsEmpty())
        return;
    const QString texto = CFG.FieldByName(QStringLiteral("CFG_DEFAULTVALUES")).AsString().trimmed();
    if (texto.isEmpty())
        return;
    TFormMetric *fm = DataCase.GetFormMetric(FormID);
    // The two-character break is listed first so that it counts as one break and does not produce
    // an extra empty line.
    static const QRegularExpression kQuebra(QStringLiteral("\r\n|\n|\r"));
    for (const QString &linha : texto.split(kQuebra)) {
        QString nome, resto, valor, opcao;
        // The first equals sign ends the name, so a value may contain more of them: "X=A=B" gives
        // the value "A=B". A line with neither sign leaves the name empty and is skipped below.
        if (const qsizetype igual = linha.indexOf(QLatin1Char('=')); igual >= 0) {
            nome = linha.left(igual).trimmed();
            resto = linha.mid(igual);
        } else if (const qsizetype pv = linha.indexOf(QLatin1Char(';')); pv >= 0) {
            nome = linha.left(pv).trimmed();
            resto = linha.mid(pv);
        }
        if (resto.startsWith(QLatin1Char('='))) {
            const qsizetype pv = resto.indexOf(QLatin1Char(';'));
            // For "CON_NOME=ABC;REQUERIDO" resto is "=ABC;REQUERIDO" and the semicolon is at 4, so
            // three characters from position 1 give "ABC" and resto becomes ";REQUERIDO". The
            // value is not trimmed and cannot contain a semicolon.
            valor = pv < 0 ? resto.mid(1) : resto.mid(1, pv - 1);
            resto = pv < 0 ? QString() : resto.mid(pv);
        }
        if (resto.startsWith(QLatin1Char(';')))
            opcao = resto.mid(1).trimmed();
        if (nome.isEmpty())
            continue;
        for (int i = 0; i < fm->FieldMetrics.Count(); ++i) {
            TFieldMetric *m = fm->FieldMetrics[i];
            // The comparison ignores case and the loop does not stop at a match, so several fields
            // sharing a label all receive the value.
            if (m->DataField.compare(nome, Qt::CaseInsensitive) != 0 &&
                m->DataDisplay.compare(nome, Qt::CaseInsensitive) != 0)
                continue;
            m->DataDefaultValue = valor;
            // REQUERIDO is the one option known here; other words are ignored. It can only switch
            // the requirement on, not off.
            if (opcao.compare(QLatin1String("REQUERIDO"), Qt::CaseInsensitive) == 0)
                m->DataRequired = true;
        }
    }
}

// Linear picks which of the two switches applies. Only the value 0 sends the measure through
// Mult5; any other value, such as the default 1, returns it unchanged.
double TDM::RoundMetrics(bool Linear, double Valor)
{
    const int ajuste =
        ConfigInteger(Linear ? QStringLiteral("CFG_PDV_MULT5L") : QStringLiteral("CFG_PDV_MULT5"));
    return ajuste == 0 ? Mult5(Valor) : Valor;
}

namespace {
// The money columns of the cases (fcCurrency), by dataset and field name:
// they show the currency format with cents wherever the field is read.
std::set<std::pair<const vxdb::DataSet *, QString>> &camposMoeda()
{
    // Created on first use and shared by the functions below. The key holds the dataset's address,
    // not its name, so an entry means something only while that dataset exists.
    static std::set<std::pair<const vxdb::DataSet *, QString>> campos;
    return campos;
}
} // namespace

// Must run before the datasets noted here go away, since a new dataset could be given the same
// address and inherit the mark.
void TDM::EsquecerCamposMoeda()
{
    camposMoeda().clear();
}

// Rebuilds the set of money columns from the catalogue and installs the two text handlers for the
// BCD fields. It has to run after the catalogue is loaded and its data sources are assigned, and
// again after either changes.
void TDM::CorrigeFMTBCDField()
{
    traceConfigPadrao("TDM.CorrigeFMTBCDField", "CFGPADRAO04");
    camposMoeda().clear();
    for (int i = 0; i < DataCase.FormMetrics.Count(); ++i) {
        const TFormMetric *fm = DataCase.FormMetrics[i];
        for (int j = 0; j < fm->FieldMetrics.Count(); ++j) {
            const TFieldMetric *m = fm->FieldMetrics[j];
            // Entries without a dataset or a column name cannot be matched to a field and are left
            // out. Names are stored in capitals because CampoMoeda looks them up that way.
            if (m->DataControl() == fcCurrency && m->DataSource && !m->DataField.isEmpty())
                camposMoeda().emplace(m->DataSource, m->DataField.toUpper());
        }
    }
    // Reaches the datasets the database object lists at this moment; one added later needs another
    // call.
    for (const vxdb::SqlCursor *c : BaseDados.DataSets())
        vxfieldtext::SetHandlers(c, vxdb::FieldType::BCD, &TDM::FormataFMTBCDFieldGet,
                                 &TDM::FormataFMTBCDFieldSet);
}

// The field's own flag decides first, even when it has a display format. The catalogue's mark
// counts only without such a format, so a column given a special mask keeps it.
bool CampoMoeda(const vxdb::Field &Sender)
{
    return Sender.Currency() ||
           (Sender.DisplayFormat().isEmpty() && camposMoeda().count({Sender.dataSet(), Sender.FieldName().toUpper()}));
}

void TDM::FormataFMTBCDFieldGet(const vxdb::Field &Sender, QString &Text, bool DisplayText)
{
    Q_UNUSED(DisplayText);
    // Null shows as empty text, which keeps "no value" apart from a stored 0.
    if (Sender.IsNull()) {
        Text.clear();
        return;
    }
    // Currency holds exactly four decimals. A BCD of scale 4 or less passes through it without the
    // rounding of a double, while one of scale 6 would lose two places and goes through AsFloat
    // instead.
    const bool exato = Sender.DataType() == vxdb::FieldType::BCD && Sender.Scale() <= 4;
    const auto formatar = [&](const QString &mascara) {
        return exato ? rtl::FormatCurr(mascara, Sender.AsCurrency())
                     : rtl::FormatFloat(mascara, Sender.AsFloat());
    };
    if (CampoMoeda(Sender)) {
        // Money from a Query takes the plain currency text; other datasets use a mask with at
        // least two and at most six decimals, so 0.1234 keeps its four places and 5 shows two
        // zeros.
        if (dynamic_cast<const vxdb::Query *>(Sender.dataSet()))
            Text = rtl::CurrencyText(Sender.AsFloat());
        else
            Text = formatar(rtl::FormatSettings().CurrencyString + QStringLiteral(" ,0.00####"));
    } else if (!Sender.DisplayFormat().isEmpty()) {
        // Reached when the field is not money, or when its own mask overrode the catalogue's mark.
        Text = formatar(Sender.DisplayFormat());
    } else {
        Text = rtl::FloatToStr(Sender.AsFloat());
    }
}

// Counterpart of the handler above: a BCD field's text may carry the currency symbol it was shown
// with, so it passes through ExtractNumbers before it is assigned. Other types take the text as
// typed.
void TDM::FormataFMTBCDFieldSet(vxdb::Field &Sender, const QString &Text)
{
    Sender.setAsString(Sender.DataType() == vxdb::FieldType::BCD ? ExtractNumbers(Text, true) : Text);
}
